/*
 * Appends events to a file, one line each. Sending builds the line, moves the file aside if it
 * would grow too large, then opens and writes it anew, so no file stays open between events.
 */
#include "platform/FileAnalytics.h"

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace platform {

namespace fs = std::filesystem;

FileAnalytics::FileAnalytics(fs::path file, std::function<double()> wallSeconds, std::size_t limit)
    : file_(std::move(file)), wallSeconds_(std::move(wallSeconds)), limit_(limit) {}

std::string FileAnalytics::line(const std::string& event, const AnalyticsParameters& parameters, double time) {
  nlohmann::json params = nlohmann::json::object();
  for (const auto& [key, value] : parameters) params[key] = value;
  const nlohmann::json j = {{"event", event}, {"time", time}, {"params", params}};
  // Texts from outside may hold anything; invalid UTF-8 is replaced rather than refused.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void FileAnalytics::send(const std::string& event, const AnalyticsParameters& parameters) {
  const std::string text = line(event, parameters, wallSeconds_()) + "\n";
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file_, ec);
  // With a limit of 100 and 90 bytes in the file, a line of 10 still fits and one of 11 rotates. A
  // file that does not exist yet sets ec and skips this.
  if (!ec && size + text.size() > limit_) {
    fs::path older = file_;
    older += ".1";
    fs::rename(file_, older, ec);
    if (ec) log("Analytics: cannot rotate", file_.string(), ec.message());
  }
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  out << text;
  out.flush();
  if (!out) {
    // Only the first failure in a row is logged; a successful write resets this.
    if (!failed_) log("Analytics: cannot write", file_.string());
    failed_ = true;
    return;
  }
  failed_ = false;
}

}  // namespace platform
