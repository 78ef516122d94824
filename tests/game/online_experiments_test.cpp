// Experiments over real HTTP: the game, booted as an "iPad" whose experiment address points at a
// server on 127.0.0.1, applies the document to the saved game by its bucket; answers that are
// not a 200 with a readable document are logged with their reason and change nothing, and a
// server that never answers holds no frame up.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "../platform/http_server.h"
#include "online_fixture.h"
#include "services/experiments.h"
#include "state/savedgame.h"

namespace {

// Tests that expect an answer boot through bootAndApply, the others through startOnline, and both
// then read the outcome from the saved game and the log. One fixture, and so one server, may serve
// several boots: a loop over cases calls TearDown() itself before the next boot, and gtest calls
// it once more after the test body.
class Experiments : public online_test::OnlineGame {
 protected:
  // Boots with the document held at the server, sets the bucket, lets the answer go and runs
  // frames until the game has read it.
  void bootAndApply(const http_test::LocalHttpServer::Answer& answer, double bucket) {
    http_test::LocalHttpServer::Answer held = answer;
    held.held = true;
    // The route has to stand before the boot, since the game asks during it. Held, the request is
    // taken but its answer waits for release().
    server.route("/ab", held);
    // A baseline, so that the check for one new request holds whatever earlier boots of the same
    // test left in the count.
    const int asked = server.requests("/ab");
    // The default time limit: a held answer must not time out while a busy machine boots.
    startOnline({}, {{"abConfigUrlIos", server.url("/ab")}});
    // Written after the boot and before the release, so that this bucket is in place when the
    // document is applied.
    state::savedgame().set("bucket", bucket);
    // The copy is taken after the bucket is set; otherwise the bucket itself would show up as a
    // change.
    before = tableText();
    // A second mark after the one in startOnline: the counts in the tests leave out the boot's
    // lines and take in what the answer brings.
    markLog();
    server.release("/ab");
    // At most 2000 frames, with a pause of 1 ms after each to give the answer time to arrive. The
    // loop ends with the frame that logs the testing data, so the other lines the tests count must
    // be logged by that frame too.
    for (int i = 0; i < 2000 && loggedSinceMark("Testing data\t") == 0; ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A failed ASSERT leaves only this helper; the calling test still goes on to its own checks.
    ASSERT_EQ(server.requests("/ab"), asked + 1) << "one request per launch";
    ASSERT_EQ(loggedSinceMark("Testing data\t"), 1) << "no answer came";
  }

  static std::string tableText() {
    // The saved game without the fields the running menu itself writes.
    frame::TablePtr t = state::savedgame().getTable();
    std::string text;
    for (const auto& [key, value] : t->entries()) {
      // Number keys are sorted out first, so that text() is asked only of the others. rfind with
      // position 0 matches a prefix only: "lastAdAt_menu" would be skipped, "bucket" is kept.
      if (key.isNumber() || key.text().rfind("lastAdAt_", 0) == 0) continue;
      text += key.text() + "=" + frame::valueToJson(value).dump() + ";";
    }
    return text;
  }

  http_test::LocalHttpServer server;
  // The saved game as text just before the answer was let go, for tests that expect no change.
  std::string before;
};

// The three lists belong together by position: bucket 49 falls in the first range and gets "low"
// with gemprob 0.1, bucket 50 falls in the second and gets "high" with 0.3.
const char* const kTwoVariants = R"([{"names": ["low", "high"], "ranges": [[0, 49], [50, 100]],
  "params": [{"gemprob": 0.1, "offerTier1": 1}, {"gemprob": 0.3, "hidePriceDoviro": true}]}])";

