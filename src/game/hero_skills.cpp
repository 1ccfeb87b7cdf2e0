// A hero's primary skills, its secondary skills and the factors they give, with the artifacts that add
// to those factors.
#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "game/game.h"
#include "game/hero.h"

namespace {

// Factor of each level 0..3 of the secondary skills that have one; the others give 0.
struct SkillFactors {
  int skill;
  float byLevel[4];
};
// The units differ by skill: shares such as 0.10 for archery, whole amounts such as 5 to 8 for
// scouting. Scouting and mysticism give something even at level 0, so an unskilled hero is not
// always at 0.
constexpr SkillFactors kSkillFactors[] = {
    {SKILL_ARCHERY, {0.0f, 0.10f, 0.25f, 0.50f}},      {SKILL_LOGISTICS, {0.0f, 0.10f, 0.20f, 0.30f}},
    {SKILL_SCOUTING, {5.0f, 6.0f, 7.0f, 8.0f}},        {SKILL_DIPLOMACY, {0.0f, 0.20f, 0.40f, 0.60f}},
    {SKILL_LEADERSHIP, {0.0f, 1.0f, 2.0f, 3.0f}},      {SKILL_MYSTICISM, {1.0f, 2.0f, 3.0f, 4.0f}},
    {SKILL_LUCK, {0.0f, 1.0f, 2.0f, 3.0f}},            {SKILL_EAGLE_EYE, {0.0f, 0.40f, 0.50f, 0.60f}},
    {SKILL_NECROMANCY, {0.0f, 0.10f, 0.20f, 0.30f}},   {SKILL_ESTATES, {0.0f, 125.0f, 250.0f, 500.0f}},
    {SKILL_LEARNING, {0.0f, 0.05f, 0.10f, 0.15f}},     {SKILL_OFFENSE, {0.0f, 0.10f, 0.20f, 0.30f}},
    {SKILL_INTELLIGENCE, {0.0f, 0.25f, 0.50f, 1.00f}}, {SKILL_SORCERY, {0.0f, 0.05f, 0.10f, 0.15f}},
    {SKILL_RESISTANCE, {0.0f, 0.05f, 0.10f, 0.20f}},   {SKILL_FIRST_AID, {0.0f, 1.0f, 2.0f, 3.0f}},
};

// The level indexes four entries unchecked; callers pass the result of GetSkillLevel, which is
// clamped.
float BaseFactor(int skill, int level) {
  for (const SkillFactors& factors : kSkillFactors) {
    if (factors.skill == skill) return factors.byLevel[level];
  }
  return 0.0f;
}

// The artifacts that raise a factor, each counted once however many copies are worn.
struct ArtifactBonus {
  int artifact;
  float bonus;
};

float WornBonus(const type_hero& hero, float value, std::initializer_list<ArtifactBonus> bonuses) {
  for (const ArtifactBonus& bonus : bonuses) {
    if (hero.IsWearing(bonus.artifact)) value += bonus.bonus;
  }
  return value;
}

int WornBonus(const type_hero& hero, std::initializer_list<std::pair<int, int>> bonuses) {
  int value = 0;
  for (const auto& [artifact, bonus] : bonuses) {
    if (hero.IsWearing(artifact)) value += bonus;
  }
  return value;
}

}  // namespace

int type_hero::GetPrimarySkill(int index) const {
  VORLIX_ASSERT(index >= 0 && index < PRIMARY_SKILL_COUNT);
  int value = primarySkill[index];
  // The stored value is left alone and limited only when read, so it may go past 99 or below 0 and
  // come back. The first two skills read as at least 0, the others as at least 1: a stored
  // knowledge of 0 still gives 10 spell points.
  if (value > 99) return 99;
  if (value <= 0) return index < 2 ? 0 : 1;
  return value;
}

int type_hero::GetPrimarySkillTotal() const {
  int total = 0;
  for (int i = 0; i < PRIMARY_SKILL_COUNT; ++i) total += GetPrimarySkill(i);
  return total;
}

