// The recorded run's file: what is written reads back exactly, and damage of every kind is
// refused with a reason, never read as a shorter or different run.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "services/replayfile.h"

namespace {

using services::Recording;
using services::ReplayFrame;

// Sets just the kind and the name, so it serves key presses, releases and System events alike; the
// other fields keep their defaults.
platform::Event key(platform::Event::Kind kind, const std::string& name) {
  platform::Event e;
  e.kind = kind;
  e.name = name;
  return e;
}

platform::Event touch(int id, platform::TouchPhase phase, float x, float y) {
  platform::Event e;
  e.kind = platform::Event::Kind::Touch;
  e.touchId = id;
  e.phase = phase;
  e.x = x;
  e.y = y;
  return e;
}

// Returns the same recording on each call, which the damage test relies on when it takes sizes
// from fresh samples. That test also searches the written text for these values ("hero 2", "screen
// 576 1024", "clock 2.7"), so a value changed here must be changed there too.
Recording sample() {
  Recording r;
  r.build = "0.1.0-0123456789abcdef";
  r.date = 1704067220;
  std::ostringstream random;
  // The stream operator writes the engine's whole state as decimal numbers. For a freshly seeded
  // engine the first number is the seed itself, so the damage cases can look for "random 7".
  random << std::mt19937_64(7);
  r.random = random.str();
  r.device = "BB10 Phone";  // a space in a name
  r.screenWidth = 576;
  r.screenHeight = 1024;
  r.craft = 5;
  r.vehicleId = "c";
  r.hero = 2;
  // These doubles need all their digits: a writer that rounded to 2.766667 would fail the exact
  // comparisons after reading.
  r.clock = {2.7666666666666617, 1.0 / 60.0, 0.016666449333333447};
  r.fixedStep = 0.016666668;
  engine::Touch held;
  held.id = 3;
  held.phase = platform::TouchPhase::Moved;
  held.position = {101.25f, 900.5f};
  held.start = {100.0f, 899.0f};
  held.moved = true;
  r.input.touches[3] = held;
  r.input.held = {"q", "left shift"};
  r.input.pressed = {"q"};
  r.input.controllers = {0};
  // The block is stored behind its byte count, here "saved 45", so the line breaks and quotes
  // inside it need no escaping.
  r.savedGame = "local obj1 = {\n\t[\"score\"] = 3;\n}\nreturn obj1\n";
  r.vehicleText = "[{\"inherit\": \"CGadgetTobbin\"}]\n\nend 1 2 3 4\n";  // looks like the file's own lines
  // Frames 0 to 99 last 1/60 s and frames 100 to 129 slightly longer, 60 to 69 are paused, and 0,
  // 60 and 120 carry a checkpoint. Runs of equal frames are thus broken by each kind of change.
  for (int i = 0; i < 130; ++i) {
    ReplayFrame f;
    // The odd length appears in the file in microseconds, as 16671, which is the text the damage
    // cases search for.
    f.seconds = i < 100 ? 1.0 / 60.0 : 0.016671;
    f.paused = i >= 60 && i < 70;
    if (i % 60 == 0) f.check = 0xfedcba9876543210ull + static_cast<unsigned>(i);
    r.frames.push_back(f);
  }
  // The space and the colon in "keypad :" would clash with the separators of an event, so they are
  // written as %20 and %3A. The touch adds a negative id and a very small coordinate.
  r.frames[5].events = {key(platform::Event::Kind::KeyDown, "q"), key(platform::Event::Kind::KeyDown, "keypad :"),
                        touch(-2, platform::TouchPhase::Began, 12.5f, 1e-3f)};
  r.frames[6].events = {key(platform::Event::Kind::KeyUp, "q"), touch(-2, platform::TouchPhase::Ended, 12.5f, 7.0f)};
  platform::Event controller;
  controller.kind = platform::Event::Kind::ControllerAdded;
  controller.touchId = 7;
  platform::Event focus;
  focus.kind = platform::Event::Kind::FocusLost;
  platform::Event resized;
  resized.kind = platform::Event::Kind::Resized;
  resized.x = 480.0f;
  resized.y = 1040.0f;
  // Frame 61 lies in the paused stretch, so events must survive there as well.
  r.frames[61].events = {controller, focus, resized, key(platform::Event::Kind::System, "screen_resize")};
  // The end line starts with the score. The damage cases find it as "end 13", which the "end 1 2 3
  // 4" inside vehicleText does not match.
  r.score = 13;
  r.hash = 0x22973a5aaded8c40ull;
  r.flightSeconds = 2.0;
  return r;
}

TEST(ReplayFile, WhatIsWrittenReadsBackExactly) {
  const Recording r = sample();
  const std::string text = services::writeRecording(r);
  const services::RecordingRead read = services::readRecording(text);
  // Stops here with the reader's reason, since the next line dereferences the recording.
  ASSERT_TRUE(read.recording) << read.error;
  const Recording& b = *read.recording;
  EXPECT_EQ(b.build, r.build);
  EXPECT_EQ(b.device, r.device);
  EXPECT_EQ(b.random, r.random);
  EXPECT_EQ(b.clock.worldTime, r.clock.worldTime);
  EXPECT_EQ(b.clock.accumulator, r.clock.accumulator);
  EXPECT_EQ(b.fixedStep, r.fixedStep);
  EXPECT_EQ(b.savedGame, r.savedGame);
  EXPECT_EQ(b.vehicleText, r.vehicleText);
  EXPECT_EQ(b.input.held, r.input.held);
  EXPECT_EQ(b.input.pressed, r.input.pressed);
  EXPECT_EQ(b.input.controllers, r.input.controllers);
  // Checked first because at(3) throws when the touch is missing.
  ASSERT_EQ(b.input.touches.size(), 1u);
  EXPECT_EQ(b.input.touches.at(3).position.x, 101.25f);
  EXPECT_TRUE(b.input.touches.at(3).moved);
  EXPECT_FALSE(b.input.touches.at(3).began);
  // A fatal check, as the loop indexes both lists by the same number.
  ASSERT_EQ(b.frames.size(), r.frames.size());
  for (std::size_t i = 0; i < r.frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b.frames[i].seconds, r.frames[i].seconds);
    EXPECT_EQ(b.frames[i].paused, r.frames[i].paused);
    EXPECT_EQ(b.frames[i].check, r.frames[i].check);
    ASSERT_EQ(b.frames[i].events.size(), r.frames[i].events.size());
    for (std::size_t j = 0; j < r.frames[i].events.size(); ++j) {
      EXPECT_EQ(b.frames[i].events[j].kind, r.frames[i].events[j].kind);
      EXPECT_EQ(b.frames[i].events[j].name, r.frames[i].events[j].name);
      EXPECT_EQ(b.frames[i].events[j].x, r.frames[i].events[j].x);
      EXPECT_EQ(b.frames[i].events[j].y, r.frames[i].events[j].y);
      EXPECT_EQ(b.frames[i].events[j].touchId, r.frames[i].events[j].touchId);
      EXPECT_EQ(b.frames[i].events[j].phase, r.frames[i].events[j].phase);
    }
  }
  EXPECT_EQ(b.score, 13);
  EXPECT_EQ(b.hash, r.hash);
  // Writing the copy again must give the same bytes. This also covers written fields with no
  // comparison above, such as the screen size and the hero.
  EXPECT_EQ(services::writeRecording(b), text);
  // Quiet frames fold: a minute of them is a few lines, not thousands.
  EXPECT_LT(text.size() - r.random.size(), 2000u);
}

