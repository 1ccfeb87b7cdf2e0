// The pre-game lobby: its wire records and version rule alone, then a host and two guests, each with its
// own game state, selection screen and session, joined over the in-process peer transport and ticked on a
// virtual clock.
#include "frontend/lobby.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frontend/frontend_fixture.h"
#include "frontend/selectionwindow.h"
#include "frontend/setuprows.h"
#include "game/gametransfer.h"
#include "game/transfermsg.h"
#include "net/netgame.h"
#include "net/netmsg.h"
#include "net/netplay.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "net/peertransport.h"
#include "net/remotesession.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "shell/autopilot.h"
#include "shell/dialoghooks.h"
#include "shell/preferences.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "support/map_writer.h"
#include "support/sample_net_texts.h"
#include "support/text_table_writer.h"

void InstallProgramHooks();

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(LobbyVersion, PartsCompareAsNumbersAndTheRuleAdmitsAndRefuses) {
  struct Case {
    const char* own;
    const char* other;
    bool compatible;
  } cases[] = {
      {"1.2", "1.2", true},   {"1.2", "1.3", true},   {"1.2", "1.10", true},  {"1.2", "1.0", false},
      {"1.3", "1.2", false},  {"1.0", "1.0", true},   {"1.0", "1.2", false},  {"0.9", "0.1", true},
      {"1.10", "1.9", false}, {"1.2", "1.2.0", true}, {"1.2", "1.2.1", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsPeerVersionCompatible(c.own, c.other), c.compatible) << c.own << " with " << c.other;
  EXPECT_GT(CompareLobbyVersions("1.10", "1.2"), 0);
  EXPECT_EQ(CompareLobbyVersions("1.2", "1.2"), 0);
}

TEST(LobbyWire, APlayerTravelsWholeAndOutOfRangeFieldsAreRefused) {
  type_lobby_player p;
  p.networkId = 3;
  std::snprintf(p.displayName, sizeof p.displayName, "Brin");
  std::snprintf(p.storeName, sizeof p.storeName, "Brin");
  p.heroChoiceCount = 2;
  p.heroChoices[0] = 7;
  p.heroChoices[1] = 12;
  p.heroChoice = 1;
  p.town = 4;
  p.bonus = 2;
  p.slot = 5;
  p.index = 1;
  p.handicap = 2;
  uint8_t bytes[LOBBY_PLAYER_SIZE];
  WriteLobbyPlayer(p, bytes);
  type_lobby_player read;
  std::string why;
  ASSERT_TRUE(ReadLobbyPlayer(bytes, read, &why)) << why;
  EXPECT_EQ(read.ChosenHero(), 12);
  EXPECT_EQ(read.slot, 5);
  EXPECT_STREQ(read.displayName, "Brin");
  struct Bad {
    size_t at;
    int32_t value;
  } bad[] = {{0, 9}, {48, 2}, {52, 8}, {52, -2}, {56, 17}, {60, 128}, {124, 4}, {128, 8}, {132, 8}};
  for (const Bad& b : bad) {
    uint8_t copy[LOBBY_PLAYER_SIZE];
    std::memcpy(copy, bytes, sizeof copy);
    std::memcpy(copy + b.at, &b.value, 4);
    EXPECT_FALSE(ReadLobbyPlayer(copy, read, &why)) << "offset " << b.at;
  }
  uint8_t unterminated[LOBBY_PLAYER_SIZE];
  std::memcpy(unterminated, bytes, sizeof unterminated);
  std::memset(unterminated + 4, 'x', 21);
  EXPECT_FALSE(ReadLobbyPlayer(unterminated, read, &why));
}

TEST(LobbyWire, AnEntryTravelsWholeAndItsFileNameMustBePlain) {
  type_scenario_entry e;
  std::snprintf(e.name, sizeof e.name, "Ashfall");
  std::snprintf(e.setup.mapFileName, sizeof e.setup.mapFileName, "ashfall.z8m");
  e.header.mapSize = 72;
  e.header.formatId = MAP_FORMAT_ID;
  e.victory.kind = VICTORY_CAPTURE_TOWN;
  e.victory.townX = 11;
  e.loss.kind = LOSS_TIME_LIMIT;
  e.loss.dayLimit = 300;
  e.fileTime = 0x123456789LL;
  e.setup.townChoice[2] = 5;
  std::vector<uint8_t> bytes(SCENARIO_ENTRY_WIRE_SIZE);
  WriteScenarioEntry(e, bytes.data());
  type_scenario_entry read;
  std::string why;
  ASSERT_TRUE(ReadScenarioEntry(bytes.data(), read, &why)) << why;
  EXPECT_STREQ(read.name, "Ashfall");
  EXPECT_EQ(read.header.name, "Ashfall");
  EXPECT_EQ(read.header.mapSize, 72u);
  EXPECT_EQ(read.victory.townX, 11);
  EXPECT_EQ(read.loss.dayLimit, 300);
  EXPECT_EQ(read.fileTime, 0x123456789LL);
  EXPECT_EQ(read.setup.townChoice[2], 5);
  for (const char* path : {"../ashfall.z8m", "maps/ashfall.z8m", "..", ""}) {
    type_scenario_entry named = e;
    std::memset(named.setup.mapFileName, 0, sizeof named.setup.mapFileName);
    std::snprintf(named.setup.mapFileName, sizeof named.setup.mapFileName, "%s", path);
    WriteScenarioEntry(named, bytes.data());
    EXPECT_FALSE(ReadScenarioEntry(bytes.data(), read, &why)) << path;
  }
  e.header.mapSize = 50;
  WriteScenarioEntry(e, bytes.data());
  EXPECT_FALSE(ReadScenarioEntry(bytes.data(), read, &why));
}

uint32_t gClock = 0;
uint32_t Clock() {
  return gClock;
}
void Sleep(uint32_t ms) {
  gClock += ms;
}
std::vector<std::string> gDrops;

struct Machine {
  type_game game;
  std::unique_ptr<skNetPlay> session;
  RemoteSession queue;
  LocalNetPlayer me;
  std::unique_ptr<TSingleSelectionWindow> window;
};

class Lobby : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    skNetPlay::ResetForTests();
    ResetNetHooksForTests();
    ResetNetSessionHooksForTests();
    InstallProgramHooks();
    gClock = 5000;
    vorlix_setTickSource(Clock);
    vorlix_setSleepFunction(Sleep);
    keptGame = gpGame;
    gNetworkGame = 1;
    gDrops.clear();
    gBoxes().clear();
    gNetDropTap = [](const std::vector<uint8_t>&, const std::string& reason) { gDrops.push_back(reason); };
    gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
      gBoxes().push_back(text ? text : "");
    };
    std::snprintf(gCurrentMapName, sizeof gCurrentMapName, "%s", "");
  }
  void TearDown() override {
    for (auto& m : machines) {
      Act(*m);
      m->window.reset();
    }
    for (auto& m : machines) m->session.reset();
    machines.clear();
    gpNetPlay = nullptr;
    gpRemoteSession = nullptr;
    gLocalNetPlayer = LocalNetPlayer{};
    gpGame = keptGame;
    gNetworkGame = 0;
    gNetDropTap = nullptr;
    gNetSendTap = nullptr;
    gGameBegins = 0;
    gTurnTimer = TurnTimer{};
    gLobbyHooks = LobbyHooks{};
    skNetPlay::ResetForTests();
    ResetNetHooksForTests();
    ResetNetSessionHooksForTests();
    vorlix_setTickSource(nullptr);
    vorlix_setSleepFunction(nullptr);
    FrontEndTest::TearDown();
  }
  // The lobby's own general texts over the test art's numbered lines.
  void AddArt(ExtraArt& art) override {
    FrontEndTest::AddArt(art);
    std::vector<std::string> lines;
    for (int i = 0; i < kShellArtGeneralLines; ++i) lines.push_back("Line " + std::to_string(i));
    AddSampleNetGeneralTexts(lines);
    for (auto& entry : art.locBitmaps)
      if (entry.name == "genrltxt.txt") entry.bytes = BuildTextTable(lines);
  }
  static std::vector<std::string>& gBoxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }

  void Act(Machine& m) {
    gpGame = &m.game;
    gpNetPlay = m.session.get();
    gpRemoteSession = &m.queue;
    gLocalNetPlayer = m.me;
    gSelectionWindow = m.window.get();
  }
  // A machine at the next transport position: the host first, then guests admitted by it.
  Machine& AddMachine(const char* name) {
    machines.push_back(std::make_unique<Machine>());
    Machine& m = *machines.back();
    m.session = std::make_unique<skNetPlay>();
    m.session->SetTransport(hub.Join());
    m.session->SetEventHandler([](uint32_t, uint32_t, uint32_t, uint32_t) {});
    EXPECT_EQ(m.session->CreateTCP(), 0);
    if (machines.size() == 1)
      EXPECT_EQ(m.session->ConnectAsHost(name, ""), 0);
    else
      EXPECT_EQ(m.session->ConnectAsClient(name, ""), 0);
    Run(300);
    m.me.m_dpid = static_cast<int32_t>(m.session->OwnId());
    Act(m);
    gLocalNetPlayer.SetName(name);
    m.me = gLocalNetPlayer;
    return m;
  }
  // The machine's selection screen opens (a guest says hello).
  void Open(Machine& m, int32_t mode = SELECTION_MODE_NEW) {
    Act(m);
    m.window = std::make_unique<TSingleSelectionWindow>(mode);
    gSelectionWindow = m.window.get();
  }
  // Timer passes every 30 ms for the time given.
  void Run(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 30) {
      gClock += 30;
      skLinx::ProcessAll();
    }
  }
  // Each machine's screen takes what reached it, a pass at a time, until none has anything left.
  void Settle(int rounds = 200) {
    for (int r = 0; r < rounds; ++r) {
      Run(30);
      for (auto& m : machines) {
        if (!m->window) continue;
        Act(*m);
        bool leave = false;
        int32_t result = 0;
        for (int n = 0; n < 64; ++n)
          if (m->window->LobbyPass(leave, result)) {
            closed.push_back(m.get());
            break;
          }
      }
    }
  }
  // Sends a message as the machine, signed by its session.
  void SendAs(Machine& m, std::vector<uint8_t> message, int32_t to) {
    Act(m);
    ASSERT_TRUE(SendNetMsgToNetId(message, to));
  }
  void WriteMaps(int count) {
    for (int i = 0; i < count; ++i) {
      char file[32];
      std::snprintf(file, sizeof file, "m%02d.z8m", i);
      WriteMap(file, Header(std::string("Vale ") + static_cast<char>('A' + i), 36));
    }
  }

  LocalPeerHub hub;
  std::vector<std::unique_ptr<Machine>> machines;
  std::vector<Machine*> closed;
  type_game* keptGame = nullptr;
};

