// CastSpell: the steps every cast shares (what forbids it, the cost, the enemy's eagle eye, backlash,
// the resistance roll, the sound), the effect spells and the spell-like abilities, then the steps that
// follow every cast (marks reset, the hero's animation ended, mana drain). Also the shapes of spell
// areas, walls and force fields, and the announcement of a cast in the combat log.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.h"
#include "combat/battleactions.h"
#include "combat/battledraw.h"
#include "combat/battlerandom.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "combat/resistance.h"
#include "combat/spell.h"
#include "combat/spellcast.h"
#include "combat/spelleffects.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "shell/dialoghooks.h"
#include "shell/utils.h"

// Each hook is tested before it is called, so with none installed a cast still follows its rules
// and only the sights and sounds are left out.
SpellCastHooks gSpellCastHooks;

namespace {

constexpr int kSpellBookSlot = 17;

enum : int {
  kTextCastForbidden = 542,
  kTextHeroCastOn = 196,
  kTextHeroCast = 197,
  kTextResisted = 190,
  kTextCreature = 145,
  kTextCreatures = 144,
  kTextDefenceLost = 92,
  kTextDrainOne = 112,
  kTextDrainMany = 113,
};

// The creature kind whose stacks ManaDrain looks for; it also indexes the creature table for the
// name in the log line.
constexpr int kKindManaDrainer = 43;
constexpr int kAnimationResisted = 78;
constexpr int kAnimationDrainFrom = 76;
constexpr int kAnimationDrainTo = 75;
constexpr int kAnimationBerserk = 35;
constexpr int kEffectFrameMs = 100;
// Indexed by skill level: levels 0 and 1 cover the aimed hex alone, level 2 its neighbours too (7
// hexes in open field), level 3 two rings (19 hexes).
constexpr int kSkillRadius[4] = {0, 0, 1, 2};

bool IsSpell(int spell) {
  return spell >= 0 && spell < SPELL_TABLE_SIZE;
}

// The ranges rely on the numeric order of the spell ids, so an id added or moved inside one
// changes which branch of CastSpell handles it.
bool IsEffectSpell(int spell) {
  return (spell >= kSpellShield && spell <= kSpellWard) || spell == kSpellBacklash || spell == kSpellBless ||
         spell == kSpellCurse || (spell >= kSpellPrecision && spell <= kSpellToughSkin) ||
         (spell >= kSpellPrayer && spell <= kSpellFrenzy) || spell == kSpellCounterstrike ||
         (spell >= kSpellHypnotise && spell <= kSpellBlind) || spell == kSpellDisease ||
         spell == kSpellParalyze;
}

bool IsFieldSpell(int spell) {
  return (spell >= kSpellQuicksand && spell <= kSpellFireStorm) ||
         (spell >= kSpellResurrection && spell <= kSpellSacrifice) ||
         (spell >= kSpellTeleport && spell <= kSpellSummonAirElemental);
}

// The fallback hook takes neither the frame time nor the reaction, so both are dropped there. A
// negative animation number draws nothing.
void PlayOnStack(int animation, type_battle_stack& stack, bool reaction) {
  if (!gpCombatManager || !gpCombatManager->presented || animation < 0) return;
  if (gSpellCastHooks.playEffectOnStack) {
    gSpellCastHooks.playEffectOnStack(animation, stack, kEffectFrameMs, reaction);
  } else if (gCombatHooks.playStackEffect) {
    gCombatHooks.playStackEffect(animation, stack);
  }
}

void PlaySample(const char* name, bool wait) {
  if (gpCombatManager && gpCombatManager->presented && name && gSpellCastHooks.playSample)
    gSpellCastHooks.playSample(name, wait);
}

// Waits for a sample started before without waiting.
void AwaitSample(const char* name) {
  if (gpCombatManager && gpCombatManager->presented && gSpellCastHooks.awaitSample)
    gSpellCastHooks.awaitSample(name);
}

// Whether the battle is shown is not tested here, so callers must check it first. Empty text is
// dropped, and no blank line reaches the log.
void Log(const std::string& text) {
  if (!text.empty() && gCombatHooks.addLogText) gCombatHooks.addLogText(text.c_str());
}

// The stack's place among the hit marks, or null outside them.
uint8_t* HitMark(combatManager& m, const type_battle_stack& stack) {
  // A slot at or past BATTLE_ARMY_SLOTS has no mark: Mark does nothing for it, Marked answers
  // false, and effects played on marked stacks pass it by.
  if (stack.side < 0 || stack.side >= BATTLE_SIDES || stack.slot < 0 || stack.slot >= BATTLE_ARMY_SLOTS)
    return nullptr;
  return &m.hitMarks[stack.side][stack.slot];
}

void Mark(combatManager& m, const type_battle_stack& stack) {
  if (uint8_t* mark = HitMark(m, stack)) *mark = 1;
}

bool Marked(combatManager& m, const type_battle_stack& stack) {
  const uint8_t* mark = HitMark(m, stack);
  return mark && *mark;
}

// The glow of spells 43 and 70 over the stacks given: the drawing flag, the colour shift through its
// steps with a redraw each, then the flag off.
void Glow(combatManager& m, const std::vector<type_battle_stack*>& stacks, uint32_t flag, bool rising) {
  if (!m.IsScreenShown() || stacks.empty()) return;
  std::vector<float> steps;
  // Rising makes twenty steps, 0.0 to 0.9 and then 1.0 down to 0.1; otherwise ten steps fade from
  // 1.0 to 0.1. No step ends at 0, so the shift is cleared and the field drawn once more at the
  // end.
  if (rising) {
    for (int i = 0; i <= 9; ++i) steps.push_back(static_cast<float>(i) / 10.0f);
    for (int i = 10; i >= 1; --i) steps.push_back(static_cast<float>(i) / 10.0f);
  } else {
    for (int i = 10; i >= 1; --i) steps.push_back(static_cast<float>(i) / 10.0f);
  }
  for (type_battle_stack* s : stacks) s->creature.flags |= flag;
  for (float shift : steps) {
    for (type_battle_stack* s : stacks) s->colourShift = shift;
    m.DrawBattlefield(true, false, false, 0, true, true);
  }
  for (type_battle_stack* s : stacks) {
    s->creature.flags &= ~flag;
    s->colourShift = 0.0f;
  }
  m.DrawBattlefield(true, false, false, 0, true, false);
}

// The pointers lead into the manager's own stack array, and the list depends on the marks of the
// latest collection or mass effect, so it must be taken before those are cleared.
std::vector<type_battle_stack*> MarkedStacks(combatManager& m) {
  std::vector<type_battle_stack*> list;
  for (auto& side : m.stacks) {
    for (type_battle_stack& s : side) {
      if (s.kind >= 0 && Marked(m, s)) list.push_back(&s);
    }
  }
  return list;
}

const char* NameByCount(const type_battle_stack* stack) {
  return stack ? stack->GetName() : "";
}

const char* ActiveName(const combatManager& m) {
  const type_battle_stack* a = m.activeSide >= 0 && m.activeSide < BATTLE_SIDES && m.activeSlot >= 0 &&
                                       m.activeSlot < BATTLE_SLOTS
                                   ? &m.stacks[m.activeSide][m.activeSlot]
                                   : nullptr;
  return a && a->kind >= 0 ? a->GetName() : "";
}

int ActiveCount(const combatManager& m) {
  if (m.activeSide < 0 || m.activeSide >= BATTLE_SIDES || m.activeSlot < 0 || m.activeSlot >= BATTLE_SLOTS)
    return 0;
  return m.stacks[m.activeSide][m.activeSlot].count;
}

void Disruptor(combatManager& m, type_battle_stack& target, const type_hero* hero, int level, int power, int side) {
  if (m.presented && gSpellCastHooks.flyDisruptor) gSpellCastHooks.flyDisruptor(side, target);
  const type_spell& record = gSpellTable[kSpellDisruptor];
  int64_t lost = record.values[level];
  if (hero && hero->id >= 0 && hero->id < HERO_COUNT) {
    const type_hero_specialty& specialty = gHeroSpecialtyTable[hero->id];
    if (specialty.kind == SPECIALTY_SPELL && specialty.subject == kSpellDisruptor) {
      // The division is whole and the bonus rounds up: hero level 10 against creature level 2
      // gives 10 / 3 = 3, and a table value of 4 adds ceil(3 * 4 * 0.03) = 1. The lower bound of 1
      // keeps the divisor above zero.
      const int share = hero->heroLevel / std::max(1, target.creature.level + 1);
      lost += static_cast<int64_t>(std::ceil(static_cast<double>(share) * record.values[level] * 0.03));
    }
  }
  const int before = target.creature.defence;
  // Defence stops at 0, and the log line below reports the difference from the earlier value
  // rather than the nominal loss: taking 8 from a defence of 5 leaves a drop of 5.
  target.creature.defence = static_cast<int32_t>(std::max<int64_t>(0, before - lost));
  PlayOnStack(record.animation, target, false);
  target.ApplySpellEffect(kSpellDisruptor, power, level, hero);
  if (m.shown) Log(FormatGeneralText(kTextDefenceLost, {before - target.creature.defence}));
}

void Berserk(combatManager& m, int hex, int level, int power, int side, const type_hero* hero, bool ability) {
  std::vector<type_battle_stack*> area;
  m.CollectStacksInSkillRadius(hex, level, area);
  for (type_battle_stack* s : area) {
    // Each stack in the area rolls for itself. One that resists loses the mark that the collecting
    // gave it, so PlaySpellOnMarked does not treat it as struck.
    if (!RollSpellSuccess(kSpellBerserk, side, *s, false, ability)) {
      if (uint8_t* mark = HitMark(m, *s)) *mark = 0;
    } else {
      s->ApplySpellEffect(kSpellBerserk, power, level, hero);
    }
  }
  m.PlaySpellOnMarked(kAnimationBerserk, false);
}

// With a target, only that stack is stripped. Without one, both sides' stacks and the obstacles
// made by spells are handled.
void Dispel(combatManager& m, type_battle_stack* target, int side, bool ability) {
  const type_spell& record = gSpellTable[kSpellDispel];
  auto strip = [](type_battle_stack& s) {
    for (int id = 0; id < BATTLE_EFFECTS; ++id) {
      // Poison is passed over, so it outlasts this spell on single targets and in the mass form
      // alike.
      if (id != kSpellPoison && s.HasEffect(id)) s.RemoveSpellEffect(id);
    }
  };
  if (target) {
    PlayOnStack(record.animation, *target, false);
    strip(*target);
    m.AnnounceCast(ability, kSpellDispel, target);
    return;
  }
  m.ClearHitMarks();
  for (auto& stacks : m.stacks) {
    for (type_battle_stack& s : stacks) {
      // No die is thrown here: any chance above zero is enough, and only a stack with no chance at
      // all keeps its effects.
      if (s.kind < 0 || m.GetSpellSuccessChance(kSpellDispel, side, s, false, true, ability) <= 0.0f) continue;
      strip(s);
      Mark(m, s);
    }
  }
  m.AnnounceCast(ability, kSpellDispel, nullptr);
  m.PlaySpellOnMarked(record.animation, false);
  // Every obstacle a spell made goes with the expert dispel.
  std::vector<int> made;
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    const int index = m.hexes[h].obstacle;
    if (index < 0 || !(m.hexes[h].flags & (0x4 | 0x8 | 0x10 | 0x20))) continue;
    // An obstacle covering several hexes is met once for each of them, so its index is kept only
    // once and it is removed a single time.
    if (std::find(made.begin(), made.end(), index) == made.end()) made.push_back(index);
  }
  std::sort(made.begin(), made.end());
  for (int index : made) {
    if (index >= static_cast<int>(m.obstacles.size())) continue;
    // The animation and the hex are copied before the removal, so playing them does not depend on
    // what RemoveObstacle leaves in the record.
    const int vanish = m.obstacles[static_cast<size_t>(index)].endAnimation;
    const int at = m.obstacles[static_cast<size_t>(index)].baseHex;
    m.RemoveObstacle(index);
    if (vanish >= 0 && m.presented && gSpellCastHooks.playEffectAtHex) gSpellCastHooks.playEffectAtHex(vanish, at, false);
  }
}

