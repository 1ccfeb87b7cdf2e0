// The heroes the taverns offer each week, the heroes players start with, the starting armies and the
// starting state of all heroes in a new game.
#include <algorithm>
#include <bitset>

#include "base/log.h"
#include "base/random.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "shell/utils.h"

namespace {

constexpr int kFirstTutorialClass = 1;
constexpr int kSecondWeekTutorialClasses[2] = {6, 7};
constexpr int kTutorialWeeks = 2;
// A second starting creature that stands for a war machine the hero wears instead.
constexpr int kBallistaCreature = 119;
constexpr int kBallistaArtifact = 4;
constexpr int kTentCreature = 120;
constexpr int kTentArtifact = 6;
constexpr int kSecondCreatureChance = 87;
constexpr int kThirdCreatureChance = 24;
// Campaign 2 opens with a hero the starting bonus option chooses for the human's main town.
constexpr int kChosenHeroCampaign = 2;
constexpr int kChosenHeroes[2] = {117, 123};
constexpr int kChosenHeroFaction = 7;

bool ValidHero(int hero) {
  return hero >= 0 && hero < HERO_COUNT;
}

bool IsFree(const type_game& game, int hero) {
  return game.heroOwners[hero] == HERO_FREE;
}

// The week of the game, counted from 1.
int GameWeek(const type_game& game) {
  return (game.GetDayCount() - 1) / 7 + 1;
}

// A random free hero of the faction's two classes; NO_HERO when none.
int PickFreeHeroOfFaction(const type_game& game, int faction) {
  auto matches = [&](int hero) {
    int heroClass = game.heroes[hero].heroClass;
    return IsFree(game, hero) && heroClass >= 0 && heroClass / 2 == faction;
  };
  if (faction < 0 || faction >= FACTION_COUNT) return NO_HERO;
  int count = 0;
  for (int hero = 0; hero < HERO_COUNT; ++hero) count += matches(hero);
  if (count == 0) return NO_HERO;
  int n = count == 1 ? 0 : Rand() % count;
  for (int hero = 0; hero < HERO_COUNT; ++hero) {
    if (matches(hero) && n-- == 0) return hero;
  }
  return NO_HERO;
}

// The hero carried into a campaign scenario at the place (1..8) of the start block, when it is free or
// on offer: its carried record replaces the game's, and it is reserved for the player.
int TakeCarriedHero(type_game& game, int player, int place) {
  type_campaign_progress& campaign = game.campaign;
  const type_campaign_scenario* entry = campaign.CurrentScenario();
  if (!entry || entry->startBlock < 0 || entry->startBlock >= CARRIED_BLOCKS) return NO_HERO;
  int block = entry->startBlock;
  if (place > CARRIED_HEROES || campaign.carriedHeroCount[block] < place) return NO_HERO;
  type_hero carried;
  if (!campaign.GetCarriedHero(block, place - 1, carried) || !ValidHero(carried.id)) return NO_HERO;
  int id = carried.id;
  if (game.heroOwners[id] != HERO_FREE && game.heroOwners[id] != HERO_IN_TAVERN) return NO_HERO;
  game.heroes[id] = carried;
  game.heroOwners[id] = static_cast<int8_t>(player);
  campaign.placedHeroes[place - 1] = static_cast<int8_t>(id);
  return id;
}

// A hero put on offer: it wears what it can of its backpack, its spell points are full and it has its
// starting army.
void OfferInTavern(type_game& game, int id) {
  game.heroOwners[id] = HERO_IN_TAVERN;
  type_hero& hero = game.heroes[id];
  for (int place = HERO_BACKPACK_SIZE - 1; place >= 0; --place) {
    if (hero.backpack[place].id != -1 && hero.EquipArtifact(hero.backpack[place], -1))
      hero.RemoveFromBackpack(place);
  }
  hero.spellPoints = static_cast<int16_t>(hero.GetMaxSpellPoints());
  GiveStartingArmy(id, false);
}

}  // namespace

void RefreshTavernHeroes() {
  VORLIX_ASSERT(gpGame);
  type_game& game = *gpGame;
  for (type_player& player : game.players) ReleaseTavernPair(player.tavernHeroes);
  ReleaseTavernPair(game.extraTavernHeroes);
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    if (!game.eliminated[p]) FillTavernPair(game.players[p].tavernHeroes, game.setup.townChoice[p]);
  }
  FillTavernPair(game.extraTavernHeroes, -1);
}

