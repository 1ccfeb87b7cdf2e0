// The computer player's battle without a battlefield: the stacks it builds, the walls, the closing
// blow, the estimate's rules around the fight, the spells it casts, and a simulated battle on the map
// that one seed repeats.
#include "ai/aisimbattle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/random.h"
#include "game/creature.h"
#include "game/hero.h"
#include "game/spell.h"
#include "game/town.h"
#include "support/draw_counter.h"
#include "support/game_fixture.h"
#include "support/plain_creatures.h"

namespace {

// Tests the quick battle that the computer player reckons with, from building a side out of an
// army to the estimate and the full simulated fight. A side gives each stack a strength, shares
// for melee and shooting and an arrival round; walls delay that arrival, spells and losses lower
// the strength, and a closing blow settles the rest. The creature and spell tables are filled with
// round numbers, so that results can be worked out by hand. The last tests play battles between
// placed heroes and compare results and random draws for a fixed seed.
constexpr int kWalker = 118, kArcher = 119, kFlyer = 120, kCheap = 121;

// Supplies four creature kinds and a hero that is not placed on the map. A unit is worth 100 in a
// fight unless a test changes its kind, so ten units at side factor 1 have a strength of 1000.
class AISimulator : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakePlainCreatures({kWalker, kArcher, kFlyer, kCheap}, 20, kArcher);
    gCreatureTable[kFlyer].flags = 0x2;
    // This kind fights like the others but has almost no army value, which separates what an enemy
    // can destroy from what beating it is worth.
    gCreatureTable[kCheap].armyValue = 1;
    hero.id = 1;
    hero.aggression = 1.0f;
    hero.heroLevel = 1;
  }
  // Stacks go into army slots in list order, starting at slot 0, so a test decides which stacks
  // are neighbours by the order it writes them in.
  static type_army Army(std::initializer_list<std::pair<int, int>> stacks) {
    type_army army;
    int slot = 0;
    for (const auto& [kind, count] : stacks) army.Add(kind, count, slot++);
    return army;
  }
  // A side without a hero, at side factor 1: every unit is worth its creature's fight value.
  static type_sim_army Side(type_army& army) {
    return type_sim_army(nullptr, &army, nullptr, nullptr, nullptr, 1.0);
  }
  // A spell of the class that the hero knows and can pay for 5 points.
  void TeachSpell(int spell, uint32_t spellClass) {
    type_spell& s = gSpellTable[spell];
    s.flags = SPELL_FLAG_COMBAT | spellClass;
    // The spell is set up against the enemy side. A spell for the hero's own troops needs this
    // changed to 1 afterwards.
    s.targetSide = -1;
    s.level = 1;
    s.schools = 0;
    s.powerFactor = 10;
    // The four entries get equal numbers, so whichever one is used, a cast costs 5 points and its
    // effect is 10 x power + 10.
    for (int i = 0; i < 4; ++i) {
      s.cost[i] = 5;
      s.values[i] = 10;
    }
    hero.availableSpells[spell] = 1;
    hero.learnedSpells[spell] = 1;
  }
  type_hero hero;
};

