/*
 * Prices artifacts in the same units as armies, so that they can be weighed against creatures and
 * spells. A flat number list is parsed once into effect objects per artifact id, and an artifact's
 * value is the sum of its effects for a given hero, with a few ids priced by their own formulas.
 * The worn flag tells an effect that the hero's figures already contain it; excludeCombat silences
 * what AIHeroTotalValue counts by itself through skills, morale, luck and spells. The table must
 * be built before pricing, since until then the effect lists are empty and add nothing.
 */
#include "ai/aiartifactvalue.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ai/aidestinations.h"
#include "ai/aikingdom.h"
#include "ai/aispellvalue.h"
#include "ai/aitactics.h"
#include "ai/aivaluation.h"
#include "base/saturate.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/scenario.h"
#include "game/spell.h"
#include "game/town.h"

// Borrowed pointers, indexed by artifact id; gEffectStore owns the objects, so the two must be
// filled and cleared together.
std::vector<type_artifact_effect*> gArtifactEffects[AI_ARTIFACT_IDS];

namespace {

// Fractions of the army's value per point of morale or luck. A point of bad morale costs nearly
// five times what a good one brings.
constexpr double kMoraleUp = 0.0173, kMoraleDown = -0.0833;
constexpr double kLuckUp = 0.0173, kLuckDown = -0.0122;

// These numbers are the kind words of kEffectList. The antimorale and antiluck kinds take no
// parameter, school, income and growth take two, and the others take one.
enum : int32_t {
  EFFECT_MIGHT = 0,
  EFFECT_POWER = 1,
  EFFECT_KNOWLEDGE = 2,
  EFFECT_MORALE = 3,
  EFFECT_LUCK = 4,
  EFFECT_SCOUTING = 5,
  EFFECT_NECROMANCY = 6,
  EFFECT_COMBAT = 7,
  EFFECT_MOVEMENT = 8,
  EFFECT_SPELLCASTER = 9,
  EFFECT_DURATION = 10,
  EFFECT_SCHOOL = 11,
  EFFECT_TOME = 12,
  EFFECT_ANTIMAGIC = 13,
  EFFECT_ANTIMORALE = 14,
  EFFECT_ANTILUCK = 15,
  EFFECT_INCOME = 16,
  EFFECT_GROWTH = 17,
};

// Artifact id, then its effects (kind and parameters), then -1; a negative id ends the list.
// clang-format off
constexpr int32_t kEffectList[] = {
    2, EFFECT_INCOME, 5000, 6, EFFECT_GROWTH, 0, 5, EFFECT_GROWTH, 1, 4, EFFECT_GROWTH, 2, 3, EFFECT_GROWTH, 3, 2,
       EFFECT_GROWTH, 4, 1, EFFECT_GROWTH, 5, 1, EFFECT_GROWTH, 6, 1, -1,
    7, EFFECT_MIGHT, 1, -1, 8, EFFECT_MIGHT, 2, -1, 9, EFFECT_MIGHT, 3, -1, 10, EFFECT_MIGHT, 4, -1,
    11, EFFECT_MIGHT, 5, -1, 12, EFFECT_MIGHT, 9, -1,
    13, EFFECT_MIGHT, 1, -1, 14, EFFECT_MIGHT, 2, -1, 15, EFFECT_MIGHT, 3, -1, 16, EFFECT_MIGHT, 4, -1,
    17, EFFECT_MIGHT, 5, -1, 18, EFFECT_MIGHT, 9, -1,
    19, EFFECT_KNOWLEDGE, 1, -1, 20, EFFECT_KNOWLEDGE, 2, -1, 21, EFFECT_KNOWLEDGE, 3, -1,
    22, EFFECT_KNOWLEDGE, 4, -1, 23, EFFECT_KNOWLEDGE, 5, -1, 24, EFFECT_KNOWLEDGE, 12, EFFECT_POWER, -3, -1,
    25, EFFECT_POWER, 1, -1, 26, EFFECT_POWER, 2, -1, 27, EFFECT_POWER, 3, -1, 28, EFFECT_POWER, 4, -1,
    29, EFFECT_POWER, 5, -1, 30, EFFECT_POWER, 12, EFFECT_KNOWLEDGE, -3, -1,
    31, EFFECT_MIGHT, 2, EFFECT_POWER, 1, EFFECT_KNOWLEDGE, 1, -1,
    32, EFFECT_MIGHT, 4, EFFECT_POWER, 2, EFFECT_KNOWLEDGE, 2, -1,
    33, EFFECT_MIGHT, 6, EFFECT_POWER, 3, EFFECT_KNOWLEDGE, 3, -1,
    34, EFFECT_MIGHT, 8, EFFECT_POWER, 4, EFFECT_KNOWLEDGE, 4, -1,
    35, EFFECT_MIGHT, 10, EFFECT_POWER, 5, EFFECT_KNOWLEDGE, 5, -1,
    36, EFFECT_MIGHT, 12, EFFECT_POWER, 6, EFFECT_KNOWLEDGE, 6, -1,
    37, EFFECT_MIGHT, 2, -1, 38, EFFECT_MIGHT, 4, -1, 39, EFFECT_MIGHT, 6, -1, 40, EFFECT_MIGHT, 8, -1,
    41, EFFECT_POWER, 1, EFFECT_KNOWLEDGE, 1, -1, 42, EFFECT_POWER, 2, EFFECT_KNOWLEDGE, 2, -1,
    43, EFFECT_POWER, 3, EFFECT_KNOWLEDGE, 3, -1, 44, EFFECT_POWER, 4, EFFECT_KNOWLEDGE, 4, -1,
    45, EFFECT_LUCK, 1, EFFECT_MORALE, 1, -1,
    46, EFFECT_LUCK, 1, -1, 47, EFFECT_LUCK, 1, -1, 48, EFFECT_LUCK, 1, -1,
    49, EFFECT_MORALE, 1, -1, 50, EFFECT_MORALE, 1, -1, 51, EFFECT_MORALE, 1, -1,
    52, EFFECT_SCOUTING, 1, -1, 53, EFFECT_SCOUTING, 1, -1,
    54, EFFECT_NECROMANCY, 5, -1, 55, EFFECT_NECROMANCY, 10, -1, 56, EFFECT_NECROMANCY, 15, -1,
    57, EFFECT_COMBAT, 1, -1, 58, EFFECT_COMBAT, 3, -1, 59, EFFECT_COMBAT, 5, -1, 60, EFFECT_COMBAT, 2, -1,
    61, EFFECT_COMBAT, 5, -1, 62, EFFECT_COMBAT, 7, -1, 63, EFFECT_COMBAT, 1, -1, 64, EFFECT_COMBAT, 2, -1,
    65, EFFECT_COMBAT, 3, -1, 66, EFFECT_COMBAT, 1, -1, 67, EFFECT_COMBAT, 2, -1, 68, EFFECT_COMBAT, 3, -1,
    98, EFFECT_MOVEMENT, 25, -1,
    70, EFFECT_MOVEMENT, 12, -1, 71, EFFECT_MOVEMENT, 25, -1, 72, EFFECT_MOVEMENT, 50, -1,
    73, EFFECT_SPELLCASTER, 2, -1, 74, EFFECT_SPELLCASTER, 4, -1, 75, EFFECT_SPELLCASTER, 6, -1,
    76, EFFECT_DURATION, 1, -1, 77, EFFECT_DURATION, 2, -1, 78, EFFECT_DURATION, 3, -1,
    79, EFFECT_SCHOOL, 1, 100, -1, 80, EFFECT_SCHOOL, 8, 100, -1, 81, EFFECT_SCHOOL, 2, 100, -1,
    82, EFFECT_SCHOOL, 4, 100, -1,
    83, EFFECT_ANTIMAGIC, 3, -1, 84, EFFECT_ANTIMORALE, -1, 85, EFFECT_ANTILUCK, -1,
    86, EFFECT_TOME, 2, -1, 87, EFFECT_TOME, 1, -1, 88, EFFECT_TOME, 4, -1, 89, EFFECT_TOME, 8, -1,
    90, EFFECT_COMBAT, 5, -1, 91, EFFECT_COMBAT, 5, -1, 92, EFFECT_COMBAT, 2, -1, 93, EFFECT_COMBAT, 10, -1,
    94, EFFECT_COMBAT, 1, -1, 95, EFFECT_COMBAT, 1, -1, 96, EFFECT_COMBAT, 2, -1, 97, EFFECT_COMBAT, 5, -1,
    69, EFFECT_COMBAT, 5, -1,
    99, EFFECT_COMBAT, 10, -1, 100, EFFECT_COMBAT, 1, -1, 101, EFFECT_COMBAT, 10, -1, 102, EFFECT_COMBAT, 1, -1,
    103, EFFECT_COMBAT, 5, -1, 104, EFFECT_COMBAT, 5, -1, 105, EFFECT_COMBAT, 1, -1, 106, EFFECT_COMBAT, 10, -1,
    107, EFFECT_COMBAT, 1, -1, 108, EFFECT_COMBAT, 10, -1,
    109, EFFECT_INCOME, 1, 4, -1, 110, EFFECT_INCOME, 1, 5, -1, 111, EFFECT_INCOME, 1, 1, -1,
    112, EFFECT_INCOME, 1, 2, -1, 113, EFFECT_INCOME, 1, 3, -1, 114, EFFECT_INCOME, 1, 0, -1,
    115, EFFECT_INCOME, 1000, 6, -1, 116, EFFECT_INCOME, 750, 6, -1, 117, EFFECT_INCOME, 500, 6, -1,
    118, EFFECT_GROWTH, 1, 5, -1, 119, EFFECT_GROWTH, 2, 4, -1, 120, EFFECT_GROWTH, 3, 3, -1,
    121, EFFECT_GROWTH, 4, 2, -1, 122, EFFECT_GROWTH, 5, 1, -1,
    123, EFFECT_MOVEMENT, 5, -1, 124, EFFECT_SPELLCASTER, 20, -1, 125, EFFECT_COMBAT, 5, -1,
    126, EFFECT_ANTIMAGIC, 0, -1,
    -1,
};
// clang-format on

int64_t ArmyValue(const type_hero& hero) {
  return hero.army.GetFightValue();
}

int ClampedPower(const type_hero& hero) {
  // The floor of 1 keeps the school effect's scaled power from starting at zero.
  return std::clamp<int>(hero.primarySkill[2], 1, 99);
}

double OwnerWeight(const type_hero& hero, int resource) {
  // A hero without an owner, or a resource outside 0 to 6, weighs nothing, which makes income
  // artifacts worth 0 to it.
  if (!gpGame || hero.owner < 0 || hero.owner >= MAX_PLAYERS || resource < 0 || resource > 6) return 0;
  return gpGame->players[hero.owner].aiResourceWeights[resource];
}

// Reads the parameters of one effect and leaves p on the next kind word or the closing -1. Each
// case must consume exactly as many words as the list holds for its kind, or everything after it
// is read out of step. The caller owns the result.
type_artifact_effect* MakeEffect(int32_t kind, const int32_t*& p) {
  switch (kind) {
    case EFFECT_MIGHT:
      return new type_might_artifact(*p++);
    case EFFECT_POWER:
      return new type_power_artifact(*p++);
    case EFFECT_KNOWLEDGE:
      return new type_knowledge_artifact(*p++);
    case EFFECT_MORALE:
      return new type_morale_artifact(*p++);
    case EFFECT_LUCK:
      return new type_luck_artifact(*p++);
    case EFFECT_SCOUTING:
      return new type_scouting_artifact(*p++);
    case EFFECT_NECROMANCY:
      return new type_necromancy_artifact(*p++);
    case EFFECT_COMBAT:
      return new type_combat_artifact(*p++);
    case EFFECT_MOVEMENT:
      return new type_movement_artifact(*p++);
    case EFFECT_SPELLCASTER:
      return new type_spellcaster_artifact(*p++);
    case EFFECT_DURATION:
      return new type_duration_artifact(*p++);
    case EFFECT_ANTIMAGIC:
      return new type_antimagic_artifact(*p++);
    case EFFECT_TOME:
      return new type_tome_artifact(static_cast<uint32_t>(*p++));
    case EFFECT_ANTIMORALE:
      return new type_antimorale_artifact();
    case EFFECT_ANTILUCK:
      return new type_antiluck_artifact();
    case EFFECT_SCHOOL: {
      const uint32_t schools = static_cast<uint32_t>(p[0]);
      const int32_t percent = p[1];
      p += 2;
      return new type_school_artifact(schools, percent);
    }
    case EFFECT_INCOME: {
      const int32_t amount = p[0], resource = p[1];
      p += 2;
      return new type_income_artifact(amount, resource);
    }
    case EFFECT_GROWTH: {
      const int32_t level = p[0], amount = p[1];
      p += 2;
      return new type_creature_growth_artifact(level, amount);
    }
    default:
      return nullptr;
  }
}

// The worth of changing morale or luck from current by delta for an army of the value.
int32_t MoraleLuckGain(int current, int delta, double up, double down, int64_t armyValue) {
  return static_cast<int32_t>(MoraleLuckValue(current, delta, up, down) * static_cast<double>(armyValue));
}

bool VictoryNamesArtifact(int id) {
  if (!gpGame) return false;
  // The artifact field is consulted for these two victory kinds alone; under another kind a
  // matching id has no meaning here.
  const type_victory_condition& v = gpGame->victory;
  return (v.kind == 0 || v.kind == 10) && v.artifact == id;
}

// The creature a town's dwelling of the level gives (the upgraded one when usable); -1 without it.
int TownDwellingCreature(const type_town& town, int level) {
  if (level < 0 || level > 6) return -1;
  // The upgraded dwelling is asked first so that it wins when both are usable. For level 2 that is
  // building 39 and the faction's creature 9, else building 32 and creature 2.
  if (town.Usable(37 + level)) return GetFactionCreature(town.faction, 7 + level);
  if (town.Usable(30 + level)) return GetFactionCreature(town.faction, level);
  return -1;
}

}  // namespace

