/*
 * Runs a recording session at the deck, one plan side after another. playPlanSides loads the play
 * module's entries and hands them to playSidesOn, which finds the starting side and track, opens
 * the player, and gives a Session each side in turn until one does not play through. Within a side
 * the order is fixed: line-up tone if asked, prompt, countdown, audio. Keys, signals and the
 * player meet in one shared stop flag, and the player calls back into the session for status,
 * pauses and track boundaries.
 */
#include "driver/play_run.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "driver/play_loader.h"
#include "driver/render_run.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/keyboard.h"
#include "platform/message_catalogue.h"
#include "platform/progress_line.h"
#include "platform/signals.h"
#include "platform/text_encoding.h"
#include "play/play_request.h"
#include "render/render_messages.h"
#include "tracklist/time_text.h"

namespace {

// Messages are UTF-8 here; a note is in the locale's encoding (localeText, render_run.h).

std::string clockOf(int64_t frames, int rate) { return clockText(frames / std::max(rate, 1)); }

// The side to start at and its first track; false, said why, when the plan
// has no such side or track.
bool startOf(const DeckRequest& play, const std::vector<SideSource>& sides, bool severalTapes, size_t& side,
             size_t& track, Console& console) {
  // Both results start at 0, so a request with neither side nor track begins at the plan's first
  // side and first track.
  side = 0;
  track = 0;
  if (play.side != 0) {
    // With several tapes a name is number and letter, tape 0 counting as 1: tape 2 and side B look
    // for "2B". With one tape the name is the letter alone.
    const std::string name = (severalTapes ? std::to_string(play.tape > 0 ? play.tape : 1) : "") + play.side;
    while (side < sides.size() && sides[side].name != name) ++side;
    // On a one-tape plan the name leaves out the tape number, so a request for 2A would match side
    // A; the second test refuses it.
    if (side == sides.size() || (!severalTapes && play.tape > 1)) {
      console.note("nothing played: the plan has no side %s%c", play.tape > 0 ? std::to_string(play.tape).c_str() : "",
                   play.side);
      return false;
    }
  }
  if (play.fromTrack == 0) return true;
  // Without a named side the search runs through the sides in order and takes the first that
  // records the track; with one, it looks at that side alone.
  for (size_t s = play.side != 0 ? side : 0; s < sides.size(); ++s) {
    for (size_t t = 0; t < sides[s].tracks.size(); ++t) {
      if (sides[s].tracks[t].number != play.fromTrack) continue;
      side = s;
      track = t;
      return true;
    }
    if (play.side != 0) break;
  }
  if (play.side != 0) {
    console.note("nothing played: track %d is not recorded on side %s", play.fromTrack, sides[side].name.c_str());
  } else {
    console.note("nothing played: track %d is not recorded on the plan's sides", play.fromTrack);
  }
  return false;
}

enum class Answer { Go, Stop };

void pause20ms() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// Waits for Space or Enter; Esc, Ctrl-C or SIGTERM, or a terminal gone, stops.
Answer waitForGo(Keyboard& keys, const std::atomic<bool>& stop) {
  for (;;) {
    // Tested again on every pass, so a signal or a lost terminal ends the wait within about 20 ms
    // and not only at the next key.
    if (stop.load() || !keys.readsKeys()) return Answer::Stop;
    if (!keys.keyWaiting()) {
      pause20ms();
      continue;
    }
    const int key = keys.readKey();
    if (key == 27) return Answer::Stop;
    // Any other key is dropped and the wait goes on.
    if (key == ' ' || key == '\n' || key == '\r') return Answer::Go;
  }
}

// The count to the side's start on the status line, a second a step; Esc stops it.
Answer countDown(int seconds, const std::string& side, ProgressLine& line, Keyboard& keys,
                 const std::atomic<bool>& stop) {
  // Each number stands for 50 steps of 20 ms, about one second; a countdown of 3 makes 150 steps.
  // A count of 0 skips the loop and starts at once. On a stop the line is left drawn, and the
  // caller clears it.
  for (int n = seconds; n > 0; --n) {
    line.draw(inNotesLanguage("side %s starts in %d ...", side.c_str(), n));
    for (int step = 0; step < 50; ++step) {
      if (stop.load()) return Answer::Stop;
      if (keys.keyWaiting() && keys.readKey() == 27) return Answer::Stop;
      pause20ms();
    }
  }
  line.clear();
  return Answer::Go;
}

// Borrows everything it holds: playSidesOn opens the player and closes it after the last side, and
// the tone points into the run's options. The stop flag outlives a single side, so once set it
// ends the whole session.
struct Session {
  const PlayEntries& deck;
  void* player;
  const std::vector<SideSource>& sides;
  Console& console;
  Keyboard& keys;
  std::atomic<bool>& stop;
  int countdown;
  const LineUpTone* tone;  // null: none

