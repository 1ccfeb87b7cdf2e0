/*
 * Applies what other machines in a network game report about the adventure map, and builds a few
 * of the messages this machine sends. HandleMsg is the way in: it identifies the sender, refuses
 * turn-bound messages from a player who does not hold the turn, holds some kinds back while
 * deferring, and dispatches the rest by id. The handlers check a message against shared state such
 * as gpGame, gpAdvManager and gCurrentPlayerIndex before they change the game, and report a
 * refusal through Drop. WaitForPeerMessage reads the queue itself instead, with a pause handler
 * pushed on the session for the length of the wait. Handlers are pushed and popped as a stack, so
 * installs and removals must pair up.
 */
#include "adventure/advnet.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "adventure/adventuremapwindow.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/battlerecords.h"
#include "adventure/heromove.h"
#include "adventure/meetings.h"
#include "adventure/resourcedisplay.h"
#include "adventure/travel.h"
#include "base/byte_reader.h"
#include "combat/battlenet.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/gametransfer.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "game/ownermsg.h"
#include "game/position.h"
#include "game/texttables.h"
#include "game/transfermsg.h"
#include "game/turn.h"
#include "game/victorymsg.h"
#include "net/netgame.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "shell/dialoghooks.h"
#include "platform/ticks.h"
#include "shell/kblinux.h"
#include "shell/normaldialog.h"
#include "shell/vorlix.h"
#include "shell/winhooks.h"