void Cure(combatManager& m, type_battle_stack* target, int side, const type_hero* hero, int level, int power,
          bool ability) {
  const type_spell& record = gSpellTable[kSpellCure];
  if (target) {
    target->Cure(level, power, hero);
    PlayOnStack(record.animation, *target, false);
    m.AnnounceCast(ability, kSpellCure, target);
    return;
  }
  m.ClearHitMarks();
  if (side >= 0 && side < BATTLE_SIDES) {
    for (type_battle_stack& s : m.stacks[side]) {
      // The mass form walks the caster's own array only. A hypnotised stack there acts for the
      // other side for now, so it gets no cure.
      if (s.kind < 0 || s.HasEffect(EFFECT_HYPNOTISED)) continue;
      if (m.GetSpellSuccessChance(kSpellCure, side, s, false, true, ability) <= 0.0f) continue;
      s.Cure(level, power, hero);
      Mark(m, s);
    }
  }
  m.AnnounceCast(ability, kSpellCure, nullptr);
  m.PlaySpellOnMarked(record.animation, false);
}

// With a target, the effect goes on that stack without a roll of its own here, as CastSpell has
// already made it for a hero's cast. Without one, ApplyEffectToAll rolls for each stack and leaves
// the marks that the glow or the animation then uses.
void EffectSpell(combatManager& m, int spell, type_battle_stack* target, bool needsTarget, const type_hero* hero,
                 int level, int power, int side, bool ability) {
  const type_spell& record = gSpellTable[spell];
  if (target) {
    target->ApplySpellEffect(spell, power, level, hero);
    m.AnnounceCast(ability, spell, target);
    if (spell == kSpellBloodlust) {
      Glow(m, {target}, STACK_FLAG_HUE_SHIFT, true);
    } else {
      PlayOnStack(record.animation, *target, false);
    }
    return;
  }
  // A spell that needed a target and found none ends here without effect or announcement, though a
  // hero's points are already spent by now.
  if (needsTarget) return;
  m.ApplyEffectToAll(hero, spell, level, power, side, ability);
  m.AnnounceCast(ability, spell, nullptr);
  if (spell == kSpellBloodlust) {
    Glow(m, MarkedStacks(m), STACK_FLAG_HUE_SHIFT, true);
  } else {
    m.PlaySpellOnMarked(record.animation, false);
  }
}

