// A new game from a map: the map read, the players set up, the map's objects made concrete and given
// their start state, heroes and towns put into play, the conditions fixed for the players present, the
// starting resources and bonuses, the first rumour and the merchants' first artifacts.
#include <algorithm>
#include <cstring>

#include "ai/aihooks.h"
#include "ai/aimapstats.h"
#include "base/log.h"
#include "base/random.h"
#include "frontend/frontendhooks.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "game/mapobjects.h"
#include "game/victory.h"
#include "shell/utils.h"

namespace {

constexpr int kDifficulties = 5;
// Starting resources (wood, mercury, ore, sulfur, crystal, gems, gold) by difficulty.
constexpr int32_t kHumanResources[kDifficulties][RESOURCE_COUNT] = {
    {30, 15, 30, 15, 15, 15, 30000}, {20, 10, 20, 10, 10, 10, 20000}, {15, 7, 15, 7, 7, 7, 15000},
    {10, 4, 10, 4, 4, 4, 10000},     {0, 0, 0, 0, 0, 0, 0},
};
constexpr int32_t kComputerResources[kDifficulties][RESOURCE_COUNT] = {
    {5, 2, 5, 2, 2, 2, 5000},    {10, 4, 10, 4, 4, 4, 7500},  {15, 7, 15, 7, 7, 7, 10000},
    {15, 7, 15, 7, 7, 7, 10000}, {15, 7, 15, 7, 7, 7, 10000},
};
constexpr int32_t kTutorialResources[RESOURCE_COUNT] = {50, 50, 50, 50, 50, 50, 50000};
constexpr float kFirstHandicap = 0.85f;
constexpr float kOtherHandicap = 0.7f;
constexpr int32_t kHumanPersonality = 3;

enum : int32_t { BONUS_ARTIFACT = 0, BONUS_GOLD = 1, BONUS_RESOURCE = 2, BONUS_RANDOM = 3 };

// The merchants' artifacts: three treasures, three minor and one major artifact.
constexpr int kMerchantClasses[7] = {
    ARTIFACT_CLASS_TREASURE, ARTIFACT_CLASS_TREASURE, ARTIFACT_CLASS_TREASURE, ARTIFACT_CLASS_MINOR,
    ARTIFACT_CLASS_MINOR,    ARTIFACT_CLASS_MINOR,    ARTIFACT_CLASS_MAJOR};

bool ValidHero(int hero) {
  return hero >= 0 && hero < HERO_COUNT;
}

// A player of the front end's choice of starting hero: a human seat whose slot has a main town.
bool ChoosesStartingHero(const type_game& game, int player) {
  return game.players[player].humanSeat && game.header.slots[player].hasMainTown;
}

// Whatever the map read left behind: a game that failed to load is reset, not played.
void DiscardFailedGame(type_game& game) {
  game.map.ClearLists();
  game.map.cells.clear();
  game.map.size = 0;
  game.map.twoLevels = 0;
  game.ClearMapObjectLists();
  game.rumours.clear();
  for (std::vector<uint32_t>& list : game.twoWayTeleporters) list.clear();
  for (std::vector<uint32_t>& list : game.oneWayExits) list.clear();
  game.seaTeleporters.clear();
  game.gatePositions.clear();
  game.gatePartners.clear();
  game.ClearReplayRecords();
  ResetGameState();
  gVisibilityMap.clear();
}

// The front end's heroes: each human seat's chosen hero is reserved before the map is read, then put
// into its main town once the map stands.
void ReserveStartingHeroes(type_game& game, const int32_t* startingHeroes) {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    int hero = startingHeroes[i];
    if (!ChoosesStartingHero(game, i) || !ValidHero(hero)) continue;
    game.heroOwners[hero] = static_cast<int8_t>(i);
    if (game.setup.startingHero[i] == 255) game.setup.startingHero[i] = static_cast<uint8_t>(hero);
  }
}

