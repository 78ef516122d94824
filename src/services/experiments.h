#pragma once
// Experiment buckets: the experiment document fetched from the web at every launch says, for
// each experiment, which variant an installation is in by its saved game's `bucket`, and the
// saved-game fields that variant sets. Main thread only.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/tabletracked.h"

namespace services {

// One experiment as the document gives it: per variant its name, its bucket range [low, high]
// (both ends included) and the saved-game fields it sets.
struct Experiment {
  struct Variant {
    std::string name;
    double low = 0.0, high = 0.0;
    nlohmann::json params;  // an object: field name to value
  };
  std::vector<Variant> variants;
};

// The experiments of a document body, in order. A body that is not a JSON array of objects
// gives none, with the reason in `error`; an experiment whose `names`, `ranges` or `params` is
// missing, of the wrong type or of another length than the others is left out, its reason in
// `skipped` ("experiment N: ..."), and the others stand.
struct ExperimentDocument {
  std::vector<Experiment> experiments;
  std::string error;
  std::vector<std::string> skipped;
};
ExperimentDocument readExperimentDocument(const std::string& body);

// The answer of the document's request: logs the success flag and the status, and unless it is a
// success with status 200 logs "Error fetching testing data" and stops. Otherwise, for each
// experiment in order, every variant whose range holds the saved game's bucket, in order, is
// logged, sent to analytics ("Bucket") and written into saved field by field (tracked writes);
// a later variant overwrites the same fields. A document that does not read changes nothing.
void applyExperimentAnswer(bool success, const std::string& body, int status, frame::CTrackedTable& saved);

// Requests the experiment document at the address the named setting holds (nothing when it is
// empty); its answer is applied to the saved game current then. Once, in the first start-up stage.
void initABTesting(const std::string& urlSetting);

}  // namespace services
