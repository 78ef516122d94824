// Local notifications: the desktop queue that shows each when it falls due, the headless log, and
// the freedesktop sender when no service can answer.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FreedesktopNotifier.h"
#include "platform/Log.h"
#include "platform/LoggedNotifications.h"
#include "platform/NotificationQueue.h"
#include "platform/NotificationSender.h"
#include "platform/Platform.h"
#include "temp_dir.h"

// Handed to posix_spawn, so that the Python service inherits the bus address that useAddress has
// set.
extern char** environ;

namespace {

class RecordingSender : public platform::NotificationSender {
 public:
  // Records the text before answering, so a refused notification also counts in `shown`.
  bool show(const std::string& text, const std::string& action) override {
    shown.push_back(text + "|" + action);
    return answering;
  }
  void poll() override { ++polls; }
  std::vector<std::string> shown;
  bool answering = true;
  int polls = 0;
};

// Records the sounds played; every path loads.
class RecordingAudio : public platform::Audio {
 public:
  // Sample ids start at 1, the size of the list after the path is added; play takes 1 off again to
  // find the path.
  platform::SampleId loadSample(const std::string& path) override {
    loaded.push_back(path);
    return static_cast<platform::SampleId>(loaded.size());
  }
  // The at() throws for an id that was never loaded, and the " loop" suffix makes a looped sound
  // fail a comparison with the plain path.
  platform::ChannelId play(platform::SampleId sample, float, bool loop) override {
    played.push_back(loaded.at(sample - 1) + (loop ? " loop" : ""));
    return 0;
  }
  void setChannelVolume(platform::ChannelId, float) override {}
  void stop(platform::ChannelId) override {}
  bool isPlaying(platform::ChannelId) const override { return false; }
  void setEffectVolume(float) override {}
  float effectVolume() const override { return 1.0f; }
  bool playMusic(const std::string&, bool) override { return false; }
  void stopMusic() override {}
  void setMusicVolume(float) override {}
  float musicVolume() const override { return 1.0f; }
  std::vector<std::string> loaded, played;
};

bool logHas(const std::string& line) {
  const auto& lines = platform::recentLogLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class NotificationQueueTest : public ::testing::Test {
 protected:
  // Moves the stepped clock on by whole frames of 1/60 s, delivering after each as the platform does.
  void runSeconds(double seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame, so a product just under a whole
    // number does not lose one: 1.9 s gives 114 frames and 0.2 s gives 12.
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
      clock.frameShown();
      queue.deliverDue();
    }
  }

  platform::Clock clock{true};
  RecordingSender sender;
  RecordingAudio audio;
  // Declared last because it is built from the sender, audio and clock above; members are made in
  // this order and destroyed in reverse.
  platform::NotificationQueue queue{sender, audio, clock};
};

TEST_F(NotificationQueueTest, ShowsANotificationOnlyOnceItFallsDueAndThenPlaysItsSound) {
  queue.schedule("Your gas tanks are full!", "Go fly", "data/sounds/fx_tobbin_ohyeah_ducked.caf", 2.0);
  // 114 frames is short of the 120 that make 2.0 s; the 12 frames that follow bring the clock to
  // 126, past the due time.
  runSeconds(1.9);
  EXPECT_TRUE(sender.shown.empty());
  EXPECT_TRUE(audio.played.empty());
  runSeconds(0.2);
  EXPECT_EQ(sender.shown, std::vector<std::string>{"Your gas tanks are full!|Go fly"});
  EXPECT_EQ(audio.played, std::vector<std::string>{"data/sounds/fx_tobbin_ohyeah_ducked.caf"});
  EXPECT_EQ(queue.pendingCount(), 0u);
  runSeconds(5.0);
  EXPECT_EQ(sender.shown.size(), 1u) << "a notification is shown once";
}

TEST_F(NotificationQueueTest, ANewScheduleOfTheSameTextReplacesThePendingOne) {
  queue.schedule("full", "Go fly", "", 1.0);
  queue.schedule("other", "Open", "", 2.0);
  // The text identifies the pending entry, so this moves "full" from 1.0 s to 3.0 s and the count
  // stays at two.
  queue.schedule("full", "Go fly", "", 3.0);
  EXPECT_EQ(queue.pendingCount(), 2u);
  runSeconds(1.5);
  EXPECT_TRUE(sender.shown.empty()) << "the first schedule of \"full\" was replaced";
  // The clock now reaches 3.5 s, past "other" at 2.0 and the moved "full" at 3.0.
  runSeconds(2.0);
  EXPECT_EQ(sender.shown, (std::vector<std::string>{"other|Open", "full|Go fly"}));
}

TEST_F(NotificationQueueTest, ShowsWhatFellDueTogetherInTheOrderItFellDue) {
  queue.schedule("late", "a", "", 3.0);
  queue.schedule("early", "b", "", 1.0);
  queue.schedule("middle", "c", "", 2.0);
  // 240 frames are 4 s with no delivery in between, so all three are overdue at the single
  // deliverDue and must be sorted by due time, not by the order of scheduling.
  for (int i = 0; i < 240; ++i) clock.frameShown();
  queue.deliverDue();
  EXPECT_EQ(sender.shown, (std::vector<std::string>{"early|b", "middle|c", "late|a"}));
}

TEST_F(NotificationQueueTest, WithoutAServiceTheNotificationGoesToTheLogSilently) {
  sender.answering = false;
  queue.schedule("Your gas tanks are full!", "Go fly", "data/sounds/x.caf", 0.5);
  // Runs about 30 frames beyond the due time, which gives a retry the chance to show up as a
  // second entry in `shown`.
  runSeconds(1.0);
  EXPECT_EQ(sender.shown.size(), 1u);
  EXPECT_TRUE(logHas("Notification\tYour gas tanks are full!\tGo fly"));
  EXPECT_TRUE(audio.played.empty());
  EXPECT_EQ(queue.pendingCount(), 0u) << "a refused notification is not retried";
}

TEST_F(NotificationQueueTest, LetsTheSenderHandleRepliesEveryFrameEvenWithNothingPending) {
  runSeconds(0.5);
  // Half a second is 30 frames, and each deliverDue polls the sender once although nothing was
  // scheduled.
  EXPECT_EQ(sender.polls, 30);
}

// Here the line is written at the call to schedule itself, with the delay as its last value, and
// no clock is involved.
TEST(LoggedNotifications, WritesTheScheduleToTheLog) {
  platform::LoggedNotifications notifications;
  notifications.schedule("Your gas tanks are full!", "Go fly", "data/sounds/fx_tobbin_ohyeah_ducked.caf", 90.5);
  EXPECT_EQ(platform::recentLogLines().back(),
            "Notification scheduled\tYour gas tanks are full!\tGo fly\tdata/sounds/fx_tobbin_ohyeah_ducked.caf\t90.5");
}

// Sets the session bus address for one test.
class SessionBus : public ::testing::Test {
 protected:
  // Stops what the test started and puts the environment back, also after a skipped or failed
  // test. The service is a direct child and has to be waited for, or it would remain as a zombie;
  // the daemon has forked itself away and cannot be waited for here.
  void TearDown() override {
    if (servicePid_ > 0) {
      kill(servicePid_, SIGTERM);
      waitpid(servicePid_, nullptr, 0);
    }
    if (daemonPid_ > 0) kill(daemonPid_, SIGTERM);
    // An empty optional means that the variable was not set before, which is restored by unsetting
    // it rather than by setting it to an empty text.
    if (saved_)
      setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  // Call it once per test: each call saves the value it finds as the one to restore, so a second
  // call would save the first call's address.
  void useAddress(const std::string& address) {
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_ = old;
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  // Starts a private bus daemon on which nothing is registered; false when none can start.
  bool startEmptyBus() {
    // With --fork the command returns once the daemon runs in the background, so reading the pipe
    // does not block for the daemon's lifetime. Both values are printed to descriptor 1, the pipe.
    FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!out) return false;
    char address[512] = {0};
    long pid = 0;
    // The address comes first, on a line of its own, and the process id follows; the reads must
    // keep that order.
    const bool read = std::fgets(address, sizeof address, out) && std::fscanf(out, "%ld", &pid) == 1;
    pclose(out);
    // The id must be positive, because kill treats zero and negative numbers as process groups.
    if (!read || pid <= 0) return false;
    daemonPid_ = static_cast<pid_t>(pid);
    std::string a(address);
    while (!a.empty() && (a.back() == '\n' || a.back() == '\r')) a.pop_back();
    // fgets keeps the line end, which is stripped first so that it does not become part of the
    // address.
    useAddress(a);
    return true;
  }
  // Starts a notification service on the bus (Python's dbus module) that writes each Notify to
  // `record` as "app|replaces|summary|body|actions", answers id 7 and then reports its default
  // action chosen. False when no such Python is at hand.
  bool startService(const std::filesystem::path& record) {
    // Needs startEmptyBus to have succeeded first, since the script connects to whatever session
    // bus the environment names.
    const std::filesystem::path script = record.parent_path() / "service.py";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before Python is started.
    std::ofstream(script) << kServiceScript;
    const std::string python = "/usr/bin/python3";
    // Tries the imports beforehand, because a successful spawn says just that the process began,
    // not that the script could run.
    if (std::system((python + " -c 'import dbus.service, dbus.mainloop.glib, gi' 2>/dev/null").c_str()) != 0)
      return false;
    const std::string scriptPath = script.string(), recordPath = record.string();
    // posix_spawn wants pointers to non-const characters and a null at the end; the strings they
    // point into live until it returns.
    char* argv[] = {const_cast<char*>(python.c_str()), const_cast<char*>(scriptPath.c_str()),
                    const_cast<char*>(recordPath.c_str()), nullptr};
    return posix_spawn(&servicePid_, python.c_str(), nullptr, nullptr, argv, environ) == 0;
  }

 private:
  // Notify flushes its line before it answers, so the test can read the record while the service
  // still runs. The ActionInvoked signal is put off with idle_add until the main loop is idle, so
  // that the reply with id 7 goes out first; the lambda gives a false value, which makes GLib run
  // it once and not again.
  static constexpr const char* kServiceScript = R"(import sys, dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
out = open(sys.argv[1], 'w')
class Service(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, '/org/freedesktop/Notifications')
        self.name = dbus.service.BusName('org.freedesktop.Notifications', bus)
    @dbus.service.method('org.freedesktop.Notifications', in_signature='susssasa{sv}i', out_signature='u')
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        out.write('%s|%d|%s|%s|%s\n' % (app, replaces, summary, body, ','.join(actions)))
        out.flush()
        GLib.idle_add(lambda: self.ActionInvoked(7, 'default') and False)
        return 7
    @dbus.service.signal('org.freedesktop.Notifications', signature='us')
    def ActionInvoked(self, id, key):
        pass
Service(dbus.SessionBus())
GLib.MainLoop().run()
)";
  std::optional<std::string> saved_;
  // Zero in either id means that nothing was started, and TearDown then leaves it alone.
  pid_t daemonPid_ = 0;
  pid_t servicePid_ = 0;
};

// Searching backwards from position 0 can match at the very start and nowhere else, so the rest of
// the line is not scanned.
bool startsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

TEST_F(SessionBus, WithoutABusTheFreedesktopSenderRefusesAndLogsWhy) {
  // No socket exists at this path, so the connection itself fails.
  useAddress("unix:path=/nonexistent/aerobolt-test-bus");
  bool chosen = false;
  platform::FreedesktopNotifier notifier("Aerobolt", [&] { chosen = true; });
  EXPECT_FALSE(notifier.show("Your gas tanks are full!", "Go fly"));
  // Just the part up to the tab is compared, as the reason after it depends on the system and the
  // D-Bus library.
  EXPECT_TRUE(startsWith(platform::recentLogLines().back(), "No session bus for notifications\t"))
      << platform::recentLogLines().back();
  // Polling after a failed connection must do nothing, and above all must not call back.
  notifier.poll();
  EXPECT_FALSE(chosen);
}

// The bus can be reached but nobody owns the notification name, so the refusal is logged with a
// different text from that of a missing bus.
TEST_F(SessionBus, ANotificationServiceThatDoesNotRunIsNotStartedAndTheSenderRefuses) {
  if (!startEmptyBus()) GTEST_SKIP() << "no dbus-daemon to start a private bus";
  platform::FreedesktopNotifier notifier("Aerobolt", {});
  EXPECT_FALSE(notifier.show("Your gas tanks are full!", "Go fly"));
  EXPECT_TRUE(startsWith(platform::recentLogLines().back(), "No notification service\t"))
      << platform::recentLogLines().back();
  // The bus itself stays usable for the next one.
  EXPECT_FALSE(notifier.show("again", "Go fly"));
  EXPECT_TRUE(startsWith(platform::recentLogLines().back(), "No notification service\t"));
}

TEST_F(SessionBus, TheServiceShowsTheNotificationAndItsChoiceCallsBack) {
  platform_test::TempDir dir;
  const std::filesystem::path record = dir.path() / "notify.txt";
  if (!startEmptyBus() || !startService(record)) GTEST_SKIP() << "no private bus with a Python notification service";
  int chosen = 0;
  platform::FreedesktopNotifier notifier("Aerobolt", [&] { ++chosen; });
  // The service owns its name a little after it starts; until then it is not there.
  bool shown = false;
  // Up to 500 tries with 10 ms between them give the service about five seconds to claim its name.
  // The refused tries leave no line in the record, because they never reach Notify.
  for (int attempt = 0; attempt < 500 && !shown; ++attempt) {
    shown = notifier.show("Your gas tanks are full!", "Go fly");
    if (!shown) usleep(10000);
  }
  ASSERT_TRUE(shown);
  // The callback runs from within poll, so the signal is noticed by polling again until it
  // arrives, for about five seconds at most.
  for (int attempt = 0; attempt < 500 && chosen == 0; ++attempt) {
    notifier.poll();
    if (chosen == 0) usleep(10000);
  }
  EXPECT_EQ(chosen, 1);
  // The id 7 answered to the first call has to be passed back as the second field this time, where
  // the first call sent 0.
  ASSERT_TRUE(notifier.show("again", "Go fly"));
  std::ifstream in(record);
  std::stringstream lines;
  lines << in.rdbuf();
  EXPECT_EQ(lines.str(),
            "Aerobolt|0|Aerobolt|Your gas tanks are full!|default,Go fly\n"
            "Aerobolt|7|Aerobolt|again|default,Go fly\n")
      << "the second notification replaces the first";
}

}  // namespace
