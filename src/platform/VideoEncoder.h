#pragma once
// Video files through ffmpeg (the Debian package), when it is installed: frames of straight
// RGBA pixels go down a pipe to an ffmpeg that scales and encodes them, and at the end a second
// ffmpeg lays the mixed sound under the picture. The container follows the output's extension
// (".webm": VP9 and Opus). Main thread only.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

// Whether a program of that name is on the PATH.
bool programAvailable(const std::string& name);

// Starts a program (argv[0] a path, or a name on the PATH) in the background, not waited for;
// its input and output are /dev/null. False when it cannot start.
bool startBackground(const std::vector<std::string>& argv);

// The program running now, for starting another of itself.
std::string ownProgram();

class VideoEncoder {
 public:
  struct Settings {
    std::string out;       // the file to write
    int width = 0, height = 0;          // of the frames given
    int outWidth = 0, outHeight = 0;    // of the video; 0 keeps the frames' size
    int fps = 30;
  };
  // Starts ffmpeg; null with the reason in error when it cannot (not installed, bad settings).
  static std::unique_ptr<VideoEncoder> start(const Settings& settings, std::string& error);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // One frame, of the size given at the start.
  bool frame(const Image& image);
  int frames() const { return frames_; }
  // Ends the picture and lays the sound (a WAV, from audioOffset seconds on; empty: none) under
  // it into the output. False with the reason when ffmpeg failed.
  bool finish(const std::string& audioWav, double audioOffset, std::string& error);

 private:
  VideoEncoder() = default;
  Settings settings_;
  std::string picture_;  // the picture alone, before the sound joins it
  std::FILE* pipe_ = nullptr;
  int frames_ = 0;
};

}  // namespace platform
