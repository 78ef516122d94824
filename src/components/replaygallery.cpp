/*
 * Runs the gallery screen frame by frame: draw reads the keys, draws the title, rows and foot, and
 * returns one request for the caller to carry out. open must run first, since it loads and sorts
 * the entries that draw works on. The selection and the first shown row are indices into that
 * sorted list, so a new order resets them. A removal is remembered by name instead, and while one
 * waits for its answer draw returns no request.
 */
#include "components/replaygallery.h"

#include <algorithm>
#include <ctime>

#include "components/textbutton.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "entities/craftcatalogue.h"
#include "frame/Screen.h"
#include "frame/fonts.h"
#include "frame/util.h"

namespace frame {

namespace {

constexpr float kEdge = 24.0f;
constexpr float kTitleTop = 40.0f;  // below the screen's top
constexpr float kTitleHeight = 100.0f;
constexpr float kRowHeight = 96.0f;
constexpr float kRowGap = 12.0f;
constexpr float kRemoveWidth = 170.0f;
constexpr float kFootHeight = 120.0f;
constexpr float kTextScale = 0.8f;
constexpr platform::Color kRow{0.10f, 0.07f, 0.16f, 0.75f};
constexpr platform::Color kSelectedRow{0.95f, 0.62f, 0.16f, 0.9f};

// Focus::Skip is passed because draw reads the keys and the pad itself.
bool button(const engine::GuiRect& r, const std::string& label, const engine::ShaderPtr& picture, float scale) {
  return drawTextButton(label, r, r, scale, picture, colors::WHITE, engine::Focus::Skip);
}

// Rounds to whole seconds before splitting, so 59.6 becomes 60 and reads "1:00", not "0:60".
// Minutes run on past the hour: 3600 gives "60:00".
std::string length(double seconds) {
  const int whole = static_cast<int>(seconds + 0.5);
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
  return text;
}

}  // namespace

ReplayGallery& replayGallery() {
  // Built on the first call and kept until the program ends, so the chosen order outlasts a visit;
  // open does not reset it.
  static ReplayGallery gallery;
  return gallery;
}

std::vector<services::GalleryEntry> ReplayGallery::ordered(std::vector<services::GalleryEntry> entries, Order order) {
  // Names carry the time they were written, so the name orders by date.
  std::sort(entries.begin(), entries.end(), [order](const services::GalleryEntry& a, const services::GalleryEntry& b) {
    // Equal scores fall through to the name. Scores 13, 20 and 13 under the names a, b and c come
    // out as b, c, a.
    if (order == Order::Best && a.summary.score != b.summary.score) return a.summary.score > b.summary.score;
    return a.name > b.name;
  });
  return entries;
}

std::string ReplayGallery::rowText(const services::GalleryEntry& entry) {
  // The date counts seconds since 1970 and is shown in UTC, whatever the device's time zone:
  // 1704067200 reads "2024-01-01 00:00".
  const std::time_t when = static_cast<std::time_t>(entry.summary.date);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char date[24];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &utc);
  // The index comes from a recording, so it is checked before the catalogue is asked; an unknown
  // craft shows as "?".
  const std::string craft =
      entities::isVehicleIndex(entry.summary.craft) ? entities::vehicleInfo(entry.summary.craft).desc : "?";
  return std::string(date) + "  " + craft + "  " + (entry.summary.hero == 2 ? "Doviro" : "Tobbin") + "  " +
         std::to_string(entry.summary.score) + "  " + length(entry.summary.flightSeconds);
}

// Also drops an unanswered removal question and an old notice, so a new visit starts without them.
void ReplayGallery::open() {
  entries_ = ordered(services::replays().gallery(), order_);
  selected_ = 0;
  first_ = 0;
  confirming_.clear();
  notice_.clear();
}