void ReleaseTavernPair(int32_t pair[2]) {
  VORLIX_ASSERT(gpGame);
  type_game& game = *gpGame;
  for (int place = 0; place < 2; ++place) {
    int hero = pair[place];
    if (!ValidHero(hero) || (game.heroes[hero].flags & HERO_KEPT_IN_TAVERN)) continue;
    game.heroOwners[hero] = HERO_FREE;
    pair[place] = -1;
  }
}

void FillTavernPair(int32_t pair[2], int faction) {
  VORLIX_ASSERT(gpGame);
  type_game& game = *gpGame;
  for (int place = 0; place < 2; ++place) {
    if (ValidHero(pair[place])) continue;
    int other = pair[1 - place];
    int partnerClass = ValidHero(other) ? game.heroes[other].heroClass : NO_HERO_CLASS;
    int hero;
    int week = GameWeek(game);
    if (game.tutorial && week <= kTutorialWeeks) {
      hero = FirstFreeHeroOfClass(week == 1 ? kFirstTutorialClass : kSecondWeekTutorialClasses[place]);
    } else {
      hero = PickTavernHero(faction, partnerClass, place == 0);
    }
    if (!ValidHero(hero)) continue;
    pair[place] = hero;
    OfferInTavern(game, hero);
  }
}

int FirstFreeHeroOfClass(int heroClass) {
  VORLIX_ASSERT(gpGame);
  for (int hero = 0; hero < HERO_COUNT; ++hero) {
    if (gpGame->heroes[hero].heroClass == heroClass && IsFree(*gpGame, hero)) return hero;
  }
  return NO_HERO;
}

int PickTavernHero(int faction, int partnerClass, bool firstPlace) {
  VORLIX_ASSERT(gpGame);
  const type_game& game = *gpGame;
  bool anyFaction = faction < 0 || faction >= FACTION_COUNT;
  // A free hero whose own record names an owner is not offered; it is left out of the draws that follow,
  // so that the pick ends.
  std::bitset<HERO_COUNT> passedOver;
  for (;;) {
    int freeOfClass[HERO_CLASS_COUNT] = {};
    int freeTotal = 0;
    auto candidate = [&](int hero) {
      int heroClass = game.heroes[hero].heroClass;
      return IsFree(game, hero) && !passedOver.test(static_cast<size_t>(hero)) && heroClass >= 0 &&
             heroClass < HERO_CLASS_COUNT;
    };
    for (int hero = 0; hero < HERO_COUNT; ++hero) {
      if (!candidate(hero)) continue;
      ++freeOfClass[game.heroes[hero].heroClass];
      ++freeTotal;
    }
    int weight[HERO_CLASS_COUNT];
    for (int c = 0; c < HERO_CLASS_COUNT; ++c) {
      int chance = anyFaction ? 1 : std::max<int>(0, gHeroClassTable[c].tavernChances[faction]);
      weight[c] = freeOfClass[c] > 0 ? chance : 0;
    }
    bool realPartner = partnerClass >= 0 && partnerClass < HERO_CLASS_COUNT;
    if (realPartner && freeTotal > freeOfClass[partnerClass]) weight[partnerClass] = 0;
    if (firstPlace) {
      int own = 0;
      for (int c = 0; c < HERO_CLASS_COUNT; ++c) own += gHeroClassTable[c].faction == faction ? weight[c] : 0;
      if (own > 0) {
        for (int c = 0; c < HERO_CLASS_COUNT; ++c) {
          if (gHeroClassTable[c].faction != faction) weight[c] = 0;
        }
      }
    }
    int total = 0;
    for (int w : weight) total += w;
    if (total <= 0) return NO_HERO;
    int r = total <= 1 ? 1 : Rand() % total + 1;
    int chosenClass = 0;
    for (int sum = 0; chosenClass < HERO_CLASS_COUNT; ++chosenClass) {
      sum += weight[chosenClass];
      if (sum >= r) break;
    }
    int n = freeOfClass[chosenClass];
    int s = n <= 1 ? 1 : Rand() % n + 1;
    int hero = 0;
    for (; hero < HERO_COUNT; ++hero) {
      if (candidate(hero) && game.heroes[hero].heroClass == chosenClass && --s == 0) break;
    }
    if (hero >= HERO_COUNT) return NO_HERO;
    if (game.heroes[hero].owner == -1) return hero;
    passedOver.set(static_cast<size_t>(hero));
  }
}

int PickStartingHero(int faction, int player, int carriedPlace) {
  VORLIX_ASSERT(gpGame);
  type_game& game = *gpGame;
  if (gInCampaign && player == gCurrentPlayerIndex && carriedPlace > 0) {
    int carried = TakeCarriedHero(game, player, carriedPlace);
    if (ValidHero(carried)) return carried;
  }
  return PickFreeHeroOfFaction(game, faction);
}