namespace {

// Of the cells that a replayed step can hand back, HeroStep visits only those of these two object
// kinds.
constexpr int kCoastKind = 3;
constexpr int kBoatKind = 8;
constexpr int kRemoteBoatSubtype = 1;
// The largest id a signed byte can hold, which is how the step, removal and placement messages
// carry a hero. It also lets HeroStep narrow an id to int8_t for selectedHero without changing it.
constexpr int32_t kMaxHeroId = 127;

// Reads four bytes, lowest first, one at a time, so the offset needs no alignment (a teleport's
// destination starts at 21) and the machine's own byte order does not matter. The bytes 19 04 00
// 00 (hex) give 1049, and four bytes of FF give -1. There is no bounds check: the caller must
// already know that offset + 3 lies inside the message.
int32_t I32(const std::vector<uint8_t>& m, size_t offset) {
  return static_cast<int32_t>(static_cast<uint32_t>(m[offset]) | static_cast<uint32_t>(m[offset + 1]) << 8 |
                              static_cast<uint32_t>(m[offset + 2]) << 16 |
                              static_cast<uint32_t>(m[offset + 3]) << 24);
}
// Same byte order and same precondition as I32. The bytes 05 08 (hex) give 0x0805, which
// WordPosition then splits into y 5 on level 2.
uint16_t U16(const std::vector<uint8_t>& m, size_t offset) {
  return static_cast<uint16_t>(m[offset] | m[offset + 1] << 8);
}
// The message id sits at offset 8; a message too short to hold it yields -1.
int32_t IdOf(const std::vector<uint8_t>& m) {
  return m.size() >= 12 ? I32(m, 8) : -1;
}
// The sending player's number sits at offset 0; a message under four bytes yields -1.
int32_t FromOf(const std::vector<uint8_t>& m) {
  return m.size() >= 4 ? I32(m, 0) : -1;
}

// Hands back DropPeerMessage's result, so a check can refuse a message and leave its handler in
// one statement.
bool Drop(const std::vector<uint8_t>& message, const std::string& why) {
  return DropPeerMessage(message, why);
}

// The match is exact, not a minimum. Once it passes, a handler can read fixed offsets below that
// size with no further checks: with 24 bytes, I32 at 20 takes exactly the last four.
bool SizeIs(const std::vector<uint8_t>& message, size_t size) {
  if (message.size() == size) return true;
  return Drop(message, std::to_string(message.size()) + " bytes, not " + std::to_string(size));
}

// Must pass before a number from a message indexes gpGame->players. It refuses -1 as well, so
// handlers that accept "no owner" test for that value themselves.
bool PlayerIndex(int32_t player) {
  return player >= 0 && player < MAX_PLAYERS;
}

// A position of two 16-bit words (x; y | level << 10) on the map: false otherwise.
bool WordPosition(const std::vector<uint8_t>& message, size_t offset, uint32_t& position) {
  // Example: the words 0x0012 and 0x0421 give x 18, y 33 and level 1.
  const uint16_t x = U16(message, offset);
  const uint16_t yLevel = U16(message, offset + 2);
  const int px = x & 0x3FF, py = yLevel & 0x3FF, level = (yLevel >> 10) & 0xF;
  // Bits outside the fields refuse the position instead of being masked away: an x word of 0x0412
  // fails although its low ten bits read 18. The output is written only on success.
  if ((x & ~0x3FFu) != 0 || (yLevel & ~0x3FFFu) != 0 || !gpGame->map.Contains(px, py, level)) return false;
  position = PackPosition(px, py, level);
  return true;
}

// A 32-bit packed position on the map, with no bits outside its fields: false otherwise.
bool PackedPosition(uint32_t packed, uint32_t& position) {
  // Tested on the raw value, before the fields are taken apart, and the output stays untouched
  // when either check fails.
  if ((packed & ~POSITION_FIELD_BITS) != 0) return false;
  if (!gpGame->map.Contains(PositionX(packed), PositionY(packed), PositionLevel(packed))) return false;
  position = packed;
  return true;
}

// The hero of an id 0..127 whose record is that hero's (a record never set up names no hero).
type_hero* HeroById(int32_t id) {
  // The range is tested first, so GetHero is not called with an id outside it; callers need only a
  // null check.
  type_hero* hero = id >= 0 && id <= kMaxHeroId ? gpGame->GetHero(id) : nullptr;
  return hero && hero->id == id ? hero : nullptr;
}

// A hero of the player in turn, in play: listed in its kingdom and standing on the map.
bool InPlayForCurrentPlayer(const type_hero& hero) {
  // The owner can equal gCurrentPlayerIndex and still be no valid seat, for instance when both are
  // -1, so PlayerIndex must pass before the owner indexes the players below.
  if (hero.owner != gCurrentPlayerIndex || !PlayerIndex(hero.owner)) return false;
  return gpGame->players[hero.owner].FindHero(hero.id) >= 0 && gpGame->map.Contains(hero.Position());
}

// Why a hero's message is refused: the hero is not one of the player in turn's, in play. Empty when it is.
std::string HeroOfTurnFault(const type_hero& hero) {
  // The owner is tested on its own first so that the refusal can name the exact reason;
  // InPlayForCurrentPlayer repeats the test but answers only yes or no.
  if (hero.owner != gCurrentPlayerIndex)
    return "hero " + std::to_string(hero.id) + " is not a hero of the player in turn";
  if (!InPlayForCurrentPlayer(hero)) return "hero " + std::to_string(hero.id) + " is not in play";
  return "";
}

// The map drawn again at the view origin and copied to the screen, where a screen shows it.
void Redraw() {
  // A hook that is set takes over the whole redraw; RefreshShownMapView is then not called.
  if (gAdventureHooks.refreshMapView) {
    gAdventureHooks.refreshMapView();
    return;
  }
  RefreshShownMapView();
}

// A human seat shows its player's name and another seat its colour, falling back to the player
// name where the colour table has no entry. The player must be a valid index, since a negative one
// would pass the upper-bound test and read before the table; both callers check it first.
const char* DisplayName(int player) {
  if (gpGame->IsHumanSeat(player)) return gpGame->GetPlayerName(player);
  const char* colour = player < PLAYER_COLOR_NAME_COUNT ? gPlayerColorNames[player] : nullptr;
  return colour ? colour : gpGame->GetPlayerName(player);
}

// Replays one step of a hero on this machine's map. The hero id is a signed byte at 20, the
// direction is at 21, the last-step flag at 22 and the starting cell in two words from 23. Each
// check comes before the selection changes, so a refused step leaves both selection and map as
// they were.
bool HeroStep(const std::vector<uint8_t>& message) {
  if (!SizeIs(message, REMOTE_STEP_MSG_SIZE)) return false;
  const int32_t id = static_cast<int8_t>(message[20]);
  const int direction = message[21];
  const bool lastStep = message[22] != 0;
  uint32_t start = 0;
  type_hero* hero = HeroById(id);
  if (!hero) return Drop(message, "hero " + std::to_string(id));
  // Directions run from 0 to 7. The byte is read unsigned, so only the upper end needs a test.
  if (direction > 7) return Drop(message, "direction " + std::to_string(direction));
  if (!WordPosition(message, 23, start)) return Drop(message, "a start off the map");
  if (hero->owner != gCurrentPlayerIndex) return Drop(message, "a hero of a player not in turn");
  // A step that does not start where the sender's did is one this machine has already moved past.
  if (hero->Position() != start)
    return Drop(message, "hero " + std::to_string(id) + " no longer stands where the step starts");
  if (!gpAdvManager || !gpAdvManager->map) return Drop(message, "no adventure map");
  // A closed manager (a tool, a headless run) has no view to place: the hero only becomes the selection.
  if (gpAdvManager->open != MANAGER_CLOSED)
    gpAdvManager->SetSelectedHero(hero->id, 0, 0, 0);
  else if (gpCurrentPlayer)
    gpCurrentPlayer->selectedHero = static_cast<int8_t>(hero->id);
  // MoveSelectedHero takes no hero argument and works on the current selection, which is why the
  // hero had to be selected just above.
  uint32_t next = NO_POSITION;
  bool stopped = false, fought = false;
  type_map_cell* visit = gpAdvManager->MoveSelectedHero(direction, lastStep, next, stopped, true, fought, true);
  // The move may hand back no cell at all, so the null test comes before the kind is read.
  if (visit && (visit->objectKind == kCoastKind || visit->objectKind == kBoatKind))
    gpAdvManager->VisitObjectSilently(visit, hero, next);
  // A step counts as applied however it ended; neither stopped nor fought changes the result.
  return true;
}

// Checks the whole message here and leaves the change itself to ApplyHeroTeleportMsg, which takes
// the same bytes again. The destination is filled in by ReadHeroTeleportMsg and then read once
// more through PackedPosition, which adds the tests for stray bits and for a cell on the map.
bool HeroTeleported(const std::vector<uint8_t>& message) {
  if (!SizeIs(message, HERO_TELEPORT_MSG_SIZE)) return false;
  // Read as signed, a byte of 0x80 is -128, so values from 0x80 up are refused before the message
  // is decoded.
  if (static_cast<int8_t>(message[20]) < 0) return Drop(message, "a negative hero id");
  int hero = -1;
  uint32_t destination = 0;
  if (!ReadHeroTeleportMsg(message, hero, destination) || !PackedPosition(I32(message, 21), destination))
    return Drop(message, "a hero or destination outside the game");
  if (!gpAdvManager) return Drop(message, "no adventure map");
  const type_hero* record = HeroById(hero);
  if (!record) return Drop(message, "hero " + std::to_string(hero));
  const std::string fault = HeroOfTurnFault(*record);
  if (!fault.empty()) return Drop(message, fault);
  return ApplyHeroTeleportMsg(message) || Drop(message, "hero " + std::to_string(hero));
}

// Serves the five kinds of ownership message. It tests what they have in common, then
// ApplyOwnerChangeMsg makes the change and supplies the reason if it refuses.
bool OwnerChange(const std::vector<uint8_t>& message) {
  const int32_t id = IdOf(message);
  // Example: an index byte of 200 would turn into -56 as a signed byte, so it is refused here, as
  // is an index with anything set in the upper three bytes of its word.
  if (id == NET_MSG_CLAIM_MINE || id == NET_MSG_CLAIM_TOWN) {
    // The index travels as a signed byte; the rest of its word must be empty.
    if (message.size() >= 24 && (message[20] > 127 || message[21] || message[22] || message[23]))
      return Drop(message, "an index beyond a signed byte");
  }
  // The player in turn claims for itself, or frees what an eliminated player held.
  if (message.size() == OWNER_MSG_SIZE) {
    // An owner of -1 frees the object and is accepted; another value must be the player in turn.
    const int32_t owner = I32(message, 24);
    if (owner != -1 && owner != gCurrentPlayerIndex)
      return Drop(message, "the owner " + std::to_string(owner) + " is not the player in turn");
  }
  std::string error;
  if (!ApplyOwnerChangeMsg(message, &error)) return Drop(message, error);
  Redraw();
  return true;
}

// The cell travels as two words from 20 and the owner as a full word at 24, where -1 stands for no
// owner.
bool BoatCreated(const std::vector<uint8_t>& message) {
  if (!SizeIs(message, 28)) return false;
  uint32_t position = 0;
  const int32_t owner = I32(message, 24);
  if (!WordPosition(message, 20, position)) return Drop(message, "a boat off the map");
  if (owner < -1 || owner >= MAX_PLAYERS) return Drop(message, "owner " + std::to_string(owner));
  if (owner != -1 && owner != gCurrentPlayerIndex)
    return Drop(message, "the owner " + std::to_string(owner) + " is not the player in turn");
  // CreateBoat answers below zero when it has no boat to give. The redraw waits for success, so a
  // refused boat costs none.
  if (CreateBoat(PositionX(position), PositionY(position), PositionLevel(position), owner, true,
                 kRemoteBoatSubtype) < 0)
    return Drop(message, "no free boat");
  Redraw();
  return true;
}

// The adventure manager does the erasing, so without one the message is refused and not merely
// left undrawn. The position has to pass first because GetCell looks it up.
bool ObjectErased(const std::vector<uint8_t>& message) {
  if (!SizeIs(message, 24)) return false;
  uint32_t position = 0;
  if (!PackedPosition(static_cast<uint32_t>(I32(message, 20)), position)) return Drop(message, "a cell off the map");
  if (!gpAdvManager) return Drop(message, "no adventure map");
  gpAdvManager->EraseObject(gpGame->map.GetCell(position), position, false);
  Redraw();
  return true;
}

// Takes a hero out of the game. Its owner need not be the player in turn, unlike in the step and
// teleport handlers; the hero must have an owner and stand on the very cell the sender names, so a
// message about an earlier position removes nothing.
bool HeroRemoved(const std::vector<uint8_t>& message) {
  if (!SizeIs(message, 28)) return false;
  const int32_t id = static_cast<int8_t>(message[20]);
  uint32_t position = 0;
  type_hero* hero = HeroById(id);
  if (!hero) return Drop(message, "hero " + std::to_string(id));
  if (!WordPosition(message, 21, position)) return Drop(message, "a position off the map");
  if (hero->owner < 0) return Drop(message, "hero " + std::to_string(id) + " is not in play");
  if (hero->Position() != position) return Drop(message, "hero " + std::to_string(id) + " stands elsewhere");
  hero->RemoveFromGame(true);
  // The removal holds with or without a screen; the map area is repainted only when the manager is
  // open and has a window.
  if (gpAdvManager && gpAdvManager->open == MANAGER_OPEN && gpAdvManager->window) gpAdvManager->UpdateMapArea();
  return true;
}

// The hero id fills a whole 32-bit word here, not the signed byte used by the other hero messages.
bool HeroToGarrison(const std::vector<uint8_t>& message) {
  if (!SizeIs(message, 24)) return false;
  type_hero* hero = HeroById(I32(message, 20));
  if (!hero) return Drop(message, "hero " + std::to_string(I32(message, 20)));
  const std::string fault = HeroOfTurnFault(*hero);
  if (!fault.empty()) return Drop(message, fault);
  // A hero goes into the garrison of a town of its own that it stands in.
  const type_town* town = gpGame->GetTown(gpGame->FindTownAt(hero->x, hero->y, hero->level));
  // A null town means that the hero's cell belongs to none.
  if (!town || town->owner != hero->owner)
    return Drop(message, "hero " + std::to_string(hero->id) + " stands in no town of its player");
  hero->LiftFromMap();
  return true;
}

// Reveal and conceal share one layout: packed centre at 20, player at 24, radius at 28. The radius
// is range-checked for both, but only RevealCircle is given it.
bool AreaChange(const std::vector<uint8_t>& message, bool conceal) {
  if (!SizeIs(message, AREA_CHANGE_MSG_SIZE)) return false;
  uint32_t position = 0;
  const int32_t player = I32(message, 24);
  const int32_t radius = I32(message, 28);
  if (!PackedPosition(static_cast<uint32_t>(I32(message, 20)), position)) return Drop(message, "a centre off the map");
  if (!PlayerIndex(player)) return Drop(message, "player " + std::to_string(player));
  // Both ends are allowed: on a map of size 72, a radius of 0 or 72 passes and 73 is refused.
  if (radius < 0 || radius > static_cast<int32_t>(gpGame->map.size)) return Drop(message, "radius " + std::to_string(radius));
  const int x = PositionX(position), y = PositionY(position), level = PositionLevel(position);
  if (conceal) {
    // Hidden as the sending machine hid it: from all outside the player's team, then every piece looks again.
    ConcealCircle(x, y, level, player);
    // Has to follow the concealment. Run first, whatever it revealed inside the circle would be
    // hidden again.
    gpGame->RevealAroundOwnedObjects();
  } else {
    gpGame->RevealCircle(x, y, level, player, radius, false);
  }
  if (gpAdvManager && gpAdvManager->open == MANAGER_OPEN && gpAdvManager->window) {
    gpAdvManager->DrawRadar(gpAdvManager->viewOrigin.load(), true, false, false, false);
  }
  Redraw();
  return true;
}

// Moves this machine on to the next player's turn, after checking that the sender is entitled to
// announce it.
bool TurnChange(const std::vector<uint8_t>& message, const PeerSender& sender, bool deferring) {
  if (!SizeIs(message, 24)) return false;
  const int32_t player = I32(message, 20);
  if (!PlayerIndex(player)) return Drop(message, "player " + std::to_string(player));
  // The machine in turn hands the turn on to the seat that follows; a machine starts its own seat's turn
  // once the turn has come to it (the hand-over of the game state made it current, or it follows).
  const int next = NextSeatInTurnOrder(*gpGame, gCurrentPlayerIndex);
  // Example: player 1 is in turn and seat 3 follows. The turn's holder may name 3, and player 3
  // may name itself; player 2 may name neither itself nor 3. The next seat is worked out from
  // gCurrentPlayerIndex, so all this must precede SetCurrentPlayer.
  const bool handedOn = PeerHoldsTurn(sender) && player == next;
  const bool ownTurn = player == sender.player && (player == gCurrentPlayerIndex || player == next);
  if (!handedOn && !ownTurn)
    return Drop(message, "player " + std::to_string(sender.player) + " may not hand the turn to player " +
                             std::to_string(player));
  SetCurrentPlayer(player);
  // While messages are being deferred, the current player still changes at once; only the bottom
  // panel is left alone.
  if (!deferring && gpAdvManager && gpAdvManager->open == MANAGER_OPEN && gpAdvManager->window) {
    gpAdvManager->bottomPanelShown = 0;
    gpAdvManager->UpdateBottomView(false, true, true);
  }
  // A computer seat's turn leaves gTurnOwnerIndex as it was. HandleMsg compares a departed player
  // with that index to decide whether the departure must wait.
  if (gpGame->IsHumanSeat(player)) {
    PrintSystemMessage(FormatGeneralText(kTurnOfPlayerText, {gpGame->GetPlayerName(player)}).c_str());
    gTurnOwnerIndex = player;
  }
  return true;
}

// Stores the sender's own choice, in the same field that ShareQuickCombatChoice sets for the local
// player. The player comes from the message header; the payload carries only the value, 0 or 1.
bool QuickCombatOption(const std::vector<uint8_t>& message) {
  if (!SizeIs(message, 24)) return false;
  const int32_t value = I32(message, 20);
  if (value != 0 && value != 1) return Drop(message, "the quick-combat choice " + std::to_string(value));
  gpGame->players[FromOf(message)].word = value;
  return true;
}

bool GameStateAnnounced(const std::vector<uint8_t>& message, const PeerSender& sender) {
  if (!PeerHoldsTurn(sender) && !PeerIsHost(sender))
    return Drop(message, "a game state from a player who does not hold the turn");
  GameStateStartMsg start;
  std::string error;
  if (!ReadGameStateStartMsg(message, start, &error)) return Drop(message, error);
  // A failed transfer ends here: the turn is not passed on and the manager does not resume.
  if (!ReceiveGameState(start.fileSize, FromOf(message), 1, start.deltaFlag != 0, start.crc)) return false;
  // The sender asks for the turn to pass on from its own player (with the notice) before the state is taken up.
  if (start.passTurn) PassTurnToNextPlayer(FromOf(message), 1);
  if (gpAdvManager) gpAdvManager->ResumeAfterGameTransfer(start.keepBase != 0);
  return true;
}

// The roll-back after a player drop (1017), told by the machine that follows the departed turn owner (or
// the host): this machine goes back to the state it handed over and plays on.
void RollBackAfterPlayerDrop(const std::vector<uint8_t>& message, const PeerSender& sender) {
  if (!SizeIs(message, 24)) return;
  // The seat after the departed turn owner asks for it; the host and the turn's holder may too.
  if (!PeerHoldsTurn(sender) && !PeerIsHost(sender) && sender.player != NextHumanPlayer()) {
    Drop(message, "a roll-back from a player who neither holds the turn, follows it nor hosts");
    return;
  }
  // The payload is the single word after the header. A value of -1 names no departed machine, and
  // both checks on it below are then skipped.
  ByteReader payload(message.data() + NET_MSG_HEADER_SIZE, message.size() - NET_MSG_HEADER_SIZE);
  int32_t departed = 0;
  payload.ReadI32(departed, "departed machine");
  // A roll-back for a departed machine comes only while its drop waits here: the seat before it rolls back
  // on its own departure notice already, and one roll-back is all a drop takes.
  if (departed != -1 && gDroppedTurnOwner == -1) {
    Drop(message, "no dropped turn waits for a roll-back here");
    return;
  }
  // Only a machine that has left the session has its seat freed.
  std::vector<CDPlayPlayer> present;
  // Asks the session who is present at this moment instead of relying on the message's word that
  // the machine has gone.
  ListSessionPlayers(present, false);
  for (const CDPlayPlayer& player : present) {
    if (departed != -1 && player.id == departed) {
      Drop(message, "machine " + std::to_string(departed) + " is still in the session");
      return;
    }
  }
  OnPlayerDropUpdateMsg(departed);
}

// Kinds that HandleMsg puts aside while deferring. A player's departure is not listed because it
// waits only when that player owns the turn, which HandleMsg tests in its own case.
bool IsHeldKind(int32_t id) {
  switch (id) {
    case NET_MSG_GAME_STATE:
    case NET_MSG_BATTLE_RECORD:
    case NET_MSG_ROLLBACK:
    case NET_MSG_VICTORY_CONDITION:
    case NET_MSG_LOSS_CONDITION:
    case NET_MSG_HERO_PAIR:
    case NET_MSG_FATAL_ERROR:
    case NET_MSG_GAME_WON:
      return true;
    default:
      return false;
  }
}

// What only the machine that holds the turn tells: the map's changes, a meeting, a battle it started and
// the game's result it reached.
bool NeedsTurn(int32_t id) {
  // The range includes both ends and matches the one HandleMsg passes to ApplyRemoteMapChange, so
  // the two must change together. A game state and a roll-back are left out because their handlers
  // also accept the host, whom this test would refuse when it does not hold the turn.
  return (id >= 1049 && id <= 1063) || id == NET_MSG_REVEAL_AREA || id == NET_MSG_CONCEAL_AREA ||
         id == NET_MSG_HERO_PAIR || id == NET_MSG_BATTLE_RECORD || id == NET_MSG_VICTORY_CONDITION ||
         id == NET_MSG_LOSS_CONDITION;
}

}  // namespace