// When several things are asked in one frame, Back wins over Video and Video over Play.
ReplayGallery::Ask ReplayGallery::draw(const engine::ShaderPtr& picture, const engine::ShaderPtr& redButton,
                                       const engine::ShaderPtr& white) {
  engine::Engine& engine = engine::Engine::instance();
  engine::Gui& gui = engine.gui();
  const engine::Input& input = engine.input();
  const float left = static_cast<float>(Screen.min.x), right = static_cast<float>(Screen.max.x);
  const float top = static_cast<float>(Screen.min.y), bottom = static_cast<float>(Screen.max.y);
  const float width = right - left;
  Ask ask;

  gui.pushColor(0.0f, 0.0f, 0.0f, 0.6f);
  gui.rect(left, top, width, bottom - top, white);
  gui.popColor();
  // Without the font the texts are left out, but the rows still take taps.
  if (gameFontNS) {
    gui.pushFontScale(gameFontNS, 1.6f);
    drawString(gameFontNS, "Replays", left, top + kTitleTop, width, kTitleHeight, "center", "middle");
    gui.popFontScale();
  }
  const float orderTop = top + kTitleTop + kTitleHeight + 10.0f;
  // The screen's middle is x = 0, so -220 with a width of 440 is centred.
  const engine::GuiRect orderButton{-220.0f, orderTop, 440.0f, 90.0f};
  if (button(orderButton, order_ == Order::Best ? "Best first" : "Newest first", picture, 0.8f)) {
    order_ = order_ == Order::Best ? Order::Newest : Order::Best;
    entries_ = ordered(std::move(entries_), order_);
    // The old index would point at a different run after sorting, so the selection returns to the
    // top.
    selected_ = first_ = 0;
  }

  const float listTop = orderTop + 90.0f + kRowGap * 2.0f;
  const float footTop = bottom - kFootHeight - kEdge;
  // Whole rows that fit, each taking 108 with its gap: a space of 700 holds 6. At least 1, because
  // with 0 the scrolling below would push the selected row out of view.
  const int fit = std::max(1, static_cast<int>((footTop - listTop) / (kRowHeight + kRowGap)));
  const int count = static_cast<int>(entries_.size());

  // The pad and the keys move the selection; A or Enter plays it, X or Delete removes it.
  if (confirming_.empty() && count > 0) {
    if (input.keyPressed("down") || input.keyPressed("joystick down")) selected_ = std::min(count - 1, selected_ + 1);
    if (input.keyPressed("up") || input.keyPressed("joystick up")) selected_ = std::max(0, selected_ - 1);
    if (input.keyPressed("return") || input.keyPressed("joystick a")) ask = {Ask::Kind::Play, entries_[selected_].name};
    if (input.keyPressed("delete") || input.keyPressed("joystick x")) confirming_ = entries_[selected_].name;
  }
  // The inner max keeps the upper bound from falling to -1 on an empty list, which std::clamp does
  // not allow.
  selected_ = std::clamp(selected_, 0, std::max(0, count - 1));
  // Scrolls just far enough to show the selection: with 6 rows fitting and first_ at 0, selecting
  // row 6 moves first_ to 1.
  if (selected_ < first_) first_ = selected_;
  if (selected_ >= first_ + fit) first_ = selected_ - fit + 1;

  if (count == 0 && gameFontNS) {
    gui.pushFontScale(gameFontNS, kTextScale);
    drawString(gameFontNS, "No runs recorded yet", left, listTop, width, kRowHeight, "center", "middle");
    gui.popFontScale();
  }
  for (int i = first_; i < count && i < first_ + fit; ++i) {
    const services::GalleryEntry& entry = entries_[static_cast<std::size_t>(i)];
    const float y = listTop + static_cast<float>(i - first_) * (kRowHeight + kRowGap);
    // Leaves one edge between the row and its Remove button. On a width of 1000, measured from the
    // left, the row spans 24 to 782 and the button 806 to 976.
    const engine::GuiRect row{left + kEdge, y, width - 3.0f * kEdge - kRemoveWidth, kRowHeight};
    const platform::Color shade = i == selected_ ? kSelectedRow : kRow;
    gui.pushColor(shade);
    gui.rect(row.x, row.y, row.width, row.height, white);
    gui.popColor();
    // The row is already painted, so the button gets no skin and no label and serves only as its
    // tap area.
    gui.setButtonSkin(nullptr);
    gui.setButtonPressedSkin(nullptr);
    // The gallery walks its rows with keys of its own.
    const bool play = isClick(gui.button(row.x, row.y, row.width, row.height, "", engine::Focus::Skip));
    if (gameFontNS) {
      gui.pushFontScale(gameFontNS, kTextScale);
      drawStringFit(gameFontNS, rowText(entry), row.x + 16.0f, row.y, row.width - 32.0f, row.height, "left", "middle");
      gui.popFontScale();
    }
    const engine::GuiRect remove{right - kEdge - kRemoveWidth, y, kRemoveWidth, kRowHeight};
    const bool removeAsked = button(remove, "Remove", redButton, 0.6f);
    // Placed after both button calls, so the rows stay drawn behind the question while their
    // clicks are ignored.
    if (!confirming_.empty()) continue;
    if (play) {
      selected_ = i;
      ask = {Ask::Kind::Play, entry.name};
    }
    if (removeAsked) {
      selected_ = i;
      // Keeps the name rather than the index, so the right recording is removed even if the list
      // is sorted again.
      confirming_ = entry.name;
    }
  }

  // Three columns between four edges: Back, Video and the notice.
  const float footWidth = (width - 4.0f * kEdge) / 3.0f;
  const engine::GuiRect back{left + kEdge, footTop, footWidth, kFootHeight};
  const engine::GuiRect video{left + 2.0f * kEdge + footWidth, footTop, footWidth, kFootHeight};
  const bool backAsked = button(back, "Back", picture, 0.9f) || input.keyPressed("escape") ||
                         input.keyPressed("joystick b");
  // With no entries the && skips the call, so the button is not even drawn.
  const bool videoAsked = count > 0 && button(video, "Video", picture, 0.9f);
  if (!notice_.empty() && gameFontNS) {
    gui.pushFontScale(gameFontNS, 0.6f);
    drawStringFit(gameFontNS, notice_, left + 3.0f * kEdge + 2.0f * footWidth, footTop, footWidth, kFootHeight,
                  "center", "middle");
    gui.popFontScale();
  }

  if (!confirming_.empty()) {
    // The question lies over everything; only its answers count.
    const float h = 360.0f;
    gui.pushColor(0.0f, 0.0f, 0.0f, 0.85f);
    gui.rect(left, -h / 2.0f, width, h, white);
    gui.popColor();
    if (gameFontNS) {
      gui.pushFontScale(gameFontNS, 1.0f);
      drawString(gameFontNS, "Remove this replay?", left, -h / 2.0f + 30.0f, width, 90.0f, "center", "middle");
      gui.popFontScale();
    }
    const bool yes = button({-420.0f, 20.0f, 380.0f, 120.0f}, "Remove", redButton, 0.9f) ||
                     input.keyPressed("return") || input.keyPressed("joystick a");
    // Back, Escape and B count as Keep here instead of leaving the gallery. If both answers come
    // in one frame, Remove wins.
    const bool no = button({40.0f, 20.0f, 380.0f, 120.0f}, "Keep", picture, 0.9f) || backAsked;
    if (yes) {
      services::replays().remove(confirming_);
      // The loaded list is trimmed to match without reading the folder again. The name may be
      // cleared only afterwards, since the comparison reads it.
      std::erase_if(entries_, [this](const services::GalleryEntry& e) { return e.name == confirming_; });
      confirming_.clear();
    } else if (no) {
      confirming_.clear();
    }
    // Returns on the answering frame too, so the Escape that meant Keep does not also close the
    // gallery.
    return {};
  }
  if (backAsked) return {Ask::Kind::Back, {}};
  if (videoAsked && selected_ < count) return {Ask::Kind::Video, entries_[static_cast<std::size_t>(selected_)].name};
  return ask;
}

}  // namespace frame
