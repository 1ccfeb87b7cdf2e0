/*
 * Turns a battle record and a level-up choice into network messages of fixed size, reads them
 * back, and applies or judges the result. The builders write fields at fixed byte offsets; the
 * readers check size, header and ranges, fill a local copy and hand it over after the last check,
 * so the caller's object is unchanged on failure. Reading a record proves that its values are in
 * range, while BattleRecordRightsHold compares it with the running game. ApplyLevelPick makes no
 * range checks and relies on a choice that passed ReadLevelPickMsg.
 */
#include "adventure/battlerecords.h"

#include <algorithm>
#include <cstring>

#include "base/byte_reader.h"
#include "game/creature.h"
#include "game/game.h"
#include "net/netmsg.h"

namespace {

void PutI32At(std::vector<uint8_t>& out, size_t offset, int32_t v) {
  PutU32At(out, offset, static_cast<uint32_t>(v));
}
// Writes the low byte first by shifting, so the bytes do not depend on the machine's own order:
// 0x01020304 becomes 04 03 02 01. Going through unsigned gives negative numbers a defined pattern,
// -1 being four bytes of FF.
void PutI32At(uint8_t* out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
}
int32_t GetI32At(const uint8_t* in) {
  uint32_t u = 0;
  // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 128 or more
  // would run into the sign bit.
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(u);
}
uint64_t GetU64At(const uint8_t* in) {
  uint64_t u = 0;
  // The widening to 64 bits must come before the shift, which goes up to 56 places.
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(in[i]) << (8 * i);
  return u;
}
void PutU64At(uint8_t* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The town image's layout.
enum : size_t {
  // Byte offsets that the writer and the reader share, with field sizes in the remarks. Bytes 105
  // to 107, 257 to 259 and 354 to 355 belong to no field and stay zero. Moving an offset changes
  // the message for both sides, so they must agree on it.
  kTownId = 0,
  kTownOwner = 1,
  kTownBuildWait = 2,
  kTownFaction = 3,
  kTownX = 4,
  kTownY = 5,
  kTownLevel = 6,
  kTownBoatX = 7,
  kTownBoatY = 8,
  kTownGarrisonHero = 9,
  kTownVisitingHero = 10,
  kTownGuildLevel = 11,
  kTownArmy = 12,          // 56
  kTownName = 68,          // 37
  kTownBuilt = 108,        // 3 x 8
  kTownGuildSpells = 132,  // 5 x 6 x 4
  kTownGuildCounts = 252,  // 5
  kTownPools = 260,        // 14 x 2
  kTownExtraGrowth = 288,  // 14 x 4
  kTownExcluded = 344,     // 9
  kTownBonusBits = 353,
  kTownOutsideCreature = 356,
  kTownOutsideGrowth = 360,
};
// One bit per spell, rounded up to whole bytes: 70 spells would take (70 + 7) / 8 = 9.
constexpr size_t kExcludedBytes = (SPELL_COUNT + 7) / 8;
// These stop the build if the last field outgrows the image, or if more spells would push the
// excluded bits into the byte after them.
static_assert(kTownOutsideGrowth + 2 <= BATTLE_TOWN_IMAGE_SIZE);
static_assert(kTownExcluded + kExcludedBytes <= kTownBonusBits);

// Accepts the empty marker or a known creature kind, with a count of zero or more. The count is
// tested for empty slots too, and the error names the first slot that fails.
bool ArmyIsSound(const type_army& army, const char* which, std::string& error) {
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    const bool kindOk = army.kind[i] == ARMY_EMPTY || IsCreatureKind(army.kind[i]);
    if (!kindOk || army.count[i] < 0) {
      error = std::string(which) + " slot " + std::to_string(i) + " holds kind " + std::to_string(army.kind[i]) +
              " count " + std::to_string(army.count[i]);
      return false;
    }
  }
  return true;
}

bool ReadArmyAt(const std::vector<uint8_t>& message, size_t offset, type_army& army, const char* which,
                std::string& error) {
  // The offset is not checked against the message here; the caller must already know that the
  // whole army lies inside it.
  ByteReader reader(message.data() + offset, ARMY_SAVED_SIZE);
  if (!army.Deserialize(reader)) {
    error = std::string(which) + ": " + reader.Error();
    return false;
  }
  return ArmyIsSound(army, which, error);
}

bool OwnerOk(int32_t owner) {
  // -1, meaning no player, passes as well as the player numbers.
  return owner >= -1 && owner < MAX_PLAYERS;
}

bool ReadHeroAt(const std::vector<uint8_t>& message, size_t offset, const type_record_bounds& bounds, type_hero& hero,
                const char* which, std::string& error) {
  ByteReader reader(message.data() + offset, HERO_IMAGE_SIZE);
  // Reads straight into the caller's hero, which may be half filled when a later check fails. The
  // record reader passes a hero of its local copy, so such a hero is dropped with it.
  if (!hero.ReadImage(reader, bounds)) {
    error = std::string(which) + ": " + reader.Error();
    return false;
  }
  for (int i = 0; i < PRIMARY_SKILL_COUNT; ++i) {
    // The same limits, 0 to 99, are applied to the primary skills of a level choice.
    if (hero.primarySkill[i] < 0 || hero.primarySkill[i] > 99) {
      error = std::string(which) + ": primary skill " + std::to_string(i) + " is " +
              std::to_string(hero.primarySkill[i]);
      return false;
    }
  }
  return ArmyIsSound(hero.army, which, error);
}

}  // namespace