  // The line-up tone until a key: true to go on, false when Esc stopped the session.
  bool lineUp(const SideSource& source) {
    say(inNotesLanguage("Side %s: the line-up tone, %g Hz at %g dBFS: set the deck's record level, then press Space "
                        "(Esc stops)",
                        source.name.c_str(), tone->hertz, tone->dbfs));
    // A flag of its own, because setting the shared stop flag to end the tone would also cancel
    // the side that follows.
    std::atomic<bool> toneDone{false};
    Answer answer = Answer::Go;
    // The keys are read beside the tone, which plays until they say so.
    std::thread reader([&] {
      answer = waitForGo(keys, stop);
      toneDone.store(true);
    });
    std::string error;
    deck.playTone(player, tone->hertz, tone->dbfs, &toneDone, &error);
    if (!error.empty()) say(inNotesLanguage("the line-up tone cannot be played: %s", error.c_str()));
    // The join comes before the answer is read, since the reader thread writes it. If the tone
    // could not be played, this still waits for a key, so the user may go on without it.
    reader.join();
    if (answer == Answer::Stop) say(inNotesLanguage("nothing more played: side %s was not started", source.name.c_str()));
    return answer == Answer::Go;
  }

  // The text is converted after its arguments are filled in, so UTF-8 titles and names inside it
  // are converted too.
  void say(const std::string& utf8) { console.notes().write(localeText(utf8) + "\n"); }

