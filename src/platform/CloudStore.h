#pragma once
// The platform's cloud key-value store: texts under keys that follow the player from machine to
// machine, with notifications of the changes that arrive from elsewhere. On the desktop it is a
// folder the player names (FolderCloudStore), which a sync tool may mirror between machines;
// without one the cloud is not enabled. Main thread only.

#include <functional>
#include <optional>
#include <string>

namespace platform {

class CloudStore {
 public:
  // A change made elsewhere: the event ("key_value_change"), the key, and the text now stored
  // under it. Called on the main thread, between frames.
  using ChangeHandler = std::function<void(const std::string& event, const std::string& key, const std::string& text)>;

  virtual ~CloudStore() = default;

  // Starts the service (once; later calls only answer). Answers whether it is enabled.
  virtual bool initialise() = 0;
  // Whether the service was started and has somewhere to keep the texts.
  virtual bool enabled() const = 0;
  // The text under key, or none.
  virtual std::optional<std::string> get(const std::string& key) = 0;
  // Stores text under key. Writes that cannot be done now (logged) wait for synchronise.
  virtual void set(const std::string& key, const std::string& text) = 0;
  // Makes the writes still pending durable. False (and logged) when some could not be.
  virtual bool synchronise() = 0;
  // The one receiver of change notifications; set before initialise to hear of the changes
  // that arrived while the game was not running.
  virtual void setChangeHandler(ChangeHandler handler) = 0;
};

// The cloud of a machine that has none: never enabled, holds nothing.
class NoCloud final : public CloudStore {
 public:
  bool initialise() override { return false; }
  bool enabled() const override { return false; }
  std::optional<std::string> get(const std::string&) override { return std::nullopt; }
  void set(const std::string&, const std::string&) override {}
  bool synchronise() override { return false; }
  void setChangeHandler(ChangeHandler) override {}
};

// The cloud's change event.
inline constexpr const char* kKeyValueChange = "key_value_change";

}  // namespace platform
