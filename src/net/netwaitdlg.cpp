/*
 * Runs the modal dialogs that hold a machine while it waits for its peers, with an animated
 * creature under the text. CAnimatedDlg does the sprite, layout and frame stepping; the dialogs
 * built on it call StepAnimation from ProcessMessage, test their own end condition and close
 * through Close. The ready, level-up and battle waits keep their logic in separate wait objects,
 * which take at most one message from PopNetMsg per call. Sender checks come before a message is
 * acted on. InstallNetWaitHooks offers the last two waits to map battles.
 */
#include "net/netwaitdlg.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "adventure/battlerecords.h"
#include "adventure/mapbattle.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "net/netmsg.h"
#include "net/peerrights.h"
#include "net/remotesession.h"
#include "platform/ticks.h"
#include "render/csprite.h"
#include "render/cspriteframe.h"
#include "render/eventmessage.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/maindriver.h"
#include "shell/normaldialog.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

// Below zero until CNetworkProgressDlg::Show stores its choice; CRemoteProgressDlg::Show then
// shows the same creature.
int gNetworkProgressCreature = -1;

namespace {

constexpr int kCreatureKinds = 112;
constexpr int kScreenHeight = 600;
constexpr int32_t kResultOk = 2;

// An unreadable header answers -1, so the switches below treat it like an id they do not know.
int32_t IdOf(const std::vector<uint8_t>& message) {
  NetMsgHeader header;
  return ReadNetMsgHeader(message, header) ? header.id : -1;
}

// Least significant byte first: 2C 01 00 00 reads as 300. The bytes are widened to unsigned before
// the shift, so the top one never shifts into a sign bit. The caller must make sure that four
// bytes exist from at onwards.
int32_t ReadI32At(const std::vector<uint8_t>& m, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(m[at]) | static_cast<uint32_t>(m[at + 1]) << 8 |
                              static_cast<uint32_t>(m[at + 2]) << 16 |
                              static_cast<uint32_t>(m[at + 3]) << 24);
}

// A chat line from a player whose machine sent it.
void ShowChat(const std::vector<uint8_t>& message) {
  PeerSender sender;
  std::string why;
  if (!IdentifyPeer(message, sender, &why)) {
    DropPeerMessage(message, why);
    return;
  }
  // The speaker is the player found by IdentifyPeer, not anything the text claims.
  ShowChatMessage(ChatMessageText(message).c_str(), sender.player);
}

// The turn owner's machine left: a system line.
void TurnOwnerLeftLine(const std::vector<uint8_t>& message) {
  int32_t networkId = 0;
  if (AcceptPlayerLeft(message, networkId)) PrintSystemMessage(GeneralText(NET_TURN_OWNER_LEFT_TEXT));
}

// Keeps a message the wait does not take for the screen beneath (the pause holds it).
void KeepForBeneath(std::vector<uint8_t> message) {
  // Without a session there is nobody to hold the message, and it ends with this call.
  if (gpRemoteSession) gpRemoteSession->Current().Hold(std::move(message));
}

// A machine that left, as a 1014 names it; the player it played (before the drop handling clears the
// seat), -1 when none. False when the message is refused.
bool PlayerLeft(const std::vector<uint8_t>& message, int32_t& networkId, int& player) {
  if (!AcceptPlayerLeft(message, networkId)) return false;
  player = gpGame ? gpGame->FindPlayerByPeer(static_cast<uint32_t>(networkId)) : -1;
  return true;
}

