// cd_disc_absent.cpp - readDisc for a build without libcdio: --cd says so.
#include "import/cd_disc.h"

DiscReading readDisc(const std::string& source) {
  DiscReading reading;
  reading.device = source.empty() ? "--cd" : source;
  reading.status = DiscReading::Status::NotBuiltIn;
  reading.reason = "this taplan-import was built without CD support (libcdio)";
  return reading;
}