// Every stack's hit marks, layer, strike marker and shown count back to rest after a cast.
void ResetStackMarks(combatManager& m) {
  for (auto& side : m.stacks) {
    for (type_battle_stack& s : side) {
      // The manager's hitMarks array is not touched here; the area and mass casts clear it
      // themselves before they set marks.
      s.wasHit = 0;
      s.dying = 0;
      s.layerState = 4;
      s.strikeMarker = 0;
      s.countShown = -1;
    }
  }
}

// The enemy hero gains a fifth of the cost, rounded down: a cast of 16 points gives 3, and one
// below 5 gives nothing. The number of drainers decides only whether there is a gain and which
// wording is logged, not its size.
void ManaDrain(combatManager& m, int side, int32_t cost) {
  type_hero* enemy = m.heroes[1 - side];
  if (!enemy || cost < 5) return;
  const int gain = cost / 5;
  int64_t n = 0;
  for (auto& stacks : m.stacks) {
    for (const type_battle_stack& s : stacks) {
      // The controlling side counts, not the owner's array, so a drainer under the other side's
      // control feeds the hero of that side.
      if (s.kind == kKindManaDrainer && !s.IsGone() && s.count > 0 && s.GetControllingSide() != side) n += s.count;
    }
  }
  if (n <= 0) return;
  // The sum is made in 64 bits and capped, since spellPoints is stored in 16 bits and would
  // otherwise wrap.
  enemy->spellPoints = static_cast<int16_t>(std::min<int64_t>(INT16_MAX, static_cast<int64_t>(enemy->spellPoints) + gain));
  if (!m.shown) return;
  const type_creature& kind = gCreatureTable[kKindManaDrainer];
  Log(FormatGeneralText(n == 1 ? kTextDrainOne : kTextDrainMany,
                        {n == 1 ? kind.singularName.c_str() : kind.pluralName.c_str(), gain}));
  if (m.presented && gSpellCastHooks.playEffectAtHex) {
    // Both samples start without waiting and are awaited only after the two animations, so sound
    // and picture run together. Hexes 0 and 16 are the two ends of row 0, with the drain shown at
    // the caster's end and the filling at the enemy's.
    PlaySample("MagChDrn.wav", false);
    gSpellCastHooks.playEffectAtHex(kAnimationDrainFrom, side == 0 ? 0 : 16, false);
    PlaySample("MagChFil.wav", false);
    gSpellCastHooks.playEffectAtHex(kAnimationDrainTo, side == 0 ? 16 : 0, false);
    AwaitSample("MagChDrn.wav");
    AwaitSample("MagChFil.wav");
  }
}

}  // namespace

