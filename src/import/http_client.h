// http_client.h - one HTTP(S) GET with libcurl: a User-Agent, a time limit, a
// cap on the answer's size, nothing followed but the URL given unless asked. The one file
// pair that sees libcurl; what the answer means is the caller's.
#pragma once

#include <string>

struct HttpAnswer {
  bool reached = false;  // an answer came (of whatever status)
  long status = 0;       // the HTTP status, when reached
  std::string body;
  std::string error;     // why none came: no network, the time ran out...
  bool timedOut = false;
};

// `followRedirects`: up to five, to http or https only (a picture archive's answer).
HttpAnswer httpGet(const std::string& url, const std::string& userAgent, long timeoutMilliseconds,
                   bool followRedirects = false);
