// The multiplayer window's rules (a listed game's status, who may join and host, the hot-seat names, the
// hosted game's name), the session list behind the server browser's seam, and the window and its dialogs
// run as a player runs them: hot seat from the menu with named people, the buttons without a persona name,
// a full game not joined, a locked game's password asked.
#include "net/mpwindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/frontend_fixture.h"
#include "frontend/frontmenus.h"
#include "game/texttables.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/netgame.h"
#include "net/netsession.h"
#include "render/sdlgraph.h"
#include "shell/button.h"
#include "support/scripted_input.h"
#include "support/virtual_clock.h"

namespace {

constexpr int32_t kResultOk = 30722;

CDPlaySession* Session(const char* name, int players, int maxPlayers, const char* lock = "") {
  auto* s = new CDPlaySession;
  snprintf(s->name, sizeof s->name, "%s", name);
  snprintf(s->lock, sizeof s->lock, "%s", lock);
  s->players = players;
  s->maxPlayers = maxPlayers;
  return s;
}

TEST(MultiplayerRules, AListedGamesStatusAndWhoMayJoinIt) {
  struct Case {
    int players, maxPlayers;
    const char* lock;
    const char* persona;
    int32_t status;
    bool mayJoin;
  };
  const Case cases[] = {
      {2, 4, "", "Aldra", SESSION_OPEN, true},
      {2, 4, "PassProtected", "Aldra", SESSION_LOCKED, true},
      {4, 4, "", "Aldra", SESSION_FULL, false},
      {4, 4, "PassProtected", "Aldra", SESSION_FULL, false},  // full first: a password does not open it
      {5, 4, "", "Aldra", SESSION_FULL, false},
      {1, 4, "", "", SESSION_OPEN, false},  // nobody logged on
  };
  for (const Case& c : cases) {
    CDPlaySession* s = Session("Oak", c.players, c.maxPlayers, c.lock);
    EXPECT_EQ(SessionStatus(*s), c.status) << c.players << "/" << c.maxPlayers << " " << c.lock;
    EXPECT_EQ(MayJoinSession(s, c.persona), c.mayJoin) << c.players << "/" << c.maxPlayers << " " << c.lock;
    delete s;
  }
  EXPECT_FALSE(MayJoinSession(nullptr, "Aldra")) << "no row selected";
  EXPECT_TRUE(MayHostGame("Aldra"));
  EXPECT_FALSE(MayHostGame(""));
}

TEST(MultiplayerRules, HotSeatWantsTwoNames) {
  EXPECT_FALSE(HotSeatNamesReady({}));
  EXPECT_FALSE(HotSeatNamesReady({"Ada", "", "", ""}));
  EXPECT_TRUE(HotSeatNamesReady({"", "Ada", "", "Brom"})) << "any two of the eight";
  EXPECT_EQ(FilledHotSeatNames({"Ada", "Brom", "Cyra", "", "", "", "", "Dun"}), 4);
}

TEST(MultiplayerRules, AHostedGameIsNamedWithItsLanguageAndItsHost) {
  EXPECT_EQ(HostedGameName(0, "Oak"), "[EN]Oak");
  EXPECT_EQ(HostedGameName(3, "Oak"), "[DE]Oak");
  EXPECT_EQ(HostedGameName(6, "Oak"), "[RU]Oak");
  EXPECT_EQ(HostedGameName(7, "Oak"), "[EN]Oak") << "an unknown language";
  const std::string session = HostedSessionName("[EN]Oak", "Aldra");
  ASSERT_EQ(session.size(), 13u);
  EXPECT_EQ(session[7], SESSION_NAME_SEPARATOR);
  std::string game, host;
  SplitSessionName(session.c_str(), game, host);
  EXPECT_EQ(game, "[EN]Oak");
  EXPECT_EQ(host, "Aldra");
  SplitSessionName("Lonely", game, host);
  EXPECT_EQ(game, "Lonely");
  EXPECT_EQ(host, "");
  EXPECT_EQ(SessionListScrollRange(5), 0);
  EXPECT_EQ(SessionListScrollRange(15), 3);
}

TEST(MultiplayerRules, TheArrayOwnsItsItemsAndShiftsThem) {
  CAutoArray<int> a(2);
  for (int i = 0; i < 5; ++i) a.Add(new int(i));
  EXPECT_EQ(a.GetCount(), 5);
  EXPECT_EQ(a.GetAt(5), nullptr);
  EXPECT_EQ(a.GetAt(-1), nullptr);
  int* taken = a.RemoveAt(1);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 1);
  delete taken;
  EXPECT_EQ(*a.GetAt(1), 2) << "the rest shifted down";
  EXPECT_TRUE(a.InsertAt(0, new int(9)));
  EXPECT_EQ(*a.GetAt(0), 9);
  int* eight = new int(8);
  EXPECT_FALSE(a.InsertAt(7, eight)) << "past the end";
  delete eight;
  EXPECT_FALSE(a.SetAt(6, nullptr));
  a.DeleteAll();
  EXPECT_EQ(a.GetCount(), 0);
}

