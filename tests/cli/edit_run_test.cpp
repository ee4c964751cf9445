// taplan --edit on a terminal, as a user meets it: driven in tmux with real
// keystrokes and its screen read back: the lists and bars, Japanese titles in
// full width, a resize, writing the list, quitting with the list not written,
// and the terminal's settings as they were after every way out. Each step
// waits for what the screen shows, never for a length of time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/curses_screen.h"
#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto patience = std::chrono::seconds(30);  // only a hung run ever waits this long

// Six tracks, one of them Japanese, code page 932 with CR LF.
std::string listData() {
  return "; my tape\r\nOne,Artist,5:00,\r\nTwo,Artist,4:00,\r\n" + test::sjis("日本語のタイトル,歌手,3:20,\r\n") +
         "Four,Artist,3:00,\r\nFive,Artist,4:20,\r\nSix,Artist,3:40,\r\n";
}

// One tmux server of its own, running the editor in an 80 x 24 window; the
// shell around it notes the terminal's settings before and after, and the exit code.
class Editor {
 public:
  explicit Editor(const test::TempDir& dir, const std::string& args = "")
      : dir_(dir), socket_("taplan-edit-" + std::to_string(::getpid()) + "-" + std::to_string(count_++)) {
    // A script file: no shell between here and the pane reads its $s.
    const std::string script = "cd '" + dir.path() + "' || exit\necho $$ > shell\nstty -g > before\nLANG=C.UTF-8 '" TAPLAN_EXE
                               "' --edit LIST.TXT " + args + " 2> err\nr=$?\nstty -g > after\necho $r > code\nsleep 600\n";
    const std::string file = dir.write("run.sh", script);
    tmux("new-session -d -x 80 -y 24 \"sh '" + file + "'\"");
  }
  ~Editor() { tmux("kill-server"); }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  bool tmux(const std::string& command) const {
    return test::shell("tmux -L " + socket_ + " -f /dev/null " + command + " >/dev/null 2>&1");
  }
  void keys(const std::string& keys) const { tmux("send-keys -t 0 " + keys); }
  std::string screen() const {
    const std::string file = dir_.path() + "/screen";
    test::shell("tmux -L " + socket_ + " capture-pane -p -t 0 > '" + file + "'");
    return test::readFile(file);
  }
  // Waits until the screen shows `text`; false when it never does.
  bool shows(const std::string& text) const {
    for (const auto end = Clock::now() + patience; Clock::now() < end;) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // The exit code once the editor ended, or -1.
  int code() const {
    for (const auto end = Clock::now() + patience; Clock::now() < end;) {
      const std::string text = test::readFile(dir_.path() + "/code");
      if (!text.empty()) return std::stoi(text);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  // The pane's terminal settings now, as `stty -g` gives them.
  std::string settingsNow() const {
    const std::string file = dir_.path() + "/now";
    test::shell("stty -g < $(tmux -L " + socket_ + " display -p -t 0 '#{pane_tty}') > '" + file + "'");
    return test::readFile(file);
  }
  std::string settingsBefore() const { return test::readFile(dir_.path() + "/before"); }
  bool settingsKept() const {
    const std::string before = test::readFile(dir_.path() + "/before");
    return !before.empty() && before == test::readFile(dir_.path() + "/after");
  }
  // The editor's own process, a child of the shell that started it.
  std::string pid() const {
    const std::string file = dir_.path() + "/pid";
    test::shell("cd '" + dir_.path() + "' && pgrep -x -P $(cat shell) taplan > pid");
    std::string text = test::readFile(file);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

 private:
  const test::TempDir& dir_;
  std::string socket_;
  static inline int count_ = 0;
};

// The row of the screen holding `text`, and the column (not the byte) it starts at.
int columnOf(const std::string& screen, const std::string& text) {
  const std::size_t at = screen.find(text);
  if (at == std::string::npos) return -1;
  const std::size_t line = screen.rfind('\n', at);
  return textColumns(screen.substr(line == std::string::npos ? 0 : line + 1, at - (line + 1)));
}

bool haveTmux() { return test::shell("command -v tmux >/dev/null"); }

TEST(EditOnATerminal, ShowsThePlanWithJapaneseTitlesInTheirColumns) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps)";
  test::TempDir dir;
  dir.write("LIST.TXT", listData());
  Editor editor(dir);
  ASSERT_TRUE(editor.shows("re-planned by the exact search")) << editor.screen();
  const std::string screen = editor.screen();
  EXPECT_NE(screen.find("日本語のタイトル"), std::string::npos) << screen;
  EXPECT_NE(screen.find("11:40 of 11:50, 0:10 left"), std::string::npos) << screen;
  // The Japanese title takes two columns a character: the artists and times stay in line.
  EXPECT_EQ(columnOf(screen, "歌手"), columnOf(screen, "Artist        4:00")) << screen;
  EXPECT_EQ(columnOf(screen, "3:20"), columnOf(screen, "4:00")) << screen;
  editor.keys("?");
  EXPECT_TRUE(editor.shows("The keys")) << editor.screen();
  editor.keys("q");
  EXPECT_EQ(editor.code(), 0);
  EXPECT_TRUE(editor.settingsKept());
}

TEST(EditOnATerminal, FollowsAResize) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps)";
  test::TempDir dir;
  dir.write("LIST.TXT", listData());
  Editor editor(dir);
  ASSERT_TRUE(editor.shows("Side B")) << editor.screen();
  EXPECT_EQ(columnOf(editor.screen(), "Side B"), 40);
  editor.tmux("resize-window -t 0 -x 120 -y 30");
  for (const auto end = Clock::now() + patience; Clock::now() < end && columnOf(editor.screen(), "Side B") != 60;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(columnOf(editor.screen(), "Side B"), 60) << editor.screen();
  editor.keys("q");
  EXPECT_EQ(editor.code(), 0);
  EXPECT_TRUE(editor.settingsKept());
}

TEST(EditOnATerminal, WritesTheListWithItsPins) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps)";
  test::TempDir dir;
  const std::string list = dir.write("LIST.TXT", listData());
  Editor editor(dir);
  ASSERT_TRUE(editor.shows("re-planned")) << editor.screen();
  editor.keys("u");  // track 1 skipped
  ASSERT_TRUE(editor.shows("not written")) << editor.screen();
  editor.keys("w");
  ASSERT_TRUE(editor.shows("written")) << editor.screen();
  editor.keys("q");
  EXPECT_EQ(editor.code(), 0);
  EXPECT_EQ(test::readFile(list), "; my tape\r\n;@skip\r\n" + listData().substr(11));
  EXPECT_TRUE(editor.settingsKept());
}

