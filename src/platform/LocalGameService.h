#pragma once
// The desktop's game service: progress is kept in the local key-value store under its own key,
// as a JSON object from achievement identifier to percent. It reaches the disk at the store's
// next commit (synchronize, or the game's save). The banner text it answers is the title the
// game described, and nothing for an achievement it was never told about. Main thread only.

#include <map>
#include <optional>
#include <string>

#include "platform/GameService.h"
#include "platform/Platform.h"

namespace platform {

class LocalGameService final : public GameService {
 public:
  // Reads the progress stored under key in store, which must outlive the service. A stored text
  // that does not read is logged and the service starts empty.
  explicit LocalGameService(KeyValueStore& store, std::string key = "gameservice");

  void describeAchievement(const std::string& identifier, const std::string& title) override;
  std::optional<std::string> updateAchievement(const std::string& identifier, double percent,
                                               bool serviceBanner) override;
  void synchronize() override;

  // The percent held for identifier; 0 when none was ever reported.
  double progress(const std::string& identifier) const;

 private:
  void write();

  KeyValueStore& store_;
  std::string key_;
  std::map<std::string, double> progress_;  // sorted: the stored text is the same every run
  std::map<std::string, std::string> titles_;
};

}  // namespace platform