float type_hero::GetAttackDefenseFactor() const {
  double defence = 1.0 + 0.05 * GetPrimarySkill(1);
  double attack = 1.0 + 0.05 * GetPrimarySkill(0);
  // The geometric mean of both factors: attack 4 and defence 0 give the root of 1.2 * 1.0, about
  // 1.095.
  return static_cast<float>(std::sqrt(defence * attack));
}

// Returns the levels really gained, which may be fewer than asked for, or 0 when nothing changed.
int type_hero::AddSecondarySkill(int skill, int levels) {
  VORLIX_ASSERT(skill >= 0 && skill < SECONDARY_SKILL_COUNT);
  if (levels <= 0) return 0;
  int present = skillLevel[skill];
  if (present <= 0) {
    // Only a new skill needs a free slot; one already known can be raised with all slots taken.
    if (skillCount >= HERO_MAX_SKILLS) return 0;
    int added = std::min(levels, HERO_MAX_SKILL_LEVEL);
    skillLevel[skill] = static_cast<int8_t>(added);
    // Slots count from 1, so with two skills known the new one gets slot 3. The slot is set before
    // the count goes up.
    skillSlot[skill] = static_cast<uint8_t>(skillCount + 1);
    ++skillCount;
    return added;
  }
  // A skill at level 2 raised by 2 stops at 3, and the method returns 1.
  int raised = std::min(present + levels, HERO_MAX_SKILL_LEVEL);
  skillLevel[skill] = static_cast<int8_t>(raised);
  return raised - present;
}

int type_hero::GetSkillInSlot(int slot) const {
  for (int skill = 0; skill < SECONDARY_SKILL_COUNT; ++skill) {
    // The caller's slot counts from 0, the stored one from 1. Without the test for 0, a slot of -1
    // would match a skill that has none.
    if (skillSlot[skill] != 0 && skillSlot[skill] == slot + 1) return skill;
  }
  return -1;
}

int type_hero::GetSkillLevel(int skill) const {
  VORLIX_ASSERT(skill >= 0 && skill < SECONDARY_SKILL_COUNT);
  return std::clamp<int>(skillLevel[skill], 0, HERO_MAX_SKILL_LEVEL);
}

bool type_hero::HasSkillSpecialty(int skill) const {
  if (id < 0 || id >= HERO_COUNT) return false;
  const type_hero_specialty& specialty = gHeroSpecialtyTable[id];
  return specialty.kind == SPECIALTY_SKILL && specialty.subject == skill;
}

float type_hero::SkillSpecialtyMultiplier(int skill) const {
  // Five percent per hero level: a level 10 specialist multiplies by 1.5, so a logistics factor of
  // 0.20 becomes 0.30.
  return HasSkillSpecialty(skill) ? 1.0f + 0.05f * static_cast<float>(heroLevel) : 1.0f;
}

float type_hero::GetSkillFactor(int skill) const {
  return BaseFactor(skill, GetSkillLevel(skill)) * SkillSpecialtyMultiplier(skill);
}

float type_hero::GetArcheryBonus() const {
  float bonus = GetSkillFactor(SKILL_ARCHERY);
  // These artifacts only strengthen a skill the hero has, as with eagle eye and necromancy; those
  // for diplomacy and resistance work without the skill.
  if (GetSkillLevel(SKILL_ARCHERY) > 0) bonus = WornBonus(*this, bonus, {{60, 0.05f}, {61, 0.10f}, {62, 0.15f}});
  return bonus;
}

float type_hero::GetOffenseFactor() const {
  return GetSkillFactor(SKILL_OFFENSE);
}

float type_hero::GetEagleEyeChance() const {
  float chance = GetSkillFactor(SKILL_EAGLE_EYE);
  if (GetSkillLevel(SKILL_EAGLE_EYE) > 0) {
    chance = WornBonus(*this, chance, {{63, 0.05f}, {64, 0.10f}, {65, 0.15f}});
  }
  return std::min(chance, 1.0f);
}

