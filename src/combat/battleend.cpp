// The end of a battle: the test after every action, the winner, the creatures that survive into the
// armies, necromancy, experience, spells learned, artifacts captured, the defender's skills restored,
// and the price of surrender.
#include <algorithm>
#include <cstdio>
#include <string>

#include "ai/aibattle.h"
#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/battleresult.h"
#include "combat/combatmgr.h"
#include "combat/combatresults.h"
#include "combat/spell.h"
#include "game/army.h"
#include "game/game.h"
#include "game/hero.h"
#include "render/soundmgr_linux.h"
#include "shell/dialoghooks.h"
#include "shell/eventmessage.h"
#include "shell/mousemgr.h"

namespace {

constexpr int kHiddenRoundLimit = 30;
constexpr int kNecromancyKind = 56;
constexpr int kNecromancyFallbackKind = 57;
constexpr int kSpellBookSlot = 17;
constexpr int kNetworkTimeout = 15000;
constexpr int kIconsPerBox = DIALOG_MAX_PICTURES;
constexpr int kIconArtifact = 8;
constexpr int kIconSpell = 9;
constexpr int kTextCapturedArtifacts = 31;
constexpr int kTextLastJoin = 142;
constexpr int kTextLearnedSpells = 222;

bool IsHumanOwner(int owner) {
  return IsHumanPlayer(owner);
}

// Artifacts a winner never takes: the spell book and the war machines; 2 is destroyed with its loser.
bool IsCapturable(int artifact) {
  // With -1, 0 and 2 to 6 ruled out, id 1 and those from 7 up can be taken.
  return artifact != -1 && artifact != 0 && (artifact < 2 || artifact > 6);
}

// The learnt-spells sentence up to its first spell: the row filled with the hero's name and that spell. A
// row that does not take them (its mismatch is logged) still names both.
std::string LearnedSpellsOpening(const char* heroName, const char* spellName) {
  std::string text;
  if (FormatGeneralText(text, kTextLearnedSpells, {heroName, spellName})) return text;
  return std::string(heroName) + ": " + spellName;
}

// One box of the battle's ending, after a pick-up sample; with a time-out it closes by itself.
void ShowEndingBox(const std::string& text, const std::vector<DialogPicture>& icons, int timeout) {
  if (!gNoSound) {
    // Which sample plays is cosmetic: the rule generator must not move.
    PlaySampleNamedUnheld(PickupSampleName(gCosmeticRandom.Next()).c_str());
  }
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, icons.data(), static_cast<int>(icons.size()), timeout);
}

}  // namespace

// Fills the message with the end command and returns true once the battle is over. Later calls
// stop at the battleOver test and give the same command again, so EndBattle runs once per battle.
bool combatManager::CheckBattleOver(EventMessage& msg) {
  // Applies from round 31 of a hidden battle. QuickResolve leaves at least one side out but does
  // not set battleOver, so control goes on to the AnySideOut test and the normal ending below.
  if (!shown && round > kHiddenRoundLimit && !battleOver) QuickResolve();
  if (battleOver) {
    msg.type = BATTLE_END_COMMAND_TYPE;
    msg.subtype = BATTLE_END_COMMAND_SUBTYPE;
    return true;
  }
  if (!AnySideOut()) return false;
  // Set before EndBattle, so a nested call returns early; DrawBattlefield and DrawStack also draw
  // nothing from here on.
  battleOver = 1;
  int w = -1;
  const int acting = std::clamp(sideToAct, 0, 1);
  if (SideHasWon(acting)) w = acting;
  // When both sides pass the test the winner goes back to -1, and it stays -1 when neither does.
  // Which side acts therefore does not affect the result.
  if (SideHasWon(1 - acting)) w = w == -1 ? 1 - acting : -1;
  // The flags are stored by side: fled[side] marks a retreat and fled[2 + side] a surrender.
  if (fled[0] || fled[1]) gBattleRetreated = 1;
  if (fled[2] || fled[3]) gBattleSurrendered = 1;
  EndBattle(w);
  msg.type = BATTLE_END_COMMAND_TYPE;
  msg.subtype = BATTLE_END_COMMAND_SUBTYPE;
  return true;
}

bool combatManager::AnySideOut() const {
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    if (fled[side] || fled[2 + side]) return true;
    bool live = false;
    for (int s = 0; s < BATTLE_ARMY_SLOTS && !live; ++s) {
      const type_battle_stack& stack = stacks[side][s];
      // Summoned creatures count as live here, so they keep a battle going, although SideHasWon
      // does not let them win it.
      live = stack.kind >= 0 && !stack.IsGone() && !stack.IsWarMachine();
    }
    if (!live) return true;
  }
  return false;
}

