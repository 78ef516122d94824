#pragma once
// Two ways into the engine's frame loop for exact replays of a run.
//
// A FrameTap watches: at the start of every frame it hears the frame's length, then every
// platform event the frame hands to the game (the event hook and the input), in order.
//
// A FrameSource drives: while one is set, the frames' lengths and input events come from it
// instead of the platform's clock and queue. The platform's own events still arrive (the
// source hears them and decides what they mean to it, quitting aside) but never reach the
// game. On each call of runFrame the source says how many of its frames to run now (0 holds
// the picture), and draws over the GUI of the last one.
//
// Both belong to their caller, who unsets them before they go. Main thread only.

#include <vector>

#include "platform/Platform.h"

namespace engine {

class FrameTap {
 public:
  virtual ~FrameTap() = default;
  // A frame begins; seconds is its length as the world sees it.
  virtual void frameBegun(double seconds) = 0;
  // An event of that frame, before the game sees it.
  virtual void eventDelivered(const platform::Event& event) = 0;
};

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Once per runFrame, after the platform's events were handed to platformEvent: how many frames
  // to run now. 0 shows the last picture again with drawOverlay over it. measuredSeconds is the
  // real time since the previous call (exactly 1/60 with a stepped clock).
  virtual int framesNow(double measuredSeconds) = 0;
  // The next frame: its length in seconds, its events appended to events.
  virtual double nextFrame(std::vector<platform::Event>& events) = 0;
  // Every platform event that arrived while the source is set (the game never sees them).
  virtual void platformEvent(const platform::Event& event) = 0;
  // Drawn with the engine's GUI after the components' GUI of the last frame of a call, and
  // alone over the last picture when a call runs no frame.
  virtual void drawOverlay() = 0;
};

}  // namespace engine
