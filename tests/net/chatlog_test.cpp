// The chat log without a screen: the ring of twenty lines, the twenty-second life of a line stamped at its
// first showing, one removal per pass with the grace of the plain lines behind, the pause of an opening
// battle, and the newest lines that fit a screen's count.
#include "net/chatlog.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "shell/textwidget.h"

namespace {

class ChatLogTest : public ::testing::Test {
 protected:
  void SetUp() override { log.Clear(); }
  ChatLog log;
};

TEST_F(ChatLogTest, TwentyLinesAreHeldAndALongLineIsCut) {
  for (int i = 0; i < 21; ++i) log.AddLine(("line " + std::to_string(i)).c_str());
  EXPECT_EQ(log.Count(), CHAT_LOG_LINES);
  EXPECT_STREQ(log.Line(0), "line 1") << "the oldest went";
  EXPECT_STREQ(log.Line(19), "line 20");
  log.AddLine(std::string(300, 'x').c_str());
  EXPECT_EQ(std::string(log.Line(19)).size(), 127u);
}

// The ring's head goes round: after 45 lines the held ones are still the newest 20 in order; Clear empties
// it wherever its head stands, and it fills again from there.
TEST_F(ChatLogTest, TheRingKeepsTheNewestTwentyAsItsHeadGoesRoundAndClearEmptiesIt) {
  for (int i = 0; i < 45; ++i) log.AddLine(("line " + std::to_string(i)).c_str());
  ASSERT_EQ(log.Count(), CHAT_LOG_LINES);
  for (int i = 0; i < CHAT_LOG_LINES; ++i) EXPECT_EQ(log.Line(i), "line " + std::to_string(25 + i)) << i;
  EXPECT_EQ(log.NewestVisible(), CHAT_LOG_LINES - 1);
  log.StampLines(1000);
  log.changed = false;
  log.Clear();
  EXPECT_EQ(log.Count(), 0);
  EXPECT_TRUE(log.changed);
  EXPECT_EQ(log.NewestVisible(), -1);
  EXPECT_STREQ(log.Line(0), "");
  log.AddLine("after");
  ASSERT_EQ(log.Count(), 1);
  EXPECT_STREQ(log.Line(0), "after");
  // The cleared stamps are gone: the new line is stamped when first shown, not 20 s after the old ones.
  log.StampLines(30000);
  log.ExpireLines(30000 + CHAT_LOG_LINE_LIFE_MS);
  EXPECT_EQ(log.Count(), 1);
  EXPECT_EQ(log.ComposeVisibleText(CHAT_LOG_SCREEN_LINES, nullptr), "after");
}

// A second Init (a new network game) starts from nothing: no line, no pause, no widget remembered, the
// view following the newest line; Allocate alone gives a new empty ring as well.
TEST_F(ChatLogTest, ASecondInitOrAllocateStartsAfresh) {
  const textWidget panel(0, 0, 200, 40, "", nullptr, 0, 1, 0, 0, 0);
  for (int i = 0; i < 25; ++i) log.AddLine("old");
  log.ScrollTo(3);
  log.ComposeVisibleText(CHAT_LOG_SCREEN_LINES, &panel);
  log.changed = false;
  ASSERT_FALSE(log.NeedsComposing(&panel));
  log.Pause(5000);
  log.Init();
  EXPECT_EQ(log.Count(), 0);
  EXPECT_EQ(log.NewestVisible(), -1);
  EXPECT_FALSE(log.Paused());
  EXPECT_TRUE(log.changed);
  EXPECT_FALSE(log.expired);
  log.changed = false;
  EXPECT_TRUE(log.NeedsComposing(&panel)) << "the widget of the last game is forgotten";
  log.AddLine("new");
  EXPECT_EQ(log.ComposeVisibleText(CHAT_LOG_SCREEN_LINES, &panel), "new");
  // Not paused any more: the line is stamped and expires on time.
  log.RefreshWidget(nullptr, CHAT_LOG_SCREEN_LINES, 100000);
  log.RefreshWidget(nullptr, CHAT_LOG_SCREEN_LINES, 100000 + CHAT_LOG_LINE_LIFE_MS + 1);
  EXPECT_EQ(log.Count(), 0);
  for (int i = 0; i < 5; ++i) log.AddLine("more");
  log.ScrollTo(2);
  log.changed = false;
  log.Allocate();
  EXPECT_EQ(log.Count(), 0);
  EXPECT_EQ(log.NewestVisible(), -1);
  EXPECT_TRUE(log.changed);
  EXPECT_EQ(log.ComposeVisibleText(CHAT_LOG_SCREEN_LINES, nullptr), "");
  log.AddLine("again");
  EXPECT_STREQ(log.Line(0), "again");
  EXPECT_EQ(log.NewestVisible(), 0) << "the view follows the newest line of the new ring";
}

TEST_F(ChatLogTest, ALineLivesTwentySecondsFromItsFirstShowingAndTheyGoOneAPass) {
  log.AddLine("first");
  log.PrintSystemMessage("notice");
  log.AddLine("second");
  log.StampLines(1000);
  log.ExpireLines(21000);
  EXPECT_EQ(log.Count(), 3) << "exactly twenty seconds is not yet too old";
  log.changed = false;
  log.ExpireLines(21001);
  ASSERT_EQ(log.Count(), 2) << "one line per pass";
  EXPECT_TRUE(log.changed);
  EXPECT_TRUE(log.expired);
  // The plain line overdue behind it got ten seconds more; the system line did not.
  log.ExpireLines(21002);
  ASSERT_EQ(log.Count(), 1);
  EXPECT_STREQ(log.Line(0), "second");
  log.ExpireLines(31000);
  EXPECT_EQ(log.Count(), 1);
  log.ExpireLines(31002);
  EXPECT_EQ(log.Count(), 0);
}

TEST_F(ChatLogTest, APauseIsAddedToTheStampsAndNothingExpiresMeanwhile) {
  log.AddLine("before the battle");
  textWidget* none = nullptr;
  log.RefreshWidget(none, CHAT_LOG_SCREEN_LINES, 1000);
  log.Pause(5000);
  log.AddLine("during the opening");
  log.RefreshWidget(none, CHAT_LOG_SCREEN_LINES, 40000);
  EXPECT_EQ(log.Count(), 2) << "paused: neither stamped nor expired";
  log.ResumeAfterPause(8000);
  // The first line was 4 s old when the pause began: 3 s of pause later it has 16 s left.
  log.RefreshWidget(none, CHAT_LOG_SCREEN_LINES, 24000);
  EXPECT_EQ(log.Count(), 2);
  log.RefreshWidget(none, CHAT_LOG_SCREEN_LINES, 24001);
  EXPECT_EQ(log.Count(), 1);
  EXPECT_STREQ(log.Line(0), "during the opening");
}

TEST_F(ChatLogTest, TheNewestLinesThatFitAreComposedOldestFirst) {
  EXPECT_EQ(log.ComposeVisibleText(CHAT_LOG_SCREEN_LINES, nullptr), "");
  for (const char* line : {"a", "b", "c"}) log.AddLine(line);
  EXPECT_EQ(log.ComposeVisibleText(CHAT_LOG_SCREEN_LINES, nullptr), "a\nb\nc");
  EXPECT_EQ(log.ComposeVisibleText(2, nullptr), "b\nc");
}

// A received line reads "name: text", a "/me" line "name text"; a sender outside 0-7 counts as player 0.
TEST(ChatMessages, AReceivedLineGoesToTheLogUnderItsSendersName) {
  NetSessionHooks kept = gNetSessionHooks;
  gNetSessionHooks.showChatMessage = nullptr;
  gChatLog.Clear();
  ShowChatMessage("hello", 3);
  ShowChatMessage("/me waves", 12);
  ShowChatMessage("/ME bows", 1);
  ASSERT_EQ(gChatLog.Count(), 3);
  const std::string third = gChatLog.Line(2);
  EXPECT_EQ(third.substr(third.size() - 5), " bows") << "capitals read as small letters";
  EXPECT_EQ(third.find("/ME"), std::string::npos);
  const std::string first = gChatLog.Line(0), second = gChatLog.Line(1);
  EXPECT_EQ(first.substr(first.size() - 7), ": hello");
  EXPECT_EQ(second.substr(second.size() - 6), " waves");
  EXPECT_EQ(second.find("/me"), std::string::npos);
  EndNetworkGame();
  EXPECT_EQ(gChatLog.Count(), 0) << "the end of network play empties the log";
  // A received text is read within the message only, and no more of it than a line holds.
  std::vector<uint8_t> unterminated = NetMsg::InitChat("x");
  unterminated.resize(unterminated.size() - 2);
  unterminated.insert(unterminated.end(), 300, 'y');
  EXPECT_EQ(ChatMessageText(unterminated), std::string(127, 'y'));
  EXPECT_EQ(ChatMessageText(NetMsg::InitChat("short")), "short");
  gNetSessionHooks = kept;
}

}  // namespace

namespace {

std::vector<int> gSoundsHeard;

// Each kind of line plays its own sound, through the hook the main driver installs at start.
TEST(ChatLogSounds, EachLineIsHeardWithItsKindsSound) {
  ChatLog log;
  log.Init();
  gSoundsHeard.clear();
  gChatLogSound = [](int sound) { gSoundsHeard.push_back(sound); };
  log.AddLine("Brin: hello");
  log.PrintSystemMessage("ping");
  log.PrintPlayerJoinedMessage("Cal");
  log.PrintPlayerLeftMessage("Cal");
  log.PrintTimerMessage("30");
  EXPECT_EQ(gSoundsHeard, (std::vector<int>{CHAT_SOUND_CHAT, CHAT_SOUND_SYSTEM, CHAT_SOUND_JOINED, CHAT_SOUND_LEFT,
                                            CHAT_SOUND_TIMER}));
  EXPECT_EQ(log.Count(), 5);
  gChatLogSound = nullptr;
}

}  // namespace