TEST_F(Experiments, TheBucketPicksItsVariantAndBothEndsOfARangeCount) {
  // The order matters a little: bucket 0 sets offerTier1 and bucket 100 after it expects the field
  // unset, so each boot has to begin without the fields of the case before.
  const struct {
    double bucket;
    double gemprob;
    bool offerTier1, hidePrice;
  } cases[] = {{50, 0.3, false, true}, {49, 0.1, true, false}, {0, 0.1, true, false}, {100, 0.3, false, true}};
  for (const auto& c : cases) {
    bootAndApply({200, kTwoVariants}, c.bucket);
    const frame::CTrackedTable& saved = state::savedgame();
    EXPECT_DOUBLE_EQ(saved.amount("gemprob"), c.gemprob) << c.bucket;
    // The "high" variant does not name offerTier1 at all, so isZero has to count an absent field
    // as zero.
    EXPECT_EQ(!saved.isZero("offerTier1"), c.offerTier1) << c.bucket;
    EXPECT_EQ(saved.get("hidePriceDoviro").boolean(), c.hidePrice) << c.bucket << ": true stays true, not 1";
    EXPECT_EQ(loggedSinceMark("In bucket "), 1) << c.bucket;
    EXPECT_EQ(loggedSinceMark("ANALYTICS\tBucket\tbucket name\t" + std::string(c.bucket >= 50 ? "high" : "low")), 1);
    // Ends this boot so that the loop can start the next one.
    TearDown();
  }
}

// Bucket 50 lies in [0, 60], [40, 100] and [45, 55], so all three variants apply: minAdInterval
// becomes 200, then 300, while x and the shop's fields are set once.
TEST_F(Experiments, TwoExperimentsBothApplyAndOverlappingRangesApplyInOrder) {
  const char* doc = R"([
    {"names": ["a", "b"], "ranges": [[0, 60], [40, 100]], "params": [{"minAdInterval": 200, "x": 1}, {"minAdInterval": 300}]},
    {"names": ["shop"], "ranges": [[45, 55]], "params": [{"offerTier1": 1, "unlockedVehicle": [true, true, false]}]}])";
  bootAndApply({200, doc}, 50);
  const frame::CTrackedTable& saved = state::savedgame();
  EXPECT_EQ(saved.amount("minAdInterval"), 300) << "the later variant overwrites the same field";
  EXPECT_EQ(saved.amount("x"), 1) << "the earlier variant's other fields stay";
  EXPECT_EQ(saved.amount("offerTier1"), 1) << "the second experiment applies too";
  const frame::TablePtr list = saved.table("unlockedVehicle");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->length(), 3u);
  // A JSON array becomes a table counted from 1: entry 2 is the second true, whereas counting from
  // 0 would find the false. That false still counts towards the length of 3.
  EXPECT_TRUE(list->get(2).boolean());
  // This line comes once per experiment, hence 2; "In bucket " comes once per matching range,
  // hence 3.
  EXPECT_EQ(loggedSinceMark("Bucket: \t50"), 2);
  EXPECT_EQ(loggedSinceMark("In bucket "), 3);
  EXPECT_EQ(loggedSinceMark("Setting:\tminAdInterval\tto\t300"), 1);
}

// The cases run from the outside in: status, JSON, outer array, the three lists of an experiment,
// then their single entries. The 404 carries a good document, which shows that the status alone is
// enough to refuse it.
TEST_F(Experiments, AnswersThatDoNotReadChangeNothingAndSayWhy) {
  const struct {
    http_test::LocalHttpServer::Answer answer;
    // Searched for as part of a log line. The numbers in these texts count from 1, so "experiment
    // 1" is the first in the document.
    const char* reason;
  } cases[] = {
      {{404, kTwoVariants}, "Error fetching testing data"},
      {{500, ""}, "Error fetching testing data"},
      {{200, "<html>not json</html>"}, "the document is not JSON"},
      {{200, R"({"names": []})"}, "not an array of experiments"},
      {{200, R"([{"ranges": [[0, 100]], "params": [{"gemprob": 1}]}])"}, "experiment 1: no names"},
      {{200, R"([{"names": ["a"], "params": [{"gemprob": 1}]}])"}, "experiment 1: no ranges"},
      {{200, R"([{"names": ["a"], "ranges": [[0, 100]]}])"}, "experiment 1: no params"},
      {{200, R"([{"names": ["a"], "ranges": [[0, 100]], "params": [{"gemprob": 1}, {}]}])"}, "differ in length"},
      {{200, R"([{"names": [1], "ranges": [[0, 100]], "params": [{"gemprob": 1}]}])"}, "name 1 is not a text"},
      {{200, R"([{"names": ["a"], "ranges": [[0]], "params": [{"gemprob": 1}]}])"}, "range 1 is not two numbers"},
      {{200, R"([{"names": ["a"], "ranges": [[0, "x"]], "params": [{"gemprob": 1}]}])"}, "range 1 is not two numbers"},
      {{200, R"([{"names": ["a"], "ranges": [[0, 100]], "params": [5]}])"}, "params 1 is not an object"},
      {{200, R"([{"names": ["a"], "ranges": [[0, 100]], "params": [{"gemprob": null}]}])"}, "field gemprob: null"},
  };
  for (const auto& c : cases) {
    // Bucket 50 lies inside the [0, 100] the cases use, so a document wrongly accepted would
    // change the saved game and not go unnoticed.
    bootAndApply(c.answer, 50);
    // Compares the whole table rather than gemprob alone, so a stray write to another field fails
    // as well.
    EXPECT_EQ(tableText(), before) << c.reason;
    EXPECT_EQ(loggedSinceMark(c.reason), 1) << c.reason;
    EXPECT_EQ(loggedSinceMark("In bucket "), 0) << c.reason;
    TearDown();
  }
}

