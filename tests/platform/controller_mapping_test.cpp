// The mapping lines the game hands to SDL: which it takes and which it refuses (the file lies in
// the player's folder), the line built from a player's presses, and the file kept one line per
// controller.

#include <gtest/gtest.h>

#include <string>

#include "platform/ControllerMapping.h"

namespace {

using platform::checkedMappingLine;

// Runs mapping lines through the checker, the builder and the file functions, which have to agree
// with one another. A line starts with a controller's GUID of 32 hex digits, then a name, then the
// mapped elements, parted by commas. The GUID is what identifies a controller when a file is
// updated, so the tests share this one and set a second controller beside it.
const std::string kGuid = "ff00c6ae09120000170b000000007600";

TEST(ControllerMapping, TakesWellFormedLinesAndRefusesTheRest) {
  const struct {
    const char* name;
    std::string line;
    bool taken;
  } cases[] = {
      {"buttons, a hat and the platform", kGuid + ",Odd pad,a:b0,b:b1,dpup:h0.1,platform:Linux,", true},
      {"axes, half axes and inverted axes", kGuid + ",Odd pad,leftx:a0,lefty:a1~,dpleft:-a2,dpright:+a2,", true},
      {"no trailing comma", kGuid + ",Odd pad,a:b0", true},
      {"upper-case hex", "FF00C6AE09120000170B000000007600,Odd pad,a:b0,", true},
      {"a short GUID", "ff00c6ae0912,Odd pad,a:b0,", false},
      {"a GUID that is not hex", std::string(32, 'g') + ",Odd pad,a:b0,", false},
      {"no name", kGuid + ",", false},
      {"an empty name", kGuid + ",,a:b0,", false},
      {"an overlong name", kGuid + "," + std::string(129, 'n') + ",a:b0,", false},
      {"nothing mapped", kGuid + ",Odd pad,platform:Linux,", false},
      {"an unknown element", kGuid + ",Odd pad,jump:b0,", false},
      {"an element twice", kGuid + ",Odd pad,a:b0,a:b1,", false},
      {"an element without a colon", kGuid + ",Odd pad,a,", false},
      {"an empty element inside", kGuid + ",Odd pad,a:b0,,b:b1,", false},
      {"a malformed button", kGuid + ",Odd pad,a:bx,", false},
      {"a hat direction that is no direction", kGuid + ",Odd pad,dpup:h0.3,", false},
      {"a huge index", kGuid + ",Odd pad,a:b12345,", false},
      {"an unknown platform", kGuid + ",Odd pad,a:b0,platform:Amiga,", false},
      {"a hint from a file", kGuid + ",Odd pad,a:b0,hint:SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1,", false},
      {"a line feed inside", kGuid + ",Odd\npad,a:b0,", false},
      {"longer than SDL wants", kGuid + ",Odd pad,a:b0," + std::string(1100, ' '), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    // A refusal has to give its reason here; the reason is also printed when a line that should
    // pass is refused.
    std::string why;
    const auto taken = checkedMappingLine(c.line, &why);
    EXPECT_EQ(taken.has_value(), c.taken) << c.name << ": " << why;
    if (!c.taken) {
      EXPECT_FALSE(why.empty()) << c.name;
    }
  }
}

TEST(ControllerMapping, BuildsTheLineOfThePressesAndKeepsOnePerController) {
  const std::string line =
      platform::mappingLine(kGuid, "Odd, pad\t2", {{"a", "b3"}, {"dpup", "h0.1"}}, "Linux");
  // A comma would end the name field early, so the comma and the tab in the name become one space
  // apiece: "Odd, pad\t2" turns into "Odd  pad 2", with two spaces after "Odd".
  EXPECT_EQ(line, kGuid + ",Odd  pad 2,a:b3,dpup:h0.1,platform:Linux,");
  // What the builder makes must pass the same check as a line from the player's file, or a new
  // mapping would be lost at the next read.
  EXPECT_TRUE(checkedMappingLine(line));
  EXPECT_TRUE(checkedMappingLine(platform::mappingLine(kGuid, ",,,", {{"a", "b0"}}, "Linux")))
      << "a name of commas alone still gives a line";

  const std::string other = "03000000de2800000112000001000000,Another,a:b1,platform:Linux,";
  // Five lines: a comment, two mappings, one line of junk and a blank one. The junk alone counts
  // as rejected; the comment and the blank line are skipped without being counted.
  const std::string file = "# kept by the game\n" + other + "\n" + kGuid + ",Odd pad,a:b0,\nnot a mapping\n\n";
  int rejected = 0;
  EXPECT_EQ(platform::readMappingFile(file, &rejected),
            (std::vector<std::string>{other, kGuid + ",Odd pad,a:b0,"}));
  EXPECT_EQ(rejected, 1);
  // The same controller mapped again replaces its line; the others stay.
  const std::string kept = platform::withMapping(file, line);
  // The old line for kGuid mapped a to b0; after the update the new line stands for that GUID, and
  // the other controller's line is unchanged.
  EXPECT_EQ(platform::readMappingFile(kept), (std::vector<std::string>{other, line}));
  EXPECT_EQ(platform::withMapping("", line), line + "\n");
  // Carriage returns are stripped, so a file saved with Windows line ends gives the same lines.
  EXPECT_EQ(platform::readMappingFile("\r\n" + other + "\r\n"), (std::vector<std::string>{other}));
}

}  // namespace