// --- spell areas --------------------------------------------------------------------------------------

void GetHexesInRadius(int hex, int radius, bool includeCentre, std::vector<int>& list) {
  // Hexes are appended and the list is not cleared first. A hex off the field or a negative radius
  // leaves it as it was.
  if (!IsHexOnField(hex) || radius < 0) return;
  const int r = HexRow(hex), c = HexColumn(hex);
  // Staggered rows are turned into two slanted axes on which distance is simple arithmetic. Row 3,
  // column 5 becomes u = 3, w = 6; going back, (3 + 6 + 1) / 2 = 5 is the column and 6 - 3 = 3 the
  // row.
  const int u = c - (r + 1) / 2, w = c + r / 2;
  for (int u2 = u - radius; u2 <= u + radius; ++u2) {
    for (int w2 = w - radius; w2 <= w + radius; ++w2) {
      const int du = u2 - u, dw = w2 - w;
      // Steps of the same sign on both axes are covered together, so the larger one counts; steps
      // of opposite sign add up. For example (1, 1) is the next hex in the same row, while (1, -1)
      // lies two rows away.
      const int distance = (du < 0) == (dw < 0) ? std::max(std::abs(du), std::abs(dw)) : std::abs(du) + std::abs(dw);
      if (distance > radius) continue;
      const int column = (u2 + w2 + 1) / 2, row = w2 - u2;
      // Only columns 1 to 15 and rows 0 to 10 are accepted, so an area near the edge is cut off
      // instead of running on into the neighbouring row.
      if (column < 1 || column > 15 || row < 0 || row > 10) continue;
      const int h = row * COMBAT_COLUMNS + column;
      if (h > COMBAT_HEXES - 1 || (!includeCentre && h == hex)) continue;
      list.push_back(h);
    }
  }
}