int32_t type_combat_artifact::GetValue(const type_hero& hero, bool, bool) const {
  // The amount is a percentage of the army's value. It ignores excludeCombat because the hero
  // total has no other term that reflects such an artifact.
  return SaturateToInt32(ArmyValue(hero) * amount / 100);
}

int32_t type_might_artifact::GetValue(const type_hero& hero, bool, bool excludeCombat) const {
  // One point is worth a fortieth of the army, so 4 points on an army of 10000 give 1000. The hero
  // total already feels attack and defence through its square root factor, hence 0 under
  // excludeCombat.
  return excludeCombat ? 0 : SaturateToInt32(ArmyValue(hero) * amount / 40);
}

int32_t type_power_artifact::GetValue(const type_hero& hero, bool, bool excludeCombat) const {
  // The product is widened before saturating, and a negative amount, such as the -3 of artifact
  // 24, gives a negative value that offsets the artifact's other effects.
  return excludeCombat ? 0 : SaturateToInt32(static_cast<int64_t>(AIHeroPowerValue(hero)) * amount);
}

int32_t type_knowledge_artifact::GetValue(const type_hero& hero, bool, bool excludeCombat) const {
  return excludeCombat ? 0 : SaturateToInt32(static_cast<int64_t>(AIHeroKnowledgeValue(hero)) * amount);
}