float type_hero::GetSurrenderCostFactor() const {
  float x = WornBonus(*this, GetSkillFactor(SKILL_DIPLOMACY), {{66, 0.1f}, {67, 0.1f}, {68, 0.1f}});
  // At most 0.9 is taken off, so a tenth of the cost remains however high the bonuses go.
  return 1.0f - std::min(0.9f, x);
}

float type_hero::GetResistanceFactor() const {
  float x = WornBonus(*this, GetSkillFactor(SKILL_RESISTANCE), {{57, 0.05f}, {58, 0.10f}, {59, 0.15f}});
  return 1.0f - std::min(1.0f, x);
}

float type_hero::GetExperienceFactor() const {
  return 1.0f + GetSkillFactor(SKILL_LEARNING);
}

float type_hero::GetFirstAidFactor() const {
  return 1.0f + GetSkillFactor(SKILL_FIRST_AID);
}

float type_hero::GetNecromancyFactor(bool cap) const {
  float factor = GetSkillFactor(SKILL_NECROMANCY);
  if (GetSkillLevel(SKILL_NECROMANCY) > 0) {
    factor = WornBonus(*this, factor, {{54, 0.05f}, {55, 0.10f}, {56, 0.15f}});
    if (gpGame && owner >= 0) {
      for (const type_town& town : gpGame->towns) {
        // Each town of faction 4 with the same owner counts, and a town with both buildings adds
        // 0.3.
        if (town.owner != owner || town.faction != 4) continue;
        if (town.Usable(BUILDING_21)) factor += 0.1f;
        if (town.Usable(BUILDING_GRAIL)) factor += 0.2f;
      }
    }
  }
  return cap ? std::min(factor, 1.0f) : factor;
}

int type_hero::GetScoutingRadius() const {
  int radius = static_cast<int>(GetSkillFactor(SKILL_SCOUTING));
  return radius + WornBonus(*this, {{52, 1}, {53, 1}});
}

int type_hero::GetMysticismRegen() const {
  // The plain factor is used because the specialty is applied below with its own rounding and an
  // extra point: 3 at hero level 10 gives 4.5, cut to 4, plus 1 is 5.
  int regen = static_cast<int>(BaseFactor(SKILL_MYSTICISM, GetSkillLevel(SKILL_MYSTICISM)));
  if (HasSkillSpecialty(SKILL_MYSTICISM)) {
    regen = static_cast<int>(SkillSpecialtyMultiplier(SKILL_MYSTICISM) * static_cast<float>(regen)) + 1;
  }
  return regen + WornBonus(*this, {{73, 1}, {74, 2}, {75, 3}});
}

int type_hero::GetSpellDurationBonus() const {
  return WornBonus(*this, {{76, 1}, {77, 2}, {78, 3}});
}

int type_hero::GetSpeedBonus() const {
  return WornBonus(*this, {{97, 1}, {69, 1}, {99, 2}});
}

int type_hero::GetHitPointBonus() const {
  return WornBonus(*this, {{94, 1}, {95, 1}, {96, 2}});
}

int32_t type_hero::GetMaxSpellPoints() const {
  int knowledge = GetPrimarySkill(3);
  // The fraction is dropped: knowledge 5 with a factor of 0.25 gives 62.5, so 62 points.
  return static_cast<int32_t>(static_cast<float>(knowledge * 10) * (1.0f + GetSkillFactor(SKILL_INTELLIGENCE)));
}

int type_hero::CountStacksOfType(int creatureKind) const {
  int stacks = 0;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    if (army.kind[slot] == creatureKind && army.count[slot] > 0) ++stacks;
  }
  return stacks;
}

void type_hero::UpgradeCavaliers() {
  // Changes the kind in place, so each stack keeps its count and slot.
  for (int32_t& kind : army.kind) {
    if (kind == 10) kind = 11;
  }
}
