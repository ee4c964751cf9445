/*
 * Loads the play module, looks up its entry function under the build stamp, and lets that function
 * fill the caller's table; on failure the table stays untouched.
 */
#include "driver/play_loader.h"

#include "platform/loadable_module.h"
#include "play/play_module_stamp.h"

bool loadPlayEntries(PlayEntries& entries, std::string& error) {
  using Entries = void (*)(PlayEntries*);
  std::string loadError;
  const LoadedModule module = loadModule(TAPLAN_PLAY_MODULE, loadError);
  void* symbol = stampedEntry(module, "taplanPlayModuleStamp", playModuleStamp(), "taplanPlayEntries", "play",
                              loadError, error);
  if (symbol == nullptr) return false;
  reinterpret_cast<Entries>(symbol)(&entries);
  return true;
}