void PlaceChosenStartingHeroes(type_game& game, int32_t* startingHeroes) {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    int hero = startingHeroes[i];
    if (!ChoosesStartingHero(game, i) || !ValidHero(hero)) continue;
    type_map_player_slot& slot = game.header.slots[i];
    uint32_t at = slot.mainTownPosition;
    int townId = game.FindTownAt(PositionX(at), PositionY(at), PositionLevel(at));
    type_player& player = game.players[i];
    // No town stands where the map says the main town is, or the player has no room for the hero: the
    // hero is not placed and is free again.
    if (townId < 0 || player.heroCount >= PLAYER_MAX_HEROES || player.FindHero(hero) >= 0) {
      if (game.heroOwners[hero] == i) game.heroOwners[hero] = HERO_FREE;
      continue;
    }
    type_town& town = game.towns[static_cast<size_t>(townId)];
    game.heroes[hero].AddToMap(i, town.Position(), true);
    town.TeachSpells();
    slot.hasMainTown = 0;
    startingHeroes[i] = -1;
    if (game.setup.startingHero[i] == 255) game.setup.startingHero[i] = static_cast<uint8_t>(hero);
  }
}

void GiveStartingResources(type_game& game, int player) {
  type_player& record = game.players[player];
  int difficulty = std::min<int>(game.setup.difficulty, kDifficulties - 1);
  const int32_t* amounts;
  if (record.humanSeat) {
    record.personality = kHumanPersonality;
    amounts = game.tutorial ? kTutorialResources : kHumanResources[difficulty];
  } else {
    record.personality = Rand() % 3;
    amounts = kComputerResources[difficulty];
  }
  std::copy(amounts, amounts + RESOURCE_COUNT, record.resources);
}

// The resource bonus of the player's town type.
void GiveResourceBonus(type_game& game, int player) {
  int32_t* resources = game.players[player].resources;
  switch (game.setup.townChoice[player]) {
    case 0:
    case 4:
    case 6:
    case 7: {
      int amount = RandomInRange(5, 10);
      resources[0] += amount;
      resources[2] += amount;
      break;
    }
    case 1:
      resources[4] += RandomInRange(3, 6);
      break;
    case 2:
      resources[5] += RandomInRange(3, 6);
      break;
    case 3:
      resources[1] += RandomInRange(3, 6);
      break;
    case 5:
      resources[3] += RandomInRange(3, 6);
      break;
    default:
      break;
  }
}

void GiveStartingBonus(type_game& game, int player) {
  type_player& record = game.players[player];
  int bonus = gStartingBonusChoice[player];
  if (bonus == BONUS_RANDOM) bonus = record.heroCount > 0 ? Rand() % 3 : Rand() % 2 + 1;
  game.setup.startingBonus[player] = static_cast<uint8_t>(bonus);
  switch (bonus) {
    case BONUS_ARTIFACT: {
      type_hero* hero = record.heroCount > 0 ? game.GetHero(record.heroes[0]) : nullptr;
      if (!hero) break;
      int artifact = PickRandomArtifact(ARTIFACT_CLASS_TREASURE);
      // With no treasure left, or no place for it, nothing is given.
      if (artifact == NO_ARTIFACT) break;
      type_artifact_slot slot{artifact, -1};
      if (!hero->EquipArtifact(slot, -1)) hero->AddToBackpack(slot, -1);
      if (game.victory.CheckAcquireArtifact()) CheckVictoryAndLoss(FORCE_NOTHING);
      break;
    }
    case BONUS_GOLD: {
      int hundreds = Rand() % 6 + 5;
      record.resources[RESOURCE_GOLD] += hundreds * 100;
      break;
    }
    case BONUS_RESOURCE:
      GiveResourceBonus(game, player);
      break;
    default:
      break;
  }
}

void ApplyHandicap(type_game& game, int player) {
  uint8_t handicap = game.setup.handicap[player];
  if (handicap == 0) return;
  float factor = handicap == 1 ? kFirstHandicap : kOtherHandicap;
  for (int32_t& amount : game.players[player].resources) {
    amount = static_cast<int32_t>(static_cast<float>(amount) * factor);
  }
}