void WriteBattleTownImage(const type_town& town, uint8_t out[BATTLE_TOWN_IMAGE_SIZE]) {
  // The excluded-spell bits are or-ed in further down and the gaps are not written at all, so both
  // depend on this clearing.
  memset(out, 0, BATTLE_TOWN_IMAGE_SIZE);
  out[kTownId] = town.id;
  out[kTownOwner] = static_cast<uint8_t>(town.owner);
  out[kTownBuildWait] = town.buildWait;
  out[kTownFaction] = static_cast<uint8_t>(town.faction);
  out[kTownX] = town.x;
  out[kTownY] = town.y;
  out[kTownLevel] = town.level;
  out[kTownBoatX] = town.boatX;
  out[kTownBoatY] = town.boatY;
  out[kTownGarrisonHero] = static_cast<uint8_t>(town.garrisonHero);
  out[kTownVisitingHero] = static_cast<uint8_t>(town.visitingHero);
  out[kTownGuildLevel] = static_cast<uint8_t>(town.guildLevel);
  town.garrison.Serialize(out + kTownArmy);
  memcpy(out + kTownName, town.name, TOWN_NAME_SIZE);
  // Ends the copied name with a zero even if the town's own array is full.
  out[kTownName + TOWN_NAME_SIZE - 1] = 0;
  PutU64At(out + kTownBuilt, town.built);
  PutU64At(out + kTownBuilt + 8, town.usable);
  PutU64At(out + kTownBuilt + 16, town.allowed);
  for (int l = 0; l < GUILD_LEVELS; ++l) {
    // Places run level by level: with six places to a level, level 1 place 2 lands at 132 + 4 * (6
    // + 2) = 164.
    for (int p = 0; p < GUILD_PLACES; ++p) PutI32At(out + kTownGuildSpells + 4 * (l * GUILD_PLACES + p), town.guildSpells[l][p]);
    out[kTownGuildCounts + l] = town.guildSpellCount[l];
  }
  for (int d = 0; d < TOWN_DWELLINGS; ++d) {
    // Low byte first, like the larger numbers: a pool of 300 is stored as 44 and 1.
    const uint16_t pool = static_cast<uint16_t>(town.recruitPool[d]);
    out[kTownPools + 2 * d] = static_cast<uint8_t>(pool);
    out[kTownPools + 2 * d + 1] = static_cast<uint8_t>(pool >> 8);
    PutI32At(out + kTownExtraGrowth + 4 * d, town.extraGrowth[d]);
  }
  for (int s = 0; s < SPELL_COUNT; ++s) {
    // Spell 10 is bit 2 of the second byte.
    if (town.excludedSpells.test(static_cast<size_t>(s))) out[kTownExcluded + s / 8] |= static_cast<uint8_t>(1 << (s % 8));
  }
  // Three values share this byte: bit 0 the ready flag, bits 1 to 3 the small value, bits 4 to 6
  // the signed one in two's complement. Ready 1, small 5 and signed -2 give 1 + 10 + 96 = 107.
  out[kTownBonusBits] = static_cast<uint8_t>((town.spellBonusReady & 1) | ((town.smallValue & 7) << 1) |
                                             ((town.signedSmallValue & 7) << 4));
  PutI32At(out + kTownOutsideCreature, town.outsideCreature);
  out[kTownOutsideGrowth] = static_cast<uint8_t>(static_cast<uint16_t>(town.outsideGrowth));
  out[kTownOutsideGrowth + 1] = static_cast<uint8_t>(static_cast<uint16_t>(town.outsideGrowth) >> 8);
}

