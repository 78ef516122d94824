#pragma once
// Layout values shared by the menu, the run's course and the screens. World units unless said.

namespace frame {

inline constexpr float wallWidth = 280.0f;
inline constexpr float wallHeight = 8.0f * wallWidth;
inline constexpr float groundTileWidth = 2048.0f;
inline constexpr float groundTileHeight = 1024.0f;
// Earth under a ground block's sprite, in the colour of its lowest band: a run's camera on the
// tallest screen (9:19.5) with the farthest craft camera (4096) sees 4437 units below its
// height, and with the hero on the ground that reaches some 3300 under a block's centre.
inline constexpr float groundEarthDepth = 4096.0f;
// GUI size of the wide text buttons of the dialogs, the options, the Doviro offer and the
// selection's Tutorial button (their invisible press area; the image is a little lower).
inline constexpr float textButtonWidth = 421.2f;
inline constexpr float textButtonHeight = 131.4f;

}  // namespace frame
