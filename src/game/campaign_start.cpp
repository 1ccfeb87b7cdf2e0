// What the campaign record does as a campaign scenario begins: its special set-up, the starting bonus of
// the chosen option, and which of the map's own heroes enter play. The fog of war and victory, which come
// with later code, are reached through gGameRuleHooks.
#include "game/campaign.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/victory.h"
#include "game/gamestart.h"

namespace {

// The kind decides how ApplyBonusAction reads what and amount, and whether the position counts:
// resources go to a player and ignore it.
enum class BonusKind : uint8_t {
  ArtifactToHero,   // what: the artifact; amount: its extra (the spell of a scroll), -1 none
  CreaturesToHero,  // what: the creature kind; amount: how many
  CreaturesToTown,  // into the garrison of the town at the position
  SkillToHero,      // what: the secondary skill; amount: its level
  BuildingInTown,   // what: the building
  Resources,        // what: the resource; amount: added to the current player's
};

// One action of a starting bonus; an option of several actions has one row for each.
struct BonusAction {
  // These three together are the key that ApplyStartingBonus compares with the campaign record;
  // rows that share a key are applied one after another in table order.
  int8_t campaign;
  int8_t scenario;
  int8_t option;
  BonusKind kind;
  int32_t what;
  int32_t amount;
  uint8_t x;
  uint8_t y;
  uint8_t level;
};

constexpr int32_t kNoExtra = -1;
constexpr int32_t kScroll = 1;
constexpr int32_t kGold = 6;

using K = BonusKind;
// Option 2 of scenario 0 in campaign 0 has four rows, so it adds 5 each of resources 1, 3, 4 and
// 5. Scenarios 0 and 2 of campaign 2 and scenario 2 of campaign 4 have no row; their options act
// in ApplyScenarioSettings instead.
constexpr BonusAction kStartingBonuses[] = {
    {0, 0, 0, K::ArtifactToHero, 6, kNoExtra, 64, 57, 0},
    {0, 0, 1, K::CreaturesToHero, 0, 14, 64, 57, 0},
    {0, 0, 2, K::Resources, 1, 5, 0, 0, 0},
    {0, 0, 2, K::Resources, 3, 5, 0, 0, 0},
    {0, 0, 2, K::Resources, 4, 5, 0, 0, 0},
    {0, 0, 2, K::Resources, 5, 5, 0, 0, 0},
    {0, 1, 0, K::CreaturesToHero, 12, 1, 7, 35, 0},
    {0, 1, 1, K::CreaturesToHero, 9, 3, 7, 35, 0},
    {0, 1, 2, K::ArtifactToHero, kScroll, 48, 7, 35, 0},
    {0, 2, 0, K::ArtifactToHero, 91, kNoExtra, 36, 54, 0},
    {0, 2, 1, K::ArtifactToHero, 34, kNoExtra, 36, 54, 0},
    {0, 2, 2, K::ArtifactToHero, 115, kNoExtra, 36, 54, 0},
    {1, 0, 0, K::Resources, kGold, 10000, 0, 0, 0},
    {1, 0, 1, K::CreaturesToTown, 13, 2, 49, 85, 0},
    {1, 0, 2, K::CreaturesToTown, 41, 2, 5, 104, 0},
    {1, 1, 0, K::ArtifactToHero, kScroll, 31, 10, 65, 0},
    {1, 1, 1, K::ArtifactToHero, kScroll, 16, 10, 65, 0},
    {1, 1, 2, K::ArtifactToHero, kScroll, 44, 10, 65, 0},
    {1, 2, 0, K::SkillToHero, 2, 3, 63, 20, 0},
    {1, 2, 1, K::ArtifactToHero, 13, kNoExtra, 63, 20, 0},
    {1, 2, 2, K::ArtifactToHero, 7, kNoExtra, 63, 20, 0},
    {1, 3, 0, K::SkillToHero, 5, 3, 12, 36, 0},
    {1, 3, 1, K::BuildingInTown, 0, 0, 12, 10, 0},
    {1, 3, 1, K::BuildingInTown, 0, 0, 12, 35, 0},
    {1, 3, 1, K::BuildingInTown, 0, 0, 8, 92, 0},
    {1, 3, 2, K::BuildingInTown, 2, 0, 12, 35, 0},
    {2, 1, 0, K::CreaturesToHero, 93, 3, 13, 35, 0},
    {2, 1, 1, K::CreaturesToHero, 95, 2, 13, 35, 0},
    {2, 1, 2, K::CreaturesToHero, 97, 1, 13, 35, 0},
    {3, 0, 0, K::ArtifactToHero, 98, kNoExtra, 34, 1, 0},
    {3, 0, 1, K::SkillToHero, 2, 1, 34, 1, 0},
    {3, 0, 2, K::Resources, kGold, 2500, 0, 0, 0},
    {3, 1, 0, K::CreaturesToTown, 5, 35, 14, 95, 0},
    {3, 1, 1, K::CreaturesToTown, 33, 35, 60, 89, 0},
    {3, 1, 2, K::CreaturesToTown, 19, 35, 92, 56, 0},
    {3, 2, 0, K::ArtifactToHero, 36, kNoExtra, 12, 63, 0},
    {3, 2, 1, K::ArtifactToHero, 89, kNoExtra, 12, 63, 0},
    {3, 2, 2, K::ArtifactToHero, 124, kNoExtra, 12, 63, 0},
    {4, 0, 0, K::ArtifactToHero, kScroll, 55, 61, 52, 0},
    {4, 0, 1, K::ArtifactToHero, 31, kNoExtra, 61, 52, 0},
    {4, 0, 2, K::CreaturesToHero, 42, 100, 61, 52, 0},
    {4, 1, 0, K::BuildingInTown, 32, 0, 51, 59, 1},
    {4, 1, 1, K::BuildingInTown, 0, 0, 51, 59, 1},
    {4, 1, 2, K::BuildingInTown, 23, 0, 51, 59, 1},
    {5, 0, 0, K::ArtifactToHero, kScroll, 24, 27, 6, 0},
    {5, 0, 1, K::CreaturesToHero, 66, 1, 27, 6, 0},
    {5, 0, 2, K::BuildingInTown, 22, 0, 27, 6, 0},
    {5, 1, 0, K::ArtifactToHero, 55, kNoExtra, 69, 29, 0},
    {5, 1, 1, K::BuildingInTown, 21, 0, 54, 5, 0},
    {5, 1, 2, K::BuildingInTown, 18, 0, 54, 5, 0},
    {5, 2, 0, K::ArtifactToHero, 104, kNoExtra, 10, 7, 0},
    {5, 2, 1, K::ArtifactToHero, kScroll, 33, 10, 7, 0},
    {5, 2, 2, K::CreaturesToHero, 59, 25, 10, 7, 0},
    {5, 3, 0, K::ArtifactToHero, kScroll, 24, 9, 7, 0},
    {5, 3, 1, K::ArtifactToHero, 56, kNoExtra, 93, 23, 0},
    {5, 3, 2, K::CreaturesToHero, 69, 3, 61, 7, 0},
    {6, 0, 0, K::ArtifactToHero, 98, kNoExtra, 37, 49, 0},
    {6, 0, 1, K::Resources, kGold, 5000, 0, 0, 0},
    {6, 0, 2, K::CreaturesToHero, 20, 4, 37, 49, 0},
    {6, 1, 0, K::BuildingInTown, 2, 0, 60, 63, 0},
    {6, 1, 1, K::Resources, kGold, 5000, 0, 0, 0},
    {6, 1, 2, K::CreaturesToHero, 23, 3, 2, 1, 0},
    {6, 2, 0, K::CreaturesToHero, 23, 3, 34, 35, 0},
    {6, 2, 1, K::CreaturesToHero, 22, 6, 34, 35, 0},
    {6, 2, 2, K::Resources, 0, 12, 0, 0, 0},
};

// Map-specific set-up of campaign scenarios.
constexpr int kHeroOnOfferFirst = 117;
constexpr int kHeroOnOfferSecond = 123;
constexpr int kPlayerWithSetTown = 2;
// A hero starting with this much experience enters a later scenario even when not carried in.
constexpr int32_t kExperienceOfMapHeroes = 1000;

// The first hero whose position is the cell.
type_hero* HeroAt(type_game& game, int x, int y, int level) {
  // Heroes are searched in id order by their present position, so the bonus must be applied after
  // they are placed and before they move. The result is null when none stands there.
  uint32_t position = PackPosition(x, y, level);
  for (type_hero& hero : game.heroes) {
    if (PositionsEqual(hero.Position(), position)) return &hero;
  }
  return nullptr;
}

type_town* TownAt(type_game& game, int x, int y, int level) {
  return game.GetTown(game.FindTownAt(x, y, level));
}

void GiveCreatures(type_army& army, int kind, int32_t count) {
  if (army.CanAccept(kind)) army.Add(kind, count, -1);
}

// A missing hero or town makes the action a quiet no-op, so a map whose start cells differ from
// the table loses that bonus without a message.
void ApplyBonusAction(type_game& game, const BonusAction& action) {
  switch (action.kind) {
    case BonusKind::ArtifactToHero:
      if (type_hero* hero = HeroAt(game, action.x, action.y, action.level)) {
        hero->AddArtifact(type_artifact_slot{action.what, action.amount});
      }
      break;
    case BonusKind::CreaturesToHero:
      if (type_hero* hero = HeroAt(game, action.x, action.y, action.level)) {
        GiveCreatures(hero->army, action.what, action.amount);
      }
      break;
    case BonusKind::CreaturesToTown:
      if (type_town* town = TownAt(game, action.x, action.y, action.level)) {
        GiveCreatures(town->GetGarrisonArmy(), action.what, action.amount);
      }
      break;
    case BonusKind::SkillToHero:
      if (type_hero* hero = HeroAt(game, action.x, action.y, action.level)) {
        // AddSecondarySkill serves a skill the hero lacks. For one it has, the level is set to the
        // amount, not raised by it: a hero at level 1 given amount 3 ends at 3, not 4.
        if (hero->skillLevel[action.what] <= 0) {
          hero->AddSecondarySkill(action.what, action.amount);
        } else {
          hero->skillLevel[action.what] = static_cast<int8_t>(action.amount);
        }
      }
      break;
    case BonusKind::BuildingInTown:
      if (type_town* town = TownAt(game, action.x, action.y, action.level)) {
        if (gGameRuleHooks.townBuildBuilding) gGameRuleHooks.townBuildBuilding(*town, action.what, false, false);
      }
      break;
    case BonusKind::Resources:
      // Goes to the current player, while the carried artifact in ApplyStartingBonus goes to the
      // local one; without a valid current player nothing is added.
      if (IsPlayerIndex(gCurrentPlayerIndex)) game.players[gCurrentPlayerIndex].resources[action.what] += action.amount;
      break;
  }
}

// Whether a hero reserved for the current player enters a campaign scenario after the first: with heroes
// carried into the scenario, only those and the experienced ones do.
bool CampaignPlacesHero(const type_game& game, int hero) {
  const type_campaign_progress& campaign = game.campaign;
  if (!gInCampaign || campaign.currentScenario == 0) return true;
  const type_campaign_scenario* entry = campaign.CurrentScenario();
  // A start block still equal to CARRIED_BLOCK_BY_OPTION lets every hero in, so
  // ApplyScenarioSettings has to resolve it before PlaceMapHeroes runs.
  if (!entry || entry->startBlock < 0 || entry->startBlock >= CARRIED_BLOCKS) return true;
  int carried = campaign.carriedHeroCount[entry->startBlock];
  if (carried <= 0 || game.heroOwners[hero] != gCurrentPlayerIndex) return true;
  for (int i = 0; i < carried && i < CARRIED_HEROES; ++i) {
    if (campaign.placedHeroes[i] == hero) return true;
  }
  // With two carried heroes placed as 5 and 20, hero 20 enters through the loop, hero 30 with 1000
  // experience enters here, and hero 31 with 999 stays out.
  return game.mapHeroes[hero].experience >= kExperienceOfMapHeroes;
}

}  // namespace

