// Dialogs with buttons wait in order; an answer is checked against the first one's buttons and
// reaches its callback only at the next delivery.

#include <gtest/gtest.h>

#include <vector>

#include "platform/DialogQueue.h"

namespace {

// Asks for dialogs, answers them by button index and checks when the callbacks run. An accepted
// answer takes its dialog off the front at once, so pending() shows the next one before anything
// is delivered. A refused index leaves the dialog waiting. deliver() then runs the callbacks in
// the order of the answers.
TEST(DialogQueue, AnswersGoToTheFirstDialogAndArriveAtTheNextDelivery) {
  platform::DialogQueue dialogs;
  std::vector<std::pair<int, int>> answers;  // dialog, button
  EXPECT_FALSE(dialogs.pending());
  EXPECT_FALSE(dialogs.answer(0)) << "nothing waits";
  dialogs.ask({"First", "m", {"A", "B", "C"}, [&](int b) { answers.emplace_back(1, b); }});
  dialogs.ask({"Second", "m", {"Yes", "No"}, [&](int b) { answers.emplace_back(2, b); }});
  ASSERT_TRUE(dialogs.pending());
  EXPECT_EQ(dialogs.pending()->title, "First");
  EXPECT_EQ(dialogs.pending()->buttons.size(), 3u);
  EXPECT_FALSE(dialogs.answer(3)) << "no fourth button";
  EXPECT_FALSE(dialogs.answer(-1));
  EXPECT_TRUE(dialogs.answer(2));
  EXPECT_TRUE(answers.empty()) << "answers arrive at a delivery";
  ASSERT_TRUE(dialogs.pending());
  EXPECT_EQ(dialogs.pending()->title, "Second");
  EXPECT_FALSE(dialogs.answer(2)) << "the second has two buttons";
  EXPECT_TRUE(dialogs.answer(1));
  dialogs.deliver();
  // Both answers come out of one delivery: button 2 of the first dialog, then button 1 of the
  // second.
  EXPECT_EQ(answers, (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}}));
  EXPECT_FALSE(dialogs.pending());
}

TEST(DialogQueue, ACallbackMayAskForTheNextDialog) {
  platform::DialogQueue dialogs;
  int asked = 0;
  dialogs.ask({"First", "m", {"Ok"}, [&](int) {
                 ++asked;
                 // This adds to the queue while deliver() is still running; the new dialog then
                 // waits for an answer and a delivery of its own.
                 dialogs.ask({"Next", "m", {"Ok"}, [&](int) { ++asked; }});
               }});
  ASSERT_TRUE(dialogs.answer(0));
  dialogs.deliver();
  ASSERT_TRUE(dialogs.pending());
  EXPECT_EQ(dialogs.pending()->title, "Next");
  ASSERT_TRUE(dialogs.answer(0));
  dialogs.deliver();
  EXPECT_EQ(asked, 2);
}

}  // namespace