// A side needs a remaining stack of its own, neither summoned nor a war machine, and an enemy that
// fled or has nothing live. If only summoned creatures outlast the enemy, neither side passes and
// EndBattle gets -1.
bool combatManager::SideHasWon(int s) const {
  bool real = false;
  for (int i = 0; i < BATTLE_ARMY_SLOTS && !real; ++i) {
    const type_battle_stack& stack = stacks[s][i];
    real = stack.kind >= 0 && !(stack.creature.flags & (CREATURE_SUMMONED | CREATURE_GONE | CREATURE_WAR_MACHINE));
  }
  if (!real) return false;
  const int other = 1 - s;
  if (fled[other] || fled[2 + other]) return true;
  for (int i = 0; i < BATTLE_ARMY_SLOTS; ++i) {
    const type_battle_stack& stack = stacks[other][i];
    // Unlike the test above, the enemy's summoned creatures do count: while one stands, this side
    // has not won.
    if (stack.kind >= 0 && !stack.IsGone() && !stack.IsWarMachine()) return false;
  }
  return true;
}

int64_t combatManager::GetFightValue(int side) const {
  int64_t value = 0;
  for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
    const type_battle_stack& stack = stacks[side][s];
    if (stack.kind < 0 || stack.count <= 0 || stack.IsGone() || stack.IsWarMachine()) continue;
    const int64_t damage = std::max(1, stack.creature.damageLow + stack.creature.damageHigh);
    // Count x hit points x (low + high damage): 10 creatures of 5 hit points and damage 2 to 3
    // give 10 * 5 * 5 = 250. The damage is not halved, which is harmless as the values are only
    // compared with each other. Widening first keeps the product out of 32-bit overflow.
    value += static_cast<int64_t>(stack.count) * std::max(1, stack.creature.hitPoints) * damage;
  }
  return value;
}

// Runs the simulation on copies of the armies and carries the resulting counts back to the stacks
// through armySlot. Stacks without a valid army slot, and war machines, are left out of both
// transfers.
void combatManager::QuickResolve() {
  // The simulation starts from the armies as they stand after thirty rounds, not as they came: the
  // armies hold the counts the battle began with until it writes them back at its end.
  type_army copies[BATTLE_SIDES];
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    if (!armies[side]) continue;
    copies[side] = *armies[side];
    for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
      const type_battle_stack& stack = stacks[side][s];
      if (stack.kind < 0 || stack.IsWarMachine() || stack.armySlot < 0 || stack.armySlot >= ARMY_SLOTS)
        continue;
      copies[side].count[stack.armySlot] = stack.IsGone() ? 0 : std::max(0, stack.count);
    }
  }
  GetBattleComputerPlayer().SimulateLosses(*this, copies[0], copies[1]);
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
      type_battle_stack& stack = stacks[side][s];
      if (stack.kind < 0 || stack.IsWarMachine() || stack.count <= 0 || stack.armySlot < 0 || stack.armySlot >= ARMY_SLOTS)
        continue;
      stack.count = std::max(0, copies[side].count[stack.armySlot]);
      // The flag is needed as well as the zero count, because AnySideOut asks IsGone and does not
      // look at the count.
      if (stack.count == 0) stack.creature.flags |= CREATURE_GONE;
    }
  }
  // A simulation that left both sides standing still ends the battle: the weaker side falls.
  if (!AnySideOut()) {
    // On equal values side 1 falls. War machines are spared below, as they do not keep a side in
    // the battle.
    const int loser = GetFightValue(0) < GetFightValue(1) ? 0 : 1;
    for (type_battle_stack& stack : stacks[loser]) {
      if (stack.kind < 0 || stack.IsWarMachine()) continue;
      stack.count = 0;
      stack.creature.flags |= CREATURE_GONE;
    }
  }
}

