/*
 * Turns the game's result into network messages and takes a peer's claim through three gates
 * before it counts. ReadHeader checks header and size, the ConditionFault functions check what the
 * record names, and the ClaimFault functions compare the claim with gpGame; the first fault stops
 * it, and game state is written only after the last gate. The claim functions index an array by
 * player, so they must not run before the field checks. Writers and readers go through the fields
 * in the same order and must change together. Messages of a bare player number stop at the index
 * check and leave acting on it to the caller.
 */
#include "game/victorymsg.h"

#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/ownermsg.h"
#include "game/victory.h"
#include "net/netmsg.h"

namespace {

void PutU8(std::vector<uint8_t>& out, uint8_t v) {
  out.push_back(v);
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// The value goes through uint32_t so that the shifts work on plain bits for negative numbers too:
// 258 goes out as 02 01 00 00 and -1 as FF FF FF FF.
void PutI32(std::vector<uint8_t>& out, int32_t v) {
  const uint32_t bits = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}
void Pad(std::vector<uint8_t>& out, size_t n) {
  out.insert(out.end(), n, 0);
}

// Lets a caller refuse in one statement. error may be null; the reason is then dropped and the
// false is all the caller gets.
bool Refuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

bool OnMap(int32_t x, int32_t y, int32_t level) {
  return gpGame->map.Contains(x, y, level);
}

// The message's payload after its checked header.
bool ReadHeader(const std::vector<uint8_t>& message, int32_t id, size_t size, ByteReader& payload,
                std::string* error) {
  NetMsgHeader header;
  // size counts the header in, and the reader built below spans size minus the header without
  // looking at the message's own length, so this check has to come first.
  if (!ReadPeerMsgHeader(message, id, size, header, error)) return false;
  payload = ByteReader(message.data() + NET_MSG_HEADER_SIZE, size - NET_MSG_HEADER_SIZE);
  return true;
}

// What a received victory condition names, valid for the running game.
std::string VictoryConditionFault(const type_victory_condition& c) {
  // Equality alone would pass a kind beyond the last known one if the scenario held the same
  // value, so the upper bound is tested as well.
  if (c.kind != gpGame->victory.kind || c.kind > VICTORY_TRANSPORT_ARTIFACT) {
    return "its kind " + std::to_string(c.kind) + " is not the scenario's";
  }
  if (c.satisfied != 1) return "it is not met";
  // The winner is kept as an unsigned byte; the cast turns 0xFF back into -1, which is then
  // refused. VictoryClaimFault relies on this test when it indexes eliminated[].
  if (!IsPlayerIndex(static_cast<int8_t>(c.winner))) return "it names no winner";
  switch (c.kind) {
    case VICTORY_ACQUIRE_ARTIFACT:
    case VICTORY_TRANSPORT_ARTIFACT:
      if (!IsArtifactId(c.artifact)) return "it names the artifact " + std::to_string(c.artifact);
      break;
    case VICTORY_ACCUMULATE_CREATURES:
      if (!IsCreatureKind(c.creatureKind) || c.creatureCount < 0) return "it names no creature count";
      break;
    case VICTORY_ACCUMULATE_RESOURCE:
      if (c.resource < 0 || c.resource >= 7) return "it names the resource " + std::to_string(c.resource);
      break;
    case VICTORY_DEFEAT_HERO:
      if (c.targetHero < 0 || c.targetHero >= HERO_COUNT)
        return "it names the hero " + std::to_string(c.targetHero);
      break;
    case VICTORY_DEFEAT_MONSTER:
      if (!OnMap(c.monsterX, c.monsterY, c.monsterLevel)) return "its monster lies off the map";
      break;
    default:
      break;
  }
  // Only these kinds have their town position tested, so coordinates left in a record of another
  // kind refuse nothing. A grail condition open to any town has no position to test and passes.
  const bool namesTown = c.kind == VICTORY_UPGRADE_TOWN || c.kind == VICTORY_CAPTURE_TOWN ||
                         c.kind == VICTORY_TRANSPORT_ARTIFACT ||
                         (c.kind == VICTORY_BUILD_GRAIL && !c.NamesAnyTown());
  if (namesTown && !OnMap(c.townX, c.townY, c.townLevel)) return "its town lies off the map";
  return "";
}

std::string LossConditionFault(const type_loss_condition& c) {
  if (c.kind != gpGame->loss.kind || c.kind > LOSS_TIME_LIMIT) {
    return "its kind " + std::to_string(c.kind) + " is not the scenario's";
  }
  if (c.satisfied != 1) return "it is not met";
  // Unlike a winner, a loser of -1 passes here: the byte 0xFF becomes -1 and is accepted, while 8
  // is refused. LossClaimFault is stricter and wants a player still in the game.
  const int8_t loser = static_cast<int8_t>(c.loser);
  if (loser < -1 || loser >= MAX_PLAYERS) return "it names the losing player " + std::to_string(loser);
  if (c.kind == LOSS_LOSE_TOWN && !OnMap(c.townX, c.townY, c.townLevel)) return "its town lies off the map";
  if (c.kind == LOSS_LOSE_HERO && (c.targetHero < 0 || c.targetHero >= HERO_COUNT)) {
    return "it names the hero " + std::to_string(c.targetHero);
  }
  return "";
}

// Whether two conditions are the same but for being met and by whom (the winner, or the loser).
template <typename Condition>
bool SameCondition(Condition a, Condition b, uint8_t Condition::*who,
                   void (*write)(const Condition&, std::vector<uint8_t>&)) {
  // Both records are copies, so clearing them leaves the caller's untouched. Comparing the written
  // bytes covers exactly the fields that travel: a field added to the writer is compared with no
  // change here.
  a.satisfied = b.satisfied = 0;
  a.*who = b.*who = 0;
  std::vector<uint8_t> wireA, wireB;
  write(a, wireA);
  write(b, wireB);
  return wireA == wireB;
}

// Whether the game here bears a victory claim out, as far as this machine's state follows the machine in
// turn: the claim is the scenario's own condition, its winner still in the game and the player whose own
// progress met it; where the state it rests on reaches this machine through the map's messages (the owners
// of towns, mines and dwellings), the game's own test finds it met here, by the same winner.
std::string VictoryClaimFault(const type_victory_condition& claim) {
  const type_victory_condition& running = gpGame->victory;
  // Once this has passed, the claim's positions and ids equal the scenario's, so the lookups below
  // can use the claim's own fields.
  if (!SameCondition(claim, running, &type_victory_condition::winner, WriteVictoryConditionWire))
    return "it is not the scenario's condition";
  const int winner = static_cast<int8_t>(claim.winner);
  if (gpGame->eliminated[winner]) return "its winner is out of the game";
  // The tests run on a copy with satisfied cleared, so that an outcome already recorded does not
  // answer for them. The winner they find is read from the copy and compared with the claim's at
  // the end.
  type_victory_condition here = running;
  here.satisfied = 0;
  bool metHere = false;
  switch (claim.kind) {
    case VICTORY_DEFEAT_HERO:
      // Either side of the battle may have won it.
      return "";
    case VICTORY_UPGRADE_TOWN: {
      const type_town* town = gpGame->GetTown(gpGame->FindTownAt(claim.townX, claim.townY, claim.townLevel));
      // A null town refuses the claim in the same way as a town with another owner.
      return town && town->owner == winner ? "" : "its town is not the winner's here";
    }
    case VICTORY_BUILD_GRAIL:
      // An ally of the player in turn passes as well, unlike the kinds that end at the last test
      // below, where the winner must be that very player.
      return gpGame->AreAllies(winner, gCurrentPlayerIndex) ? "" : "its winner is not of the team in turn";
    case VICTORY_CAPTURE_TOWN:
      metHere = here.CheckCaptureTown();
      break;
    case VICTORY_FLAG_DWELLINGS:
      metHere = here.CheckFlagDwellings();
      break;
    case VICTORY_FLAG_MINES:
      metHere = here.CheckFlagMines();
      break;
    default:
      // The heroes' artifacts and armies and the kingdom's stock reach this machine only with the turn's
      // game state: the player in turn is the one who can have met them.
      return winner == gCurrentPlayerIndex ? "" : "its winner is not the player in turn";
  }
  // Being met is not enough: if the claim names player 2 and the test here finds player 3, it is
  // refused.
  if (!metHere || static_cast<int8_t>(here.winner) != winner) return "it is not met in the game here";
  return winner == gCurrentPlayerIndex ? "" : "its winner is not the player in turn";
}

// The same for a loss claim: the scenario's condition; the time limit names the player whose turn ended
// with it, a lost town is no longer its loser's here, a lost hero is its loser's or out of play here.
std::string LossClaimFault(const type_loss_condition& claim) {
  const type_loss_condition& running = gpGame->loss;
  if (!SameCondition(claim, running, &type_loss_condition::loser, WriteLossConditionWire))
    return "it is not the scenario's condition";
  const int loser = static_cast<int8_t>(claim.loser);
  // This is where a loser of -1 stops. The index test must stay to the left of the array access it
  // guards.
  if (!IsPlayerIndex(loser) || gpGame->eliminated[loser]) return "its losing player is not a player in the game";
  switch (claim.kind) {
    case LOSS_TIME_LIMIT:
      return loser == gCurrentPlayerIndex ? "" : "its losing player is not the player in turn";
    case LOSS_LOSE_TOWN: {
      const type_town* town = gpGame->GetTown(gpGame->FindTownAt(claim.townX, claim.townY, claim.townLevel));
      // The town only has to be out of the loser's hands; which other owner it has now makes no
      // difference.
      return town && town->owner != loser ? "" : "its town is still its loser's here";
    }
    case LOSS_LOSE_HERO: {
      const type_hero* hero = gpGame->GetHero(claim.targetHero);
      // With loser 2, an owner of 2 or -1 bears the claim out and an owner of 3 refuses it, as
      // does a null hero.
      return hero && (hero->owner == loser || hero->owner < 0) ? "" : "its hero is another player's here";
    }
    default:
      return "";
  }
}

// The payload is the 4 bytes of the player, which together with the header make up the size
// ReadPlayerMsg asks for.
std::vector<uint8_t> PlayerMsg(int32_t id, int player) {
  std::vector<uint8_t> payload;
  PutI32(payload, player);
  return BuildNetMsg(id, payload);
}

bool ReadPlayerMsg(const std::vector<uint8_t>& message, int32_t id, int32_t& player, std::string* error) {
  ByteReader payload(nullptr, 0);
  if (!ReadHeader(message, id, NET_MSG_HEADER_SIZE + 4, payload, error)) return false;
  // Read into a local first, so that a refused message leaves the caller's player as it was.
  int32_t read = 0;
  payload.ReadI32(read, "player");
  if (!IsPlayerIndex(read))
    return Refuse(error, "message " + std::to_string(id) + " names the player " + std::to_string(read));
  player = read;
  return true;
}

}  // namespace

// Lays out 72 bytes: flags and padding to 4, eight int32 to 36, two levels and padding to 40,
// seven int32 to 68, then satisfied, winner and padding. SameCondition compares records through
// this function too, so a field left out here is also left out of that comparison.
void WriteVictoryConditionWire(const type_victory_condition& c, std::vector<uint8_t>& out) {
  PutU8(out, c.kind);
  PutU8(out, c.standardVictoryAllowed);
  PutU8(out, c.appliesToComputer);
  Pad(out, 1);
  for (int32_t v : {c.artifact, c.creatureKind, c.creatureCount, c.resource, c.resourceAmount, c.townX,
                    c.townY, c.townLevel}) {
    PutI32(out, v);
  }
  PutU8(out, c.hallLevel);
  PutU8(out, c.castleLevel);
  Pad(out, 2);
  for (int32_t v : {c.heroX, c.heroY, c.heroLevel, c.targetHero, c.monsterX, c.monsterY, c.monsterLevel}) {
    PutI32(out, v);
  }
  PutU8(out, c.satisfied);
  PutU8(out, c.winner);
  Pad(out, 2);
}

bool ReadVictoryConditionWire(ByteReader& reader, type_victory_condition& condition) {
  // Reading fills a copy and failure is asked for once at the end, so a short read leaves
  // condition as it came in, not half filled.
  type_victory_condition c = condition;
  reader.ReadU8(c.kind, "kind");
  reader.ReadU8(c.standardVictoryAllowed, "standard victory allowed");
  reader.ReadU8(c.appliesToComputer, "applies to computer");
  reader.Skip(1, "padding");
  for (int32_t* v : {&c.artifact, &c.creatureKind, &c.creatureCount, &c.resource, &c.resourceAmount, &c.townX,
                     &c.townY, &c.townLevel}) {
    reader.ReadI32(*v, "victory condition field");
  }
  reader.ReadU8(c.hallLevel, "hall level");
  reader.ReadU8(c.castleLevel, "castle level");
  reader.Skip(2, "padding");
  for (int32_t* v :
       {&c.heroX, &c.heroY, &c.heroLevel, &c.targetHero, &c.monsterX, &c.monsterY, &c.monsterLevel}) {
    reader.ReadI32(*v, "victory condition field");
  }
  reader.ReadU8(c.satisfied, "satisfied");
  reader.ReadU8(c.winner, "winning player");
  reader.Skip(2, "padding");
  if (reader.Failed()) return false;
  condition = c;
  return true;
}

// Lays out 36 bytes: kind and padding to 4, seven int32 to 32, the day limit in two bytes, then
// satisfied at offset 34 and loser at 35.
void WriteLossConditionWire(const type_loss_condition& c, std::vector<uint8_t>& out) {
  PutU8(out, c.kind);
  Pad(out, 3);
  for (int32_t v : {c.townX, c.townY, c.townLevel, c.heroX, c.heroY, c.heroLevel, c.targetHero})
    PutI32(out, v);
  PutU16(out, c.dayLimit);
  PutU8(out, c.satisfied);
  PutU8(out, c.loser);
}

// Nothing in the bytes marks which field is which, so the order here must match the writer's
// exactly; two swapped int32 fields would not show up in Failed().
bool ReadLossConditionWire(ByteReader& reader, type_loss_condition& condition) {
  type_loss_condition c = condition;
  reader.ReadU8(c.kind, "kind");
  reader.Skip(3, "padding");
  for (int32_t* v : {&c.townX, &c.townY, &c.townLevel, &c.heroX, &c.heroY, &c.heroLevel, &c.targetHero}) {
    reader.ReadI32(*v, "loss condition field");
  }
  reader.ReadU16(c.dayLimit, "day limit");
  reader.ReadU8(c.satisfied, "satisfied");
  reader.ReadU8(c.loser, "losing player");
  if (reader.Failed()) return false;
  condition = c;
  return true;
}

// The winner travels twice, ahead of the record and inside it, and the receiver refuses the
// message if the two differ. The condition passed in must therefore already have its winner set to
// winningPlayer.
std::vector<uint8_t> BuildVictoryConditionMsg(int winningPlayer, const type_victory_condition& condition) {
  std::vector<uint8_t> payload;
  PutI32(payload, winningPlayer);
  WriteVictoryConditionWire(condition, payload);
  return BuildNetMsg(NET_MSG_VICTORY_CONDITION, payload);
}

// Builds message 1020 for sending and initialises no condition. losingPlayer has to agree with
// condition.loser, where -1 corresponds to the byte 0xFF.
std::vector<uint8_t> InitLossCondition(int losingPlayer, const type_loss_condition& condition) {
  std::vector<uint8_t> payload;
  PutI32(payload, losingPlayer);
  WriteLossConditionWire(condition, payload);
  return BuildNetMsg(NET_MSG_LOSS_CONDITION, payload);
}

std::vector<uint8_t> BuildGameWonMsg(int winningPlayer) {
  return PlayerMsg(NET_MSG_GAME_WON, winningPlayer);
}

std::vector<uint8_t> BuildPlayerEliminatedMsg(int player) {
  return PlayerMsg(NET_MSG_PLAYER_ELIMINATED, player);
}

bool ReadVictoryConditionMsg(const std::vector<uint8_t>& message, type_victory_condition& condition,
                             std::string* error) {
  ByteReader payload(nullptr, 0);
  if (!ReadHeader(message, NET_MSG_VICTORY_CONDITION, VICTORY_CONDITION_MSG_SIZE, payload, error))
    return false;
  int32_t winner = 0;
  type_victory_condition read;
  payload.ReadI32(winner, "winning player");
  // The checked size leaves just the 4 bytes of the player and the 72 of the record, so the
  // payload is used up exactly by these two reads.
  ReadVictoryConditionWire(payload, read);
  std::string fault = VictoryConditionFault(read);
  // The record's winner is a byte and the message's an int32, so the byte is sign-extended before
  // comparing. A fault found earlier is kept as the reason.
  if (fault.empty() && winner != static_cast<int8_t>(read.winner)) fault = "its winner is not the message's";
  if (!fault.empty()) return Refuse(error, "message 1019: the victory condition is refused: " + fault);
  condition = read;
  return true;
}

bool ReadLossConditionMsg(const std::vector<uint8_t>& message, type_loss_condition& condition,
                          std::string* error) {
  ByteReader payload(nullptr, 0);
  if (!ReadHeader(message, NET_MSG_LOSS_CONDITION, LOSS_CONDITION_MSG_SIZE, payload, error)) return false;
  int32_t loser = 0;
  type_loss_condition read;
  payload.ReadI32(loser, "losing player");
  ReadLossConditionWire(payload, read);
  std::string fault = LossConditionFault(read);
  // Here -1 can really occur: 0xFF in the record matches -1 in the message only through the signed
  // cast, as it would otherwise compare as 255.
  if (fault.empty() && loser != static_cast<int8_t>(read.loser))
    fault = "its losing player is not the message's";
  if (!fault.empty()) return Refuse(error, "message 1020: the loss condition is refused: " + fault);
  condition = read;
  return true;
}

bool ApplyVictoryConditionMsg(const std::vector<uint8_t>& message, std::string* error) {
  type_victory_condition condition;
  if (!ReadVictoryConditionMsg(message, condition, error)) return false;
  const std::string fault = VictoryClaimFault(condition);
  if (!fault.empty()) return Refuse(error, "message 1019: the victory is not borne out: " + fault);
  // Only whether and by whom it was met is taken over: the rest is the scenario's.
  gpGame->victory.satisfied = condition.satisfied;
  gpGame->victory.winner = condition.winner;
  bool won = false;
  bool lost = false;
  // Has to follow the two assignments above, since it is given the running condition as they leave
  // it.
  CheckVictoryCondition(gpGame->victory, won, lost, true);
  SetGameResult(won, lost);
  return true;
}

bool ApplyLossConditionMsg(const std::vector<uint8_t>& message, std::string* error) {
  type_loss_condition condition;
  if (!ReadLossConditionMsg(message, condition, error)) return false;
  const std::string fault = LossClaimFault(condition);
  if (!fault.empty()) return Refuse(error, "message 1020: the loss is not borne out: " + fault);
  bool won = false;
  bool lost = false;
  // The received record itself is evaluated; unlike for a victory, nothing is copied into
  // gpGame->loss here.
  CheckLossCondition(condition, won, lost, true);
  SetGameResult(won, lost);
  return true;
}

// Only reads the player and changes no game state; what follows from the win is up to the caller.
bool ReadGameWonMsg(const std::vector<uint8_t>& message, int32_t& winningPlayer, std::string* error) {
  return ReadPlayerMsg(message, NET_MSG_GAME_WON, winningPlayer, error);
}

// Has the same size and layout as the message of a game won, so the id handed to the header check
// is what tells the two apart.
bool ReadPlayerEliminatedMsg(const std::vector<uint8_t>& message, int32_t& player, std::string* error) {
  return ReadPlayerMsg(message, NET_MSG_PLAYER_ELIMINATED, player, error);
}