// The server browser as the seam sees it: a refresh is asked, the lists complete later.
struct FakeBrowser {
  int refreshes = 0;
  int unlocks = 0;
  bool complete = false;
  std::vector<ServerListEntry> entries;
};
FakeBrowser* gBrowser = nullptr;

void InstallFakeBrowser(FakeBrowser& browser) {
  gBrowser = &browser;
  gMultiplayerStore.refreshServers = [] { ++gBrowser->refreshes; };
  gMultiplayerStore.serversRefreshed = [] { return gBrowser->complete; };
  gMultiplayerStore.serverCount = [] { return static_cast<int>(gBrowser->entries.size()); };
  gMultiplayerStore.serverEntry = [](int i, ServerListEntry& out) {
    if (i < 0 || i >= static_cast<int>(gBrowser->entries.size())) return false;
    out = gBrowser->entries[static_cast<size_t>(i)];
    return true;
  };
  gMultiplayerStore.unlockServerList = [] { ++gBrowser->unlocks; };
}

ServerListEntry Entry(const char* name, uint32_t players, uint32_t maxPlayers, const char* password = "") {
  ServerListEntry e;
  e.players = players;
  e.maxPlayers = maxPlayers;
  snprintf(e.serverName, sizeof e.serverName, "%s", name);
  snprintf(e.password, sizeof e.password, "%s", password);
  return e;
}

class MultiplayerSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMultiPlayerWindowForTests();
    gMultiplayerStore = {};  // nothing listed, nothing pending, unless a test puts its own in
  }
  void TearDown() override {
    ResetMultiPlayerWindowForTests();
    gBrowser = nullptr;
  }
};

TEST_F(MultiplayerSessions, TheListIsRefreshedAtMostOnceASecondAndFilledWhenTheBrowserIsDone) {
  VirtualClock clock(5000);
  FakeBrowser browser;
  InstallFakeBrowser(browser);
  browser.entries = {Entry("[EN]Oak\xFA" "Aldra", 2, 4), Entry("[EN]Ash\xFA" "Brin", 3, 3, "PassProtected")};
  CHeroSessions list;
  ListSessions(list);
  EXPECT_EQ(browser.refreshes, 1);
  EXPECT_EQ(list.GetCount(), 0) << "the browser's lists are not complete yet";
  browser.complete = true;
  clock.Advance(400);
  ListSessions(list);
  EXPECT_EQ(browser.refreshes, 1) << "a second refresh within a second starts nothing";
  EXPECT_EQ(list.GetCount(), 0) << "and shows an empty list";
  EXPECT_EQ(browser.unlocks, 0);
  clock.Advance(600);
  ListSessions(list);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(browser.unlocks, 1) << "the browser's lock released once the entries are taken";
  EXPECT_EQ(SessionStatus(*list.GetAt(0)), SESSION_OPEN);
  EXPECT_EQ(SessionStatus(*list.GetAt(1)), SESSION_FULL);
  std::string game, host;
  SplitSessionName(list.GetAt(0)->name, game, host);
  EXPECT_EQ(game, "[EN]Oak");
  EXPECT_EQ(host, "Aldra");
  list.DeleteAll();
}