TEST_F(AISimulator, StacksTakeTheirSharesFromTheCreatureFlags) {
  gCreatureTable[kCheap].flags = CREATURE_SHOOTS | 0x1000;  // a shooter without the melee penalty
  gCreatureTable[kFlyer].flags = CREATURE_SHOOTS | 0x8000;  // a shooter that shoots twice
  type_army army = Army({{kWalker, 3}, {kArcher, 3}, {kCheap, 3}, {kFlyer, 3}});
  const type_sim_army side = Side(army);
  ASSERT_EQ(side.stacks.size(), 4u);
  struct Expected {
    int kind;
    double melee, durability, ranged;
    int arrival;
  };
  // Shooting halves the melee share and lowers durability to 0.7, unless the creature has no melee
  // penalty. Shooting twice doubles the ranged share from 0.2 to 0.4. Shooters act from round 0,
  // the walker from round 1.
  const Expected expected[] = {{kWalker, 0.2, 1.0, 0.0, 1},
                               {kArcher, 0.1, 0.7, 0.2, 0},
                               {kCheap, 0.2, 1.0, 0.2, 0},
                               {kFlyer, 0.1, 0.7, 0.4, 0}};
  for (const Expected& e : expected) {
    // Stacks are looked up by kind because a side need not list them in army order.
    const type_sim_stack* stack = nullptr;
    for (const type_sim_stack& s : side.stacks)
      if (s.kind == e.kind) stack = &s;
    ASSERT_NE(stack, nullptr) << e.kind;
    EXPECT_DOUBLE_EQ(stack->meleeShare, e.melee) << e.kind;
    EXPECT_DOUBLE_EQ(stack->durability, e.durability) << e.kind;
    EXPECT_DOUBLE_EQ(stack->rangedShare, e.ranged) << e.kind;
    EXPECT_EQ(stack->arrivalRound, e.arrival) << e.kind;
    EXPECT_EQ(stack->strength, 300) << e.kind;
  }
  EXPECT_EQ(side.total, 1200);
}

TEST_F(AISimulator, WallsDelayWalkersByTheFortAndTheAttackersSiegeSkill) {
  // Rows are the fort levels and columns the skill levels 0 to 3. A stronger fort needs more skill
  // for the same gain: skill 1 shortens the delay to 3 at the first fort but leaves it at 4 at the
  // other two.
  const int expected[3][4] = {{4, 3, 2, 2}, {4, 4, 3, 2}, {4, 4, 4, 3}};
  type_army army = Army({{kWalker, 1}, {kFlyer, 1}, {kArcher, 1}});
  for (int fort = 0; fort < 3; ++fort) {
    type_town town;
    // Each fort level also has the lower ones built, so the highest building present has to decide
    // the delay.
    for (int b = 7; b <= 7 + fort; ++b) town.built |= 1ull << b;
    for (int level = 0; level < 4; ++level) {
      hero.skillLevel[SKILL_BALLISTICS] = static_cast<int8_t>(level);
      const type_sim_army side(&hero, &army, nullptr, &town, nullptr, 1.0);
      EXPECT_EQ(side.wallDelay, expected[fort][level]) << "building " << 7 + fort << " skill " << level;
      for (const type_sim_stack& s : side.stacks) {
        // Walls hold up walkers alone: the flyer still arrives in round 1 and the archer acts from
        // round 0.
        const int arrival = s.kind == kWalker ? expected[fort][level] : s.kind == kFlyer ? 1 : 0;
        EXPECT_EQ(s.arrivalRound, arrival) << s.kind;
      }
    }
  }
  type_town castle;
  castle.built |= 1ull << 9;
  // The skill is still at 3 from the loop, where this fort gave a delay of 3. The drop to 0
  // therefore comes from the spell.
  hero.availableSpells[14] = 1;
  const type_sim_army withSpell(&hero, &army, nullptr, &castle, nullptr, 1.0);
  EXPECT_EQ(withSpell.wallDelay, 0) << "the spell brings the walls down";
  // The spell is taken away again, so that the zero delay below can only come from the missing
  // fort.
  hero.availableSpells[14] = 0;
  type_town open;
  EXPECT_EQ(type_sim_army(&hero, &army, nullptr, &open, nullptr, 1.0).wallDelay, 0) << "no fort";
}

