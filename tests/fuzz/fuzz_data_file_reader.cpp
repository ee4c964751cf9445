// The data file reader on arbitrary bytes.
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/console.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/data_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Must run before the write: its first call enters the scratch folder, and the file name is
  // relative.
  fuzz::scratchDir();
  fuzz::writeDataFile("CDDATA.TXT", data, size);
  StringSink sink;
  StringSink notes;
  Console console(sink, notes);
  // The deciding byte also stays in the file: a leading ';' (0x3B, odd) selects the comment form,
  // a leading '"' (0x22, even) does not.
  if (size > 0 && (data[0] & 1) != 0) console.useDataForm(data_format::commentForm);
  static TapePlan plan;
  // The static plan outlives the call, so an earlier input's tracks must be cleared.
  plan = TapePlan{};
  // Success or failure alike, the plan must stay whole.
  static_cast<void>(readDataFile(console, "CDDATA.TXT", plan));
  // Checked first because the loop indexes by this count.
  if (plan.trackCount < 0 || plan.trackCount > maxTracks) std::abort();
  for (int16_t k = 0; k < plan.trackCount; ++k) {
    const TrackEntry& t = plan.tracks[toIndex(k)];
    if (t.title[26] != '\0' || t.artist[26] != '\0' || t.released[10] != '\0') std::abort();
    // Loading must leave the entry order as the identity: 0, 1, 2 for three tracks.
    if (plan.entryOrder[toIndex(k)] != k) std::abort();
  }
  return 0;
}
