// The bonus objects: each improves the visiting hero once per battle (a hero state bit), once per hero
// (a bit of the hero's visited mask for the object's number) or, for two shrines, while they are full.
// The refusal row is shown only when asked and changes nothing. Primary skills stay within 0..99.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "base/format.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/movement.h"
#include "shell/dialoghooks.h"
#include "shell/normaldialog.h"
#include "shell/winmgr.h"

namespace {

// Runs the visit of a hero to each bonus object on the map, for a person at the screen (ask set)
// and for the computer (ask clear). Most handlers first test a mark that the bonus was already
// taken, show the refusal row if asked and leave with the hero unchanged; otherwise they show the
// granting row, change the hero and set the marks. Simple objects hand a row of settings to
// TakeStateBonus, TakeSkillBonus or VisitPaidChoice, while the odd ones spell out their own steps.
// Marks on the hero are what block a second bonus; the team's kind marks are not tested here.
enum : int { kAttack = 0, kDefence = 1, kPower = 2, kKnowledge = 3 };
constexpr int kMaxPrimarySkill = 99;
constexpr int kGold = 6;
constexpr int kResource5 = 5;
constexpr int32_t kBonusPrice = 1000;
constexpr int32_t kLevelGoldPrice = 2000;
constexpr int32_t kLevelResourcePrice = 10;
constexpr int kDiplomacySkill = 4;
constexpr int kAllSkillsLevelNeeded = 10;
constexpr int kCavalierKind = 10;
constexpr int kChampionKind = 11;
// Share of a stack that stays when creatures are traded for experience; the product is cut to a
// whole number, so 5 creatures leave 3.
constexpr double kArmyKeptShare = 0.7;
constexpr float kExperienceBonus = 1000.0f;
constexpr uint32_t kFullShrineBit = 0x40;  // type 48's data word
constexpr int32_t kDialogCancel = 30721;

// Picture types of the messages.
enum : int32_t {
  kPictureLuckUp = 11,
  kPictureLuckDown = 13,
  kPictureMoraleUp = 14,
  kPictureExperience = 17,
  kPictureCreature = 21,
  // The four primary pictures follow one another in the order of the skill enum, so skill 2 gives
  // picture 32.
  kPicturePrimary = 30,  // + skill
};

// Relies on the skill enum running 0..3 in picture order; the amount is the number shown with the
// picture.
DialogPicture Primary(int skill, int amount) {
  return {kPicturePrimary + skill, amount};
}

// The two-picture choice; the answer left in the window manager's result.
int32_t Choose(advManager& manager, int row, DialogPicture first, DialogPicture second) {
  manager.bottomPanelRequested = 0;
  // Clears the result before the dialog opens, so an answer left by an earlier dialog cannot be
  // taken for this one.
  if (gpWindowManager) gpWindowManager->result = -1;
  const DialogPicture pictures[2] = {first, second};
  ShowNormalDialog(AdventureEventText(row), DIALOG_MODE_CHOOSE_CANCEL, pictures, 2);
  return gpWindowManager ? gpWindowManager->result : -1;
}

// Adds in int and clamps before the narrowing to int8_t, so the sum cannot wrap: 98 raised by 2
// ends at 99.
void RaisePrimary(type_hero& hero, int skill, int amount) {
  int8_t& value = hero.primarySkill[skill];
  value = static_cast<int8_t>(std::clamp(value + amount, 0, kMaxPrimarySkill));
}

// The computer's rule of the attack-or-defence objects: the lower one, attack on a tie.
int LowerOfAttackAndDefence(const type_hero& hero) {
  // The comparison is strict, so equal values give attack: defence 3 against attack 3 picks
  // attack, defence 2 against attack 3 picks defence.
  return hero.primarySkill[kDefence] < hero.primarySkill[kAttack] ? kDefence : kAttack;
}

// Raises the day's allowance and what is left of it by the same amount, so the movement already
// spent stays the same.
void AddMovement(type_hero& hero, int32_t amount) {
  hero.movementOfDay += amount;
  hero.movementLeft += amount;
}

// Returns a reference, so a caller can subtract from the current player's gold directly. Without a
// current player it gives a local 0, which fails every price check here before anything is paid.
int32_t& Gold() {
  static int32_t none = 0;
  return gpCurrentPlayer ? gpCurrentPlayer->resources[kGold] : none;
}

void RedrawHeroList(advManager& manager, bool ask, bool bottomPanel) {
  // A computer's visit, or one without an open window, leaves the screen alone.
  if (!ask || !manager.window) return;
  manager.UpdateHeroList(-1, 1, 1);
  (void)bottomPanel;  // the bottom panel is drawn with the list while the window shows the hero
}

// A once-per-battle bonus: the state bit, morale, luck and movement, the kind mark.
struct StateBonus {
  // The hero flag that is both the test for a repeated visit and the mark set when the bonus is
  // granted.
  uint32_t bit;
  int morale, luck;
  // Movement points to add; 0 skips both the addition and the redraw.
  int32_t movement;
  int kind;
  int grantedRow, refusedRow;
};

// Grants one StateBonus. The flag is tested before anything else, so a hero who still carries it
// gets the refusal row and no second morale, luck or movement. The kind is marked for the team
// only on a granted visit.
void TakeStateBonus(advManager& manager, type_hero& hero, const StateBonus& b, bool ask,
                    std::initializer_list<DialogPicture> pictures) {
  if (hero.flags & b.bit) {
    if (ask) ShowRow(b.refusedRow);
    return;
  }
  if (ask) ShowRow(b.grantedRow, pictures);
  TakeHeroStateBonus(hero, b.bit, b.morale, b.luck);
  if (b.movement) {
    AddMovement(hero, b.movement);
    RedrawHeroList(manager, ask, false);
  }
  MarkObjectVisitedByTeam(b.kind);
}

// A once-per-hero raise of one primary skill by 1.
void TakeSkillBonus(type_hero& hero, const type_map_cell& cell, int slot, int skill, int kind, int grantedRow,
                    int refusedRow, bool ask) {
  // The slot picks one of the hero's visited masks and the data word tells which object of that
  // type this is, so another object of the same type can still raise the skill.
  if (HeroHasVisited(hero, slot, cell.objectData)) {
    if (ask) ShowRow(refusedRow);
    return;
  }
  if (ask) ShowRow(grantedRow, {Primary(skill, 1)});
  // A hero already at 99 gains nothing but is still marked, so the visit counts as used.
  RaisePrimary(hero, skill, 1);
  MarkObjectVisitedByTeam(kind);
  MarkHeroVisited(hero, slot, cell.objectData);
}

// A signed field of a data word.
int32_t SignedBits(int32_t word, int shift, int width) {
  // Shifts as unsigned so that no sign bits are drawn in from the left, then keeps the lowest
  // width bits.
  const uint32_t field = (static_cast<uint32_t>(word) >> shift) & ((1u << width) - 1u);
  const uint32_t sign = 1u << (width - 1);
  // Flipping the sign bit and subtracting it extends the sign. With width 4, field 15 becomes 7 -
  // 8 = -1 and field 3 becomes 11 - 8 = 3.
  return static_cast<int32_t>(field ^ sign) - static_cast<int32_t>(sign);
}

// Scales the amount by the hero's experience factor and cuts off the fraction.
int32_t LearningExperience(const type_hero& hero, float amount) {
  const float gained = amount * hero.GetExperienceFactor();
  // The largest int32_t rounds up to 2^31 as a float, so only a value strictly below it fits the
  // cast. The negated test also sends a NaN to the limit instead of into the cast.
  if (!(gained < static_cast<float>(std::numeric_limits<int32_t>::max())))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(gained);
}

// Paid once-per-hero choices (types 47 and 107): the kind is marked as soon as the mask is found clear,
// 1000 gold paid only when a bonus is taken.
struct PaidChoice {
  // slot is the hero's visited mask for the type, kind the mark set for the team.
  int slot, kind;
  int choiceRow, refusedRow, noGoldRow;
  int first, second;  // primary skills offered
};

}  // namespace