int32_t type_duration_artifact::GetValue(const type_hero& hero, bool, bool excludeCombat) const {
  return excludeCombat ? 0 : SaturateToInt32(static_cast<int64_t>(AIHeroDurationValue(hero)) * amount);
}

int32_t type_morale_artifact::GetValue(const type_hero& hero, bool worn, bool excludeCombat) const {
  if (excludeCombat) return 0;
  // When worn, the hero's morale already includes the amount, so it is taken out to price the same
  // step. With morale 2 and a worn +1, the step priced is from 1 to 2.
  const int m = hero.GetMorale(false) - (worn ? amount : 0);
  return MoraleLuckGain(m, amount, kMoraleUp, kMoraleDown, ArmyValue(hero));
}

int32_t type_luck_artifact::GetValue(const type_hero& hero, bool worn, bool excludeCombat) const {
  if (excludeCombat) return 0;
  const int l = hero.GetLuck(nullptr, false, false) - (worn ? amount : 0);
  return MoraleLuckGain(l, amount, kLuckUp, kLuckDown, ArmyValue(hero));
}

int32_t type_movement_artifact::GetValue(const type_hero& hero, bool, bool) const {
  // The added 2500 keeps movement valuable to a hero with hardly any army: with an army value of
  // 0, an amount of 25 is still worth 625.
  return SaturateToInt32((ArmyValue(hero) + 2500) * amount / 100);
}