// Twelve entries go to a guest five, five and two to a pass, each pass 75 ms or more after the last; a
// second guest joining mid-way gets a sender of its own and both go on, each at its own pace. Both end
// with the host's list and choices.
TEST_F(Lobby, TheListTravelsInPacedPassesToEachGuestApart) {
  WriteMaps(12);
  Machine& host = AddMachine("Aldra");
  Machine& brin = AddMachine("Brin");
  Open(host);
  ASSERT_EQ(host.window->entries.size(), 12u);
  Open(brin);
  Run(60);
  Act(host);
  bool leave = false;
  int32_t result = 0;
  // The hello: Brin gets a sender, whose first pass sends five.
  for (int n = 0; n < 8; ++n) host.window->LobbyPass(leave, result);
  type_list_sender* toBrin = host.window->lobby.FindSender(brin.me.m_dpid);
  ASSERT_NE(toBrin, nullptr);
  EXPECT_EQ(toBrin->nextIndex, 5);
  const uint32_t firstPass = toBrin->lastPass;
  host.window->RunListSenders();
  EXPECT_EQ(toBrin->nextIndex, 5) << "no second pass within 75 ms";
  gClock += 40;
  host.window->RunListSenders();
  EXPECT_EQ(toBrin->nextIndex, 5);
  // Cara joins between the passes.
  Machine& cara = AddMachine("Cara");
  Open(cara);
  Run(60);
  Act(host);
  for (int n = 0; n < 8; ++n) host.window->LobbyPass(leave, result);
  toBrin = host.window->lobby.FindSender(brin.me.m_dpid);
  type_list_sender* toCara = host.window->lobby.FindSender(cara.me.m_dpid);
  ASSERT_NE(toBrin, nullptr);
  ASSERT_NE(toCara, nullptr);
  EXPECT_EQ(toBrin->nextIndex, 10);
  EXPECT_GE(toBrin->lastPass - firstPass, LIST_PASS_MS);
  EXPECT_EQ(toCara->nextIndex, 5);
  gClock += LIST_PASS_MS;
  host.window->RunListSenders();
  EXPECT_EQ(toBrin->nextIndex, 12);
  EXPECT_EQ(toCara->nextIndex, 10);

  Settle();
  for (Machine* guest : {&brin, &cara}) {
    Act(*guest);
    EXPECT_TRUE(guest->window->lobby.listReady);
    ASSERT_EQ(guest->window->rowIndex.size(), 12u);
    EXPECT_STREQ(guest->window->entries[7].name, host.window->entries[7].name);
    EXPECT_EQ(guest->window->lobby.roster.PlayersWithSlots(), 3);
  }
  Act(host);
  for (const auto& sender : host.window->lobby.senders)
    EXPECT_EQ(sender, nullptr) << "acknowledged senders go";
  EXPECT_EQ(host.window->lobby.listsHeld, 2) << "each guest's whole list counted once";
  EXPECT_TRUE(gDrops.empty()) << gDrops.front();
}

