// The network wait dialogs: a text dialog with an animated creature shown while this machine must wait
// for its peers (players getting ready, a remote hero's level-up, a battle fought on another machine, a
// connection). Each wait puts a pause handler in front of the screens' handler for its whole life, so that
// nothing beneath consumes the queue, and takes the few messages it waits for itself, one per pass of its
// modal loop. A message it does not wait for is held for the screen beneath (the pause keeps it) rather
// than lost. Every message is checked under net/peerrights.h before it counts. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/netsession.h"
#include "shell/dialogbox.h"

class CSprite;
struct EventMessage;

// General text lines of the waits.
constexpr int NET_WAIT_PROGRESS_TEXT = 711;
constexpr int NET_WAIT_READY_TEXT = 328;
constexpr int NET_WAIT_LEVEL_TEXT = 472;
constexpr int NET_WAIT_BATTLE_TEXT = 473;
constexpr int NET_SEAT_LEFT_NAME_TEXT = 469;
constexpr int NET_TURN_OWNER_LEFT_TEXT = 471;
// How long a progress dialog waits at most, and how often the animation and the ready report move.
constexpr uint32_t NET_PROGRESS_DEADLINE_MS = 20000;
constexpr uint32_t NET_WAIT_FRAME_MS = 200;
constexpr uint32_t NET_READY_RESEND_MS = 1000;
// The ready wait leaves the first messages queued this long, so that every machine has shown it.
constexpr uint32_t NET_READY_QUIET_MS = 3000;

class CAnimatedDlg : public CTextDialog {
 public:
  CAnimatedDlg() = default;
  // Releases the creature's sprite.
  ~CAnimatedDlg() override;

  // The animation step; answers 0.
  int ProcessMessage(EventMessage& msg) override;
  // On the first draw every frame piece takes the local player's colour; then the widgets, then the
  // creature's current frame.
  int DrawWidgets(bool update, int lowId, int highId) override;
  // The text's own size, widened to the creature's frames plus 40 when they are wider and heightened by
  // them plus 40, both raised to whole frame pieces; the creature centred under the text, the dialog
  // centred on the screen.
  void MeasureText(const char* text, ::font* textFont, int32_t& outX, int32_t& outY, int32_t& outWidth,
                   int32_t& outHeight) override;
  // Stores the creature's sprite and group, then lays the dialog out for the text.
  virtual void SetAnimation(const char* text, ::font* textFont, const char* spriteName, int32_t group);

  // A creature kind drawn uniformly from 0..111 after seeding with the tick count, never 54 or 55.
  static int ChooseCreature();
  // Lays the dialog out for the general text line with the creature's combat sprite.
  void SetUp(int textLine, int creature);

  std::string spriteName;
  int32_t group = 0;
  int32_t frame = 0;
  uint32_t lastFrameTick = 0;
  CSprite* sprite = nullptr;
  int32_t animX = 0;
  int32_t animY = 0;
  // The bounding box of the group's frames within a full frame: what is measured and drawn.
  int32_t animSourceX = 0;
  int32_t animSourceY = 0;
  int32_t animWidth = 0;
  int32_t animHeight = 0;
  bool firstDraw = true;

 protected:
  // Advances the frame once NET_WAIT_FRAME_MS have passed since the last change, drawn and pushed.
  void StepAnimation();
  // Ends the modal run with the result.
  static int Close(EventMessage& msg, int32_t result);
  void LoadSprite();
};

// Whether a progress wait is over at the tick: what it waits for came, or its deadline passed.
bool ProgressWaitOver(bool stillWaiting, uint32_t now, uint32_t deadline);

// Waits until the store client has connected (or the deadline passes).
class CNetworkProgressDlg : public CAnimatedDlg {
 public:
  // mode 1 hosting, 2 joining; connecting: whether the store client still connects (null: not).
  CNetworkProgressDlg(int mode, bool (*connecting)());
  ~CNetworkProgressDlg() override;
  int ProcessMessage(EventMessage& msg) override;
  int Show(int32_t level, bool update) override;

  int mode;
  uint32_t deadline = 0;
  bool (*connecting)();
};
// The creature the last network progress dialog chose; -1 none yet.
extern int gNetworkProgressCreature;