int32_t type_spellcaster_artifact::GetValue(const type_hero& hero, bool, bool) const {
  if (AIHeroPowerValue(hero) == 0 || hero.GetSkillLevel(SKILL_WISDOM) == 0) return 0;
  return SaturateToInt32(ArmyValue(hero) * amount / 100);
}

int32_t type_scouting_artifact::GetValue(const type_hero& hero, bool, bool) const {
  return SaturateToInt32(static_cast<int64_t>(hero.movementOfDay) * amount / 100);
}

int32_t type_necromancy_artifact::GetValue(const type_hero& hero, bool worn, bool) const {
  if (hero.GetSkillLevel(SKILL_NECROMANCY) == 0) return 0;
  // Percentage points left before the necromancy factor reaches 1; negative when it is already
  // beyond.
  const int room = static_cast<int>((1.0 - static_cast<double>(hero.GetNecromancyFactor(false))) * 100);
  // Only points below the full factor count. At a factor of 0.875 the room is 12, so an unworn 15
  // counts as 12; a worn 15 at a factor of 1.25 has room -25 and is worth nothing.
  const int v = worn ? amount + std::min(room, 0) : std::min<int>(amount, room);
  if (v <= 0) return 0;
  return SaturateToInt32(ArmyValue(hero) * v / 250);
}