// A guest whose copy of a map has another time stamp, or who has none, asks for the entry (1029) and
// gets it whole (1023); one holding the same file keeps its own entry with the host's towns.
TEST_F(Lobby, AMissingOrChangedMapCostsAWholeEntry) {
  WriteMaps(3);
  Machine& host = AddMachine("Aldra");
  Machine& brin = AddMachine("Brin");
  Open(host);
  Act(host);
  host.window->entries[0].setup.townChoice[0] = 6;
  std::filesystem::last_write_time(
      MapsFolder() + "/m01.z8m",
      std::filesystem::last_write_time(MapsFolder() + "/m01.z8m") - std::chrono::hours(5));
  const std::string kept = MapsFolder() + "/m02.z8m.kept";
  std::filesystem::rename(MapsFolder() + "/m02.z8m", kept);
  Open(brin);
  Settle();
  std::filesystem::rename(kept, MapsFolder() + "/m02.z8m");
  Act(brin);
  ASSERT_TRUE(brin.window->lobby.listReady);
  ASSERT_EQ(brin.window->rowIndex.size(), 3u);
  EXPECT_EQ(brin.window->entries[0].setup.townChoice[0], 6) << "the host's towns over the own copy";
  EXPECT_EQ(brin.window->entries[1].fileTime, host.window->entries[1].fileTime) << "the host's entry";
  EXPECT_STREQ(brin.window->entries[2].name, host.window->entries[2].name);
}

// A guest reports its whole list (1042) once: a 1041 that comes after the report (the host answering a
// request the guest sent before it held everything) is not reported again, since the host dropped its
// sender at the first report; a new list after the host went back to it is reported once more.
TEST_F(Lobby, AGuestReportsItsWholeListOnceForEachList) {
  WriteMaps(7);
  Machine& host = AddMachine("Aldra");
  Machine& brin = AddMachine("Brin");
  static int held = 0;
  held = 0;
  gNetSendTap = [](const std::vector<uint8_t>& m) {
    NetMsgHeader h;
    if (ReadNetMsgHeader(m, h) && h.id == LOBBY_MSG_LIST_HELD) ++held;
  };
  Open(host);
  Open(brin);
  Settle();
  Act(brin);
  ASSERT_TRUE(brin.window->lobby.listReady);
  EXPECT_EQ(held, 1);
  SendAs(host, BuildNetMsg(LOBBY_MSG_LIST_SENT, {}), brin.me.m_dpid);
  Settle();
  EXPECT_EQ(held, 1) << "a late 1041 is not reported";
  EXPECT_TRUE(gDrops.empty()) << gDrops.front();
  Act(host);
  host.window->ReturnToListState();
  Settle();
  Act(brin);
  EXPECT_TRUE(brin.window->lobby.listReady);
  EXPECT_EQ(held, 2) << "the new list is reported";
  Act(host);
  for (const auto& sender : host.window->lobby.senders) EXPECT_EQ(sender, nullptr);
  gNetSendTap = nullptr;
  EXPECT_TRUE(gDrops.empty()) << gDrops.front();
}

