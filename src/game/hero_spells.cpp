// The spells a hero can cast: available spells, school levels, spell cost, spell points and damage, the
// adventure spells' checks, and where the hero may fly, walk on water or patrol.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/log.h"
#include "game/advhooks.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/hero.h"
#include "game/spell.h"

static_assert(SPELL_HERO_SPELLS == SPELL_COUNT, "a hero knows the spells 0..69 of the table");

namespace {

constexpr int kSpellSummonBoat = 0;
constexpr int kSpellVisions = 2;

// School bits of a spell and the secondary skill of each.
struct School {
  uint32_t bit;
  int skill;
};
// The order settles ties in GetBestSchool, where the first of equal schools wins: air, fire,
// earth, water.
constexpr School kSchools[] = {
    {1, SKILL_AIR_MAGIC}, {2, SKILL_FIRE_MAGIC}, {8, SKILL_EARTH_MAGIC}, {4, SKILL_WATER_MAGIC}};

const type_spell& Spell(int spell) {
  VORLIX_ASSERT(spell >= 0 && spell < SPELL_COUNT);
  return gSpellTable[spell];
}

void MakeAvailable(uint8_t* available, int spell) {
  // The spell may come from a scroll's extra word, so a number outside the table is ignored and
  // not written past the array.
  if (spell >= 0 && spell < SPELL_COUNT) available[spell] = 1;
}

bool AdventureScreenActive() {
  return gAdventureHooks.adventureActive && gAdventureHooks.adventureActive();
}

}  // namespace

void type_hero::UpdateAvailableSpells() {
  // The list is rebuilt from the learned spells, so spells of an artifact no longer worn drop out.
  // It has to be run again whenever the worn artifacts or learned spells change.
  std::copy(std::begin(learnedSpells), std::end(learnedSpells), availableSpells);
  for (const type_artifact_slot& slot : worn) {
    uint32_t school = 0;
    switch (slot.id) {
      case ARTIFACT_SPELL_SCROLL:
        MakeAvailable(availableSpells, slot.extra);
        break;
      // Artifacts 86 to 89 only choose a school bit here; the loop after the switch marks the
      // spells.
      case 86:
        school = 2;
        break;
      case 87:
        school = 1;
        break;
      case 88:
        school = 4;
        break;
      case 89:
        school = 8;
        break;
      case 123:
        MakeAvailable(availableSpells, 0);
        MakeAvailable(availableSpells, 1);
        break;
      case 124:
        for (int spell = 0; spell < SPELL_COUNT; ++spell) {
          if (gSpellTable[spell].level == 5) availableSpells[spell] = 1;
        }
        break;
      default:
        break;
    }
    if (!school) continue;
    for (int spell = 0; spell < SPELL_COUNT; ++spell) {
      if (gSpellTable[spell].schools & school) availableSpells[spell] = 1;
    }
  }
}

int type_hero::GetSchoolLevel(uint32_t schools) const {
  int level = 0;
  for (const School& school : kSchools) {
    if (schools & school.bit) level = std::max(level, GetSkillLevel(school.skill));
  }
  return level;
}

int type_hero::GetSpecialGround() const {
  // A hero with -1 in all three coordinates stands nowhere on the map.
  if (x == -1 && y == -1 && level == -1) return 0;
  if (!gpGame) return 0;
  const type_map_cell* cell = gpGame->map.GetCell(x, y, level);
  return cell ? cell->GetSpecialGround() : 0;
}

int type_hero::GetEffectiveSchoolLevel(uint32_t schools) const {
  // Magic plains give the top level whatever the hero knows; GetSchoolLevel leaves the ground out.
  return GetSpecialGround() == GROUND_MAGIC_PLAINS ? HERO_MAX_SKILL_LEVEL : GetSchoolLevel(schools);
}

int type_hero::GetSpellSchoolLevel(int spell, bool forced) const {
  return forced ? HERO_MAX_SKILL_LEVEL : GetSchoolLevel(Spell(spell).schools);
}

