#pragma once
// The gallery of recorded runs, opened by the main menu's camera: one row per recording (date,
// craft, hero, score, length), the best or the newest first. A row plays with a tap, or with the
// pad's up and down and A (Enter on the keyboard); its Remove asks first; Video writes the
// selected run as a video file beside it. Main thread only; draw inside the GUI pass only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/ButtonTracker.h"
#include "engine/render/Shader.h"
#include "services/replays.h"

namespace frame {

class ReplayGallery {
 public:
  enum class Order { Best, Newest };
  // The entries in the order: best by score (the newer of equal ones first), or newest.
  static std::vector<services::GalleryEntry> ordered(std::vector<services::GalleryEntry> entries, Order order);
  // A row's text: "2024-01-01 00:20  C-Bolt  Tobbin  13  0:16".
  static std::string rowText(const services::GalleryEntry& entry);

  // Reads the folder again; the selection goes to the first row.
  void open();
  void setNotice(const std::string& text) { notice_ = text; }

  // What the player asked for in a frame.
  struct Ask {
    enum class Kind { None, Back, Play, Video } kind = Kind::None;
    std::string name;
  };
  // The screen of one frame, with the controller's button pictures.
  Ask draw(const engine::ShaderPtr& button, const engine::ShaderPtr& redButton, const engine::ShaderPtr& white);

  const std::vector<services::GalleryEntry>& entries() const { return entries_; }
  int selected() const { return selected_; }
  Order order() const { return order_; }

 private:
  std::vector<services::GalleryEntry> entries_;
  Order order_ = Order::Best;
  int selected_ = 0;
  int first_ = 0;  // the first row shown
  std::string confirming_;  // the recording whose removal waits for a yes
  std::string notice_;
};

// The game's gallery screen.
ReplayGallery& replayGallery();

}  // namespace frame