// Picks the handler for one map change. False means that there is no game or that the message was
// refused.
bool ApplyRemoteMapChange(const std::vector<uint8_t>& message) {
  if (!gpGame) return false;
  switch (IdOf(message)) {
    case NET_MSG_HERO_MOVE:
      return HeroStep(message);
    case NET_MSG_HERO_TELEPORT:
      return HeroTeleported(message);
    case NET_MSG_CLAIM_MINE:
    case NET_MSG_CLAIM_TOWN:
    case NET_MSG_DWELLING_OWNER:
    case NET_MSG_GARRISON_OWNER:
    case NET_MSG_OBJECT_OWNER:
      return OwnerChange(message);
    case NET_MSG_CREATE_BOAT:
      return BoatCreated(message);
    case NET_MSG_ERASE_OBJECT:
      return ObjectErased(message);
    case NET_MSG_HIDE_HERO:
      return HeroRemoved(message);
    case NET_MSG_SHOW_HERO:
      return ApplyRemoteHeroPlaced(message);
    case NET_MSG_PLAYER_ELIMINATED:
      // The notice function returns nothing, so the exact size is tested here, where a wrong one
      // can still be reported as a failure.
      if (!SizeIs(message, 24)) return false;
      ShowRemotePlayerNotice(message);
      return true;
    case NET_MSG_HERO_TO_GARRISON:
      return HeroToGarrison(message);
    default:
      // An id with no case here is ignored and counts as handled, not as refused.
      return true;
  }
}