// Each experiment is judged on its own: the second is refused for its ranges, while the first and
// third contain bucket 10 and apply. A text as a field's value and an unknown key such as "extra"
// are no reason to refuse.
TEST_F(Experiments, OneBadExperimentLeavesTheOthersStanding) {
  const char* doc = R"([{"names": ["a"], "ranges": [[0, 100]], "params": [{"gemprob": "x"}], "extra": 1},
                        {"names": ["b"], "ranges": "all", "params": [{"offerTier1": 1}]},
                        {"names": ["c"], "ranges": [[0, 100]], "params": [{"hideRemoveAdBanner": 1}]}])";
  bootAndApply({200, doc}, 10);
  EXPECT_EQ(state::savedgame().get("gemprob").text(), "x");
  EXPECT_TRUE(state::savedgame().isZero("offerTier1"));
  EXPECT_EQ(state::savedgame().amount("hideRemoveAdBanner"), 1);
  EXPECT_EQ(loggedSinceMark("experiment 2: ranges is not an array"), 1);
}

TEST_F(Experiments, AServerThatNeverAnswersTimesOutWhileTheMenuRuns) {
  // The third value holds the answer, and nothing here releases it, so only the time limit can end
  // the request.
  server.route("/ab", {200, "", true});
  startOnline({}, {{"abConfigUrlIos", server.url("/ab")}, {"experimentTimeoutSeconds", "5"}});
  // The boot's frames ran while the request waited: none of them waited for the network.
  EXPECT_EQ(platform_->web().pending(), 1u);
  EXPECT_EQ(logged("Error fetching testing data"), 0);
  const std::string saved = tableText();
  const auto start = std::chrono::steady_clock::now();
  int framesWaiting = 0;
  // The 15 seconds are a stop well beyond the limit of 5, so a timeout that never comes fails the
  // checks below instead of hanging the test.
  while (logged("Error fetching testing data") == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
    frames(1);
    ++framesWaiting;
  }
  EXPECT_EQ(logged("Error fetching testing data"), 1) << "the request timed out";
  EXPECT_EQ(logged("Operation timed out"), 1) << "the reason is logged";
  // Frames run here without a pause. If one of them waited for the network, the loop would end
  // after very few, so the count shows that they kept running.
  EXPECT_GT(framesWaiting, 10);
  EXPECT_EQ(platform_->web().pending(), 0u);
  EXPECT_EQ(tableText(), saved);
  EXPECT_EQ(state::gamestate().get("state").text(), "menu");
}

TEST_F(Experiments, NoAddressAndOtherDeviceKindsRequestNothing) {
  // Default device and no settings, so the address is missing.
  startOnline({}, {});
  EXPECT_EQ(logged("Experiments: no address set, not requesting\tabConfigUrlIos"), 1);
  EXPECT_EQ(platform_->web().pending(), 0u);
  TearDown();
  server.route("/ab", {200, kTwoVariants});
  // Both addresses are set, so the silence comes from the device kind and not from a missing
  // address.
  startOnline({"Windows Phone"}, {{"abConfigUrlIos", server.url("/ab")}, {"abConfigUrlAndroid", server.url("/ab")}});
  frames(30);
  EXPECT_EQ(server.requests("/ab"), 0);
}

}  // namespace