// A list of no entries: the guest holds one empty entry, the host sends no entry and no 1041.
TEST_F(Lobby, AnEmptyListGivesTheGuestOneEmptyEntryAndSendsNothing) {
  Machine& host = AddMachine("Aldra");
  Machine& brin = AddMachine("Brin");
  Open(host);
  Open(brin);
  Run(60);
  std::vector<int32_t> sent;
  static std::vector<int32_t>* ids = &sent;
  gNetSendTap = [](const std::vector<uint8_t>& m) {
    NetMsgHeader h;
    if (ReadNetMsgHeader(m, h)) ids->push_back(h.id);
  };
  Act(host);
  bool leave = false;
  int32_t result = 0;
  for (int n = 0; n < 4; ++n) host.window->LobbyPass(leave, result);
  gClock += 200;
  host.window->RunListSenders();
  gNetSendTap = nullptr;
  EXPECT_THAT(sent, testing::Contains(LOBBY_MSG_LIST_HEADER));
  EXPECT_THAT(sent, testing::Not(testing::Contains(LOBBY_MSG_ANNOUNCE)));
  EXPECT_THAT(sent, testing::Not(testing::Contains(LOBBY_MSG_LIST_SENT)));
  Run(60);
  Act(brin);
  for (int n = 0; n < 4; ++n) brin.window->LobbyPass(leave, result);
  EXPECT_EQ(brin.window->entries.size(), 1u);
  EXPECT_TRUE(brin.window->lobby.helloPending);
}

// A 1024 without a version speaks "1.0", which a "1.2" guest refuses; a "1.3" guest is admitted by a "1.2"
// host but refuses it. The notice is the local text 666 with the versions as plain text.
TEST_F(Lobby, VersionsAreComparedEachWay) {
  WriteMaps(1);
  Machine& host = AddMachine("Aldra");
  Machine& brin = AddMachine("Brin");
  Open(host);
  Open(brin);
  Act(brin);
  std::vector<uint8_t> old = BuildListHeaderMsg(1, false, "");
  old.resize(28);
  PutU32At(old, 12, 28);
  old[4] = 1;  // from the host
  bool leave = false;
  EXPECT_TRUE(brin.window->HandleLobbyMessage(old, leave));
  EXPECT_TRUE(leave);
  EXPECT_THAT(brin.window->lobby.lastVersionNotice, HasSubstr("1.0"));
  EXPECT_EQ(gNetworkGame, 0) << "network play ended";

  gNetworkGame = 1;
  Machine& cara = AddMachine("Cara");
  Open(cara);
  std::vector<uint8_t> newer = NetMsg::InitPlayerHello("1.3");
  PutU32At(newer, 20, static_cast<uint32_t>(cara.me.m_dpid));
  SendAs(cara, newer, NET_HOST_NETWORK_ID);
  Run(60);
  Act(host);
  int32_t result = 0;
  for (int n = 0; n < 8; ++n) host.window->LobbyPass(leave, result);
  EXPECT_NE(host.window->lobby.roster.FindPlayer(cara.me.m_dpid), nullptr) << "admitted";
  Act(cara);
  cara.window->lobby.Reset();
  std::snprintf(cara.window->lobby.version, sizeof cara.window->lobby.version, "1.3");
  leave = false;
  std::vector<uint8_t> header = BuildListHeaderMsg(1, false, LOBBY_VERSION);
  header[4] = 1;
  EXPECT_TRUE(cara.window->HandleLobbyMessage(header, leave));
  EXPECT_TRUE(leave);
  ASSERT_FALSE(gBoxes().empty());
  EXPECT_EQ(gBoxes().back(), FormatGeneralText(LOBBY_VERSION_TEXT, {"1.3", "1.2"}));
}

