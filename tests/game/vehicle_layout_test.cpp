// The button row: keys by count and controller, and where the buttons stand on narrow and wide
// screens.

#include <gtest/gtest.h>

#include <vector>

#include "entities/buttonrow.h"
#include "entities/vehiclefile.h"

namespace {

// Only rows of two or three buttons get keys. Two buttons take the outer keys and skip the middle
// one, so "q", "o", "p" becomes "q", "p". The counts 0, 1 and 4 give an empty list, not an error.
TEST(ButtonRow, KeysDependOnCountAndController) {
  struct Case {
    std::size_t count;
    bool controller;
    std::vector<std::string> keys, icons;
  };
  const std::vector<Case> cases = {
      {3, true, {"joystick l1", "joystick a", "joystick r1"}, {"xboxLB", "xboxA", "xboxRB"}},
      {3, false, {"q", "o", "p"}, {"qkey", "okey", "pkey"}},
      {2, true, {"joystick l1", "joystick r1"}, {"xboxLB", "xboxRB"}},
      {2, false, {"q", "p"}, {"qkey", "pkey"}},
      {1, false, {}, {}},
      {4, true, {}, {}},
      {0, false, {}, {}},
  };
  const state::Controls defaults = state::defaultControls();
  for (const Case& c : cases) {
    std::vector<std::string> keys, icons;
    // The controls are first turned into one key per position for the keyboard or the controller,
    // and the count then picks from those positions.
    for (const auto& k : entities::buttonRowKeys(c.count, entities::buttonPositionKeys(defaults, c.controller))) {
      keys.push_back(k.key);
      icons.push_back(k.icon);
    }
    EXPECT_EQ(keys, c.keys) << c.count << " buttons, controller " << c.controller;
    EXPECT_EQ(icons, c.icons);
  }
}

TEST(ButtonRow, RowShrinksToFitTheScreenWidth) {
  struct Case {
    std::size_t count;
    float guiWidth;
    float width, padding;
    std::vector<float> xs;
  };
  // A button wants 300 plus 256 of padding, 556 in all. Two need 1112, which fits in 1366, so they
  // keep full size and start at -556 + 128 = -428. On 1024 each gets 512, and both measures shrink
  // by 512 / 556, to 276.26 and 235.74. A row that fits is centred and not stretched, as the
  // single button at -150 shows.
  const std::vector<Case> cases = {
      {3, 1024.0f, 184.17f, 157.16f, {-433.42f, -92.09f, 249.25f}},
      {2, 1366.0f, 300.0f, 256.0f, {-428.0f, 128.0f}},
      {2, 1024.0f, 276.26f, 235.74f, {-394.13f, 117.87f}},
      {1, 1024.0f, 300.0f, 256.0f, {-150.0f}},
  };
  for (const Case& c : cases) {
    const entities::ButtonRowLayout row = entities::layoutButtonRow(c.count, c.guiWidth, 683.0f);
    EXPECT_NEAR(row.width, c.width, 0.01f) << c.count << " on " << c.guiWidth;
    EXPECT_NEAR(row.padding, c.padding, 0.01f);
    ASSERT_EQ(row.xs.size(), c.xs.size());
    for (std::size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(row.xs[i], c.xs[i], 0.01f);
    EXPECT_FLOAT_EQ(row.posX, row.xs.front());
    EXPECT_FLOAT_EQ(row.y, 683.0f - 320.0f);
  }
}

TEST(VehicleFile, WriterOrdersRecordsByNameAndReaderKeepsTheirOrder) {
  // The names are given out of order so that the sorting must come from the writer.
  const std::string text = entities::writeVehicleFile({{{"name", "c"}}, {{"name", "a"}}, {{"name", "b"}}});
  const nlohmann::json back = entities::readVehicleFile(text);
  ASSERT_TRUE(back.is_array());
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0]["name"], "a");
  EXPECT_EQ(back[1]["name"], "b");
  EXPECT_EQ(back[2]["name"], "c");
  EXPECT_EQ(entities::vehicleFilePath("s1"), "prefabs/s1.veh");
  // Text cut off in the middle must come out as the loader's own error type, not as the JSON
  // library's exception.
  EXPECT_THROW(entities::readVehicleFile("[{\"name\": "), entities::VehicleFileError);
}

TEST(VehicleFile, RefusesNumbersThePhysicsCannotTakeAndCraftsOutOfProportion) {
  // The fragment has no braces, so a case can add keys before closing the record.
  const std::string plank = R"("inherit": "CGadgetStruct", "class": "WoodPlank", "name": "a_beam")";
  // One part more than the limit of 100, with a comma before each part but the first.
  std::string many = "[";
  for (int i = 0; i < 101; ++i) many += std::string(i ? "," : "") + "{" + plank + "}";
  many += "]";
  // Parts are counted from 1, so an empty record in front makes the plank part 2. The number 1e400
  // does not even fit a double and fails as JSON, while 1e300 parses and is refused by the range
  // check. Sizes have a tighter limit that goes by magnitude, so -2e4 fails, and exactly 1e4 is
  // still accepted in the last case.
  struct Case {
    std::string text;
    const char* message;  // empty: reads
  } cases[] = {
      {"[{" + plank + R"(, "size": {"x": 1e300, "y": 40}}])",
       R"(part 1 "a_beam": "size.x" is not a finite number from -1e6 to 1e6)"},
      {"[{" + plank + R"(, "position": {"x": 0, "y": -1e7}}])",
       R"(part 1 "a_beam": "position.y" is not a finite number from -1e6 to 1e6)"},
      {"[{}, {" + plank + R"(, "density": 1e400}])", "the vehicle file is not JSON"},
      {"[{}, {" + plank + R"(, "fuel": 1e300}])", R"(part 2 "a_beam": "fuel" is not a finite number)"},
      {"[{" + plank + R"(, "linearDamping": -1}])", R"(part 1 "a_beam": "linearDamping" is negative)"},
      {"[{" + plank + R"(, "angularDamping": -0.5}])", R"(part 1 "a_beam": "angularDamping" is negative)"},
      {"[{" + plank + R"(, "density": -50}])", R"(part 1 "a_beam": "density" is negative)"},
      {many, "the vehicle file has 101 parts, more than 100"},
      {std::string(5000, '[') + std::string(5000, ']'), "the vehicle file is nested deeper than 32 levels"},
      {"", "the vehicle file is not JSON"},
      // A rocket 10 km long once made Box2D assert when the craft was taken down.
      {"[{" + plank + R"(, "size": {"x": 90, "y": 1e6}}])",
       R"(part 1 "a_beam": "size.y" is larger than a part can be (10000))"},
      {"[{" + plank + R"(, "size": -2e4}])", R"(part 1 "a_beam": "size" is larger than a part can be)"},
      {"[{" + plank + R"(, "rotation": -3.5, "size": {"x": 1e4, "y": 40}, "fuel": 1e6}])", ""},
  };
  for (const auto& c : cases) {
    std::string message;
    try {
      entities::readVehicleFile(c.text);
    } catch (const entities::VehicleFileError& e) {
      message = e.what();
    }
    // Searching backwards from position 0 tests whether the message starts with the expected text.
    // An empty expectation matches any message, so the check below is needed to prove that nothing
    // was thrown.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.text.substr(0, 80) << " gave " << message;
    if (std::string(c.message).empty()) {
      EXPECT_EQ(message, "");
    }
  }
}

}  // namespace
