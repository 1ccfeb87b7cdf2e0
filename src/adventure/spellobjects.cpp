// Spell and skill objects: shrines that teach a spell, the guarded spell treasure, teaching stones that
// give a spell, a secondary skill or a primary skill point, spell scrolls and skill teachers. A spell is
// learned only with a spell book worn and a level at most the hero's wisdom level + 2.
#include <algorithm>
#include <cstdint>
#include <string>

#include "adventure/advmgr.h"
#include "adventure/treasureobjects.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "ai/aiartifacts.h"
#include "combat/spell.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "shell/normaldialog.h"

using namespace treasure;

namespace {

// Carries out a hero's visit to the objects that hand out a spell, a skill or a scroll. What a
// visit gives is unpacked from the cell's object data and checked before the hero changes, and the
// texts here appear only when ask is set. Shrines and teachers stay on the map, the guarded
// treasure only loses its full bit, and stones and carried scrolls are removed. Where guards stand
// in the way, nothing is given until the fight is won and the level-ups are run.
enum : int {
  kRowBackpackFull = 2,
  kRowScrollGuardsBeaten = 8,
  kRowTreasureQuestion = 105,
  kRowTreasureWon = 106,
  kRowTreasureTooHigh = 108,
  kRowTreasureNoBook = 109,
  kRowTreasureGone = 107,
  kRowTeaching = 115,
  kRowShrineTooHigh = 130,
  kRowShrineNoBook = 131,
  kRowScroll = 135,
  kRowSkillTaught = 171,
  kRowSkillKnown = 172,
  kRowSkillsFull = 173,
  kRowShrineKnown = 174,
};
constexpr int kTreasureGuardKind = 116;
constexpr int32_t kTreasureGuardCount = 40;
constexpr int kTreasureEscortKind = 117;
constexpr int32_t kTreasureEscortCount = 20;
constexpr int kTreasureEscortStacks = 2;
constexpr int kTreasureLuckLoss = -2;
constexpr int kLuckDown = 13;
constexpr int kSkillLevelsPerPicture = 3;
constexpr int kMaxPrimarySkill = 99;

DialogPicture SpellPicture(int spell) {
  return {PICTURE_SPELL, spell};
}

// The picture of a secondary skill at level 1.
DialogPicture SkillPicture(int skill) {
  // Pictures run three to a skill with one block of three ahead of skill 0: skill 0 gives 3, skill
  // 5 gives 18.
  return {PICTURE_SECONDARY_SKILL, (skill + 1) * kSkillLevelsPerPicture};
}

// printf "%s'%s'." of a row and a spell's name.
std::string SpellText(int row, int spell) {
  return std::string(AdventureEventText(row)) + "'" + SpellName(spell) + "'.";
}

std::string Appended(const std::string& text, int row) {
  return text + " " + AdventureEventText(row);
}

void RaisePrimarySkill(type_hero& hero, int skill) {
  int8_t& value = hero.primarySkill[skill];
  // The sum is computed as int, so it can't wrap in the int8_t. 99 stays 99, and a negative value
  // comes up to at least 0.
  value = static_cast<int8_t>(std::clamp(value + 1, 0, kMaxPrimarySkill));
}

// Used for a scroll won in a fight. False means it was not placed, and the caller then leaves the
// object on the map.
bool CarryScroll(type_hero& hero, int spell) {
  const bool placed = hero.AddArtifact({ARTIFACT_SPELL_SCROLL, spell});
  if (placed && !IsHumanPlayer(hero.owner)) AIEquipArtifactsFromBackpack(hero);
  return placed;
}

}  // namespace

