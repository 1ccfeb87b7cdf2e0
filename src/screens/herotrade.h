// The hero trade: when two heroes of one team meet on the map, the map makes a swapManager for the pair and
// runs it in the manager chain. Its full-screen window TSwapWindow shows both heroes side by side (hero 0
// on the left, hero 1 on the right); the player moves, merges, swaps and splits stacks between the two
// armies, carries artifacts on the cursor between worn slots and backpacks, looks at both heroes' skills
// and leaves. Both hero records change in place, press by press.
//
// When the pair belongs to two human players of a network game, both machines run the screen over the same
// two records and only the side that holds control acts: after every change it sends both records (1066),
// it hands control over with the pass button (1070), and leaving tells the other side (1065). The trade's
// own handler stands in front of the session's handler while the screen is open (herotradenet.cpp).
//
// One trade at a time (g_swap_manager). Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/hero.h"
#include "net/chatedit.h"
#include "net/remotesession.h"
#include "shell/herowindow.h"
#include "shell/manager.h"

class Bitmap816;
class bitmapBorder;
class button;
class textWidget;
class type_hero;
class swapManager;

// Widgets of the trade window (hero 0 / hero 1 where there are two).
enum : int32_t {
  TRADE_ID_BACKGROUND = 0,
  TRADE_ID_PORTRAIT = 1,       // 1 / 2
  TRADE_ID_FIRST_PRIMARY = 3,  // 3..6 / 8..11
  TRADE_ID_FIRST_PRIMARY_1 = 8,
  TRADE_ID_FIRST_ARMY = 13,             // 13..19 / 20..26
  TRADE_ID_FIRST_WORN = 27,             // 27..44 / 45..62
  TRADE_ID_FIRST_COUNT = 63,            // 63..69 / 70..76
  TRADE_ID_EXPERIENCE = 79,             // 79 / 80
  TRADE_ID_SPELL_POINTS = 81,           // 81 / 82
  TRADE_ID_QUEST_LOG = 83,              // 83 / 84
  TRADE_ID_NAME = 85,                   // 85 / 86
  TRADE_ID_FIRST_BACKPACK = 87,         // 87..91 / 92..96
  TRADE_ID_BACKPACK_BACK = 97,          // 97 / 98
  TRADE_ID_BACKPACK_FORWARD = 99,       // 99 / 100
  TRADE_ID_SPLIT = 101,                 // 101 / 102
  TRADE_ID_SPECIALTY = 103,             // 103 / 104
  TRADE_ID_MORALE = 105,                // 105 / 106
  TRADE_ID_LUCK = 107,                  // 107 / 108
  TRADE_ID_EXPERIENCE_PICTURE = 109,    // 109 / 110
  TRADE_ID_SPELL_POINTS_PICTURE = 111,  // 111 / 112
  TRADE_ID_FIRST_MIDDLE_PRIMARY = 113,  // 113..116: hero 1's primary skills
  TRADE_ID_STATUS_BACKGROUND = 120,
  TRADE_ID_STATUS = 121,
  TRADE_ID_FIRST_LOWER_WORN = 150,  // 150..167 / 168..185
  TRADE_ID_FIRST_SKILL = 200,       // 200..207 / 208..215
  TRADE_ID_CHAT_LINE = 300,
  TRADE_ID_CHAT_LOG = 301,
  TRADE_ID_PASS_CONTROL = 302,
  TRADE_ID_LEAVE = 30720,
};
constexpr int TRADE_BACKPACK_PLACES = 5;
constexpr int TRADE_SKILL_SLOTS = 8;
constexpr int32_t TRADE_WINDOW_WIDTH = 800;
constexpr int32_t TRADE_WINDOW_HEIGHT = 600;
// The selection frame "TradeSel.pcx" and where it stands over army slot n (plus 36 n).
constexpr int32_t TRADE_SELECTION_SIZE = 36;
constexpr int32_t TRADE_SELECTION_X0 = 65, TRADE_SELECTION_X1 = 483, TRADE_SELECTION_Y = 129;
// The chat line takes at most this many characters.
constexpr int32_t TRADE_CHAT_MAX_CHARS = 127;

// The trade's network messages.
enum : int32_t {
  NET_MSG_TRADE_CLOSED = 1065,
  NET_MSG_TRADE_UPDATE = 1066,
  NET_MSG_TRADE_CONTROL = 1070,
};
// 1066 as it is whole: the header and both heroes' whole images.
constexpr size_t TRADE_UPDATE_MSG_SIZE = 2264;

namespace NetMsg {
// 1065: the header alone, from-player -1 and sender 0 until sent.
std::vector<uint8_t> InitTradeClosed();
// 1066: the header and both heroes' images (hero 0's at 20, hero 1's at 1142).
std::vector<uint8_t> InitTradeUpdate(const type_hero& hero0, const type_hero& hero1);
// 1070: the header alone.
std::vector<uint8_t> InitTradeControlPassed();
}  // namespace NetMsg

