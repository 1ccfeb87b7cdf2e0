// The saved-game form of the scenario header with its victory and loss conditions.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "base/gz_stream.h"
#include "base/log.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/scenario.h"
#include "game/scenario_fields.h"

namespace {

// Saved games older than this keep a lose-hero condition by the hero's position.
constexpr uint32_t kFirstVersionWithLossHeroId = 17;

// A grail town's -1 has to survive the save: it is passed on as 0xFFFFFFFF, whose low byte 255 is
// what ReadScenarioPosition with anyTown turns into -1 again.
bool WritePosition(GzWriter& out, int32_t x, int32_t y, int32_t level) {
  return out.WriteU8(static_cast<uint32_t>(x)) && out.WriteU8(static_cast<uint32_t>(y)) &&
         out.WriteU8(static_cast<uint32_t>(level));
}

}  // namespace

// The fields and their order must match ReadVictoryFields with saved set, since the reader goes by
// place in the stream alone. The kind byte isn't written here; WriteSave puts it in front. Once a
// write fails, ok keeps the later ones from running and the result is -1.
int WriteVictoryConditionSave(int kind, GzWriter& out) {
  const type_victory_condition& v = gpGame->victory;
  bool ok = out.WriteU8(v.standardVictoryAllowed) && out.WriteU8(v.appliesToComputer);
  switch (kind) {
    case VICTORY_ACQUIRE_ARTIFACT:
      ok = ok && out.WriteU8(static_cast<uint32_t>(v.artifact));
      break;
    case VICTORY_ACCUMULATE_CREATURES:
      ok = ok && out.WriteU8(static_cast<uint32_t>(v.creatureKind)) &&
           out.WriteU32(static_cast<uint32_t>(v.creatureCount));
      break;
    case VICTORY_ACCUMULATE_RESOURCE:
      ok = ok && out.WriteU8(static_cast<uint32_t>(v.resource)) &&
           out.WriteU32(static_cast<uint32_t>(v.resourceAmount));
      break;
    case VICTORY_UPGRADE_TOWN:
      ok = ok && WritePosition(out, v.townX, v.townY, v.townLevel) && out.WriteU8(v.hallLevel) &&
           out.WriteU8(v.castleLevel);
      break;
    case VICTORY_BUILD_GRAIL:
    case VICTORY_CAPTURE_TOWN:
      ok = ok && WritePosition(out, v.townX, v.townY, v.townLevel);
      break;
    case VICTORY_DEFEAT_HERO:
      // The hero goes out by id, with -1 as 255, because he may have left the position the map
      // gave.
      ok = ok && out.WriteU8(static_cast<uint32_t>(v.targetHero));
      break;
    case VICTORY_DEFEAT_MONSTER:
      ok = ok && WritePosition(out, v.monsterX, v.monsterY, v.monsterLevel);
      break;
    case VICTORY_TRANSPORT_ARTIFACT:
      ok = ok && out.WriteU8(static_cast<uint32_t>(v.artifact)) &&
           WritePosition(out, v.townX, v.townY, v.townLevel);
      break;
    default:
      break;
  }
  return ok ? 0 : -1;
}

// The saved form leaves artifactExcluded alone and doesn't call SettleWinConditions, so the
// standard victory flag stays as it was saved.
int ReadVictoryConditionSave(int kind, GzReader& in, const type_map_header& header) {
  return ReadVictoryFields(kind, in, header, true) ? 0 : -1;
}

int WriteLossConditionSave(int kind, GzWriter& out) {
  const type_loss_condition& l = gpGame->loss;
  switch (kind) {
    case 0:
      return WritePosition(out, l.townX, l.townY, l.townLevel) ? 0 : -1;
    case 1:
      // Two bytes here, against one in the victory condition: -1 goes out as 0xFFFF, which ReadI16
      // gives back as -1.
      return out.WriteU16(static_cast<uint32_t>(l.targetHero)) ? 0 : -1;
    case 2:
      return out.WriteU16(l.dayLimit) ? 0 : -1;
    default:
      return 0;
  }
}

// May change gpGame->loss.kind, so the caller must store the kind byte before the call and not
// after it.
int ReadLossConditionSave(int kind, GzReader& in, uint32_t version, const type_map_header& header) {
  type_loss_condition& l = gpGame->loss;
  switch (kind) {
    case 0:
      return ReadScenarioPosition(in, header, l.townX, l.townY, l.townLevel, false, "town position") ? 0 : -1;
    case 1: {
      if (version < kFirstVersionWithLossHeroId) {
        // Version 16 stores three position bytes here, version 17 a two-byte id. The old bytes
        // must still be consumed, or the team count would be taken from among them. A position
        // doesn't tell which hero was meant once he has moved, so the condition is then dropped.
        if (!ReadScenarioPosition(in, header, l.heroX, l.heroY, l.heroLevel, false, "hero position"))
          return -1;
        l.kind = CONDITION_NONE;
        return 0;
      }
      int16_t hero;
      if (!in.ReadI16(hero, "target hero") || !in.CheckRange(hero, -1, HERO_COUNT - 1, "target hero"))
        return -1;
      l.targetHero = hero;
      return 0;
    }
    case 2:
      return in.ReadU16(l.dayLimit, "day limit") ? 0 : -1;
    default:
      in.CheckRange(kind, 0, 2, "loss kind");
      return -1;
  }
}

