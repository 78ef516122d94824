/*
 * Finds the menu scene's buttons by object name under the scene root, gives them their click
 * handlers, and switches or fades them as a group. ServiceOverlays keeps button pointers from one
 * frame to the next, so it checks them against a new lookup before it writes through them. Its
 * draw belongs in each GUI frame: covered frames add to the record of held buttons, and the first
 * uncovered frame gives the buttons back and empties it.
 */
#include "components/scenebuttons.h"

#include <algorithm>
#include <functional>
#include <string>

#include "components/menucontroller.h"
#include "components/runrules.h"
#include "engine/Engine.h"
#include "frame/GUIButton.h"
#include "frame/easing.h"
#include "frame/moveaction.h"
#include "frame/core.h"
#include "frame/sound.h"
#include "platform/Log.h"
#include "services/boardscreen.h"
#include "services/houseadvert.h"
#include "services/leaderboard.h"

namespace frame {

namespace {

// The menu scene's buttons, in the order getButtons returns them.
const char* const kMenuButtonNames[] = {"leaderboards", "FacebookButton", "TwitterButton", "OptionsButton",
                                        "ScoreloopButton"};

// Makes the click of the menu scene's button of that name play the click sound and run action
// (a missing button is logged).
void wireSceneButton(const char* name, std::function<void()> action) {
  engine::SceneObject* object = core::root() ? core::root()->find(name) : nullptr;
  auto* button = object ? object->get<CGUIButton>() : nullptr;
  if (!button) {
    platform::log("CMenuController: the menu scene has no", name);
    return;
  }
  button->onClick = [action = std::move(action)](CGUIButton&) {
    keyBlop();
    action();
  };
}

}  // namespace

std::vector<CGUIButton*> getButtons() {
  std::vector<CGUIButton*> buttons;
  const engine::ObjectPtr root = core::root();
  if (!root) return buttons;
  for (const char* name : kMenuButtonNames) {
    engine::SceneObject* object = root->find(name);
    if (!object || object->destroyed()) continue;
    if (auto* button = object->get<CGUIButton>()) buttons.push_back(button);
  }
  return buttons;
}

void wireMenuSceneButtons() {
  wireSceneButton("OptionsButton", [] {
    // The controller is looked up at click time, so the handler keeps no pointer to it and does
    // nothing while there is none.
    if (globalMenuController) globalMenuController->showOptions();
  });
  wireSceneButton("leaderboards", [] { services::showLeaderboard(services::kGameBoard); });
  wireSceneButton("FacebookButton", [] {
    engine::Engine& engine = engine::Engine::instance();
    engine.platform().setClipboard(inviteText(engine.platform().deviceKind()));
    engine.notice().show("Invitation copied to the clipboard", engine.worldTime());
  });
  wireSceneButton("TwitterButton", [] {
    engine::Engine& engine = engine::Engine::instance();
    const bool opened = engine.platform().openUrl(projectPage());
    engine.notice().show(opened ? std::string("Opening ") + projectPage() + " in the browser"
                                : std::string("No browser could open ") + projectPage(),
                         engine.worldTime());
  });
}

bool ServiceOverlays::draw() {
  // The advert comes first: while it covers the game, || stops there and the board screen is not
  // drawn.
  const bool covered = services::houseAdvert().draw() || services::boardScreen().draw();
  if (covered) {
    // Whoever turned a button on meanwhile (the return to the menu) wants it on afterwards.
    for (CGUIButton* button : getButtons()) {
      auto held = std::find_if(held_.begin(), held_.end(),
                               [button](const auto& entry) { return entry.first == button; });
      // On the first covered frame an active button is recorded as true and switched off. On the
      // next frame it reads false, which must not replace the record, or the button would come
      // back inactive.
      if (held == held_.end()) {
        held_.emplace_back(button, button->active);
      } else if (button->active) {
        held->second = true;
      }
      button->active = false;
    }
    return true;
  }
  if (!held_.empty()) {
    // Only buttons still in the scene are given back.
    const std::vector<CGUIButton*> present = getButtons();
    // A held pointer may outlive its button, so it is compared by address and written through only
    // when the new lookup returned it too.
    for (const auto& [button, active] : held_)
      if (std::find(present.begin(), present.end(), button) != present.end()) button->active = active;
    held_.clear();
  }
  return false;
}

// Defaulted here rather than in the header, which only declares CAction: unique_ptr needs the
// complete type to delete the fades.
SceneButtonFades::SceneButtonFades() = default;
SceneButtonFades::~SceneButtonFades() = default;

void SceneButtonFades::fade(const std::vector<CGUIButton*>& buttons, double alpha, double seconds) {
  fades_.clear();
  for (CGUIButton* button : buttons) {
    auto fade = std::make_unique<CAnimatePropertyAction>(button, "alpha", engine::Value{alpha}, seconds, EASING_OUT);
    fade->start();
    // The list keeps the fade alive after this loop step; without it the action would be destroyed
    // as soon as it started.
    fades_.push_back(std::move(fade));
  }
}

void SceneButtonFades::stop() { fades_.clear(); }

}  // namespace frame
