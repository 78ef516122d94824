#pragma once
// The two platform events that set up the coordinate systems every screen draws in: the
// viewport and UI dimensions ("setup_viewport") and the screen limits ("screen_resize").

namespace state {

// Chooses the viewport (the whole screen) and sets the UI space to 1024 units across.
void setupViewport();
// Rewrites the screen limits record from the current screen and viewport.
void screenResize();

}  // namespace state