void type_campaign_progress::ApplyScenarioSettings(type_game& game) {
  type_campaign_scenario* entry = CurrentScenario();
  if (!entry) return;
  int c = currentCampaign;
  int s = currentScenario;
  int option = chosenOption;
  if (c == 0 && s == 2) game.setup.townChoice[kPlayerWithSetTown] = 3;
  if (c == 2 && s == 0) {
    // Option 0 puts hero 117 in the tavern and option 1 hero 123; option 2 or -1 leaves both
    // owners as they were.
    if (option == 0) game.heroOwners[kHeroOnOfferFirst] = HERO_IN_TAVERN;
    if (option == 1) game.heroOwners[kHeroOnOfferSecond] = HERO_IN_TAVERN;
  }
  if (c == 4 && s == 2) {
    if (option == 0) game.setup.townChoice[kPlayerWithSetTown] = 3;
    if (option == 1) game.setup.townChoice[kPlayerWithSetTown] = 5;
  }
  // Option 1 takes block 1, while 0, 2 and -1 take block 0. The answer overwrites the table entry,
  // so a later save keeps it, and another call with a new option changes nothing until
  // InitScenarioTable restores the by-option value.
  if (entry->startBlock == CARRIED_BLOCK_BY_OPTION) entry->startBlock = option == 1 ? 1 : 0;
  game.setup.difficulty = entry->difficulty;
}