TEST_F(MultiplayerSessions, WithoutABrowserNothingIsListed) {
  VirtualClock clock(5000);
  CHeroSessions list;
  ListSessions(list);
  clock.Advance(2000);
  ListSessions(list);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(MultiplayerAddress, TheLocalAddressIsDottedText) {
  char buffer[16];
  if (!GetIPAddress(buffer, sizeof buffer)) GTEST_SKIP() << "this machine's name has no IPv4 address";
  unsigned a = 0, b = 0, c = 0, d = 0;
  EXPECT_EQ(sscanf(buffer, "%u.%u.%u.%u", &a, &b, &c, &d), 4) << buffer;
  char small[8];
  EXPECT_FALSE(GetIPAddress(small, sizeof small)) << "a buffer that cannot hold every address";
}

// --- The window, run ---------------------------------------------------------------------------------------

std::string gPersona;

class MultiplayerWindowRun : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    ResetMultiPlayerWindowForTests();
    gMultiplayerStore = {};  // nothing listed, nothing pending, unless a test puts its own in
    gPersona.clear();
    gMultiplayerStore.personaName = [] { return gPersona; };
    gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
      gNotices.push_back(text ? text : "");
    };
    gNotices.clear();
  }
  void TearDown() override {
    ResetMultiPlayerWindowForTests();
    gBrowser = nullptr;
    // The session a failed join leaves open, and the store client it left for the store pump (which does
    // not run here), go, so that the next test's network starts from nothing.
    ResetNetGameForTests();
    vorlix_steamResetForTests();
    FrontEndTest::TearDown();
  }
  static void Type(ScriptedInput& script, const char* text) {
    for (const char* p = text; *p; ++p) script.Press(static_cast<unsigned char>(*p));
  }
  // The hot-seat button, clicked where the window shows it.
  static void ClickHotSeat(ScriptedInput& script) {
    const int32_t x = (vorlix_getEnlargedWidth() - 800) / 2 + 217, y = 501;
    script.Move(x, y).LeftDown(x, y).LeftUp(x, y);
  }
  static bool Enabled(heroWindow& window, int id) {
    widget* w = window.GetWidget(id);
    return w && !(w->flags & WIDGET_DISABLED);
  }
  static std::vector<std::string> gNotices;
};
std::vector<std::string> MultiplayerWindowRun::gNotices;

// The menu's Multiplayer with hot seat: OK waits for a second name; the people are counted and named.
TEST_F(MultiplayerWindowRun, HotSeatFromTheMenuSeatsTheNamedPeople) {
  ScriptedInput script;
  ClickHotSeat(script);
  Type(script, "Ada");
  script.Press(13);  // OK with one name: nothing happens
  script.Press(9);   // Tab to the second entry
  Type(script, "Brom");
  script.Press(13);
  ASSERT_TRUE(OpenMultiplayerWindow(true));
  EXPECT_EQ(script.Remaining(), 0u);
  EXPECT_EQ(gpWindowManager->result, kResultOk);
  EXPECT_EQ(gGameType, GAME_TYPE_HOT_SEAT);
  EXPECT_EQ(gHumanPlayerCount, 2);
  EXPECT_EQ(gHotSeatNames, (std::vector<std::string>{"Ada", "Brom"}));
}

// Cancel in the hot-seat dialog keeps the window; the window's cancel leaves one person at this machine.
TEST_F(MultiplayerWindowRun, CancelLeavesOnePersonHere) {
  ScriptedInput script;
  ClickHotSeat(script);
  Type(script, "Ada");
  script.Press(27);  // the dialog's cancel
  script.Press(27);  // the window's
  EXPECT_FALSE(OpenMultiplayerWindow(true));
  EXPECT_EQ(script.Remaining(), 0u);
  EXPECT_EQ(gGameType, 0);
  EXPECT_EQ(gHumanPlayerCount, 1);
  EXPECT_TRUE(gHotSeatNames.empty());
}

