#pragma once
// Web requests over libcurl's multi interface: the transfers move on in small non-blocking steps
// at each delivery (names are resolved on curl's own resolver thread), so the main thread never
// waits for the network. curl's defaults stand for HTTPS (peer and host verified); only http and
// https are spoken, also after a redirect.

#include <map>
#include <memory>
#include <string>

#include "platform/WebRequests.h"

namespace platform {

class CurlWebRequests final : public WebRequests {
 public:
  CurlWebRequests();
  ~CurlWebRequests() override;
  CurlWebRequests(const CurlWebRequests&) = delete;
  CurlWebRequests& operator=(const CurlWebRequests&) = delete;

  void send(const WebRequest& request, WebCallback callback) override;
  void deliver() override;
  std::size_t pending() const override { return transfers_.size() + failed_.size(); }

 private:
  struct Transfer;
  void* multi_ = nullptr;  // CURLM*
  std::map<void*, std::unique_ptr<Transfer>> transfers_;  // by their CURL* handle
  // Requests refused before they started (bad address): answered at the next delivery.
  std::map<int, WebCallback> failed_;
  int nextFailed_ = 0;
};

}  // namespace platform
