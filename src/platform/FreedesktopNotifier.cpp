#include "platform/FreedesktopNotifier.h"

#include <gio/gio.h>

#include "platform/Log.h"

namespace platform {

namespace {
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// The game waits for the answer on its one thread; a service that has not answered by then is
// taken to be absent.
constexpr int kCallTimeoutMs = 1000;
}  // namespace

FreedesktopNotifier::FreedesktopNotifier(std::string appName, std::function<void()> onAction)
    : appName_(std::move(appName)), onAction_(std::move(onAction)), context_(g_main_context_new()) {}

FreedesktopNotifier::~FreedesktopNotifier() {
  if (bus_) {
    if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    g_dbus_connection_close_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
  }
  // Drops what the unsubscription left to dispatch before the context goes.
  while (g_main_context_iteration(context_, FALSE)) {
  }
  g_main_context_unref(context_);
}

bool FreedesktopNotifier::connect() {
  if (bus_) return true;
  GError* error = nullptr;
  // A connection of our own rather than GLib's shared one, which would end the game with
  // SIGTERM if the bus went away.
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (address) {
    bus_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
  }
  if (!bus_) {
    log("No session bus for notifications", error ? error->message : "");
    if (error) g_error_free(error);
    return false;
  }
  // Signals are dispatched in the context that is the thread's default when subscribing.
  g_main_context_push_thread_default(context_);
  subscription_ = g_dbus_connection_signal_subscribe(
      bus_, kService, kService, "ActionInvoked", kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
         gpointer self) {
        guint32 id = 0;
        const gchar* key = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &key);
        static_cast<FreedesktopNotifier*>(self)->actionInvoked(id);
      },
      this, nullptr);
  g_main_context_pop_thread_default(context_);
  return true;
}

bool FreedesktopNotifier::show(const std::string& text, const std::string& action) {
  if (!connect()) return false;
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  // "default" is the notification itself; servers that show buttons label it with the action.
  g_variant_builder_add(&actions, "s", "default");
  g_variant_builder_add(&actions, "s", action.c_str());
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus_, kService, kPath, kService, "Notify",
      g_variant_new("(susssasa{sv}i)", appName_.c_str(), lastId_, "", appName_.c_str(), text.c_str(), &actions,
                    &hints, -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &error);
  if (!reply) {
    log("No notification service", error ? error->message : "");
    if (error) g_error_free(error);
    return false;
  }
  g_variant_get(reply, "(u)", &lastId_);
  g_variant_unref(reply);
  return true;
}

void FreedesktopNotifier::poll() {
  while (g_main_context_iteration(context_, FALSE)) {
  }
}

void FreedesktopNotifier::actionInvoked(std::uint32_t id) {
  if (id == lastId_ && onAction_) onAction_();
}

}  // namespace platform
