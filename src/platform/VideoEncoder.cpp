/*
 * Builds ffmpeg command lines, runs them through the shell and feeds the first one raw pixels, and
 * also holds the helpers that look up and spawn programs. start opens a pipe to an encoder writing
 * a temporary picture file, frame pushes pixels into it, and finish closes the pipe before a
 * second command turns that file into the output. The pipe and the frame count are the state they
 * share, and a finished encoder takes no more frames.
 */
#include "platform/VideoEncoder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Log.h"

extern char** environ;

namespace platform {

namespace {

// A word for the shell, in single quotes.
std::string shellWord(const std::string& word) {
  // Inside single quotes the shell expands nothing, so only the quote itself needs care: it's
  // becomes 'it'\''s', which closes the quotes, adds an escaped quote and opens them again.
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The result keeps its dot, as in ".webm" for "a/run.webm", and the codec choices compare against
// that form.
std::string extension(const std::string& path) { return std::filesystem::path(path).extension().string(); }

// Codec choices by container; others are left to ffmpeg.
std::string videoCodec(const std::string& path) {
  if (extension(path) == ".webm") return " -c:v libvpx-vp9 -b:v 0 -crf 36 -deadline realtime -cpu-used 8 -row-mt 1";
  if (extension(path) == ".mp4") return " -c:v libx264 -preset veryfast -pix_fmt yuv420p";
  return {};
}

std::string audioCodec(const std::string& path) {
  if (extension(path) == ".webm") return " -c:a libopus -b:a 96k";
  if (extension(path) == ".mp4") return " -c:a aac -b:a 128k";
  return {};
}

}  // namespace

bool programAvailable(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path || name.empty()) return false;
  std::string dirs = path;
  std::size_t from = 0;
  while (from <= dirs.size()) {
    // Without a further colon find gives npos, which min turns into the length; from then becomes
    // length + 1 and ends the loop after the last entry.
    const std::size_t to = std::min(dirs.find(':', from), dirs.size());
    const std::string dir = dirs.substr(from, to - from);
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

std::string ownProgram() {
  // With an error code read_symlink does not throw, so a failure gives an empty string.
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

bool startBackground(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  // Children that finished since the last start are reaped here, not left as zombies.
  static std::vector<pid_t> children;
  // WNOHANG makes waitpid return 0 for a child still running, which stays listed; a reaped child
  // or an error drops the entry.
  std::erase_if(children, [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) != 0; });
  // The pointers borrow the strings of argv, which outlive the spawn call, and the list must end
  // in a null pointer.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, 0 meaning success.
  if (failed != 0) {
    log("Cannot start", argv[0]);
    return false;
  }
  children.push_back(pid);
  log("Started", argv[0], "process", pid);
  return true;
}

std::unique_ptr<VideoEncoder> VideoEncoder::start(const Settings& settings, std::string& error) {
  if (!programAvailable("ffmpeg")) {
    error = "ffmpeg is not installed (the Debian package ffmpeg); no video can be written";
    return nullptr;
  }
  if (settings.width <= 0 || settings.height <= 0 || settings.fps <= 0 || settings.fps > 240 || settings.out.empty()) {
    error = "bad video settings";
    return nullptr;
  }
  std::unique_ptr<VideoEncoder> encoder(new VideoEncoder);
  encoder->settings_ = settings;
  const std::filesystem::path out(settings.out);
  // "clips/run.mp4" gives "clips/run-picture~.mp4": the same extension lets ffmpeg choose the same
  // container, and the same directory lets mv simply rename it.
  encoder->picture_ = (out.parent_path() / (out.stem().string() + "-picture~" + out.extension().string())).string();
  // Raw video carries no header, so pixel format, size and rate must stand before the -i they
  // describe.
  std::string command = "ffmpeg -y -loglevel error -f rawvideo -pix_fmt rgba -s " + std::to_string(settings.width) +
                        "x" + std::to_string(settings.height) + " -r " + std::to_string(settings.fps) + " -i -";
  if (settings.outWidth > 0 && settings.outHeight > 0)
    command += " -vf scale=" + std::to_string(settings.outWidth) + ":" + std::to_string(settings.outHeight);
  command += videoCodec(settings.out) + " " + shellWord(encoder->picture_);
  // popen reports only a failure to start the shell; an ffmpeg that fails later shows in the
  // status finish gets from pclose.
  encoder->pipe_ = ::popen(command.c_str(), "w");
  if (!encoder->pipe_) {
    error = "cannot start ffmpeg";
    return nullptr;
  }
  return encoder;
}

VideoEncoder::~VideoEncoder() {
  if (pipe_) ::pclose(pipe_);
}

bool VideoEncoder::frame(const Image& image) {
  // The stream has no frame boundaries, so one picture of another size would shift all that
  // follow.
  if (!pipe_ || image.width != settings_.width || image.height != settings_.height) return false;
  const std::size_t bytes = image.rgba.size();
  if (std::fwrite(image.rgba.data(), 1, bytes, pipe_) != bytes) return false;
  ++frames_;
  return true;
}

bool VideoEncoder::finish(const std::string& audioWav, double audioOffset, std::string& error) {
  if (!pipe_) {
    error = "the video was not started";
    return false;
  }
  // Closing the pipe is ffmpeg's end of input; pclose then waits until it exits, so the picture
  // file is complete before it is used below.
  const int status = ::pclose(pipe_);
  // Keeps the destructor from closing the pipe a second time.
  pipe_ = nullptr;
  if (status != 0 || frames_ == 0) {
    error = frames_ == 0 ? "no frames to write" : "ffmpeg could not encode the picture";
    std::filesystem::remove(picture_);
    return false;
  }
  std::string command;
  if (audioWav.empty()) {
    command = "mv " + shellWord(picture_) + " " + shellWord(settings_.out);
  } else {
    char offset[32];
    std::snprintf(offset, sizeof offset, "%.3f", audioOffset);
    // -ss stands before the second -i and so skips only into the sound, an offset of 1.5 being
    // passed as "1.500". The picture is copied without encoding it again, and -shortest ends the
    // output with the shorter stream.
    command = "ffmpeg -y -loglevel error -i " + shellWord(picture_) + " -ss " + offset + " -i " + shellWord(audioWav) +
              " -map 0:v -map 1:a -c:v copy" + audioCodec(settings_.out) + " -shortest " + shellWord(settings_.out);
  }
  const int muxed = std::system(command.c_str());
  // After a successful mv nothing is left under this name, and remove merely returns false.
  std::filesystem::remove(picture_);
  if (muxed != 0) {
    error = "ffmpeg could not lay the sound under the picture";
    return false;
  }
  return true;
}

}  // namespace platform