// What the waits for one player's machine do with a message that is not their answer: a chat line is
// shown; the awaited player's departure ends the wait (another's is handled and the wait goes on); a
// fatal error from the host ends network play; anything else is kept for the screen beneath. True when
// the wait is over.
bool TakeOtherMessage(CNetMsgGuard& guard, int awaitedPlayer, bool& awaitedPlayerLeft) {
  // This refers into the guard, so the default case must not read it again after Release.
  const std::vector<uint8_t>& message = guard.Get();
  switch (IdOf(message)) {
    case NET_MSG_CHAT:
      ShowChat(message);
      return false;
    case NET_MSG_PLAYER_LEFT: {
      int32_t networkId = 0;
      int player = -1;
      if (!PlayerLeft(message, networkId, player)) return false;
      HandlePlayerDrop(networkId);
      // The test for a seat keeps a departing machine that played nobody from matching an awaited
      // player of -1.
      awaitedPlayerLeft = player >= 0 && player == awaitedPlayer;
      return awaitedPlayerLeft;
    }
    case NET_MSG_FATAL_ERROR:
      if (!AcceptEndOfNetworkPlay(message)) return false;
      EndNetworkPlayFatally();
      return true;
    default:
      KeepForBeneath(guard.Release());
      return false;
  }
}

}  // namespace

// --- CAnimatedDlg ----------------------------------------------------------------------------------

CAnimatedDlg::~CAnimatedDlg() {
  if (sprite) ResourceManager::ReleaseSprite(sprite);
}

// Seeding from the clock means that two calls within one tick choose the same creature. The
// remainder gives 0 to 111, and the draw repeats while it lands on 54 or 55.
int CAnimatedDlg::ChooseCreature() {
  srand(vorlix_getTicks());
  int kind = rand() % kCreatureKinds;
  while (kind == 54 || kind == 55) kind = rand() % kCreatureKinds;
  return kind;
}

void CAnimatedDlg::LoadSprite() {
  if (sprite) ResourceManager::ReleaseSprite(sprite);
  sprite = spriteName.empty() ? nullptr : ResourceManager::GetSprite(spriteName.c_str());
  // Zeroed before the early returns, so a dialog without a sprite, or with only empty frames,
  // reserves no room for one.
  animSourceX = animSourceY = animWidth = animHeight = 0;
  if (!sprite) return;
  // A creature's frames are mostly empty around the figure: the dialog fits what any frame shows.
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (int32_t f = 0; f < sprite->GetFrameCount(group); ++f) {
    const CSpriteFrame* piece = sprite->GetFrame(group, f);
    // An empty frame's offsets would stretch the box towards a place where nothing is drawn.
    if (!piece || piece->CroppedWidth <= 0 || piece->CroppedHeight <= 0) continue;
    // The box is the union over the frames. With one frame at x 180, 60 wide, and another at x
    // 170, 50 wide, left is 170, right is 240 and the width 70.
    left = std::min(left, piece->CroppedX);
    top = std::min(top, piece->CroppedY);
    right = std::max(right, piece->CroppedX + piece->CroppedWidth);
    bottom = std::max(bottom, piece->CroppedY + piece->CroppedHeight);
  }
  // Still inverted when no frame showed anything; leaving here also keeps the subtractions below
  // from overflowing.
  if (left >= right || top >= bottom) return;
  animSourceX = left;
  animSourceY = top;
  animWidth = right - left;
  animHeight = bottom - top;
}

void CAnimatedDlg::SetAnimation(const char* text, ::font* textFont, const char* name, int32_t newGroup) {
  spriteName = name ? name : "";
  group = newGroup;
  frame = 0;
  // The sprite comes before the text because MeasureText builds the dialog's size from animWidth
  // and animHeight.
  LoadSprite();
  SetText(text, textFont);
}

void CAnimatedDlg::SetUp(int textLine, int creature) {
  ::font* textFont = ResourceManager::GetFont(DIALOG_TEXT_FONT);
  // A creature outside the table gives an empty name, which LoadSprite turns into a dialog with
  // text alone.
  const char* name =
      creature >= 0 && creature < CREATURE_KIND_COUNT ? gCreatureTable[creature].spriteName : "";
  SetAnimation(GeneralText(textLine), textFont, name, 0);
  if (textFont) ResourceManager::Release(textFont);
  // Restarts the interval, so the first frame stands for its full time.
  lastFrameTick = vorlix_getTicks();
}