bool ReadBattleTownImage(const uint8_t in[BATTLE_TOWN_IMAGE_SIZE], const type_record_bounds& bounds, type_town& town,
                         std::string& error) {
  // Filled first and copied to the caller's town at the very end, so an early return leaves that
  // town as it was.
  type_town read;
  read.id = in[kTownId];
  read.owner = static_cast<int8_t>(in[kTownOwner]);
  read.buildWait = in[kTownBuildWait];
  read.faction = static_cast<int8_t>(in[kTownFaction]);
  read.x = in[kTownX];
  read.y = in[kTownY];
  read.level = in[kTownLevel];
  read.boatX = in[kTownBoatX];
  read.boatY = in[kTownBoatY];
  read.garrisonHero = static_cast<int8_t>(in[kTownGarrisonHero]);
  read.visitingHero = static_cast<int8_t>(in[kTownVisitingHero]);
  read.guildLevel = static_cast<int8_t>(in[kTownGuildLevel]);
  std::vector<uint8_t> army(in + kTownArmy, in + kTownArmy + ARMY_SAVED_SIZE);
  ByteReader armyReader(army.data(), army.size());
  if (!read.garrison.Deserialize(armyReader)) {
    error = "town garrison: " + armyReader.Error();
    return false;
  }
  if (!ArmyIsSound(read.garrison, "town garrison", error)) return false;
  memcpy(read.name, in + kTownName, TOWN_NAME_SIZE);
  // The bytes come from a message and may hold no terminator, so one is forced in.
  read.name[TOWN_NAME_SIZE - 1] = 0;
  read.built = GetU64At(in + kTownBuilt);
  read.usable = GetU64At(in + kTownBuilt + 8);
  read.allowed = GetU64At(in + kTownBuilt + 16);
  for (int l = 0; l < GUILD_LEVELS; ++l) {
    for (int p = 0; p < GUILD_PLACES; ++p) {
      const int32_t spell = GetI32At(in + kTownGuildSpells + 4 * (l * GUILD_PLACES + p));
      // -1 is allowed beside the real spell numbers; anything else would be an index outside the
      // spell range.
      if (spell < -1 || spell >= SPELL_COUNT) {
        error = "town guild spell " + std::to_string(spell);
        return false;
      }
      read.guildSpells[l][p] = spell;
    }
    read.guildSpellCount[l] = in[kTownGuildCounts + l];
    // A level cannot claim more spells than it has places, which keeps the count usable as a limit
    // when walking guildSpells.
    if (read.guildSpellCount[l] > GUILD_PLACES) {
      error = "town guild count " + std::to_string(read.guildSpellCount[l]);
      return false;
    }
  }
  for (int d = 0; d < TOWN_DWELLINGS; ++d) {
    // The two bytes are joined as an int and then narrowed to 16 bits, which brings a negative
    // pool back with its sign.
    read.recruitPool[d] = static_cast<int16_t>(in[kTownPools + 2 * d] | in[kTownPools + 2 * d + 1] << 8);
    read.extraGrowth[d] = GetI32At(in + kTownExtraGrowth + 4 * d);
  }
  for (int s = 0; s < SPELL_COUNT; ++s) read.excludedSpells.set(static_cast<size_t>(s), (in[kTownExcluded + s / 8] >> (s % 8)) & 1);
  const uint8_t bits = in[kTownBonusBits];
  read.spellBonusReady = bits & 1;
  read.smallValue = (bits >> 1) & 7;
  read.signedSmallValue = (bits >> 4) & 7;
  // Restores the sign of the three-bit value: a stored 6 has bit 2 set and becomes -2, while 3
  // stays 3.
  if (read.signedSmallValue & 4) read.signedSmallValue -= 8;
  read.outsideCreature = GetI32At(in + kTownOutsideCreature);
  read.outsideGrowth = static_cast<int16_t>(in[kTownOutsideGrowth] | in[kTownOutsideGrowth + 1] << 8);
  // Checks the single-byte fields together once everything is read. The hero numbers have just a
  // lower limit here, -1 for none; whether such heroes exist is not tested.
  if (!OwnerOk(read.owner) || read.faction < 0 || read.faction >= FACTION_COUNT ||
      read.garrisonHero < -1 || read.visitingHero < -1 || read.guildLevel < 0 || read.guildLevel > GUILD_LEVELS ||
      !bounds.Contains(read.x, read.y, read.level) ||
      (read.outsideCreature != -1 && !IsCreatureKind(read.outsideCreature))) {
    error = "town: owner " + std::to_string(read.owner) + ", faction " + std::to_string(read.faction) +
            ", heroes " + std::to_string(read.garrisonHero) + "/" + std::to_string(read.visitingHero) +
            " or its place is out of range";
    return false;
  }
  town = read;
  return true;
}