// Puts a hero on the map for the player in turn. The id is a signed byte at 20, the cell two words
// from 21 and the owner a signed byte at 28.
bool ApplyRemoteHeroPlaced(const std::vector<uint8_t>& message) {
  if (!gpGame || !SizeIs(message, 32)) return false;
  const int32_t id = static_cast<int8_t>(message[20]);
  const int32_t owner = static_cast<int8_t>(message[28]);
  uint32_t position = 0;
  type_hero* hero = HeroById(id);
  if (!hero) return Drop(message, "hero " + std::to_string(id));
  if (!WordPosition(message, 21, position)) return Drop(message, "a position off the map");
  if (!PlayerIndex(owner)) return Drop(message, "owner " + std::to_string(owner));
  if (owner != gCurrentPlayerIndex)
    return Drop(message, "the owner " + std::to_string(owner) + " is not the player in turn");
  // Only a hero that waits off the map comes onto it: one nobody plays (in a prison, a tavern, not yet
  // placed), or one of the player in turn leaving a garrison for its town's cell.
  if (hero->owner >= 0) {
    // Stays null when no town of the owner has this hero as its garrison hero. A hero that already
    // has an owner is then refused; otherwise the cell must be that very town's.
    const type_town* garrison = nullptr;
    for (const type_town& town : gpGame->towns)
      if (town.owner == owner && town.garrisonHero == hero->id) garrison = &town;
    if (hero->owner != owner || !garrison)
      return Drop(message, "hero " + std::to_string(id) + " is already in play");
    if (garrison->Position() != position)
      return Drop(message, "hero " + std::to_string(id) + " leaves its garrison for another cell");
  } else if (hero->onMap) {
    return Drop(message, "hero " + std::to_string(id) + " already stands on the map");
  }
  // All the checks lie behind this point, so a refused message has not touched the hero. The
  // record is filled in before PutOnMap is called on it.
  hero->x = static_cast<int16_t>(PositionX(position));
  hero->y = static_cast<int16_t>(PositionY(position));
  hero->level = static_cast<int16_t>(PositionLevel(position));
  hero->flags = 0;
  hero->facing = 2;
  hero->owner = static_cast<int8_t>(owner);
  // The kingdom lists the hero as the sending machine's does, so the two kingdoms stay alike.
  type_player& player = gpGame->players[owner];
  // A hero leaving a garrison may already be in the kingdom's list, and adding it again would list
  // it twice.
  const bool listed = std::find(player.heroes, player.heroes + player.heroCount, hero->id) != player.heroes + player.heroCount;
  // The bounds on heroCount keep the write inside the array; a full list takes no further entry.
  if (!listed && player.heroCount >= 0 && player.heroCount < PLAYER_MAX_HEROES) player.heroes[player.heroCount++] = hero->id;
  // The game keeps hero owners in this table as well as in the hero record, so both are set
  // together.
  gpGame->heroOwners[hero->id] = static_cast<int8_t>(owner);
  hero->PutOnMap(OBJECT_KIND_HERO, hero->id);
  Redraw();
  return true;
}