int32_t type_school_artifact::GetValue(const type_hero& hero, bool worn, bool excludeCombat) const {
  if (excludeCombat) return 0;
  type_AI_spell_evaluator e(hero);
  if (e.spellPoints <= 0) return 0;
  const int p = ClampedPower(hero);
  // The two powers compared stand for having and lacking the artifact. At 100 percent and power
  // 10, an unworn one compares 20 with 10, while a worn one compares 10 with 5.
  const int with = worn ? p : (100 + amount) * p / 100;
  const int without = worn ? p * 100 / (100 + amount) : p;
  int32_t best = 0;
  bool any = false;
  for (int spell = 0; spell < SPELL_COUNT; ++spell) {
    if (!hero.availableSpells[spell]) continue;
    const type_spell& s = gSpellTable[spell];
    if (!(s.schools & schools) || !(s.flags & SPELL_FLAG_DAMAGE)) continue;
    e.power = with;
    const int32_t high = e.SpellValue(spell);
    e.power = without;
    const int32_t gain = high - e.SpellValue(spell);
    // The first matching spell sets best whatever its sign, so a gain below zero is not hidden by
    // the starting 0. Gains are not added up: the artifact is worth its best single spell.
    if (!any || gain > best) best = gain;
    any = true;
  }
  return best;
}

int32_t type_tome_artifact::GetValue(const type_hero& hero, bool worn, bool excludeCombat) const {
  if (excludeCombat) return 0;
  const type_AI_spell_evaluator e(hero);
  if (e.spellPoints <= 0) return 0;
  int32_t best = 0;
  for (int spell = 0; spell < SPELL_COUNT; ++spell) {
    if (!(gSpellTable[spell].schools & schools) || hero.learnedSpells[spell]) continue;
    // Only an unworn tome is denied spells the hero can already cast. For a worn one that
    // availability may come from the tome itself, so just the learned spells are skipped.
    if (!worn && hero.availableSpells[spell]) continue;
    best = std::max(best, e.SpellValue(spell));
  }
  return best;
}

