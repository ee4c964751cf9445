// counted_tries.h - searches whose tries cannot succeed are counted, not drawn.
// Before a side's tries begin, subset sums decide whether any try could put a
// tested total into the window. When none can, every try fails whatever it
// draws, and its number of draws is fixed by its size and the forced marks: the
// generator is moved on by that many steps, while the polls are still made,
// one per try and in order. Knows nothing of the plan or of either side.
#pragma once

#include <cstdint>
#include <span>

#include "optimiser/esc_poll.h"
#include "optimiser/random_generator.h"
#include "optimiser/remainder_proofs.h"
#include "optimiser/search_window.h"
#include "optimiser/track_picker.h"

// Tries per size, in both searches.
inline constexpr int triesPerSize = 10;

// True when no try of a search over these entries (seconds by entry) can put
// a tested total into the window. A tested total is the sum of the first k
// marked entries of a pick, with at least one marked entry behind them; with
// `forcedMarks` entries always marked first. Negative seconds, totals that
// could wrap and negative forced counts are never counted: false. With
// `proofs`, `entries` gives each entry's entry position, and the subset sums
// are worked out only when no planning before has asked the same.
// With ProofUse::KeptOnly the subset sums are never worked out: false unless
// the proofs already hold the answer.
enum class ProofUse : uint8_t { WorkOut, KeptOnly };
[[nodiscard]] bool noTryCanFit(std::span<const int32_t> seconds, int16_t forcedMarks, const Window& window,
                               RemainderProofs* proofs = nullptr, std::span<const int16_t> entries = {},
                               ProofUse use = ProofUse::WorkOut);

// The tries of sizes firstSize .. picker.count(), ten each, counted, as one
// search or as `searches` such searches in a row: a poll per try, in order.
// Without Esc the generator ends where the last try would leave it. When a
// poll finds Esc, the generator stands where that try began, so the caller
// draws it again for real and ends the search as that try would.
struct CountedTries {
  bool interrupted;
  int16_t search;  // searches made before the one that found Esc, or all of them
  int16_t size;    // of the try that found Esc
};
[[nodiscard]] CountedTries countTries(RandomGenerator& random, EscPoll& poll, const SlotPicker& picker,
                                      int16_t firstSize, int16_t searches = 1);