void CAnimatedDlg::MeasureText(const char* text, ::font* textFont, int32_t& outX, int32_t& outY,
                               int32_t& outWidth, int32_t& outHeight) {
  // The text's own size is the starting point. For text of 200 by 50 and a creature of 70 by 100,
  // the width stays 200 and the height becomes 50 + 100 + 40 = 190 before rounding; a creature 260
  // wide would make the width 300.
  CTextDialog::MeasureText(text, textFont, outX, outY, outWidth, outHeight);
  const int32_t textHeight = outHeight;
  if (animWidth > outWidth) outWidth = animWidth + 40;
  if (animHeight > 0) outHeight += animHeight + 20 + 20;
  // Centred as the frame will stand: it raises both sides to whole pieces.
  outWidth = RoundUpToPiece(outWidth);
  outHeight = RoundUpToPiece(outHeight);
  animX = (outWidth - animWidth) / 2;
  // The figure's area begins directly below the text.
  animY = textHeight;
  outX = (vorlix_getEnlargedWidth() - outWidth) / 2;
  outY = (kScreenHeight - outHeight) / 2;
}

int CAnimatedDlg::DrawWidgets(bool update, int lowId, int highId) {
  // The frame pieces take the local player's colour once, before they are first painted.
  if (firstDraw) {
    firstDraw = false;
    for (int32_t id = firstFrameId; id <= lastId; ++id)
      SendCommand(WIDGET_CMD_PLAYER_COLOUR, id, gLocalPlayerIndex);
  }
  // The base class draws without updating the screen, so the text never appears without the
  // creature; the single update below then shows both.
  const int answer = CTextDialog::DrawWidgets(false, lowId, highId);
  if (sprite && gpWindowManager && gpWindowManager->screenBitmap && frame < sprite->GetFrameCount(group))
    sprite->DrawFrame(group, frame, animSourceX, animSourceY, animWidth, animHeight,
                      gpWindowManager->screenBitmap, x + animX, y + animY, false, false);
  if (update && gpWindowManager) gpWindowManager->UpdateScreenRegion(x, y, width, height);
  return answer;
}

