// The scenario header of a map file with its victory and loss conditions, teams and hero availability.
// Every value is checked before it is kept: the map size, positions against it, ids, kinds and lengths.
#include <algorithm>
#include <climits>
#include <cstdio>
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

// Heroes that campaigns 3 and 4 keep for themselves.
constexpr int kReservedInCampaign4[] = {4, 67};
constexpr int kReservedInCampaign3[] = {4, 5};

// The heroes of the carried-hero block the current campaign scenario starts from (the one its starting-bonus
// option chooses, for a scenario that lets the option choose) are the campaign's: the map can't offer them.
void MarkCarriedHeroesUnavailable(type_game& game) {
  const type_campaign_progress& campaign = game.campaign;
  const type_campaign_scenario* entry = campaign.CurrentScenario();
  if (!entry) return;
  int block = entry->startBlock;
  // Option 1 picks block 1 and every other option value picks block 0. A block number outside
  // 0..CARRIED_BLOCKS - 1 then ends the method with no hero marked.
  if (block == CARRIED_BLOCK_BY_OPTION) block = campaign.chosenOption == 1 ? 1 : 0;
  if (block < 0 || block >= CARRIED_BLOCKS) return;
  for (int slot = 0; slot < campaign.carriedHeroCount[block] && slot < CARRIED_HEROES; ++slot) {
    type_hero hero;
    // The id is checked before it indexes heroOwners; a slot that GetCarriedHero refuses is passed
    // over and the later ones still count.
    if (campaign.GetCarriedHero(block, slot, hero) && hero.id >= 0 && hero.id < HERO_COUNT)
      game.heroOwners[hero.id] = HERO_IN_TAVERN;
  }
}

// A scenario text whose length must stay below its field; a longer one fails the read with the field's
// condition in the reason.
bool ReadHeaderText(GzReader& in, std::string& out, int limit, const char* condition, const char* what) {
  uint32_t length;
  if (!in.ReadU32(length, what)) return false;
  // The length is checked before the string is made, so a broken count can't ask for a huge
  // allocation. The limit itself is refused too: with a limit of 30, 29 characters pass and 30
  // fail.
  if (length >= static_cast<uint32_t>(limit)) {
    char text[160];
    snprintf(text, sizeof text, "%s (the %s has %u characters)", condition, what, length);
    return in.Fail(text);
  }
  std::string value(length, '\0');
  if (!in.ReadBytes(value.data(), length, what)) return false;
  out = std::move(value);
  return true;
}

}  // namespace

// Returns the number of characters read, or -1 on failure. An empty text gives 0, so callers have
// to test for a negative result and not for zero.
int GzReadString32(GzReader& in, std::string& text, size_t limit, const char* what) {
  if (!in.ReadString32(text, limit, what)) return -1;
  return static_cast<int>(text.size());
}