  // One side, from its track `first`: the prompt, the count, the audio with
  // its status line. True when it was played through.
  bool side(size_t s, size_t first, const std::string& prompt) {
    const SideSource& source = sides[s];
    // Runs for every side, not just the first, and takes its own key; the prompt below then waits
    // for another.
    if (tone != nullptr && !lineUp(source)) return false;
    say(prompt);
    if (waitForGo(keys, stop) == Answer::Stop) {
      say(inNotesLanguage("nothing more played: side %s was not started, the tape is as it was", source.name.c_str()));
      return false;
    }
    ProgressLine line(console.notes(), standardErrorIsTerminal());
    if (countDown(countdown, source.name, line, keys, stop) == Answer::Stop) {
      line.clear();
      say(inNotesLanguage("nothing more played: side %s was not started: set the deck back to RECORD-PAUSE",
                          source.name.c_str()));
      return false;
    }
    say(inNotesLanguage("release PAUSE now"));
    bool pauseAsked = false;
    std::chrono::steady_clock::time_point drawn{};
    PlayControl control;
    control.cancel = &stop;
    control.progress = [&](const PlayPosition& at) {
      // Takes every waiting key before the drawing limit below is tested, so Esc and Space count
      // even when the line is not redrawn. A second Space before the track ends withdraws the
      // pause.
      while (keys.keyWaiting()) {
        const int key = keys.readKey();
        if (key == 27) stop.store(true);
        if (key == ' ' || key == '\n' || key == '\r') pauseAsked = !pauseAsked;
      }
      const auto now = std::chrono::steady_clock::now();
      // At most about ten redraws a second, however often the player reports.
      if (now - drawn < std::chrono::milliseconds(100)) return;
      drawn = now;
      const auto t = static_cast<size_t>(at.track);
      // A track index outside the list, a negative one included once cast to size_t, gives an
      // empty title instead of a read past the end.
      const std::string title = t < source.tracks.size() ? source.tracks[t].title : "";
      // A pause inside a track would leave a hole on the tape: it waits for the track's end.
      const std::string status = deckStatusLine(source.name, static_cast<int>(source.tracks.size()), title, at);
      line.draw(pauseAsked ? inNotesLanguage("%s · pauses after this track", status.c_str()) : status);
    };
    control.atTrack = [&](int) { return pauseAsked ? AtTrack::Pause : AtTrack::Go; };
    control.paused = [&](int t) {
      // The request is used up here; left set, it would pause again before the following track.
      pauseAsked = false;
      line.clear();
      const TrackSource& next = source.tracks[static_cast<size_t>(t)];
      say(inNotesLanguage("Paused before track %d \"%s\": set the deck to RECORD-PAUSE, then press Space to go on "
                          "(Esc stops)",
                          next.number, next.title.c_str()));
      if (waitForGo(keys, stop) == Answer::Stop || countDown(countdown, source.name, line, keys, stop) == Answer::Stop) {
        // A stop during the pause is put into the shared flag as well, so the player's cancel and
        // the returned false agree.
        stop.store(true);
        return false;
      }
      say(inNotesLanguage("release PAUSE now"));
      return true;
    };
    SidePlayed played;
    // The control's callbacks refer to locals of this method, so they hold only for the length of
    // this call.
    deck.playSide(player, static_cast<int>(s), static_cast<int>(first), &control, &played);
    line.clear();
    const std::string at = clockOf(played.at.played, played.at.rate);
    if (played.underruns > 0) {
      say(inNotesLanguage("side %s: the sound device ran dry %s time(s): the tape has a gap there", source.name.c_str(),
                          std::to_string(played.underruns).c_str()));
    }
    switch (played.status) {
      case SidePlayed::Status::Played: return true;
      case SidePlayed::Status::Stopped:
        // A side begun at a later track offers two ways back: the whole side, or the track this
        // session started from.
        if (first > 0) {
          say(inNotesLanguage("side %s stopped at %s: rewind to the side's start and play it again (or to track %d's "
                              "start)",
                              source.name.c_str(), at.c_str(), source.tracks[first].number));
        } else {
          say(inNotesLanguage("side %s stopped at %s: rewind to the side's start and play it again",
                              source.name.c_str(), at.c_str()));
        }
        return false;
      // Leaves the switch for the message below, which gives the player's error in place of
      // rewinding advice.
      case SidePlayed::Status::Failed: break;
    }
    say(inNotesLanguage("side %s stopped at %s: %s", source.name.c_str(), at.c_str(), played.error.c_str()));
    return false;
  }
};

// What the prompt before side `s` asks: the first of the session sets the
// deck; then the tape is turned over, or the next tape put in.
std::string promptFor(const std::vector<SideSource>& sides, size_t s, size_t track, bool first, bool severalTapes) {
  const std::string name = sides[s].name;
  if (first && track > 0) {
    const TrackSource& from = sides[s].tracks[track];
    return inNotesLanguage("Side %s from track %d \"%s\": wind the tape to where it starts, set the deck to "
                           "RECORD-PAUSE, then press Space (Esc stops)",
                           name.c_str(), from.number, from.title.c_str());
  }
  if (first) return inNotesLanguage("Side %s: set the deck to RECORD-PAUSE, then press Space (Esc stops)", name.c_str());
  // With several tapes a side ending in A opens a new tape: "2A" asks for tape 2, while "2B" falls
  // through to turning the tape over.
  if (severalTapes && name.back() == 'A') {
    return inNotesLanguage("STOP the deck. Put in tape %s, set RECORD-PAUSE, press Space for side %s",
                           name.substr(0, name.size() - 1).c_str(), name.c_str());
  }
  return inNotesLanguage("STOP the deck. Turn the tape over, set RECORD-PAUSE, press Space for side %s", name.c_str());
}

}  // namespace