// ReadSave must take these fields in the same order. The saved form differs from the map's: texts
// go through WriteString16, heroChoice is left out, and neither hero availability nor reserved
// bytes follow the team table. The conditions come from gpGame, not from the header.
int type_map_header::WriteSave(GzWriter& out) const {
  VORLIX_ASSERT(gpGame);
  bool ok = out.WriteU32(formatId) && out.WriteU8(headerFlag) && out.WriteU32(mapSize) &&
            out.WriteU8(twoLevels) && out.WriteString16(name) && out.WriteString16(description) &&
            out.WriteU8(difficulty);
  for (const type_map_player_slot& slot : slots) {
    ok = ok && out.WriteU8(slot.humanMayPlay) && out.WriteU8(slot.computerMayPlay) &&
         out.WriteU8(static_cast<uint32_t>(slot.slotValue)) && out.WriteU8(slot.allowedTowns) &&
         out.WriteU8(slot.townChoiceFree) && out.WriteU8(slot.hasMainTown);
    if (ok && slot.hasMainTown) {
      ok = WritePosition(out, PositionX(slot.mainTownPosition), PositionY(slot.mainTownPosition),
                         PositionLevel(slot.mainTownPosition));
    }
    // With no main hero this byte is 255, and ReadSave then expects no portrait or name after it.
    ok = ok && out.WriteU8(static_cast<uint32_t>(slot.mainHero));
    if (ok && slot.mainHero != -1) {
      // strnlen stops at the end of the array, so a name that fills it without a zero byte isn't
      // read past it.
      ok = out.WriteU8(static_cast<uint32_t>(slot.mainHeroPortrait)) &&
           out.WriteString16(
               std::string(slot.mainHeroName, strnlen(slot.mainHeroName, sizeof slot.mainHeroName)));
    }
  }
  const type_victory_condition& victory = gpGame->victory;
  const type_loss_condition& loss = gpGame->loss;
  ok = ok && out.WriteU8(victory.kind) &&
       (victory.kind == CONDITION_NONE || WriteVictoryConditionSave(victory.kind, out) == 0) &&
       out.WriteU8(loss.kind) &&
       (loss.kind == CONDITION_NONE || WriteLossConditionSave(loss.kind, out) == 0) && out.WriteU8(teamCount);
  // A team count of 0 is the whole record; ReadTeamTable expects the eight numbers only after
  // another count.
  if (ok && teamCount) ok = out.WriteBytes(team, sizeof team);
  return ok ? 0 : -1;
}

// The version matters to the loss condition alone. After a -1 this header and gpGame's conditions
// may be half changed.
int type_map_header::ReadSave(GzReader& in, uint32_t version) {
  VORLIX_ASSERT(gpGame);
  uint32_t size;
  if (!in.ReadU32(formatId, "format id") || !in.ReadBool(headerFlag, "header flag") ||
      !in.ReadU32(size, "map size") || !in.CheckRange(size, 1, MAP_MAX_SIZE, "map size") ||
      !in.ReadBool(twoLevels, "two levels"))
    return -1;
  mapSize = size;
  // The limits here are the longest lengths allowed, one less than in Read, where the limit itself
  // is already refused.
  if (!in.ReadString16(name, MAP_NAME_LENGTH - 1, "scenario name") ||
      !in.ReadString16(description, MAP_DESC_LENGTH - 1, "scenario description") ||
      !in.ReadU8(difficulty, "difficulty"))
    return -1;
  playerCount = minHumans = maxHumans = 0;
  for (type_map_player_slot& slot : slots) {
    int8_t value;
    if (!in.ReadBool(slot.humanMayPlay, "human may play") ||
        !in.ReadBool(slot.computerMayPlay, "computer may play") || !in.ReadI8(value, "slot value") ||
        !in.ReadU8(slot.allowedTowns, "allowed towns") ||
        !in.ReadBool(slot.townChoiceFree, "town choice free") ||
        !in.ReadBool(slot.hasMainTown, "has main town"))
      return -1;
    slot.slotValue = value;
    CountPlayerSlot(*this, slot);
    if (slot.hasMainTown) {
      int32_t x, y, level;
      if (!ReadScenarioPosition(in, *this, x, y, level, false, "main town position")) return -1;
      slot.mainTownPosition = PackPosition(x, y, level);
    }
    uint8_t hero;
    if (!in.ReadU8(hero, "main hero")) return -1;
    slot.mainHero = hero == 255 ? -1 : hero;
    slot.mainHeroPortrait = -1;
    memset(slot.mainHeroName, 0, sizeof slot.mainHeroName);
    if (slot.mainHero != -1) {
      uint8_t portrait;
      std::string heroName;
      if (!in.CheckRange(slot.mainHero, 0, HERO_COUNT - 1, "main hero") ||
          !in.ReadU8(portrait, "main hero portrait") ||
          !in.ReadString16(heroName, sizeof slot.mainHeroName - 1, "main hero name"))
        return -1;
      slot.mainHeroPortrait = portrait == 255 ? -1 : portrait;
      // The copy has no clamp of its own: the limit given to ReadString16 keeps the name shorter
      // than the array, and the memset above leaves its last byte zero. Raising that limit would
      // overrun the slot.
      memcpy(slot.mainHeroName, heroName.data(), heroName.size());
    }
  }
  if (minHumans == 0) minHumans = 1;
  type_victory_condition& victory = gpGame->victory;
  type_loss_condition& loss = gpGame->loss;
  if (!in.ReadU8(victory.kind, "victory kind")) return -1;
  victory.satisfied = 0;
  victory.winner = 255;
  if (victory.kind != CONDITION_NONE && ReadVictoryConditionSave(victory.kind, in, *this) < 0) return -1;
  if (!in.ReadU8(loss.kind, "loss kind")) return -1;
  loss.satisfied = 0;
  loss.loser = 255;
  if (loss.kind != CONDITION_NONE && ReadLossConditionSave(loss.kind, in, version, *this) < 0) return -1;
  return ReadTeamTable(in, *this) ? 0 : -1;
}
