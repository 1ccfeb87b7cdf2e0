/*
 * Turns a set-up's name into a battle in gpCombatManager, then lets a caller name its stacks and
 * put spell effects on them. PrepareBattleSetup comes first: it resets heroes 0 and 1 and the town
 * count and gold of players 0 and 1 in gpGame, applies what the name asks for and ends in
 * InitCombat. ParseBattleStackName yields the side and slot that ApplySetupEffect takes, and the
 * latter reads the manager's stacks, heroes and side power, so it belongs after InitCombat. A name
 * listed by BattleSetupNames needs a matching branch in PrepareBattleSetup.
 */
#include "support/battle_setups.h"

#include <algorithm>

#include "combat/combatmgr.h"
#include "combat/spell.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/town.h"
#include "support/spells_setup.h"

namespace {

constexpr int kMapSize = 36;
constexpr int kGrass = 2;
constexpr int kSkillTactics = 19;
constexpr int kFort = 7;
constexpr int kCitadel = 8;
constexpr int kCastle = 9;
constexpr int kRetreatSetupExperience = 5000;
constexpr int kRetreatSetupGold = 20000;

// The fort building of a siege set-up's name: "siegeK" a castle, "citadelK" and "fortK" of town kind K
// (0..7); -1 for any other name.
int SiegeSetupBuilding(const std::string& name) {
  // Only the last character is the town kind: "siege3" splits into "siege" and 3, while "siege10"
  // leaves the stem "siege1" and gives -1.
  if (name.empty() || name.back() < '0' || name.back() > '7') return -1;
  const std::string stem = name.substr(0, name.size() - 1);
  return stem == "siege" ? kCastle : stem == "citadel" ? kCitadel : stem == "fort" ? kFort : -1;
}

// Overwrites the hero in gpGame's own table whole, so nothing of an earlier battle carries over.
// The reference is to that table entry, which lets the set-ups change the hero in place.
type_hero& FreshHero(int id, int owner) {
  type_hero& hero = gpGame->heroes[id];
  hero = type_hero();
  hero.id = id;
  hero.owner = static_cast<int8_t>(owner);
  hero.heroLevel = 1;
  hero.primarySkill[0] = 2;
  hero.primarySkill[1] = 2;
  hero.primarySkill[2] = 1;
  hero.primarySkill[3] = 1;
  hero.army.Clear();
  return hero;
}

// Packs the stacks into slots 0, 1, 2 and so on in list order; the list must not be longer than
// the army's slots.
void Fill(type_army& army, std::initializer_list<std::pair<int, int>> stacks) {
  army.Clear();
  int slot = 0;
  for (auto [kind, count] : stacks) {
    army.kind[slot] = kind;
    army.count[slot] = count;
    ++slot;
  }
}

void WearWarMachines(type_hero& hero) {
  hero.worn[13].id = 4;
  hero.worn[14].id = 5;
  hero.worn[15].id = 6;
}

}  // namespace

std::vector<std::string> BattleSetupNames() {
  std::vector<std::string> names = {"duel", "bank", "seven", "wide4", "ship", "tactics", "retreat", SPELLS_SETUP_NAME};
  for (int kind = 0; kind < TOWN_KIND_COUNT; ++kind) names.push_back("siege" + std::to_string(kind));
  for (int kind = 0; kind < TOWN_KIND_COUNT; ++kind) names.push_back("citadel" + std::to_string(kind));
  for (int kind = 0; kind < TOWN_KIND_COUNT; ++kind) names.push_back("fort" + std::to_string(kind));
  return names;
}

