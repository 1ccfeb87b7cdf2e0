// Reading the fixed-size blocks of the saved game: the set-up, the players and the fixed fields.
#include "game/savegame_fields.h"

#include <cstring>

#include "game/record_io.h"
#include "game/savegame.h"

namespace {

// Stands for no choice and lies outside the valid range, so the checks let it through separately.
constexpr uint8_t kNoHandicap = 255;
constexpr uint8_t kNoStartingHero = 255;
constexpr int kStartingBonuses = 4;
constexpr int kHandicaps = 3;
constexpr int kDifficulties = 5;

bool ReadI8Field(ByteReader& reader, int8_t& v, const char* what) {
  return ReadI8(reader, v, what);
}

}  // namespace

bool DeserializeSetup(ByteReader& reader, type_game_setup& setup) {
  const char* record = "set-up";
  // Everything is read and checked in this local copy; the caller's set-up is replaced only at the
  // end, so a failure leaves it untouched.
  type_game_setup read;
  // The order of the reads is the layout of the stream. The chain stops at the first read that
  // fails, and inside the loops complete keeps the later reads from running.
  bool complete = reader.ReadBytes(read.playerOrder, sizeof read.playerOrder, "player order") &&
                  reader.ReadBytes(read.handicap, sizeof read.handicap, "handicaps");
  for (int32_t& town : read.townChoice) complete = complete && reader.ReadI32(town, "town choice");
  complete = complete && reader.ReadBytes(read.humanSeat, sizeof read.humanSeat, "human seats") &&
             reader.ReadU8(read.difficulty, "difficulty") &&
             reader.ReadBytes(read.mapFileName, sizeof read.mapFileName, "map file name") &&
             reader.ReadBytes(read.furtherBytes, sizeof read.furtherBytes, "per-player bytes") &&
             reader.ReadU16(read.keptWord, "kept word") &&
             reader.ReadU8(read.humanPlayerCount, "human player count") &&
             reader.ReadU8(read.turnDuration, "turn duration") &&
             reader.ReadBytes(read.startingHero, sizeof read.startingHero, "starting heroes") &&
             reader.ReadBytes(read.startingBonus, sizeof read.startingBonus, "starting bonuses");
  // Tested before the range checks, which would otherwise judge fields that were not read.
  if (!complete) return false;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    // The town choice may be -1, no town type, while the player order and the starting bonus must
    // be real indexes from 0.
    if (!CheckRange(reader, record, "player order", read.playerOrder[p], 0, MAX_PLAYERS - 1) ||
        !CheckRange(reader, record, "town choice", read.townChoice[p], -1, TOWN_FACTIONS - 1) ||
        !CheckRange(reader, record, "starting bonus", read.startingBonus[p], 0, kStartingBonuses - 1)) {
      return false;
    }
    if (read.handicap[p] != kNoHandicap && !CheckRange(reader, record, "handicap", read.handicap[p], 0, kHandicaps - 1))
      return false;
    // A byte of 255 is accepted as no hero; any other value must name a hero below HERO_COUNT.
    if (read.startingHero[p] != kNoStartingHero &&
        !CheckRange(reader, record, "starting hero", read.startingHero[p], 0, HERO_COUNT - 1)) {
      return false;
    }
  }
  // The name is a fixed block of bytes in the stream, so its terminating zero must be proved
  // before it can be used as a C string.
  if (!CheckRange(reader, record, "difficulty", read.difficulty, 0, kDifficulties - 1) ||
      !CheckTerminated(reader, record, "map file name", read.mapFileName, sizeof read.mapFileName)) {
    return false;
  }
  setup = read;
  return true;
}

