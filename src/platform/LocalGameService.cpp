#include "platform/LocalGameService.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "platform/Log.h"

namespace platform {

LocalGameService::LocalGameService(KeyValueStore& store, std::string key) : store_(store), key_(std::move(key)) {
  const std::optional<std::string> text = store_.get(key_);
  if (!text) return;
  const nlohmann::json stored = nlohmann::json::parse(*text, nullptr, false);
  if (!stored.is_object()) {
    log("Game service: stored progress does not read, starting empty", key_);
    return;
  }
  for (const auto& [identifier, percent] : stored.items()) {
    if (percent.is_number()) {
      progress_[identifier] = percent.get<double>();
    } else {
      log("Game service: progress is not a number, left out", identifier);
    }
  }
}

void LocalGameService::describeAchievement(const std::string& identifier, const std::string& title) {
  titles_[identifier] = title;
}

std::optional<std::string> LocalGameService::updateAchievement(const std::string& identifier, double percent,
                                                               bool /*serviceBanner: the desktop has none*/) {
  if (percent > progress(identifier)) {
    progress_[identifier] = percent;
    write();
  }
  const auto title = titles_.find(identifier);
  if (title == titles_.end()) return std::nullopt;
  return title->second;
}

void LocalGameService::synchronize() { store_.commit(); }

double LocalGameService::progress(const std::string& identifier) const {
  const auto it = progress_.find(identifier);
  return it == progress_.end() ? 0.0 : it->second;
}

void LocalGameService::write() {
  nlohmann::json stored = nlohmann::json::object();
  for (const auto& [identifier, percent] : progress_) stored[identifier] = percent;
  store_.set(key_, stored.dump());
}

}  // namespace platform
