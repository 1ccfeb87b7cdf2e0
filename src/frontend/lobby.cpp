/*
 * Converts lobby data to and from the bytes of network messages, and keeps the roster of humans
 * and computer players. Writers put each field at a fixed offset, low byte first, into a zeroed
 * buffer; the Init and Build functions wrap the result with BuildNetMsg. ReadLobbyPlayer and
 * ReadScenarioEntry go the other way: they decode into a local object, check it, and hand it to
 * the caller after the last check has passed, with a reason on failure. In the roster, network id
 * 0 marks a free row, and the lookups depend on that. A change to an offset or field order has to
 * be made in the writer and its reader together.
 */
#include "frontend/lobby.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/byte_reader.h"
#include "base/files.h"
#include "frontend/selectionwindow.h"
#include "game/game.h"
#include "game/savegame.h"
#include "game/savegame_fields.h"
#include "net/netmsg.h"

namespace {

// Stores the low byte first whatever the machine's own order: 258 becomes 2, 1, 0, 0. The caller
// provides four bytes of room at the offset.
void Put32(uint8_t* out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
  out[at + 2] = static_cast<uint8_t>(v >> 16);
  out[at + 3] = static_cast<uint8_t>(v >> 24);
}
void PutI32(uint8_t* out, size_t at, int32_t v) {
  Put32(out, at, static_cast<uint32_t>(v));
}
// Each byte is widened to unsigned before its shift; a byte of 128 or more shifted by 24 as a
// signed int would not fit.
uint32_t Get32(const uint8_t* in, size_t at) {
  return static_cast<uint32_t>(in[at]) | static_cast<uint32_t>(in[at + 1]) << 8 |
         static_cast<uint32_t>(in[at + 2]) << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}
int32_t GetI32(const uint8_t* in, size_t at) {
  return static_cast<int32_t>(Get32(in, at));
}
// Copies a text into a fixed field, cut to leave its terminator.
void PutText(uint8_t* out, size_t at, size_t size, const char* text) {
  // No terminator is written, so the field must already be zero. A 12-byte field takes at most 11
  // characters.
  const size_t n = strnlen(text, size - 1);
  std::memcpy(out + at, text, n);
}
// A fixed text field whose terminator lies within it.
bool GetText(const uint8_t* in, size_t at, size_t size, char* out) {
  // The search stays inside the field. If it finds no zero byte, out is left untouched; otherwise
  // the whole field is copied, so out needs size bytes.
  const void* end = std::memchr(in + at, 0, size);
  if (!end) return false;
  std::memcpy(out, in + at, size);
  return true;
}
// The result is always false, so a reader can record the reason and fail in one return statement.
// A null why drops the reason.
bool Refuse(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return false;
}
// Both ends are included. The 64-bit parameters let signed and unsigned 32-bit values be compared
// without changing sign.
bool InRange(int64_t v, int64_t least, int64_t most) {
  return v >= least && v <= most;
}

// Record offsets of the list entry's image.
constexpr size_t kVictoryAt = 0;
constexpr size_t kLossAt = 72;
// The header fills 28 bytes and eight slots of 36, so 108 + 28 + 288 = 424, which is where the
// set-up begins.
constexpr size_t kHeaderAt = 108;
constexpr size_t kSetupAt = 424;
constexpr size_t kHeroesAt = 892;
constexpr size_t kNameAt = 1020;
constexpr size_t kDescriptionAt = 1081;
constexpr size_t kTimeAt = 1432;
constexpr size_t kEliminatedAt = 1440;
constexpr size_t kSeatsAt = 1448;
// The name is the last field of a slot: offset 24 plus its 12 bytes gives 36.
constexpr size_t kSlotSize = 36;
constexpr size_t kSlotName = 12;

// Byte 3 and the gap at 38 and 39 are not written here; they are zero because WriteScenarioEntry
// clears the image first.
void WriteVictory(const type_victory_condition& v, uint8_t* out) {
  out[0] = v.kind;
  out[1] = v.standardVictoryAllowed;
  out[2] = v.appliesToComputer;
  const int32_t first[] = {v.artifact,       v.creatureKind, v.creatureCount, v.resource,
                           v.resourceAmount, v.townX,        v.townY,         v.townLevel};
  // The eight numbers take bytes 4 to 35. Their order is repeated in ReadVictory and has to stay
  // the same there.
  for (size_t i = 0; i < 8; ++i) PutI32(out, 4 + 4 * i, first[i]);
  out[36] = v.hallLevel;
  out[37] = v.castleLevel;
  const int32_t second[] = {v.heroX,    v.heroY,    v.heroLevel,   v.targetHero,
                            v.monsterX, v.monsterY, v.monsterLevel};
  for (size_t i = 0; i < 7; ++i) PutI32(out, 40 + 4 * i, second[i]);
  out[68] = v.satisfied;
  out[69] = v.winner;
}

bool ReadVictory(const uint8_t* in, type_victory_condition& v, std::string* why) {
  v.kind = in[0];
  // CONDITION_NONE is accepted separately from the upper bound. Kind is the one field checked
  // here; the others are taken as they arrive.
  if (v.kind != CONDITION_NONE && v.kind > VICTORY_TRANSPORT_ARTIFACT)
    return Refuse(why, "victory kind " + std::to_string(v.kind));
  v.standardVictoryAllowed = in[1];
  v.appliesToComputer = in[2];
  int32_t* first[] = {&v.artifact,       &v.creatureKind, &v.creatureCount, &v.resource,
                      &v.resourceAmount, &v.townX,        &v.townY,         &v.townLevel};
  // The pointers stand in WriteVictory's order, so value i lands in the member it came from.
  for (size_t i = 0; i < 8; ++i) *first[i] = GetI32(in, 4 + 4 * i);
  v.hallLevel = in[36];
  v.castleLevel = in[37];
  int32_t* second[] = {&v.heroX,    &v.heroY,    &v.heroLevel,   &v.targetHero,
                       &v.monsterX, &v.monsterY, &v.monsterLevel};
  for (size_t i = 0; i < 7; ++i) *second[i] = GetI32(in, 40 + 4 * i);
  v.satisfied = in[68];
  v.winner = in[69];
  return true;
}

void WriteLoss(const type_loss_condition& l, uint8_t* out) {
  out[0] = l.kind;
  const int32_t fields[] = {l.townX, l.townY, l.townLevel, l.heroX, l.heroY, l.heroLevel, l.targetHero};
  for (size_t i = 0; i < 7; ++i) PutI32(out, 4 + 4 * i, fields[i]);
  // The day limit has two bytes, low one first: 300 is stored as 44 and 1.
  out[32] = static_cast<uint8_t>(l.dayLimit);
  out[33] = static_cast<uint8_t>(l.dayLimit >> 8);
  out[34] = l.satisfied;
  out[35] = l.loser;
}

bool ReadLoss(const uint8_t* in, type_loss_condition& l, std::string* why) {
  l.kind = in[0];
  // As with the victory kind, CONDITION_NONE passes without regard to the bound.
  if (l.kind != CONDITION_NONE && l.kind > LOSS_TIME_LIMIT)
    return Refuse(why, "loss kind " + std::to_string(l.kind));
  int32_t* fields[] = {&l.townX, &l.townY, &l.townLevel, &l.heroX, &l.heroY, &l.heroLevel, &l.targetHero};
  for (size_t i = 0; i < 7; ++i) *fields[i] = GetI32(in, 4 + 4 * i);
  l.dayLimit = static_cast<uint16_t>(in[32] | in[33] << 8);
  l.satisfied = in[34];
  l.loser = in[35];
  return true;
}

// Writes 28 bytes of general fields, then the slots 36 bytes apart, so slot 3 begins at 28 + 108 =
// 136. Unwritten gaps rely on the cleared buffer.
void WriteHeader(const type_map_header& h, uint8_t* out) {
  Put32(out, 0, h.formatId);
  out[4] = h.headerFlag;
  out[5] = h.difficulty;
  out[6] = h.playerCount;
  out[7] = h.minHumans;
  out[8] = h.maxHumans;
  out[9] = h.reserved[0];
  out[10] = h.reserved[1];
  out[11] = h.teamCount;
  std::memcpy(out + 12, h.team, 8);
  Put32(out, 20, h.mapSize);
  out[24] = h.twoLevels;
  for (size_t s = 0; s < 8; ++s) {
    const type_map_player_slot& slot = h.slots[s];
    uint8_t* o = out + 28 + kSlotSize * s;
    o[0] = slot.humanMayPlay;
    o[1] = slot.computerMayPlay;
    o[2] = slot.allowedTowns;
    o[3] = slot.townChoiceFree;
    PutI32(o, 4, slot.slotValue);
    o[8] = slot.hasMainTown;
    o[9] = slot.heroChoice;
    Put32(o, 12, slot.mainTownPosition);
    PutI32(o, 16, slot.mainHero);
    PutI32(o, 20, slot.mainHeroPortrait);
    PutText(o, 24, kSlotName, slot.mainHeroName);
  }
}

// Fills h while it checks, so h may be half changed when this returns false. ReadScenarioEntry
// passes a member of its local entry, which is simply dropped then.
bool ReadHeader(const uint8_t* in, type_map_header& h, std::string* why) {
  h.formatId = Get32(in, 0);
  h.headerFlag = in[4];
  h.difficulty = in[5];
  h.playerCount = in[6];
  h.minHumans = in[7];
  h.maxHumans = in[8];
  h.reserved[0] = in[9];
  h.reserved[1] = in[10];
  h.teamCount = in[11];
  std::memcpy(h.team, in + 12, 8);
  h.mapSize = Get32(in, 20);
  h.twoLevels = in[24];
  if (h.difficulty > 4 || h.playerCount > MAX_PLAYERS || h.minHumans > MAX_PLAYERS ||
      h.maxHumans > MAX_PLAYERS || h.teamCount > MAX_PLAYERS || h.twoLevels > 1)
    return Refuse(why, "header counts out of range");
  // Size 0 is accepted beside the four map sizes, the same set as IsListSizeFilter allows.
  if (h.mapSize != 0 && h.mapSize != 36 && h.mapSize != 72 && h.mapSize != 108 && h.mapSize != 144)
    return Refuse(why, "map size " + std::to_string(h.mapSize));
  // The elements are signed, so a received byte of 200 reads as -56 and is refused by the lower
  // bound.
  for (int8_t team : h.team)
    if (!InRange(team, 0, MAX_PLAYERS - 1)) return Refuse(why, "team " + std::to_string(team));
  for (size_t s = 0; s < 8; ++s) {
    type_map_player_slot& slot = h.slots[s];
    const uint8_t* i = in + 28 + kSlotSize * s;
    slot.humanMayPlay = i[0];
    slot.computerMayPlay = i[1];
    slot.allowedTowns = i[2];
    slot.townChoiceFree = i[3];
    slot.slotValue = GetI32(i, 4);
    slot.hasMainTown = i[8];
    slot.heroChoice = i[9];
    slot.mainTownPosition = Get32(i, 12);
    slot.mainHero = GetI32(i, 16);
    slot.mainHeroPortrait = GetI32(i, 20);
    // -1 is valid for both the hero and the portrait, so the lower bound is not 0.
    if (!InRange(slot.mainHero, -1, HERO_COUNT - 1) || !InRange(slot.mainHeroPortrait, -1, 255))
      return Refuse(why, "slot " + std::to_string(s) + " main hero out of range");
    if (!GetText(i, 24, kSlotName, slot.mainHeroName)) return Refuse(why, "slot hero name not terminated");
  }
  return true;
}

// Two parts made of digits compare by value, so 10 comes after 9, where a text comparison would
// put it first. Other parts compare as text without regard to case. The result is -1, 0 or 1.
int CompareParts(const std::string& a, const std::string& b) {
  // Fewer than ten digits means at most 999999999, which fits a 32-bit long, so std::stol cannot
  // overflow. Empty parts are kept out because it would throw on them.
  const bool numbers = !a.empty() && !b.empty() && a.size() < 10 && b.size() < 10 &&
                       std::all_of(a.begin(), a.end(), ::isdigit) &&
                       std::all_of(b.begin(), b.end(), ::isdigit);
  if (numbers) {
    const long x = std::stol(a), y = std::stol(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  const int c = strcasecmp(a.c_str(), b.c_str());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::vector<std::string> SplitVersion(const char* text) {
  // Starts with one empty part, so the result has at least one element even for an empty text.
  // "1.2" gives two parts, and "1." gives "1" and an empty one.
  std::vector<std::string> parts(1);
  for (const char* p = text; *p; ++p) {
    if (*p == '.')
      parts.emplace_back();
    else
      parts.back() += *p;
  }
  return parts;
}

// The message size constants include the header, which BuildNetMsg supplies, so it is taken off
// here. A size below the header's would wrap around. The zero fill is what terminates the texts
// PutText writes.
std::vector<uint8_t> Payload(size_t size) {
  return std::vector<uint8_t>(size - NET_MSG_HEADER_SIZE, 0);
}

}  // namespace

// Gives -1 when nothing valid is chosen. The last test keeps the index inside the array even if
// heroChoiceCount is larger than the array.
int32_t type_lobby_player::ChosenHero() const {
  if (heroChoice < 0 || heroChoice >= heroChoiceCount || heroChoice >= LOBBY_HERO_CHOICES) return -1;
  return heroChoices[heroChoice];
}

// A temporary LocalNetPlayer with this player's id forms the display and store names, and both are
// then copied back.
void type_lobby_player::SetName(const char* name) {
  LocalNetPlayer named;
  named.m_dpid = networkId;
  named.SetName(name);
  std::memcpy(displayName, named.displayName, sizeof displayName);
  std::memcpy(storeName, named.storeName, sizeof storeName);
}

void WriteLobbyPlayer(const type_lobby_player& p, uint8_t* out) {
  // Clears the gaps and supplies the terminators that PutText leaves out.
  std::memset(out, 0, LOBBY_PLAYER_SIZE);
  PutI32(out, 0, p.networkId);
  PutText(out, 4, sizeof p.displayName, p.displayName);
  PutText(out, 25, sizeof p.storeName, p.storeName);
  PutI32(out, 48, p.heroChoice);
  PutI32(out, 52, p.town);
  PutI32(out, 56, p.heroChoiceCount);
  // The choices start at 60 and the bonus follows at 124, which leaves room for 16 numbers of four
  // bytes.
  for (size_t i = 0; i < LOBBY_HERO_CHOICES; ++i) PutI32(out, 60 + 4 * i, p.heroChoices[i]);
  PutI32(out, 124, p.bonus);
  PutI32(out, 128, p.slot);
  PutI32(out, 132, p.index);
  out[136] = static_cast<uint8_t>(p.handicap);
}

// Works on a local copy, so a refused record leaves the caller's player as it was.
bool ReadLobbyPlayer(const uint8_t* in, type_lobby_player& player, std::string* why) {
  type_lobby_player p;
  p.networkId = GetI32(in, 0);
  if (!GetText(in, 4, sizeof p.displayName, p.displayName) ||
      !GetText(in, 25, sizeof p.storeName, p.storeName))
    return Refuse(why, "a name is not terminated");
  p.heroChoice = GetI32(in, 48);
  p.town = GetI32(in, 52);
  p.heroChoiceCount = GetI32(in, 56);
  for (size_t i = 0; i < LOBBY_HERO_CHOICES; ++i) p.heroChoices[i] = GetI32(in, 60 + 4 * i);
  p.bonus = GetI32(in, 124);
  p.slot = GetI32(in, 128);
  p.index = GetI32(in, 132);
  p.handicap = static_cast<int8_t>(in[136]);
  // 0 is accepted, as the tables message also carries free rows.
  if (!InRange(p.networkId, 0, MAX_PLAYERS)) return Refuse(why, "network id " + std::to_string(p.networkId));
  if (!InRange(p.heroChoiceCount, 0, LOBBY_HERO_CHOICES))
    return Refuse(why, "hero choice count " + std::to_string(p.heroChoiceCount));
  // Depends on the count having been checked just before. With a count of 0 the range is -1 to -1,
  // so no choice is the one valid value.
  if (!InRange(p.heroChoice, -1, p.heroChoiceCount - 1))
    return Refuse(why, "hero choice " + std::to_string(p.heroChoice));
  // Entries past the count are not checked; ChosenHero does not reach them.
  for (int32_t i = 0; i < p.heroChoiceCount; ++i)
    if (!InRange(p.heroChoices[i], 0, HERO_COUNT - 1))
      return Refuse(why, "hero " + std::to_string(p.heroChoices[i]));
  if (!InRange(p.town, -1, TOWN_FACTIONS - 1)) return Refuse(why, "town " + std::to_string(p.town));
  if (!InRange(p.bonus, 0, LOBBY_RANDOM_BONUS)) return Refuse(why, "bonus " + std::to_string(p.bonus));
  if (!InRange(p.slot, -1, MAX_PLAYERS - 1)) return Refuse(why, "slot " + std::to_string(p.slot));
  if (!InRange(p.index, -1, LOBBY_MAX_PLAYERS - 1)) return Refuse(why, "index " + std::to_string(p.index));
  if (!InRange(p.handicap, 0, LOBBY_MAX_HANDICAP))
    return Refuse(why, "handicap " + std::to_string(p.handicap));
  player = p;
  return true;
}

// Frees the human rows but keeps each index equal to its position, and gives each computer slot
// the standard computer name.
void type_lobby_roster::Reset() {
  for (int i = 0; i < LOBBY_MAX_PLAYERS; ++i) {
    players[i] = type_lobby_player{};
    players[i].index = i;
    computerSlots[i] = type_lobby_player{};
    const char* name = GeneralText(LOBBY_COMPUTER_NAME_TEXT);
    // snprintf cuts the name to the field and terminates it. A missing text becomes an empty name.
    snprintf(computerSlots[i].displayName, sizeof computerSlots[i].displayName, "%s", name ? name : "");
    snprintf(computerSlots[i].storeName, sizeof computerSlots[i].storeName, "%s", name ? name : "");
  }
  rotatedSlot = -1;
  displacedSlot = -1;
}

type_lobby_player* type_lobby_roster::FindPlayer(int32_t networkId) {
  // Free rows carry id 0, so without this test a search for 0 would return one of them as a
  // player.
  if (networkId == 0) return nullptr;
  for (type_lobby_player& p : players)
    if (p.networkId == networkId) return &p;
  return nullptr;
}

type_lobby_player* type_lobby_roster::HumanInSlot(int32_t slot) {
  if (slot < 0 || slot >= MAX_PLAYERS) return nullptr;
  for (type_lobby_player& p : players)
    if (p.networkId != 0 && p.slot == slot) return &p;
  return nullptr;
}

// For a valid slot the result is not null: a human has precedence, and otherwise the computer
// player of that slot is returned.
type_lobby_player* type_lobby_roster::Occupant(int32_t slot) {
  if (slot < 0 || slot >= MAX_PLAYERS) return nullptr;
  if (type_lobby_player* human = HumanInSlot(slot)) return human;
  return &computerSlots[slot];
}

type_lobby_player* type_lobby_roster::AddLobbyPlayer(int32_t networkId, const char* storeName) {
  if (!InRange(networkId, 1, MAX_PLAYERS)) return nullptr;
  // Adding a known id again returns its present row with name and choices unchanged, so a repeated
  // call makes no duplicate.
  if (type_lobby_player* existing = FindPlayer(networkId)) return existing;
  for (int i = 0; i < LOBBY_MAX_PLAYERS; ++i) {
    if (players[i].networkId != 0) continue;
    // Clears what an earlier player left in the row, so index and id have to be set again
    // afterwards.
    players[i] = type_lobby_player{};
    players[i].index = i;
    players[i].networkId = networkId;
    players[i].SetName(storeName ? storeName : "");
    return &players[i];
  }
  // Reached when no row is free, so callers must expect null even for a valid id.
  return nullptr;
}

// Counts humans who hold a slot; those with slot -1 are in the lobby but left out.
int type_lobby_roster::PlayersWithSlots() const {
  int n = 0;
  for (const type_lobby_player& p : players)
    if (p.networkId != 0 && p.slot >= 0) ++n;
  return n;
}

// Returns the state to that before a list is built. Resetting the senders destroys them, so a
// pointer obtained from FindSender must not be kept across this call.
void type_lobby_state::Reset() {
  listReady = helloPending = listHeldReported = listBuilt = chatPanelShown = optionsPageShown = false;
  popupOpen = redrawPending = gameStarted = savedGameList = false;
  listsHeld = 0;
  snprintf(version, sizeof version, "%s", LOBBY_VERSION);
  roster.Reset();
  for (auto& sender : senders) sender.reset();
  chatLines.clear();
}

// The sender stays owned by the senders array; the caller only borrows it. Null means that none
// serves this id.
type_list_sender* type_lobby_state::FindSender(int32_t networkId) {
  for (auto& sender : senders)
    if (sender && sender->networkId == networkId) return sender.get();
  return nullptr;
}

// Negative means own is older. For "1.10" and "1.9" the first parts are equal and 10 against 9
// decides, so the result is 1.
int CompareLobbyVersions(const char* own, const char* other) {
  const std::vector<std::string> a = SplitVersion(own), b = SplitVersion(other);
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    // A missing part counts as 0: "1.2" and "1.2.0" are the same version.
    const std::string x = i < a.size() ? a[i] : "0", y = i < b.size() ? b[i] : "0";
    // The first part that differs settles it, and later parts are not looked at.
    if (const int c = CompareParts(x, y)) return c;
  }
  return 0;
}

bool IsPeerVersionCompatible(const char* own, const char* other) {
  if (CompareLobbyVersions(own, LOBBY_NO_VERSION) < 0) return true;
  if (CompareLobbyVersions(own, LOBBY_NO_VERSION) == 0) return CompareLobbyVersions(other, own) == 0;
  return CompareLobbyVersions(own, other) <= 0;
}

void WriteScenarioEntry(const type_scenario_entry& e, uint8_t* out) {
  // The parts written below leave gaps and unterminated texts, which this zero fill completes.
  std::memset(out, 0, SCENARIO_ENTRY_WIRE_SIZE);
  WriteVictory(e.victory, out + kVictoryAt);
  WriteLoss(e.loss, out + kLossAt);
  WriteHeader(e.header, out + kHeaderAt);
  const std::string setup = SerializeSetup(e.setup);
  // Copies a fixed number of bytes, so SerializeSetup has to deliver at least SAVE_SETUP_SIZE of
  // them.
  std::memcpy(out + kSetupAt, setup.data(), SAVE_SETUP_SIZE);
  std::memcpy(out + kHeroesAt, e.heroOwners, HERO_COUNT);
  PutText(out, kNameAt, sizeof e.name, e.name);
  PutText(out, kDescriptionAt, sizeof e.description, e.description);
  Put32(out, kTimeAt, static_cast<uint32_t>(e.fileTime));
  // The 64-bit file time is stored as two halves, low half first. The cast to unsigned makes the
  // shift of a negative time well defined.
  Put32(out, kTimeAt + 4, static_cast<uint32_t>(static_cast<uint64_t>(e.fileTime) >> 32));
  std::memcpy(out + kEliminatedAt, e.eliminated, MAX_PLAYERS);
  for (size_t i = 0; i < MAX_PLAYERS; ++i) Put32(out, kSeatsAt + 4 * i, e.seats[i]);
}

// Reads the parts in turn and stops at the first one refused. The caller's entry is assigned at
// the very end, so it keeps its old contents on failure.
bool ReadScenarioEntry(const uint8_t* in, type_scenario_entry& entry, std::string* why) {
  type_scenario_entry e;
  if (!ReadVictory(in + kVictoryAt, e.victory, why) || !ReadLoss(in + kLossAt, e.loss, why) ||
      !ReadHeader(in + kHeaderAt, e.header, why))
    return false;
  ByteReader reader(in + kSetupAt, SAVE_SETUP_SIZE);
  if (!DeserializeSetup(reader, e.setup)) return Refuse(why, "set-up: " + reader.Error());
  std::memcpy(e.heroOwners, in + kHeroesAt, HERO_COUNT);
  for (int8_t owner : e.heroOwners)
    if (owner != HERO_IN_TAVERN && owner != HERO_IMPRISONED && !InRange(owner, HERO_FREE, MAX_PLAYERS - 1))
      return Refuse(why, "hero owner " + std::to_string(owner));
  if (!GetText(in, kNameAt, sizeof e.name, e.name) ||
      !GetText(in, kDescriptionAt, sizeof e.description, e.description))
    return Refuse(why, "name or description not terminated");
  // The header image carries no name or description of its own, so both are filled from the
  // entry's fields.
  e.header.name = e.name;
  e.header.description = e.description;
  e.fileTime = static_cast<int64_t>(static_cast<uint64_t>(Get32(in, kTimeAt)) |
                                    static_cast<uint64_t>(Get32(in, kTimeAt + 4)) << 32);
  std::memcpy(e.eliminated, in + kEliminatedAt, MAX_PLAYERS);
  for (size_t i = 0; i < MAX_PLAYERS; ++i) e.seats[i] = Get32(in, kSeatsAt + 4 * i);
  // The map file name arrives inside the set-up, so it is checked once that has been decoded. A
  // name that is not plain refuses the whole entry.
  if (!IsPlainFileField(e.setup.mapFileName, sizeof e.setup.mapFileName))
    return Refuse(why, "the file name is not a plain name");
  entry = e;
  return true;
}

bool IsPlainFileField(const char* name, size_t size) {
  const size_t n = strnlen(name, size);
  // n equal to size means no terminator was found, and the field is then refused before its text
  // is examined.
  return n < size && IsPlainFileName(std::string(name, n));
}

namespace NetMsg {

std::vector<uint8_t> InitScenarioAnnounce(int32_t index, const char* fileName, const int32_t (&towns)[8],
                                          uint32_t timeLow, uint32_t timeHigh) {
  std::vector<uint8_t> p = Payload(LOBBY_ANNOUNCE_SIZE);
  PutI32(p.data(), 0, index);
  // The name field runs from 4 to 68. At most 60 characters are copied, so its last four bytes
  // stay zero and end the text.
  std::strncpy(reinterpret_cast<char*>(p.data() + 4), fileName, 60);
  for (size_t i = 0; i < 8; ++i) PutI32(p.data(), 68 + 4 * i, towns[i]);
  Put32(p.data(), 100, timeLow);
  Put32(p.data(), 104, timeHigh);
  return BuildNetMsg(LOBBY_MSG_ANNOUNCE, p);
}

std::vector<uint8_t> InitEntryRequest(int32_t index) {
  return BuildLobbyIntMsg(LOBBY_MSG_ENTRY_REQUEST, {index});
}
std::vector<uint8_t> InitHeroCycle(int32_t direction) {
  return BuildLobbyIntMsg(LOBBY_MSG_HERO_CYCLE, {direction});
}
std::vector<uint8_t> InitHeroChoice(int32_t slot, int32_t choice) {
  // The slot goes first and the choice second; the bonus and town messages use the same order.
  return BuildLobbyIntMsg(LOBBY_MSG_HERO_CHOICE, {slot, choice});
}
std::vector<uint8_t> InitBonusChoice(int32_t slot, int32_t bonus) {
  return BuildLobbyIntMsg(LOBBY_MSG_BONUS_CHOICE, {slot, bonus});
}
std::vector<uint8_t> InitReplayClick(int32_t widgetId) {
  return BuildLobbyIntMsg(LOBBY_MSG_REPLAY_CLICK, {widgetId});
}
std::vector<uint8_t> InitTownChoice(int32_t slot, int32_t town) {
  return BuildLobbyIntMsg(LOBBY_MSG_TOWN_CHOICE, {slot, town});
}

std::vector<uint8_t> InitLobbyTables(const type_lobby_player (&humans)[LOBBY_MAX_PLAYERS],
                                     const type_lobby_player (&computers)[LOBBY_MAX_PLAYERS]) {
  std::vector<uint8_t> p = Payload(LOBBY_TABLES_SIZE);
  for (size_t i = 0; i < LOBBY_MAX_PLAYERS; ++i) {
    WriteLobbyPlayer(humans[i], p.data() + LOBBY_PLAYER_SIZE * i);
    // The computer rows follow the complete human block, so computer i is found at row
    // LOBBY_MAX_PLAYERS + i.
    WriteLobbyPlayer(computers[i], p.data() + LOBBY_PLAYER_SIZE * (LOBBY_MAX_PLAYERS + i));
  }
  return BuildNetMsg(LOBBY_MSG_TABLES, p);
}

// Sends the local player's id and both names at offsets 0, 4 and 25, the same places as in a
// WriteLobbyPlayer record, followed by the version.
std::vector<uint8_t> InitPlayerHello(const char* version) {
  std::vector<uint8_t> p = Payload(LOBBY_HELLO_SIZE);
  PutI32(p.data(), 0, gLocalNetPlayer.m_dpid);
  PutText(p.data(), 4, sizeof gLocalNetPlayer.displayName, gLocalNetPlayer.displayName);
  PutText(p.data(), 25, sizeof gLocalNetPlayer.storeName, gLocalNetPlayer.storeName);
  // The payload is zeros: the version's bytes, cut at the field's size, leave the field as strncpy would.
  std::memcpy(p.data() + LOCAL_NET_PLAYER_SIZE, version, strnlen(version, LOBBY_VERSION_SIZE));
  return BuildNetMsg(LOBBY_MSG_HELLO, p);
}

std::vector<uint8_t> InitVersionReject(const char* version, const char* format) {
  std::vector<uint8_t> p = Payload(LOBBY_REJECT_SIZE);
  PutText(p.data(), 0, LOBBY_VERSION_SIZE, version);
  // The format text has an 80-byte field behind the version, so it is cut after 79 characters.
  PutText(p.data(), LOBBY_VERSION_SIZE, 80, format);
  return BuildNetMsg(LOBBY_MSG_VERSION_REJECT, p);
}

}  // namespace NetMsg

std::vector<uint8_t> BuildListHeaderMsg(int32_t count, bool savedGames, const char* version) {
  std::vector<uint8_t> p = Payload(LOBBY_LIST_HEADER_SIZE);
  PutI32(p.data(), 0, count);
  p[4] = savedGames ? 1 : 0;
  // The version starts at 8; bytes 5 to 7 after the saved-games flag stay zero.
  PutText(p.data(), 8, LOBBY_VERSION_SIZE, version);
  return BuildNetMsg(LOBBY_MSG_LIST_HEADER, p);
}

// Sends the values in the order given, four bytes each, so a slot and a town make 8 bytes. The
// size here is already without the header, so Payload is not used.
std::vector<uint8_t> BuildLobbyIntMsg(int32_t id, std::initializer_list<int32_t> values) {
  std::vector<uint8_t> p(4 * values.size(), 0);
  size_t at = 0;
  for (int32_t v : values) {
    PutI32(p.data(), at, v);
    at += 4;
  }
  return BuildNetMsg(id, p);
}

std::vector<uint8_t> BuildEntryMsg(int32_t index, const type_scenario_entry& entry) {
  std::vector<uint8_t> p = Payload(LOBBY_ENTRY_MSG_SIZE);
  PutI32(p.data(), 0, index);
  // The entry's image begins after the four-byte index, so its offsets count from byte 4 of the
  // payload.
  WriteScenarioEntry(entry, p.data() + 4);
  return BuildNetMsg(LOBBY_MSG_ENTRY, p);
}

// The payload is exactly the serialised set-up, with no index or length in front.
std::vector<uint8_t> BuildSetupMsg(const type_game_setup& setup) {
  const std::string bytes = SerializeSetup(setup);
  return BuildNetMsg(LOBBY_MSG_SETUP, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Both ends of each range belong to it: 109 and 203 pass, 110 and 202 do not.
bool IsReplayableClick(int32_t id) {
  return InRange(id, 105, 109) || id == 126 || id == 127 || InRange(id, 203, 210);
}

bool IsListSizeFilter(int32_t size) {
  return size == 0 || size == 36 || size == 72 || size == 108 || size == 144;
}

int32_t TurnDurationMinutes(int32_t index) {
  static constexpr int32_t kMinutes[] = {1, 2, 4, 6, 8, 10, 15, 20, 25, 30, 0};
  // Index 4 gives 8 minutes. Index 10 gives 0, and so does an index outside the table, so the two
  // cannot be told apart by the result.
  return InRange(index, 0, 10) ? kMinutes[index] : 0;
}

// Counts at from the first byte of the vector and does not test the length, so the caller must
// know that at + 4 bytes are there.
int32_t LobbyI32(const std::vector<uint8_t>& message, size_t at) {
  return GetI32(message.data(), at);
}