TEST(EditOnATerminal, WMakesTheOutputsOfThePlanShown) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps)";
  test::TempDir dir;
  dir.write("LIST.TXT", listData());
  Editor editor(dir, "--sheet=sheet.txt");
  ASSERT_TRUE(editor.shows("re-planned")) << editor.screen();
  editor.keys("u");  // track 1 off the tape: the sheet follows the screen
  editor.keys("W");
  ASSERT_TRUE(editor.shows("W: written")) << editor.screen();
  editor.keys("w q");
  EXPECT_EQ(editor.code(), 0);
  const std::string sheet = test::readFile(dir.path() + "/sheet.txt");
  EXPECT_NE(sheet.find("Side A\n   0:00 -    3:00  1. track 4: Four"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("Unrecorded\n  track 1: One"), std::string::npos) << sheet;
  EXPECT_TRUE(editor.settingsKept());
}

// q, Esc and Ctrl-C all ask when the list is not written; n stays, y quits
// and leaves the file as it was.
TEST(EditOnATerminal, QuittingWithTheListNotWrittenAsks) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps)";
  for (const char* quit : {"q", "Escape", "C-c"}) {
    test::TempDir dir;
    const std::string list = dir.write("LIST.TXT", listData());
    Editor editor(dir);
    ASSERT_TRUE(editor.shows("re-planned")) << quit;
    editor.keys("u");
    editor.keys(quit);
    ASSERT_TRUE(editor.shows("y quits without writing")) << quit << "\n" << editor.screen();
    editor.keys("n");
    editor.keys(quit);
    ASSERT_TRUE(editor.shows("y quits without writing")) << quit;
    editor.keys("y");
    EXPECT_EQ(editor.code(), 0) << quit;
    EXPECT_EQ(test::readFile(list), listData()) << quit;
    EXPECT_TRUE(editor.settingsKept()) << quit;
  }
}

TEST(EditOnATerminal, ASignalGivesTheTerminalBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps)";
  test::TempDir dir;
  dir.write("LIST.TXT", listData());
  Editor editor(dir);
  ASSERT_TRUE(editor.shows("re-planned")) << editor.screen();
  const std::string pid = editor.pid();
  ASSERT_FALSE(pid.empty());
  ASSERT_TRUE(test::shell("kill -TERM " + pid));
  EXPECT_EQ(editor.code(), 128 + 15);
  EXPECT_TRUE(editor.settingsKept());
}

// A stop gives the terminal back; going on takes it again, the screen drawn
// whole at the next key. (The pane's shell has no job control, so the stop
// itself is the kernel's to drop: what is tested is the way out and back in.)
TEST(EditOnATerminal, AStopGivesTheTerminalBackAndContinuingTakesItAgain) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps)";
  test::TempDir dir;
  dir.write("LIST.TXT", listData());
  Editor editor(dir);
  ASSERT_TRUE(editor.shows("re-planned")) << editor.screen();
  const std::string pid = editor.pid();
  ASSERT_FALSE(pid.empty());
  const std::string editing = editor.settingsNow();
  EXPECT_NE(editing, editor.settingsBefore());
  ASSERT_TRUE(test::shell("kill -TSTP " + pid));
  for (const auto end = Clock::now() + patience; Clock::now() < end && editor.settingsNow() != editor.settingsBefore();) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(editor.settingsNow(), editor.settingsBefore());
  ASSERT_TRUE(test::shell("kill -CONT " + pid));
  for (const auto end = Clock::now() + patience; Clock::now() < end && editor.settingsNow() != editing;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(editor.settingsNow(), editing);
  editor.keys("Down");
  EXPECT_TRUE(editor.shows("Side A")) << editor.screen();
  editor.keys("q");
  EXPECT_EQ(editor.code(), 0);
  EXPECT_TRUE(editor.settingsKept());
}

TEST(EditWithoutATerminal, Refuses) {
  test::TempDir dir;
  dir.write("LIST.TXT", listData());
  const test::ProcessRun run = test::runProcess(TAPLAN_EXE, {"--edit", "LIST.TXT"}, dir.path());
  EXPECT_EQ(run.code, 99);
  EXPECT_NE(run.err.find("--edit needs a terminal"), std::string::npos) << run.err;
}

}  // namespace