std::vector<uint8_t> InitBattleRecordMsg() {
  BattleRecord fresh;
  // Both armies are written and later checked whatever the presence flags say, so they have to be
  // in the cleared state before the message is built.
  fresh.attackerArmy.Clear();
  fresh.defenderArmy.Clear();
  return BuildBattleRecordMsg(fresh);
}

std::vector<uint8_t> BuildBattleRecordMsg(const BattleRecord& r) {
  // The payload starts as zeros and is the full size less the header, because the record's offsets
  // count from the start of the message, header included.
  std::vector<uint8_t> message = BuildNetMsg(NET_MSG_BATTLE_RECORD, std::vector<uint8_t>(BATTLE_RECORD_SIZE - NET_MSG_HEADER_SIZE));
  // The player and sender fields sit in the header, so they are filled in after BuildNetMsg has
  // laid it out.
  PutI32At(message, 0, r.fromPlayer);
  PutI32At(message, 4, r.senderId);
  PutU32At(message, BATTLE_RECORD_POSITION, r.position);
  message[BATTLE_RECORD_HAS_ATTACKER] = r.hasAttacker;
  message[BATTLE_RECORD_HAS_TOWN] = r.hasTown;
  message[BATTLE_RECORD_HAS_DEFENDER] = r.hasDefender;
  PutI32At(message, BATTLE_RECORD_SEED, r.seed);
  PutI32At(message, BATTLE_RECORD_WINNER, r.winner);
  message[BATTLE_RECORD_RETREATED] = r.retreated;
  message[BATTLE_RECORD_SURRENDERED] = r.surrendered;
  PutI32At(message, BATTLE_RECORD_ATTACKER_OWNER, r.attackerOwner);
  PutI32At(message, BATTLE_RECORD_ATTACKER_GOLD, r.attackerGold);
  PutI32At(message, BATTLE_RECORD_DEFENDER_OWNER, r.defenderOwner);
  PutI32At(message, BATTLE_RECORD_DEFENDER_GOLD, r.defenderGold);
  r.attackerArmy.Serialize(message.data() + BATTLE_RECORD_ATTACKER_ARMY);
  r.defenderArmy.Serialize(message.data() + BATTLE_RECORD_DEFENDER_ARMY);
  // Without a town its part of the message stays zero, and the reader skips it by the same flag.
  // The heroes below are written in either case.
  if (r.hasTown) WriteBattleTownImage(r.town, message.data() + BATTLE_RECORD_TOWN);
  std::string image;
  r.attackerHero.WriteImage(image);
  // Copies a fixed number of bytes, so WriteImage must have produced at least HERO_IMAGE_SIZE of
  // them. The string is emptied before the second hero so that his image starts at its beginning.
  memcpy(message.data() + BATTLE_RECORD_ATTACKER_HERO, image.data(), HERO_IMAGE_SIZE);
  image.clear();
  r.defenderHero.WriteImage(image);
  memcpy(message.data() + BATTLE_RECORD_DEFENDER_HERO, image.data(), HERO_IMAGE_SIZE);
  return message;
}