// Writes straight into gpGame->victory as the bytes arrive, so a false return can leave the
// condition half filled. The kind itself is the caller's to store, and header must already hold
// its map size, since positions are checked against it. Fields that belong to other kinds keep
// their old values.
bool ReadVictoryFields(int kind, GzReader& in, const type_map_header& header, bool saved) {
  type_victory_condition& v = gpGame->victory;
  if (!in.ReadBool(v.standardVictoryAllowed, "standard victory flag") ||
      !in.ReadBool(v.appliesToComputer, "applies to computer"))
    return false;
  uint8_t b;
  uint32_t n;
  // The artifact of a map's condition is never drawn at random; a saved game's flags are its own.
  auto artifact = [&] {
    if (!in.ReadU8(b, "artifact") || !in.CheckRange(b, 0, ARTIFACT_COUNT - 1, "artifact")) return false;
    v.artifact = b;
    if (!saved) gpGame->artifactExcluded[b] = 1;
    return true;
  };
  auto town = [&](bool anyTown) {
    return ReadScenarioPosition(in, header, v.townX, v.townY, v.townLevel, anyTown, "town position");
  };
  switch (kind) {
    case VICTORY_ACQUIRE_ARTIFACT:
      return artifact();
    case VICTORY_ACCUMULATE_CREATURES:
      // The count is read unsigned and held to INT32_MAX so that the cast below can't turn
      // negative: 0x80000000 fails here and doesn't become a count below zero.
      if (!in.ReadU8(b, "creature kind") || !in.CheckRange(b, 0, CREATURE_KIND_COUNT - 1, "creature kind") ||
          !in.ReadU32(n, "creature count") || !in.CheckRange(n, 0, INT32_MAX, "creature count"))
        return false;
      v.creatureKind = b;
      v.creatureCount = static_cast<int32_t>(n);
      return true;
    case VICTORY_ACCUMULATE_RESOURCE:
      if (!in.ReadI8As32(v.resource, "resource") ||
          !in.CheckRange(v.resource, 0, RESOURCE_COUNT - 1, "resource") ||
          !in.ReadU32(n, "resource amount") || !in.CheckRange(n, 0, INT32_MAX, "resource amount"))
        return false;
      v.resourceAmount = static_cast<int32_t>(n);
      return true;
    case VICTORY_UPGRADE_TOWN:
      return town(false) && in.ReadU8(v.hallLevel, "hall level") && in.ReadU8(v.castleLevel, "castle level");
    case VICTORY_BUILD_GRAIL:
      // Any town will do for this kind, so 255 is accepted and kept as -1; the other town kinds
      // need a real position.
      return town(true);
    case VICTORY_DEFEAT_HERO:
      // A map names the hero by its position, a saved game by its id.
      if (!saved)
        return ReadScenarioPosition(in, header, v.heroX, v.heroY, v.heroLevel, false, "hero position");
      // The byte 255 stands for no hero and is how WriteVictoryConditionSave stores -1. It has to
      // become -1 before the range check, which would refuse 255.
      if (!in.ReadU8(b, "target hero")) return false;
      v.targetHero = b == 255 ? -1 : b;
      return in.CheckRange(v.targetHero, -1, HERO_COUNT - 1, "target hero");
    case VICTORY_CAPTURE_TOWN:
      return town(false);
    case VICTORY_DEFEAT_MONSTER:
      return ReadScenarioPosition(in, header, v.monsterX, v.monsterY, v.monsterLevel, false,
                                  "monster position");
    case VICTORY_FLAG_DWELLINGS:
    case VICTORY_FLAG_MINES:
      return true;
    case VICTORY_TRANSPORT_ARTIFACT:
      return artifact() && town(false);
    default:
      return in.CheckRange(kind, 0, VICTORY_TRANSPORT_ARTIFACT, "victory kind");
  }
}

// The caller must have put kind into gpGame->victory.kind first: SettleWinConditions looks there,
// not at this parameter. That call overwrites the standard victory flag just read for the
// artifact, grail and hero kinds. It runs with false because the heroes, towns and map cells of
// the full pass aren't part of the header.
int ReadVictoryConditionDetails(int kind, GzReader& in, const type_map_header& header) {
  if (!ReadVictoryFields(kind, in, header, false)) return -1;
  gpGame->SettleWinConditions(false);
  return 0;
}

// Kind 0 concerns a town, 1 a hero, 2 a day limit. A map gives the hero by position;
// SettleWinConditions(true) turns that into targetHero.
int ReadLossConditionDetails(int kind, GzReader& in, const type_map_header& header) {
  type_loss_condition& l = gpGame->loss;
  switch (kind) {
    case 0:
      return ReadScenarioPosition(in, header, l.townX, l.townY, l.townLevel, false, "town position") ? 0 : -1;
    case 1:
      return ReadScenarioPosition(in, header, l.heroX, l.heroY, l.heroLevel, false, "hero position") ? 0 : -1;
    case 2:
      return in.ReadU16(l.dayLimit, "day limit") ? 0 : -1;
    default:
      in.CheckRange(kind, 0, 2, "loss kind");
      return -1;
  }
}

