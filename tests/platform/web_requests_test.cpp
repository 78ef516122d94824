// Web requests over libcurl against a server on 127.0.0.1: answers of any status arrive whole
// through the callback at a delivery, while a server that never answers, an answer over the size
// limit, a closed port and an address that is not http fail, each logged, and no delivery waits.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "http_server.h"
#include "platform/CurlWebRequests.h"
#include "platform/Log.h"

namespace {

struct Result {
  bool success = false;
  std::string body;
  int status = -1;
};

class WebRequestsTest : public ::testing::Test {
 protected:
  // Sends the request and delivers until its callback ran (at most limit): the result and the
  // number of deliveries it took.
  std::optional<Result> fetch(platform::WebRequest request, int* deliveries = nullptr,
                              std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::optional<Result> result;
    int calls = 0;
    web.send(request, [&](bool success, const std::string& body, int status) {
      EXPECT_FALSE(result) << "the callback ran twice";
      result = Result{success, body, status};
    });
    const auto start = std::chrono::steady_clock::now();
    while (!result && std::chrono::steady_clock::now() - start < limit) {
      web.deliver();
      ++calls;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (deliveries) *deliveries = calls;
    return result;
  }

  static bool logged(const std::string& part) {
    for (const std::string& line : platform::recentLogLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  http_test::LocalHttpServer server;
  platform::CurlWebRequests web;
};

TEST_F(WebRequestsTest, AnswersOfAnyStatusArriveWholeAtADelivery) {
  const struct {
    int status;
    std::string body;
  } cases[] = {{200, R"([{"names": ["a"]}])"}, {404, "not here"}, {500, ""}};
  for (const auto& c : cases) {
    const std::string path = "/doc" + std::to_string(c.status);
    server.route(path, {c.status, c.body});
    platform::WebRequest request;
    request.url = server.url(path);
    request.contentType = "application/x-www-form-urlencoded";
    const std::optional<Result> r = fetch(request);
    ASSERT_TRUE(r) << c.status;
    EXPECT_TRUE(r->success) << "an HTTP answer is a success whatever its status";
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->body, c.body);
    EXPECT_EQ(server.requests(path), 1);
  }
  EXPECT_EQ(web.pending(), 0u);
}

TEST_F(WebRequestsTest, ASilentServerTimesOutWhileEveryDeliveryReturnsAtOnce) {
  server.route("/silent", {200, "", true});
  platform::WebRequest request;
  request.url = server.url("/silent");
  request.timeoutSeconds = 0.5;
  int deliveries = 0;
  const std::optional<Result> r = fetch(request, &deliveries);
  ASSERT_TRUE(r) << "the request never timed out";
  EXPECT_FALSE(r->success);
  EXPECT_EQ(r->status, 0);
  EXPECT_TRUE(r->body.empty());
  // Deliveries 2 ms apart over half a second: a delivery that waited for the network would
  // have been called a handful of times at most.
  EXPECT_GT(deliveries, 20);
  EXPECT_TRUE(logged("Web request failed")) << "the timeout is logged";
}

TEST_F(WebRequestsTest, AnAnswerOverTheSizeLimitFailsWithoutItsBody) {
  server.route("/big", {200, std::string(5000, 'x')});
  platform::WebRequest request;
  request.url = server.url("/big");
  request.maxBodyBytes = 4096;
  const std::optional<Result> r = fetch(request);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->success);
  EXPECT_TRUE(r->body.empty());
  EXPECT_TRUE(logged("longer than 4096 bytes"));
  // Exactly at the limit is whole.
  server.route("/fits", {200, std::string(4096, 'y')});
  request.url = server.url("/fits");
  const std::optional<Result> fits = fetch(request);
  ASSERT_TRUE(fits);
  EXPECT_TRUE(fits->success);
  EXPECT_EQ(fits->body.size(), 4096u);
}

TEST_F(WebRequestsTest, RefusedAddressesFailAtTheNextDeliveryNotInsideSend) {
  const char* addresses[] = {"ftp://127.0.0.1/doc", "file:///etc/passwd", "", "127.0.0.1/doc"};
  for (const char* address : addresses) {
    bool called = false, success = true;
    platform::WebRequest request;
    request.url = address;
    web.send(request, [&](bool ok, const std::string&, int) {
      called = true;
      success = ok;
    });
    EXPECT_FALSE(called) << address << ": the callback comes at a delivery, never inside send";
    web.deliver();
    EXPECT_TRUE(called) << address;
    EXPECT_FALSE(success) << address;
  }
  EXPECT_TRUE(logged("not an http or https address"));
}

TEST_F(WebRequestsTest, AClosedPortFails) {
  platform::WebRequest request;
  {
    http_test::LocalHttpServer gone;
    request.url = gone.url("/doc");
  }
  const std::optional<Result> r = fetch(request);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->success);
  EXPECT_EQ(r->status, 0);
}

TEST_F(WebRequestsTest, ACallbackMaySendTheNextRequest) {
  server.route("/first", {200, "1"});
  server.route("/second", {200, "2"});
  std::string seen;
  platform::WebRequest first;
  first.url = server.url("/first");
  web.send(first, [&](bool, const std::string& body, int) {
    seen += body;
    platform::WebRequest second;
    second.url = server.url("/second");
    web.send(second, [&](bool, const std::string& b, int) { seen += b; });
  });
  for (int i = 0; i < 5000 && seen.size() < 2; ++i) {
    web.deliver();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(seen, "12");
}

}  // namespace