uint32_t type_hero::GetBestSchool(uint32_t schools) const {
  uint32_t best = 0;
  // Starting below 0 lets a school at level 0 win, so the result is 0 only for a spell without any
  // of the four schools.
  int bestLevel = -1;
  for (const School& school : kSchools) {
    if (!(schools & school.bit)) continue;
    int skillLevel = GetSkillLevel(school.skill);
    if (skillLevel > bestLevel) {
      best = school.bit;
      bestLevel = skillLevel;
    }
  }
  return best;
}

int32_t type_hero::GetSpellCost(int spell, const type_army* enemy, bool forcedExpert) const {
  int64_t cost = Spell(spell).cost[GetSpellSchoolLevel(spell, forcedExpert)];
  // Either creature kind adds the 2 once, however many stacks there are. The enemy may be null
  // outside a battle.
  if (enemy && (enemy->HasKind(20) || enemy->HasKind(21))) cost += 2;
  if (army.HasKind(34) || army.HasKind(35)) cost -= 2;
  // The discount cannot make a spell free: a cost of 2 less 2 still comes to 1.
  return static_cast<int32_t>(std::clamp<int64_t>(cost, 1, INT32_MAX));
}

void type_hero::SpendSpellPoints(int32_t cost) {
  // The subtraction is done in 64 bits and then clamped, so 3 points less a cost of 5 leave 0 and
  // no value wraps in the 16-bit field.
  int64_t left = static_cast<int64_t>(spellPoints) - cost;
  spellPoints = static_cast<int16_t>(std::clamp<int64_t>(left, 0, INT16_MAX));
  if (AdventureScreenActive() && gpCurrentPlayer && gpCurrentPlayer->IsHuman() && gAdventureHooks.updateHeroSlot) {
    gAdventureHooks.updateHeroSlot(-1, 1, 1);
  }
}

int32_t type_hero::GetSpellDamage(int spell, int32_t baseDamage, int targetLevel) const {
  const type_spell& record = Spell(spell);
  float damage = static_cast<float>(baseDamage);
  static const struct {
    uint32_t school;
    int artifact;
  } kOrbs[] = {{1, 79}, {8, 80}, {2, 81}, {4, 82}};
  for (const auto& orb : kOrbs) {
    if ((record.schools & orb.school) && IsWearing(orb.artifact)) {
      damage = 1.5f * static_cast<float>(baseDamage);
      // One orb at most applies, even if a spell of several schools matches more.
      break;
    }
  }
  damage = damage * (1.0f + GetSkillFactor(SKILL_SORCERY));
  // The fraction goes before the specialty sees the amount: 50 with an orb is 75, with sorcery at
  // 0.10 is 82.5, so 82.
  int32_t result = static_cast<int32_t>(damage);
  // A negative target level asks for the damage without the specialty.
  if (targetLevel < 0) return result;
  return result + GetSpellSpecialtyBonus(spell, targetLevel, result);
}

int32_t type_hero::GetSpellSpecialtyBonus(int spell, int targetLevel, int32_t amount) const {
  if (id < 0 || id >= HERO_COUNT || targetLevel < 0 || targetLevel > 6) return 0;
  const type_hero_specialty& specialty = gHeroSpecialtyTable[id];
  if (specialty.kind != SPECIALTY_SPELL || specialty.subject != spell) return 0;
  static const int kByLevelA[7] = {3, 3, 2, 2, 1, 1, 0};
  static const int kByLevelB[7] = {4, 3, 2, 1, 0, 0, 0};
  switch (spell) {
    case 43:
    case 44:
    case 45:
    case 46:
    case 48:
    case 53:
      return kByLevelA[targetLevel];
    case 55:
      return kByLevelB[targetLevel];
    case 51:
      // Added to the amount, this always makes 3.
      return 3 - amount;
    default: {
      // Whole division first: hero level 10 against target level 2 gives 3, and 50 * 3 * 0.03 =
      // 4.5 is rounded up to 5. At hero level 2 the share is 0 and so is the bonus.
      int share = heroLevel / (targetLevel + 1);
      return static_cast<int32_t>(std::ceil(static_cast<float>(amount) * static_cast<float>(share) * 0.03f));
    }
  }
}