// What a guest sends that only the host may, a short message and an index outside the list are dropped
// with a log line; the lobby goes on and answers what follows.
TEST_F(Lobby, MalformedAndOutOfPlaceMessagesAreDroppedAndTheLobbyGoesOn) {
  WriteMaps(2);
  Machine& host = AddMachine("Aldra");
  Machine& brin = AddMachine("Brin");
  Machine& cara = AddMachine("Cara");
  Open(host);
  Open(brin);
  Open(cara);
  Settle();
  Act(brin);
  const int32_t row = brin.window->selectedRow;
  // Cara pretends to be the host towards Brin, and towards the host asks for entries beyond the list.
  SendAs(cara, BuildLobbyIntMsg(LOBBY_MSG_SELECT_ROW, {1, 0}), brin.me.m_dpid);
  SendAs(cara, BuildLobbyIntMsg(LOBBY_MSG_ENTRY_REQUEST, {2}), NET_HOST_NETWORK_ID);
  SendAs(cara, BuildLobbyIntMsg(LOBBY_MSG_BONUS_CHOICE, {0, 1}), -1);
  SendAs(host, BuildLobbyIntMsg(LOBBY_MSG_SORT, {9, 0}), brin.me.m_dpid);
  SendAs(host, BuildLobbyIntMsg(LOBBY_MSG_SIZE_FILTER, {50}), brin.me.m_dpid);
  SendAs(host, NetMsg::InitReplayClick(183), brin.me.m_dpid);
  std::vector<uint8_t> setup = BuildSetupMsg(host.game.setup);
  std::snprintf(reinterpret_cast<char*>(setup.data() + 20 + 57), 40, "../../escape.z8m");
  SendAs(host, setup, brin.me.m_dpid);
  gDrops.clear();
  Settle(10);
  Act(brin);
  EXPECT_EQ(brin.window->selectedRow, row);
  // The bonus to every machine is refused by the host and by Brin.
  EXPECT_EQ(gDrops.size(), 8u);
  for (const std::string& d : gDrops) EXPECT_THAT(d, HasSubstr("lobby"));
  // A bonus of Brin's own slot from Brin goes through on every machine.
  Act(brin);
  const int32_t slot = brin.window->FindOwnLobbyPlayer()->slot;
  ASSERT_GE(slot, 0);
  SendAs(brin, NetMsg::InitBonusChoice(slot, 1), -1);
  Settle(10);
  Act(host);
  EXPECT_EQ(host.window->lobby.roster.Occupant(slot)->bonus, 1);
}

// A chat line equal to the ping word in another case pings; the answer shows as the answerer's line.
// With a pop-up open, lines are stored and the screen shown when it closes.
TEST_F(Lobby, ThePingWordPingsAndLinesWaitForAPopUp) {
  WriteMaps(1);
  Machine& host = AddMachine("Aldra");
  Machine& brin = AddMachine("Brin");
  Open(host);
  Open(brin);
  Settle();
  Act(host);
  std::string word = GeneralText(LOBBY_PING_WORD_TEXT);
  for (char& c : word)
    c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
  host.window->lobby.chatLines.clear();
  host.window->SubmitLobbyChat(word);
  EXPECT_TRUE(host.window->lobby.chatLines.empty()) << "a ping is not a chat line";
  Settle(5);
  Act(host);
  ASSERT_FALSE(host.window->lobby.chatLines.empty());
  EXPECT_THAT(host.window->lobby.chatLines.back(), testing::StartsWith("Brin: "));

  Act(brin);
  brin.window->lobby.popupOpen = true;
  brin.window->lobby.redrawPending = false;
  SendAs(host, NetMsg::InitChat("Ready when you are."), -1);
  Run(60);
  Act(brin);
  CSingleSelectionNetMsgHandler handler(*brin.window);
  EXPECT_EQ(handler.Poll(false), 1);
  EXPECT_EQ(brin.window->lobby.chatLines.back(), "Aldra: Ready when you are.");
  EXPECT_TRUE(brin.window->lobby.redrawPending);
  brin.window->PopupClosed();
  EXPECT_FALSE(brin.window->lobby.redrawPending);
}

// Hero cycling for a guest without a slot changes nothing, and never lands on a hero another occupant
// chose; the host's new scenario resets every human's hero and town on every machine.
TEST_F(Lobby, HeroCyclingSkipsTakenHeroesAndANewScenarioResetsTheChoices) {
  WriteMaps(2);
  Machine& host = AddMachine("Aldra");
  Machine& brin = AddMachine("Brin");
  Open(host);
  Open(brin);
  Settle();
  Act(host);
  type_lobby_roster& roster = host.window->lobby.roster;
  type_lobby_player* a = roster.FindPlayer(1);
  type_lobby_player* b = roster.FindPlayer(brin.me.m_dpid);
  ASSERT_TRUE(a && b && a->slot >= 0 && b->slot >= 0);
  for (type_lobby_player* p : {a, b}) {
    p->heroChoiceCount = 3;
    p->heroChoices[0] = 4;
    p->heroChoices[1] = 5;
    p->heroChoices[2] = 6;
  }
  a->heroChoice = 1;  // hero 5
  b->heroChoice = 0;  // hero 4
  host.window->SendLobbyTables(-1);
  Settle(5);
  Act(host);
  SendAs(brin, NetMsg::InitHeroCycle(1), NET_HOST_NETWORK_ID);
  Settle(5);
  Act(host);
  EXPECT_EQ(b->ChosenHero(), 6) << "hero 5 is the host's";
  Act(brin);
  EXPECT_EQ(brin.window->lobby.roster.FindPlayer(brin.me.m_dpid)->heroChoice, 2);
  // Without a slot nothing changes.
  Act(host);
  const int32_t slot = b->slot;
  b->slot = -1;
  SendAs(brin, NetMsg::InitHeroCycle(1), NET_HOST_NETWORK_ID);
  Settle(5);
  Act(host);
  EXPECT_EQ(b->heroChoice, 2);
  b->slot = slot;
  // The host picks another scenario: heroes and towns go back to random and default everywhere.
  b->town = 3;
  host.window->SelectRow(1);
  EXPECT_EQ(b->heroChoice, -1);
  EXPECT_EQ(b->town, -1);
  Settle(5);
  Act(brin);
  EXPECT_EQ(brin.window->selectedRow, 1);
  EXPECT_EQ(brin.window->lobby.roster.FindPlayer(1)->heroChoice, -1);
}