TEST_F(AISimulator, TheClosingBlowWipesTheWeakerSideAndTiesGoAgainstTheAttacker) {
  {
    type_army a = Army({{kWalker, 10}}), d = Army({{kWalker, 20}});
    type_sim_army attacker = Side(a), defender = Side(d);
    attacker.Resolve(defender);
    EXPECT_EQ(attacker.total, 0);
    // The winner loses (1000 / 2000 + 0.05) x 1000 = 550 of its 2000.
    EXPECT_EQ(defender.total, 1450);
    // The remaining 1450 is 14.5 units of 100, and a part of a unit still counts as a living
    // creature, so 15 are left.
    EXPECT_EQ(defender.stacks[0].count, 15);
  }
  {
    type_army a = Army({{kWalker, 10}}), d = Army({{kWalker, 10}});
    type_sim_army attacker = Side(a), defender = Side(d);
    attacker.Resolve(defender);
    EXPECT_EQ(attacker.total, 0) << "a tie wipes the attacker";
  }
  {
    // Shooters weigh 0.7 of their strength: 1000 archers count 700 against 800 walkers.
    type_army a = Army({{kArcher, 10}}), d = Army({{kWalker, 8}});
    type_sim_army attacker = Side(a), defender = Side(d);
    attacker.Resolve(defender);
    EXPECT_EQ(attacker.total, 0);
    EXPECT_GT(defender.total, 0);
  }
  {
    // The defending army is empty and has no weight. The blow must then do nothing at all, not
    // even take the winner's basic share of losses.
    type_army a = Army({{kWalker, 10}}), d;
    type_sim_army attacker = Side(a), defender = Side(d);
    attacker.Resolve(defender);
    EXPECT_EQ(attacker.total, 1000) << "a side of no weight leaves both as they are";
    EXPECT_EQ(attacker.stacks[0].count, 10);
  }
}

TEST_F(AISimulator, LossesFallOnTheStacksByTheirShareOfStrength) {
  type_army army = Army({{kWalker, 10}, {kFlyer, 30}});
  type_sim_army side = Side(army);
  // 800 over 1000 and 3000: 200 and 600.
  EXPECT_EQ(side.ApplyLosses(800, 0, 4), 0);
  EXPECT_EQ(side.stacks[0].strength + side.stacks[1].strength, 3200);
  EXPECT_EQ(side.stacks[0].count, 8);
  EXPECT_EQ(side.stacks[1].count, 24);
  // More than a range holds kills it and hands back the rest.
  EXPECT_EQ(side.ApplyLosses(5000, 1, 1), 5000 - 3200);
  EXPECT_EQ(side.stacks[0].count + side.stacks[1].count, 0);
}

TEST_F(AISimulator, EqualArmiesCostTheAttackingHeroTheBattle) {
  hero.aggression = 1.25f;  // as strong as the computer's enemy factor
  hero.army = Army({{kWalker, 10}});
  const type_army enemy = Army({{kWalker, 10}});
  // Aggression scales the hero's side to 10 x 125 = 1250, the same as the enemy at its factor of
  // 1.25. The tie goes against the attacker, so the estimate is a lost battle. One more walker
  // gives 1375 and wins.
  EXPECT_EQ(EstimateBattleOutcome(hero, nullptr, enemy, nullptr, nullptr), AI_BATTLE_LOST);
  hero.army = Army({{kWalker, 11}});
  EXPECT_GT(EstimateBattleOutcome(hero, nullptr, enemy, nullptr, nullptr), AI_BATTLE_LOST);
}

TEST_F(AISimulator, ASmallLossCostsNothingAndALargeOneCounts) {
  // Ten cheap creatures fight as hard as ten walkers but teach almost nothing.
  const type_army enemy = Army({{kCheap, 10}});
  hero.army = Army({{kWalker, 100}});
  // With 100 walkers the losses are small enough to be ignored, and ten enemies with an army value
  // of 1 teach nothing worth counting, so the estimate is exactly zero.
  EXPECT_EQ(EstimateBattleOutcome(hero, nullptr, enemy, nullptr, nullptr), 0);
  hero.army = Army({{kWalker, 20}});
  const int32_t costly = EstimateBattleOutcome(hero, nullptr, enemy, nullptr, nullptr);
  // With 20 walkers the battle is still won, but the losses now outweigh the gain. A costly win is
  // negative yet stays above the value for a lost battle, so callers can tell the two apart.
  EXPECT_LT(costly, 0);
  EXPECT_GT(costly, AI_BATTLE_LOST);
}