void GetHexesInSkillRadius(int hex, int skillLevel, std::vector<int>& list) {
  GetHexesInRadius(hex, kSkillRadius[std::clamp(skillLevel, 0, 3)], true, list);
}

void combatManager::CollectStacksInRadius(int hex, int radius, bool includeCentre,
                                          std::vector<type_battle_stack*>& list) {
  // The marks serve twice: they keep a stack met on a second hex from being listed again, and they
  // stay set afterwards for PlaySpellOnMarked.
  ClearHitMarks();
  std::vector<int> area;
  GetHexesInRadius(hex, radius, includeCentre, area);
  // The walk runs backwards through the area, which fixes the order of the list and so the order
  // in which Berserk rolls for the stacks; another order would give the rolls to different stacks.
  for (auto it = area.rbegin(); it != area.rend(); ++it) {
    type_battle_stack* s = hexes[*it].GetStack();
    if (!s || s->IsGone() || Marked(*this, *s)) continue;
    Mark(*this, *s);
    list.push_back(s);
  }
}

void combatManager::CollectStacksInSkillRadius(int hex, int skillLevel, std::vector<type_battle_stack*>& list) {
  CollectStacksInRadius(hex, kSkillRadius[std::clamp(skillLevel, 0, 3)], true, list);
}

// Gives the hex number i of a wall, where i = 1 lies one row back and leans by side. From hex 90
// (row 5, column 5), side 0 gets 73 and side 1 gets 72; i = 2 is 56 for both. Nothing bounds the
// result: hex 10 with i = 2 gives -24, so callers must test it.
int WallHex(int hex, int i, int side) {
  if (i <= 0) return hex;
  if (i >= 2) return hex - 34;
  const bool oddRow = HexRow(hex) % 2 == 1;
  if (oddRow) return side == 0 ? hex - 17 : hex - 18;
  return side == 0 ? hex - 16 : hex - 17;
}

// Aimed at hex 90 in odd row 5, the second cell 74 lies in an even row and moves to 73, and from
// level 2 the third is 56. Aimed at 73 in even row 4, the cells are 73, 57 and 39 unmoved. Cells
// may be negative near row 0.
void ForceFieldHexes(int hex, int skillLevel, std::vector<int>& list) {
  const bool aimedOdd = hex >= 0 && HexRow(hex) % 2 == 1;
  auto cell = [&](int h) {
    // A cell of an even row moves one hex to the left when the aimed hex lies in an odd row.
    if (aimedOdd && h >= 0 && HexRow(h) % 2 == 0) --h;
    list.push_back(h);
  };
  list.push_back(hex);
  cell(hex - 16);
  if (skillLevel >= 2) cell(hex - 34);
}

// A side's first summoning fixes its kind: with none recorded (a negative value) any elemental
// will do, afterwards only the same one. A side with 20 stacks can take no more.
bool CanSummonElemental(int spell, int side) {
  const combatManager* m = gpCombatManager;
  if (!m || side < 0 || side >= BATTLE_SIDES || m->stackCount[side] > 19) return false;
  if (m->summonedKind[side] < 0) return true;
  return GetElementalForSpell(spell) == m->summonedKind[side];
}

// --- the casting ------------------------------------------------------------------------------------------

void combatManager::ClearHitMarks() {
  // The size in bytes serves as the number of elements, which holds only while each mark is a
  // single byte.
  std::fill(&hitMarks[0][0], &hitMarks[0][0] + sizeof hitMarks, 0);
}

