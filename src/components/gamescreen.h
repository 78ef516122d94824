#pragma once
// One screen of the game: what the player sees and answers in the game states it belongs to.
// A screen owns its textures (bound once in load), its layout, its input and its drawing; what
// it does to the game goes through the controller's operations. The controller draws the screen
// of the current state every frame in its onRenderGUI; pushing and popping a state pushes and
// pops its screen. Main thread only.

#include <string>

#include "engine/render/Shader.h"

namespace frame {

class CMenuController;

class GameScreen {
 public:
  explicit GameScreen(CMenuController& game) : game_(game) {}
  virtual ~GameScreen() = default;
  GameScreen(const GameScreen&) = delete;
  GameScreen& operator=(const GameScreen&) = delete;

  // Binds the screen's textures: at scene entry, and again when the screen's shape changes.
  virtual void load() {}
  // One frame of the screen, drawing and answering its input. Inside onRenderGUI only.
  virtual void draw() = 0;

  // The texture of that name; a name that finds none is logged here and reads as none.
  static engine::ShaderPtr texture(const std::string& name);

 protected:
  CMenuController& game() const { return game_; }

 private:
  CMenuController& game_;
};

// The pieces the dialogs share. A black band across the screen from top, height high, at
// opacity alpha (white: the plain texture).
void screenBand(const engine::ShaderPtr& white, float top, float height, float alpha);
// Text in the game font at scale, centred across the screen, its top at y.
void centredLine(const std::string& text, float y, float scale);
// Whether the key of that name went down this frame.
bool keyPressed(const char* name);
// Whether a game controller is connected (its button hints show).
bool controllerConnected();

}  // namespace frame