TEST_F(AISimulator, TheEnemySideFactorFollowsTheDifficultyWhenAPersonTakesPart) {
  hero.owner = 0;
  hero.army = Army({{kWalker, 100}});
  const type_army enemy = Army({{kWalker, 1}});
  const float expected[5] = {0.5f, 0.5f, 1.0f, 1.25f, 1.25f};
  for (int d = 0; d < 5; ++d) {
    game->setup.difficulty = static_cast<uint8_t>(d);
    for (int human = 0; human < 2; ++human) {
      // The person here is the attacking hero's owner. With no person in the fight the enemy
      // factor stays at 1.25 on every difficulty.
      game->players[0].humanSeat = static_cast<uint8_t>(human);
      type_sim_estimate_trace trace;
      EstimateBattleOutcome(hero, nullptr, enemy, nullptr, nullptr, &trace);
      // The trace is the way to see the factor, since the estimate itself only returns a total.
      // The size is asserted before the stack is read: at difficulty 0 a walker counts 50 against
      // a person and 125 otherwise.
      ASSERT_EQ(trace.sides[1].size(), 1u);
      EXPECT_EQ(trace.sides[1][0].unitValue, static_cast<int>(100 * (human ? expected[d] : 1.25f)))
          << "difficulty " << d << " human " << human;
    }
  }
}

TEST_F(AISimulator, AnEnemyHerosArmyWeighsByItsOwnerAndAHeroToDefeatAddsTheVictory) {
  game->setup.difficulty = 0;
  AISetDifficultyFactors(0);
  gCreatureTable[kCheap].combatValue = 0;  // an enemy that cannot hurt: no losses
  gCreatureTable[kCheap].armyValue = 100;
  hero.army = Army({{kWalker, 10}});
  type_hero enemyHero;
  enemyHero.id = 5;
  enemyHero.army = Army({{kCheap, 10}});  // fight value 1000
  // Changes nothing but the enemy hero's owner between estimates, so any difference from the
  // unowned result is the owner's effect.
  auto estimate = [&](int owner) {
    enemyHero.owner = static_cast<int8_t>(owner);
    return EstimateBattleOutcome(hero, &enemyHero, enemyHero.army, nullptr, nullptr);
  };
  const int32_t unowned = estimate(-1);
  EXPECT_GT(unowned, 0) << "the experience of an easy win";
  EXPECT_EQ(estimate(2), unowned + 1000) << "a computer's hero: its whole army";
  game->players[3].humanSeat = 1;
  // The enemy army is worth 10 x 100 = 1000, and 0.4 of it is taken off. One point of tolerance
  // allows for rounding the fraction.
  EXPECT_NEAR(estimate(3), unowned - 400, 1) << "a person's hero: minus 0.4 of it";

  game->victory.kind = VICTORY_DEFEAT_HERO;
  game->victory.targetHero = 5;
  game->victory.appliesToComputer = 1;
  EXPECT_EQ(estimate(2), unowned + 1000 + AI_VICTORY_TARGET_VALUE);
  // The victory condition from above is still in force, so the same hero is now the target of both
  // conditions and the bonus is added twice.
  game->loss.kind = LOSS_LOSE_HERO;
  game->loss.targetHero = 5;
  EXPECT_EQ(estimate(2), unowned + 1000 + 2 * AI_VICTORY_TARGET_VALUE);
}

