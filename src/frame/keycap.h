#pragma once
// A key's hint beside the button it works: the game's picture of that key where it has one (Q,
// O, P; A, B, LB, RB) and otherwise a key cap with the key's name. Inside onRenderGUI only.

#include <string>

namespace frame {

// The shader name of the game's picture of a key, or null when it has none.
const char* keyPicture(const std::string& key);
// The hint of key (the platform's key name) in the rectangle (GUI units); nothing for an empty key.
void drawKeyHint(const std::string& key, float x, float y, float width, float height);

}  // namespace frame
