// play_module.cpp - the entry of the play module (taplan-play.so): its stamp,
// and the deck player behind one table of C-callable functions, for the
// program to load when a run plays its sides. Built from the same sources as
// the library the tests use.
#include "play/deck_player.h"
#include "play/play_module_stamp.h"

#include <exception>

namespace {

// No exception leaves the module: the program may not expect one from a C name.
void openSession(const PlayRequest* request, PlayOpened* opened) {
  try {
    opened->session = DeckPlayer::open(*request, *opened).release();
  } catch (const std::exception& error) {
    opened->session = nullptr;
    opened->error = error.what();
  }
}

void playSide(void* session, int side, int first, const PlayControl* control, SidePlayed* played) {
  try {
    *played = static_cast<DeckPlayer*>(session)->playSide(side, first, *control);
  } catch (const std::exception& error) {
    *played = SidePlayed{};
    played->error = error.what();
  }
}

void playTone(void* session, double hertz, double dbfs, const std::atomic<bool>* cancel, std::string* error) {
  try {
    *error = static_cast<DeckPlayer*>(session)->playTone(hertz, dbfs, *cancel);
  } catch (const std::exception& failure) {
    *error = failure.what();
  }
}

void closeSession(void* session) { delete static_cast<DeckPlayer*>(session); }

}  // namespace

extern "C" __attribute__((visibility("default"))) void taplanPlayModuleStamp(ModuleStamp* stamp) {
  *stamp = playModuleStamp();
}

extern "C" __attribute__((visibility("default"))) void taplanPlayEntries(PlayEntries* entries) {
  *entries = PlayEntries{openSession, playSide, playTone, closeSession};
}
