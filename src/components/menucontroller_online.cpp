// The controller's side of the online services: the rating request or the advert at the end of a
// run, the leaderboard and social buttons of the menu, and the adverts and boards the services put over the
// game.

#include <algorithm>

#include "components/menucontroller.h"
#include "components/runrules.h"
#include "engine/Engine.h"
#include "entities/craftcatalogue.h"
#include "frame/GUIButton.h"
#include "frame/core.h"
#include "frame/sound.h"
#include "platform/Log.h"
#include "services/adverts.h"
#include "services/boardscreen.h"
#include "services/houseadvert.h"
#include "services/leaderboard.h"
#include "services/rating.h"
#include "state/savedgame.h"

namespace frame {

namespace {

// Least seconds between two adverts at the end of a run.
constexpr double kGameOverAdInterval = 60.0;

}  // namespace

void CMenuController::doReviewRequest() {
  if (!services::makeReviewRequestIfDue()) services::showAd("gameover_takeover", kGameOverAdInterval);
}

platform::ScoreDetails CMenuController::runDetails() const {
  const int craft = static_cast<int>(state::savedgame().amount("selectedVehicle"));
  return {entities::isVehicleIndex(craft) ? entities::vehicleInfo(craft).desc : "",
          currentGameHero == 2 ? "Doviro" : "Tobbin"};
}

void CMenuController::wireLeaderboardButton() {
  wireSceneButton("leaderboards", [] { services::showLeaderboard(kGameBoard); });
}

void CMenuController::wireSocialButtons() {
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

void CMenuController::wireSceneButton(const char* name, std::function<void()> action) {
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

bool CMenuController::drawServiceOverlays() {
  const bool covered = services::houseAdvert().draw() || services::boardScreen().draw();
  if (covered) {
    // Whoever turned a button on meanwhile (the return to the menu) wants it on afterwards.
    for (CGUIButton* button : getButtons()) {
      auto held = std::find_if(overlaidButtons_.begin(), overlaidButtons_.end(),
                               [button](const auto& entry) { return entry.first == button; });
      if (held == overlaidButtons_.end()) {
        overlaidButtons_.emplace_back(button, button->active);
      } else if (button->active) {
        held->second = true;
      }
      button->active = false;
    }
    return true;
  }
  if (!overlaidButtons_.empty()) {
    // Only buttons still in the scene are given back.
    const std::vector<CGUIButton*> present = getButtons();
    for (const auto& [button, active] : overlaidButtons_)
      if (std::find(present.begin(), present.end(), button) != present.end()) button->active = active;
    overlaidButtons_.clear();
  }
  return false;
}

}  // namespace frame
