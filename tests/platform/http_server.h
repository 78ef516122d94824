#pragma once
// A small HTTP server on 127.0.0.1 for the tests of web requests: it runs on a thread of its own
// on a port the system picks, answers each GET by its path from a table (status and body), for
// the paths marked silent reads the request and never answers, and for those marked held answers
// once the test releases them. Nothing leaves the machine.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace http_test {

class LocalHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    bool silent = false;  // never answers
    bool held = false;    // answers once released
  };

  LocalHttpServer() {
    // A proxy of the machine's must not take the loopback requests elsewhere.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 16);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LocalHttpServer() {
    stop_ = true;
    thread_.join();
    for (int c : held_) close(c);
    for (const auto& [c, path] : waiting_) close(c);
    close(listener_);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void route(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(answer);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Answers the held requests of path, and those that come later.
  void release(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path].held = false;
  }
  // Requests received so far, by path.
  int requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_[path];
  }

 private:
  void serve() {
    while (!stop_) {
      answerReleased();
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 5) <= 0) continue;
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      answer(client);
    }
  }

  void answerReleased() {
    std::vector<std::pair<int, Answer>> due;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto it = waiting_.begin(); it != waiting_.end();) {
        const Answer& a = routes_[it->second];
        if (a.held) {
          ++it;
        } else {
          due.emplace_back(it->first, a);
          it = waiting_.erase(it);
        }
      }
    }
    for (auto& [client, a] : due) reply(client, a);
  }

  void reply(int client, const Answer& a) {
    const std::string head = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Type: application/json\r\n" +
                             "Content-Length: " + std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n";
    const std::string whole = head + a.body;
    std::size_t sent = 0;
    while (sent < whole.size()) {
      const ssize_t n = ::send(client, whole.data() + sent, whole.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    close(client);
  }

  void answer(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{client, POLLIN, 0};
      if (poll(&p, 1, 1000) <= 0) break;
      const ssize_t n = read(client, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    Answer a;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++counts_[path];
      const auto it = routes_.find(path);
      a = it == routes_.end() ? Answer{404, "no such path", false} : it->second;
    }
    if (a.silent) {
      held_.push_back(client);  // closed when the server stops
      return;
    }
    if (a.held) {
      std::lock_guard<std::mutex> lock(mutex_);
      waiting_.emplace_back(client, path);
      return;
    }
    reply(client, a);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Answer> routes_;
  std::map<std::string, int> counts_;
  std::vector<int> held_;                            // silent ones
  std::vector<std::pair<int, std::string>> waiting_;  // held ones and their paths
};

}  // namespace http_test
