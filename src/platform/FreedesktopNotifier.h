#pragma once
// Shows notifications through the desktop's org.freedesktop.Notifications service on the
// session bus (GLib's GDBus). A service that is not running is not started: the notification
// is then refused. Choosing the notification or its action calls back into the game.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/NotificationSender.h"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;

namespace platform {

class FreedesktopNotifier final : public NotificationSender {
 public:
  // appName is the notification's sender and title; onAction runs (inside poll) when the
  // player chooses the last notification shown. Connects to the bus at the first show.
  FreedesktopNotifier(std::string appName, std::function<void()> onAction);
  ~FreedesktopNotifier() override;
  FreedesktopNotifier(const FreedesktopNotifier&) = delete;
  FreedesktopNotifier& operator=(const FreedesktopNotifier&) = delete;

  // Sends Notify and waits for the service's answer (a second at most); each new notification
  // replaces the last one shown. False (logged) when there is no bus or no service answers.
  bool show(const std::string& text, const std::string& action) override;
  void poll() override;

 private:
  bool connect();
  void actionInvoked(std::uint32_t id);

  std::string appName_;
  std::function<void()> onAction_;
  GMainContext* context_ = nullptr;  // where the bus's signals to us are dispatched
  GDBusConnection* bus_ = nullptr;
  unsigned subscription_ = 0;
  std::uint32_t lastId_ = 0;  // the service's id of the last notification shown
};

}  // namespace platform
