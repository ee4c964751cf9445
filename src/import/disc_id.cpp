/*
 * Lays a table of contents out as libdiscid expects it and returns the ID libdiscid computes; each
 * failure fills `error` and yields nothing.
 */
#include "import/disc_id.h"

#include <discid/discid.h>

#include <memory>

namespace {

struct DiscIdFree {
  void operator()(DiscId* disc) const { discid_free(disc); }
};

constexpr int kMostTracks = 99;

}  // namespace

std::optional<std::string> discIdOf(const DiscToc& toc, std::string& error) {
  const std::size_t count = toc.starts.size();
  // These checks keep the copy below inside `offsets`: first 2 and last 4 need exactly three
  // starts, which fill slots 2 to 4. A default DiscToc (last 0) stops here.
  if (toc.first < 1 || toc.last > kMostTracks || toc.last < toc.first ||
      count != static_cast<std::size_t>(toc.last - toc.first + 1)) {
    error = "its table of contents has no tracks the disc ID can count";
    return std::nullopt;
  }
  // discid_put's form: [0] the lead-out, then each track's start at its number.
  int offsets[kMostTracks + 1] = {};
  offsets[0] = static_cast<int>(toc.leadOut);
  for (std::size_t i = 0; i < count; ++i) {
    offsets[static_cast<std::size_t>(toc.first) + i] = static_cast<int>(toc.starts[i]);
  }
  const std::unique_ptr<DiscId, DiscIdFree> disc(discid_new());
  if (!disc) {
    error = "libdiscid could not start";
    return std::nullopt;
  }
  if (discid_put(disc.get(), toc.first, toc.last, offsets) == 0) {
    error = std::string("libdiscid refused its table of contents: ") + discid_get_error_msg(disc.get());
    return std::nullopt;
  }
  // Copied, as the characters belong to `disc`, freed on return.
  return std::string(discid_get_id(disc.get()));
}