TEST(ReplayFile, TheSummaryReadsTheHeadAndTheEnd) {
  const std::optional<services::RecordingSummary> s = services::summarise(services::writeRecording(sample()));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->craft, 5);
  EXPECT_EQ(s->hero, 2);
  EXPECT_EQ(s->score, 13);
  EXPECT_EQ(s->date, 1704067220);
  EXPECT_DOUBLE_EQ(s->flightSeconds, 2.0);
  // A head without an end line gives no summary, rather than one with a made-up score.
  EXPECT_FALSE(services::summarise("aerobolt-replay 1\nbuild x\n"));
}

// Replaces the first occurrence of from by to.
std::string mended(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // A pattern that is no longer found fails the test, so a format change cannot quietly turn a
  // damage case into the undamaged text. ASSERT_NE would not compile in a function that returns a
  // value.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Nearly every case is one good text with a single change, so a refusal can be traced to that
// change.
TEST(ReplayFile, DamageIsRefusedWithAReason) {
  const std::string good = services::writeRecording(sample());
  const std::string saved = "saved " + std::to_string(sample().savedGame.size());
  // With a true size of 45, the header claims 46 here and 44 below, so the reader's next line
  // starts one byte late or one byte early.
  const std::string savedPlus = "saved " + std::to_string(sample().savedGame.size() + 1);
  const std::string savedLess = "saved " + std::to_string(sample().savedGame.size() - 1);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"another kind of file", "local obj1 = {}\n"},
      {"a newer format", mended(good, "aerobolt-replay 1", "aerobolt-replay 2")},
      {"cut in the header", good.substr(0, good.find("clock"))},
      {"cut in the saved game", good.substr(0, good.find("saved ") + 20)},
      {"cut in the frames", good.substr(0, good.find("frames\n") + 40)},
      {"cut before the end's line break", good.substr(0, good.size() - 1)},
      {"no end", good.substr(0, good.find("end 13"))},
      {"a frame lost", mended(good, "\ns*", "\ns*1")},
      {"a frame too many", mended(good, "\ns*", "\ns s*")},
      {"a bad frame length", mended(good, "16671", "16x71")},
      {"a frame of an hour", mended(good, "16671", "3600000000")},
      {"a bad event", mended(good, "d:q", "d:q:z")},
      {"an unknown event", mended(good, "d:q", "zz:q")},
      {"a bad escape", mended(good, "keypad%20%3A", "keypad%2")},
      {"a bad touch phase", mended(good, "t:-2:b", "t:-2:w")},
      {"a bad checkpoint", mended(good, "= fedcba", "= xedcba")},
      {"a checkpoint with no frame", mended(good, "end 13", "= 0000000000000001\nend 13")},
      {"a block shorter than said", mended(good, saved, savedPlus)},
      {"a block longer than said", mended(good, saved, savedLess)},
      {"a bad screen", mended(good, "screen 576 1024", "screen 0 1024")},
      {"a third hero", mended(good, "hero 2", "hero 3")},
      {"a bad random source", mended(good, "random 7", "random -7")},
      {"a random source cut short", mended(good, "random 7 ", "random ")},
      {"a bad clock", mended(good, "clock 2.7", "clock nan 2.7")},
      {"too many frames", mended(good, "\ns*", "\ns*99999999999999999999")},
      {"lines after the end", good + "s\n"},
  };
  // The checks are not fatal, so one accepted case does not hide the ones after it; the trace
  // names the case that failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const services::RecordingRead read = services::readRecording(c.text);
    EXPECT_FALSE(read.recording);
    EXPECT_FALSE(read.error.empty());
  }
}

}  // namespace
