// poll_promises.h - the bookkeeping between a keyboard and the searches' Esc
// poll (optimiser/esc_poll.h), which polls once per try, millions of times a
// second: polls the keyboard promises will find no key are counted by the
// poller, not asked one by one. Keys themselves are keyboard.h's.
//
// The protocol, all of it:
// - quietPolls() = n: the next n keyWaiting() calls would all say no. A
//   keyboard that cannot tell says 0 and is asked at every poll.
// - The poller makes up to n polls by counting them, and hands them over with
//   skipPolls(m), m <= n, before it calls keyWaiting() or quietPolls() again
//   and before it lets go of the keyboard. The keyboard then stands where m
//   keyWaiting() calls would have left it, so the polls that ask the terminal
//   are the same ones, counted or asked.
// - After a key is read the promise is asked for anew. A poller promised 0
//   asks again only now and then: such a keyboard most likely never promises.
// - A promise holds while that poller alone uses the keyboard: listenNow(),
//   listenAsUsual() and Keyboard::keepKey() are called between searches.
// - listenNow(): for a task that polls a few times a second (the seed sweep).
//   From the next poll on, every poll asks the keyboard and nothing is
//   promised; a keyboard that waits before it takes the terminal takes it at
//   that poll. listenAsUsual() goes back to the searches' pace.
#pragma once

#include <cstdint>

class PollPromises {
 public:
  virtual uint64_t quietPolls() const = 0;
  // Stands for `count` keyWaiting() calls that quietPolls() promised say no.
  virtual void skipPolls(uint64_t count) = 0;
  virtual void listenNow() {}
  virtual void listenAsUsual() {}

 protected:
  PollPromises() = default;
  PollPromises(const PollPromises&) = default;
  PollPromises& operator=(const PollPromises&) = default;
  ~PollPromises() = default;
};

// Promises nothing: every poll asks the keyboard.
class AskEveryPoll final : public PollPromises {
 public:
  uint64_t quietPolls() const override { return 0; }
  void skipPolls(uint64_t) override {}
};

// Promises every poll: the keyboard never has a key.
class NeverAKey final : public PollPromises {
 public:
  uint64_t quietPolls() const override { return UINT64_MAX; }
  void skipPolls(uint64_t) override {}
};