int type_hero::FindBoatToSummon() const {
  if (!gpGame) return -1;
  const std::vector<type_boat>& boats = gpGame->boats;
  for (size_t i = 0; i < boats.size(); ++i) {
    // An empty boat still marked with this hero's id is taken at once, before any distance is
    // compared.
    if (boats[i].inUse && boats[i].heroAboard == id && boats[i].heroAboardFlag == 0) return static_cast<int>(i);
  }
  int nearest = -1;
  int64_t nearestDistance = 0;
  for (size_t i = 0; i < boats.size(); ++i) {
    const type_boat& boat = boats[i];
    if (!boat.inUse || boat.heroAboardFlag != 0) continue;
    if (boat.owner != -1 && boat.owner != gCurrentPlayerIndex) continue;
    int64_t distance = std::abs(static_cast<int64_t>(boat.x) - x) + std::abs(static_cast<int64_t>(boat.y) - y);
    // Equal distances go to the later boat in the list.
    if (nearest == -1 || distance <= nearestDistance) {
      nearest = static_cast<int>(i);
      nearestDistance = distance;
    }
  }
  return nearest;
}

bool type_hero::CanCastSummonBoat() const {
  if (!availableSpells[kSpellSummonBoat]) return false;
  bool magicPlains = GetSpecialGround() == GROUND_MAGIC_PLAINS;
  if (spellPoints < GetSpellCost(kSpellSummonBoat, nullptr, magicPlains)) return false;
  if (FindBoatToSummon() != -1) return true;
  // With no boat to fetch, a new one needs a school level above 1. AllocBoat comes last so that it
  // is called only once everything else allows the spell.
  return GetSchoolLevel(Spell(kSpellSummonBoat).schools) > 1 && gpGame && gpGame->AllocBoat() != -1;
}

bool type_hero::IsInVisionRange(uint32_t position) const {
  const type_spell& visions = Spell(kSpellVisions);
  int schoolLevel = GetEffectiveSchoolLevel(visions.schools);
  // The radius is never below 3. The comparison below is strict, so at radius 3 an offset of (2,
  // 2) is seen, 8 being under 9, but (3, 0) is not.
  int64_t radius = std::max<int64_t>(3, static_cast<int64_t>(GetPrimarySkill(2)) * visions.values[schoolLevel]);
  if (PositionLevel(position) != level) return false;
  int64_t dx = PositionX(position) - x;
  int64_t dy = PositionY(position) - y;
  return dx * dx + dy * dy < radius * radius;
}

bool type_hero::CanFly(bool checkCell) const {
  if (flags & HERO_IN_BOAT) return false;
  if (flightEffect == -1 && !IsWearing(ARTIFACT_FLYING)) return false;
  // The cell matters only when the caller asks for it.
  return !(checkCell && IsOnBlockedCell());
}

bool type_hero::CanWalkOnWater(bool checkCell) const {
  if (flags & HERO_IN_BOAT) return false;
  if (waterWalkEffect == -1 && !IsWearing(ARTIFACT_WATER_WALKING)) return false;
  return !(checkCell && IsOnBlockedCell());
}

bool type_hero::IsOnBlockedCell() const {
  if (!gpGame) return false;
  const type_map_cell* cell = gpGame->map.GetCell(x, y, level);
  if (!cell) return false;
  bool water = cell->terrainType == TERRAIN_WATER;
  bool inBoat = (flags & HERO_IN_BOAT) != 0;
  // Only the hero's normal ground counts: land on foot, water in a boat. One on foot above water
  // is not held to be blocked here.
  if (water != inBoat) return false;
  if (!(cell->flags & CELL_BLOCKED)) return false;
  // The object kind is range-checked before it indexes the table of entries that may be stood on.
  bool passableEntry = cell->IsEntry() && cell->objectKind >= 0 && cell->objectKind < MAP_OBJECT_KIND_COUNT &&
                       gPassableEntryKinds[cell->objectKind];
  return !passableEntry;
}

bool type_hero::IsInPatrolArea(uint32_t position) const {
  // Without a patrol every position is accepted, on any level.
  if (patrolRadius < 0 || patrolX == 255 || patrolY == 255) return true;
  if (PositionLevel(position) != level) return false;
  int distance = std::abs(PositionY(position) - patrolY) + std::abs(PositionX(position) - patrolX);
  // The distance is the sum of both offsets, so radius 3 takes in (2, 1) but not (2, 2), and
  // radius 0 only the centre.
  return distance <= patrolRadius;
}
