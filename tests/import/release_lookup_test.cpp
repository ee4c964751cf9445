// --lookup and --release end to end against a server of the test's own on
// 127.0.0.1 (lookup_server.py), answering in the service's JSON form; disc
// images made here; disc IDs checked against a computation of their own.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "build_info.h"
#include "import/disc_id.h"
#include "import/disc_images.h"
#include "import/import_run.h"
#include "import/release_lookup.h"
#include "support/test_pictures.h"
#include "support/test_support.h"
#include "support/import_outcome.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string. LookupServer::requests relies on this:
// with no log written yet it returns an empty list.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A line end at the very end of the text adds no empty last line, and an empty text gives no lines
// at all.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of a written list that hold tracks: comments, which begin with ';', and empty lines
// are left out, so a test can compare the tracks without the header.
std::vector<std::string> trackLines(const std::string& data) {
  std::vector<std::string> lines;
  for (const std::string& line : linesOf(data)) {
    if (!line.empty() && line[0] != ';') lines.push_back(line);
  }
  return lines;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The disc ID as the service defines it, without libdiscid: SHA-1 over the
// hex of the first and last track, the lead-out and 99 offsets (0 past the
// last), in base64 with '.', '_' and '-' for '+', '/' and '='.
std::string independentDiscId(const DiscToc& toc) {
  // Room for eight hex digits and the closing zero, the longest piece written here.
  char hex[16];
  std::string text;
  std::snprintf(hex, sizeof hex, "%02X%02X", toc.first, toc.last);
  text += hex;
  std::snprintf(hex, sizeof hex, "%08llX", static_cast<unsigned long long>(toc.leadOut));
  text += hex;
  // All 99 places are written, used or not, so the text has a fixed length of 4 + 8 + 99 * 8 = 804
  // characters. For a disc of tracks 3 to 5, places 1 and 2 are 0 and place 3 takes starts[0].
  for (int t = 1; t <= 99; ++t) {
    const int64_t offset = t >= toc.first && t <= toc.last ? toc.starts[static_cast<std::size_t>(t - toc.first)] : 0;
    std::snprintf(hex, sizeof hex, "%08llX", static_cast<unsigned long long>(offset));
    text += hex;
  }
  const test::TempDir dir;
  const std::string in = dir.write("toc.hex", text);
  const std::string out = dir.path() + "/id";
  // The text is hashed as ASCII hex, not as the bytes it stands for. The 20 bytes of a SHA-1 make
  // 28 base64 characters, and end='' keeps a line end out of the ID.
  EXPECT_TRUE(test::shell("python3 -c \"import sys,hashlib,base64; d=hashlib.sha1(open(sys.argv[1]).read().encode())"
                          ".digest(); print(base64.b64encode(d).decode().translate(str.maketrans('+/=','._-')),"
                          " end='')\" '" + in + "' > '" + out + "'"));
  return fileText(out);
}

// Escapes quotes and backslashes only, so a"b becomes "a\"b" within its quotes. Line breaks and
// other control characters pass through unescaped and would make the JSON invalid, so callers must
// not pass them; UTF-8 needs no escape.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The server, started for a test and ended with it (by its own process ID).
class LookupServer {
 public:
  LookupServer() {
    // An empty set of routes is written before the start, so routes.json exists from the server's
    // first moment.
    setRoutes({});
    // The shell puts the server in the background and writes its process ID ($!) to a file, from
    // which it is read back for the destructor. The server also gets the process ID of the test.
    test::shell("python3 '" + std::string(TAPLAN_TESTS_DIR) + "/import/lookup_server.py' '" + dir_.path() + "' " +
                std::to_string(getpid()) + " > /dev/null 2>&1 & echo $! > '" + dir_.path() + "/pid'");
    pid_ = std::atoi(fileText(dir_.path() + "/pid").c_str());
    // Starting takes a moment, and the port is known only once the server has written it. The wait
    // looks every 25 ms, 400 times at most, so it gives up after about 10 s.
    for (int wait = 0; wait < 400 && !fs::exists(dir_.path() + "/port"); ++wait) usleep(25000);
    url_ = "http://127.0.0.1:" + fileText(dir_.path() + "/port");
  }
  ~LookupServer() {
    // If the pid file could not be read, atoi gave 0, and kill(0, ...) would signal the test's own
    // process group.
    if (pid_ > 0) kill(pid_, SIGTERM);
  }
  // A copy would have the same process ID, and the first of the two to be destroyed would end the
  // server under the other.
  LookupServer(const LookupServer&) = delete;
  LookupServer& operator=(const LookupServer&) = delete;

  // One path and the answer to it. Tests fill it by position, so the order of the fields matters
  // to them.
  struct Route {
    std::string path;
    int status = 200;
    std::string body;
    double delay = 0;
    std::string file = "";      // the body's bytes from this file
    std::string location = "";  // a redirect's
  };
  // Replaces the whole set of routes: one left out of the new list is gone. It may be called while
  // the server runs.
  void setRoutes(const std::vector<Route>& routes) const {
    std::string json = "{";
    for (const Route& r : routes) {
      // Only the opening brace is there before the first route, so a length above 1 means that a
      // comma is due.
      if (json.size() > 1) json += ",";
      json += jsonString(r.path) + ":{\"status\":" + std::to_string(r.status) + ",\"body\":" + jsonString(r.body) +
              ",\"delay\":" + std::to_string(r.delay) + ",\"file\":" + jsonString(r.file) +
              ",\"location\":" + jsonString(r.location) + "}";
    }
    dir_.write("routes.tmp", json + "}");
    // The file is written under another name and then renamed over the old one, so the server sees
    // either the old routes or the new, never half of a file.
    fs::rename(dir_.path() + "/routes.tmp", dir_.path() + "/routes.json");
  }
  // Each request: its time (seconds, monotonic), its path and query, its User-Agent.
  struct Request {
    double time;
    std::string path, agent;
  };
  // Takes the log apart, one request a line: the time up to the first space, the path up to the
  // first tab, the User-Agent after it. The agent may thus hold spaces itself.
  std::vector<Request> requests() const {
    std::vector<Request> read;
    for (const std::string& line : linesOf(fileText(dir_.path() + "/requests.log"))) {
      const std::size_t space = line.find(' ');
      const std::size_t tab = line.find('\t');
      read.push_back({std::atof(line.substr(0, space).c_str()), line.substr(space + 1, tab - space - 1),
                      line.substr(tab + 1)});
    }
    return read;
  }
  // Removing a log that is not there is no error, so this may be called before the first request.
  void forgetRequests() const { fs::remove(dir_.path() + "/requests.log"); }
  const std::string& url() const { return url_; }

 private:
  test::TempDir dir_;
  int pid_ = 0;
  std::string url_;
};

// The cache and the timeout of one run, set in the environment for its span.
class LookupEnvironment {
 public:
  LookupEnvironment() {
    setenv("XDG_CACHE_HOME", cache_.path().c_str(), 1);
    // Short, so that the test with a slow answer need not wait long; the same 400 ms appear in the
    // message it expects.
    setenv("TAPLAN_LOOKUP_TIMEOUT_MS", "400", 1);
  }
  // The variables are removed, not set back to what they were before. With two of these alive, the
  // one built last decides, and once it is gone neither variable is set.
  ~LookupEnvironment() {
    unsetenv("XDG_CACHE_HOME");
    unsetenv("TAPLAN_LOOKUP_TIMEOUT_MS");
  }
  LookupEnvironment(const LookupEnvironment&) = delete;
  LookupEnvironment& operator=(const LookupEnvironment&) = delete;
  std::string cached(const std::string& key) const { return cache_.path() + "/taplan/musicbrainz/" + key + ".json"; }
  std::string cachedCover(const std::string& mbid) const { return cache_.path() + "/taplan/coverart/cover-" + mbid; }

 private:
  test::TempDir cache_;
};

// A disc of three tracks (62, 61 and 1 s) in a cue sheet with its BIN; track
// starts 0, 4650 and 9225, lead-out 9300, as the program area counts them.
struct DiscImage {
  test::TempDir dir;
  std::string sheet;
  DiscToc toc;
  // The extra frames lengthen the last track and so move the lead-out alone. That is enough to
  // give the disc another ID.
  explicit DiscImage(int64_t extra = 0) {
    test::writeSilence(dir.path() + "/disc.bin", 9300 + extra);
    sheet = dir.write("disc.cue",
                      "TITLE \"CD Title\"\nPERFORMER \"CD Band\"\nFILE \"disc.bin\" BINARY\n"
                      "  TRACK 01 AUDIO\n    TITLE \"Text One\"\n    INDEX 01 00:00:00\n"
                      "  TRACK 02 AUDIO\n    INDEX 01 01:02:00\n"
                      "  TRACK 03 AUDIO\n    INDEX 01 02:03:00\n");
    // The service counts from the start of the disc, 150 frames (2 s at 75 a second) before the
    // program area. So 0, 4650 and 9225 become 150, 4800 and 9375, and the lead-out 9300 becomes
    // 9450.
    toc = {1, 3, {150, 4800, 9375}, 9450 + extra};
  }
};

// What the list holds when no release names the disc. Tracks 2 and 3 have no title in the sheet
// and are called by their number. The comma at the end stands before an empty field, which a
// release fills with its date.
const std::vector<std::string> kOwnNames = {"\"Text One\",\"CD Band\",1:02,", "\"Track 02\",\"CD Band\",1:01,",
                                            "\"Track 03\",\"CD Band\",0:01,"};

// One entry of an artist credit. The join phrase follows the name, so "歌手" with " & " and then
// "Band" read together as "歌手 & Band".
std::string credit(const std::string& name, const std::string& join = "") {
  return "{\"name\":" + jsonString(name) + ",\"joinphrase\":" + jsonString(join) + ",\"artist\":{\"name\":" +
         jsonString(name) + "}}";
}

// Only the second track has an artist credit of its own; the others must take the release's. The
// lengths are all 60000 and agree with no disc image here, so a test would show it if a release's
// length replaced the input's.
std::string tracksJson(const std::vector<std::string>& titles) {
  std::string json;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    json += std::string(i > 0 ? "," : "") + "{\"position\":" + std::to_string(i + 1) + ",\"number\":\"" +
            std::to_string(i + 1) + "\",\"title\":" + jsonString(titles[i]) + ",\"length\":60000,\"recording\":{" +
            "\"title\":" + jsonString(titles[i]) + "}" + (i == 1 ? ",\"artist-credit\":[" + credit("ゲスト") + "]" : "") +
            "}";
  }
  return json;
}