// Without a game or a combat manager nothing is touched, but an unknown name is noticed only in
// the last branch, after the heroes and the two kingdoms have been reset.
const char* PrepareBattleSetup(const std::string& name, int x, int y, int level) {
  if (!gpGame || !gpCombatManager) return nullptr;
  type_map& map = gpGame->map;
  // A map that already has cells keeps its terrain and size.
  if (map.cells.empty()) {
    map.Allocate(kMapSize, true);
    for (type_map_cell& cell : map.cells) {
      cell.terrainType = kGrass;
      cell.flags = CELL_PASSABLE;
    }
  }
  const uint32_t position = PackPosition(x, y, level);
  type_hero& attacker = FreshHero(0, 0);
  type_hero& defender = FreshHero(1, 1);
  // The two kingdoms own no town and no gold unless the set-up gives them some.
  for (int player : {0, 1}) {
    gpGame->players[player].townCount = 0;
    gpGame->players[player].resources[RESOURCE_GOLD] = 0;
  }
  // The bank's guards belong to no hero, and InitCombat is given a pointer to them; static storage
  // keeps the army alive after this function returns.
  static type_army neutral;
  type_army* defenderArmy = &defender.army;
  type_hero* defenderHero = &defender;
  int defenderOwner = 1;
  type_town* town = nullptr;
  bool bank = false;
  // The default armies: twenty of kind 0 against fifteen of kind 14. A branch changes only what
  // differs, which is why "duel" has an empty one.
  Fill(attacker.army, {{0, 20}});
  Fill(defender.army, {{14, 15}});
  if (name == "duel") {
  } else if (name == "bank") {
    Fill(neutral, {{112, 20}});
    defenderArmy = &neutral;
    defenderHero = nullptr;
    defenderOwner = -1;
    bank = true;
  } else if (name == "seven") {
    Fill(attacker.army, {{0, 10}, {2, 9}, {4, 8}, {6, 7}, {8, 6}, {10, 5}, {12, 4}});
    Fill(defender.army, {{14, 10}, {16, 9}, {18, 8}, {20, 7}, {22, 6}, {24, 5}, {26, 4}});
  } else if (name == "wide4") {
    Fill(attacker.army, {{0, 10}, {2, 9}, {4, 8}, {6, 7}});
  } else if (name == "ship") {
    attacker.flags |= HERO_IN_BOAT;
    defender.flags |= HERO_IN_BOAT;
  } else if (name == "tactics") {
    attacker.AddSecondarySkill(kSkillTactics, 2);
  } else if (name == "retreat") {
    // An experienced attacker with a handful against a host, its kingdom holding a town elsewhere and
    // gold enough to pay for surrender: by the computer's rules it leaves rather than lose its hero.
    Fill(attacker.army, {{0, 4}});
    Fill(defender.army, {{14, 40}});
    attacker.experience = kRetreatSetupExperience;
    type_town home;
    home.faction = 0;
    home.owner = 0;
    // Six columns to the right, held on a 36-cell map: x 10 gives 16, and from x 29 on the town
    // stands in column 35.
    home.x = static_cast<uint8_t>(std::min(x + 6, kMapSize - 1));
    home.y = static_cast<uint8_t>(y);
    home.level = static_cast<uint8_t>(level);
    // The town list is emptied first so that the new town has index 0, the number the player's
    // town list gets below.
    gpGame->towns.clear();
    gpGame->towns.push_back(home);
    type_player& owner = gpGame->players[0];
    owner.towns[0] = 0;
    owner.townCount = 1;
    owner.resources[RESOURCE_GOLD] = kRetreatSetupGold;
  } else if (name == SPELLS_SETUP_NAME) {
    SpellsSetup spells;
    MakeSpellsSetup(spells);
    // Both names are references, so this replaces the heroes in gpGame; defenderArmy still points
    // at the defender's army, which now holds the copied stacks.
    attacker = spells.heroes[0];
    defender = spells.heroes[1];
  } else if (int fort = SiegeSetupBuilding(name); fort >= 0) {
    type_town built;
    built.faction = static_cast<int8_t>(name.back() - '0');
    built.owner = 1;
    built.x = static_cast<uint8_t>(x);
    built.y = static_cast<uint8_t>(y);
    built.level = static_cast<uint8_t>(level);
    // The fort constant is a bit number: "siege3" sets bit 9 of the building mask. The mask is
    // written directly, so the usable buildings are updated before the town is copied into the
    // game.
    built.built |= uint64_t{1} << fort;
    built.UpdateUsableBuildings();
    gpGame->towns.clear();
    gpGame->towns.push_back(built);
    // Taken after the push, since the battle needs the game's copy and not the local one; the
    // pointer holds only until the town list is next changed in size.
    town = &gpGame->towns.back();
    WearWarMachines(attacker);
    WearWarMachines(defender);
  } else {
    return nullptr;
  }
  return gpCombatManager->InitCombat(position, &attacker, &attacker.army, defenderOwner, town, defenderHero,
                                     defenderArmy, x, y, bank);
}

// Writes side and slot only on success, so a refused name leaves the caller's values alone. "D12"
// gives side 1 and slot 12; a leading zero is accepted, so "A07" is slot 7.
bool ParseBattleStackName(const std::string& name, int& side, int& slot) {
  if (name.size() < 2 || name.size() > 3 || (name[0] != 'A' && name[0] != 'D')) return false;
  int value = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    value = value * 10 + (name[i] - '0');
  }
  if (value >= BATTLE_SLOTS) return false;
  side = name[0] == 'A' ? 0 : 1;
  slot = value;
  return true;
}

bool ApplySetupEffect(int spell, int side, int slot, int level) {
  if (!gpCombatManager || spell < 0 || spell >= SPELL_TABLE_SIZE) return false;
  if (side < 0 || side >= BATTLE_SIDES || slot < 0 || slot >= BATTLE_SLOTS) return false;
  combatManager& manager = *gpCombatManager;
  type_battle_stack& stack = manager.stacks[side][slot];
  if (stack.kind < 0 || stack.IsGone()) return false;
  const type_spell& record = gSpellTable[spell];
  // A negative targetSide marks a hostile spell. The side that controls the stack counts, not the
  // one it was placed on: for a stack controlled by side 0, a hostile spell comes from side 1 and
  // any other from side 0.
  const int casting = record.targetSide < 0 ? 1 - stack.GetControllingSide() : stack.GetControllingSide();
  const type_hero* caster = manager.heroes[casting];
  int duration = manager.sidePower[casting];
  if (caster && (record.flags & SPELL_FLAG_TIMED)) duration += caster->GetSpellDurationBonus();
  // A side without a hero casts at level 0 when no level was given.
  if (level < 0) level = caster ? caster->GetSpellSchoolLevel(spell, false) : 0;
  stack.ApplySpellEffect(spell, std::max(duration, 1), std::min(level, 3), caster);
  return true;
}