void PickFirstRumour() {
  int r = Rand() % 100 + 1;
  if (r < 33) {
    PickRandomRumour();
  } else if (r < 66) {
    gpGame->PickWeeklyRumour();
  } else {
    PickRankingRumour();
  }
}

}  // namespace

int StartNewGame(const char* mapFileName, int32_t* startingHeroes, std::string* error) {
  return StartNewGameWith(mapFileName, startingHeroes, [error] { return gpGame->LoadMapFile(error); });
}

int StartNewGameWith(const char* mapFileName, int32_t* startingHeroes, const std::function<int()>& loadMap) {
  VORLIX_ASSERT(gpGame);
  type_game& game = *gpGame;
  gStartingNewGame = 1;
  game.SetupHeroesForNewGame();
  game.playerSlotCount = MAX_PLAYERS;
  memset(gNewGameMapName, 0, sizeof gNewGameMapName);
  strncpy(gNewGameMapName, mapFileName ? mapFileName : "", sizeof gNewGameMapName - 1);
  if (startingHeroes) ReserveStartingHeroes(game, startingHeroes);

  if (loadMap() < 0) {
    DiscardFailedGame(game);
    gStartingNewGame = 0;
    return -1;
  }

  for (int i = 0; i < MAX_PLAYERS; ++i) {
    type_player& player = game.players[i];
    player.number = static_cast<int8_t>(i);
    player.heroCount = 0;
    player.selectedHero = -1;
    player.townCount = 0;
    player.selectedTown = -1;
  }
  game.ClearReplayRecords();

  game.MarkMapArtifacts();
  ReplaceRandomObjects();
  game.InitMapObjects();
  game.PairUndergroundGates();
  game.PlaceGrail();
  BuildTownsFromMap();
  AIComputeMapStatistics();
  game.PlaceMapHeroes();

  if (startingHeroes) PlaceChosenStartingHeroes(game, startingHeroes);
  PlaceStartingHeroes();

  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const type_player& player = game.players[i];
    game.eliminated[i] = player.heroCount == 0 && player.townCount == 0;
  }
  game.week = 1;
  game.extraTavernHeroes[0] = game.extraTavernHeroes[1] = -1;
  RefreshTavernHeroes();
  game.SettleWinConditions(true);

  for (int i = 0; i < MAX_PLAYERS; ++i) {
    if (game.eliminated[i]) continue;
    GiveStartingResources(game, i);
    if (!gInCampaign) GiveStartingBonus(game, i);
    ApplyHandicap(game, i);
  }

  game.MarkMonsterGuardedCells();
  PickFirstRumour();
  for (int i = 0; i < 7; ++i) {
    int artifact = PickRandomArtifact(kMerchantClasses[i]);
    game.merchantArtifacts[i] = artifact == NO_ARTIFACT ? -1 : artifact;
  }
  if (gInCampaign) game.campaign.ApplyStartingBonus(game);
  gStartingNewGame = 0;
  return 0;
}

void SelectFirstHumanPlayer() {
  VORLIX_ASSERT(gpGame);
  const type_game& game = *gpGame;
  // With no human seat (a game of computers only) the first player takes the turn.
  int first = 0;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    if (game.players[i].humanSeat) {
      first = i;
      break;
    }
  }
  SetCurrentPlayer(first);
  gTurnOwnerIndex = first;
  int viewing = gLocalPlayerIndex;
  if (gGameType == GAME_TYPE_HOT_SEAT) {
    viewing = 0;
    if (game.players[first].humanSeat) {
      viewing = first;
    } else {
      for (int i = MAX_PLAYERS - 1; i >= 0; --i) {
        if (game.players[i].humanSeat) {
          viewing = i;
          break;
        }
      }
    }
  }
  SetViewingPlayer(IsPlayerIndex(viewing) ? viewing : 0);
}