// Accepts a longer message than it needs, and shows a player number out of range as player 0
// instead of refusing it. The number must be settled before it picks both the name and the crest.
void ShowRemotePlayerNotice(const std::vector<uint8_t>& message) {
  if (!gpGame || message.size() < 24) return;
  int32_t player = I32(message, 20);
  if (!PlayerIndex(player)) player = 0;
  const std::string text = FormatGeneralText(kRemotePlayerNoticeText, {gpGame->players[player].GetName()});
  const DialogPicture flag{PICTURE_CREST, player};
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, &flag, 1, kPlayerNoticeMs);
}

// Only tells the local player about an ally's resource; no stock changes here.
void ShowAllyResourceNotice(const std::vector<uint8_t>& message) {
  if (!gpGame || !SizeIs(message, ALLY_RESOURCE_MSG_SIZE)) return;
  const int32_t player = I32(message, 20);
  const int32_t kind = I32(message, 24);
  if (!PlayerIndex(player)) {
    Drop(message, "player " + std::to_string(player));
    return;
  }
  // Resource kinds run from 0 to 6. The test must come before the kind indexes the name table.
  if (kind < 0 || kind > 6) {
    Drop(message, "resource " + std::to_string(kind));
    return;
  }
  // A missing table entry becomes an empty text, so the formatter is not handed a null pointer.
  const char* resource = gResourceNames[kind] ? gResourceNames[kind] : "";
  const std::string text = FormatGeneralText(kAllyResourceText, {DisplayName(player), resource});
  const DialogPicture picture{kind, 0};
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, &picture, 1, kGiftBoxMs);
}