// The order matters. Temporary creatures leave the stacks before losses are counted for necromancy
// and experience, and the armies are written back before raised creatures join them. Artifact 2 is
// removed before the capture, and the results are shown once all that is settled.
void combatManager::EndBattle(int w) {
  winner = w;
  // A result of -1 satisfies this test and the next one, so both heroes then lose the artifact.
  if (w == 1 || w == -1) {
    if (heroes[0]) heroes[0]->RemoveArtifact(ARTIFACT_2);
  }
  if (w == 0 || w == -1) {
    if (heroes[1]) heroes[1]->RemoveArtifact(ARTIFACT_2);
  }
  // Creatures raised for this battle only leave; a side whose last creatures were all such keeps one.
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    int64_t before = 0, after = 0;
    int lastWithCreatures = -1;
    for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
      type_battle_stack& stack = stacks[side][s];
      if (stack.kind < 0 || stack.count <= 0) continue;
      before += stack.count;
      lastWithCreatures = s;
      // A stack of 12 with 5 temporarily raised keeps 7; one of 3 with 5 raised ends at 0, not
      // below.
      stack.count = std::max(0, stack.count - stack.temporarilyRaised);
      after += stack.count;
    }
    // A side already wiped out has before == 0 and gets nothing. When before is positive,
    // lastWithCreatures has been set too, so the index is valid.
    if (before > 0 && after == 0) stacks[side][lastWithCreatures].count = 1;
  }
  raisedCount = 0;
  if ((w == 0 || w == 1) && heroes[w] && heroes[w]->GetSkillLevel(SKILL_NECROMANCY) > 0) {
    int64_t killed = 0;
    for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
      const type_battle_stack& stack = stacks[1 - w][s];
      if (stack.kind >= 0) killed += std::max(0, stack.startingCount - stack.count);
    }
    const double raised = static_cast<double>(heroes[w]->GetNecromancyFactor(true)) * static_cast<double>(killed);
    // The cap keeps the value within int32_t. A factor of 0.1 over 45 killed raises 4; over 5
    // killed it truncates to 0, and the next line lifts that to 1.
    int64_t n = static_cast<int64_t>(std::min(raised, 2.0e9));
    if (killed > 0 && n <= 0) n = 1;
    raisedCount = static_cast<int32_t>(n);
  }
  WriteBackArmy(0);
  WriteBackArmy(1);
  if (type_hero* defender = heroes[1]) {
    defender->primarySkill[0] = static_cast<int8_t>(savedDefenderSkills[0]);
    defender->primarySkill[1] = static_cast<int8_t>(savedDefenderSkills[1]);
    defender->primarySkill[2] = static_cast<int8_t>(savedDefenderSkills[2]);
    // In a fortified place the spell points fall back to the saved value at most: saved 30 and now
    // 50 gives 30, while now 12 stays 12, so points spent remain spent.
    if (fortLevel > FORT_NONE)
      defender->spellPoints = static_cast<int16_t>(std::min<int>(savedDefenderSkills[3], defender->spellPoints));
  }
  experienceGained = 0;
  capturedArtifacts.clear();
  const bool decided = w == 0 || w == 1;
  if (decided && heroes[w]) {
    experienceGained = ComputeExperience(w);
    // Only a computer winner gains experience here. A human one gets it further down, after the
    // results were shown, so each winner is credited once.
    if (!IsHumanOwner(owners[w]))
      heroes[w]->GainExperience(static_cast<int32_t>(std::min<int64_t>(experienceGained, INT32_MAX)), true, false);
  }
  if (decided) {
    AddRaisedCreatures(w);
    LearnNotedSpells(w);
    CaptureArtifacts(w, capturedArtifacts);
  }
  for (type_hero* hero : heroes) {
    if (hero) hero->ClearBattleBonuses();
  }
  StopStackSounds();
  if (gpMouseManager) gpMouseManager->cursorLocked = 0;
  // Time-outs only when nobody here is waiting to read: the turn is played on another machine, or the
  // computer plays the local side.
  const int timeout = static_cast<int>(CombatResultsTimeout(gNetworkGame != 0, gLocalTurn != 0, gSoloPlay != 0));
  const int boxTimeout = gNetworkGame && !gLocalTurn ? kNetworkTimeout : 0;
  if (decided && IsHumanOwner(owners[w])) {
    if (shown && gCombatHooks.showResults) gCombatHooks.showResults(w, experienceGained, timeout);
    if (heroes[w]) heroes[w]->GainExperience(static_cast<int32_t>(std::min<int64_t>(experienceGained, INT32_MAX)), true, shown);
    ShowLearnedSpells(w, boxTimeout);
    ShowCapturedArtifacts(capturedArtifacts, boxTimeout);
  } else if (!gSoloPlay && shown && gCombatHooks.showResults) {
    // No human won: the results are shown for the losing side, or for side 1 when nobody won, with
    // 0 experience.
    gCombatHooks.showResults(decided ? 1 - w : 1, 0, timeout);
  }
}