void type_campaign_progress::ApplyStartingBonus(type_game& game) {
  if (carriedArtifact != -1) {
    int local = game.GetLocalPlayer();
    if (!IsPlayerIndex(local)) local = 0;
    const type_player& player = game.players[local];
    // The artifact goes to the first hero in the player's list, so the heroes must be placed
    // beforehand; PlaceMapHeroes appends to that list in id order.
    type_hero* hero = player.heroCount > 0 ? game.GetHero(player.heroes[0]) : nullptr;
    if (hero) {
      const type_artifact_slot artifact{carriedArtifact, kNoExtra};
      if (!hero->EquipArtifact(artifact, -1)) hero->AddToBackpack(artifact, -1);
    }
    if (game.victory.CheckAcquireArtifact()) CheckVictoryAndLoss(FORCE_NOTHING);
    // The mark is set whether or not a hero took the artifact. Each player has one bit: player 2
    // with key 3 sets the bit of value 4 in keyMarks[3].
    if (carriedArtifactKey >= 0 && carriedArtifactKey < 8) {
      game.keyMarks[carriedArtifactKey] = static_cast<uint8_t>(game.keyMarks[carriedArtifactKey] | (1u << local));
    }
  }
  // The scan does not stop at the first match, since one option can have several rows. No row has
  // option -1, so without a choice nothing is given.
  for (const BonusAction& action : kStartingBonuses) {
    if (action.campaign == currentCampaign && action.scenario == currentScenario && action.option == chosenOption) {
      ApplyBonusAction(game, action);
    }
  }
}