// A hero's line takes its name from sideToAct and the shared cast texts. An ability has a text of
// its own for some spells, often in one wording for a single creature and another for several.
std::string FormatCastAnnouncement(bool abilityCaster, int spell, const type_battle_stack* target) {
  const combatManager* m = gpCombatManager;
  if (!m || !IsSpell(spell)) return "";
  const char* spellName = gSpellTable[spell].name.c_str();
  const char* targetName = NameByCount(target);
  if (!abilityCaster) {
    const int side = m->sideToAct;
    const type_hero* hero = side >= 0 && side < BATTLE_SIDES ? m->heroes[side] : nullptr;
    const char* heroName = hero ? hero->name : "";
    return target ? FormatGeneralText(kTextHeroCastOn, {heroName, spellName, targetName})
                  : FormatGeneralText(kTextHeroCast, {heroName, spellName});
  }
  const bool one = target && target->count == 1;
  switch (spell) {
    case kSpellCurse:
      return FormatGeneralText(558, {targetName});
    case kSpellBlind:
      return FormatGeneralText(557, {targetName});
    case kSpellStoneGaze:
      return FormatGeneralText(one ? 559 : 560, {targetName});
    case kSpellPoison:
      return FormatGeneralText(one ? 562 : 563, {targetName});
    case kSpellBind:
      return FormatGeneralText(561, {targetName});
    case kSpellDisease:
      return FormatGeneralText(one ? 554 : 555, {targetName});
    case kSpellParalyze:
      return FormatGeneralText(one ? 564 : 565, {targetName});
    case kSpellAge: {
      int lost = 0;
      if (target) {
        // The loss is read from the target's present hit points, so the effect must be applied
        // before this line is built. A base of 25 with a factor of 1.1 gives 27.5 + 0.95, cut to
        // 28; at 14 hit points now, the loss is 14.
        const int full = static_cast<int>(static_cast<float>(target->baseHitPoints) * target->hitPointFactor + 0.95f);
        lost = full - target->creature.hitPoints;
      }
      return FormatGeneralText(one ? 552 : 553, {targetName, lost});
    }
    case kSpellDispelAbility:
      return FormatGeneralText(556, {targetName});
    default: {
      // The general line is built from two texts: the acting stack and the spell first, then the
      // target's part only when there is one.
      std::string line = FormatGeneralText(ActiveCount(*m) == 1 ? 566 : 567, {ActiveName(*m), spellName});
      if (target) line += FormatGeneralText(568, {targetName});
      return line;
    }
  }
}

void combatManager::AnnounceCast(bool abilityCaster, int spell, const type_battle_stack* target) {
  if (!shown) return;
  Log(FormatCastAnnouncement(abilityCaster, spell, target));
}

void combatManager::ShowSpellResisted(type_battle_stack& stack) {
  if (!shown) return;
  // The sound starts before the animation and is awaited after it, so the two overlap.
  PlaySample("MagicRes.wav", false);
  Log(FormatGeneralText(kTextResisted,
                        {stack.GetName(), GeneralText(stack.count == 1 ? kTextCreature : kTextCreatures)}));
  PlayOnStack(kAnimationResisted, stack, false);
  AwaitSample("MagicRes.wav");
}

void combatManager::ApplyEffectToAll(const type_hero* hero, int spell, int skillLevel, int power, int side,
                                     bool abilityCaster) {
  ClearHitMarks();
  for (auto& stacks : this->stacks) {
    for (type_battle_stack& s : stacks) {
      if (s.kind < 0 || s.HasEffect(EFFECT_HYPNOTISED)) continue;
      const int chance = SpellChancePercent(GetSpellSuccessChance(spell, side, s, false, true, abilityCaster));
      gBattleDrawTag = "mass effect";
      // The roll runs from 1 to 100, so a chance of 0 never passes and 100 always does. It is
      // drawn even in those cases; skipping it would shift every later number of the battle's
      // random stream.
      const int roll = Rand() % 100 + 1;
      if (roll > chance) continue;
      s.ApplySpellEffect(spell, power, skillLevel, hero);
      Mark(*this, s);
    }
  }
}

// Besides the animation this settles the deaths: a marked stack with no creatures left that is not
// yet gone is killed here. That part runs in a hidden battle too, so it must not move behind the
// test for presentation.
void combatManager::PlaySpellOnMarked(int animation, bool reactions) {
  if (presented && gSpellCastHooks.playSpellOnMarked) gSpellCastHooks.playSpellOnMarked(animation, reactions);
  for (auto& side : stacks) {
    for (type_battle_stack& s : side) s.hitMarker = 0;
  }
  std::fill(std::begin(redrawArea), std::end(redrawArea), 0);
  bool died = false;
  for (auto& side : stacks) {
    for (type_battle_stack& s : side) {
      if (s.kind < 0 || !Marked(*this, s) || s.count > 0 || s.IsGone()) continue;
      s.Kill();
      // A destroyed war machine is also taken from the hero who owns it, otherwise the hero would
      // still have it.
      if (s.IsWarMachine() && s.side >= 0 && s.side < BATTLE_SIDES && heroes[s.side]) heroes[s.side]->LoseWarMachine(s.kind);
      died = true;
    }
  }
  if (died && IsScreenShown()) DrawBattlefield(true, false, false, 0, true, false);
}