bool DeserializePlayers(ByteReader& reader, type_player (&players)[MAX_PLAYERS]) {
  const char* record = "player";
  // All players are read aside and copied out together, so a bad last player does not leave the
  // first ones replaced.
  type_player read[MAX_PLAYERS];
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    type_player& player = read[p];
    // Starts from the existing player, so members that the stream does not carry keep their
    // values.
    player = players[p];
    // Read as unsigned bytes so that a large value is refused by its true size: a byte of 200 is
    // checked as 200 and not as -56.
    uint8_t number, heroCount, townCount;
    bool complete = reader.ReadU8(number, "colour") && reader.ReadU8(heroCount, "hero count") &&
                    ReadI8Field(reader, player.selectedHero, "selected hero");
    // Each hero takes one signed byte in the stream and is widened to 32 bits, which keeps -1 as
    // -1.
    for (int32_t& hero : player.heroes) complete = complete && ReadI8As32(reader, hero, "hero");
    for (int32_t& hero : player.tavernHeroes) complete = complete && ReadI8As32(reader, hero, "tavern hero");
    complete = complete && reader.ReadU8(player.keptByte, "kept byte") &&
               reader.ReadI32(player.personality, "kept word") &&
               reader.ReadU8(player.bonusPuzzlePieces, "bonus puzzle pieces") &&
               reader.ReadU32(player.puzzleCentre, "puzzle centre") &&
               ReadI8Field(reader, player.townLossCountdown, "town-loss countdown") &&
               reader.ReadU8(townCount, "town count") && ReadI8Field(reader, player.selectedTown, "selected town");
    for (int8_t& town : player.towns) complete = complete && ReadI8Field(reader, town, "town");
    for (int32_t& amount : player.resources) complete = complete && reader.ReadI32(amount, "resource");
    for (uint32_t& set : player.visitedSets) complete = complete && reader.ReadU32(set, "visited set");
    complete = complete && reader.ReadU8(player.flagByte, "flag byte");
    // The test of complete comes first: if a read failed, the three local counts may be unset, and
    // the rest of the condition is then not evaluated.
    if (!complete || !CheckRange(reader, record, "colour", number, 0, MAX_PLAYERS - 1) ||
        !CheckRange(reader, record, "hero count", heroCount, 0, PLAYER_MAX_HEROES) ||
        !CheckRange(reader, record, "town count", townCount, 0, PLAYER_MAX_TOWNS) ||
        !CheckRange(reader, record, "selected hero", player.selectedHero, -1, HERO_COUNT - 1) ||
        !CheckRange(reader, record, "selected town", player.selectedTown, -1, MAP_MAX_TOWNS - 1)) {
      return false;
    }
    // The range checks above come before these conversions, so the signed bytes receive only
    // values already accepted.
    player.number = static_cast<int8_t>(number);
    player.heroCount = static_cast<int8_t>(heroCount);
    player.townCount = static_cast<int8_t>(townCount);
    for (int i = 0; i < PLAYER_MAX_HEROES; ++i) {
      // The entries in use name heroes; the free ones are -1.
      int32_t low = i < heroCount ? 0 : -1;
      // With a hero count of 3, entries 0 to 2 must name heroes, while from entry 3 on -1 is
      // accepted too. Code that walks the first heroCount entries can therefore use them as
      // indexes without testing for -1.
      if (!CheckRange(reader, record, "hero", player.heroes[i], low, HERO_COUNT - 1)) return false;
    }
    for (int32_t hero : player.tavernHeroes) {
      // There is no count for the tavern, so either place may be empty, marked by -1.
      if (!CheckRange(reader, record, "tavern hero", hero, -1, HERO_COUNT - 1)) return false;
    }
    for (int i = 0; i < PLAYER_MAX_TOWNS; ++i) {
      // The same rule as for the heroes: -1 is refused among the first townCount entries and
      // accepted after them.
      int32_t low = i < townCount ? 0 : -1;
      if (!CheckRange(reader, record, "town", player.towns[i], low, MAP_MAX_TOWNS - 1)) return false;
    }
  }
  // Reached only when all players passed, and nothing from here on can fail.
  for (int p = 0; p < MAX_PLAYERS; ++p) players[p] = read[p];
  return true;
}