int64_t combatManager::GetLossValue(int s) const {
  int64_t value = 0;
  for (int i = 0; i < BATTLE_ARMY_SLOTS; ++i) {
    const type_battle_stack& stack = stacks[s][i];
    if (stack.kind < 0 || (stack.creature.flags & (CREATURE_SUMMONED | CREATURE_WAR_MACHINE))) continue;
    // Hit points come from the creature table, not from the stack's own copy, so changes made to
    // the stack in battle do not alter the value. Losing 20 creatures of 10 hit points gives 200,
    // or 700 with a hero.
    value += static_cast<int64_t>(stack.startingCount - stack.count) * gCreatureTable[stack.kind].hitPoints;
  }
  if (heroes[s]) value += 500;
  return value;
}

int64_t combatManager::ComputeExperience(int w) const {
  int64_t base = GetLossValue(1 - w);
  // Takes back the 500 that GetLossValue adds for the loser's hero, who got away.
  if (fled[0] || fled[1] || fled[2] || fled[3]) base -= 500;
  if (w == 0 && town) base += 500;
  const type_hero* hero = heroes[w];
  if (!hero) return base;
  // The learning bonus with its specialist's growth, as the skill's own factor gives it.
  const double factor = hero->GetSkillFactor(SKILL_LEARNING);
  // Losses of 200, an enemy hero and a town taken by side 0 give 1200; a factor of 0.25 makes that
  // 1500.
  return static_cast<int64_t>((1.0 + factor) * static_cast<double>(base));
}

void combatManager::AddRaisedCreatures(int w) {
  if (raisedCount <= 0 || !armies[w]) return;
  type_army& army = *armies[w];
  // Finds a slot that already holds this kind, else the first empty one, and returns false with
  // the army unchanged when there is neither.
  auto place = [&](int kind, int32_t count) {
    int slot = -1;
    for (int s = 0; s < ARMY_SLOTS && slot < 0; ++s) {
      if (army.kind[s] == kind) slot = s;
    }
    for (int s = 0; s < ARMY_SLOTS && slot < 0; ++s) {
      if (army.kind[s] == ARMY_EMPTY) slot = s;
    }
    if (slot < 0) return false;
    // An empty slot's old count is ignored; only a slot of the same kind is added to.
    const int32_t had = army.kind[slot] == kind ? std::max(0, army.count[slot]) : 0;
    army.kind[slot] = kind;
    army.count[slot] = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, static_cast<int64_t>(had) + count));
    return true;
  };
  if (place(kNecromancyKind, raisedCount)) {
    raisedKind = kNecromancyKind;
    return;
  }
  // Two thirds rounded up: 10 become 7, and 1 stays 1, so the fallback never places zero
  // creatures. The doubling is done in 64 bits.
  const int32_t fewer = static_cast<int32_t>((2 * static_cast<int64_t>(raisedCount) + 2) / 3);
  if (place(kNecromancyFallbackKind, fewer)) {
    raisedCount = fewer;
    raisedKind = kNecromancyFallbackKind;
    return;
  }
  // With no room for either kind nothing joins, and the count must say so.
  raisedCount = 0;
}

void combatManager::LearnNotedSpells(int w) {
  type_hero* hero = heroes[w];
  if (!hero || hero->worn[kSpellBookSlot].id != ARTIFACT_SPELL_BOOK) return;
  for (int32_t spell : notedSpells[w]) {
    if (spell < 0 || spell >= SPELL_COUNT) continue;
    // Without Wisdom spells up to level 2 can be learnt, and each skill level allows one more.
    if (hero->GetSkillLevel(SKILL_WISDOM) + 2 < gSpellTable[spell].level) continue;
    hero->learnedSpells[spell] = 1;
    hero->availableSpells[spell] = 1;
  }
}

