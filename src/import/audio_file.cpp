/*
 * Tells an audio file's format from its bytes and reads its length, tags and embedded picture
 * through TagLib. readAudioFile drives the rest: audioFormatOfContent names the format,
 * InputStream presents the already open file to TagLib under a name with that extension, and the
 * tags are then gathered from the basic Tag first and the property map second. embeddedPicture
 * runs only when asked for, and picks by container type. The caller's InputFile is read by
 * position and stays owned by the caller.
 */
#include "import/audio_file.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>
#include <taglib/tag.h>

#include <array>
#include <cstring>
#include <string_view>

#include "import/audio_track.h"

namespace {

// TagLib's own complaints about a damaged file would come out between ours,
// in another form; the caller says what matters.
class SilentListener : public TagLib::DebugListener {
 public:
  void printMessage(const TagLib::String&) override {}
};

void silenceTagLib() {
  // Static because TagLib keeps the bare pointer and may use it long after this call returns.
  static SilentListener listener;
  TagLib::setDebugListener(&listener);
}

// Takes the first value of a key that may hold several, as UTF-8; a missing key and an empty list
// both give an empty string.
std::string firstValue(const TagLib::PropertyMap& map, const char* key) {
  const auto found = map.find(key);
  if (found == map.end() || found->second.isEmpty()) return {};
  return found->second.front().to8Bit(true);
}

// "3" or "3/12": the leading number, 0 when there is none.
int leadingNumber(const std::string& text) {
  int value = 0;
  for (char c : text) {
    // The limit is tested before each digit is added, so the result cannot exceed 1000009 and the
    // int never overflows. "3/12" stops at the slash with 3, while " 3" gives 0.
    if (c < '0' || c > '9' || value > 100000) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// TagLib reads the input through this: by position from the one open file,
// and never writes (a File built on it cannot save).
class InputStream : public TagLib::IOStream {
 public:
  // Keeps a reference to the file, which must therefore outlive the stream; the name is copied
  // because name() hands out a pointer into it.
  InputStream(const InputFile& file, std::string name) : file_(file), name_(std::move(name)) {}
  TagLib::FileName name() const override { return name_.c_str(); }
  TagLib::ByteVector readBlock(unsigned long length) override {
    // seek may leave the position past the end. This test turns that into an empty block and keeps
    // the subtraction below from wrapping round.
    if (at_ >= file_.size() || length == 0) return {};
    const auto count = static_cast<std::size_t>(std::min<uint64_t>(length, file_.size() - at_));
    TagLib::ByteVector bytes(static_cast<unsigned>(count), '\0');
    const int64_t got = file_.readAt(at_, bytes.data(), count);
    // A short read shrinks the block to what arrived, and a failed one empties it, so the position
    // advances only over bytes really read.
    bytes.resize(static_cast<unsigned>(got < 0 ? 0 : got));
    at_ += bytes.size();
    return bytes;
  }
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return true; }
  void seek(long offset, Position p) override {
    const auto size = static_cast<int64_t>(file_.size());
    // The offset counts from the start unless one of the two tests below moves its base. In a file
    // of 1000 bytes, -128 from the end lands on 872; in one of 100 bytes it would be negative and
    // becomes 0.
    int64_t to = offset;
    if (p == Current) to += static_cast<int64_t>(at_);
    if (p == End) to += size;
    at_ = static_cast<uint64_t>(to < 0 ? 0 : to);
  }
  long tell() const override { return static_cast<long>(at_); }
  long length() override { return static_cast<long>(file_.size()); }
  void truncate(long) override {}

 private:
  const InputFile& file_;
  std::string name_;
  uint64_t at_ = 0;
};

bool startsWith(const std::string& bytes, std::size_t at, std::string_view magic) {
  // The length is checked first, so a head cut short by the end of the file is simply no match.
  return bytes.size() >= at + magic.size() && std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

// --- Embedded pictures ---

bool drawablePicture(const TagLib::ByteVector& data) {
  return data.startsWith(TagLib::ByteVector("\xFF\xD8\xFF", 3)) ||
         data.startsWith(TagLib::ByteVector("\x89PNG\r\n\x1A\n", 8));
}

// The front cover of several pictures, else the first the card can draw.
// `front(p)` tells a front cover, `data(p)` a picture's bytes.
template <typename List, typename Front, typename Data>
std::string chosenPicture(const List& pictures, Front front, Data data) {
  std::string first;
  for (const auto& picture : pictures) {
    const TagLib::ByteVector bytes = data(picture);
    // Tested before the front cover mark, so a front cover in another image format is passed over
    // in favour of a later JPEG or PNG.
    if (!drawablePicture(bytes)) continue;
    if (front(picture)) return std::string(bytes.data(), bytes.size());
    if (first.empty()) first.assign(bytes.data(), bytes.size());
  }
  return first;
}

std::string flacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
  return chosenPicture(
      pictures, [](const TagLib::FLAC::Picture* p) { return p->type() == TagLib::FLAC::Picture::FrontCover; },
      [](const TagLib::FLAC::Picture* p) { return p->data(); });
}

}  // namespace

namespace {

// The concrete file class decides where pictures are looked for; a type not listed here gives an
// empty string, as does a file with no usable picture.
std::string embeddedPicture(TagLib::File* opened) {
  if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(opened)) {
    if (!mpeg->hasID3v2Tag()) return {};
    const TagLib::ID3v2::FrameList& frames = mpeg->ID3v2Tag()->frameListMap()["APIC"];
    return chosenPicture(
        frames,
        [](const TagLib::ID3v2::Frame* f) {
          const auto* p = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(f);
          return p != nullptr && p->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover;
        },
        [](const TagLib::ID3v2::Frame* f) {
          const auto* p = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(f);
          // A frame of another class yields no bytes, which drawablePicture rejects, so it is
          // skipped like any unusable picture.
          return p != nullptr ? p->picture() : TagLib::ByteVector();
        });
  }
  if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(opened)) return flacPictures(flac->pictureList());
  if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(opened)) {
    TagLib::MP4::Tag* tag = mp4->tag();
    if (tag == nullptr || !tag->contains("covr")) return {};
    // MP4 says nothing of which picture is the front: the first drawable one.
    return chosenPicture(
        tag->item("covr").toCoverArtList(), [](const TagLib::MP4::CoverArt&) { return false; },
        [](const TagLib::MP4::CoverArt& art) { return art.data(); });
  }
  if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(opened)) {
    if (vorbis->tag() != nullptr) return flacPictures(vorbis->tag()->pictureList());
  }
  if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(opened)) {
    if (opus->tag() != nullptr) return flacPictures(opus->tag()->pictureList());
  }
  return {};
}

}  // namespace