bool ReadBattleRecordMsg(const std::vector<uint8_t>& message, const type_record_bounds& bounds, BattleRecord& out,
                         std::string& error) {
  NetMsgHeader header;
  // The exact size is tested before anything else, since the reads below use fixed offsets without
  // checks of their own.
  if (message.size() != BATTLE_RECORD_SIZE) {
    error = "a battle record of " + std::to_string(message.size()) + " bytes";
    return false;
  }
  if (!ReadNetMsgHeader(message, header, &error)) return false;
  if (header.id != NET_MSG_BATTLE_RECORD) {
    error = "not a battle record";
    return false;
  }
  BattleRecord r;
  r.fromPlayer = header.fromPlayer;
  r.senderId = header.senderId;
  r.position = static_cast<uint32_t>(GetI32At(message.data() + BATTLE_RECORD_POSITION));
  r.hasAttacker = message[BATTLE_RECORD_HAS_ATTACKER] != 0;
  r.hasTown = message[BATTLE_RECORD_HAS_TOWN] != 0;
  r.hasDefender = message[BATTLE_RECORD_HAS_DEFENDER] != 0;
  r.seed = GetI32At(message.data() + BATTLE_RECORD_SEED);
  // Written as four bytes with the low one first, so the first byte read as signed is enough for
  // -1, 0 and 1.
  r.winner = static_cast<int8_t>(message[BATTLE_RECORD_WINNER]);
  r.retreated = message[BATTLE_RECORD_RETREATED];
  r.surrendered = message[BATTLE_RECORD_SURRENDERED];
  r.attackerOwner = GetI32At(message.data() + BATTLE_RECORD_ATTACKER_OWNER);
  r.attackerGold = GetI32At(message.data() + BATTLE_RECORD_ATTACKER_GOLD);
  r.defenderOwner = GetI32At(message.data() + BATTLE_RECORD_DEFENDER_OWNER);
  r.defenderGold = GetI32At(message.data() + BATTLE_RECORD_DEFENDER_GOLD);
  if (!OwnerOk(r.fromPlayer) || !OwnerOk(r.attackerOwner) || !OwnerOk(r.defenderOwner)) {
    error = "owners " + std::to_string(r.fromPlayer) + ", " + std::to_string(r.attackerOwner) + ", " +
            std::to_string(r.defenderOwner) + " are not players";
    return false;
  }
  if (r.winner < -1 || r.winner > 1) {
    error = "winner " + std::to_string(r.winner);
    return false;
  }
  // A position outside these bounds is refused before the longer images are read.
  if (!bounds.Contains(r.position)) {
    error = "the battle's place lies outside the map";
    return false;
  }
  // Both armies must be sound even when no hero is present; just the town and the two heroes
  // depend on their flags.
  if (!ReadArmyAt(message, BATTLE_RECORD_ATTACKER_ARMY, r.attackerArmy, "attacker's army", error) ||
      !ReadArmyAt(message, BATTLE_RECORD_DEFENDER_ARMY, r.defenderArmy, "defender's army", error)) {
    return false;
  }
  if (r.hasTown && !ReadBattleTownImage(message.data() + BATTLE_RECORD_TOWN, bounds, r.town, error)) return false;
  if (r.hasAttacker &&
      !ReadHeroAt(message, BATTLE_RECORD_ATTACKER_HERO, bounds, r.attackerHero, "attacker hero", error)) {
    return false;
  }
  if (r.hasDefender &&
      !ReadHeroAt(message, BATTLE_RECORD_DEFENDER_HERO, bounds, r.defenderHero, "defender hero", error)) {
    return false;
  }
  // Reached after all checks have passed, so the caller does not see a partly read record.
  out = r;
  return true;
}