// Takes over two heroes after they have met on the sender's machine. Both records are read into
// temporaries, and the live heroes are overwritten only when both have passed every check, so a
// bad second record cannot leave the first one half applied.
bool ApplyRemoteHeroPair(const std::vector<uint8_t>& message) {
  if (!gpGame || !SizeIs(message, HERO_PAIR_MSG_SIZE)) return false;
  const type_record_bounds bounds = advManager::RecordBounds();
  type_hero first, second;
  ByteReader reader(message.data() + NET_MSG_HEADER_SIZE, message.size() - NET_MSG_HEADER_SIZE);
  // Both reads share one reader, so the second record starts where the first ended; a failure in
  // the first skips the second.
  if (!first.ReadImage(reader, bounds) || !second.ReadImage(reader, bounds))
    return Drop(message, "a hero record out of bounds: " + reader.Error());
  type_hero* a = HeroById(first.id);
  type_hero* b = HeroById(second.id);
  // The same id twice would have one hero meet itself, with the second record overwriting the
  // first.
  if (!a || !b || a == b)
    return Drop(message, "heroes " + std::to_string(first.id) + " and " + std::to_string(second.id));
  // The player in turn tells of a meeting of two of its own heroes; the records change neither their owner
  // nor their place.
  for (const auto& [hero, record] : {std::pair<type_hero*, const type_hero*>{a, &first}, {b, &second}}) {
    // The live hero, not the received record, is judged for owner and place; the record then only
    // has to agree with it.
    const std::string fault = HeroOfTurnFault(*hero);
    if (!fault.empty()) return Drop(message, fault);
    if (record->owner != hero->owner)
      return Drop(message, "the record of hero " + std::to_string(hero->id) + " gives it another owner");
    if (record->Position() != hero->Position())
      return Drop(message, "the record of hero " + std::to_string(hero->id) + " puts it on another cell");
  }
  *a = first;
  *b = second;
  // Comes after the copies, so the meeting sees the heroes as the sender left them.
  if (gpAdvManager) gpAdvManager->MeetHero(*a, *b);
  return true;
}

// The four payload bytes follow a 20-byte header, which makes the 24 bytes that
// ApplyRemoteMapChange insists on.
std::vector<uint8_t> BuildPlayerNoticeMsg(int player) {
  std::vector<uint8_t> payload(4, 0);
  PutU32At(payload, 0, static_cast<uint32_t>(player));
  return BuildNetMsg(NET_MSG_PLAYER_ELIMINATED, payload);
}

// The value is not checked here; receivers accept only 0 and 1.
std::vector<uint8_t> BuildQuickCombatMsg(int32_t value) {
  std::vector<uint8_t> payload(4, 0);
  PutU32At(payload, 0, static_cast<uint32_t>(value));
  return BuildNetMsg(NET_MSG_QUICK_COMBAT, payload);
}