// Moves the loser's artifacts to the winner, worn ones first, and lists what was taken. Nothing is
// captured if either side fled or surrendered, or if a hero is missing.
void combatManager::CaptureArtifacts(int w, std::vector<type_artifact_slot>& list) {
  type_hero* loser = heroes[1 - w];
  type_hero* taker = heroes[w];
  if (fled[0] || fled[1] || fled[2] || fled[3] || !loser || !taker) return;
  auto give = [&](type_artifact_slot artifact) {
    return taker->EquipArtifact(artifact, -1) || taker->AddToBackpack(artifact, -1);
  };
  for (int slot = 0; slot < HERO_WORN_SLOTS; ++slot) {
    const type_artifact_slot artifact = loser->worn[slot];
    if (!IsCapturable(artifact.id)) continue;
    // The artifact is given before it is taken from the loser, so one that finds no room stays
    // where it was. That first refusal also ends the whole capture.
    if (!give(artifact)) return;
    loser->UnequipArtifact(slot);
    list.push_back(artifact);
  }
  // Going from the last place down means that, should a removal close the gap, the places still to
  // be visited do not move.
  for (int place = HERO_BACKPACK_SIZE - 1; place >= 0; --place) {
    const type_artifact_slot artifact = loser->backpack[place];
    if (!IsCapturable(artifact.id)) continue;
    if (!give(artifact)) return;
    loser->RemoveFromBackpack(place);
    list.push_back(artifact);
  }
}

// Splits the spells over as many boxes as the picture limit demands, each with a complete
// sentence.
void combatManager::ShowLearnedSpells(int w, int timeout) {
  const type_hero* hero = heroes[w];
  if (!hero || notedSpells[w].empty()) return;
  std::vector<int32_t> spells;
  for (int32_t spell : notedSpells[w]) {
    if (spell >= 0 && spell < SPELL_TABLE_SIZE) spells.push_back(spell);
  }
  for (size_t first = 0; first < spells.size(); first += kIconsPerBox) {
    const size_t last = std::min(spells.size(), first + kIconsPerBox);
    std::string text = LearnedSpellsOpening(hero->name, gSpellTable[spells[first]].name.c_str());
    std::vector<DialogPicture> icons = {{kIconSpell, spells[first]}};
    for (size_t i = first + 1; i < last; ++i) {
      // The opening already names the first spell. For A, B and C this adds a comma and B, then
      // the joining text and C; a single spell skips the loop.
      text += i + 1 == last ? GeneralText(kTextLastJoin) : ", ";
      text += gSpellTable[spells[i]].name.c_str();
      icons.push_back({kIconSpell, spells[i]});
    }
    text += ".";
    ShowEndingBox(text, icons, timeout);
  }
}

void combatManager::ShowCapturedArtifacts(const std::vector<type_artifact_slot>& list, int timeout) {
  for (size_t first = 0; first < list.size(); first += kIconsPerBox) {
    std::vector<DialogPicture> icons;
    // Each picture's value packs the artifact id into the low 16 bits and its extra into the high
    // 16: id 7 with extra 3 gives 196615.
    for (size_t i = first; i < std::min(list.size(), first + kIconsPerBox); ++i)
      icons.push_back({kIconArtifact, static_cast<int32_t>((list[i].id & 0xFFFF) |
                                                           (static_cast<uint32_t>(list[i].extra) << 16))});
    ShowEndingBox(GeneralText(kTextCapturedArtifacts), icons, timeout);
  }
}

// The price covers the side to act: half the gold cost of its creatures, times the hero's factor.
// Summoned and temporarily raised creatures are free.
int64_t combatManager::GetSurrenderCost() const {
  const int side = std::clamp(sideToAct, 0, 1);
  int64_t sum = 0;
  for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
    const type_battle_stack& stack = stacks[side][s];
    if (stack.kind < 0 || stack.count <= 0 || (stack.creature.flags & CREATURE_SUMMONED) ||
        stack.count <= stack.temporarilyRaised)
      continue;
    // A stack of 10 with 2 raised, at 100 gold each, adds 800, which is 400 after halving.
    sum += static_cast<int64_t>(stack.count - stack.temporarilyRaised) * gCreatureTable[stack.kind].cost[RESOURCE_GOLD];
  }
  const double factor = heroes[side] ? heroes[side]->GetSurrenderCostFactor() : 1.0;
  return static_cast<int64_t>(factor * static_cast<double>(sum / 2));
}

// Returns false when no question hook is set. It only asks: no gold is moved here. The cost is
// capped because the hook takes an int.
bool combatManager::ShowSurrenderOffer() {
  const int64_t cost = GetSurrenderCost();
  const type_hero* enemy = heroes[1 - std::clamp(sideToAct, 0, 1)];
  return gCombatHooks.askQuestion &&
         gCombatHooks.askQuestion(33, enemy ? enemy->name : "", true, static_cast<int>(std::min<int64_t>(cost, INT32_MAX)));
}
