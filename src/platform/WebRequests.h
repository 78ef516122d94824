#pragma once
// Web requests of the platform: sent at once, answered later on the main thread (in the frame's
// callback delivery, Platform::deliverCallbacks), never holding a frame up. Main thread only.

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

struct WebRequest {
  std::string url;  // http:// or https:// only; HTTPS peers are verified
  std::string method = "GET";
  std::string contentType;  // empty: none sent
  std::string body;
  double timeoutSeconds = 10.0;              // the whole exchange, connecting included
  std::size_t maxBodyBytes = 1024 * 1024;  // a longer answer fails (its body is dropped)
};

// The answer: success is true when an HTTP answer arrived whole, whatever its status (a 404 is
// a success with status 404); false for no answer (refused, timed out, too long, bad address),
// then with status 0 and an empty body. The platform logs why a request failed.
using WebCallback = std::function<void(bool success, const std::string& body, int status)>;

class WebRequests {
 public:
  virtual ~WebRequests() = default;
  // Starts a request; the callback runs on the main thread at a later delivery, exactly once.
  virtual void send(const WebRequest& request, WebCallback callback) = 0;
  // Moves the transfers on without waiting and runs the callbacks of those that ended.
  virtual void deliver() = 0;
  // Requests sent whose callback has not run yet.
  virtual std::size_t pending() const = 0;
};

}  // namespace platform