// Each read starts where the last one stopped, so the fields must be taken in the order the map
// file stores them. Besides this header the read fills gpGame's victory and loss conditions and
// marks heroes and artifacts, so after a -1 both objects may be half changed.
int type_map_header::Read(GzReader& in) {
  VORLIX_ASSERT(gpGame);
  type_game& game = *gpGame;
  name.clear();
  description.clear();
  uint32_t size;
  if (!in.ReadU32(formatId, "format id") || !in.ReadBool(headerFlag, "header flag") ||
      !in.ReadU32(size, "map size") || !in.CheckRange(size, 1, MAP_MAX_SIZE, "map size") ||
      !in.ReadBool(twoLevels, "two levels"))
    return -1;
  // The size must be in place before the slots and the conditions, whose positions are checked
  // against this map.
  mapSize = size;
  if (!ReadHeaderText(in, name, MAP_NAME_LENGTH, "count < MAP_NAME_LENGTH", "scenario name") ||
      !ReadHeaderText(in, description, MAP_DESC_LENGTH, "count < MAP_DESC_LENGTH", "scenario description") ||
      !in.ReadU8(difficulty, "difficulty"))
    return -1;
  // CountPlayerSlot adds to these, so without the reset a header that is read twice would keep the
  // first map's players.
  playerCount = minHumans = maxHumans = 0;
  for (type_map_player_slot& slot : slots) {
    int8_t value;
    if (!in.ReadBool(slot.humanMayPlay, "human may play") ||
        !in.ReadBool(slot.computerMayPlay, "computer may play") || !in.ReadI8(value, "slot value"))
      return -1;
    slot.slotValue = value;
    CountPlayerSlot(*this, slot);
    if (!in.ReadU8(slot.allowedTowns, "allowed towns") ||
        !in.ReadBool(slot.townChoiceFree, "town choice free") ||
        !in.ReadBool(slot.hasMainTown, "has main town"))
      return -1;
    // The position bytes exist only when the flag is set. Without it mainTownPosition keeps its
    // old value, so test hasMainTown before using it.
    if (slot.hasMainTown) {
      int32_t x, y, level;
      if (!ReadScenarioPosition(in, *this, x, y, level, false, "main town position")) return -1;
      slot.mainTownPosition = PackPosition(x, y, level);
    }
    uint8_t hero;
    if (!in.ReadU8(slot.heroChoice, "hero choice") || !in.ReadU8(hero, "main hero")) return -1;
    memset(slot.mainHeroName, 0, sizeof slot.mainHeroName);
    // 255 means no main hero: it becomes -1, and then neither portrait nor name follows in the
    // file.
    slot.mainHero = hero == 255 ? -1 : hero;
    slot.mainHeroPortrait = -1;
    if (slot.mainHero != -1) {
      uint8_t portrait;
      std::string heroName;
      if (!in.CheckRange(slot.mainHero, 0, HERO_COUNT - 1, "main hero") ||
          !in.ReadU8(portrait, "main hero portrait") ||
          !in.ReadString32(heroName, MAP_HERO_NAME_LIMIT, "main hero name"))
        return -1;
      slot.mainHeroPortrait = portrait == 255 ? -1 : portrait;
      // The slot keeps 11 characters of a longer name.
      memcpy(slot.mainHeroName, heroName.data(), std::min(heroName.size(), sizeof slot.mainHeroName - 1));
    }
  }
  if (minHumans == 0) minHumans = 1;

  type_victory_condition& victory = game.victory;
  if (!in.ReadU8(victory.kind, "victory kind")) return -1;
  victory.satisfied = 0;
  victory.winner = 255;
  // CONDITION_NONE has no detail bytes, not even the two flags, so the loss kind comes next.
  if (victory.kind != CONDITION_NONE && ReadVictoryConditionDetails(victory.kind, in, *this) < 0) return -1;
  type_loss_condition& loss = game.loss;
  if (!in.ReadU8(loss.kind, "loss kind")) return -1;
  loss.satisfied = 0;
  loss.loser = 255;
  if (loss.kind != CONDITION_NONE && ReadLossConditionDetails(loss.kind, in, *this) < 0) return -1;

  if (!ReadTeamTable(in, *this)) return -1;
  uint8_t heroBits[16];
  if (!in.ReadBytes(heroBits, sizeof heroBits, "hero availability")) return -1;
  for (int h = 0; h < HERO_COUNT; ++h) {
    // One bit per hero, lowest bit first: hero 67 is bit 3 of byte 8. A clear bit withholds the
    // hero; a set bit leaves heroOwners as it was, so the array has to be prepared before the
    // read.
    if (!((heroBits[h / 8] >> (h % 8)) & 1)) game.heroOwners[h] = HERO_IN_TAVERN;
  }
  // These marks come on top of the map's bits and can only withhold more heroes: one that the map
  // allows is still taken away here.
  if (gInCampaign) {
    MarkCarriedHeroesUnavailable(game);
    if (game.campaign.currentCampaign == 4) {
      for (int h : kReservedInCampaign4) game.heroOwners[h] = HERO_IN_TAVERN;
    } else if (game.campaign.currentCampaign == 3) {
      for (int h : kReservedInCampaign3) game.heroOwners[h] = HERO_IN_TAVERN;
    }
  }
  return in.Skip(31, "reserved bytes") ? 0 : -1;
}