// A release of two discs, this one (`discId`) the second, or of one.
std::string releaseJson(const std::string& id, const std::string& title, const std::string& discId, bool twoDiscs) {
  std::string media;
  if (twoDiscs) {
    // The first disc has another disc ID and four tracks of its own. A lookup that took the first
    // medium instead of the matching one would name the tracks a, b and c.
    media = "{\"position\":1,\"format\":\"CD\",\"track-count\":4,\"discs\":[{\"id\":\"otherdisc\"}],\"tracks\":[" +
            tracksJson({"a", "b", "c", "d"}) + "]},";
  }
  // The titles hold a comma, quotes and a wave dash, characters that need care when a list is
  // written.
  media += "{\"position\":" + std::string(twoDiscs ? "2" : "1") + ",\"format\":\"CD\",\"track-count\":3,\"discs\":[{" +
           "\"id\":" + jsonString(discId) + "}],\"tracks\":[" + tracksJson({"夏の歌, \"一\"", "表～二", "Three"}) + "]}";
  return "{\"id\":" + jsonString(id) + ",\"title\":" + jsonString(title) +
         ",\"date\":\"2001-02-03\",\"country\":\"JP\",\"artist-credit\":[" + credit("歌手", " & ") + "," +
         credit("Band") + "],\"label-info\":[{\"catalog-number\":\"X-1\",\"label\":{\"name\":\"Label, Inc.\"}}]," +
         "\"media\":[" + media + "]}";
}