bool DeserializeFixedFields(ByteReader& reader, type_game& game) {
  const char* record = "game";
  // The fields are collected in locals because the game is changed only after the last check; a
  // failed read or check returns with the game as it was.
  int32_t extraTavernHeroes[2];
  int8_t heroOwners[HERO_COUNT];
  // Zero until read: the optimiser cannot see that nothing below runs unless every read succeeded.
  uint8_t keptByte7 = 0, slotCount = 0, grailRadius = 0, grailPlaced = 0, grailRefusalShown = 0, cheatUsed = 0;
  int16_t grailX = 0, grailY = 0;
  int8_t grailLevel = 0;
  uint16_t day = 0, week = 0, month = 0;
  uint32_t perPlayerWords[MAX_PLAYERS];
  int32_t merchantArtifacts[7];
  uint8_t teamVisitMarks[TEAM_VISIT_MARKS], keyMarks[8], cartographerVisits[3];
  uint16_t cartographerMasks[3];
  uint32_t reserved;
  bool complete = true;
  // These two are stored as full 32-bit words, unlike the tavern heroes of a player, which take
  // one byte each.
  for (int32_t& hero : extraTavernHeroes) complete = complete && reader.ReadI32(hero, "extra tavern hero");
  complete = complete && reader.ReadBytes(heroOwners, sizeof heroOwners, "hero owners") &&
             reader.ReadU8(keptByte7, "kept byte") && reader.ReadU8(slotCount, "player-slot count") &&
             reader.ReadI16(grailX, "grail x") && reader.ReadI16(grailY, "grail y") &&
             ReadI8Field(reader, grailLevel, "grail level") && reader.ReadU8(grailRadius, "grail radius") &&
             reader.ReadU8(grailPlaced, "grail placed") && reader.ReadU8(grailRefusalShown, "grail refusal flag") &&
             reader.ReadU8(cheatUsed, "cheat-used flag") && reader.ReadU16(day, "day") &&
             reader.ReadU16(week, "week") && reader.ReadU16(month, "month");
  for (uint32_t& word : perPlayerWords) complete = complete && reader.ReadU32(word, "per-player word");
  for (int32_t& artifact : merchantArtifacts) complete = complete && reader.ReadI32(artifact, "merchant artifact");
  complete = complete && reader.ReadBytes(teamVisitMarks, sizeof teamVisitMarks, "team visit marks") &&
             reader.ReadBytes(keyMarks, sizeof keyMarks, "key marks");
  for (uint16_t& mask : cartographerMasks) complete = complete && reader.ReadU16(mask, "cartographer mask");
  // The reserved word is read to move the stream past it, and its value is not kept.
  complete = complete && reader.ReadBytes(cartographerVisits, sizeof cartographerVisits, "cartographer visits") &&
             reader.ReadU32(reserved, "reserved word");
  if (!complete) return false;

  for (int32_t hero : extraTavernHeroes) {
    // -1 is accepted and means that the place holds no hero.
    if (!CheckRange(reader, record, "extra tavern hero", hero, -1, HERO_COUNT - 1)) return false;
  }
  for (int8_t owner : heroOwners) {
    // The tavern and prison marks are let through by name; every other owner must lie between
    // HERO_FREE and the last player.
    if (owner != HERO_IN_TAVERN && owner != HERO_IMPRISONED &&
        !CheckRange(reader, record, "hero owner", owner, HERO_FREE, MAX_PLAYERS - 1)) {
      return false;
    }
  }
  for (int32_t artifact : merchantArtifacts) {
    if (!CheckRange(reader, record, "merchant artifact", artifact, -1, ARTIFACT_COUNT - 1)) return false;
  }
  // This is a count and not an index, so MAX_PLAYERS itself is allowed.
  if (!CheckRange(reader, record, "player-slot count", slotCount, 0, MAX_PLAYERS)) return false;
  // Both coordinates must be -1 to mean no grail, and the level is then not checked. With x = -1
  // and y = 5 the position goes to the bounds test like any other.
  bool noGrail = grailX == -1 && grailY == -1;
  // The bounds come from the game being loaded, so its map size must be in place before this
  // function is called.
  if (!noGrail && !RecordBoundsOf(game).Contains(grailX, grailY, grailLevel))
    return reader.Fail("game: the grail lies outside the map");

  // From here nothing can fail, so the game receives either all the fields or none. Each copy
  // takes its length from the local array, which must therefore keep the same element type and
  // count as the member it fills.
  memcpy(game.extraTavernHeroes, extraTavernHeroes, sizeof extraTavernHeroes);
  memcpy(game.heroOwners, heroOwners, sizeof heroOwners);
  game.keptByte7 = keptByte7;
  game.playerSlotCount = slotCount;
  game.grailX = grailX;
  game.grailY = grailY;
  game.grailLevel = grailLevel;
  game.grailRadius = grailRadius;
  // Any value other than zero becomes 1, so a stored 7 is kept as 1; the two flags after it are
  // taken over as read.
  game.grailPlaced = grailPlaced ? 1 : 0;
  game.grailRefusalShown = grailRefusalShown;
  game.cheatUsed = cheatUsed;
  game.day = day;
  game.week = week;
  game.month = month;
  memcpy(game.perPlayerWords, perPlayerWords, sizeof perPlayerWords);
  memcpy(game.merchantArtifacts, merchantArtifacts, sizeof merchantArtifacts);
  memcpy(game.teamVisitMarks, teamVisitMarks, sizeof teamVisitMarks);
  memcpy(game.keyMarks, keyMarks, sizeof keyMarks);
  memcpy(game.cartographerMasks, cartographerMasks, sizeof cartographerMasks);
  memcpy(game.cartographerVisits, cartographerVisits, sizeof cartographerVisits);
  return true;
}