// For an ability the caller's skillLevel and power apply, except that magic plains raise the level
// to 3; for a hero both are worked out here. A secondHex other than -1 is the second hex of
// teleport or sacrifice, and for other spells the hex a backlash turns to.
void CastSpell(int spell, int hex, bool abilityCaster, int secondHex, int skillLevel, int power) {
  combatManager* mp = gpCombatManager;
  if (!mp || !IsSpell(spell)) return;
  combatManager& m = *mp;
  const type_spell& record = gSpellTable[spell];
  // 1. Who casts.
  const int side = std::clamp(m.sideToAct, 0, 1);
  // The hero stays null for an ability, so later steps may use it without a test only where
  // abilityCaster is false.
  type_hero* hero = abilityCaster ? nullptr : m.heroes[side];
  type_hero* enemyHero = m.heroes[1 - side];
  // 2. The skill level.
  int level = m.magicPlains ? 3 : abilityCaster ? std::clamp(skillLevel, 0, 3) : hero ? hero->GetSchoolLevel(record.schools) : 0;
  int32_t cost = 0;
  if (!abilityCaster) {
    // 3a. What forbids a hero's cast; nothing is spent then.
    const bool forbidden = m.cursedGround || m.spellsForbidden || !hero ||
                           hero->worn[kSpellBookSlot].id != ARTIFACT_SPELL_BOOK ||
                           (m.heroes[0] && m.heroes[0]->IsWearing(ARTIFACT_NO_SPELLS)) ||
                           (m.heroes[1] && m.heroes[1]->IsWearing(ARTIFACT_NO_SPELLS));
    if (forbidden) {
      const std::string text = FormatGeneralText(kTextCastForbidden, {hero ? hero->name : ""});
      ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
      return;
    }
    // The cost is checked before it is spent: spending clamps at 0 and would let a poor hero cast free.
    cost = hero->GetSpellCost(spell, m.armies[1 - side], m.magicPlains != 0);
    if (cost > hero->spellPoints) return;
    // 3b. The enemy hero's eagle eye.
    if (enemyHero && spell < SPELL_COUNT && !enemyHero->learnedSpells[spell]) {
      // Each skill level reaches one spell level further: 1 notes spells up to level 2, 2 up to
      // level 3, 3 up to level 4. A spell the enemy hero already knows makes no roll, and a
      // success is only noted for that side here, not learned.
      const int eye = enemyHero->GetSkillLevel(SKILL_EAGLE_EYE);
      if (eye >= 1 && eye + 1 >= record.level) {
        const int chance = static_cast<int>(enemyHero->GetEagleEyeChance() * 100.0f);
        gBattleDrawTag = "eagle eye";
        if (RandomInRange(1, 100) <= chance) m.notedSpells[1 - side].insert(spell);
      }
    }
    // 3c. The cost and the cast mark.
    hero->SpendSpellPoints(cost);
    // The mark stops CanHeroCastNow until NewRound clears it. Cost and mark come before the target
    // is looked up, so a cast that is resisted or finds nobody still uses both.
    m.heroHasCast[side] = 1;
    // 3d. A person's spell button waits for the next round.
    int owner = m.owners[side];
    if (owner < 0 || owner >= MAX_PLAYERS) owner = 0;
    if (gpGame && gpGame->players[owner].IsHuman() && !m.repeatedCasting && m.shown && gpCombatWindow)
      gpCombatWindow->SendCommand(5, COMBAT_ID_SPELLBOOK, 0x4008);
  }
  // 4. The turn highlight comes off while the spell plays.
  if (m.presented && gSpellCastHooks.turnHighlight) gSpellCastHooks.turnHighlight(false);
  // 5. The target.
  const bool needsTarget = SpellNeedsTarget(spell, level);
  // Null means either an area or mass form, or a needed target that was not found; needsTarget
  // tells the two apart in the branches below.
  type_battle_stack* target =
      IsHexOnField(hex) && needsTarget ? m.GetSpellTargetStack(spell, side, hex, true, abilityCaster) : nullptr;
  // 6. The hero's power and its casting animation.
  if (!abilityCaster) {
    // The caller's power is replaced for a hero's cast. Only spells flagged as timed add the
    // hero's duration bonus, so other spells gain nothing from it.
    power = m.sidePower[side] + ((record.flags & SPELL_FLAG_TIMED) ? hero->GetSpellDurationBonus() : 0);
    if (m.presented && gSpellCastHooks.heroCastAnimation) gSpellCastHooks.heroCastAnimation(side, true);
  }
  // 7. Backlash turns the spell onto the caster's own stack.
  bool turned = false;
  // Teleport and sacrifice use secondHex for themselves, so for them it never means a backlash.
  // Otherwise the new target is looked up as if the other side were casting, and the flag is
  // passed on to the chance of success.
  if (secondHex != -1 && spell != kSpellTeleport && spell != kSpellSacrifice) {
    if (target) PlayOnStack(gSpellTable[kSpellBacklash].animation, *target, false);
    target = m.GetSpellTargetStack(spell, 1 - side, secondHex, false, abilityCaster);
    turned = true;
  }
  // 8. The resistance roll of a hero's cast.
  bool resisted = false;
  if (!abilityCaster && target) {
    const int chance = SpellChancePercent(m.GetSpellSuccessChance(spell, side, *target, turned, true, false));
    gBattleDrawTag = "cast resist";
    // With a chance of 70, rolls of 71 to 100 resist. Abilities do not roll here, and neither does
    // a cast without a single target.
    const int roll = Rand() % 100 + 1;
    if (roll > chance) {
      m.ShowSpellResisted(*target);
      resisted = true;
    }
  }
  if (!resisted) {
    // 9. The cast sound.
    PlaySample(record.castSound, false);
    // 10. By spell.
    if (IsFieldSpell(spell)) {
      // This branch is tested first and gets both hexes as well as the target, which may be null.
      m.CastFieldSpell(spell, hex, abilityCaster, secondHex, level, power, target);
    } else if (IsEffectSpell(spell) || spell == kSpellBloodlust) {
      EffectSpell(m, spell, target, needsTarget, hero, level, power, side, abilityCaster);
    } else if (spell == kSpellDispel) {
      // A missing target lets Dispel or Cure go on only in the mass form; without this test a
      // failed single cast would reach every stack they cover.
      if (target || !needsTarget) Dispel(m, target, side, abilityCaster);
    } else if (spell == kSpellCure) {
      if (target || !needsTarget) Cure(m, target, side, hero, level, power, abilityCaster);
    } else if (spell == kSpellDisruptor) {
      if (target) Disruptor(m, *target, hero, level, power, side);
    } else if (spell == kSpellBerserk) {
      // Berserk works from the aimed hex and gathers its own stacks, so the target found above is
      // not passed.
      Berserk(m, hex, level, power, side, hero, abilityCaster);
    } else if (spell == kSpellStoneGaze) {
      if (target) {
        target->ApplySpellEffect(spell, power, level, hero);
        m.AnnounceCast(abilityCaster, spell, target);
        Glow(m, {target}, STACK_FLAG_SATURATION, false);
      }
    } else if (spell == kSpellPoison || spell == kSpellBind || spell == kSpellAge) {
      if (target) {
        // The effect goes on before the announcement because the line for age measures the hit
        // points already lost. No hero is passed for these three.
        target->ApplySpellEffect(spell, power, level, nullptr);
        m.AnnounceCast(abilityCaster, spell, target);
        PlayOnStack(record.animation, *target, spell == kSpellPoison);
      }
    } else if (spell == kSpellDispelAbility) {
      if (target) {
        // Unlike Dispel, this starts at id 10 and removes only effects whose spell has a positive
        // targetSide; the others stay on the stack.
        for (int id = 10; id < BATTLE_EFFECTS; ++id) {
          if (gSpellTable[id].targetSide > 0 && target->HasEffect(id)) target->RemoveSpellEffect(id);
        }
        m.AnnounceCast(abilityCaster, spell, target);
        PlayOnStack(record.animation, *target, false);
      }
    }
  }
  // 11. Every cast ends with the stacks at rest and the hero's animation over.
  ResetStackMarks(m);
  // Nothing returns between the start of this animation and here, so a resisted cast also ends it
  // and gets the turn highlight back. An early return added in between would leave the hero
  // casting and the highlight off.
  if (!abilityCaster && m.presented && gSpellCastHooks.heroCastAnimation) gSpellCastHooks.heroCastAnimation(side, false);
  if (m.presented && gSpellCastHooks.turnHighlight) gSpellCastHooks.turnHighlight(true);
  // 12. Mana drain by the creatures that feed on spells.
  if (!abilityCaster) ManaDrain(m, side, cost);
}