std::vector<uint8_t> BuildLevelPickMsg(const type_hero& hero) {
  // Layout after the header: hero number at 20, one byte per secondary skill from 24, primary
  // skills from 52, and the count of skills at 56. ReadLevelPickMsg uses the same literal offsets,
  // so a change here has to be made there too.
  std::vector<uint8_t> message = BuildNetMsg(NET_MSG_LEVEL_PICK, std::vector<uint8_t>(LEVEL_PICK_SIZE - NET_MSG_HEADER_SIZE));
  // Sets the sending player to -1, a value the reader's owner check lets through.
  PutI32At(message, 0, -1);
  PutI32At(message, 20, hero.id);
  for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) message[24 + s] = static_cast<uint8_t>(hero.skillLevel[s]);
  for (int p = 0; p < PRIMARY_SKILL_COUNT; ++p) message[52 + p] = static_cast<uint8_t>(hero.primarySkill[p]);
  PutI32At(message, 56, hero.skillCount);
  return message;
}

bool ReadLevelPickMsg(const std::vector<uint8_t>& message, LevelPick& out, std::string& error) {
  // As with the battle record, the size comes first so that the fixed offsets stay inside the
  // message.
  if (message.size() != LEVEL_PICK_SIZE) {
    error = "a level choice of " + std::to_string(message.size()) + " bytes";
    return false;
  }
  NetMsgHeader header;
  if (!ReadNetMsgHeader(message, header, &error)) return false;
  if (header.id != NET_MSG_LEVEL_PICK) {
    error = "not a level choice";
    return false;
  }
  LevelPick pick;
  pick.fromPlayer = header.fromPlayer;
  pick.hero = GetI32At(message.data() + 20);
  if (!OwnerOk(pick.fromPlayer)) {
    error = "from player " + std::to_string(pick.fromPlayer);
    return false;
  }
  // A bare range check; it does not say that the hero exists in this game.
  if (pick.hero < 0 || pick.hero > 127) {
    error = "hero " + std::to_string(pick.hero);
    return false;
  }
  for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) {
    pick.skillLevels[s] = static_cast<int8_t>(message[24 + s]);
    // The byte is read as signed, so 255 turns into -1 and is refused by the lower limit.
    if (pick.skillLevels[s] < 0 || pick.skillLevels[s] > HERO_MAX_SKILL_LEVEL) {
      error = "skill " + std::to_string(s) + " at level " + std::to_string(pick.skillLevels[s]);
      return false;
    }
  }
  for (int p = 0; p < PRIMARY_SKILL_COUNT; ++p) {
    pick.primaries[p] = static_cast<int8_t>(message[52 + p]);
    if (pick.primaries[p] < 0 || pick.primaries[p] > 99) {
      error = "primary skill " + std::to_string(p) + " is " + std::to_string(pick.primaries[p]);
      return false;
    }
  }
  const int32_t count = GetI32At(message.data() + 56);
  if (count < 0 || count > HERO_MAX_SKILLS) {
    error = "skill count " + std::to_string(count);
    return false;
  }
  // The count is kept as its four raw bytes after being checked as a number; ApplyLevelPick
  // decodes it again with GetI32At.
  memcpy(pick.skillCount, message.data() + 56, 4);
  out = pick;
  return true;
}

