// The session at the deck in process, on a stand-in for the play module: what
// is said between the sides, where each side starts, the pause between tracks
// and Esc inside a side, the status line. The keys arrive when the stand-in
// deck has got to a given point, so no test waits on a clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <map>

#include "driver/play_run.h"
#include "platform/message_catalogue.h"
#include "play/play_request.h"
#include "support/test_support.h"

namespace {

// A keyboard whose keys are typed by the test as the session goes.
class QueueKeyboard final : public Keyboard {
 public:
  bool keyWaiting() override { return !keys.empty(); }
  // The queue must not be empty here, as front() on an empty deque is undefined. A case therefore
  // has to type a key for every prompt its run reaches.
  int readKey() override {
    const int key = keys.front();
    keys.pop_front();
    return key;
  }
  // The key goes back to the front, so it is the next one read, ahead of any typed since.
  void keepKey(int key) override { keys.push_front(key); }
  std::deque<int> keys;
};

// What the stand-in deck does on each side, and what it saw.
struct DeckScript {
  // Borrowed from the running case; the keyboard has to live as long as the script is in use.
  QueueKeyboard* keys = nullptr;
  // Keyed by "A" or "B" without the tape's number, so with two tapes an entry would be typed on
  // both sides of that letter.
  std::map<std::string, std::string> typedAtProgress;  // per side: typed at its first track's start
  std::string typedWhenPaused;                         // before the session's pause prompt waits
  // Answers the prompt for the next side, which comes after this side has returned. After the last
  // side the keys stay in the queue unread.
  std::string typedAtSideEnd;                          // after each side played through
  std::vector<std::string> log;                        // "A from 0", "pause before 1", ...
};
// The deck's entries are plain functions with no room for a test's own data, so they reach the
// running case through this pointer. It must be set before type() or any entry is called.
DeckScript* script = nullptr;

void type(const std::string& keys) {
  // The cast keeps a byte above 127 from becoming a negative key code.
  for (const char c : keys) script->keys->keys.push_back(static_cast<unsigned char>(c));
}

// Only its address is used, as a session pointer that is not null.
int fakeSession = 0;

void fakeOpen(const PlayRequest* request, PlayOpened* opened) {
  // Counts the sides handed over, which are all of the plan's even when play starts later:
  // --play=B still opens 2.
  script->log.push_back("open " + std::to_string(request->sides.size()) + " sides");
  opened->session = &fakeSession;
}

// Each track 10 s at 1 kHz, the side's clock moving 2 s a report.
void fakePlaySide(void*, int side, int first, const PlayControl* control, SidePlayed* played) {
  // Sides are numbered through the tapes, so 0 is 1A, 1 is 1B and 2 is 2A, which the log again
  // calls "A".
  const char name = static_cast<char>('A' + side % 2);
  script->log.push_back(std::string(1, name) + " from " + std::to_string(first));
  PlayPosition& at = played->at;
  at.side = side;
  at.rate = 1000;
  // In frames: three tracks of 10 s at 1000 frames a second.
  at.sideLength = 30000;
  for (int t = first; t < 3; ++t) {
    // The session is asked before every track except the first one played, so a Space typed during
    // a track takes effect at the start of the next.
    if (t > first) {
      const AtTrack answer = control->atTrack(t);
      if (answer == AtTrack::Pause) {
        script->log.push_back("pause before " + std::to_string(t));
        type(script->typedWhenPaused);
        // False means the session is not to go on, as after Esc. The position stays at the last
        // report: stopped before track index 1, that is 0 + 4 * 2000 = 8000 frames, the 0:08 in
        // the expected text.
        if (!control->paused(t)) {
          played->status = SidePlayed::Status::Stopped;
          return;
        }
      }
    }
    at.track = t;
    at.trackStart = t * 10000;
    at.trackLength = 10000;
    for (int step = 0; step < 5; ++step) {
      // Typed once a side and before the first report, so that very report is the first to see the
      // keys. Esc on side A therefore stops it at 0:00.
      if (t == first && step == 0) {
        const auto keys = script->typedAtProgress.find(std::string(1, name));
        if (keys != script->typedAtProgress.end()) type(keys->second);
      }
      // The reports come at 0, 2, 4, 6 and 8 s into the track; its full 10 s are not reported.
      at.played = at.trackStart + step * 2000;
      control->progress(at);
      // Looked at right after the report, since the session reads the keys there and may ask for
      // the stop. Checking later would move the position at which the side is said to have
      // stopped.
      if (control->cancel->load()) {
        script->log.push_back("stopped");
        played->status = SidePlayed::Status::Stopped;
        return;
      }
    }
  }
  type(script->typedAtSideEnd);
  played->status = SidePlayed::Status::Played;
}

void fakeTone(void*, double hertz, double dbfs, const std::atomic<bool>*, std::string*) {
  char line[64];
  // %g drops needless zeros, so the log reads "tone 400 -10". The tone returns at once and leaves
  // the waiting key to the session's prompt.
  std::snprintf(line, sizeof line, "tone %g %g", hertz, dbfs);
  script->log.push_back(line);
}
void fakeClose(void*) { script->log.push_back("close"); }

constexpr PlayEntries kFakeDeck{fakeOpen, fakePlaySide, fakeTone, fakeClose};

RecordedTrack track(int number) {
  RecordedTrack t;
  t.number = number;
  t.title = "T" + std::to_string(number);
  return t;
}

// Tracks 1-3 on each side A, 4-6 on each B; one tape, or two.
RecordedPlan plan(int tapes) {
  RecordedPlan p;
  for (int k = 0; k < tapes; ++k) {
    RecordedTape tape;
    // Numbers run on through the tapes: the second tape (k = 1) has 7 to 9 on side A and 10 to 12
    // on side B.
    for (int n = 1; n <= 3; ++n) tape.sideA.tracks.push_back(track(n + 6 * k));
    for (int n = 4; n <= 6; ++n) tape.sideB.tracks.push_back(track(n + 6 * k));
    p.tapes.push_back(tape);
  }
  // With the set present the sides are spoken of as "1B" or "2A"; a single tape has plain "A" and
  // "B".
  if (tapes > 1) p.set = SetCount{};
  return p;
}

// A zero leaves that part of the request open, and all three zero play from the first side. The
// track is the plan's number, not its place on the side: 5 is the second track of side B, which
// the deck sees as index 1.
DeckRequest from(int tape, char side, int fromTrack) {
  DeckRequest play;
  play.tape = tape;
  play.side = side;
  play.fromTrack = fromTrack;
  return play;
}

DeckRequest withTone(DeckRequest play) {
  play.tone = true;
  play.toneForm = {400, -10};
  return play;
}

TEST(DeckSession, SaysEachStepAndStartsWhereAsked) {
  struct Case {
    const char* name;
    int tapes;
    DeckRequest play;
    // One key for each prompt before the first side. With the line-up tone there are two prompts,
    // hence two Spaces.
    std::string typedFirst;  // at the first prompt
    std::map<std::string, std::string> typedAtProgress;
    std::string typedWhenPaused;
    // In these cases 0 means the sides were played to the end, and 73 that Esc ended the run or
    // that the request named something the plan does not have.
    int code;
    // Compared whole, so a step too many fails as well. It is empty where the request is refused,
    // which shows that the deck was not even opened.
    std::vector<std::string> log;
    std::vector<std::string> said;  // in this order on standard error
  } cases[] = {
      {"both sides", 1, from(0, 0, 0), " ", {}, "", 0, {"open 2 sides", "A from 0", "B from 0", "close"},
       {"Side A: set the deck to RECORD-PAUSE, then press Space (Esc stops)", "release PAUSE now",
        "STOP the deck. Turn the tape over, set RECORD-PAUSE, press Space for side B", "release PAUSE now",
        "Side B done: STOP the deck."}},
      {"--play=B", 1, from(0, 'B', 0), " ", {}, "", 0, {"open 2 sides", "B from 0", "close"},
       {"Side B: set the deck to RECORD-PAUSE", "Side B done"}},
      {"--play-from=5", 1, from(0, 0, 5), " ", {}, "", 0, {"open 2 sides", "B from 1", "close"},
       {"Side B from track 5 \"T5\": wind the tape to where it starts, set the deck to RECORD-PAUSE"}},
      {"two tapes from 1B", 2, from(1, 'B', 0), " ", {}, "", 0,
       {"open 4 sides", "B from 0", "A from 0", "B from 0", "close"},
       {"Side 1B: set the deck", "STOP the deck. Put in tape 2, set RECORD-PAUSE, press Space for side 2A",
        "STOP the deck. Turn the tape over, set RECORD-PAUSE, press Space for side 2B", "Side 2B done"}},
      {"Space in a track pauses after it", 1, from(0, 'B', 0), " ", {{"B", " "}}, " ", 0,
       {"open 2 sides", "B from 0", "pause before 1", "close"},
       {"Paused before track 5 \"T5\": set the deck to RECORD-PAUSE, then press Space to go on (Esc stops)",
        "release PAUSE now", "Side B done"}},
      {"Esc at the pause", 1, from(0, 'B', 0), " ", {{"B", " "}}, "\x1b", 73,
       {"open 2 sides", "B from 0", "pause before 1", "close"}, {"Paused before track 5", "side B stopped at 0:08"}},
      {"Esc in a side", 1, from(0, 0, 0), " ", {{"A", "\x1b"}}, "", 73, {"open 2 sides", "A from 0", "stopped", "close"},
       {"side A stopped at 0:00: rewind to the side's start and play it again"}},
      {"the line-up tone before each side", 1, withTone(from(0, 0, 0)), "  ", {}, "", 0,
       {"open 2 sides", "tone 400 -10", "A from 0", "tone 400 -10", "B from 0", "close"},
       {"Side A: the line-up tone, 400 Hz at -10 dBFS: set the deck's record level, then press Space (Esc stops)",
        "Side A: set the deck to RECORD-PAUSE", "Side B: the line-up tone", "press Space for side B"}},
      {"Esc at the tone", 1, withTone(from(0, 0, 0)), "\x1b", {}, "", 73, {"open 2 sides", "tone 400 -10", "close"},
       {"nothing more played: side A was not started"}},
      {"Esc at the first prompt", 1, from(0, 0, 0), "\x1b", {}, "", 73, {"open 2 sides", "close"},
       {"nothing more played: side A was not started, the tape is as it was"}},
      {"no such side", 1, from(2, 'A', 0), " ", {}, "", 73, {}, {"nothing played: the plan has no side 2A"}},
      {"a track on another side", 1, from(0, 'A', 5), " ", {}, "", 73, {},
       {"nothing played: track 5 is not recorded on side A"}},
  };
  for (const Case& c : cases) {
    QueueKeyboard keys;
    DeckScript deck;
    deck.keys = &keys;
    deck.typedAtProgress = c.typedAtProgress;
    deck.typedWhenPaused = c.typedWhenPaused;
    deck.typedAtSideEnd = c.play.tone ? "  " : " ";  // with the tone, a key for it too
    // Has to come before type(), which finds the keyboard through the script.
    script = &deck;
    type(c.typedFirst);
    Invocation run;
    run.play = c.play;
    run.play.asked = true;
    // No count before PAUSE is released, so the run does not spend real seconds.
    run.play.countdown = 0;
    test::Capture out;
    const int code = playSidesOn(kFakeDeck, run, plan(c.tapes), TrackSources{}, out.console, keys);
    EXPECT_EQ(code, c.code) << c.name << ": " << out.notes.text;
    EXPECT_EQ(deck.log, c.log) << c.name;
    // The search goes on behind the last match, so "release PAUSE now" listed twice must be said
    // twice. A text that is not found leaves the place as it was, and the ones after it are still
    // checked.
    size_t at = 0;
    for (const std::string& said : c.said) {
      const size_t found = out.notes.text.find(said, at);
      EXPECT_NE(found, std::string::npos) << c.name << ": '" << said << "' not said in order in\n" << out.notes.text;
      if (found != std::string::npos) at = found + said.size();
    }
    // The script is a local of this loop, so the pointer must not outlast it.
    script = nullptr;
  }
}

// Under Japanese notes every prompt, count and stop is Japanese: the deck's
// button names (RECORD-PAUSE, STOP, PAUSE) and keys (Space, Esc) stay as the deck and keyboard show them.
TEST(DeckSession, SpeaksJapaneseWhenTheNotesAre) {
  struct Case {
    const char* name;
    int tapes;
    DeckRequest play;
    std::string typedFirst;
    std::map<std::string, std::string> typedAtProgress;
    std::string typedWhenPaused;
    int code;
    // The stop at 0:18 comes from starting at track 5, index 1 on side B: its start at 10000
    // frames and the last report 8000 further on make 18 s.
    std::vector<std::string> said;
  } cases[] = {
      {"two tapes from 1B", 2, from(1, 'B', 0), " ", {}, "", 0,
       {"1B面: デッキを RECORD-PAUSE にして Space を押します (Esc で止めます)", "今 PAUSE を解除してください",
        "デッキを STOP。テープ 2 を入れて RECORD-PAUSE にし、Space で 2A面を始めます",
        "デッキを STOP。テープを裏返して RECORD-PAUSE にし、Space で 2B面を始めます",
        "2B面を録り終えました: デッキを STOP してください。"}},
      {"a pause, then Esc", 1, from(0, 0, 5), " ", {{"B", " "}}, "\x1b", 73,
       {"B面 5 曲目 \"T5\" から: テープをその始まりまで送り", "6 曲目 \"T6\" の前で一時停止しました",
        "B面は 0:18 で止まりました: 面の始まり (または 5 曲目の始まり) まで巻き戻して"}},
      {"the line-up tone, then Esc", 1, withTone(from(0, 0, 0)), "\x1b", {}, "", 73,
       {"A面: 基準音 400 Hz、-10 dBFS: デッキの録音レベルを合わせて", "ここで再生を終えます: A面は始めていません"}},
      {"no such track", 1, from(0, 0, 9), " ", {}, "", 73, {"何も再生しません: 9 曲目は計画のどの面にも録音されません"}},
  };
  // Holds for the whole process until set back, so the status line below is still Japanese and the
  // Auto at the end keeps later tests in their own language.
  chooseNoteLanguage(Language::Japanese);
  for (const Case& c : cases) {
    QueueKeyboard keys;
    DeckScript deck;
    deck.keys = &keys;
    deck.typedAtProgress = c.typedAtProgress;
    deck.typedWhenPaused = c.typedWhenPaused;
    deck.typedAtSideEnd = " ";
    script = &deck;
    type(c.typedFirst);
    Invocation run;
    run.play = c.play;
    run.play.asked = true;
    run.play.countdown = 0;
    test::Capture out;
    EXPECT_EQ(playSidesOn(kFakeDeck, run, plan(c.tapes), TrackSources{}, out.console, keys), c.code) << c.name;
    size_t at = 0;
    for (const std::string& said : c.said) {
      const size_t found = out.notes.text.find(said, at);
      EXPECT_NE(found, std::string::npos) << c.name << ": '" << said << "' not said in order in\n" << out.notes.text;
      if (found != std::string::npos) at = found + said.size();
    }
    // Finds a note left untranslated. The search minds letter case, so the deck's button names in
    // capitals do not trip it.
    for (const char* english : {"side", "deck", "press", "track", "played"}) {
      EXPECT_EQ(out.notes.text.find(english), std::string::npos) << c.name << ": " << english << " in\n"
                                                                 << out.notes.text;
    }
    script = nullptr;
  }
  PlayPosition position{.track = 2, .trackStart = 40000, .trackLength = 245000, .played = 112000,
                        .sideLength = 1421000, .rate = 1000};
  EXPECT_EQ(deckStatusLine("A", 9, "Title", position), "A面 3/9 'Title' 1:12 / 4:05 · 面 1:52 / 23:41 · 残り 21:49");
  chooseNoteLanguage(Language::Auto);
}

TEST(DeckSession, TheStatusLineSaysWhereTheSideIs) {
  // Tracks count from 0 and are shown from 1, so 2 reads 3/9. At 112000 frames and 1000 a second
  // the side is at 1:52, the track at 112 - 40 = 72 s or 1:12, and 1421 - 112 = 1309 s or 21:49
  // are left. With no tracks that part of the line is dropped.
  struct Case {
    PlayPosition at;
    int tracks;
    std::string expected;
  } cases[] = {
      {{.track = 2, .trackStart = 40000, .trackLength = 245000, .played = 112000, .sideLength = 1421000,
        .rate = 1000},
       9, "A 3/9 'Title' 1:12 of 4:05 · side 1:52 of 23:41 · left 21:49"},
      // Before the track's start (in its gap): the track's clock stays at 0:00.
      {{.track = 0, .trackStart = 5000, .trackLength = 60000, .played = 1000, .sideLength = 65000, .rate = 1000},
       1, "A 1/1 'Title' 0:00 of 1:00 · side 0:01 of 1:05 · left 1:04"},
      {{.played = 3000, .sideLength = 5000, .rate = 1000}, 0, "A · side 0:03 of 0:05"},
  };
  for (const Case& c : cases) EXPECT_EQ(deckStatusLine("A", c.tracks, "Title", c.at), c.expected) << c.expected;
}

}  // namespace