// Waits for the session's host or join result (or the deadline).
class CRemoteProgressDlg : public CAnimatedDlg {
 public:
  // result: the byte the session events set for this mode (host result for 1, join result for 2).
  CRemoteProgressDlg(int mode, const uint8_t* result);
  ~CRemoteProgressDlg() override;
  int ProcessMessage(EventMessage& msg) override;
  int Show(int32_t level, bool update) override;

  int mode;
  uint32_t stamp = 0;
  uint32_t deadline = 0;
  const uint8_t* result;
};

// The protocols of the waits, apart from their dialogs: each pauses the handlers beneath for its life
// and takes the messages it waits for itself.

// Every human seat reports ready at the start of a network game; the host then says so to all.
struct ReadyWait {
  // Clears the ready flags but the local player's.
  ReadyWait();
  // One pass at the tick: a client's ready report (more than 1000 ms after the last), then, once the
  // quiet time has passed, one message. True when the wait is over.
  bool Pass(uint32_t now);
  // Every human seat ready.
  bool AllReady() const;

  NetMsgPauseScope pause;
  uint32_t startTick = 0;
  uint32_t lastReadySend = 0;
  bool ready[8] = {};
};

// A remote hero's level-up choice (1011) from the awaited player's machine.
struct LevelPickWait {
  // Takes one message; true when the wait is over (the choice applied, the awaited player gone).
  bool TakeMessage();

  NetMsgPauseScope pause;
  int awaitedPlayer = -1;
  bool awaitedPlayerLeft = false;
  bool applied = false;
};

// The battle fought on the awaited player's machine (1005), kept for the caller.
struct RemoteBattleWait {
  bool TakeMessage();

  NetMsgPauseScope pause;
  int awaitedPlayer = -1;
  bool awaitedPlayerLeft = false;
  std::vector<uint8_t> battleMessage;
};

// Waits at the start of a network game until every human seat is ready.
class CWaitForReadyPlayersDlg : public CAnimatedDlg {
 public:
  ~CWaitForReadyPlayersDlg() override;
  int ProcessMessage(EventMessage& msg) override;
  // Runs the wait; on the host, its end tells every peer that everyone is ready (1013).
  void Show();

  ReadyWait wait;
};

// Waits for the level-up choice of a remote hero, which it applies.
class CLevelPickWaitDlg : public CAnimatedDlg {
 public:
  ~CLevelPickWaitDlg() override;
  int ProcessMessage(EventMessage& msg) override;
  void Show(int player);

  LevelPickWait wait;
};

// Waits for the battle fought on another machine.
class CWaitForRemoteBattleDlg : public CAnimatedDlg {
 public:
  ~CWaitForRemoteBattleDlg() override;
  int ProcessMessage(EventMessage& msg) override;
  void Show(int player);

  RemoteBattleWait wait;
};

// A guest's wait in the lobby while its host starts the game (general text 534 over a creature): every
// message from another machine than the host is dropped; the first from the host ends the wait
// (frontend/lobbyscreen.cpp).
class CHostWaitDlg : public CAnimatedDlg {
 public:
  // Shows general text 534 over a creature (never kinds 54 and 55, drawn after seeding with the tick)
  // and runs until a message of the peer with the network id arrives, which stays in `kept`; answers the
  // window manager's result.
  int32_t WaitForSender(int32_t networkId);
  // Each pass: the animation, then one queued message taken: the awaited sender's closes the dialog,
  // another peer's is dropped. The end of network play closes it with nothing kept.
  int ProcessMessage(EventMessage& msg) override;
  // True with the host's message; false when network play ended while waiting.
  bool Run(std::vector<uint8_t>& next);

  std::vector<uint8_t> kept;
  int32_t awaitedSender = 0;
};

// A remote hero's level-up choice (1011) onto the hero, applied only while a level-up wait awaits it:
// from the machine of the awaited player, for a hero of that player, with skill levels 0..3 and a skill
// count equal to the skills it knows (8 at most). A hero index of -1 changes nothing. False, with the
// message dropped and logged, when refused.
bool ApplyRemoteLevelPick(const std::vector<uint8_t>& message, int awaitedPlayer);

// The map battle's waits through the dialogs above (installed at start).
bool WaitForRemoteBattleDialog(int player, std::vector<uint8_t>& record);
bool WaitForLevelPickDialog(int player, std::vector<uint8_t>& message);
void InstallNetWaitHooks();