// Overwrites the hero's skill levels, primary skills and skill count with those of the choice, and
// gives newly learned skills their place in the order.
void ApplyLevelPick(const LevelPick& pick, type_hero& hero) {
  int known = 0;
  for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) {
    // A skill learned by the choice takes the next place in the learning order.
    if (hero.skillLevel[s] == 0 && pick.skillLevels[s] > 0) {
      // Counts on from the old skill count: with 3 skills known, the first new one gets place 4
      // and a second new one 5, up to HERO_MAX_SKILLS.
      const int slot = std::min(hero.skillCount + 1 + known++, HERO_MAX_SKILLS);
      hero.skillSlot[s] = static_cast<uint8_t>(std::max(slot, 1));
    }
    // Must follow the test above, which tells a new skill by the hero's old level of zero.
    hero.skillLevel[s] = pick.skillLevels[s];
  }
  for (int p = 0; p < PRIMARY_SKILL_COUNT; ++p) hero.primarySkill[p] = pick.primaries[p];
  // Set last, because the loop needs the count from before the choice to number the new places.
  hero.skillCount = GetI32At(pick.skillCount);
}

// Answers whether a record that was read may stand for a battle in this game: the sides, their
// heroes and the town must match what this machine holds. On a refusal the reason is left in why.
bool BattleRecordRightsHold(const BattleRecord& r, std::string& why) {
  if (!gpGame) {
    why = "no game";
    return false;
  }
  // Stores the reason and returns false, so each check can refuse in a single statement.
  auto refuse = [&why](const std::string& reason) {
    why = reason;
    return false;
  };
  // The attack must come from the player whose turn it is, and the defender must be the local
  // player.
  if (r.attackerOwner != gCurrentPlayerIndex)
    return refuse("the attacker " + std::to_string(r.attackerOwner) + " is not the player in turn");
  const int local = gpGame->GetLocalPlayer();
  if (r.defenderOwner != local)
    return refuse("the defender " + std::to_string(r.defenderOwner) + " is not this machine's player");
  // Each hero of the record is its side's owner's hero here, under its own id.
  const struct {
    bool present;
    const type_hero& record;
    int32_t owner;
    const char* side;
  } sides[] = {{r.hasAttacker, r.attackerHero, r.attackerOwner, "attacker"},
               {r.hasDefender, r.defenderHero, r.defenderOwner, "defender"}};
  for (const auto& side : sides) {
    // A side without a hero is passed over; its hero record was not read from the message and
    // holds nothing to compare.
    if (!side.present) continue;
    const type_hero* here = gpGame->GetHero(side.record.id);
    // The hero must exist here under that number, and both this game's copy and the record's copy
    // must name the side's owner. A record that changes the owner in just one of them is refused.
    if (!here || here->id != side.record.id || here->owner != side.owner || side.record.owner != side.owner)
      return refuse(std::string("the ") + side.side + "'s hero " + std::to_string(side.record.id) +
                    " is not its player's here");
  }
  if (r.hasTown) {
    const type_town* town = gpGame->GetTown(r.town.id);
    // The number alone is not enough: the town must belong to the defender here and stand at the
    // same position as in the record.
    if (!town || town->owner != r.defenderOwner || town->Position() != r.town.Position())
      return refuse("the town " + std::to_string(r.town.id) + " is not the defender's here");
  }
  return true;
}