// Takes about three tenths of each stack out of the army and returns the experience for the hit
// points lost. It changes the army in place and leaves the experience for the caller to grant.
// Five creatures of 10 hit points leave 3, so 2 * 10 = 20 hit points are multiplied by the hero's
// factor.
int32_t TradeCreaturesForExperience(const type_hero& hero, type_army& army) {
  int64_t lostHitPoints = 0;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int32_t kind = army.kind[slot];
    const int32_t count = army.count[slot];
    // Skips empty slots and single creatures. Without this a stack of 1 would be cut to 0, as 0.7
    // loses its fraction; a stack of 2 still keeps 1.
    if (kind < 0 || count <= 1) continue;
    // A kind past the table's end would index outside gCreatureTable, so it is logged and its
    // stack left whole.
    if (kind >= CREATURE_KIND_COUNT) {
      LogBadVisitIndex("creature kind", kind);
      continue;
    }
    const int32_t kept =
        static_cast<int32_t>(static_cast<double>(static_cast<float>(count)) * kArmyKeptShare);
    army.count[slot] = kept;
    // Summed in 64 bits, since a large count times the hit points can pass the int32_t range.
    lostHitPoints += static_cast<int64_t>(count - kept) * gCreatureTable[kind].hitPoints;
  }
  const double gained = static_cast<double>(static_cast<float>(lostHitPoints) * hero.GetExperienceFactor());
  if (gained <= 0) return 0;
  // The cap is applied while the value is still a double, because casting a larger one to int32_t
  // would be undefined.
  return static_cast<int32_t>(std::min(gained, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

namespace {

// Shared course of the two paid objects. The computer's decisions come in ready made through the
// last two flags, which are read only when ask is clear.
void VisitPaidChoice(advManager& manager, type_hero& hero, type_map_cell& cell, const PaidChoice& c, bool ask,
                     bool computerTakes, bool computerPrefersSecond) {
  if (HeroHasVisited(hero, c.slot, cell.objectData)) {
    if (ask) ShowRow(c.refusedRow);
    return;
  }
  MarkObjectVisitedByTeam(c.kind);
  // Gold is checked before the choice is offered, so the subtraction below cannot take it under
  // zero.
  if (Gold() < kBonusPrice) {
    if (ask) ShowRow(c.noGoldRow);
    return;
  }
  int skill = c.first;
  if (ask) {
    const int32_t answer = Choose(manager, c.choiceRow, Primary(c.first, 1), Primary(c.second, 1));
    // A cancelled choice leaves before payment and before the hero is marked, so the same hero may
    // come back and buy later.
    if (answer == kDialogCancel) return;
    if (answer == DIALOG_RESULT_SECOND_PICTURE) skill = c.second;
  } else {
    if (!computerTakes) return;
    if (computerPrefersSecond) skill = c.second;
  }
  // Payment, raise and hero mark come together after the last way out, so none of them happens
  // without the others.
  Gold() -= kBonusPrice;
  RaisePrimary(hero, skill, 1);
  MarkHeroVisited(hero, c.slot, cell.objectData);
}

}  // namespace

// --- Type 4 and the paid choices -----------------------------------------------------------------------

void advManager::VisitAttackOrDefenceChoice(type_hero& hero, type_map_cell& cell, bool ask) {
  if (HeroHasVisited(hero, HERO_MASK_ATTACK_OR_DEFENCE, cell.objectData)) {
    if (ask) ShowRow(1);
    return;
  }
  int skill = kAttack;
  if (ask) {
    if (Choose(*this, 0, Primary(kAttack, 2), Primary(kDefence, 2)) == DIALOG_RESULT_SECOND_PICTURE)
      skill = kDefence;
  } else {
    // The computer raises its weaker skill by 2 where a person is asked.
    skill = LowerOfAttackAndDefence(hero);
  }
  RaisePrimary(hero, skill, 2);
  MarkHeroVisited(hero, HERO_MASK_ATTACK_OR_DEFENCE, cell.objectData);
}

void advManager::VisitBuyPowerOrKnowledge(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  const PaidChoice choice{
      HERO_MASK_BUY_POWER_OR_KNOWLEDGE, VISIT_KIND_BUY_POWER_OR_KNOWLEDGE, 71, 72, 73, kPower, kKnowledge};
  bool takes = false, prefersKnowledge = false;
  // Asks the computer's valuation only when a purchase is possible. VisitPaidChoice repeats the
  // mask and gold tests, because it also has to show the refusal rows for a person.
  if (!ask && !HeroHasVisited(hero, choice.slot, cell.objectData) && Gold() >= kBonusPrice) {
    takes = gVisitServices.aiMapObjectValue(hero, position) > 0;
    // The computer's hero evaluation keeps its two valuations of spell power and knowledge first.
    prefersKnowledge = hero.aiValuation[0] < hero.aiValuation[1];
  }
  VisitPaidChoice(*this, hero, cell, choice, ask, takes, prefersKnowledge);
}

void advManager::VisitBuyAttackOrDefence(type_hero& hero, type_map_cell& cell, bool ask) {
  const PaidChoice choice{
      HERO_MASK_BUY_ATTACK_OR_DEFENCE, VISIT_KIND_BUY_ATTACK_OR_DEFENCE, 158, 159, 160, kAttack, kDefence};
  bool takes = false;
  // The service answers whether the gold is worth more than the gain, here one experience step, so
  // the computer buys when the answer is false.
  if (!ask && !HeroHasVisited(hero, choice.slot, cell.objectData) && Gold() >= kBonusPrice)
    takes = !gVisitServices.aiIsResourceWorthCost(hero, kGold, kBonusPrice, hero.GetExperienceStep());
  VisitPaidChoice(*this, hero, cell, choice, ask, takes, LowerOfAttackAndDefence(hero) == kDefence);
}

// --- Once-per-battle bonuses ------------------------------------------------------------------------------

void advManager::VisitMoraleBonus(type_hero& hero, bool ask) {
  TakeStateBonus(*this, hero, {HERO_BIT_MORALE_BONUS, 1, 0, 0, VISIT_KIND_MORALE_BONUS, 21, 22}, ask,
                 {{kPictureMoraleUp, 0}});
}

void advManager::VisitLuckBonusEndMove(type_hero& hero, bool ask) {
  // This test repeats the one inside TakeStateBonus on purpose: without it a refused visit would
  // go on to the lines below and still take away the hero's movement.
  if (hero.flags & HERO_BIT_LUCK_END_MOVE) {
    if (ask) ShowRow(30);
    return;
  }
  TakeStateBonus(*this, hero, {HERO_BIT_LUCK_END_MOVE, 0, 2, 0, VISIT_KIND_LUCK_END_MOVE, 29, 30}, ask,
                 {{kPictureLuckUp, 0}});
  // Comes after the bonus and clears only what is left today; movementOfDay keeps its value.
  hero.movementLeft = 0;
  RedrawHeroList(*this, ask, false);
}

void advManager::VisitLuckBonus(type_hero& hero, bool ask) {
  TakeStateBonus(*this, hero, {HERO_BIT_LUCK_BONUS, 0, 1, 0, VISIT_KIND_LUCK_BONUS, 49, 50}, ask,
                 {{kPictureLuckUp, 0}});
}

void advManager::VisitMoraleAndMovement(type_hero& hero, bool ask) {
  TakeStateBonus(*this, hero,
                 {HERO_BIT_MORALE_AND_MOVEMENT, 1, 0, 400, VISIT_KIND_MORALE_AND_MOVEMENT, 57, 58}, ask,
                 {{kPictureMoraleUp, 0}});
}

void advManager::VisitLuckBonusB(type_hero& hero, bool ask) {
  TakeStateBonus(*this, hero, {HERO_BIT_LUCK_BONUS_B, 0, 1, 0, VISIT_KIND_LUCK_BONUS_B, 83, 82}, ask,
                 {{kPictureLuckUp, 0}});
}

void advManager::VisitMoraleAndLongMovement(type_hero& hero, bool ask) {
  TakeStateBonus(*this, hero,
                 {HERO_BIT_MORALE_LONG_MOVEMENT, 1, 0, 800, VISIT_KIND_MORALE_LONG_MOVEMENT, 95, 94}, ask,
                 {{kPictureMoraleUp, 0}});
}

void advManager::VisitLuckMoraleMovement(type_hero& hero, bool ask) {
  TakeStateBonus(*this, hero,
                 {HERO_BIT_LUCK_MORALE_MOVEMENT, 1, 1, 400, VISIT_KIND_LUCK_MORALE_MOVEMENT, 111, 110}, ask,
                 {{kPictureMoraleUp, 0}, {kPictureLuckUp, 0}});
}

void advManager::VisitMoraleMovementBonus(type_hero& hero, bool ask) {
  TakeStateBonus(*this, hero, {HERO_BIT_MORALE_MOVEMENT, 1, 0, 400, VISIT_KIND_MORALE_MOVEMENT, 166, 167},
                 ask, {{kPictureMoraleUp, 0}});
}

void advManager::VisitRandomLuck(type_hero& hero, type_map_cell& cell, bool ask) {
  // The cell is marked before the repeat test, so a refused visit marks it too.
  cell.MarkVisitedByTeam(hero.owner);
  constexpr uint32_t kAnyLuck = HERO_BIT_RANDOM_LUCK_MINUS_1 | HERO_BIT_RANDOM_LUCK_PLUS_1 |
                                HERO_BIT_RANDOM_LUCK_PLUS_2 | HERO_BIT_RANDOM_LUCK_PLUS_3;
  // One bit of the four is enough to refuse, whatever luck this cell holds.
  if (hero.flags & kAnyLuck) {
    if (ask) ShowRow(56);
    return;
  }
  // The luck sits in bits 13 to 16 of the data word as a signed number, so 15 in the field means
  // -1.
  const int32_t luck = SignedBits(cell.objectData, 13, 4);
  if (ask) ShowRow(55, {{luck > 0 ? kPictureLuckUp : kPictureLuckDown, 0}});
  uint32_t bit = 0;
  switch (luck) {
    case -1:
      bit = HERO_BIT_RANDOM_LUCK_MINUS_1;
      break;
    case 1:
      bit = HERO_BIT_RANDOM_LUCK_PLUS_1;
      break;
    case 2:
      bit = HERO_BIT_RANDOM_LUCK_PLUS_2;
      break;
    case 3:
      bit = HERO_BIT_RANDOM_LUCK_PLUS_3;
      break;
    default:
      break;
  }
  MarkObjectVisitedByTeam(VISIT_KIND_RANDOM_LUCK);
  if (bit) {
    TakeHeroStateBonus(hero, bit, 0, luck);
  } else {
    // Luck amounts without a bit of their own go straight onto the hero, with the sum held in the
    // int8_t range.
    hero.tempLuck = static_cast<int8_t>(std::clamp(hero.tempLuck + luck, -128, 127));
  }
}

void advManager::VisitDayOfWeekBonus(type_hero& hero, bool ask) {
  // Either bit refuses, so a hero who got luck on an odd day cannot add morale on an even one
  // while the bit stands.
  if (hero.flags & (HERO_BIT_WEEKDAY_LUCK | HERO_BIT_WEEKDAY_EVEN_MORALE)) {
    if (ask) ShowRow(63);
    return;
  }
  // Without a running game the day counts as 1, which gives the luck bonus.
  const int day = gpGame ? gpGame->day : 1;
  // Day 7 must be tested before the parity, because 7 is odd and would otherwise give luck alone.
  // Days 1, 3 and 5 give luck, 2, 4 and 6 morale, and 7 both, each with its own bit.
  if (day == 7) {
    if (ask) ShowRow(62, {{kPictureLuckUp, 0}, {kPictureMoraleUp, 0}});
    TakeHeroStateBonus(hero, HERO_BIT_WEEKDAY_LUCK, 0, 1);
    TakeHeroStateBonus(hero, HERO_BIT_WEEKDAY_EVEN_MORALE, 1, 0);
  } else if (day % 2 == 1) {
    if (ask) ShowRow(62, {{kPictureLuckUp, 0}});
    TakeHeroStateBonus(hero, HERO_BIT_WEEKDAY_LUCK, 0, 1);
  } else {
    if (ask) ShowRow(62, {{kPictureMoraleUp, 0}});
    TakeHeroStateBonus(hero, HERO_BIT_WEEKDAY_EVEN_MORALE, 1, 0);
  }
  MarkObjectVisitedByTeam(VISIT_KIND_DAY_OF_WEEK);
}

void advManager::VisitMoraleWeekday(type_hero& hero, bool ask) {
  // The ordinary and the seventh-day bonus have separate bits because they differ in size, 1 and 2
  // morale, but holding either one refuses the visit.
  if (hero.flags & (HERO_BIT_WEEKDAY_MORALE | HERO_BIT_WEEKDAY_SEVENTH)) {
    if (ask) ShowRow(141);
    return;
  }
  MarkObjectVisitedByTeam(VISIT_KIND_MORALE_WEEKDAY);
  if (gpGame && gpGame->day == 7) {
    if (ask) ShowRow(140, {{kPictureMoraleUp, 0}, {kPictureMoraleUp, 0}});
    TakeHeroStateBonus(hero, HERO_BIT_WEEKDAY_SEVENTH, 2, 0);
  } else {
    if (ask) ShowRow(140, {{kPictureMoraleUp, 0}});
    TakeHeroStateBonus(hero, HERO_BIT_WEEKDAY_MORALE, 1, 0);
  }
}

// --- Once-per-hero skills ---------------------------------------------------------------------------------

void advManager::VisitDefenceBonus(type_hero& hero, type_map_cell& cell, bool ask) {
  TakeSkillBonus(hero, cell, HERO_MASK_DEFENCE_BONUS, kDefence, VISIT_KIND_DEFENCE_BONUS, 39, 40, ask);
}

void advManager::VisitKnowledgeBonus(type_hero& hero, type_map_cell& cell, bool ask) {
  TakeSkillBonus(hero, cell, HERO_MASK_KNOWLEDGE_BONUS, kKnowledge, VISIT_KIND_KNOWLEDGE_BONUS, 59, 60, ask);
}

void advManager::VisitAttackBonus(type_hero& hero, type_map_cell& cell, bool ask) {
  TakeSkillBonus(hero, cell, HERO_MASK_ATTACK_BONUS, kAttack, VISIT_KIND_ATTACK_BONUS, 80, 81, ask);
}

void advManager::VisitPowerBonus(type_hero& hero, type_map_cell& cell, bool ask) {
  TakeSkillBonus(hero, cell, HERO_MASK_POWER_BONUS, kPower, VISIT_KIND_POWER_BONUS, 100, 101, ask);
}

void advManager::VisitAllSkillsBonus(type_hero& hero, type_map_cell& cell, bool ask) {
  if (HeroHasVisited(hero, HERO_MASK_ALL_SKILLS, cell.objectData)) {
    if (ask) ShowRow(67);
    return;
  }
  // Each level of the skill counts as two hero levels: a hero with skill level 2 needs level 6,
  // since 6 + 2 * 2 = 10. A hero turned away here is not marked and may return once strong enough.
  if (hero.heroLevel + 2 * hero.GetSkillLevel(kDiplomacySkill) < kAllSkillsLevelNeeded) {
    if (ask) ShowRow(68);
    return;
  }
  if (ask)
    ShowRow(66, {Primary(kAttack, 2), Primary(kDefence, 2), Primary(kPower, 2), Primary(kKnowledge, 2)});
  // Walks the skill enum from first to last, so it needs the four values to stay consecutive.
  for (int skill = kAttack; skill <= kKnowledge; ++skill) RaisePrimary(hero, skill, 2);
  MarkObjectVisitedByTeam(VISIT_KIND_ALL_SKILLS);
  MarkHeroVisited(hero, HERO_MASK_ALL_SKILLS, cell.objectData);
}

// --- Spell points
// -------------------------------------------------------------------------------------------

void advManager::VisitDoubleSpellPoints(type_hero& hero, type_map_cell& cell, bool ask) {
  // Marked ahead of every test, so an empty shrine also becomes known to the team.
  MarkObjectVisitedByTeam(VISIT_KIND_DOUBLE_SPELL_POINTS);
  if (!(static_cast<uint32_t>(cell.objectData) & kFullShrineBit)) {
    if (ask) ShowRow(75);
    return;
  }
  const int32_t target = 2 * hero.GetMaxSpellPoints();
  // The target is twice the normal maximum, 80 for a maximum of 40. A hero at or above it takes
  // nothing and leaves the shrine full for another visitor.
  if (hero.spellPoints >= target) {
    if (ask) ShowRow(76);
  } else {
    if (ask) ShowRow(74);
    // spellPoints is an int16_t, so the target is capped before the narrowing.
    hero.spellPoints = static_cast<int16_t>(std::min<int32_t>(target, std::numeric_limits<int16_t>::max()));
    // Clears just the full bit and keeps the rest of the data word, which also identifies the
    // shrine for the visited masks.
    cell.objectData = static_cast<int32_t>(static_cast<uint32_t>(cell.objectData) & ~kFullShrineBit);
    RedrawHeroList(*this, ask, true);
  }
  if (gpCurrentPlayer) MarkPlayerVisited(*gpCurrentPlayer, PLAYER_MASK_DOUBLE_SPELL_POINTS, cell.objectData);
}

void advManager::VisitRestoreSpellPoints(type_hero& hero, bool ask) {
  if (hero.flags & HERO_BIT_RESTORED_SPELL_POINTS) {
    if (ask) ShowRow(78);
    return;
  }
  MarkObjectVisitedByTeam(VISIT_KIND_RESTORE_SPELL_POINTS);
  const int32_t maximum = hero.GetMaxSpellPoints();
  // A hero with full points leaves without the state bit, so the visit is not used up and can be
  // repeated after spells were cast. The comparison also keeps points above the maximum from being
  // lowered.
  if (hero.spellPoints >= maximum) {
    if (ask) ShowRow(79);
    return;
  }
  if (ask) ShowRow(77);
  hero.spellPoints = static_cast<int16_t>(std::min<int32_t>(maximum, std::numeric_limits<int16_t>::max()));
  hero.flags |= HERO_BIT_RESTORED_SPELL_POINTS;
  RedrawHeroList(*this, ask, true);
}

// --- Experience
// -----------------------------------------------------------------------------------------------

void advManager::VisitArmyForExperience(type_hero& hero, bool ask) {
  if (hero.flags & HERO_BIT_ARMY_FOR_EXPERIENCE) {
    if (ask) ShowRow(133);
    return;
  }
  // The army is cut here, before the message, because the text has to name the experience gained.
  const int32_t experience = TradeCreaturesForExperience(hero, hero.army);
  if (experience > 0) {
    if (ask) {
      std::string text;
      FormatChecked(text, AdventureEventText(132), {experience});
      ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
    }
    hero.GainExperience(experience, true, true);
  } else if (ask) {
    ShowRow(134);
  }
  // Set even when no stack was large enough to trade, so that visit is used up as well.
  hero.flags |= HERO_BIT_ARMY_FOR_EXPERIENCE;
}

void advManager::VisitExperienceBonus(type_hero& hero, type_map_cell& cell, bool ask) {
  if (HeroHasVisited(hero, HERO_MASK_EXPERIENCE_BONUS, cell.objectData)) {
    if (ask) ShowRow(144);
    return;
  }
  // Worked out once, so the picture shows the same amount the hero receives, with the factor
  // already in it.
  const int32_t experience = LearningExperience(hero, kExperienceBonus);
  if (ask) ShowRow(143, {{kPictureExperience, experience}});
  hero.GainExperience(experience, false, true);
  MarkHeroVisited(hero, HERO_MASK_EXPERIENCE_BONUS, cell.objectData);
  MarkObjectVisitedByTeam(VISIT_KIND_EXPERIENCE_BONUS);
  // The level step runs last, when the experience is in and the object is already marked as used.
  hero.LevelUp();
}

void advManager::VisitLevelUp(type_hero& hero, type_map_cell& cell, bool ask) {
  if (HeroHasVisited(hero, HERO_MASK_LEVEL_UP, cell.objectData)) {
    if (ask) ShowRow(147);
    return;
  }
  // Cell and kind are marked before the price is settled, so the team knows the object even if the
  // hero cannot pay or declines.
  cell.MarkVisitedByTeam(gCurrentPlayerIndex);
  MarkObjectVisitedByTeam(VISIT_KIND_LEVEL_UP);
  const int64_t step = hero.GetExperienceStep();
  // The step is held to 0..int32_t maximum, because the gain is passed on as an int32_t.
  const int32_t gain =
      static_cast<int32_t>(std::clamp<int64_t>(step, 0, std::numeric_limits<int32_t>::max()));
  const DialogPicture label{kPictureExperience, -1};
  int resource = -1;
  int32_t price = 0;
  // Bits 13 to 15 choose the price: 0 is free, 1 costs 2000 gold, 2 costs 10 of resource 5. Other
  // values leave resource at -1 and take the free path without a message.
  switch (SignedBits(cell.objectData, 13, 3)) {
    case 0:
      if (ask) ShowRow(148, {label});
      break;
    case 1:
      resource = kGold;
      price = kLevelGoldPrice;
      break;
    case 2:
      resource = kResource5;
      price = kLevelResourcePrice;
      break;
    default:
      break;
  }
  if (resource >= 0) {
    const bool gold = resource == kGold;
    // The funds are checked before the question, so a person is not offered a price the player
    // cannot pay.
    if (!gpCurrentPlayer || gpCurrentPlayer->resources[resource] < price) {
      if (ask) ShowRow(gold ? 150 : 152);
      return;
    }
    if (ask) {
      // Declining returns before the hero's mask is set, so the offer stays open for a later
      // visit.
      if (!AskRow(gold ? 149 : 151, {label})) return;
    } else if (gVisitServices.aiIsResourceWorthCost(hero, resource, price, gain)) {
      return;
    }
    // Reached only after the check above found a current player with enough of the resource.
    gpCurrentPlayer->resources[resource] -= price;
  }
  hero.GainExperience(gain, false, true);
  MarkHeroVisited(hero, HERO_MASK_LEVEL_UP, cell.objectData);
  hero.LevelUp();
}

// --- Movement and upgrade -------------------------------------------------------------------------------

void advManager::VisitMovementAndUpgrade(type_hero& hero, bool ask) {
  bool movement = false;
  // The flag limits the movement bonus alone; the upgrade below is tried on every visit.
  if (!(hero.flags & HERO_STABLES)) {
    hero.flags |= HERO_STABLES;
    AddMovement(hero, gMovementConstants.stablesLand);
    movement = true;
  }
  // Counted before the upgrade, since afterwards the stacks would no longer be found under the old
  // kind and the message would miss them.
  const bool upgrade = hero.CountStacksOfType(kCavalierKind) > 0;
  if (upgrade) hero.UpgradeCavaliers();
  if (ask) {
    // The four rows are laid out by the two outcomes: 136 nothing, 137 movement, 138 upgrade, 139
    // both.
    const int row = 136 + (movement ? 1 : 0) + (upgrade ? 2 : 0);
    if (upgrade)
      ShowRow(row, {{kPictureCreature, kChampionKind}});
    else
      ShowRow(row);
  }
  if (movement) RedrawHeroList(*this, ask, false);
}
