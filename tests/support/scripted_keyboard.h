// scripted_keyboard.h - a keyboard whose keys arrive at chosen polls, for
// tests and fuzzing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/keyboard.h"

// Keys that become waiting from a given poll on; for tests and fuzzing.
// Poll numbers count every keyWaiting() call from 1.
class ScriptedKeyboard final : public Keyboard, public PollPromises {
 public:
  static constexpr int esc = 27;

  // The keys are typed just before poll number `poll` (1 = before anything polls).
  void typeAt(uint64_t poll, std::vector<int> keys) {
    for (int key : keys) script_.push_back({poll, key});
  }
  bool keyWaiting() override {
    ++polls_;
    return kept_ >= 0 || (next_ < script_.size() && script_[next_].first <= polls_);
  }
  int readKey() override {
    if (kept_ >= 0) return std::exchange(kept_, -1);
    return next_ < script_.size() ? script_[next_++].second : 0;
  }
  void keepKey(int key) override { kept_ = key; }
  // Quiet up to the poll before the next key is typed, so the searches' bulk
  // counting is what the tests see.
  PollPromises& promises() override { return *this; }
  uint64_t quietPolls() const override {
    if (kept_ >= 0) return 0;
    if (next_ >= script_.size()) return UINT64_MAX;
    const uint64_t typed = script_[next_].first;
    return typed > polls_ + 1 ? typed - polls_ - 1 : 0;
  }
  void skipPolls(uint64_t count) override { polls_ += count; }

  uint64_t polls() const { return polls_; }
  // Keys taken from the script; a kept key counts once.
  size_t keysRead() const { return next_; }
  bool keyKept() const { return kept_ >= 0; }

 private:
  std::vector<std::pair<uint64_t, int>> script_;
  size_t next_ = 0;
  uint64_t polls_ = 0;
  int kept_ = -1;
};
