// Renders one side from the files named on the command line, the way the
// render module does, or measures its levels (--levels: "levels" alone,
// "flac-levels" on the render's own pass), and prints the time it took
// against the audio's length and the process's peak memory. Not a test:
// bench/render-speed runs it.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "render/side_levels.h"
#include "render/side_renderer.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: taplan_render_bench flac|wav|flac-normalize|levels|flac-levels OUTDIR FILE...\n");
    return 2;
  }
  const std::string mode = argv[1];
  RenderRequest request;
  request.folder = argv[2];
  request.format = mode == "wav" ? RenderFormat::Wav : RenderFormat::Flac;
  request.normalize = mode == "flac-normalize";
  request.levels = mode == "flac-levels";
  SideSource side{"A", {}, 5, 3};
  for (int i = 3; i < argc; ++i) {
    TrackSource track;
    track.path = argv[i];
    track.number = i - 2;
    track.title = track.path;
    side.tracks.push_back(track);
  }
  request.sides.push_back(side);

  const auto start = std::chrono::steady_clock::now();
  if (mode == "levels") {
    const LevelsResult levels = measureSideLevels(request, {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (levels.status != RenderResult::Status::Written || levels.sides.empty()) {
      std::fprintf(stderr, "not measured: %s\n", levels.error.c_str());
      return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const SideLevels& measured = levels.sides[0];
    std::printf("%-16s the side's levels: %6.2f s, loudest %.1f LUFS at %.1f s, peak memory %.1f MB\n", mode.c_str(),
                seconds, measured.loudestLufs, static_cast<double>(measured.loudest.frame) / measured.rate,
                static_cast<double>(usage.ru_maxrss) / 1024);
    return 0;
  }
  const RenderResult result = renderSides(request, {});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (result.status != RenderResult::Status::Written) {
    for (const TrackProblem& p : result.problems) std::fprintf(stderr, "%s: %s\n", p.path.c_str(), p.reason.c_str());
    std::fprintf(stderr, "not rendered: %s\n", result.error.c_str());
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const SideReport& report = result.sides[0];
  std::printf("%-16s %5.1f min side at %d Hz/%d bit: %6.2f s, %6.0f x real time, peak memory %.1f MB\n", mode.c_str(),
              report.seconds / 60, report.sampleRate, report.bits, seconds, report.seconds / seconds,
              static_cast<double>(usage.ru_maxrss) / 1024);
  return 0;
}
