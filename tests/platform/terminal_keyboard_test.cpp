/*
 * Drives a TerminalKeyboard against the slave side of a pseudo-terminal while the tests type into
 * the master side. The searches' poll, escapePressed(), is counted: before modeChangePolls calls
 * the settings and the input stay untouched, after that the keyboard takes the terminal and looks
 * at its input. escapeAmongKeys() is the other reader, which keeps a key for readKey() instead of
 * dropping it. Both release() and destruction must put the settings back, so the tests check the
 * mode from the slave as well as the keys.
 */
#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"

namespace {

// A result of 0 stands for a key that is not a plain byte. Esc followed by '[' or 'O' gives 0,
// while Esc followed by 'q', by a second Esc or by nothing stays 27. The second byte matters only
// after Esc: 'q' then '[' is still 'q'.
TEST(DecodeKey, OnlyEscBracketOrEscOBeginsASequence) {
  struct Case {
    unsigned char first;
    int next;  // -1: nothing came in time
    int key;
  };
  const Case cases[] = {{27, -1, 27}, {27, '[', 0}, {27, 'O', 0}, {27, 27, 27},  {27, 'q', 27},
                        {'q', -1, 'q'}, {'q', '[', 'q'}, {0, -1, 0}};
  for (const Case& c : cases) EXPECT_EQ(decodeKey(c.first, c.next), c.key) << int{c.first} << ' ' << c.next;
}

// A pseudo-terminal whose slave side the keyboard reads, as if it were the
// user's terminal.
class PseudoTerminal : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  // One write() carries all the bytes, so an escape sequence is not split up. A failed ASSERT here
  // leaves only type(), and the calling test goes on.
  void type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // ICANON serves as the sign of who holds the terminal: set while it is as the user left it,
  // clear once the keyboard has taken it.
  bool canonical() {
    termios now{};
    tcgetattr(slave_, &now);
    return (now.c_lflag & ICANON) != 0;
  }
  // The zero timeout asks without waiting. In canonical mode the slave counts as readable only
  // once a whole line has come, so a typed key without a newline would not show up here.
  bool unread() {
    pollfd p{slave_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }
  // Runs the searches' poll long enough for the keyboard to look at the
  // terminal a few times; true when one of the polls saw Esc.
  static bool pollForEsc(Keyboard& keys) {
    bool esc = false;
    // escapePressed() stands on the left of || so that it runs on every turn. The other way round,
    // the first Esc would end the polling and leave later bytes unread.
    for (uint64_t i = 0; i < 4 * TerminalKeyboard::checkEvery; ++i) esc = escapePressed(keys) || esc;
    return esc;
  }
  static void pollUntilModeChange(Keyboard& keys) {
    for (uint64_t i = 0; i < TerminalKeyboard::modeChangePolls; ++i) static_cast<void>(escapePressed(keys));
  }
  int master_ = -1, slave_ = -1;
};

TEST_F(PseudoTerminal, LeavesTheTerminalAloneForTheFirstMillionPolls) {
  TerminalKeyboard keys(slave_, false);
  type("\x1b");
  // Counting from 1 makes modeChangePolls - 1 polls, one short of the change. The first poll
  // inside pollForEsc() below is then the one that takes the terminal.
  for (uint64_t i = 1; i < TerminalKeyboard::modeChangePolls; ++i) ASSERT_FALSE(escapePressed(keys));
  EXPECT_TRUE(canonical());
  EXPECT_TRUE(pollForEsc(keys)) << "the Esc typed early becomes readable with the mode change";
  EXPECT_FALSE(canonical());
  keys.release();
  EXPECT_TRUE(canonical());
  type("\x1b");
  // The poll count is already past modeChangePolls, so a keyboard that forgot its release would
  // take the terminal again within these polls.
  for (uint64_t i = 0; i < 4 * TerminalKeyboard::checkEvery; ++i) ASSERT_FALSE(escapePressed(keys));
  EXPECT_TRUE(canonical()) << "once released, never taken again";
}

TEST_F(PseudoTerminal, KeysTypedAheadStayUntilTheModeChanges) {
  // The newline completes the line, which is what lets unread() see it while the terminal is still
  // canonical.
  type("ls\n");
  TerminalKeyboard keys(slave_, false);
  for (uint64_t i = 1; i < TerminalKeyboard::modeChangePolls; ++i) ASSERT_FALSE(escapePressed(keys));
  EXPECT_TRUE(unread()) << "a short run leaves the next command to the shell";
  // This Esc lands behind the three bytes of "ls\n", so it goes with the bytes dropped after 'l'
  // and is not reported.
  type("\x1b");
  EXPECT_FALSE(pollForEsc(keys)) << "once the mode changes they are the search's: 'l' is read, the rest dropped";
  EXPECT_FALSE(unread());
}

TEST_F(PseudoTerminal, OnlyEscBracketAndEscOBeginOtherKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    bool esc;
  };
  const Case cases[] = {
      {"lone Esc", "\x1b", true},
      {"cursor up", "\x1b[A", false},
      {"F5", "\x1b[15~", false},
      {"F1", "\x1bOP", false},
      {"cursor up, then Esc in the same write", "\x1b[A\x1b", false},
      {"Esc, then another key in the same write", "\x1bq", true},
      {"a plain key", "q", false},
      {"Esc behind another key", "q\x1b", false},
      {"two Escs in the same write", "\x1b\x1b", true},
      {"Esc, then cursor up in the same write", "\x1b\x1b[A", true},
  };
  TerminalKeyboard keys(slave_, false);
  // The change comes first, so that every case is read in the keyboard's own mode. The one
  // keyboard serves all cases, hence the check that each leaves no byte for the next.
  pollUntilModeChange(keys);
  for (const Case& c : cases) {
    type(c.bytes);
    EXPECT_EQ(pollForEsc(keys), c.esc) << c.name;
    EXPECT_FALSE(unread()) << c.name << ": every byte read or dropped";
  }
}