int32_t type_antimagic_artifact::GetValue(const type_hero& hero, bool worn, bool excludeCombat) const {
  int64_t v = amount == 0 ? ArmyValue(hero) / 5 : ArmyValue(hero) / 8;
  // Wearing it also costs the hero's own magic, by 50 or 25 per point of power. With amount 3, an
  // army of 10000 and power 10, that is 1250 less 250, or 1000; a small army with a strong caster
  // can go below zero.
  if (worn && !excludeCombat) v -= static_cast<int64_t>(ClampedPower(hero)) * (amount == 0 ? 50 : 25);
  return SaturateToInt32(v);
}

int32_t type_antimorale_artifact::GetValue(const type_hero& hero, bool, bool excludeCombat) const {
  const int64_t s = ArmyValue(hero);
  int32_t v = static_cast<int32_t>(static_cast<double>(s) * 0.0346);
  if (!excludeCombat) {
    const int m = hero.GetMorale(true);
    // Adds the price of moving the hero's own positive morale back to 0. Zero or negative morale
    // leaves the base value alone.
    if (m > 0) v = static_cast<int32_t>(MoraleLuckValue(m, -m, kMoraleUp, kMoraleDown) * s + v);
  }
  return v;
}

int32_t type_antiluck_artifact::GetValue(const type_hero& hero, bool, bool excludeCombat) const {
  const int64_t s = ArmyValue(hero);
  int32_t v = static_cast<int32_t>(static_cast<double>(s) * 0.0346);
  if (!excludeCombat) {
    const int l = std::clamp(hero.GetLuck(nullptr, false, false), -3, 3);
    if (l > 0) v = static_cast<int32_t>(MoraleLuckValue(l, -l, kLuckUp, kLuckDown) * s + v);
  }
  return v;
}

int32_t type_income_artifact::GetValue(const type_hero& hero, bool, bool) const {
  // Values three times the amount at the owner's weight for the resource: 1000 at weight 1.0 is
  // worth 3000.
  return static_cast<int32_t>(amount * OwnerWeight(hero, resource) * 3.0);
}

int32_t type_creature_growth_artifact::GetValue(const type_hero& hero, bool, bool excludeCombat) const {
  if (!gpGame) return 0;
  // In the hero total the growth counts only where the hero stands. Otherwise, further down, the
  // owner's best town sets the price.
  if (excludeCombat) {
    const type_town* town = hero.GetTownUnderHero();
    if (!town) return 0;
    const int creature = TownDwellingCreature(*town, level);
    if (creature < 0) return 0;
    // A visiting hero gets a token 1, just enough to win the strict comparison when the artifact
    // would otherwise make no difference.
    if (town->garrisonHero != hero.id) return 1;
    return AICreatureValue(creature) * amount;
  }
  if (hero.owner < 0 || hero.owner >= MAX_PLAYERS) return 0;
  const type_player& owner = gpGame->players[hero.owner];
  int32_t best = 0;
  for (int i = 0; i < owner.townCount && i < PLAYER_MAX_TOWNS; ++i) {
    const type_town* town = gpGame->GetTown(owner.towns[i]);
    if (!town) continue;
    const int creature = TownDwellingCreature(*town, level);
    if (creature >= 0) best = std::max(best, AICreatureValue(creature) * amount);
  }
  return best;
}

namespace {
// The effects the table points at. Owning them here frees them also when the program ends by exit()
// rather than its orderly shut-down.
std::vector<std::unique_ptr<type_artifact_effect>> gEffectStore;
}  // namespace

