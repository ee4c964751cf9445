// exit_codes.h - the exit codes of both programs, in one place. taplan's first
// codes and 99 and 100 are the original program's; taplan-import's are its
// own. Each program reaches main with one of these as a value.
#pragma once

namespace exit_code {

// --- taplan ---
inline constexpr int success = 0;
inline constexpr int optimisationFailed = 1;
inline constexpr int sideBFailed = 2;
inline constexpr int interrupted = 3;
inline constexpr int programError = 4;
inline constexpr int cardFailed = 73;   // the insert card could not be made or written
inline constexpr int sheetFailed = 73;  // the recording sheet could not be written
inline constexpr int renderFailed = 73; // the side files could not be made or written
inline constexpr int playFailed = 73;   // --play could not play every side asked through
inline constexpr int writeFailed = 74;  // standard output could not be written
inline constexpr int usageShown = 99;
inline constexpr int dataFileFailed = 100;
inline constexpr int unknownOutcome = 255;

// --- taplan-import ---
namespace import {
inline constexpr int ok = 0;
inline constexpr int tooManyTracks = 1;  // or a choice that picks none
inline constexpr int usage = 2;
inline constexpr int inputFault = 3;     // written, but some input failed
inline constexpr int noTracks = 4;
inline constexpr int writeFailed = 5;
inline constexpr int noDisc = 6;         // --cd: no drive, no disc or an unreadable one; nothing written
}  // namespace import

}  // namespace exit_code
