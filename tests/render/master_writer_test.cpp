// The master's audio in each of its forms, read back with libsndfile: the
// track files joined are the side file sample for sample whatever the
// sources' rates and depths; the texts and MD5SUMS beside them; a stop
// leaves nothing.
#include "render/master_writer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <filesystem>

#include "render/render_fixtures.h"
#include "render/render_test_support.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Read {
  int rate = 0, channels = 0, format = 0;
  std::vector<int> samples;
};

Read readInts(const std::string& path) {
  Read out;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return out;
  out.rate = info.samplerate;
  out.channels = info.channels;
  out.format = info.format;
  out.samples.resize(static_cast<size_t>(info.frames) * 2);
  out.samples.resize(static_cast<size_t>(sf_readf_int(file, out.samples.data(), info.frames)) * 2);
  sf_close(file);
  return out;
}

// One tape: side A a 44.1 kHz FLAC and a mono WAV, side B a 48 kHz 24-bit
// FLAC; a lead-in and a gap.
MasterRequest requestFor(MasterFormat format) {
  MasterRequest request;
  request.sourceFolder = test::renderSources();
  request.format = format;
  const std::string ext = masterExtension(format);
  MasterTape tape;
  tape.a = {test::side("A", {test::track("t440.flac", 1, 2), test::track("t660_mono.wav", 2, 1)}, 0.5, 0.25),
            "A" + ext, {"tracks/A_01" + ext, "tracks/A_02" + ext}};
  tape.b = {test::side("B", {test::track("t880_48k24.flac", 3, 2)}, 0.5, 0.25), "B" + ext, {"tracks/B_01" + ext}};
  request.tapes.push_back(tape);
  request.texts = [](const std::vector<MasterTapeReport>& tapes) {
    return std::vector<MasterText>{{"tracklist.txt", std::to_string(tapes[0].a.frames) + "\n"}};
  };
  return request;
}

TEST(MasterWriter, EachFormTheTrackFilesJoinedAreTheSide) {
  struct Row {
    MasterFormat format;
    int subformat, major;
  };
  const Row rows[] = {
      {MasterFormat::Wav16, SF_FORMAT_PCM_16, SF_FORMAT_WAV},
      {MasterFormat::Wav24, SF_FORMAT_PCM_24, SF_FORMAT_WAV},
      {MasterFormat::Flac, SF_FORMAT_PCM_16, SF_FORMAT_FLAC},
  };
  for (const Row& row : rows) {
    const std::string ext = masterExtension(row.format);
    SCOPED_TRACE(ext + " " + std::to_string(masterBits(row.format)));
    const test::TempDir dir;
    const MasterRequest request = requestFor(row.format);
    FolderBatch folder;
    std::string reason;
    ASSERT_TRUE(folder.open(dir.path() + "/out", reason)) << reason;
    const MasterResult result = writeMaster(request, RenderControl{}, folder);
    ASSERT_EQ(result.status, RenderResult::Status::Written) << result.error;
    ASSERT_TRUE(folder.commit(reason)) << reason;
    const std::string out = dir.path() + "/out/";
    EXPECT_TRUE(test::shell("cd '" + out + "' && md5sum -c --quiet MD5SUMS"));
    EXPECT_EQ(test::readFile(out + "tracklist.txt"), std::to_string(result.tapes[0].a.frames) + "\n");
    for (const MasterSide* side : {&request.tapes[0].a, &request.tapes[0].b}) {
      const Read whole = readInts(out + side->audioPath);
      EXPECT_EQ(whole.rate, masterSampleRate);
      EXPECT_EQ(whole.channels, 2);
      EXPECT_EQ(whole.format & SF_FORMAT_SUBMASK, row.subformat);
      EXPECT_EQ(whole.format & SF_FORMAT_TYPEMASK, row.major);
      std::vector<int> joined;
      for (const std::string& path : side->trackPaths) {
        const Read track = readInts(out + path);
        EXPECT_EQ(track.format, whole.format) << path;
        joined.insert(joined.end(), track.samples.begin(), track.samples.end());
      }
      EXPECT_TRUE(joined == whole.samples) << side->audioPath << ": the track files joined are not the side";
    }
    // Side A: the lead-in, then its first track's music (2.25 s at 44.1 kHz).
    const MasterSideReport& a = result.tapes[0].a;
    ASSERT_EQ(a.tracks.size(), 2u);
    EXPECT_EQ(a.tracks[0].start, 22050);
    EXPECT_EQ(a.tracks[0].frames, 99225);
    EXPECT_EQ(a.tracks[1].start, 22050 + 99225 + 11025);
    EXPECT_EQ(a.tracks[0].fileFrames, a.tracks[1].start);
    EXPECT_EQ(a.tracks[0].fileFrames + a.tracks[1].fileFrames, a.frames);
  }
}

// Stopped (Esc, Ctrl-C), the batch holds only what the caller discards.
TEST(MasterWriter, AStopLeavesNothing) {
  const test::TempDir dir;
  const std::atomic<bool> stop{true};
  RenderControl control;
  control.cancel = &stop;
  {
    FolderBatch folder;
    std::string reason;
    ASSERT_TRUE(folder.open(dir.path() + "/out", reason)) << reason;
    const MasterResult result = writeMaster(requestFor(MasterFormat::Wav16), control, folder);
    EXPECT_EQ(result.status, RenderResult::Status::Cancelled);
  }
  EXPECT_TRUE(test::namesIn(dir.path()).empty());
}

}  // namespace