// Clearing first makes a repeated call rebuild the table rather than double each artifact's
// effects.
void BuildArtifactEffectTable() {
  FreeArtifactEffectTable();
  const int32_t* p = kEffectList;
  while (*p >= 0) {
    const int32_t id = *p++;
    // The -1 is looked for only where a kind is expected, so negative parameters do not end an
    // artifact early.
    while (*p != -1) {
      const int32_t kind = *p++;
      std::unique_ptr<type_artifact_effect> effect(MakeEffect(kind, p));
      // An effect for an id beyond the table is dropped here and freed by its unique_ptr, after
      // its parameters have been read, so parsing stays in step.
      if (!effect || id >= AI_ARTIFACT_IDS) continue;
      gArtifactEffects[id].push_back(effect.get());
      gEffectStore.push_back(std::move(effect));
    }
    ++p;
  }
}

void FreeArtifactEffectTable() {
  for (std::vector<type_artifact_effect*>& effects : gArtifactEffects) effects.clear();
  gEffectStore.clear();
}

// Values the artifact alone, without regard to what it would displace, and may be negative. For a
// scroll, extra is the spell number. The ids with their own case return before the victory bonus
// and the effect lists.
int32_t AIArtifactEffectsValue(const type_hero& hero, bool worn, bool excludeCombat, int id, int extra) {
  if (id < 0 || id >= AI_ARTIFACT_IDS) return 0;
  switch (id) {
    case ARTIFACT_SPELL_SCROLL: {
      if (extra < 0 || extra >= SPELL_COUNT || hero.learnedSpells[extra]) return 0;
      if (!worn && hero.availableSpells[extra]) return 0;
      return type_AI_spell_evaluator(hero).SpellValue(extra);
    }
    case ARTIFACT_BALLISTA: {
      int64_t d = static_cast<int64_t>(std::sqrt(hero.GetPrimarySkill(0) + 1.0) * 500);
      // Each artillery level adds half the base: attack 3 gives 1000, and level 2 raises it to
      // 2000.
      d += d * hero.GetSkillLevel(SKILL_ARTILLERY) / 2;
      const int64_t a = ArmyValue(hero) * (hero.GetPrimarySkillTotal() + 40) / 40;
      // This blend stays below both the army's value and the machine's, so neither is worth much
      // without the other: 2000 and 2000 give 1000, and no army gives 0.
      return a + d > 0 ? SaturateToInt32(a * d / (a + d)) : 0;
    }
    case ARTIFACT_AMMO_CART: {
      int64_t v = 0;
      for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
        const int kind = hero.army.kind[slot];
        if (!IsCreatureKind(kind) || hero.army.count[slot] <= 0) continue;
        if (gCreatureTable[kind].flags & 0x4)
          v += static_cast<int64_t>(AICreatureValue(kind)) * hero.army.count[slot] / 40;
      }
      return SaturateToInt32(v);
    }
    case ARTIFACT_FIRST_AID_TENT: {
      const int heal = static_cast<int>(hero.GetFirstAidFactor() * 25);
      int32_t best = 0;
      for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
        const int kind = hero.army.kind[slot];
        if (!IsCreatureKind(kind) || hero.army.count[slot] <= 0) continue;
        const type_creature& c = gCreatureTable[kind];
        // Healing is worth the share of one creature it restores, at most a whole one. A heal of
        // 25 on a creature of 100 hit points and value 800 gives 200; the stack's count plays no
        // part.
        const int32_t v =
            heal < c.hitPoints && c.hitPoints > 0 ? c.armyValue * heal / c.hitPoints : c.armyValue;
        best = std::max(best, v);
      }
      return best;
    }
    default:
      break;
  }
  int64_t v = VictoryNamesArtifact(id) ? AI_VALUE_VICTORY : 0;
  for (const type_artifact_effect* effect : gArtifactEffects[id])
    v += effect->GetValue(hero, worn, excludeCombat);
  return SaturateToInt32(v);
}

