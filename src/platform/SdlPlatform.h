#pragma once
// The platform over SDL2, in one of two backends sharing this core: a desktop window, or headless
// (offscreen video, software renderer into a surface, dummy audio, stepped clock, no window).
// Internal to the platform: the engine sees only Platform.h.

#include <SDL.h>

#include <deque>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/CurlWebRequests.h"
#include "platform/DataFileSystem.h"
#include "platform/DialogQueue.h"
#include "platform/FileAnalytics.h"
#include "platform/FileFolder.h"
#include "platform/FileKeyValueStore.h"
#include "platform/FolderCloudStore.h"
#include "platform/FontRasteriser.h"
#include "platform/FreedesktopNotifier.h"
#include "platform/LocalGameService.h"
#include "platform/LoggedNotifications.h"
#include "platform/MixerAudio.h"
#include "platform/NotificationQueue.h"
#include "platform/Platform.h"
#include "platform/SdlInput.h"
#include "platform/UnmappedPads.h"
#include "platform/SdlRenderer.h"
#include "platform/WindowPlacement.h"

namespace platform {

class SdlPlatform final : public Platform {
 public:
  // Starts SDL and the backend config asks for; null (logged) when it cannot.
  static std::unique_ptr<SdlPlatform> create(const Config& config);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  Renderer& renderer() override { return *renderer_; }
  Audio& audio() override { return *audio_; }
  const FileSystem& files() const override { return *files_; }
  KeyValueStore& localStore() override { return *store_; }
  GameService& gameService() override { return *gameService_; }
  Store& store() override { return *purchaseStore_; }
  Analytics& analytics() override { return *analytics_; }
  Notifications& notifications() override;
  Folder& replayFolder() override { return *replays_; }
  CloudStore& cloud() override { return *cloud_; }

  bool pollEvent(Event& event) override;
  void pushEvent(const Event& event) override { queue_.push_back(event); }

  int screenWidth() const override { return renderer_->area().width; }
  int screenHeight() const override { return renderer_->area().height; }
  void toggleFullscreen() override;
  void resizeWindow(int width, int height) override;
  float pixelDensity() const override;
  std::optional<std::string> saveScreenshotToPictures() override;

  Timestamp timestamp() const override { return clock_.timestamp(); }
  Timestamp wallTimestamp() const override { return clock_.wallTimestamp(); }
  bool steppedClock() const override { return clock_.stepped(); }
  double secondsSince2000() const override { return clock_.secondsSince2000(); }

  std::optional<GlyphAtlas> rasteriseFont(const std::string& pattern, int pixelSize,
                                          const std::u32string& glyphs) override;

  using Platform::showAlert;
  void showAlert(const std::string& title, const std::string& message, const std::string& button) override;
  void showDialog(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                  std::function<void(int answer)> callback) override;
  std::optional<PendingDialog> pendingDialog() const override { return dialogs_.pending(); }
  bool answerDialog(int button) override { return dialogs_.answer(button); }
  void requestReview(const std::string& reviewPage) override;
  WebRequests& web() override { return web_; }
  void deliverCallbacks() override;
  bool openUrl(const std::string& url) override;
  void setClipboard(const std::string& text) override;

  bool attachVirtualController() override;
  bool detachVirtualController() override;
  bool setVirtualButton(const std::string& gameKeyName, bool down) override;
  bool setVirtualStick(float x, float y) override;
  bool attachVirtualUnknownPad() override;
  bool setVirtualRawInput(const std::string& source, bool down) override;
  std::optional<UnmappedPad> unmappedPad() const override { return unmapped_ ? unmapped_->pad() : std::nullopt; }
  std::string mapUnmappedPad(const std::vector<std::pair<std::string, std::string>>& elements) override;

  bool headless() const override { return config_.headless; }
  const std::string& deviceKind() const override { return config_.deviceKind; }
  bool hasKeyboard() const override { return config_.keyboard; }
  int processorCount() const override { return processorCount_; }
  const std::string& bundleVersion() const override { return bundleVersion_; }
  const std::string& buildIdentity() const override;
  std::uint64_t seed() const override { return config_.seed; }

 private:
  explicit SdlPlatform(const Config& config);
  bool startSdl();
  bool openWindow();
  bool openOffscreen();
  void translate(const SDL_Event& e);
  void windowEvent(const SDL_WindowEvent& e);
  // The audio device of the mixer went away or one came: the mixer reopens on what is there.
  void audioDeviceEvent(const SDL_AudioDeviceEvent& e);
  // Notes the window's place and size while it is not fullscreen, for the next launch.
  void noteWindowPlacement();
  // Holds frames to the display's rate where vsync does not (never on a stepped clock).
  void capFrames(bool vsynced);
  void queue(Event::Kind kind);

  Config config_;
  Clock clock_;
  std::string bundleVersion_;
  int processorCount_ = 1;
  bool sdlStarted_ = false;
  bool focused_ = true;
  SDL_Window* window_ = nullptr;
  std::filesystem::path saveDir_;
  WindowPlacement placement_;  // the last windowed place and size, and whether it is fullscreen
  SDL_Surface* offscreen_ = nullptr;  // headless output
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<DataFileSystem> files_;
  std::unique_ptr<FileKeyValueStore> store_;
  std::unique_ptr<Store> purchaseStore_;
  std::unique_ptr<FileAnalytics> analytics_;
  std::unique_ptr<FileFolder> replays_;
  mutable std::string buildIdentity_;  // worked out on first use
  std::unique_ptr<LocalGameService> gameService_;
  std::unique_ptr<FolderCloudStore> cloud_;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<MixerAudio> audio_;
  std::unique_ptr<SdlInput> input_;
  int virtualController_ = -1;  // the virtual joystick's device index, or -1
  SDL_Joystick* virtualJoystick_ = nullptr;
  int virtualUnknown_ = -1;  // the virtual joystick no mapping knows: device index, or -1
  SDL_Joystick* virtualUnknownJoystick_ = nullptr;
  std::unique_ptr<UnmappedPads> unmapped_;
  // Brings SDL's controllers up in a headless run (for a virtual pad) with the player's mappings.
  bool startControllers();
  LoggedNotifications loggedNotifications_;           // headless
  std::unique_ptr<FreedesktopNotifier> notifier_;     // window
  std::unique_ptr<NotificationQueue> notifications_;  // window
  FontRasteriser fonts_;
  std::deque<Event> queue_;
  CurlWebRequests web_;
  DialogQueue dialogs_;
};

}  // namespace platform