TEST_F(AISimulator, SpreadingDamageIsCastOnlyInTheFirstRound) {
  hero.worn[17].id = 0;  // the spell book
  hero.primarySkill[2] = 5;
  hero.spellPoints = 50;
  hero.army = Army({{kWalker, 10}});
  type_army enemy = Army({{kWalker, 10}, {kFlyer, 10}});
  for (int spell : {19, 22}) {
    // Both spells are cleared before one is taught, so the caster has a single candidate and the
    // returned number shows which spell it was.
    hero.availableSpells[19] = hero.availableSpells[22] = 0;
    TeachSpell(spell, SPELL_CLASS_DAMAGE_SPREAD);
    // Sides are built after the spell is taught, and each has its own pool of spell points. The
    // hero keeps his 50, which is why the second pass starts full again.
    type_sim_army own(&hero, &hero.army, nullptr, nullptr, nullptr, 1.0);
    type_sim_army other(nullptr, &enemy, &hero, nullptr, nullptr, 1.0);
    // Round 2 is asked first, while the points are untouched, to show that a refused cast costs
    // nothing. The same sides then cast in round 1 for 5 points.
    EXPECT_EQ(own.CastBestSpell(other, 2), -1) << spell;
    EXPECT_EQ(own.spellPoints, 50);
    EXPECT_EQ(own.CastBestSpell(other, 1), spell);
    EXPECT_EQ(own.spellPoints, 45);
    EXPECT_LT(other.total, 2000) << spell;
  }
  hero.availableSpells[19] = hero.availableSpells[22] = 0;
  TeachSpell(15, SPELL_CLASS_DAMAGE_ONE);
  type_sim_army own(&hero, &hero.army, nullptr, nullptr, nullptr, 1.0);
  type_sim_army other(nullptr, &enemy, &hero, nullptr, nullptr, 1.0);
  EXPECT_EQ(own.CastBestSpell(other, 3), 15) << "damage to one stack in any round";
  hero.worn[17].id = -1;
  type_sim_army bookless(&hero, &hero.army, nullptr, nullptr, nullptr, 1.0);
  // The hero still knows spell 15 and has the points, so the refusal rests on the empty slot 17
  // alone.
  EXPECT_EQ(bookless.CastBestSpell(other, 1), -1) << "no book, no spell";
}

// Three enemy stacks of unit values 100, 200 and 300 (10 hit points each) in army slots 0, 2 and 1; the
// hero's damage spells deal 10 x power 5 + 10 = 60 at full share: 600, 1200 and 1800 of their strength.
class AISimulatorSpells : public AISimulator {
 protected:
  // Shooter and flyer flags are removed, so the three enemy kinds differ only in unit value. The
  // flyer, worth most, sits in slot 1 between the two others, which gives it a neighbour on both
  // sides.
  void SetUp() override {
    AISimulator::SetUp();
    gCreatureTable[kArcher].flags = 0;
    gCreatureTable[kArcher].combatValue = 200;
    gCreatureTable[kFlyer].flags = 0;
    gCreatureTable[kFlyer].combatValue = 300;
    hero.worn[17].id = 0;
    hero.primarySkill[2] = 5;
    hero.spellPoints = 50;
    hero.army = Army({{kWalker, 10}});
    enemy.Add(kWalker, 100, 0);
    enemy.Add(kFlyer, 100, 1);
    enemy.Add(kArcher, 100, 2);
  }
  // Builds a candidate for one given spell, so target choice and damage can be tested without the
  // choice among spells or the payment of points.
  type_AI_spell_candidate Choice(int spell) const {
    type_AI_spell_candidate choice;
    choice.Reset(0, 5, 5);
    choice.spell = spell;
    return choice;
  }
  type_army enemy;
};

TEST_F(AISimulatorSpells, DamageSpellsAimAtTheMostAndReachTheirNeighbours) {
  struct Case {
    int spell;
    int32_t value;  // on the 300-unit stack in slot 1, plus what else the spell reaches
  };
  // The chain jumps with halved damage to the nearest stack below, then below again: 30 x 20 + 15 x 10.
  // Two-neighbour damage takes both slots beside slot 1, one-neighbour damage the first in stack order.
  for (const Case c :
       {Case{19, 1800 + 600 + 150}, Case{22, 1800 + 600 + 1200}, Case{20, 1800 + 600}, Case{15, 1800}}) {
    TeachSpell(c.spell, c.spell == 19 || c.spell == 22 ? SPELL_CLASS_DAMAGE_SPREAD : SPELL_CLASS_DAMAGE_ONE);
    const type_sim_army own(&hero, &hero.army, nullptr, nullptr, nullptr, 1.0);
    type_sim_army other(nullptr, &enemy, &hero, nullptr, nullptr, 1.0);
    // Stacks in a side are numbered differently from army slots: index 2 is the stack in slot 1.
    // The target is such an index, while neighbours are found by slot.
    ASSERT_EQ(other.stacks[2].slot, 1);
    type_AI_spell_candidate choice = Choice(c.spell);
    // Choosing sets the target and its value, and applying must then take exactly that value. If
    // the two worked out the reach of a spell differently, the computer would pick spells by wrong
    // numbers.
    own.ChooseDamageTarget(choice, other);
    EXPECT_EQ(choice.target, 2) << c.spell;
    EXPECT_EQ(choice.value, c.value) << c.spell;
    const int32_t before = other.total;
    own.ApplyDamageSpell(choice, other);
    EXPECT_EQ(before - other.total, c.value) << c.spell << " takes what it was worth";
    // 30000 - 1800 = 28200, which is 94 units of 300.
    EXPECT_EQ(other.stacks[2].count, 94) << c.spell << ": 1800 of 30000";
  }
}