std::string deckStatusLine(const std::string& side, int tracks, const std::string& title, const PlayPosition& at) {
  // Clamped so that a position before the track's start reads 0:00 and one past its end reads the
  // full length. With a track starting at 90 s and lasting 240 s, a position of 100 s shows 0:10
  // of 4:00.
  const int64_t inTrack = std::clamp<int64_t>(at.played - at.trackStart, 0, at.trackLength);
  const int64_t left = std::max<int64_t>(0, at.sideLength - at.played);
  if (tracks == 0) {
    return inNotesLanguage("%s · side %s of %s", side.c_str(), clockOf(at.played, at.rate).c_str(),
                           clockOf(at.sideLength, at.rate).c_str());
  }
  return inNotesLanguage("%s %d/%d '%s' %s of %s · side %s of %s · left %s", side.c_str(), at.track + 1, tracks,
                         title.c_str(), clockOf(inTrack, at.rate).c_str(), clockOf(at.trackLength, at.rate).c_str(),
                         clockOf(at.played, at.rate).c_str(), clockOf(at.sideLength, at.rate).c_str(),
                         clockOf(left, at.rate).c_str());
}

int playPlanSides(const Invocation& run, const RecordedPlan& plan, const TrackSources& sources, Console& console,
                  Keyboard& keyboard) {
  PlayEntries deck{};
  std::string error;
  if (!loadPlayEntries(deck, error)) {
    console.note("nothing played: %s", localeText(error).c_str());
    return exit_code::playFailed;
  }
  return playSidesOn(deck, run, plan, sources, console, keyboard);
}

int playSidesOn(const PlayEntries& deck, const Invocation& run, const RecordedPlan& plan, const TrackSources& sources,
                Console& console, Keyboard& keyboard) {
  const std::vector<SideSource> sides = sidesOfPlan(plan);
  size_t side = 0, track = 0;
  // Settled before the player is opened, so a wrong side or track ends the run without touching
  // the device.
  if (!startOf(run.play, sides, plan.severalTapes(), side, track, console)) return exit_code::playFailed;
  PlayRequest request;
  request.sides = sides;
  request.sourceFolder = sources.folder();
  request.device = run.play.device;
  request.normalize = run.render.normalize;
  PlayOpened opened;
  deck.open(&request, &opened);
  if (opened.session == nullptr) {
    // Filled with the sides only so that problemLine can word each unreadable track.
    RenderRequest named;
    named.sides = sides;
    for (const TrackProblem& problem : opened.problems) {
      console.note("%s", localeText(problemLine(named, problem)).c_str());
    }
    if (opened.problems.empty()) {
      console.note("nothing played: %s", localeText(opened.error).c_str());
    } else {
      console.notePlural(opened.problems.size(), "nothing played: %zu track cannot be read",
                         "nothing played: %zu tracks cannot be read", opened.problems.size());
    }
    return exit_code::playFailed;
  }
  // Paired with the release below, which both the refused and the played path reach before the
  // player is closed.
  keyboard.resume();
  int code = exit_code::success;
  if (!keyboard.readsKeys()) {
    console.note("%s", "nothing played: --play needs the terminal's keyboard (standard input is not a terminal)");
    code = exit_code::playFailed;
  } else {
    const StopRequests stops;
    const BrokenPipesFail pipes;
    Session session{deck, opened.session, sides, console, keyboard, StopRequests::flag(), run.play.countdown,
                    run.play.tone ? &run.play.toneForm : nullptr};
    for (size_t s = side; s < sides.size(); ++s) {
      const bool first = s == side;
      // Only the first side uses the starting track; later ones begin at 0. One side not played
      // through, by a stop or a failure, ends the session with playFailed.
      if (!session.side(s, first ? track : 0, promptFor(sides, s, first ? track : 0, first, plan.severalTapes()))) {
        code = exit_code::playFailed;
        break;
      }
    }
    if (code == exit_code::success) session.say(inNotesLanguage("Side %s done: STOP the deck.", sides.back().name.c_str()));
  }
  keyboard.release();
  deck.close(opened.session);
  return code;
}
