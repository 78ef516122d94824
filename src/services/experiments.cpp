/*
 * Fetches a JSON document of experiments and writes the fields of the variants that match the
 * player's bucket into the saved game. initABTesting only sends the request; its callback passes
 * the answer to applyExperimentAnswer, which has readExperimentDocument parse and check the whole
 * body before the first write. The check and the conversion depend on each other: toValue has no
 * error path and relies on valueProblem having refused what it cannot represent.
 */
#include "services/experiments.h"

#include <cmath>
#include <cstdlib>

#include "engine/Engine.h"
#include "frame/table.h"
#include "platform/Log.h"
#include "state/savedgame.h"
#include "state/settings.h"

namespace services {

namespace {

using nlohmann::json;

// Without a readable timeout setting.
constexpr double kDefaultTimeoutSeconds = 10.0;
constexpr std::size_t kMaxDocumentBytes = 256 * 1024;
// Parameter values nest at most this deep (tables in tables); deeper ones are refused.
constexpr int kMaxValueDepth = 8;

// Why a parameter value cannot be stored in the saved game, or empty.
std::string valueProblem(const json& v, int depth) {
  // The field's own value has depth 1. A number inside seven arrays is at depth 8 and passes;
  // inside eight it is at 9 and the experiment is refused. This also bounds the recursion of
  // toValue.
  if (depth > kMaxValueDepth) return "nested too deep";
  if (v.is_null()) return "null";
  if (v.is_number() && !std::isfinite(v.get<double>())) return "not a finite number";
  if (v.is_array() || v.is_object()) {
    for (const auto& [key, member] : v.items()) {
      const std::string why = valueProblem(member, depth + 1);
      if (!why.empty()) return why;
    }
  }
  return {};
}

// A parameter value as the saved game holds it: arrays become lists counted from 1.
frame::Value toValue(const json& v) {
  // Whatever is no boolean, number, text or array ends in the object branch. A null would become
  // an empty table there, which is why valueProblem refuses it beforehand. Integers become doubles
  // like the other numbers.
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return v.get<std::string>();
  frame::TablePtr table = frame::newTable();
  if (v.is_array()) {
    for (const json& element : v) table->append(toValue(element));
  } else {
    for (const auto& [key, member] : v.items()) table->set(key, toValue(member));
  }
  return table;
}

// The request's time limit: the setting when it is a number of seconds above 0.
double requestTimeout() {
  const std::string& text = state::setting("experimentTimeoutSeconds");
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "10s" leaves end on the "s" and is
  // refused, while "2.5" passes. Empty text needs its own test because end then already points at
  // the terminator. The negated comparison also catches NaN, and isfinite catches "inf".
  if (text.empty() || *end != '\0' || !(seconds > 0.0) || !std::isfinite(seconds)) {
    platform::log("Experiments: the timeout setting is not a number of seconds, using", kDefaultTimeoutSeconds);
    return kDefaultTimeoutSeconds;
  }
  return seconds;
}

// The text a logged value shows.
std::string shown(const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// The experiment at position n (from 1), or the reason it is left out.
std::string readExperiment(const json& e, Experiment& out) {
  // Variants are added to out as they pass, so after a failure it may hold the ones before the bad
  // entry; the caller must drop it when a reason comes back.
  if (!e.is_object()) return "not an object";
  for (const char* member : {"names", "ranges", "params"}) {
    // Must come before the lookup: operator[] on a const object requires the key to exist.
    if (!e.contains(member)) return std::string("no ") + member;
    if (!e[member].is_array()) return std::string(member) + " is not an array";
  }
  const json& names = e["names"];
  const json& ranges = e["ranges"];
  const json& params = e["params"];
  // Entry i of the three arrays together makes one variant, and the loop below indexes all three
  // by the length of names. Three empty arrays pass and give an experiment without variants.
  if (ranges.size() != names.size() || params.size() != names.size())
    return "names, ranges and params differ in length (" + std::to_string(names.size()) + ", " +
           std::to_string(ranges.size()) + ", " + std::to_string(params.size()) + ")";
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string at = " " + std::to_string(i + 1);
    if (!names[i].is_string()) return "name" + at + " is not a text";
    const json& r = ranges[i];
    if (!r.is_array() || r.size() != 2 || !r[0].is_number() || !r[1].is_number())
      return "range" + at + " is not two numbers";
    if (!params[i].is_object()) return "params" + at + " is not an object";
    for (const auto& [field, value] : params[i].items()) {
      if (field.empty()) return "params" + at + " has an empty field name";
      const std::string why = valueProblem(value, 1);
      if (!why.empty()) return "params" + at + " field " + field + ": " + why;
    }
    out.variants.push_back({names[i].get<std::string>(), r[0].get<double>(), r[1].get<double>(), params[i]});
  }
  return {};
}

}  // namespace

ExperimentDocument readExperimentDocument(const std::string& body) {
  ExperimentDocument doc;
  // The false turns parse exceptions off: malformed or empty text gives a discarded value instead.
  const json parsed = json::parse(body, nullptr, false);
  if (parsed.is_discarded()) {
    doc.error = "the document is not JSON";
    return doc;
  }
  if (!parsed.is_array()) {
    doc.error = "the document is not an array of experiments";
    return doc;
  }
  for (std::size_t n = 0; n < parsed.size(); ++n) {
    // A new object for each entry, so variants left by a refused experiment cannot slip into the
    // next.
    Experiment e;
    const std::string why = readExperiment(parsed[n], e);
    if (why.empty()) {
      doc.experiments.push_back(std::move(e));
    } else {
      doc.skipped.push_back("experiment " + std::to_string(n + 1) + ": " + why);
    }
  }
  return doc;
}

void applyExperimentAnswer(bool success, const std::string& body, int status, frame::CTrackedTable& saved) {
  platform::log("Testing data", success, status);
  if (!success || status != 200) {
    platform::logLine("Error fetching testing data");
    return;
  }
  const ExperimentDocument doc = readExperimentDocument(body);
  if (!doc.error.empty()) {
    platform::log("Testing data left out:", doc.error);
    return;
  }
  for (const std::string& why : doc.skipped) platform::log("Testing data left out:", why);
  for (const Experiment& experiment : doc.experiments) {
    // Read again for each experiment because an earlier one may have set `bucket` itself; later
    // experiments then go by the new value. Within one experiment the value stays fixed.
    const double bucket = saved.amount("bucket");
    platform::log("Bucket: ", bucket);
    for (const Experiment::Variant& v : experiment.variants) {
      // Both ends count, so with ranges 0 to 50 and 50 to 100 a bucket of 50 applies both
      // variants, and the second wins on shared fields.
      if (!(v.low <= bucket && bucket <= v.high)) continue;
      platform::log("In bucket ", v.name, ": (", v.low, "-", v.high, ")");
      platform::log("ANALYTICS", "Bucket", "bucket name", v.name);
      for (const auto& [field, value] : v.params.items()) {
        platform::log("Setting:", field, "to", shown(value));
        saved.set(field, toValue(value));
      }
    }
  }
}

void initABTesting(const std::string& urlSetting) {
  const std::string& url = state::setting(urlSetting);
  if (url.empty()) {
    platform::log("Experiments: no address set, not requesting", urlSetting);
    return;
  }
  if (state::replayPlaying()) {
    platform::log("Experiments: a replay plays, not requesting");
    return;
  }
  platform::log("Experiments: requesting", url);
  platform::WebRequest request;
  request.url = url;
  request.method = "GET";
  request.contentType = "application/x-www-form-urlencoded";
  request.timeoutSeconds = requestTimeout();
  request.maxBodyBytes = kMaxDocumentBytes;
  // Captures nothing: the saved game is looked up when the answer arrives, so no reference to it
  // is held during the wait.
  engine::Engine::instance().platform().web().send(request, [](bool success, const std::string& body, int status) {
    applyExperimentAnswer(success, body, status, state::savedgame());
  });
}

}  // namespace services