void advManager::VisitSpellShrine(type_hero& hero, type_map_cell& cell, int row, int kind, bool ask) {
  const int32_t spell = SignedField(cell.objectData, 13, 10);
  if (!ValidSpell(spell)) return;
  const std::string text = SpellText(row, spell);
  // Marked before the checks below, so a hero who is turned away has still visited the shrine.
  MarkObjectVisitedByTeam(kind);
  MarkVisitorBits(cell, hero);
  // The order decides which text is shown: a hero who knows the spell is told so even with no book
  // worn.
  if (KnowsSpell(hero, spell)) {
    if (ask) Show(Appended(text, kRowShrineKnown));
  } else if (hero.worn[WORN_SLOT_SPELL_BOOK].id != ARTIFACT_SPELL_BOOK) {
    if (ask) Show(Appended(text, kRowShrineNoBook));
  } else if (!MayLearnSpell(hero, spell)) {
    if (ask) Show(Appended(text, kRowShrineTooHigh));
  } else {
    if (ask) Show(text, {SpellPicture(spell)});
    LearnSpell(hero, spell);
  }
}

void advManager::VisitGuardedSpellTreasure(type_hero& hero, type_map_cell& cell, uint32_t position,
                                           bool ask) {
  if (ask) {
    ClearBottomPanelRequest();
    if (!Ask(AdventureEventText(kRowTreasureQuestion))) return;
  } else if (!ComputerWantsObject(hero, position)) {
    return;
  }
  // Set after consent but before the fight: declining leaves no mark, losing to the guards does.
  MarkVisitorBits(cell, hero);
  // Bit 0 is 1 while the treasure still holds its spell. An empty one costs the visitor 2 luck,
  // shown as two luck pictures, and a computer's hero pays as well.
  if (!Field(cell.objectData, 0, 1)) {
    if (ask) Show(AdventureEventText(kRowTreasureGone), {{kLuckDown, 0}, {kLuckDown, 0}});
    TakeHeroStateBonus(hero, HERO_BIT_SPELL_TREASURE, 0, kTreasureLuckLoss);
    return;
  }
  // Any result but 0 ends the visit with bit 0 still set, so the treasure stays full for a later
  // attempt.
  int32_t guards = kTreasureGuardCount;
  if (FightGuards(&hero, kTreasureGuardKind, &guards, position, kTreasureEscortKind, kTreasureEscortCount,
                  kTreasureEscortStacks) != 0)
    return;
  // Must come before MayLearnSpell, so that wisdom gained from this fight already counts.
  RunLevelUps(hero);
  const int32_t spell = SignedField(cell.objectData, kSpellTreasureSpellShift, kSpellTreasureSpellBits);
  // Cleared before the book and wisdom checks: a hero who beats the guards but can't learn the
  // spell empties the treasure all the same.
  cell.objectData = WithField(cell.objectData, 0, 1, 0);
  if (!ValidSpell(spell)) return;
  const std::string text = SpellText(kRowTreasureWon, spell);
  if (hero.worn[WORN_SLOT_SPELL_BOOK].id != ARTIFACT_SPELL_BOOK) {
    if (ask) Show(Appended(text, kRowTreasureNoBook));
  } else if (!MayLearnSpell(hero, spell)) {
    if (ask) Show(Appended(text, kRowTreasureTooHigh));
  } else {
    LearnSpell(hero, spell);
    if (ask) Show(text, {SpellPicture(spell)});
  }
}

void advManager::VisitTeachingObject(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  // The low three bits pick the gift: 2 a spell, 1 a secondary skill, 0 a primary skill. A spell
  // or skill the hero can't take turns kind into 0, so the primary skill from bits 3 to 5 is the
  // fallback.
  int32_t kind = SignedField(cell.objectData, 0, 3);
  if (kind == 2) {
    const int32_t spell = SignedField(cell.objectData, 13, 10);
    if (ValidSpell(spell) && !KnowsSpell(hero, spell) && MayLearnSpell(hero, spell)) {
      if (ask) Show(AdventureEventText(kRowTeaching), {SpellPicture(spell)});
      LearnSpell(hero, spell);
    } else {
      kind = 0;
    }
  } else if (kind == 1) {
    const int32_t skill = SignedField(cell.objectData, 6, 7);
    // A skill the hero has already is not raised here: the stone teaches the primary skill instead.
    if (ValidSecondarySkill(skill) && hero.GetSkillLevel(skill) == 0 &&
        hero.AddSecondarySkill(skill, 1) > 0) {
      if (ask) Show(AdventureEventText(kRowTeaching), {SkillPicture(skill)});
    } else {
      kind = 0;
    }
  }
  // A separate if rather than an else, because the branches above may just have set kind to 0.
  if (kind == 0) {
    const int32_t primary = SignedField(cell.objectData, 3, 3);
    if (ValidPrimarySkill(primary)) {
      if (ask) Show(AdventureEventText(kRowTeaching), {{PICTURE_PRIMARY_SKILL + primary, 1}});
      RaisePrimarySkill(hero, primary);
    }
  } else if (kind != 1 && kind != 2) {
    LogBadVisitIndex("teaching kind", kind);
  }
  // Reached on every path, so the stone is used up even when its data was bad and nothing was
  // taught.
  RemoveObject(cell, position);
}