void CAnimatedDlg::StepAnimation() {
  const uint32_t now = vorlix_getTicks();
  // Unsigned subtraction survives the tick counter wrapping: from 4294967290 to 5 is 11 ticks.
  if (now - lastFrameTick < NET_WAIT_FRAME_MS) return;
  // Set to the present rather than moved on by one interval, so a late call advances a single
  // frame and does not race to catch up.
  lastFrameTick = now;
  const int32_t frames = sprite ? sprite->GetFrameCount(group) : 0;
  // Also keeps the remainder below from dividing by zero.
  if (frames <= 0) return;
  frame = (frame + 1) % frames;
  if (shown) DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

// Zero leaves the dialog open; the waits override this and return Close when they are done.
int CAnimatedDlg::ProcessMessage(EventMessage&) {
  StepAnimation();
  return 0;
}

int CAnimatedDlg::Close(EventMessage& msg, int32_t result) {
  msg.item = result;
  return MakeCloseCommand(msg);
}

// --- The progress dialogs ----------------------------------------------------------------------------

CNetworkProgressDlg::CNetworkProgressDlg(int newMode, bool (*isConnecting)())
    : mode(newMode), connecting(isConnecting) {
  // The deadline runs from construction, so time spent before Show counts against it.
  deadline = vorlix_getTicks() + NET_PROGRESS_DEADLINE_MS;
}

CNetworkProgressDlg::~CNetworkProgressDlg() = default;

int CNetworkProgressDlg::Show(int32_t level, bool update) {
  gNetworkProgressCreature = ChooseCreature();
  // Other modes skip the text and sprite but still leave the chosen creature for the remote
  // dialog.
  if (mode == 1 || mode == 2) SetUp(NET_WAIT_PROGRESS_TEXT, gNetworkProgressCreature);
  return CAnimatedDlg::Show(level, update);
}

bool ProgressWaitOver(bool stillWaiting, uint32_t now, uint32_t deadline) {
  // The signed difference keeps the order right when the deadline has wrapped past zero. With a
  // deadline of 100, a clock at 4294967290 gives -106 and waits on; at 100 it gives 0 and the wait
  // is over. This holds while the two are less than 2^31 ticks apart.
  return !stillWaiting || static_cast<int32_t>(now - deadline) >= 0;
}

int CNetworkProgressDlg::ProcessMessage(EventMessage& msg) {
  StepAnimation();
  // A null callback counts as no longer connecting and closes the dialog at the first message.
  return ProgressWaitOver(connecting && connecting(), vorlix_getTicks(), deadline) ? Close(msg, kResultOk)
                                                                                   : 0;
}

CRemoteProgressDlg::CRemoteProgressDlg(int newMode, const uint8_t* resultByte)
    : mode(newMode), result(resultByte) {
  stamp = vorlix_getTicks();
  deadline = stamp + NET_PROGRESS_DEADLINE_MS;
}

CRemoteProgressDlg::~CRemoteProgressDlg() = default;

int CRemoteProgressDlg::Show(int32_t level, bool update) {
  const int creature = gNetworkProgressCreature >= 0 ? gNetworkProgressCreature : ChooseCreature();
  if (mode == 1 || mode == 2) SetUp(NET_WAIT_PROGRESS_TEXT, creature);
  return CAnimatedDlg::Show(level, update);
}

int CRemoteProgressDlg::ProcessMessage(EventMessage& msg) {
  StepAnimation();
  // Zero in the byte means still waiting. A null pointer waits too, until the deadline, unlike the
  // null callback above. The dialog keeps only the pointer, so the byte must outlive it.
  return ProgressWaitOver(!result || *result == 0, vorlix_getTicks(), deadline) ? Close(msg, kResultOk) : 0;
}

// --- The ready wait ------------------------------------------------------------------------------------

ReadyWait::ReadyWait() {
  // Pass marks seats from peers' reports, so the local seat is marked here; otherwise AllReady
  // would wait for this machine itself.
  if (gLocalPlayerIndex >= 0 && gLocalPlayerIndex < MAX_PLAYERS) ready[gLocalPlayerIndex] = true;
}

CWaitForReadyPlayersDlg::~CWaitForReadyPlayersDlg() = default;

bool ReadyWait::AllReady() const {
  if (!gpGame) return true;
  // Only human seats count. With humans in seats 0 and 2 and only seat 0 ready, the answer is
  // false, whatever the other seats hold.
  for (int p = 0; p < MAX_PLAYERS; ++p)
    if (gpGame->players[p].humanSeat && !ready[p]) return false;
  return true;
}

void CWaitForReadyPlayersDlg::Show() {
  // Pass measures its quiet time from here, so this must be set before the modal loop starts.
  wait.startTick = vorlix_getTicks();
  SetUp(NET_WAIT_READY_TEXT, ChooseCreature());
  if (gpWindowManager) RunModal(false);
  // Reached however the dialog closed. The flag is tested again because network play may have
  // ended during the wait.
  if (gNetworkGame && gLocalNetworkId == NET_HOST_NETWORK_ID) {
    std::vector<uint8_t> allReady = BuildNetMsg(NET_MSG_ALL_READY, {});
    SendNetMsgToPlayer(allReady, 127);
  }
}

// One step of the wait, true when it is over. Machines other than the host repeat their ready
// report; after the quiet time one queued message is handled per call.
bool ReadyWait::Pass(uint32_t now) {
  const bool host = gLocalNetworkId == NET_HOST_NETWORK_ID;
  if (!host && now - lastReadySend > NET_READY_RESEND_MS) {
    std::vector<uint8_t> report = BuildNetMsg(NET_MSG_READY, {});
    if (gNetworkGame && gpRemoteSession) SendNetMsgToPlayer(report, 127);
    // Moves on even when nothing could be sent, so the next try also waits a full interval.
    lastReadySend = now;
  }
  // Sending goes on during the quiet time, but received messages stay queued until it has passed.
  if (now - startTick < NET_READY_QUIET_MS) return false;
  std::vector<uint8_t> received;
  if (!PopNetMsg(received)) return false;
  CNetMsgGuard guard(std::move(received));
  const std::vector<uint8_t>& message = guard.Get();
  PeerSender sender;
  std::string why;
  switch (IdOf(message)) {
    case NET_MSG_CHAT:
      ShowChat(message);
      return false;
    case NET_MSG_READY:
      if (!IdentifyPeer(message, sender, &why)) return DropPeerMessage(message, why);
      ready[sender.player] = true;
      // A report ends the wait on the host only; the others note it and go on waiting for the
      // host's word.
      return host && AllReady();
    case NET_MSG_ALL_READY:
      if (!IdentifyPeer(message, sender, &why)) return DropPeerMessage(message, why);
      if (!PeerIsHost(sender)) return DropPeerMessage(message, "only the host says that everyone is ready");
      return true;
    case NET_MSG_PLAYER_LEFT: {
      int32_t networkId = 0;
      int player = -1;
      if (!PlayerLeft(message, networkId, player)) return false;
      // A seat number also proves that gpGame exists, since PlayerLeft answers -1 without a game.
      if (player >= 0) {
        type_player& seat = gpGame->players[player];
        snprintf(seat.name, sizeof seat.name, "%s", GeneralText(NET_SEAT_LEFT_NAME_TEXT));
        seat.peerId = 0;
        seat.humanControlled = 0;
        // AllReady skips the seat from now on; left set, it would wait for a machine that is gone.
        seat.humanSeat = 0;
      }
      // The machine that left may have been the last one missing, so the count is taken again, on
      // the host and the others alike.
      return AllReady();
    }
    case NET_MSG_TURN_OWNER_LEFT:
      TurnOwnerLeftLine(message);
      return false;
    case NET_MSG_FATAL_ERROR:
      if (AcceptEndOfNetworkPlay(message)) {
        EndNetworkPlayFatally();
        return true;
      }
      return false;
    // Unlike the two waits below, this one does not keep other messages for the screen beneath.
    default:
      return false;
  }
}

int CWaitForReadyPlayersDlg::ProcessMessage(EventMessage& msg) {
  StepAnimation();
  IdleTick();
  // Pass runs first each time; the flag then closes the dialog if network play ended by any other
  // way.
  return wait.Pass(vorlix_getTicks()) || !gNetworkGame ? Close(msg, kResultOk) : 0;
}

// --- The level-up wait ---------------------------------------------------------------------------------

bool ApplyRemoteLevelPick(const std::vector<uint8_t>& message, int awaitedPlayer) {
  PeerSender sender;
  std::string why;
  if (!IdentifyPeer(message, sender, &why)) return DropPeerMessage(message, why);
  if (sender.player != awaitedPlayer)
    return DropPeerMessage(message, "no level-up of player " + std::to_string(sender.player) + " is awaited");
  // The size is compared first, so the read at 20 stays inside the message. A -1 there counts as
  // an answer that changes no hero.
  if (message.size() == LEVEL_PICK_SIZE && ReadI32At(message, 20) == -1) return true;
  LevelPick pick;
  if (!ReadLevelPickMsg(message, pick, why)) return DropPeerMessage(message, why);
  type_hero* hero = gpGame ? gpGame->GetHero(pick.hero) : nullptr;
  // A player's machine may choose only for that player's own heroes.
  if (!hero || hero->owner != awaitedPlayer)
    return DropPeerMessage(message, "hero " + std::to_string(pick.hero) + " is not player " +
                                        std::to_string(awaitedPlayer) + "'s");
  int known = 0;
  for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s)
    if (pick.skillLevels[s] > 0) ++known;
  // The sent count must agree with the levels sent beside it: three skills above level 0 with a
  // count of 4 are refused, as is a matching count above HERO_MAX_SKILLS.
  const int32_t count = ReadI32At(message, 56);
  if (count != known || count > HERO_MAX_SKILLS)
    return DropPeerMessage(message, "a skill count of " + std::to_string(count) + " for " +
                                        std::to_string(known) + " skills known");
  ApplyLevelPick(pick, *hero);
  return true;
}