// Sets the local copy first, then tells the peers, who file the value under this machine's player.
// Without a local seat there is nowhere to store it, and nothing is sent.
void ShareQuickCombatChoice(int32_t value) {
  if (!gpGame) return;
  const int local = gpGame->GetLocalPlayer();
  if (local < 0 || local >= MAX_PLAYERS) return;
  gpGame->players[local].word = value;
  std::vector<uint8_t> message = BuildQuickCombatMsg(value);
  SendNetMsgToAllPeers(message);
}

// Behind the 20-byte header the three words land at offsets 20, 24 and 28, where
// ReceiveResourceGift reads them.
std::vector<uint8_t> BuildResourceGiftMsg(int giver, int resource, int32_t amount) {
  std::vector<uint8_t> payload(12, 0);
  PutU32At(payload, 0, static_cast<uint32_t>(giver));
  PutU32At(payload, 4, static_cast<uint32_t>(resource));
  PutU32At(payload, 8, static_cast<uint32_t>(amount));
  return BuildNetMsg(NET_MSG_RESOURCE_GIFT, payload);
}

// The two words land at offsets 20 and 24, where ShowAllyResourceNotice reads them.
std::vector<uint8_t> BuildAllyResourceMsg(int player, int resource) {
  std::vector<uint8_t> payload(8, 0);
  PutU32At(payload, 0, static_cast<uint32_t>(player));
  PutU32At(payload, 4, static_cast<uint32_t>(resource));
  return BuildNetMsg(NET_MSG_ALLY_RESOURCE, payload);
}

// Credits a gift to the local player. Giver and kind must pass their range checks before they
// index the giver's stock further down.
void CAdvMgrNetMsgHandler::ReceiveResourceGift(const std::vector<uint8_t>& message) {
  if (!gpGame || !SizeIs(message, RESOURCE_GIFT_MSG_SIZE)) return;
  const int32_t giver = I32(message, 20), kind = I32(message, 24), amount = I32(message, 28);
  if (!PlayerIndex(giver)) {
    Drop(message, "giver " + std::to_string(giver));
    return;
  }
  if (kind < 0 || kind > 6) {
    Drop(message, "resource " + std::to_string(kind));
    return;
  }
  if (amount < 0) {
    Drop(message, "amount " + std::to_string(amount));
    return;
  }
  // A player gives of its own stock, as far as this machine knows it.
  if (giver != FromOf(message)) {
    Drop(message, "the giver " + std::to_string(giver) + " is not the sender's player");
    return;
  }
  // Example: with 500 known in the giver's stock, a gift of 500 passes and one of 600 is refused.
  if (amount > gpGame->players[giver].resources[kind]) {
    Drop(message, "the amount " + std::to_string(amount) + " is beyond the giver's stock of " +
                      std::to_string(gpGame->players[giver].resources[kind]));
    return;
  }
  const int local = gpGame->GetLocalPlayer();
  if (!PlayerIndex(local)) return;
  const std::string text = FormatGeneralText(kResourceGiftText, {DisplayName(giver)});
  const DialogPicture picture{kind, amount};
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, &picture, 1, kGiftBoxMs);
  // Looked up only after the dialog has returned, so the gift is added to the stock as it stands
  // then.
  int32_t& stock = gpGame->players[local].resources[kind];
  // Added in 64 bits and capped: 2,147,483,000 plus 1,000 would overflow 32 bits, so the stock
  // stops at 2,147,483,647.
  const int64_t sum = static_cast<int64_t>(stock) + amount;
  stock = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
  if (gpAdvManager && gpAdvManager->window && gpAdvManager->window->resourceBar)
    gpAdvManager->window->resourceBar->Update(!deferring, !deferring);
}

// The base version does the checking and crediting. The town's own bar is then refreshed in either
// case, since the base call does not report whether it took the gift.
void CTownNetMsgHandler::ReceiveResourceGift(const std::vector<uint8_t>& message) {
  CAdvMgrNetMsgHandler::ReceiveResourceGift(message);
  if (resourceBar) resourceBar->Update(true, true);
}