void advManager::VisitSpellScroll(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  // Tested first, so that nobody is asked to fight for a scroll there is no room for.
  if (BackpackFull(hero)) {
    if (ask) Show(AdventureEventText(kRowBackpackFull));
    return;
  }
  // Bit 31 tells the two layouts apart: set, the word refers to a guard record and holds the spell
  // in its low 8 bits; clear, the whole word is the spell id.
  if (Field(cell.objectData, 31, 1)) {
    VisitSpellScrollGuarded(hero, cell, position, ask);
    return;
  }
  const int32_t spell = cell.objectData;
  if (!ValidSpell(spell)) return;
  if (ask) Show(FormatRow(AdventureEventText(kRowScroll), {SpellName(spell)}), {SpellPicture(spell)});
  if (GiveArtifact(hero, ARTIFACT_SPELL_SCROLL, spell)) RemoveObject(cell, position);
}

void advManager::VisitSpellScrollGuarded(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  const type_map_guarded_message* record = GuardRecordOf(cell.objectData);
  const int32_t spell = static_cast<int32_t>(Field(cell.objectData, 0, 8));
  if (!record || !ValidSpell(spell)) return;
  bool placed = false;
  if (HasGuards(*record)) {
    if (ask) {
      // With guards the message is a yes or no question, and an empty one leads straight to the
      // fight. Without guards the same message is only shown.
      if (!record->message.empty() && !Ask(record->message)) return;
    } else if (!ComputerWantsObject(hero, position)) {
      return;
    }
    type_army guards = GuardArmy(*record);
    if (!FightGuardArmy(hero, guards)) return;
    RunLevelUps(hero);
    if (ask)
      Show(FormatRow(AdventureEventText(kRowScrollGuardsBeaten), {SpellName(spell)}), {SpellPicture(spell)});
    placed = CarryScroll(hero, spell);
  } else {
    if (ask) {
      Show(record->message.empty() ? FormatRow(AdventureEventText(kRowScroll), {SpellName(spell)})
                                   : record->message,
           {SpellPicture(spell)});
    }
    placed = GiveArtifact(hero, ARTIFACT_SPELL_SCROLL, spell);
  }
  // A scroll that could not be carried stays where it lies.
  if (placed) RemoveObject(cell, position);
}

void advManager::VisitSkillTeacher(type_hero& hero, type_map_cell& cell, bool ask) {
  MarkVisitorBits(cell, hero);
  MarkObjectVisitedByTeam(VISIT_KIND_SKILL_TEACHER);
  const int32_t skill = SignedField(cell.objectData, 13, 7);
  if (!ValidSecondarySkill(skill)) return;
  const std::string name = SecondarySkillName(skill);
  // Tested before the slot count, so a hero with full slots who has the skill is told that he
  // knows it.
  if (hero.GetSkillLevel(skill) > 0) {
    if (ask) Show(FormatRow(AdventureEventText(kRowSkillKnown), {name.c_str()}));
  } else if (hero.skillCount >= HERO_MAX_SKILLS) {
    if (ask) Show(FormatRow(AdventureEventText(kRowSkillsFull), {name.c_str()}));
  } else {
    if (ask) Show(FormatRow(AdventureEventText(kRowSkillTaught), {name.c_str()}), {SkillPicture(skill)});
    hero.AddSecondarySkill(skill, 1);
  }
}