// A guest shows the options page when its host does, before the host's tables come (its own rows then
// hold nobody): the tables that follow name each row after the person the host seated there, and a
// change of seats the host sends later renames them again.
TEST_F(Lobby, AGuestsOptionsRowsAreNamedFromTheHostsTables) {
  WriteMaps(2);
  Machine& host = AddMachine("Aldra");
  Machine& brin = AddMachine("Brin");
  Open(host);
  Open(brin);
  Settle();
  const auto rowName = [&](int32_t slot) {
    const auto* label = dynamic_cast<const textWidget*>(brin.window->GetWidget(ROW_ID_FIRST_NAME + slot));
    return label ? label->text : std::string("(no row)");
  };
  Act(brin);
  brin.window->ToggleOptionsPage();
  ASSERT_TRUE(brin.window->lobby.optionsPageShown);
  Act(host);
  host.window->ToggleOptionsPage();
  Settle(5);
  Act(host);
  type_lobby_player* a = host.window->lobby.roster.FindPlayer(1);
  type_lobby_player* b = host.window->lobby.roster.FindPlayer(brin.me.m_dpid);
  ASSERT_TRUE(a && b && a->slot >= 0 && b->slot >= 0);
  Act(brin);
  EXPECT_EQ(rowName(a->slot), "Aldra");
  EXPECT_EQ(rowName(b->slot), "Brin");
  Act(host);
  std::swap(a->slot, b->slot);
  host.window->SendLobbyTables(-1);
  Settle(5);
  Act(brin);
  EXPECT_EQ(rowName(a->slot), "Aldra");
  EXPECT_EQ(rowName(b->slot), "Brin");
}

// Begin is refused with 530 (no scenario), 531 (own entry without a slot) and 83 (fewer than two
// players with a slot); the screen stays.
TEST_F(Lobby, BeginIsRefusedWithItsReasons) {
  WriteMaps(1);
  Machine& host = AddMachine("Aldra");
  Open(host);
  Act(host);
  ASSERT_EQ(gpGame->header.formatId, MAP_FORMAT_ID);
  host.window->lobby.roster.FindPlayer(1)->slot = -1;
  EXPECT_FALSE(host.window->BeginScenario());
  host.window->lobby.roster.FindPlayer(1)->slot = 0;
  EXPECT_FALSE(host.window->BeginScenario());
  std::vector<int32_t> rows = host.window->rowIndex;
  host.window->rowIndex.clear();
  EXPECT_FALSE(host.window->BeginScenario());
  host.window->rowIndex = rows;
  EXPECT_THAT(gBoxes(),
              ElementsAre(GeneralText(LOBBY_TAKE_A_SLOT_TEXT), GeneralText(LOBBY_TOO_FEW_PLAYERS_TEXT),
                          GeneralText(LOBBY_NO_SCENARIO_TEXT)));
}

}  // namespace