// Made-up IDs in the 8-4-4-4-12 form of an MBID. They differ from each other so that a test can
// tell which release was taken.
constexpr const char* kFirstId = "11111111-2222-3333-4444-555555555555";
constexpr const char* kSecondId = "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee";

// The prefix "; release" covers both the line with the release's ID and the one with its title.
// rfind with position 0 matches at the start of the line only.
std::vector<std::string> headerComments(const std::string& data) {
  std::vector<std::string> comments;
  for (const std::string& line : linesOf(data)) {
    if (line.rfind("; disc ID", 0) == 0 || line.rfind("; release", 0) == 0) comments.push_back(line);
  }
  return comments;
}

TEST(DiscId, LibdiscidAgreesWithTheDefinition) {
  struct Case {
    const char* name;
    DiscToc toc;
    const char* id;  // the service's own documented answer, where known; else computed here
  };
  // An empty id means that the expected value is computed by independentDiscId. The first row is a
  // fixed answer, so the two ways of computing cannot both be wrong unnoticed.
  const Case cases[] = {
      {"the service's worked example", {1, 6, {150, 15363, 32314, 46592, 63414, 80489}, 95462},
       "49HHV7Eb8UKF3aQiNmu1GR8vKTY-"},
      {"one track", {1, 1, {150}, 20000}, ""},
      {"not from track 1", {3, 5, {150, 7000, 15000}, 30000}, ""},
      {"99 tracks", {1, 99, {}, 99 * 1000 + 150}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, as the table is const and the loop below fills in missing starts. For 99 tracks they
    // run from 150 to 98150, and the lead-out at 99150 lies one more step of 1000 on.
    DiscToc toc = c.toc;
    // A TOC given without its starts has a track every 1000 frames.
    while (toc.starts.size() < static_cast<std::size_t>(toc.last - toc.first + 1)) {
      toc.starts.push_back(150 + int64_t{1000} * static_cast<int64_t>(toc.starts.size()));
    }
    std::string error;
    const std::optional<std::string> id = discIdOf(toc, error);
    ASSERT_TRUE(id) << error;
    EXPECT_EQ(*id, *c.id != '\0' ? std::string(c.id) : independentDiscId(toc));
    EXPECT_EQ(id->size(), 28U);
  }
  std::string error;
  // A TOC that does not hold together must give no ID but an error: two tracks with one start,
  // then a second start before the first.
  EXPECT_FALSE(discIdOf({1, 2, {150}, 9000}, error)) << "a track without its start";
  EXPECT_FALSE(discIdOf({1, 2, {150, 100}, 9000}, error)) << "starts out of order";
  EXPECT_FALSE(error.empty());
}

TEST(ReleaseLookup, ChoiceTypedAtTheTerminal) {
  struct Case {
    const char* answer;
    std::optional<int> chosen;
  };
  // The list offered has three releases, so 0 and 4 lie just outside it. Blanks and the line end
  // around a number are allowed, but "2x" is refused as a whole and not read as 2. An empty answer
  // chooses none.
  const Case cases[] = {{"2", 2}, {" 1 \n", 1}, {"", std::nullopt}, {"0", std::nullopt}, {"4", std::nullopt},
                        {"2x", std::nullopt}, {"-1", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(releaseChosen(c.answer, 3), c.chosen) << "'" << c.answer << "'";
}

TEST(ReleaseLookup, OptionsThatNeedALookup) {
  const DiscImage disc;
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Three kinds of misuse: an option that makes sense only with a lookup, a lookup with nothing to
  // look up, and a value of the wrong form. Each must end with code 2, name the option and write
  // no list.
  const Case cases[] = {
      {{"--lookup", "x.flac"}, "--lookup finds a disc's release by its disc ID"},
      {{"--pick=2", "--cd=" + disc.sheet}, "--pick is for a lookup"},
      {{"--offline", "--cd=" + disc.sheet}, "--offline is for a lookup"},
      {{"--lookup-server=http://x", "--cd=" + disc.sheet}, "--lookup-server is for a lookup"},
      {{"--release=123", "x.flac"}, "--release needs a release's MBID"},
      {{"--lookup", "--pick=0", "--cd=" + disc.sheet}, "--pick needs a release's number"},
      {{"--lookup", "--lookup-server=ftp://x", "--cd=" + disc.sheet}, "--lookup-server needs an http://"},
      {{"--cover-server=http://x", "--cd=" + disc.sheet}, "--cover-server is for a lookup"},
      {{"--lookup", "--cover-server=file:///x", "--cd=" + disc.sheet}, "--cover-server needs an http://"},
  };
  for (const Case& c : cases) {
    const Outcome r = importRun(c.args);
    EXPECT_EQ(r.code, 2) << c.says;
    EXPECT_TRUE(contains(r.err, c.says)) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// Every answer the service may give for a disc, and none.
TEST(ReleaseLookup, EachAnswerNamesTheDiscOrKeepsItsOwnNames) {
  if (!TAPLAN_CD) GTEST_SKIP() << "built without libcdio";
  const DiscImage disc;
  const std::string id = independentDiscId(disc.toc);
  const LookupServer server;
  const std::string path = "/ws/2/discid/" + id;
  const std::string one = "{\"id\":\"" + id + "\",\"releases\":[" + releaseJson(kFirstId, "夏 Album", id, true) + "]}";
  const std::string two = "{\"id\":\"" + id + "\",\"releases\":[" + releaseJson(kFirstId, "夏 Album", id, true) +
                          "," + releaseJson(kSecondId, "Other", id, false) + "]}";
  // The title 夏の歌, "一" is written with full-width comma and quotes, while the wave dash in the
  // second is kept. The times are the disc's own, and the second track has its own artist.
  const std::vector<std::string> named = {"\"夏の歌， ＂一＂\",\"歌手 & Band\",1:02,2001-02-03",
                                          "\"表～二\",\"ゲスト\",1:01,2001-02-03",
                                          "\"Three\",\"歌手 & Band\",0:01,2001-02-03"};
  struct Case {
    const char* name;
    LookupServer::Route route;
    std::vector<std::string> args;
    // 0 also when the service knows no release or the choice is left open; 3 when the answer
    // failed or the pick does not exist. The list is written in either case.
    int code;
    std::vector<std::string> lines;
    std::vector<std::string> comments;
    std::vector<std::string> says;  // on standard error
    // Whether the answer is kept for later runs. "Not found" is an answer and is kept; a busy
    // server, a timeout or an unreadable body is not, so the next run asks again.
    bool cached;
  };
  const Case cases[] = {
      {"one release, the disc its second",
       {path, 200, one},
       {},
       0,
       named,
       {"; disc ID " + id, "; release ID " + std::string(kFirstId),
        "; release: 夏 Album / 歌手 & Band, 2001-02-03, disc 2 of 2"},
       {"track 01: title '夏の歌, \"一\"' written as '夏の歌， ＂一＂'"},
       true},
      {"several releases, none picked",
       {path, 200, two},
       {},
       0,
       kOwnNames,
       {"; disc ID " + id},
       {"2 releases for disc ID " + id + ":\n  1. 夏 Album / 歌手 & Band, JP, 2001-02-03, Label, Inc., 3 tracks\n"
        "  2. Other / 歌手 & Band, JP, 2001-02-03, Label, Inc., 3 tracks\n",
        "choose one with --pick=N: the disc's own names kept"},
       true},
      {"several releases, the second picked",
       {path, 200, two},
       {"--pick=2"},
       0,
       named,
       {"; disc ID " + id, "; release ID " + std::string(kSecondId), "; release: Other / 歌手 & Band, 2001-02-03"},
       {},
       true},
      {"a pick past the list",
       {path, 200, two},
       {"--pick=3"},
       3,
       kOwnNames,
       {"; disc ID " + id},
       {"--pick=3, but there are 2 releases"},
       true},
      {"not found", {path, 404, "{\"error\":\"Not Found\"}"}, {}, 0, kOwnNames, {"; disc ID " + id},
       {"no release in the music database for disc ID " + id}, true},
      {"an empty list", {path, 200, "{\"releases\":[]}"}, {}, 0, kOwnNames, {"; disc ID " + id},
       {"no release in the music database"}, true},
      {"busy", {path, 503, "{\"error\":\"slow down\"}"}, {}, 3, kOwnNames, {"; disc ID " + id},
       {"answered HTTP 503 (busy): the disc's own names kept"}, false},
      {"slower than the time allowed", {path, 200, one, 3.0}, {}, 3, kOwnNames, {"; disc ID " + id},
       {"no answer from " + server.url() + " within 400 ms: the disc's own names kept"}, false},
      {"a body cut short", {path, 200, one.substr(0, one.size() / 2)}, {}, 3, kOwnNames, {"; disc ID " + id},
       {"answer for disc ID " + id + " cannot be read (the answer is not JSON)"}, false},
      {"JSON of another shape", {path, 200, "{\"releases\":[{\"title\":\"no id\"}]}"}, {}, 3, kOwnNames,
       {"; disc ID " + id}, {"cannot be read (a release without its ID or its media)"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh cache for each row. The rows share one disc ID, so an answer kept from the row
    // before would be used and the server not asked.
    const LookupEnvironment environment;
    server.setRoutes({c.route});
    server.forgetRequests();
    // The server's address is given with a slash at its end; the path checked below shows that it
    // is not doubled.
    std::vector<std::string> args = {"--cd=" + disc.sheet, "--lookup", "--lookup-server=" + server.url() + "/"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome r = importRun(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(trackLines(r.out), c.lines);
    EXPECT_EQ(headerComments(r.out), c.comments);
    for (const std::string& says : c.says) EXPECT_TRUE(contains(r.err, says)) << says << "\n" << r.err;
    EXPECT_EQ(fs::exists(environment.cached("discid-" + id)), c.cached);
    const auto requests = server.requests();
    // Exactly one request, also after a busy answer, a timeout or a broken body: a run does not
    // try again by itself.
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].path, path + "?inc=artist-credits+labels+recordings&cdstubs=no&fmt=json");
    EXPECT_EQ(requests[0].agent, "taplan-import/" + std::string(TAPLAN_VERSION));
  }
}

// A second run reads the cache, with the server gone or --offline; --offline
// with nothing cached says so.
TEST(ReleaseLookup, SecondRunNeedsNoNetwork) {
  if (!TAPLAN_CD) GTEST_SKIP() << "built without libcdio";
  const DiscImage disc;
  const std::string id = independentDiscId(disc.toc);
  const LookupEnvironment environment;
  // Declared outside the block, as the output is compared after the server there has been
  // destroyed.
  Outcome first;
  {
    const LookupServer server;
    server.setRoutes({{"/ws/2/discid/" + id, 200,
                       "{\"releases\":[" + releaseJson(kFirstId, "夏 Album", id, false) + "]}"}});
    first = importRun({"--cd=" + disc.sheet, "--lookup", "--lookup-server=" + server.url()});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(server.requests().size(), 1U);
  }
  // Both ways must give the same list from the cache alone. The first names an address where no
  // server of this test listens, so a run that went to the network would fail.
  for (const char* how : {"--lookup-server=http://127.0.0.1:9", "--offline"}) {
    const Outcome again = importRun({"--cd=" + disc.sheet, "--lookup", how});
    EXPECT_EQ(again.code, 0) << how << "\n" << again.err;
    EXPECT_EQ(again.out, first.out) << how;
  }
  // Points the environment at an empty cache while the first one still exists; the runs from here
  // on find nothing stored.
  const LookupEnvironment empty;
  const Outcome offline = importRun({"--cd=" + disc.sheet, "--lookup", "--offline"});
  EXPECT_EQ(offline.code, 3);
  EXPECT_EQ(trackLines(offline.out), kOwnNames);
  EXPECT_TRUE(contains(offline.err, "no answer for it in the cache (--offline)")) << offline.err;
  // The offline run stored no answer, so this one has to go to the network. The expected text
  // stops at the bracket, as the reason within depends on the system.
  const Outcome unreachable = importRun({"--cd=" + disc.sheet, "--lookup", "--lookup-server=http://127.0.0.1:9"});
  EXPECT_EQ(unreachable.code, 3);
  EXPECT_TRUE(contains(unreachable.err, "cannot reach http://127.0.0.1:9 (")) << unreachable.err;
}

// Two discs in one run: the server sees their requests a second apart.
TEST(ReleaseLookup, OneRequestASecond) {
  if (!TAPLAN_CD) GTEST_SKIP() << "built without libcdio";
  const DiscImage disc;
  // 750 frames are 10 s more, so this disc's lead-out is 10200 and not 9450.
  const DiscImage other(750);
  const std::string id = independentDiscId(disc.toc);
  const std::string otherId = independentDiscId(other.toc);
  // Equal IDs would let the cache answer for the second disc, and there would be no second request
  // to time.
  ASSERT_NE(id, otherId);
  const LookupEnvironment environment;
  const LookupServer server;
  server.setRoutes({{"/ws/2/discid/" + id, 404, "{}"}, {"/ws/2/discid/" + otherId, 404, "{}"}});
  const Outcome r = importRun({"--cd=" + disc.sheet, "--cd=" + other.sheet, "--lookup", "--lookup-server=" + server.url()});
  EXPECT_EQ(r.code, 0) << r.err;
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2U);
  EXPECT_GE(requests[1].time - requests[0].time, 1.0);
  // A run right after another keeps to the pace too (the cache knows when).
  // (A busy answer is not cached, so each run asks.)
  const DiscImage third(1500);
  server.setRoutes({{"/ws/2/discid/" + independentDiscId(third.toc), 503, "{}"}});
  ASSERT_EQ(importRun({"--cd=" + third.sheet, "--lookup", "--lookup-server=" + server.url()}).code, 3);
  // The same disc again, in a run of its own. Requests 1 to 2 and 2 to 3, counted from 0, thus
  // each span the gap between two runs.
  ASSERT_EQ(importRun({"--cd=" + third.sheet, "--lookup", "--lookup-server=" + server.url()}).code, 3);
  requests = server.requests();
  ASSERT_EQ(requests.size(), 4U);
  EXPECT_GE(requests[2].time - requests[1].time, 1.0);
  EXPECT_GE(requests[3].time - requests[2].time, 1.0);
}

// A cdrdao TOC whose data track follows the audio: the ID counts the audio
// tracks alone, to the data track's start (an image holds no session gap).
TEST(ReleaseLookup, EnhancedDiscCountsItsAudioSession) {
  if (!TAPLAN_CD) GTEST_SKIP() << "built without libcdio";
  const test::TempDir dir;
  // The three tracks in frames: 01:00:00 is 60 * 75 = 4500, 01:00:37 is 4537, and the 10 s of data
  // are 750.
  test::writeSilence(dir.path() + "/toc.bin", 4500 + 4537 + 750);
  const std::string toc = dir.write("disc.toc",
                                    "CD_ROM\nTRACK AUDIO\nFILE \"toc.bin\" 0 01:00:00\n"
                                    "TRACK AUDIO\nFILE \"toc.bin\" 01:00:00 01:00:37\n"
                                    "TRACK MODE1\nFILE \"toc.bin\" 02:00:37 00:10:00\n");
  // Counted from the start of the disc, the second track begins at 4500 + 150 = 4650 and the data
  // track at 9037 + 150 = 9187. The latter serves as lead-out, and the last track is 2, not 3.
  const std::string id = independentDiscId({1, 2, {150, 4650}, 9187});
  const LookupEnvironment environment;
  const LookupServer server;
  // The server has no route for this disc, so only the ID matters here: it must stand in the list
  // and in the request.
  const Outcome r = importRun({"--cd=" + toc, "--lookup", "--lookup-server=" + server.url()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(headerComments(r.out), std::vector<std::string>{"; disc ID " + id});
  ASSERT_EQ(server.requests().size(), 1U);
  // The part before the ID has 13 characters; the query after it is left out of the comparison.
  EXPECT_EQ(server.requests()[0].path.substr(0, 13 + id.size()), "/ws/2/discid/" + id);
}

// The real program in a terminal (script(1) gives it one): it asks which of
// several releases, and takes the one typed.
TEST(ReleaseLookup, AskedInATerminal) {
  if (!TAPLAN_CD) GTEST_SKIP() << "built without libcdio";
  if (!test::shell("command -v script > /dev/null")) GTEST_SKIP() << "no script(1)";
  const DiscImage disc;
  const std::string id = independentDiscId(disc.toc);
  const LookupEnvironment environment;
  const LookupServer server;
  server.setRoutes({{"/ws/2/discid/" + id, 200,
                     "{\"releases\":[" + releaseJson(kFirstId, "First", id, false) + "," +
                         releaseJson(kSecondId, "Second", id, false) + "]}"}});
  const std::string& dir = disc.dir.path();
  const std::string command = std::string(TAPLAN_IMPORT_EXE) + " --cd=disc.cue --lookup --lookup-server=" +
                              server.url() + " -o LIST.TXT";
  // The typed answer reaches the program through the terminal that script makes. -e hands on the
  // program's exit code, so a failed import fails here too. The record goes to /dev/null, and what
  // the terminal shows is caught in typescript.out.
  ASSERT_TRUE(test::shell("cd '" + dir + "' && printf '2\\n' | script -qec '" + command +
                          "' /dev/null > typescript.out 2>&1"))
      << fileText(dir + "/typescript.out");
  EXPECT_TRUE(contains(fileText(dir + "/typescript.out"), "Which release is it (1-2, Enter for none)? "));
  const std::string data = fileText(dir + "/LIST.TXT");
  // The second ID proves that the typed 2 was used, as both releases have the same tracks.
  EXPECT_TRUE(contains(data, "; release ID " + std::string(kSecondId) + "\n")) << data;
  EXPECT_TRUE(contains(data, "\"Three\",\"歌手 & Band\",0:01,2001-02-03\n")) << data;
}

// --release names a pasted list; the planner reads what was written without a note.
TEST(ReleaseLookup, ReleaseNamesTracksReadOtherwise) {
  const LookupEnvironment environment;
  const LookupServer server;
  server.setRoutes({{"/ws/2/release/" + std::string(kFirstId), 200, releaseJson(kFirstId, "夏 Album", "x", true)}});
  const test::TempDir dir;
  const std::string list = dir.write("list.txt", "1. One 1:00\n2. Two 2:00\n3. Three 3:00\n");
  const std::string output = dir.path() + "/LIST.TXT";
  const Outcome r = importRun({"--text=" + list, "--release=" + std::string(kFirstId), "-o", output,
                               "--lookup-server=" + server.url()});
  EXPECT_EQ(r.code, 0) << r.err;
  // A pasted list has no disc ID to pick a medium by, so the tracks of both discs count, 4 + 3 =
  // 7, and the three inputs take the first three names: a, b and c.
  EXPECT_TRUE(contains(r.err, "the release has 7 tracks, the inputs 3: named by their place")) << r.err;
  const std::string data = fileText(output);
  // The times stay those of the pasted list, although the release gives 1:00 for each track.
  EXPECT_EQ(trackLines(data), (std::vector<std::string>{"\"a\",\"歌手 & Band\",1:00,2001-02-03",
                                                        "\"b\",\"ゲスト\",2:00,2001-02-03",
                                                        "\"c\",\"歌手 & Band\",3:00,2001-02-03"}));
  EXPECT_EQ(headerComments(data), (std::vector<std::string>{"; release ID " + std::string(kFirstId),
                                                            "; release: 夏 Album / 歌手 & Band, 2001-02-03"}));
  ASSERT_EQ(server.requests().size(), 1U);
  EXPECT_EQ(server.requests()[0].path,
            "/ws/2/release/" + std::string(kFirstId) + "?inc=artist-credits+labels+recordings+discids&fmt=json");
  // The planner runs in the list's own directory, and its messages go to a file of their own. An
  // empty plan.err means that it accepted each line as written.
  ASSERT_TRUE(test::shell("cd '" + dir.path() + "' && '" + TAPLAN_EXE + "' 0 10:00 LIST.TXT -N > plan.out 2> plan.err"));
  EXPECT_EQ(fileText(dir.path() + "/plan.err"), "") << "the planner had something to say about the import";
}

// The named release's front cover from the cover-art archive, through its
// redirect, written beside the list and cached; with a mirror of the
// database and no archive named, none is asked for; none there: a note.
TEST(ReleaseLookup, TheReleasesFrontCoverComesFromTheArchive) {
  const LookupEnvironment environment;
  const LookupServer server;
  const test::TempDir dir;
  const std::string jpeg = dir.path() + "/front.jpg";
  ASSERT_TRUE(test::makePicture(jpeg, 60, 60, "jpg", {20, 160, 40}));
  const std::string id = kFirstId;
  const std::string release = releaseJson(kFirstId, "夏 Album", "x", false);
  const std::string list = dir.write("list.txt", "1. One 1:00\n2. Two 2:00\n3. Three 3:00\n");
  const std::string output = dir.path() + "/LIST.TXT";
  // The runs below share one output file, which is there from the second run on; what differs
  // between them comes in more, after the common options.
  const auto run = [&](const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--text=" + list, "--release=" + id, "-o", output, "-f",
                                     "--lookup-server=" + server.url()};
    args.insert(args.end(), more.begin(), more.end());
    return importRun(args);
  };
  // The cover's path only redirects; the picture lies under another path, served from the file
  // made above. A fetch that does not follow the 307 gets no picture.
  server.setRoutes({{"/ws/2/release/" + id, 200, release},
                    {"/release/" + id + "/front", 307, "", 0, "", "/images/" + id + ".jpg"},
                    {"/images/" + id + ".jpg", 200, "", 0, jpeg}});

  const Outcome fetched = run({"--cover-server=" + server.url()});
  EXPECT_EQ(fetched.code, 0) << fetched.err;
  EXPECT_TRUE(contains(fileText(output), "\n;@cover LIST.cover.jpg\n")) << fileText(output);
  // The list's picture and the cached one must equal the served file byte for byte, so the picture
  // is stored as it came and not encoded again.
  EXPECT_EQ(fileText(dir.path() + "/LIST.cover.jpg"), fileText(jpeg));
  EXPECT_EQ(fileText(environment.cachedCover(id)), fileText(jpeg));
  std::vector<std::string> asked;
  for (const LookupServer::Request& request : server.requests()) {
    asked.push_back(request.path);
    EXPECT_EQ(request.agent.rfind("taplan-import/", 0), 0u) << request.agent;
  }
  // The order counts: the release first, then the archive's path for it, then the place it
  // redirects to.
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "/ws/2/release/" + id + "?inc=artist-credits+labels+recordings+discids&fmt=json",
                       "/release/" + id + "/front", "/images/" + id + ".jpg"}));

  // From the cache the second time, the server asked nothing.
  server.forgetRequests();
  // Without this the picture of the first run would still be there, and the check below would pass
  // even if nothing had been written.
  fs::remove(dir.path() + "/LIST.cover.jpg");
  const Outcome cached = run({"--cover-server=" + server.url(), "--offline"});
  EXPECT_EQ(cached.code, 0) << cached.err;
  EXPECT_EQ(fileText(dir.path() + "/LIST.cover.jpg"), fileText(jpeg));
  EXPECT_TRUE(server.requests().empty());

  // A mirror of the database alone: no picture asked for.
  fs::remove(environment.cachedCover(id));
  // The cached cover and the written one are both gone now, so a picture could come from the
  // server alone.
  fs::remove(dir.path() + "/LIST.cover.jpg");
  const Outcome mirror = run({});
  EXPECT_EQ(mirror.code, 0) << mirror.err;
  EXPECT_FALSE(contains(fileText(output), ";@cover"));
  for (const LookupServer::Request& request : server.requests()) EXPECT_FALSE(contains(request.path, "/front"));

  // The archive has none: said, and the list names none.
  server.setRoutes({{"/ws/2/release/" + id, 200, release}});
  const Outcome none = run({"--cover-server=" + server.url()});
  // A missing cover is no failure: the run ends with 0, and the list is still written, without a
  // cover line.
  EXPECT_EQ(none.code, 0) << none.err;
  EXPECT_TRUE(contains(none.err, "release " + id + ": the cover-art archive holds no front cover for it")) << none.err;
  EXPECT_FALSE(contains(fileText(output), ";@cover"));
  EXPECT_FALSE(fs::exists(dir.path() + "/LIST.cover.jpg"));
}

}  // namespace