TEST_F(MultiplayerWindowRun, WithoutAPersonaNameNeitherOnlineNorHostNorJoin) {
  TMultiPlayerWindow window(true, false);
  window.online = true;  // even online
  window.sessions.Add(Session("[EN]Oak\xFA" "Aldra", 1, 4));
  window.selectedRow = 0;
  window.UpdateButtons();
  EXPECT_FALSE(Enabled(window, MP_ID_ONLINE));
  EXPECT_FALSE(Enabled(window, MP_ID_HOST));
  EXPECT_FALSE(Enabled(window, MP_ID_JOIN));
  EXPECT_TRUE(Enabled(window, MP_ID_HOT_SEAT));
  gPersona = "Brin";
  window.UpdateButtons();
  EXPECT_TRUE(Enabled(window, MP_ID_ONLINE));
  EXPECT_TRUE(Enabled(window, MP_ID_HOST));
  EXPECT_TRUE(Enabled(window, MP_ID_JOIN));
}

TEST_F(MultiplayerWindowRun, AnInvitedWindowOffersNoHotSeat) {
  TMultiPlayerWindow window(true, true);
  EXPECT_EQ(window.GetWidget(MP_ID_HOT_SEAT), nullptr);
  EXPECT_NE(window.GetWidget(MP_ID_CANCEL), nullptr);
}

int gConnects = 0;

// A full game cannot be joined; a locked one asks its password first, and its cancel joins nothing.
TEST_F(MultiplayerWindowRun, AFullGameIsNotJoinedAndALockedOneAsksItsPassword) {
  gPersona = "Brin";
  gConnects = 0;
  gMultiplayerStore.connectToBrowserServer = [](int) {
    ++gConnects;
    return false;
  };
  TMultiPlayerWindow window(true, false);
  window.Show(0, false);
  window.online = true;
  gGameType = GAME_MODE_NETWORK;
  window.sessions.Add(Session("[EN]Oak\xFA" "Aldra", 4, 4));
  window.sessions.Add(Session("[EN]Ash\xFA" "Cal", 1, 4, "PassProtected"));
  window.selectedRow = 0;
  window.UpdateButtons();
  EXPECT_FALSE(Enabled(window, MP_ID_JOIN)) << "the full game";
  EXPECT_FALSE(window.Join());
  EXPECT_EQ(gConnects, 0);
  window.selectedRow = 1;
  window.UpdateButtons();
  EXPECT_TRUE(Enabled(window, MP_ID_JOIN)) << "the locked game";
  {
    ScriptedInput script;
    script.Press(27);  // the password dialog's cancel
    EXPECT_FALSE(window.Join());
    EXPECT_EQ(script.Remaining(), 0u) << "a dialog took the Escape";
    EXPECT_EQ(script.Taken().size(), 2u);
  }
  EXPECT_EQ(gConnects, 0) << "cancelled before connecting";
  {
    ScriptedInput script;
    Type(script, "oak");
    script.Press(13);
    EXPECT_FALSE(window.Join()) << "the store did not connect";
    EXPECT_EQ(window.typedPassword, "oak");
  }
  EXPECT_EQ(gConnects, 1);
  ASSERT_FALSE(gNotices.empty());
  EXPECT_EQ(gNotices.back(), GeneralText(MP_JOIN_FAILED_TEXT)) << "the failed join is told";
  window.Hide(false);
  EndNetworkGame();
  vorlix_steamResetForTests();
}

// The input dialog's OK waits for the entry it requires.
TEST_F(MultiplayerWindowRun, TheInputDialogsOkWaitsForItsEntry) {
  for (bool passwordOnly : {false, true}) {
    CMPInputDlg dialog(passwordOnly ? nullptr : "Name", "Password");
    EXPECT_FALSE(Enabled(dialog, MP_INPUT_ID_OK));
    ScriptedInput script;
    script.Press(13);  // refused: empty
    Type(script, "x");
    script.Press(13);
    gpWindowManager->RunModalDialog(&dialog, DefaultDialogHandler, false);
    EXPECT_EQ(gpWindowManager->result, kResultOk);
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(passwordOnly ? dialog.Second() : dialog.First(), "x") << passwordOnly;
    EXPECT_TRUE(dialog.entries[1]->masked) << "the password is drawn as stars";
  }
}

}  // namespace