CLevelPickWaitDlg::~CLevelPickWaitDlg() = default;

void CLevelPickWaitDlg::Show(int player) {
  // Set before the modal loop, because TakeMessage judges each sender by it.
  wait.awaitedPlayer = player;
  SetUp(NET_WAIT_LEVEL_TEXT, ChooseCreature());
  if (gpWindowManager) RunModal(false);
}

bool LevelPickWait::TakeMessage() {
  std::vector<uint8_t> received;
  if (!PopNetMsg(received)) return false;
  CNetMsgGuard guard(std::move(received));
  const std::vector<uint8_t>& message = guard.Get();
  switch (IdOf(message)) {
    case NET_MSG_LEVEL_PICK:
      // The stored answer is also the returned one, so applied and the end of the wait cannot
      // disagree.
      applied = ApplyRemoteLevelPick(message, awaitedPlayer);
      return applied;
    case NET_MSG_TURN_OWNER_LEFT: {
      int32_t networkId = 0;
      if (AcceptPlayerLeft(message, networkId)) HandlePlayerDrop(networkId);
      return false;
    }
    default:
      return TakeOtherMessage(guard, awaitedPlayer, awaitedPlayerLeft);
  }
}

int CLevelPickWaitDlg::ProcessMessage(EventMessage& msg) {
  StepAnimation();
  IdleTick();
  // Network play can end without an answer, and the dialog must not stay open for one then.
  return wait.TakeMessage() || !gNetworkGame ? Close(msg, kResultOk) : 0;
}

