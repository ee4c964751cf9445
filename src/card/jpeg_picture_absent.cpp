// jpeg_picture_absent.cpp - a card module built without libjpeg: a JPEG
// cover is refused, with the reason; a PNG is still drawn.
#include "card/jpeg_picture.h"

bool decodeJpeg(const std::string&, DecodedPicture&, std::string& reason) {
  reason = "a JPEG, and this card module was built without libjpeg (a PNG is read)";
  return false;
}
