// Any bytes as an experiment document answered with status 200: reading never crashes; a
// document that does not read leaves the saved game exactly as it was; one that reads writes only
// fields its variants name, with the bucket taken from the first byte.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "frame/table.h"
#include "frame/tabletracked.h"
#include "services/experiments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const double bucket = data[0] % 101;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  frame::CTrackedTable saved(frame::newTable());
  saved.set("bucket", bucket);
  saved.set("gemprob", 0.5);
  const services::ExperimentDocument doc = services::readExperimentDocument(body);
  std::set<std::string> named{"bucket", "gemprob"};
  for (const services::Experiment& e : doc.experiments)
    for (const services::Experiment::Variant& v : e.variants)
      for (const auto& [field, value] : v.params.items()) named.insert(field);
  services::applyExperimentAnswer(true, body, 200, saved);
  for (const auto& [key, value] : saved.getTable()->entries())
    if (key.isNumber() || !named.count(key.text())) __builtin_trap();
  if (!doc.error.empty() && (saved.amount("gemprob") != 0.5 || saved.getTable()->size() != 2)) __builtin_trap();
  return 0;
}