// Values the artifact net of what it would replace. An empty fitting slot gives the full value;
// otherwise the least valuable worn piece among the fitting slots is subtracted. A new value of
// 500 against worn pieces of 300 and 200 gives 300.
int32_t AIArtifactValueForHero(const type_hero& hero, bool excludeCombat, int id, int extra) {
  if (!IsArtifactId(id)) return 0;
  const int32_t v = std::max(0, AIArtifactEffectsValue(hero, false, excludeCombat, id, extra));
  bool anyAllowed = false;
  int32_t lowest = 0;
  for (int slot = 0; slot < HERO_WORN_SLOTS; ++slot) {
    if (!ArtifactFitsSlot(id, slot)) continue;
    const type_artifact_slot& worn = hero.worn[slot];
    if (worn.id < 0) return v;
    const int32_t w = AIArtifactEffectsValue(hero, true, excludeCombat, worn.id, worn.extra);
    // The first worn value is taken as it is, since comparing it with the initial 0 would hide
    // that all pieces are worth more.
    lowest = anyAllowed ? std::min(lowest, w) : w;
    anyAllowed = true;
  }
  return SaturateToInt32(std::max<int64_t>(0, static_cast<int64_t>(v) - lowest));
}

int32_t AIArtifactValueForPlayer(int id, int extra, int player) {
  if (id < 0) return 0;
  // A valid id is worth at least 10 to a player, even when no hero gains from it or there is no
  // game.
  int32_t best = 10;
  if (!gpGame || player < 0 || player >= MAX_PLAYERS) return best;
  const type_player& p = gpGame->players[player];
  for (int i = 0; i < p.heroCount && i < PLAYER_MAX_HEROES; ++i) {
    if (const type_hero* hero = gpGame->GetHero(p.heroes[i]))
      best = std::max(best, AIArtifactValueForHero(*hero, false, id, extra));
  }
  return best;
}

int32_t AIHeroTotalValue(const type_hero& hero) {
  const ArmyHeroInfo info = hero.GetArmyHeroInfo(nullptr, false);
  // Wearing this artifact cancels luck here, so its cost reaches the total although the effect's
  // own deduction is skipped under excludeCombat.
  const int luck =
      hero.IsWearing(ARTIFACT_NO_LUCK) ? 0 : std::clamp(hero.GetLuck(nullptr, false, false), -3, 3);
  const double lf = luck > 0 ? luck * kLuckUp : luck * -kLuckDown;
  int64_t sum = 0;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int kind = hero.army.kind[slot];
    if (!IsCreatureKind(kind) || hero.army.count[slot] <= 0) continue;
    const int m = std::clamp(hero.army.GetStackMorale(slot, &info, nullptr, false), -3, 3);
    // Both branches keep the sign of m: morale 3 multiplies a stack by 1.0519 and morale -3 by
    // 0.7501.
    const double mf = m > 0 ? m * kMoraleUp : m * -kMoraleDown;
    sum = static_cast<int64_t>(static_cast<double>(AICreatureValue(kind)) * hero.army.count[slot] * (1 + mf) *
                                   (1 + lf) +
                               static_cast<double>(sum));
  }
  const type_AI_spell_evaluator e(hero);
  const double attack = std::clamp<int>(hero.primarySkill[0], 0, 99);
  const double defence = std::clamp<int>(hero.primarySkill[1], 0, 99);
  // One best combat spell and, below, one best travel spell are added, not the whole spell book.
  int64_t total = e.BestSpellValue(SPELL_CLASS_DAMAGE_ONE | SPELL_CLASS_DAMAGE_SPREAD |
                                   SPELL_CLASS_DAMAGE_ALL | SPELL_CLASS_EFFECT | SPELL_CLASS_RAISE);
  // Attack and defence scale the army together: at 20 and 20 the factor is 2, so an army sum of
  // 10000 counts as 20000.
  total +=
      static_cast<int64_t>(std::sqrt((1 + 0.05 * attack) * (1 + 0.05 * defence)) * static_cast<double>(sum));
  total += e.BestSpellValue(SPELL_CLASS_TRAVEL);
  for (int slot = 0; slot < HERO_WORN_SLOTS; ++slot) {
    const type_artifact_slot& worn = hero.worn[slot];
    // Passing true for excludeCombat prevents counting twice the skills, morale and luck that the
    // terms above already contain.
    if (worn.id >= 0) total += AIArtifactEffectsValue(hero, true, true, worn.id, worn.extra);
  }
  return SaturateToInt32(total);
}