// Takes the message by value so that it can be moved into the held queue. The sender is identified
// first because the later checks rely on it. The handlers' true or false is not used here, and the
// result is 0 on every path.
int CAdvMgrNetMsgHandler::HandleMsg(std::vector<uint8_t> message) {
  PeerSender sender;
  std::string error;
  if (!IdentifyPeer(message, sender, &error)) {
    Drop(message, error);
    return 0;
  }
  const int32_t id = sender.id;
  // Comes before the holding step, so a turn-bound message is judged on arrival and a refused one
  // is not stored.
  if (NeedsTurn(id) && !PeerHoldsTurn(sender)) {
    Drop(message, "player " + std::to_string(sender.player) + " does not hold the turn");
    return 0;
  }
  if (deferring && IsHeldKind(id)) {
    // The message is empty once moved, so nothing after this may read it.
    Hold(std::move(message));
    return 0;
  }
  switch (id) {
    case NET_MSG_GAME_STATE:
      GameStateAnnounced(message, sender);
      break;
    case NET_MSG_CHAT:
      ShowChatMessage(ChatMessageText(message).c_str(), sender.player);
      break;
    case NET_MSG_BATTLE_RECORD:
      if (gpAdvManager) gpAdvManager->ApplyRemoteBattle(message);
      break;
    case NET_MSG_QUICK_COMBAT:
      QuickCombatOption(message);
      break;
    case NET_MSG_PLAYER_LEFT: {
      int32_t networkId = 0;
      if (!AcceptPlayerLeft(message, networkId)) break;
      // The departure names a network id, while the turn owner is kept as a player number, hence
      // the lookup. Only the turn owner's departure waits while deferring; another player's is
      // handled at once.
      const int player = gpGame->FindPlayerByPeer(static_cast<uint32_t>(networkId));
      if (deferring && player >= 0 && player == gTurnOwnerIndex) {
        Hold(std::move(message));
        break;
      }
      HandlePlayerDrop(networkId);
      break;
    }
    case NET_MSG_COMPUTER_TURN:
      TurnChange(message, sender, deferring != 0);
      break;
    case NET_MSG_ROLLBACK:
      RollBackAfterPlayerDrop(message, sender);
      break;
    case NET_MSG_PLAYER_OUT:
      HandlePlayerOutMsg(message);
      break;
    case NET_MSG_VICTORY_CONDITION:
      HandleVictoryConditionMsg(message);
      break;
    case NET_MSG_LOSS_CONDITION:
      HandleLossConditionMsg(message);
      break;
    case NET_MSG_GAME_WON:
      HandleGameWonMsg(message);
      break;
    case NET_MSG_REVEAL_AREA:
      AreaChange(message, false);
      break;
    case NET_MSG_CONCEAL_AREA:
      AreaChange(message, true);
      break;
    case NET_MSG_HERO_PAIR:
      ApplyRemoteHeroPair(message);
      break;
    case NET_MSG_KEEP_ALIVE:
      PrintSystemMessage(FormatGeneralText(kKeepAliveText, {gpGame->GetPlayerName(gLocalPlayerIndex)}).c_str());
      break;
    case NET_MSG_RESOURCE_GIFT:
      ReceiveResourceGift(message);
      break;
    case NET_MSG_ALLY_RESOURCE:
      ShowAllyResourceNotice(message);
      break;
    default:
      // Ids in the map-change range share one entry point; whatever is left goes to the base
      // handler.
      if (id >= 1049 && id <= 1063)
        ApplyRemoteMapChange(message);
      else
        HandleDefault(message);
      break;
  }
  return 0;
}

// Blocks until the given player's machine sends a message with this id. It returns false when the
// time runs out, the session ends or that machine leaves; the output is cleared first, so it is
// then empty.
bool WaitForPeerMessage(int32_t id, int player, std::vector<uint8_t>& message) {
  message.clear();
  if (!gNetworkGame || !gpRemoteSession || !gpGame || !PlayerIndex(player)) return false;
  const uint32_t peer = gpGame->players[player].peerId;
  // A peer id of 0 leaves no machine to wait for.
  if (peer == 0) return false;
  // Nothing beneath takes messages while this wait reads the queue itself.
  gpRemoteSession->PushHandler(std::make_unique<CNetMsgHandlerPause>());
  const uint32_t start = vorlix_getTicks();
  bool answered = false;
  // Handling a message can end the session, so both conditions are tested again on each round, and
  // the session once more before the pop.
  while (gNetworkGame && gpRemoteSession) {
    std::vector<uint8_t> received;
    if (!PopNetMsg(received)) {
      // The limit is tested only when the queue is empty, so messages already waiting are still
      // looked at after it has passed. It runs from the start of the wait, and other messages do
      // not extend it.
      if (vorlix_getTicks() - start >= kPeerAnswerMs) {
        vorlix_logMessage(3, "Network: no message %d from player %d; going on without it\n", id, player);
        break;
      }
      // Keeps the window responding during the wait; the short sleep stops the empty loop from
      // spinning.
      vorlix_processSystemEvents();
      vorlix_sleep(10);
      continue;
    }
    NetMsgHeader header;
    const bool whole = ReadNetMsgHeader(received, header);
    // The machine must match as well as the player number, so another machine's message bearing
    // that number does not end the wait.
    if (whole && header.id == id && header.fromPlayer == player && static_cast<uint32_t>(header.senderId) == peer) {
      message = std::move(received);
      answered = true;
      break;
    }
    // Worked out before the next statement moves the message away, after which its bytes can no
    // longer be read.
    const bool dropped = whole && (header.id == NET_MSG_PLAYER_LEFT || header.id == NET_MSG_TURN_OWNER_LEFT) &&
                         received.size() >= 24 && static_cast<uint32_t>(I32(received, 20)) == peer;
    gpRemoteSession->Current().HandleMsg(std::move(received));
    // The departure has been handed to the current handler by now; with that machine gone, no
    // answer can come.
    if (dropped) break;
  }
  // Takes off the pause pushed before the loop. PopHandler names no handler, so whatever was
  // pushed during the wait must be gone by then.
  if (gpRemoteSession) gpRemoteSession->PopHandler();
  return answered;
}

// The session owns the handler from here on. Without a session nothing is pushed.
void InstallAdvNetHandler() {
  if (gpRemoteSession) gpRemoteSession->PushHandler(std::make_unique<CAdvMgrNetMsgHandler>());
}

// Pops the top handler whatever it is, so it must be called only when the one from
// InstallAdvNetHandler is back on top.
void RemoveAdvNetHandler() {
  if (gpRemoteSession) gpRemoteSession->PopHandler();
}

// Sets only the window hook and needs no session; messages still need a handler pushed separately
// by InstallAdvNetHandler.
void InstallAdvNetPoll() {
  gWindowHooks.pollNetworkMessage = PollNetworkMessageDeferring;
}