void type_game::PlaceMapHeroes() {
  for (int id = 0; id < HERO_COUNT; ++id) {
    if (!CampaignPlacesHero(*this, id)) continue;
    type_map_hero& definition = mapHeroes[id];
    int x = PositionX(definition.position);
    if (x < 0) continue;
    int y = PositionY(definition.position);
    int level = PositionLevel(definition.position);
    // A hero defined one cell to the right of a town's entry is moved onto it: x 13 becomes 12
    // when the entry is at 12. At x 0 the lookup is for -1, hence the null test. Prisoners keep
    // their cell.
    const type_map_cell* left = map.GetCell(x - 1, y, level);
    if (left && left->IsEntry() && left->objectKind == OBJECT_KIND_TOWN && heroOwners[id] != HERO_IMPRISONED) {
      definition.position = SetPositionFields(definition.position, x - 1, y, level);
    }
    type_hero& hero = heroes[id];
    SetupHeroFromMapDefinition(hero, definition);
    // Prisoners and heroes without a player are set up, but here they join no player's list, are
    // not put on the map and reveal nothing.
    if (heroOwners[id] == HERO_IMPRISONED || !IsPlayerIndex(hero.owner)) continue;
    type_player& owner = players[hero.owner];
    // A full list leaves the hero set up but unlisted, and the steps below that put it on the map
    // are skipped.
    if (owner.heroCount < 0 || owner.heroCount >= PLAYER_MAX_HEROES) continue;
    owner.heroes[owner.heroCount++] = id;
    // The hero is already in the list by now, so one outside the map still counts for its owner.
    if (!map.Contains(hero.x, hero.y, hero.level)) continue;
    hero.PutOnMap(OBJECT_KIND_HERO, id);
    int radius = hero.GetScoutingRadius();
    RevealCircle(hero.x, hero.y, hero.level, hero.owner, radius, true);
  }
}