void PlaceStartingHeroes() {
  VORLIX_ASSERT(gpGame);
  type_game& game = *gpGame;
  const type_campaign_progress& campaign = game.campaign;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    const type_map_player_slot& header = game.header.slots[slot];
    if (!header.hasMainTown) continue;
    uint32_t at = header.mainTownPosition;
    int townId = game.FindTownAt(PositionX(at), PositionY(at), PositionLevel(at));
    if (townId < 0) continue;
    type_town& town = game.towns[static_cast<size_t>(townId)];
    int owner = town.owner;
    int hero = NO_HERO;
    bool chosenByOption = gInCampaign && campaign.currentCampaign == kChosenHeroCampaign &&
                          campaign.currentScenario == 0 && slot == gLocalPlayerIndex &&
                          campaign.chosenOption >= 0 && campaign.chosenOption <= 2;
    if (chosenByOption) {
      hero = campaign.chosenOption < 2 ? kChosenHeroes[campaign.chosenOption]
                                       : PickFreeHeroOfFaction(game, kChosenHeroFaction);
      // The option's hero is free or on offer; one already in play can't start here.
      if (ValidHero(hero) && game.heroOwners[hero] != HERO_FREE && game.heroOwners[hero] != HERO_IN_TAVERN)
        hero = NO_HERO;
    } else {
      int faction = IsPlayerIndex(owner) ? game.setup.townChoice[owner] : -1;
      hero = PickStartingHero(faction, slot, 0);
    }
    // A town without owner has no one to start there; a full hero list or a hero already in the town
    // leaves no room.
    if (!ValidHero(hero) || !IsPlayerIndex(owner) || town.visitingHero != -1) continue;
    if (game.players[owner].heroCount >= PLAYER_MAX_HEROES || game.players[owner].FindHero(hero) >= 0)
      continue;
    game.heroes[hero].AddToMap(owner, town.Position(), true);
    town.visitingHero = static_cast<int8_t>(hero);
    // The set-up names the hero that starts here, only once it stands in the town.
    if (!chosenByOption && game.setup.startingHero[slot] == 255)
      game.setup.startingHero[slot] = static_cast<uint8_t>(hero);
  }
}

void GiveStartingArmy(int id, bool oneCreature) {
  VORLIX_ASSERT(gpGame && ValidHero(id));
  type_hero& hero = gpGame->heroes[id];
  const type_hero_traits& traits = gHeroTraitsTable[id];
  type_army& army = hero.army;
  army.Clear();
  int first = traits.startCreatures[0];
  if (oneCreature) {
    if (IsCreatureKind(first)) army.Add(first, 1, 0);
    return;
  }
  int count = RandomInRange(traits.creatureLow[0], traits.creatureHigh[0]);
  if (IsCreatureKind(first)) army.Add(first, count, 0);
  int nextSlot = 1;
  int roll = Rand() % 100;
  int second = traits.startCreatures[1];
  if (roll <= kSecondCreatureChance && IsCreatureKind(second)) {
    if (second == kBallistaCreature) {
      hero.EquipArtifact(type_artifact_slot{kBallistaArtifact, -1}, -1);
    } else if (second == kTentCreature) {
      hero.EquipArtifact(type_artifact_slot{kTentArtifact, -1}, -1);
    } else {
      count = RandomInRange(traits.creatureLow[1], traits.creatureHigh[1]);
      army.Add(second, count, 1);
      nextSlot = 2;
    }
  }
  roll = Rand() % 100;
  int third = traits.startCreatures[2];
  if (roll <= kThirdCreatureChance && IsCreatureKind(third)) {
    count = RandomInRange(traits.creatureLow[2], traits.creatureHigh[2]);
    army.Add(third, count, nextSlot);
  }
}

void type_game::SetupHeroesForNewGame() {
  for (int id = 0; id < HERO_COUNT; ++id) {
    type_hero& hero = heroes[id];
    hero.experience = Rand() % 51 + 40;
    GiveStartingArmy(id, false);
    hero.movementOfDay = hero.movementLeft = hero.GetMaxMovementPoints((hero.flags & HERO_IN_BOAT) != 0);
    hero.lastSchoolOfferLevel = 0;
    hero.lastWisdomOfferLevel = 0;
    hero.levelUpSeed = static_cast<uint8_t>(Rand() % 255 + 1);
  }
}
