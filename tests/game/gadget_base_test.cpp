// What every part shares: joint thresholds, the "class" property, text forms of values and the
// reading of printed numbers.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "entities/gadget.h"
#include "entities/gadgetproperty.h"

namespace {

using entities::CGadget;

// An unset weldStrength counts as 50, so 400 met by an unset part gives (400 + 50) / 10 = 45, and
// two unset parts give 10.
TEST(GadgetBase, CombinedStrengthAddsBothSharesOrFiftyAndTakesATenth) {
  struct Case {
    std::optional<double> a, b;
    double expected;
  };
  const std::vector<Case> cases = {
      {200.0, 200.0, 40.0},             // two wood planks
      {4.0, 200.0, 20.4},               // a rocket on a plank
      {200.0, 400.0, 60.0},             // a plank on a steel beam
      {std::nullopt, std::nullopt, 10.0},
      {400.0, std::nullopt, 45.0},
  };
  for (const Case& c : cases) {
    CGadget a, b;
    a.weldStrength = c.a;
    b.weldStrength = c.b;
    EXPECT_NEAR(a.combineStrength(b), c.expected, 1e-9);
    // The sum must stay symmetric, because either part of a pair may be the one that makes the
    // weld.
    EXPECT_NEAR(b.combineStrength(a), c.expected, 1e-9) << "the threshold does not depend on who asks";
  }
}

TEST(GadgetBase, ClassAnswersTheCatalogueClassOrTheClassName) {
  CGadget g;
  EXPECT_EQ(g.getProperty("class"), "CGadget");
  EXPECT_EQ(g.getPropertyAsString("class"), "CGadget");
  g.setProperty("class", "WoodPlank");
  EXPECT_EQ(g.getProperty("class"), "WoodPlank");
  // Setting "class" changes only the catalogue class. "inherit" still comes from getName(), and a
  // bare part writes no other keys, so unset values such as weldStrength must stay out of the
  // record.
  EXPECT_EQ(g.save(), (nlohmann::json{{"inherit", "CGadget"}, {"class", "WoodPlank"}}));
}

TEST(GadgetBase, OtherPropertiesAreKeptAsStoredAndMissingOnesReadNil) {
  CGadget g;
  EXPECT_TRUE(g.getProperty("power").is_null());
  EXPECT_EQ(g.getPropertyAsString("power"), "nil");
  EXPECT_FALSE(g.getPropertyType("power").has_value());
  g.setProperty("power", 120.0);
  EXPECT_EQ(g.getProperty("power"), 120.0);
  // Storing null reads back the same as never having stored anything.
  g.setProperty("power", nullptr);
  EXPECT_TRUE(g.getProperty("power").is_null());
  // This name is backed by a field, so the generic setter has to reach weldStrength itself, which
  // combineStrength() reads.
  g.setProperty("weldStrength", 4.0);
  ASSERT_TRUE(g.weldStrength.has_value());
  EXPECT_EQ(*g.weldStrength, 4.0);
}

TEST(GadgetBase, BaseMakesNoJointAndHasNoOptionalOperations) {
  CGadget a, b;
  EXPECT_EQ(a.weldOn(b), nullptr);
  EXPECT_EQ(a.doUIOperation(), nullptr);
  EXPECT_EQ(a.doUpdateFixedOperation(), nullptr);
  EXPECT_EQ(a.refuelOperation(), nullptr);
  // The base makes no joints, so the count is set by hand. One unweld() call takes it from 3
  // straight to 0 rather than down by one.
  a.weldCount = 3;
  a.unweld();
  EXPECT_EQ(a.weldCount, 0);
}

TEST(GadgetBase, PrintedNumbersNeedAPointAndMayBeNegative) {
  struct Case {
    const char* text;
    std::vector<double> numbers;
  };
  // A number needs digits on both sides of its point: "300 12" has no point, "-.5" lacks the digit
  // before it and "7." the one after, so all three give an empty list.
  const std::vector<Case> cases = {
      {"{x=300.00, y=-12.50}", {300.0, -12.5}},
      {"{x=1.50, y=2.25, z=-3.00}", {1.5, 2.25, -3.0}},
      {"300 12", {}},
      {"only 4.5 here", {4.5}},
      {"-.5 and 7.", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(entities::printedNumbers(c.text), c.numbers) << c.text;
}

TEST(GadgetBase, TextToNumberTakesWholeNumbersOnly) {
  EXPECT_EQ(entities::textToNumber("0.1"), 0.1);
  // Spaces around the number are accepted, while other trailing text, as in "3 apples", refuses
  // the whole string instead of yielding 3.
  EXPECT_EQ(entities::textToNumber(" -3 "), -3.0);
  EXPECT_FALSE(entities::textToNumber("3 apples").has_value());
  EXPECT_FALSE(entities::textToNumber("").has_value());
}

}  // namespace