TEST_F(AISimulatorSpells, RaisingBringsBackTheFallenUpToTheStart) {
  TeachSpell(kSpellResurrection, SPELL_CLASS_RAISE);
  // Raising works on the hero's own troops, so the enemy side set by TeachSpell is replaced.
  gSpellTable[kSpellResurrection].targetSide = 1;
  type_sim_army own(&hero, &hero.army, nullptr, nullptr, nullptr, 1.0);
  type_sim_army other(nullptr, &enemy, &hero, nullptr, nullptr, 1.0);
  EXPECT_EQ(own.CastBestSpell(other, 1), -1) << "nobody has fallen";
  own.TakeDamage(450, 0);  // 1000 - 450: 6 of 10 left (5.5 rounded up)
  ASSERT_EQ(own.stacks[0].count, 6);
  // 60 hit points at 10 a creature: 6 raised, but only the 4 that fell come back.
  EXPECT_EQ(own.CastBestSpell(other, 1), kSpellResurrection);
  EXPECT_EQ(own.stacks[0].count, 10);
  // Four creatures come back at 100 each, giving 950. The count is full again but the strength
  // stays below the initial 1000, because the half unit lost from the wounded creature is not
  // restored.
  EXPECT_EQ(own.total, 550 + 400);
}

TEST_F(AISimulatorSpells, ACastFeedsTheEnemyHerosDrainingStack) {
  TeachSpell(15, SPELL_CLASS_DAMAGE_ONE);
  type_hero enemyHero;
  enemyHero.id = 2;
  enemyHero.spellPoints = 3;
  type_army drainer = enemy;
  drainer.Add(43, 1, 3);
  // The draining stack is worth next to nothing, so it does not attract the spell. Its presence
  // alone must be enough.
  gCreatureTable[43].combatValue = 1;
  gCreatureTable[43].hitPoints = 10;
  type_sim_army own(&hero, &hero.army, &enemyHero, nullptr, nullptr, 1.0);
  type_sim_army other(&enemyHero, &drainer, &hero, nullptr, nullptr, 1.0);
  ASSERT_EQ(own.CastBestSpell(other, 1), 15);
  EXPECT_EQ(own.spellPoints, 45);
  // A fifth of the 5 points paid goes to the enemy hero, 3 + 1 = 4, in the simulated side and not
  // in the hero himself.
  EXPECT_EQ(other.spellPoints, 3 + 5 / 5);
  // The same enemy hero without creature 43 starts from 3 points again, and the caster still has
  // 45 to pay with.
  type_sim_army plain(&enemyHero, &enemy, &hero, nullptr, nullptr, 1.0);
  own.CastBestSpell(plain, 1);
  EXPECT_EQ(plain.spellPoints, 3) << "without the draining kind nothing flows";
}

