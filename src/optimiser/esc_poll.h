// esc_poll.h - the searches' Esc poll, one per try. The polls a keyboard
// promises will find no key are counted here and handed over in one go, so a
// try costs no call to the keyboard; the others ask it as escapePressed does.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"

class EscPoll {
 public:
  explicit EscPoll(Keyboard& keyboard) : keyboard_(keyboard), quiet_(keyboard.quietPolls()) {}
  // The keyboard has seen every poll by the time the search returns.
  ~EscPoll() { handOver(); }
  EscPoll(const EscPoll&) = delete;
  EscPoll& operator=(const EscPoll&) = delete;

  // One poll: true when the key waiting was Esc.
  bool pressed() {
    if (quiet_ > 0) {
      --quiet_;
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
      if (quiet_ > 0) {
        const uint64_t take = quiet_ < polls - made ? quiet_ : polls - made;
        quiet_ -= take;
        counted_ += take;
        made += take;
      } else {
        if (ask()) return made;
        ++made;
      }
    }
    return polls;
  }

 private:
  bool ask() {
    handOver();
    const bool esc = escapePressed(keyboard_);
    quiet_ = keyboard_.quietPolls();
    return esc;
  }
  void handOver() {
    if (counted_ != 0) keyboard_.skipPolls(counted_);
    counted_ = 0;
  }

  Keyboard& keyboard_;
  uint64_t quiet_;
  uint64_t counted_ = 0;
};