TEST_F(PseudoTerminal, RestoresOnDestruction) {
  termios before{};
  tcgetattr(slave_, &before);
  {
    TerminalKeyboard keys(slave_, false);
    pollUntilModeChange(keys);
    EXPECT_FALSE(canonical());
  }
  termios after{};
  tcgetattr(slave_, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
}

TEST_F(PseudoTerminal, GivesBackWhatAPagerSetMeanwhile) {
  TerminalKeyboard keys(slave_, false);
  termios pager{};
  tcgetattr(slave_, &pager);
  pager.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));  // as less sets it
  pager.c_cc[VMIN] = 1;
  // The settings change after the keyboard is constructed but before it takes the terminal. A
  // keyboard that saved them in its constructor would give back canonical mode and fail below.
  tcsetattr(slave_, TCSANOW, &pager);
  pollUntilModeChange(keys);
  keys.release();
  termios after{};
  tcgetattr(slave_, &after);
  EXPECT_EQ(after.c_lflag, pager.c_lflag);
  EXPECT_EQ(after.c_cc[VMIN], 1);
}

// Unlike the searches' poll, the sweep reads past the first key: "q" and then Esc counts as Esc
// here, and the 'q' is not kept.
TEST_F(PseudoTerminal, TheSweepKeepsTheFirstKeyThatIsNotEsc) {
  struct Case {
    const char* name;
    std::string bytes;
    bool esc;
    // A cursor key is kept as 0, so 0 cannot mean that there is none.
    int kept;  // -1: none
  };
  const Case cases[] = {
      {"a plain key", "q", false, 'q'},
      {"a plain key, then a cursor key", "q\x1b[A", false, 'q'},
      {"a cursor key", "\x1b[A", false, 0},
      {"Esc", "\x1b", true, -1},
      {"Esc behind another key", "q\x1b", true, -1},
  };
  TerminalKeyboard keys(slave_, false);
  Keyboard& asTheSweepSeesIt = keys;
  asTheSweepSeesIt.listenNow();
  EXPECT_EQ(keys.quietPolls(), 0u) << "listening: every poll asks";
  ASSERT_FALSE(keys.keyWaiting()) << "the first poll takes the terminal";
  EXPECT_FALSE(canonical());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type(c.bytes);
    pollfd p{slave_, POLLIN, 0};
    // Waits until the typed bytes have reached the slave side, since the sweep below looks only
    // once.
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    EXPECT_EQ(escapeAmongKeys(keys), c.esc);
    EXPECT_FALSE(unread()) << "every byte read: kept, or dropped";
    if (c.kept < 0) {
      EXPECT_FALSE(keys.keyWaiting());
      continue;
    }
    EXPECT_FALSE(escapeAmongKeys(keys)) << "looked at again, the kept key stays";
    EXPECT_EQ(keys.quietPolls(), 0u) << "the next poll must see it";
    ASSERT_TRUE(keys.keyWaiting());
    // Reading the key empties the keyboard's store, so the next case starts with nothing kept.
    EXPECT_EQ(keys.readKey(), c.kept);
    EXPECT_FALSE(keys.keyWaiting());
  }
  EXPECT_TRUE(keys.readsKeys());
  keys.release();
  EXPECT_FALSE(keys.readsKeys()) << "given back: no key comes any more";
}

TEST(ForStandardInput, NoTerminalMeansNoKeyboard) {
  // Under CTest standard input is not this process's terminal.
  if (isatty(STDIN_FILENO) != 0) GTEST_SKIP() << "run from a terminal";
  const auto keys = TerminalKeyboard::forStandardInput();
  EXPECT_FALSE(keys->readsKeys());
  // Goes ten polls past the count at which a keyboard on a terminal would change the mode.
  for (uint64_t i = 0; i < TerminalKeyboard::modeChangePolls + 10; ++i) ASSERT_FALSE(keys->keyWaiting());
}

}  // namespace
