/*
 * Runs web requests as curl easy handles attached to one multi handle. Sending only sets a
 * transfer up and stores it, or queues a refusal; delivering moves the transfers on, takes out the
 * finished ones and then runs the callbacks. The owner therefore has to call deliver again and
 * again, or nothing progresses. Requests still pending at destruction are dropped without an
 * answer.
 */
#include "platform/CurlWebRequests.h"

#include <curl/curl.h>

#include <mutex>
#include <utility>
#include <vector>

#include "platform/Log.h"

namespace platform {

namespace {

constexpr long kMaxRedirects = 5;

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool speaksHttp(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

// What one transfer needs for as long as curl may touch it. curl keeps raw pointers to
// requestBody, error and the object itself, so it lives behind a unique_ptr and must not move.
struct CurlWebRequests::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string url;
  std::string requestBody;  // curl reads it in place
  std::string body;
  std::size_t maxBodyBytes = 0;
  bool overLimit = false;
  WebCallback callback;
  char error[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  // Takes each piece of the answer as it arrives. With a limit of 10 and 8 bytes held, a piece of
  // 2 still fits and a piece of 3 is refused whole; overLimit lets deliver tell this from other
  // write errors.
  static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
    Transfer& t = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    if (t.body.size() + bytes > t.maxBodyBytes) {
      t.overLimit = true;
      return 0;  // curl ends the transfer with a write error
    }
    t.body.append(data, bytes);
    return bytes;
  }
};

CurlWebRequests::CurlWebRequests() {
  initCurlOnce();
  multi_ = curl_multi_init();
  if (!multi_) log("Web: cannot start curl");
}

CurlWebRequests::~CurlWebRequests() {
  // Each handle leaves the multi handle before its Transfer cleans it up, and the multi handle
  // itself goes last.
  for (auto& [easy, transfer] : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
  transfers_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlWebRequests::send(const WebRequest& request, WebCallback callback) {
  // Queues the callback instead of calling it, so that the caller is not called back from inside
  // send.
  auto refuse = [&](const std::string& why) {
    log("Web request refused", request.url, why);
    failed_[nextFailed_++] = std::move(callback);
  };
  if (!speaksHttp(request.url)) return refuse("not an http or https address");
  if (!multi_) return refuse("no curl");
  auto t = std::make_unique<Transfer>();
  t->easy = curl_easy_init();
  if (!t->easy) return refuse("no curl handle");
  t->url = request.url;
  t->requestBody = request.body;
  t->maxBodyBytes = request.maxBodyBytes;
  t->callback = std::move(callback);
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000.0));
  // This stops answers whose announced length is too large; Transfer::write catches those that
  // announce none.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Aerobolt");
  if (request.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // The body options make curl set up a POST, and the custom method only replaces the word sent:
    // a PUT with a body works this way. A POST gets them even when its body is empty.
    if (request.method == "POST" || !t->requestBody.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->requestBody.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
    }
  }
  if (!request.contentType.empty()) {
    t->headers = curl_slist_append(nullptr, ("Content-Type: " + request.contentType).c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  }
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) return refuse("curl refused the transfer");
  // Keyed by the handle, since that is what curl's finished message carries. Moving the pointer
  // leaves the Transfer where it is.
  transfers_[e] = std::move(t);
}

void CurlWebRequests::deliver() {
  struct Answer {
    WebCallback callback;
    bool success;
    std::string body;
    int status;
  };
  std::vector<Answer> answers;
  for (auto& [id, callback] : failed_) answers.push_back({std::move(callback), false, {}, 0});
  failed_.clear();

  if (multi_ && !transfers_.empty()) {
    CURLM* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      // Copied out first, because the message is no longer valid once the handle is removed from
      // the multi handle.
      const CURLcode result = message->data.result;
      curl_multi_remove_handle(multi, easy);
      auto it = transfers_.find(easy);
      if (it == transfers_.end()) continue;
      std::unique_ptr<Transfer> t = std::move(it->second);
      transfers_.erase(it);
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      // Success means that the exchange was completed, whatever the server said: a 404 arrives as
      // success with status 404.
      if (result == CURLE_OK) {
        answers.push_back({std::move(t->callback), true, std::move(t->body), static_cast<int>(status)});
      } else {
        const std::string why = t->overLimit || result == CURLE_FILESIZE_EXCEEDED
                                    ? "the answer is longer than " + std::to_string(t->maxBodyBytes) + " bytes"
                                    : std::string(t->error[0] ? t->error : curl_easy_strerror(result));
        log("Web request failed", t->url, why);
        answers.push_back({std::move(t->callback), false, {}, 0});
      }
    }
  }
  // Callbacks last: they may send new requests.
  for (Answer& a : answers)
    if (a.callback) a.callback(a.success, a.body, a.status);
}

}  // namespace platform