// Skips leading ID3v2 tags, then compares the bytes that follow with known signatures. An empty
// result means nothing matched, and readAudioFile then goes by the file's extension.
std::string audioFormatOfContent(const InputFile& file) {
  uint64_t at = 0;
  std::string head = file.readAt(0, 10);
  bool tagged = false;
  // ID3v2 tags (several may follow each other) before the audio itself.
  while (head.size() == 10 && startsWith(head, 0, "ID3") && at < file.size()) {
    // Tag sizes carry seven bits in each byte, so the top bit is masked off. Size bytes 0, 0, 2, 1
    // mean 2 * 128 + 1 = 257, and with the 10-byte header the next read is 267 further on. A
    // footer, flagged by 0x10, adds 10 more. Each round moves at least 10 bytes forward, so the
    // loop ends.
    const auto b = [&](std::size_t i) { return uint64_t{static_cast<unsigned char>(head[i])} & 0x7F; };
    at += 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9)) + ((static_cast<unsigned char>(head[5]) & 0x10) ? 10 : 0);
    head = file.readAt(at, 10);
    tagged = true;
  }
  // Read again at greater length, because the 10 bytes used for tags do not reach the Ogg segment
  // count at byte 26.
  head = file.readAt(at, 64);
  if (startsWith(head, 0, "fLaC")) return "flac";
  if (startsWith(head, 0, "OggS")) {
    // The first packet names the codec; it starts after the page's segment table.
    const std::size_t segments = head.size() > 26 ? static_cast<unsigned char>(head[26]) : 0;
    // The page header is 27 bytes, followed by one byte per segment: with a single segment the
    // packet starts 28 bytes into the page.
    const std::string packet = file.readAt(at + 27 + segments, 8);
    if (startsWith(packet, 0, "OpusHead")) return "opus";
    if (startsWith(packet, 0, "\x7F" "FLAC")) return "oga";
    if (startsWith(packet, 0, "Speex")) return "spx";
    return "ogg";
  }
  if (startsWith(head, 0, "RIFF") && startsWith(head, 8, "WAVE")) return "wav";
  if (startsWith(head, 0, "FORM") && (startsWith(head, 8, "AIFF") || startsWith(head, 8, "AIFC"))) return "aiff";
  if (startsWith(head, 0, "wvpk")) return "wv";
  if (startsWith(head, 0, "MAC ")) return "ape";
  if (startsWith(head, 0, "TTA1")) return "tta";
  if (startsWith(head, 0, "MPCK") || startsWith(head, 0, "MP+")) return "mpc";
  // An MP4 file starts with a four-byte box size, so its mark is looked for at byte 4.
  if (startsWith(head, 4, "ftyp")) return "m4a";
  if (startsWith(head, 0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11")) return "wma";
  // An MPEG audio frame header: 11 bits of sync, a layer and a bit rate.
  const auto byte = [&](std::size_t i) { return i < head.size() ? static_cast<unsigned char>(head[i]) : 0u; };
  // Layer bits of zero are refused, which keeps out AAC in ADTS framing: its FF F1 has the same
  // sync. FF FB leaves 0x02 and is mp3, FF FD leaves 0x04 and is mp2. Bytes missing from a short
  // head count as 0 and fail the sync test.
  if (byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0 && (byte(1) & 0x06) != 0 && (byte(2) & 0xF0) != 0xF0) {
    return (byte(1) & 0x06) == 0x04 ? "mp2" : "mp3";
  }
  // A tag followed by no known signature is still taken for mp3, the usual carrier of ID3v2.
  return tagged ? "mp3" : "";
}

std::optional<AudioFacts> readAudioFile(const InputFile& file, const std::string& path, std::string& reason,
                                        bool withPicture) {
  silenceTagLib();
  // TagLib picks its reader by the stream's name: given the format the bytes
  // show, a FLAC file named .mp3 is read as FLAC.
  std::string format = audioFormatOfContent(file);
  if (format.empty()) format = lowerExtension(path);
  // Declared before the FileRef, which reads through it, so that it is destroyed after it.
  InputStream stream(file, "input." + format);
  TagLib::FileRef ref(&stream, true, TagLib::AudioProperties::Accurate);
  if (ref.isNull() || ref.audioProperties() == nullptr) {
    reason = "not an audio file this program reads";
    return std::nullopt;
  }
  AudioFacts facts;
  facts.format = format;
  facts.milliseconds = ref.audioProperties()->lengthInMilliseconds();
  if (const TagLib::Tag* tag = ref.tag()) {
    facts.title = tag->title().to8Bit(true);
    facts.artist = tag->artist().to8Bit(true);
    facts.album = tag->album().to8Bit(true);
    facts.track = static_cast<int>(tag->track());
    if (tag->year() != 0) facts.date = std::to_string(tag->year());
  }
  const TagLib::PropertyMap map = ref.file()->properties();
  facts.albumArtist = firstValue(map, "ALBUMARTIST");
  // The first key with a value replaces the bare year taken from the tag; ORIGINALDATE counts only
  // when DATE is absent or empty, and with neither the year stays.
  for (const char* key : {"DATE", "ORIGINALDATE"}) {
    const std::string date = firstValue(map, key);
    if (!date.empty()) {
      facts.date = date;
      break;
    }
  }
  facts.disc = leadingNumber(firstValue(map, "DISCNUMBER"));
  // Tag gives 0 for no track number, so the text property is a second chance.
  if (facts.track == 0) facts.track = leadingNumber(firstValue(map, "TRACKNUMBER"));
  if (withPicture) facts.picture = embeddedPicture(ref.file());
  return facts;
}

// Compares exactly, so the extension must come in lower case and without its dot: "mp3" is known,
// "MP3" and ".mp3" are not.
bool isAudioExtension(const std::string& lowerExtension) {
  // What TagLib 1.13 opens by name.
  static constexpr std::array<std::string_view, 23> kKnown = {
      "flac", "mp3", "mp2", "ogg", "oga", "opus", "spx", "m4a", "m4b", "m4p", "mp4", "3g2",
      "wav", "aif", "aiff", "aifc", "afc", "wv", "ape", "mpc", "tta", "wma", "asf"};
  for (std::string_view known : kKnown) {
    if (lowerExtension == known) return true;
  }
  return false;
}
