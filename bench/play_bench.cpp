// Plays one side from the files named on the command line to a sound device
// at its own pace, the way the play module does, and prints what the deck
// needs of it: the time to open the session (every track checked, the device
// tried), the underruns, and how far the position told (frames written less
// the device's delay) was from what had been played. What had been played is
// the device's clock: the side's last frame is played when the device has
// played out, so the first was played the side's length before. Not a test:
// bench/play-soundness runs it through a PulseAudio null sink under load.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "play/deck_player.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: taplan_play_bench DEVICE FILE...\n");
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  PlayRequest request;
  request.device = argv[1];
  SideSource side{"A", {}, 1, 2};
  for (int i = 2; i < argc; ++i) {
    TrackSource track;
    track.path = argv[i];
    track.number = i - 1;
    track.title = track.path;
    side.tracks.push_back(track);
  }
  request.sides.push_back(side);

  const auto opening = Clock::now();
  PlayOpened opened;
  const auto player = DeckPlayer::open(request, opened);
  const double openMs = std::chrono::duration<double, std::milli>(Clock::now() - opening).count();
  if (player == nullptr) {
    for (const TrackProblem& p : opened.problems) std::fprintf(stderr, "%s: %s\n", p.path.c_str(), p.reason.c_str());
    std::fprintf(stderr, "not played: %s\n", opened.error.c_str());
    return 1;
  }
  struct Told {
    Clock::time_point at;
    int64_t played;
  };
  std::vector<Told> told;
  told.reserve(1 << 20);
  PlayControl control;
  control.progress = [&](const PlayPosition& at) { told.push_back({Clock::now(), at.played}); };
  const auto start = Clock::now();
  const SidePlayed played = player->playSide(0, 0, control);
  const auto end = Clock::now();
  if (played.status != SidePlayed::Status::Played) {
    std::fprintf(stderr, "not played through: %s\n", played.error.c_str());
    return 1;
  }
  const int rate = played.at.rate;
  const double length = static_cast<double>(played.at.sideLength) / rate;
  const auto firstPlayed = end - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(length));
  // Each position told against the device's clock, from the first sound to the last.
  std::vector<double> off;
  for (const Told& t : told) {
    if (t.at <= firstPlayed || t.played <= 0 || t.played >= played.at.sideLength) continue;
    const double clock = std::chrono::duration<double>(t.at - firstPlayed).count();
    off.push_back((static_cast<double>(t.played) / rate - clock) * 1000);
  }
  // The offsets' spread: the least, the quartiles, the most.
  std::vector<double> sorted = off;
  std::sort(sorted.begin(), sorted.end());
  const auto at = [&](double q) {
    return sorted.empty() ? 0.0 : sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
  };
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%.1f min side at %d Hz: opened in %.1f ms, played in %.2f s, %d underrun(s); position told less "
              "the device's clock over %zu reports: least %+.1f ms, quartiles %+.1f / %+.1f / %+.1f ms, "
              "most %+.1f ms; peak memory %.1f MB\n",
              length / 60, rate, openMs, std::chrono::duration<double>(end - start).count(), played.underruns,
              off.size(), at(0), at(0.25), at(0.5), at(0.75), at(1), static_cast<double>(usage.ru_maxrss) / 1024);
  return 0;
}