// With full false this only decides the standard victory flag. With full true it also turns stored
// positions into hero ids and a creature kind and drops conditions that can't apply, which needs
// the team table, heroes, towns and map cells in place. Kinds without a case in the switch keep
// the flag they have.
void type_game::SettleWinConditions(bool full) {
  int inGame = 0;
  for (uint8_t out : eliminated) inGame += out == 0;
  switch (victory.kind) {
    case VICTORY_ACQUIRE_ARTIFACT:
    case VICTORY_BUILD_GRAIL:
    case VICTORY_TRANSPORT_ARTIFACT:
      if (inGame == 1) {
        victory.standardVictoryAllowed = 0;
      } else if (gInCampaign) {
        int c = campaign.currentCampaign, s = campaign.currentScenario;
        // Example: campaign 3 bars the standard victory in scenario 0 and allows it in scenario 1;
        // campaign 2 does the reverse.
        bool barred = ((c == 5 || c == 3) && s == 0) || (c == 2 && s == 1);
        victory.standardVictoryAllowed = barred ? 0 : 1;
      } else {
        victory.standardVictoryAllowed = 1;
      }
      break;
    case VICTORY_DEFEAT_HERO:
      victory.standardVictoryAllowed = 1;
      break;
    default:
      break;
  }
  if (!full) return;

  auto ownerTeamHasHuman = [this](int owner) {
    return owner >= 0 && owner < MAX_PLAYERS && TeamHasHuman(header.team[owner]);
  };
  int humanTeams = 0;
  for (int t = 0; t < MAX_PLAYERS; ++t) humanTeams += TeamHasHuman(t);

  if (victory.kind == VICTORY_DEFEAT_HERO) {
    victory.targetHero = -1;
    int hero = FindHeroAt(PackPosition(victory.heroX, victory.heroY, victory.heroLevel));
    // The condition is dropped when no hero stands at the position or when he is on a human's
    // team, as humans would then have to defeat their own side. targetHero stays -1 in that case.
    if (hero < 0 || ownerTeamHasHuman(heroes[hero].owner)) {
      victory.kind = CONDITION_NONE;
    } else {
      victory.targetHero = hero;
    }
  } else if (victory.kind == VICTORY_DEFEAT_MONSTER) {
    const type_map_cell* cell = map.GetCell(victory.monsterX, victory.monsterY, victory.monsterLevel);
    if (cell && cell->objectKind == OBJECT_KIND_MONSTER && cell->IsEntry()) {
      victory.creatureKind = cell->subtype;
    } else {
      // Without the monster the standard victory is allowed again, so that a way to win remains.
      victory.kind = CONDITION_NONE;
      victory.standardVictoryAllowed = 1;
      victory.creatureKind = -1;
    }
  } else if (victory.kind == VICTORY_CAPTURE_TOWN) {
    int town = FindTownAt(victory.townX, victory.townY, victory.townLevel);
    if (town < 0 || ownerTeamHasHuman(towns[static_cast<size_t>(town)].owner)) victory.kind = CONDITION_NONE;
  }

  if (loss.kind == 1) {
    loss.targetHero = -1;
    int hero = FindHeroAt(PackPosition(loss.heroX, loss.heroY, loss.heroLevel));
    if (hero < 0 || humanTeams > 1) {
      loss.kind = CONDITION_NONE;
    } else {
      int owner = heroes[hero].owner;
      // An unowned hero stays a valid target, as owner -1 passes this test; in the town branch
      // below owner -1 drops the condition.
      if (owner >= 0 && !ownerTeamHasHuman(owner)) {
        loss.kind = CONDITION_NONE;
      } else {
        loss.targetHero = hero;
      }
    }
  } else if (loss.kind == 0) {
    int town = FindTownAt(loss.townX, loss.townY, loss.townLevel);
    if (town < 0 || humanTeams > 1) {
      loss.kind = CONDITION_NONE;
    } else {
      int owner = towns[static_cast<size_t>(town)].owner;
      if (owner < 0 || !ownerTeamHasHuman(owner)) loss.kind = CONDITION_NONE;
    }
  }
}