namespace {

std::string gReceivedFrom;

// A guest follows its host's start: the wait takes the host's first message (another machine's is
// dropped), then 1028, 1039 and 1000 in turn; the received game is loaded with the guest's own slot as the
// local player, and the screen closes to play it. A guest without a slot is told so and leaves.
TEST_F(Lobby, AGuestPlaysTheGameItsHostStarted) {
  WriteMaps(1);
  Machine& host = AddMachine("Aldra");
  Machine& brin = AddMachine("Brin");
  Machine& cara = AddMachine("Cara");
  Open(host);
  Open(brin);
  Open(cara);
  Settle();
  // The state the host would send, as a saved game in the games folder.
  Act(host);
  const int32_t brinSlot = host.window->lobby.roster.FindPlayer(brin.me.m_dpid)->slot;
  ASSERT_GE(brinSlot, 0);
  gpGame = &game;
  game.day = 3;
  WriteSave("started.gm1");
  Act(host);
  gReceivedFrom = GamesFolder() + "/started.gm1";
  const Preferences keptPrefs = gPrefs;
  std::snprintf(gPrefs.receiveCompleteName, sizeof gPrefs.receiveCompleteName, "rmtLOBrc.bin");
  gLobbyHooks.hostWait = [](std::vector<uint8_t>& next) { return TakeHostMessage(next); };
  gLobbyHooks.receiveGameState = [](uint32_t, uint32_t) {
    std::error_code ec;
    std::filesystem::copy_file(gReceivedFrom,
                               std::string(vorlix_getUserFolder()) + "/pref/" + gPrefs.receiveCompleteName,
                               std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
  };
  SendAs(host, BuildNetMsg(LOBBY_MSG_STARTING, {}), -1);
  Run(60);
  SendAs(cara, NetMsg::InitChat("Me first!"), brin.me.m_dpid);
  Run(60);
  SendAs(host, BuildNetMsg(LOBBY_MSG_NEW_SCENARIO, std::vector<uint8_t>(LOBBY_NEW_SCENARIO_SIZE - 20, 0)),
         -1);
  Act(host);
  // The tables give Cara no slot.
  host.window->lobby.roster.FindPlayer(cara.me.m_dpid)->slot = -1;
  host.window->SendLobbyTables(-1);
  GameStateStartMsg start;
  start.fileSize = 100;
  SendAs(host, BuildGameStateStartMsg(start), -1);
  Run(90);
  gDrops.clear();
  Act(brin);
  bool leave = false;
  int32_t result = 0;
  bool closedNow = false;
  for (int n = 0; n < 8 && !closedNow; ++n) closedNow = brin.window->LobbyPass(leave, result);
  ASSERT_TRUE(closedNow);
  EXPECT_FALSE(leave) << (gBoxes().empty() ? "" : gBoxes().back());
  EXPECT_NE(result, DIALOG_RESULT_CANCEL);
  EXPECT_TRUE(brin.window->lobby.gameStarted);
  EXPECT_EQ(gpGame->day, 3);
  EXPECT_EQ(gLocalPlayerIndex, brinSlot);
  ASSERT_EQ(gDrops.size(), 1u) << "Cara's line during the wait";

  // Cara, without a slot, is told and leaves.
  Act(cara);
  const size_t boxes = gBoxes().size();
  leave = false;
  closedNow = false;
  for (int n = 0; n < 8 && !closedNow; ++n) closedNow = cara.window->LobbyPass(leave, result);
  ASSERT_TRUE(closedNow);
  EXPECT_TRUE(leave);
  ASSERT_GT(gBoxes().size(), boxes);
  EXPECT_EQ(gBoxes().back(), GeneralText(LOBBY_NO_SLOT_TEXT));
  gPrefs = keptPrefs;
}

}  // namespace

namespace {

// A guest who leaves is taken off the roster with general text 527; the host leaving (1014 from id 1)
// ends the lobby as cancelled with general text 710.
TEST_F(Lobby, APlayerLeavingIsToldAndTheHostLeavingEndsTheLobby) {
  WriteMaps(1);
  Machine& host = AddMachine("Aldra");
  Machine& brin = AddMachine("Brin");
  Machine& cara = AddMachine("Cara");
  Open(host);
  Open(brin);
  Open(cara);
  Settle();
  auto left = [](int32_t id) {
    std::vector<uint8_t> m = BuildLobbyIntMsg(NET_MSG_PLAYER_LEFT, {id});
    PutU32At(m, 4, static_cast<uint32_t>(id));
    return m;
  };
  Act(brin);
  ASSERT_NE(brin.window->lobby.roster.FindPlayer(cara.me.m_dpid), nullptr);
  bool leave = false;
  EXPECT_FALSE(brin.window->HandleLobbyMessage(left(cara.me.m_dpid), leave));
  EXPECT_EQ(brin.window->lobby.roster.FindPlayer(cara.me.m_dpid), nullptr);
  EXPECT_EQ(brin.window->lobby.chatLines.back(), FormatGeneralText(LOBBY_LEFT_TEXT, {"Cara"}));
  EXPECT_TRUE(brin.window->HandleLobbyMessage(left(NET_HOST_NETWORK_ID), leave));
  EXPECT_TRUE(leave);
  ASSERT_FALSE(gBoxes().empty());
  EXPECT_EQ(gBoxes().back(), GeneralText(LOBBY_HOST_LEFT_TEXT));
  EXPECT_EQ(gNetworkGame, 0);
}

}  // namespace

namespace {

std::string gSentGame;
int gBeginWaits = 0;

// A whole map of 72 with no objects: the three people's slots and a computer's, each free in its town.
void WritePlayableMap(const std::string& file) {
  MapFileSpec spec;
  spec.header = FourwaysHeader();
  spec.header.size = 72;
  spec.header.name = "Three Fords";
  std::string error;
  std::filesystem::create_directories("data/maps/EN");
  ASSERT_TRUE(WriteMapFile("data/maps/EN/" + file, spec, error)) << error;
}

}  // namespace

// Begin on the host: the session is frozen and the game begins only when every guest has agreed; the host
// says it starts (1045), builds the game from the chosen map, sends 1028, the tables (1039) and the game
// state (1000). Every guest waits for it, follows and plays that game from its own slot; host and guests
// alike take the turn limit of the set-up's duration (index 3: six minutes). The game is played on the
// chosen map's size, whatever size the list's reading of its entries left behind.
TEST_F(Lobby, TheHostsBeginStartsTheGameOnEveryMachine) {
  WritePlayableMap("fords.z8m");
  Machine& host = AddMachine("Aldra");
  host.session->SetEventHandler([](uint32_t, uint32_t, uint32_t tag, uint32_t) {
    if (tag == SKNP_EVENT_GAME_BEGINS) gGameBegins = 1;
  });
  Machine& brin = AddMachine("Brin");
  Machine& cara = AddMachine("Cara");
  Open(host);
  Open(brin);
  Open(cara);
  Settle();
  Act(host);
  ASSERT_EQ(host.window->lobby.roster.PlayersWithSlots(), 3);
  host.window->SetTurnDuration(3);
  Settle(5);
  Act(brin);
  ASSERT_EQ(brin.window->turnDuration, 3) << "the host's duration reached the guest";

  static std::vector<int32_t> sent;
  sent.clear();
  gNetSendTap = [](const std::vector<uint8_t>& m) {
    NetMsgHeader h;
    if (ReadNetMsgHeader(m, h)) sent.push_back(h.id);
  };
  gBeginWaits = 0;
  gLobbyHooks.waitForBegin = [] {
    gClock += 30;
    skLinx::ProcessAll();
    return ++gBeginWaits < 200;
  };
  // The host's transfer: the game it built, saved as the transfer would send it, announced by its 1000.
  gSentGame = GamesFolder() + "/sent.gm1";
  gLobbyHooks.sendGameState = [](int target) {
    EXPECT_EQ(target, TRANSFER_TARGET_ALL);
    std::string bytes;
    if (!SaveGameBytes(*gpGame, bytes)) return 0;
    std::filesystem::create_directories(std::filesystem::path(gSentGame).parent_path());
    std::ofstream(gSentGame, std::ios::binary) << GzipBytes(bytes);
    GameStateStartMsg start;
    start.fileSize = static_cast<uint32_t>(bytes.size());
    std::vector<uint8_t> message = BuildGameStateStartMsg(start);
    return SendNetMsgToNetId(message, -1) ? 1 : 0;
  };
  gReceivedFrom = gSentGame;
  gLobbyHooks.hostWait = [](std::vector<uint8_t>& next) { return TakeHostMessage(next); };
  gLobbyHooks.receiveGameState = [](uint32_t, uint32_t) {
    std::error_code ec;
    std::filesystem::copy_file(gReceivedFrom,
                               std::string(vorlix_getUserFolder()) + "/pref/" + gPrefs.receiveCompleteName,
                               std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
  };
  const Preferences keptPrefs = gPrefs;
  std::snprintf(gPrefs.receiveCompleteName, sizeof gPrefs.receiveCompleteName, "rmtLOBrc.bin");

  Act(host);
  const int32_t hostSlot = host.window->FindOwnLobbyPlayer()->slot;
  gTurnTimer.limit = 0;
  gGameBegins = 0;
  SetMapSize(36);
  ASSERT_TRUE(host.window->BeginScenario());
  EXPECT_EQ(gMapWidth, 72) << "the paths are searched on the chosen map's cells";
  EXPECT_EQ(gMapHeight, 72);
  gNetSendTap = nullptr;
  EXPECT_EQ(gGameBegins, 1);
  EXPECT_LT(gBeginWaits, 200) << "the guests agreed to the freeze";
  EXPECT_THAT(sent,
              ElementsAre(LOBBY_MSG_STARTING, LOBBY_MSG_NEW_SCENARIO, LOBBY_MSG_TABLES, NET_MSG_GAME_STATE));
  EXPECT_TRUE(host.window->lobby.gameStarted);
  EXPECT_EQ(gTurnTimer.limit, 6 * 60000);
  EXPECT_EQ(host.game.map.size, 72u);
  EXPECT_EQ(gCurrentPlayerIndex, hostSlot);
  EXPECT_STREQ(host.game.players[hostSlot].name, "Aldra");
  // The host knows each guest's machine by its seat: the transfer's answers are taken by it.
  for (Machine* guest : {&brin, &cara}) {
    const int32_t slot = host.window->lobby.roster.FindPlayer(guest->me.m_dpid)->slot;
    EXPECT_EQ(host.game.players[slot].peerId, static_cast<uint32_t>(guest->me.m_dpid))
        << guest->me.displayName;
    EXPECT_TRUE(host.game.players[slot].humanSeat);
    EXPECT_STREQ(host.game.players[slot].name, guest->me.displayName);
  }
  std::string hostBytes;
  ASSERT_TRUE(SaveGameBytes(host.game, hostBytes));

  Run(90);
  for (Machine* guest : {&brin, &cara}) {
    Act(*guest);
    const int32_t slot = guest->window->FindOwnLobbyPlayer()->slot;
    ASSERT_GE(slot, 0);
    EXPECT_NE(slot, hostSlot);
    gTurnTimer.limit = 0;
    bool leave = false;
    int32_t result = 0;
    bool closedNow = false;
    for (int n = 0; n < 8 && !closedNow; ++n) closedNow = guest->window->LobbyPass(leave, result);
    ASSERT_TRUE(closedNow) << guest->me.displayName;
    EXPECT_FALSE(leave) << (gBoxes().empty() ? "" : gBoxes().back());
    EXPECT_TRUE(guest->window->lobby.gameStarted);
    EXPECT_EQ(gLocalPlayerIndex, slot);
    EXPECT_EQ(gCurrentPlayerIndex, hostSlot) << "the host's turn first";
    EXPECT_EQ(gTurnTimer.limit, 6 * 60000);
    EXPECT_EQ(guest->game.map.size, 72u);
    EXPECT_EQ(gMapWidth, 72);
    EXPECT_STREQ(guest->game.players[hostSlot].name, "Aldra");
    EXPECT_STREQ(guest->game.players[slot].name, guest->me.displayName);
  }
  EXPECT_TRUE(gDrops.empty()) << gDrops.front();
  gPrefs = keptPrefs;
}

// The autopilot's lobby stage (the people seated) is told at every pass of the lobby, not only when the
// screen redraws: a script that waits for it after the last seat was taken (the host's "lobby begin"
// after a picture of its lobby) goes on. So is the host's count of guests that hold its list, which a
// script waits for before the host's clicks that the guests must take.
TEST_F(Lobby, TheAutopilotSeesTheSeatsAtEveryPass) {
  WriteMaps(1);
  Machine& host = AddMachine("Aldra");
  Machine& brin = AddMachine("Brin");
  Open(host);
  Open(brin);
  Settle();
  const std::string script = std::string(vorlix_getUserFolder()) + "/lobby.script";
  std::ofstream(script) << "stage lobby 2\nstage lobbyheld 1\nstage game\n";
  setenv("ARDENT_SCRIPT", script.c_str(), 1);
  StartAutopilot();
  unsetenv("ARDENT_SCRIPT");
  testing::internal::CaptureStdout();
  Act(host);
  bool leave = false;
  int32_t result = 0;
  host.window->LobbyPass(leave, result);
  const std::string log = testing::internal::GetCapturedStdout();
  StopAutopilotForTests();
  EXPECT_THAT(log, HasSubstr("autopilot: stage lobby 2\n"));
  EXPECT_THAT(log, HasSubstr("autopilot: stage lobbyheld 1\n"));
}
