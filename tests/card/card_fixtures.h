// card_fixtures.h - the plans the card's tests draw: the longest lists with the
// longest titles, an empty side B, a Japanese title, a measured tape with
// gaps, start times and a note.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "card/card_content.h"

namespace test {

// A 26-byte text, the longest a data file allows, by turns in Latin capitals,
// in mixed case and in 13 double-byte characters; `n` keeps each one apart.
inline std::string longTitle(int n) {
  static const std::array<const char*, 10> fullWidth = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  const std::string digits = std::to_string(100 + n).substr(1);
  switch (n % 3) {
    case 0:
      return "MIDNIGHT MOTORWAY MEMORY" + digits;
    case 1:
      return "Summer Night City Blues " + digits;
    default:
      return std::string("思い出の夏の物語第") + fullWidth[static_cast<std::size_t>(n / 10)] +
             fullWidth[static_cast<std::size_t>(n % 10)] + "番目";
  }
}

inline std::string longArtist(int n) { return n % 2 ? "Tokyo Sunset Band Orchestra" : "星野みどりと夜明けの楽団と"; }

// 30 tracks, 15 a side, every title and artist 26 bytes.
inline CardContent fullPlan() {
  CardContent c;
  c.title = "Drive Tape 1996 Summer";
  for (int n = 1; n <= 30; ++n) (n <= 15 ? c.sideA : c.sideB).push_back({longTitle(n), longArtist(n), 60 + 7 * n});
  c.targetSeconds = 45 * 60;
  c.toleranceSeconds = 30;
  c.origin = "seed 4711";
  return c;
}

// Five tracks a side of the full plan, the other twenty unrecorded: more than
// the flap holds.
inline CardContent mostlyUnrecorded() {
  CardContent c = fullPlan();
  std::vector<CardTrack> all = c.sideA;
  all.insert(all.end(), c.sideB.begin(), c.sideB.end());
  c.sideA.assign(all.begin(), all.begin() + 5);
  c.sideB.assign(all.begin() + 5, all.begin() + 10);
  c.unrecorded.assign(all.begin() + 10, all.end());
  c.targetSeconds = 10 * 60;
  return c;
}

// Everything on side A; two tracks left over for the flap.
inline CardContent emptySideB() {
  CardContent c;
  c.title = "One Side Only";
  c.sideA = {{"夏の終わりのハーモニー", "星野みどり", 292},
             {"City Lights", "Tokyo Sunset Band", 261},
             {"Blue Moon Avenue", "", 318}};
  c.unrecorded = {{"潮風のメロディー", "星野みどり", 1205}, {"Long Goodbye", "The Harbour", 1502}};
  c.targetSeconds = 23 * 60;
  c.toleranceSeconds = 10;
  c.origin = "exact";
  return c;
}

inline CardContent japaneseTitle() {
  CardContent c;
  c.title = "夏のドライブ・テープ";
  c.sideA = {{"夏の終わりのハーモニー", "星野みどり", 292}, {"真夜中のドア", "松本ゆり", 325}};
  c.sideB = {{"City Lights", "Tokyo Sunset Band", 261}, {"風をあつめて", "はっぴいえんど", 187}};
  c.targetSeconds = 10 * 60;
  c.toleranceSeconds = 30;
  c.origin = "seed 1";
  return c;
}

// A measured C-60 side (32:09) with a lead-in, gaps and a margin; the start
// times shown, a two-line note and a track left over.
inline CardContent measuredTape() {
  CardContent c;
  c.title = "Kissaten Tape 1996";
  c.sideA = {{"夏の終わりのハーモニー", "星野みどり", 292}, {"真夜中のドア", "松本ゆり", 325}, {"Rain", "Trio", 181}};
  c.sideB = {{"City Lights", "Tokyo Sunset Band", 261}, {"風をあつめて", "はっぴいえんど", 187}};
  c.unrecorded = {{"Long Goodbye", "The Harbour", 1502}};
  c.tape = {60, 32 * 60 + 9, 5, 3, 10};
  c.startTimes = true;
  c.note = "1996.8.14 録音\nTDK AD 60 · Dolby B";
  c.origin = "seed 7";
  return c;
}

// A real album's list as the recorded plan holds it, in full: one artist on
// every track, titles longer than a data file's field, a long album title.
inline CardContent oneArtistAlbum() {
  CardContent c;
  c.title = "Midnight Motorway: The Complete Tokyo Sessions 1996 (Deluxe Edition)";
  const std::vector<std::string> titles = {
      "Overture to a Summer Night on the Shuto Expressway", "真夜中のドアを開けて、あの夏の日の約束を思い出す",
      "City Lights (Extended Version)", "Rain on the Harbour Bridge", "風をあつめて走る午前三時のハイウェイ",
      "Plastic Love Letters From Shibuya", "Long Goodbye", "Farewell Song for the Last Train Home (Live)"};
  for (std::size_t i = 0; i < titles.size(); ++i)
    (i < 4 ? c.sideA : c.sideB).push_back({titles[i], "Sakura Yamamoto and the Evening Orchestra", 240 + 11 * static_cast<int32_t>(i)});
  c.targetSeconds = 20 * 60;
  c.toleranceSeconds = 30;
  c.origin = "seed 3";
  return c;
}

// Long titles in full and an artist per track: rows take second lines.
inline CardContent longTitles() {
  CardContent c = oneArtistAlbum();
  c.title = "Drive";
  const std::vector<std::string> artists = {"Tokyo Sunset Band", "星野みどりと夜明けの楽団"};
  for (std::size_t i = 0; i < c.sideA.size(); ++i) c.sideA[i].artist = artists[i % 2];
  for (std::size_t i = 0; i < c.sideB.size(); ++i) c.sideB[i].artist = artists[(i + 1) % 2];
  return c;
}

}  // namespace test