// --- The remote battle wait ----------------------------------------------------------------------------

CWaitForRemoteBattleDlg::~CWaitForRemoteBattleDlg() = default;

void CWaitForRemoteBattleDlg::Show(int player) {
  wait.awaitedPlayer = player;
  SetUp(NET_WAIT_BATTLE_TEXT, ChooseCreature());
  if (gpWindowManager) RunModal(false);
}

bool RemoteBattleWait::TakeMessage() {
  std::vector<uint8_t> received;
  if (!PopNetMsg(received)) return false;
  CNetMsgGuard guard(std::move(received));
  const std::vector<uint8_t>& message = guard.Get();
  PeerSender sender;
  std::string why;
  switch (IdOf(message)) {
    case NET_MSG_BATTLE_RECORD:
      if (!IdentifyPeer(message, sender, &why)) return DropPeerMessage(message, why);
      // Only the machine that fights the battle may report it; a record from another player does
      // not end the wait.
      if (sender.player != awaitedPlayer)
        return DropPeerMessage(
            message, "the battle is fought on player " + std::to_string(awaitedPlayer) + "'s machine");
      // Moves the bytes out of the guard undecoded; message must not be read after this.
      battleMessage = guard.Release();
      return true;
    case NET_MSG_TURN_OWNER_LEFT:
      TurnOwnerLeftLine(message);
      return false;
    default:
      return TakeOtherMessage(guard, awaitedPlayer, awaitedPlayerLeft);
  }
}

int CWaitForRemoteBattleDlg::ProcessMessage(EventMessage& msg) {
  StepAnimation();
  IdleTick();
  return wait.TakeMessage() || !gNetworkGame ? Close(msg, kResultOk) : 0;
}

// --- The map battle's waits ----------------------------------------------------------------------------

bool WaitForRemoteBattleDialog(int player, std::vector<uint8_t>& record) {
  record.clear();
  if (!gNetworkGame || !gpRemoteSession) return false;
  CWaitForRemoteBattleDlg dialog;
  dialog.Show(player);
  // Taken before the dialog goes out of scope. It is empty when the wait ended without a record,
  // as when the awaited player left, and the caller then gets false.
  record = std::move(dialog.wait.battleMessage);
  return !record.empty();
}

bool WaitForLevelPickDialog(int player, std::vector<uint8_t>& message) {
  // The wait applies the choice itself, under its rights; nothing is left for the caller to apply.
  message.clear();
  // Without a session no answer could arrive, so no dialog is opened.
  if (!gNetworkGame || !gpRemoteSession) return false;
  CLevelPickWaitDlg dialog;
  dialog.Show(player);
  return false;
}

void InstallNetWaitHooks() {
  // From here on a map battle that calls these services opens the modal waits above.
  gMapBattleServices.waitForRemoteBattle = WaitForRemoteBattleDialog;
  gMapBattleServices.waitForLevelPick = WaitForLevelPickDialog;
}
