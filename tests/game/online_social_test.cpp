// The menu's social buttons on the desktop, which has neither phone service: the chat button
// puts the invitation on the clipboard, the bird opens the game's page in the browser, and each
// says so on the screen; neither only clicks.

#include <gtest/gtest.h>

#include "frame/GUIButton.h"
#include "components/runrules.h"
#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "online_fixture.h"

namespace {

class SocialButtons : public online_test::OnlineGame {
 protected:
  void tapSceneButton(const char* name) {
    frame::CGUIButton* button = frame::core::root()->find(name)->get<frame::CGUIButton>();
    const engine::GuiRect r = button->rect();
    tap({r.x + r.width / 2, r.y + r.height / 2});
  }
  static std::string notice() {
    engine::Engine& engine = engine::Engine::instance();
    return engine.notice().showing(engine.worldTime());
  }
};

TEST_F(SocialButtons, EachDoesWhatItSays) {
  startAtMenuFresh();
  struct Case {
    const char* button;
    std::string logLine;
    std::string notice;
  };
  const Case cases[] = {
      {"FacebookButton", "Clipboard\tCome fly with me in #Aerobolt #Tobbin!!! -> https://aerobolt.app/ios ",
       "Invitation copied to the clipboard"},
      {"TwitterButton", "Open URL\thttps://aerobolt.app", "Opening https://aerobolt.app in the browser"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    seconds(0.5);  // apart from the last tap, which would pair into a double click
    markLog();
    tapSceneButton(c.button);
    EXPECT_EQ(logged(c.logLine), 1);
    EXPECT_EQ(notice(), c.notice);
    EXPECT_EQ(state(), "menu") << "the menu stays";
  }
  seconds(engine::Notice::kSeconds + 0.1);
  EXPECT_EQ(notice(), "");
}

}  // namespace