// A computer hero against another on the map, through the simulated battle: the draws it makes and
// what it leaves.
struct SimOutcome {
  bool won = false;
  std::string attacker, defender;
  int draws = 0;
  // Compares all four members, so two battles count as equal only if winner, both armies and the
  // number of draws agree.
  bool operator==(const SimOutcome&) const = default;
};
// Runs the simulated battle on heroes placed on the map and returns the result in a form that can
// be compared. Two heroes are saved at level 30 and restored before each fight, so that a second
// run starts from the same state.
class AISimulatedBattle : public AISimulator {
 protected:
  // Writes kind and count for each filled slot. A negative kind marks an empty slot, so a wiped
  // out army gives an empty string.
  static std::string Text(const type_army& army) {
    std::string text;
    for (int i = 0; i < ARMY_SLOTS; ++i)
      if (army.kind[i] >= 0) text += std::to_string(army.kind[i]) + ":" + std::to_string(army.count[i]) + " ";
    return text;
  }
  void SetUp() override {
    AISimulator::SetUp();
    // Far into the levels, so that a won battle's experience brings no level-up and its draws.
    for (int id : {1, 2}) {
      game->heroes[id].heroLevel = 30;
      game->heroes[id].experience = static_cast<int32_t>(GetExperienceForLevel(30));
      pristine[id - 1] = game->heroes[id];
    }
  }
  SimOutcome Fight(uint32_t seed, int defenderCount, bool withHero) {
    for (int id : {1, 2}) {
      // A hero still in play is taken out before his saved copy is put back. Restoring first would
      // overwrite the owner and position that removal depends on and leave traces of him in the
      // game.
      if (game->heroes[id].owner >= 0) game->heroes[id].RemoveFromGame(true);
      game->heroes[id] = pristine[id - 1];
    }
    type_hero& a = PlaceHero(1, 0, 5, 5, 0);
    a.army = Army({{kWalker, 30}});
    type_hero* d = nullptr;
    type_army guards = Army({{kWalker, defenderCount}});
    // Points at the local guards, or at the hero's own army once he has a copy of them, so that
    // the survivors are read from the army that really fought.
    type_army* defenderArmy = &guards;
    if (withHero) {
      d = &PlaceHero(2, 1, 6, 5, 0);
      d->army = guards;
      defenderArmy = &d->army;
    }
    // Seeding comes after the placement, and the counter starts here too, so the result and the
    // number of draws belong to the battle alone.
    SRand(seed);
    gDraws = 0;
    gRandom.SetDrawObserver(CountDraw);
    SimOutcome out;
    out.won = SimulateBattle(&a, &a.army, d, defenderArmy, nullptr, PackPosition(6, 5, 0));
    // The observer is global and is removed as soon as the battle ends, so later draws are not
    // counted.
    gRandom.SetDrawObserver(nullptr);
    out.attacker = Text(a.army);
    out.defender = Text(*defenderArmy);
    out.draws = gDraws;
    return out;
  }
  type_hero pristine[2];
};

TEST_F(AISimulatedBattle, OneSeedRepeatsTheBattleAndABeatenHeroLeaves) {
  const SimOutcome first = Fight(77, 10, true);
  EXPECT_TRUE(first.won);
  EXPECT_EQ(first.draws, 3) << "two side factors and the flee draw";
  EXPECT_EQ(first.defender, "");
  EXPECT_EQ(game->players[1].FindHero(2), -1) << "the beaten hero left play";
  // Equality with the first run also depends on Fight bringing back the hero who has just left
  // play.
  EXPECT_EQ(Fight(77, 10, true), first);
}

TEST_F(AISimulatedBattle, MonstersMakeNoFleeDraw) {
  const SimOutcome won = Fight(5, 10, false);
  EXPECT_TRUE(won.won);
  EXPECT_EQ(won.draws, 2);
  EXPECT_EQ(Fight(5, 10, false), won);
  const SimOutcome lost = Fight(5, 300, false);
  EXPECT_FALSE(lost.won);
  EXPECT_EQ(lost.attacker, "");
  // The beaten attacker is a hero, yet there are still two draws: fighting monsters costs no flee
  // draw, whichever side loses.
  EXPECT_EQ(lost.draws, 2);
}

}  // namespace
