// The collider's contact handler fields: what an empty field answers, and a handler that
// replaces or clears its own field while it runs (a pickable's first contact does) finishing
// with what it captured intact.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/ContactInfo.h"
#include "frame/collider2d.h"

namespace {

using frame::CCollider2D;

TEST(ColliderHandlers, EmptyFieldsKeepTheContactAndDoNothing) {
  CCollider2D collider;
  const engine::ContactInfo contact;
  EXPECT_FALSE(collider.hearsPreSolve());
  EXPECT_FALSE(collider.hearsPostSolve());
  EXPECT_TRUE(collider._preSolve(contact));
  collider._postSolve(contact);
  collider._onCollisionLeave(contact);
  // Set from an empty function, a field stays empty.
  collider.postSolve = std::function<void(CCollider2D&, const engine::ContactInfo&)>();
  EXPECT_FALSE(collider.hearsPostSolve());
}

TEST(ColliderHandlers, AHandlerMayReplaceOrClearItselfWhileItRuns) {
  struct Case {
    const char* what;
    bool replace;  // else clear
    std::vector<std::string> heard;  // after two contacts
  };
  const Case cases[] = {
      {"replaced", true, {"first contact", "second handler"}},
      {"cleared", false, {"first contact"}},
  };
  for (const Case& c : cases) {
    CCollider2D collider;
    std::vector<std::string> heard;
    // The captured text lives in the handler: read after the field changed, it must still be there.
    auto text = std::make_shared<std::string>("first contact");
    collider.postSolve = [&heard, &c, text](CCollider2D& self, const engine::ContactInfo&) {
      if (c.replace)
        self.postSolve = [&heard](CCollider2D&, const engine::ContactInfo&) { heard.push_back("second handler"); };
      else
        self.postSolve = nullptr;
      heard.push_back(*text);
    };
    text.reset();
    const engine::ContactInfo contact;
    collider._postSolve(contact);
    collider._postSolve(contact);
    EXPECT_EQ(heard, c.heard) << c.what;
    EXPECT_EQ(collider.hearsPostSolve(), c.replace) << c.what;
  }
}

TEST(ColliderHandlers, APreSolveHandlerDecidesTheContactUntilItGivesWay) {
  CCollider2D collider;
  int takes = 0;
  // As a pickable's: the first contact takes it and hands over to one that lets bodies pass.
  collider.preSolve = [&takes](CCollider2D& self, const engine::ContactInfo&) {
    ++takes;
    self.preSolve = [](CCollider2D&, const engine::ContactInfo&) { return false; };
    return false;
  };
  const engine::ContactInfo contact;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(collider._preSolve(contact));
  EXPECT_EQ(takes, 1);
}

}  // namespace
