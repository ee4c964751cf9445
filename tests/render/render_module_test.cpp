// The program's way to the renderer: the module, loaded from beside the executable.
#include "driver/render_loader.h"

#include <gtest/gtest.h>

#include "render/render_fixtures.h"
#include "render/render_test_support.h"
#include "support/test_support.h"

namespace {

TEST(RenderModule, RendersThroughTheLoadedModule) {
  const std::string dir = test::renderSources();
  ASSERT_FALSE(dir.empty());
  test::TempDir out;
  RenderRequest request;
  request.folder = out.path();
  // The track is given by its bare file name, which is resolved against this folder.
  request.sourceFolder = dir;
  request.format = RenderFormat::Wav;
  request.sides = {test::side("1A", {test::track("t440.flac", 1, 2)}, 0.5)};
  // The empty control passes neither a cancel flag nor a progress callback, so the module has to
  // cope without both.
  const RenderResult result = renderSidesThroughModule(request, {});
  ASSERT_EQ(result.status, RenderResult::Status::Written) << result.error;
  // The 0.5 s lead-in is 22050 frames at 44100 Hz, and the 2.25 s track is 99225.
  EXPECT_EQ(test::readSound(out.path() + "/1A.wav").frames(), 22050 + 99225);
  EXPECT_EQ(test::namesIn(out.path()), (std::set<std::string>{"1A.wav", "1A.m3u8"}));
}

}  // namespace
