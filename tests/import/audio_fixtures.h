// audio_fixtures.h - audio files of known lengths and tags, made once per test
// program with Debian's own tools (sox, flac, lame, oggenc, opusenc, wavpack) in a
// temporary folder. Nothing is copied in from elsewhere.
#pragma once

#include <string>

#include "support/test_support.h"

namespace test {

// The folder holding them, made on first use. Fails the calling test (and
// returns "") when a tool fails; scripts/install-deps installs every one.
const std::string& audioFixtures();

// Runs a shell command; true when it exits 0.

}  // namespace test
