/*
 * Shows the latest save notice as a band near the top of the screen for four seconds of world
 * time. draw() notices a new one by its count and sets the time at which it goes; shownText()
 * reads that same time, so it reports a notice only once draw() has picked it up.
 */
#include "components/savenoticeband.h"

#include "components/gamescreen.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "frame/Screen.h"
#include "frame/fonts.h"
#include "frame/util.h"
#include "state/savedgame.h"

namespace frame {

namespace {

constexpr double kSaveNoticeSeconds = 4.0;
constexpr float kSaveNoticeTop = 40.0f;
constexpr float kSaveNoticeHeight = 110.0f;
constexpr float kSaveNoticeScale = 1.2f;
constexpr float kSaveNoticeAlpha = 0.7f;
constexpr float kSaveNoticeEdgeGap = 20.0f;

}  // namespace

void SaveNoticeBand::draw(const engine::ShaderPtr& white) {
  const state::SaveNotice& notice = state::saveNotice();
  const double now = engine::Engine::instance().worldTime();
  // The count is compared and not the text, so the same message given twice starts the four
  // seconds afresh.
  if (notice.count != shownCount_) {
    shownCount_ = notice.count;
    until_ = now + kSaveNoticeSeconds;
  }
  if (now >= until_) return;
  const float top = static_cast<float>(Screen.min.y) + kSaveNoticeTop;
  screenBand(white, top, kSaveNoticeHeight, kSaveNoticeAlpha);
  // Without a font the band still appears, just empty.
  if (!gameFontNS) return;
  engine::Gui& gui = engine::Engine::instance().gui();
  gui.pushFontScale(gameFontNS, kSaveNoticeScale);
  drawStringFit(gameFontNS, notice.text, static_cast<float>(Screen.min.x) + kSaveNoticeEdgeGap, top,
                static_cast<float>(Screen.max.x - Screen.min.x) - 2.0f * kSaveNoticeEdgeGap, kSaveNoticeHeight, "center",
                "middle");
  gui.popFontScale();
}

std::string SaveNoticeBand::shownText() const {
  return engine::Engine::instance().worldTime() < until_ ? state::saveNotice().text : std::string();
}

}  // namespace frame
