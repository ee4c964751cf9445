// esc_poll.h - the searches' Esc poll, one per try. The polls a keyboard
// promises will find no key are counted here and handed over in one go, so a
// try costs no call to the keyboard; the others ask it as escapePressed does.
// The promises and their rules: platform/poll_promises.h.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"

class EscPoll {
 public:
  explicit EscPoll(Keyboard& keyboard)
      : keyboard_(keyboard), promises_(keyboard.promises()), promised_(promises_.quietPolls()) {}
  // The keyboard has seen every poll by the time the search returns.
  ~EscPoll() { handOver(); }
  EscPoll(const EscPoll&) = delete;
  EscPoll& operator=(const EscPoll&) = delete;

  // One poll: true when the key waiting was Esc.
  bool pressed() {
    if (counted_ < promised_) {
      ++counted_;
      return false;
    }
    return ask();
  }

  // Makes up to `polls` polls in a row; returns how many were made before the
  // one that found Esc (that one made too), or `polls` when none did.
  uint64_t pollsBeforeEsc(uint64_t polls) {
    uint64_t made = 0;
    while (made < polls) {
      const uint64_t quiet = promised_ - counted_;
      if (quiet != 0) {
        const uint64_t take = quiet < polls - made ? quiet : polls - made;
        counted_ += take;
        made += take;
        continue;
      }
      handOver();
      // Asked poll by poll until a key comes or the keyboard promises quiet
      // polls again; the counts stay in locals, out of memory, meanwhile.
      uint64_t asked = unpromised_;
      bool promised = false;
      while (made < polls && !promised) {
        if (keyboard_.keyWaiting()) {
          unpromised_ = 0;
          const bool esc = escapeRead(keyboard_);
          promised_ = promises_.quietPolls();
          if (esc) return made;
          asked = 0;
          promised = true;  // looked at again after a key, whatever it said
        } else if (++asked % recheckEvery == 0) {
          promised_ = promises_.quietPolls();
          promised = promised_ != 0;
        }
        ++made;
      }
      unpromised_ = asked;
    }
    return polls;
  }

 private:
  bool ask() {
    handOver();
    if (!keyboard_.keyWaiting()) {
      // A keyboard that could not promise a quiet poll is asked again only now
      // and then: it is most likely one that never can.
      if (++unpromised_ % recheckEvery == 0) promised_ = promises_.quietPolls();
      return false;
    }
    const bool esc = escapeRead(keyboard_);
    unpromised_ = 0;
    promised_ = promises_.quietPolls();
    return esc;
  }
  // Poll by poll only counted_ moves, so a quiet poll is one increment;
  // the keyboard and promised_ learn of them here, in one go.
  void handOver() {
    if (counted_ != 0) promises_.skipPolls(counted_);
    promised_ -= counted_;
    counted_ = 0;
  }

  static constexpr uint64_t recheckEvery = 64;

  Keyboard& keyboard_;
  PollPromises& promises_;
  uint64_t unpromised_ = 0;  // polls asked since the keyboard last promised none
  uint64_t promised_;      // quiet polls the keyboard promised at the last ask
  uint64_t counted_ = 0;  // of those, made and not yet handed over
};
