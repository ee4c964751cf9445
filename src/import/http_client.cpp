/*
 * Runs one blocking GET on a curl handle made for the call and freed on every way out, while a
 * write callback gathers the body in the answer. A failed transfer returns an error text and no
 * body. An HTTP error status such as 404 still counts as reached, because curl is not told to fail
 * on it.
 */
#include "import/http_client.h"

#include <curl/curl.h>

#include <memory>

namespace {

// A release with a hundred tracks is some 200 KB of JSON; more than this is
// no answer of the service's.
constexpr std::size_t kMostBytes = std::size_t{16} << 20;

struct CurlFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// curl hands over the body in pieces and takes any return other than the piece's size as a
// failure. The check comes before the append, so the body never passes 16 MiB.
std::size_t keep(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<std::string*>(user);
  const std::size_t bytes = size * count;
  if (body.size() + bytes > kMostBytes) return 0;  // ends the transfer as a write error
  body.append(data, bytes);
  return bytes;
}

// curl_global_init is not thread-safe and wants calling once, before any handle.
void initialiseOnce() {
  static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)done;
}

}  // namespace

HttpAnswer httpGet(const std::string& url, const std::string& userAgent, long timeoutMilliseconds,
                   bool followRedirects) {
  initialiseOnce();
  HttpAnswer answer;
  const std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) {
    answer.error = "libcurl could not start";
    return answer;
  }
  char message[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMilliseconds);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMilliseconds);
  // Keeps curl from using signals for its timeouts, which would be unsafe with several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keep);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer.body);
  const CURLcode code = curl_easy_perform(c);
  if (code != CURLE_OK) {
    answer.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    // curl's own detail is preferred; the general text for the code stands in when the buffer was
    // left empty.
    answer.error = message[0] != '\0' ? message : curl_easy_strerror(code);
    // Replaces curl's wording, since the refusal came from keep's limit.
    if (code == CURLE_WRITE_ERROR) answer.error = "the answer is larger than any the service gives";
    // Drops the part that arrived before the failure, so it cannot pass for a whole answer.
    answer.body.clear();
    return answer;
  }
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
  answer.reached = true;
  return answer;
}