// The chat line of the trade screen: a finished line goes to the chat (to one player or everybody) and
// the line closes.
class CSwapManagerChatEdit : public CGameChatEdit {
 public:
  CSwapManagerChatEdit();
  void SendText(const char* line, int32_t target) override;
};

class TSwapWindow : public heroWindow {
 public:
  // Every widget of the screen; the arrows and the pass button only for a network trade, the right arrow
  // alone when the local player does not own hero 1 of a local trade.
  TSwapWindow(bool networkTrade, bool rightArrowOnly);
  ~TSwapWindow() override;

  // Which side controls the trade, from the manager's control flag (network trades only).
  void UpdateControlArrows();

  // The trade the window shows (set by swapManager::Open).
  swapManager* manager = nullptr;
  textWidget* chatLog = nullptr;
  CSwapManagerChatEdit* chatLine = nullptr;
  bitmapBorder* leftArrow = nullptr;
  bitmapBorder* rightArrow = nullptr;
  button* passControl = nullptr;
};

// The trade's handler of received messages: chat, a player who left, the other side's leaving, updates
// and control; everything else goes to the default handling.
class CSwapMgrNetMsgHandler : public CNetMsgHandler {
 public:
  explicit CSwapMgrNetMsgHandler(swapManager* trade) : trade_(trade) {}
  int HandleMsg(std::vector<uint8_t> message) override;
  uint8_t tradeEnded = 0;

 private:
  swapManager* trade_;
};

class swapManager : public baseManager {
 public:
  // Hero 0 shown left, hero 1 right; no selection; the network flags from the owners (a network trade
  // needs a network game and two human owners; hero 0's owner starts in control). Sets g_swap_manager.
  swapManager(type_hero& hero0, type_hero& hero1);
  ~swapManager() override;

  int Open(int priority) override;
  void Close() override;
  // 1 handled, or 2 with the message turned into the leave command when the trade ends.
  int ProcessMessage(EventMessage& msg) override;
  // A click (command 13) on the widget: true when the trade ends.
  bool HandleCommand(int32_t id);

  void ClickArmySlot(int h, int slot, bool rightButton, bool shift);
  void MoveSelectedStack();
  void OpenSelectedSlotInfo();
  void ClickWornSlot(int h, int slot, bool rightButton);
  void ClickBackpackSlot(int h, int entry, bool rightButton);
  // Whether this side may take from (or change) hero h (0 or 1).
  bool CanModifyHero(int h) const;
  // The hero the local player does not own: 1 when it owns hero 0, else 0.
  int GetOtherHero() const;

  void ResetSelection();
  void RefreshAll();
  void RefreshWornArtifacts();
  void RefreshBackpack(int h);
  void RefreshBackpackSlot(int h, int entry);
  void DrawSelectionFrames();
  void RedrawWindow();
  void UpdateStatusText(int32_t id);

  // Network play (herotradenet.cpp).
  void SendHeroUpdate();
  void PassControl();
  // Applies a received 1066; false (dropped and logged once) unless it is whole and names the pair.
  bool ApplyRemoteHeroUpdate(const std::vector<uint8_t>& message);
  // 1065 to the other hero's owner.
  void SendTradeClosed();

  TSwapWindow* window = nullptr;
  Bitmap816* selectionPicture = nullptr;
  type_hero* heroes[2] = {};
  int32_t selectedHero = -1;
  int32_t targetHero = -1;
  int32_t selectedSlot = -1;
  int32_t targetSlot = -1;
  int32_t selectionKind = -1;
  uint8_t networkTrade = 0;
  uint8_t holdsControl = 1;
  CNetMsgHandler* savedNetHandler = nullptr;
  CSwapMgrNetMsgHandler* tradeHandler = nullptr;
  // The hero the held artifact was taken from (-1 none): with no room at hero 0 on leaving it goes back.
  int32_t heldFrom = -1;
  int32_t lastHoverId = -1;

 private:
  int Leave(EventMessage& msg);
  void ShowArmyStackInfo(int h, int slot, bool rightButton, bool mayDismiss);
  void PressWidget(int32_t id, bool rightButton, bool shift);
  void RefreshChatLog();
  void HoldArtifact(type_artifact_slot artifact, int from);
  void ReleaseArtifact();
  bool ArmyActionAllowed() const;
};

extern swapManager* g_swap_manager;
// The split button's flag: the hero screen's own, since one of the two screens runs at a time.
extern int& gTradeSplitPending;

// The trade screen for two heroes, run in the manager chain until it is left (the map's meeting).
void RunTradeScreen(type_hero& hero, type_hero& other);
// The map's meeting service, as the program has it.
void InstallHeroTradeHooks();
