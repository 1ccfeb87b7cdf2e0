// Casting a spell in battle and aiming it: the common steps of every cast, the effect spells, and the
// aiming rules, driven through CastSpell, ArmSpellTargeting and the aiming steps as the game drives them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "combat/battleactions.h"
#include "combat/battlerandom.h"
#include "combat/combatmgr.h"
#include "combat/spellcast.h"
#include "game/game.h"
#include "game/hero.h"
#include "shell/dialoghooks.h"
#include "support/battle_setups.h"
#include "support/general_texts.h"
#include "support/spell_battle_fixture.h"

namespace {

// The draw observer is a lambda that captures nothing, so it reaches this list through a function.
// The list is static and outlives each test, which is why DrawTags empties it before every run.
std::vector<std::string>* Tags() {
  static std::vector<std::string> tags;
  return &tags;
}

// Fixture in which hero casts go through by default: both heroes hold a spell book and 50 points,
// and side 0 is to act. A test then breaks just the one condition it is about. With the cost at 1,
// a single cast leaves 49 points.
class SpellCasting : public SpellBattleTest {
 protected:
  void SetUp() override {
    SpellBattleTest::SetUp();
    for (int side = 0; side < 2; ++side) {
      // Worn slot 17 holds the spell book. Id 0 means it is there and -1 means the slot is empty,
      // as the "no spell book" case below relies on.
      Hero(side).worn[17].id = 0;
      Hero(side).spellPoints = 50;
    }
    manager->sideToAct = 0;
    // Creatures that deal damage (bless and curse pass over those that deal none).
    for (int kind : {0, 3, 14, 43}) gCreatureTable[kind].damageHigh = 2;
    // Air spells, one point a cast at every level unless a test says otherwise.
    for (int id = 10; id < SPELL_TABLE_SIZE; ++id) {
      // With one school for all these spells, raising SKILL_AIR_MAGIC alone sets the level of
      // whichever spell a test casts.
      gSpellTable[id].schools = SCHOOL_AIR;
      for (int& c : gSpellTable[id].cost) c = 1;
    }
  }
  // The hooks are global, so they are reset here; otherwise a lambda installed by one test would
  // still be called in the next.
  void TearDown() override {
    gSpellCastHooks = SpellCastHooks{};
    SpellBattleTest::TearDown();
  }
  void Skill(int side, int skill, int level) { Hero(side).AddSecondarySkill(skill, level); }
  // The rule draws' tags while `run` runs.
  template <typename F>
  std::vector<std::string> DrawTags(F run) {
    // The observer stays installed only while `run` executes, so draws made while setting up are
    // not recorded. A draw without a tag is kept as an empty string, so the list has one entry per
    // draw.
    Tags()->clear();
    gRandom.SetDrawObserver([](int) { Tags()->push_back(gBattleDrawTag ? gBattleDrawTag : ""); });
    run();
    gRandom.SetDrawObserver(nullptr);
    return *Tags();
  }
};

TEST_F(SpellCasting, AForbiddenOrUnaffordableCastSpendsAndCastsNothing) {
  struct Case {
    const char* name;
    void (*set)(combatManager& m, type_hero& hero);
  } cases[] = {
      {"cursed ground", [](combatManager& m, type_hero&) { m.cursedGround = 1; }},
      {"spells forbidden", [](combatManager& m, type_hero&) { m.spellsForbidden = 1; }},
      {"no spell book", [](combatManager&, type_hero& hero) { hero.worn[17].id = -1; }},
      {"the enemy wears 126", [](combatManager& m, type_hero&) { m.heroes[1]->worn[0].id = 126; }},
      {"too few points", [](combatManager&, type_hero& hero) { hero.spellPoints = 0; }},
  };
  // The cases share one battle, so every condition that any of them changes is put back before the
  // next is set. Without that, the first refusal would carry over and hide whether the later ones
  // work.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->cursedGround = manager->spellsForbidden = 0;
    Hero(0).worn[17].id = 0;
    Hero(1).worn[0].id = -1;
    Hero(0).spellPoints = 50;
    Stack(0, 0).RemoveAllSpellEffects();
    manager->heroHasCast[0] = 0;
    c.set(*manager, Hero(0));
    // Read after the case is set, because "too few points" itself changes the points to 0. The
    // check is that the cast left them as they were, not that they are still 50.
    const int points = Hero(0).spellPoints;
    CastSpell(kSpellBless, Stack(0, 0).hex, false, -1, 0, 0);
    EXPECT_EQ(Hero(0).spellPoints, points);
    EXPECT_EQ(manager->heroHasCast[0], 0);
    EXPECT_FALSE(Stack(0, 0).HasEffect(kSpellBless));
  }
}

// The last two arguments of CastSpell are a level and a power, here 3 and 99, and a hero's cast
// must ignore both. The hero has no skill, so cost[0] applies: 50 - 7 = 43 points. The duration is
// the side's power 3 plus 2 from the artifact, which makes 5 rounds.
TEST_F(SpellCasting, AHeroCastCostsItsPointsAndLastsThePowerPlusDurationArtifacts) {
  gSpellTable[kSpellBless].cost[0] = 7;
  manager->sidePower[0] = 3;
  Hero(0).worn[0].id = 77;  // two more rounds for a timed spell
  CastSpell(kSpellBless, Stack(0, 0).hex, false, -1, 3, 99);
  EXPECT_EQ(Hero(0).spellPoints, 43);
  EXPECT_EQ(manager->heroHasCast[0], 1);
  EXPECT_EQ(Stack(0, 0).effectDuration[kSpellBless], 5);
  EXPECT_EQ(Stack(0, 0).effectLevel[kSpellBless], 0) << "the hero's own level, not the passed one";
}

TEST_F(SpellCasting, OnMagicPlainsEveryCastIsAtExpertLevel) {
  manager->magicPlains = 1;
  // The hero has no skill here and the next cast passes level 0 for a creature, so in both cases
  // level 3 can come only from the battlefield.
  CastSpell(kSpellBless, Stack(0, 0).hex, false, -1, 0, 0);
  EXPECT_EQ(Stack(0, 0).effectLevel[kSpellBless], 3);
  manager->sideToAct = 1;
  CastSpell(kSpellCurse, Stack(0, 0).hex, true, -1, 0, 3);
  EXPECT_EQ(Stack(0, 0).effectLevel[kSpellCurse], 3) << "a creature's cast too";
}

// A draw needs some skill, skill + 1 at least equal to the spell's level, and a spell not yet
// learned. Skill 1 reaches level 2 but not 3, and skill 3 reaches level 4. Skill 0 draws nothing
// even for a level 1 spell, although 0 + 1 would reach it.
TEST_F(SpellCasting, EagleEyeNotesASpellOnlyWhenSkillPlusOneReachesItsLevel) {
  struct Case {
    int eye, spellLevel;
    bool learned, draws;
  } cases[] = {{0, 1, false, false}, {1, 2, false, true}, {1, 3, false, false},
               {2, 3, false, true},  {3, 4, false, true}, {3, 2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "eye " << c.eye << " level " << c.spellLevel << " learned " << c.learned);
    manager->notedSpells[1].clear();
    // The cast mark and the points are restored so that each case's cast goes ahead; a refused
    // cast would make no draw and look like a failed eagle eye.
    manager->heroHasCast[0] = 0;
    Hero(0).spellPoints = 50;
    Hero(1).skillLevel[SKILL_EAGLE_EYE] = static_cast<int8_t>(c.eye);
    Hero(1).learnedSpells[kSpellBless] = c.learned ? 1 : 0;
    gSpellTable[kSpellBless].level = c.spellLevel;
    // Scripted zeros make the eagle eye draw succeed, so whether the spell is noted depends only
    // on whether the draw takes place.
    gRandom.ScriptForTests({0, 0});
    const auto tags = DrawTags([&] { CastSpell(kSpellBless, Stack(0, 0).hex, false, -1, 0, 0); });
    // The tag is searched for rather than the whole list compared, so other draws made during the
    // cast do not matter.
    const bool drew = std::find(tags.begin(), tags.end(), "eagle eye") != tags.end();
    EXPECT_EQ(drew, c.draws);
    EXPECT_EQ(manager->notedSpells[1].count(kSpellBless), c.draws ? 1u : 0u);
  }
}

// Resistance is decided after payment: the point is gone (50 - 1 = 49) and the hero counts as
// having cast, although no effect was placed.
TEST_F(SpellCasting, AResistedCastKeepsTheCostAndTheCastMark) {
  // A friendly spell on an enemy stack never takes hold.
  CastSpell(kSpellBless, Stack(1, 0).hex, false, -1, 0, 0);
  EXPECT_EQ(Hero(0).spellPoints, 49);
  EXPECT_EQ(manager->heroHasCast[0], 1);
  EXPECT_FALSE(Stack(1, 0).HasEffect(kSpellBless));
}

// Pairs of animation number and stack hex, in the order they were played. Static for the same
// reason as Tags: the hook lambda captures nothing.
std::vector<std::pair<int, int>>* PlayedOnStacks() {
  static std::vector<std::pair<int, int>> played;
  return &played;
}

// CastSpell does not roll for backlash here. The fourth argument already says where the spell
// turns: -1 for no backlash, otherwise the hex of the stack that receives it instead.
TEST_F(SpellCasting, BacklashTurnsAHostileSpellOntoTheCastersOwnStack) {
  // On a presented battle backlash shows its own spell's animation over the first target, then the
  // spell's over the stack it turned onto.
  manager->presented = true;
  PlayedOnStacks()->clear();
  gSpellCastHooks.playEffectOnStack = [](int animation, type_battle_stack& s, int, bool) {
    PlayedOnStacks()->push_back({animation, s.hex});
  };
  CastSpell(kSpellCurse, Stack(1, 0).hex, false, Stack(0, 0).hex, 0, 0);
  manager->presented = false;
  gSpellCastHooks.playEffectOnStack = nullptr;
  EXPECT_TRUE(Stack(0, 0).HasEffect(kSpellCurse));
  EXPECT_FALSE(Stack(1, 0).HasEffect(kSpellCurse));
  // The order matters as well as the content: backlash over the stack first aimed at, then curse
  // over the stack that really gets it.
  const std::vector<std::pair<int, int>> expected = {{gSpellTable[kSpellBacklash].animation, Stack(1, 0).hex},
                                                     {gSpellTable[kSpellCurse].animation, Stack(0, 0).hex}};
  EXPECT_EQ(*PlayedOnStacks(), expected);
  EXPECT_NE(gSpellTable[kSpellBacklash].animation, kSpellBacklash)
      << "the fixture tells the spell from its animation";
  // Backlash onto no stack leaves a spell that needs one without a target.
  CastSpell(kSpellBlind, Stack(1, 0).hex, false, 3 * 17 + 5, 0, 0);
  EXPECT_FALSE(Stack(1, 0).HasEffect(kSpellBlind));
}

// The gain is the cost divided by 5 and rounded down, so 4 gives 0, 5 and 9 give 1, and 10 gives
// 2. The enemy starts each case at 0 points, so its total afterwards is the gain itself.
TEST_F(SpellCasting, ManaDrainGivesAFifthOfTheCostPerDrainingSide) {
  struct Case {
    int cost, gain;
  } cases[] = {{4, 0}, {5, 1}, {9, 1}, {10, 2}};
  Add(1, 43, 3, 5 * 17 + 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cost);
    manager->heroHasCast[0] = 0;
    Hero(0).spellPoints = 50;
    Hero(1).spellPoints = 0;
    gSpellTable[kSpellBless].cost[0] = c.cost;
    CastSpell(kSpellBless, Stack(0, 0).hex, false, -1, 0, 0);
    EXPECT_EQ(Hero(1).spellPoints, c.gain);
  }
}

// With a cost of 10 a draining side gains 10 / 5 = 2. In the first cast both drainers are under
// the caster's control, so the enemy gets 0. In the second the caster's own drainer has changed
// hands and the enemy gets 2.
TEST_F(SpellCasting, ManaDrainCountsKind43StacksByTheirController) {
  gSpellTable[kSpellBless].cost[0] = 10;
  type_battle_stack& ownDrainer = Add(0, 43, 2, 2 * 17 + 3);
  type_battle_stack& enemyDrainer = Add(1, 43, 2, 8 * 17 + 12);
  // The enemy's drainer hypnotised by the caster drains nothing; the caster's own hypnotised by the enemy
  // drains for the enemy.
  enemyDrainer.ApplySpellEffect(EFFECT_HYPNOTISED, 3, 0, &Hero(0));
  Hero(1).spellPoints = 0;
  CastSpell(kSpellBless, Stack(0, 0).hex, false, -1, 0, 0);
  EXPECT_EQ(Hero(1).spellPoints, 0);
  manager->heroHasCast[0] = 0;
  ownDrainer.ApplySpellEffect(EFFECT_HYPNOTISED, 3, 0, &Hero(1));
  CastSpell(kSpellBless, Stack(0, 0).hex, false, -1, 0, 0);
  EXPECT_EQ(Hero(1).spellPoints, 2);
}

TEST_F(SpellCasting, DispelRemovesEveryEffectButPoison) {
  type_battle_stack& a = Stack(0, 0);
  a.ApplySpellEffect(kSpellBless, 3, 0, &Hero(0));
  a.ApplySpellEffect(kSpellPoison, 3, 0, nullptr);
  CastSpell(kSpellDispel, a.hex, false, -1, 0, 0);
  EXPECT_FALSE(a.HasEffect(kSpellBless));
  EXPECT_TRUE(a.HasEffect(kSpellPoison));
  EXPECT_TRUE(a.EffectsConsistent());
}

// Hex -1 is passed because the mass form has no single target. Of the four stacks on the field,
// one on each side is hypnotised and left out, which leaves two draws.
TEST_F(SpellCasting, TheMassFormDrawsOncePerStackThatIsNotHypnotised) {
  Skill(0, SKILL_AIR_MAGIC, 3);  // bless goes to every stack at expert skill
  type_battle_stack& b = Add(0, 0, 4, 2 * 17 + 3);
  Add(1, 0, 4, 8 * 17 + 12).ApplySpellEffect(EFFECT_HYPNOTISED, 3, 0, &Hero(0));
  b.ApplySpellEffect(EFFECT_HYPNOTISED, 3, 0, &Hero(1));
  const auto tags = DrawTags([&] { CastSpell(kSpellBless, -1, false, -1, 0, 0); });
  EXPECT_EQ(std::count(tags.begin(), tags.end(), "mass effect"), 2) << "A0 and D0 only";
  EXPECT_TRUE(Stack(0, 0).HasEffect(kSpellBless));
  EXPECT_FALSE(b.HasEffect(kSpellBless));
}

// Target 0 is the caster's own stack, where bless takes hold, and target 1 is an enemy, where it
// is resisted. Both ways out of CastSpell have to reach the clean-up.
TEST_F(SpellCasting, EveryMarkIsResetAfterACastEvenAResistedOne) {
  for (int target : {0, 1}) {
    SCOPED_TRACE(target);
    manager->heroHasCast[0] = 0;
    for (auto& side : manager->stacks) {
      for (type_battle_stack& s : side) {
        // Each mark gets a value that differs from its resting one, in every slot of both sides,
        // so a slot the reset skips shows up whether or not a stack stands there.
        s.wasHit = s.dying = 1;
        s.layerState = 6;
        s.strikeMarker = 1;
        s.countShown = 3;
      }
    }
    CastSpell(kSpellBless, Stack(target, 0).hex, false, -1, 0, 0);
    for (auto& side : manager->stacks) {
      for (type_battle_stack& s : side) {
        EXPECT_EQ(s.wasHit + s.dying + s.strikeMarker, 0);
        EXPECT_EQ(s.layerState, 4);
        EXPECT_EQ(s.countShown, -1);
      }
    }
  }
}

// A hero's cast uses row 196 with a target and 197 without. A creature's cast joins row 567 or 566
// with row 568 for the target, but a spell with a sentence of its own, such as curse with row 558,
// uses that one and names only the target.
TEST_F(SpellCasting, TheAnnouncementNamesCasterSpellAndTarget) {
  ScopedGeneralText texts({{196, "%s casts %s on %s."},
                           {197, "%s casts %s."},
                           {566, "The %s casts %s"},
                           {567, "The %s cast %s"},
                           {568, " on the %s."},
                           {558, "The %s are cursed."}});
  gSpellTable[kSpellBless].name.Set("Bless");
  snprintf(Hero(0).name, sizeof Hero(0).name, "Ada");
  type_battle_stack& a = Stack(0, 0);
  EXPECT_EQ(FormatCastAnnouncement(false, kSpellBless, &a),
            std::string("Ada casts Bless on ") + a.GetName() + ".");
  EXPECT_EQ(FormatCastAnnouncement(false, kSpellBless, nullptr), "Ada casts Bless.");
  EXPECT_EQ(FormatCastAnnouncement(true, kSpellCurse, &a),
            std::string("The ") + a.GetName() + " are cursed.");
  // A creature's announcement takes its caster from the active side and slot, so D0 is made the
  // active stack before its name is expected.
  manager->activeSide = 1;
  manager->activeSlot = 0;
  EXPECT_EQ(FormatCastAnnouncement(true, kSpellBless, &a),
            std::string("The ") + Stack(1, 0).GetName() + " cast Bless on the " + a.GetName() + ".");
}

// The spells the winner's hero watched the enemy cast, learnt and told at the battle's end: one sentence a
// box of at most eight, the last spell of each joined by row 142.
class LearntSpellsAtTheEnd : public SpellCasting {
 protected:
  // What one dialog showed: its text, the spell icons in order, and the time-out it was opened
  // with, where 0 is what a player at this machine gets.
  struct Box {
    std::string text;
    std::vector<int> spells;
    int32_t delay;
  };
  static std::vector<Box>& Shown() {
    static std::vector<Box> boxes;
    return boxes;
  }
  void SetUp() override {
    SpellCasting::SetUp();
    // The whole hook table is saved before any entry is replaced, so TearDown can put back what
    // stood there instead of guessing at defaults.
    savedDialogs_ = gDialogHooks;
    gDialogHooks.showTimedDialog = [](const char* text, int mode, const DialogPicture* pictures, int count,
                                      int32_t delay) {
      EXPECT_EQ(mode, DIALOG_MODE_OK);
      Box box{text ? text : "", {}, delay};
      for (int i = 0; i < count; ++i) {
        EXPECT_EQ(pictures[i].type, 9) << "a spell's icon";
        box.spells.push_back(pictures[i].subtype);
      }
      Shown().push_back(box);
    };
    // The learnt spells must go through the timed dialog, so a box opened the other way fails the
    // test instead of going unseen.
    gDialogHooks.showNormalDialog = [](const char* text, int, const DialogPicture*, int) {
      ADD_FAILURE() << "a box without the battle's time-out: " << (text ? text : "");
    };
    // Alphabetical in the order of kWatched, so a wrong order or a wrong split between boxes is
    // easy to spot in the expected sentences.
    const char* names[] = {"Ash", "Birch", "Cedar", "Elm", "Fir", "Hazel", "Larch", "Oak", "Yew"};
    for (int i = 0; i < 9; ++i) gSpellTable[kWatched[i]].name.Set(names[i]);
  }
  void TearDown() override {
    gDialogHooks = savedDialogs_;
    Shown().clear();
    SpellCasting::TearDown();
  }
  // A fresh duel where hero 0 casts the first n watched spells on its own stack, each seen by hero 1's
  // eagle eye, and hero 1's side wins; answers the boxes its end showed.
  std::vector<Box> WatchAndWin(int n) {
    // The battle opened by the fixture, or by an earlier call, has to be closed first. A fresh
    // setup then gives heroes that have not learned the spells, which matters because a known
    // spell is not noted.
    if (manager->open) manager->Close();
    EXPECT_NE(PrepareBattleSetup("duel", BATTLE_SETUP_X, BATTLE_SETUP_Y, 0), nullptr);
    EXPECT_EQ(manager->Open(0), 0);
    type_player& owner = game->players[Hero(1).owner];
    owner.humanSeat = owner.humanControlled = 1;
    snprintf(Hero(1).name, sizeof Hero(1).name, "Mira");
    // Expert skill reaches spells up to level 4 (3 + 1).
    Hero(1).AddSecondarySkill(SKILL_EAGLE_EYE, 3);
    for (int side : {0, 1}) Hero(side).worn[17].id = 0;
    manager->sideToAct = 0;
    for (int i = 0; i < n; ++i) {
      // One hero casts up to nine spells with no round in between, so the cast mark and the points
      // are renewed before each.
      manager->heroHasCast[0] = 0;
      Hero(0).spellPoints = 50;
      // Zeros make the eagle eye draw succeed. They are scripted anew for every cast because the
      // cast itself also uses up draws.
      gRandom.ScriptForTests({0, 0, 0, 0});
      CastSpell(kWatched[i], Stack(0, 0).hex, false, -1, 0, 0);
    }
    EXPECT_EQ(manager->notedSpells[1].size(), static_cast<size_t>(n));
    // Emptied right before the end of the battle, so the answer holds only the boxes that
    // EndBattle shows.
    Shown().clear();
    manager->EndBattle(1);
    for (int i = 0; i < n; ++i) EXPECT_TRUE(Hero(1).learnedSpells[kWatched[i]]) << kWatched[i];
    return Shown();
  }
  // Effect spells a hero casts on its own troops, in the order of their ids.
  static constexpr int kWatched[9] = {kSpellShield,
                                      kSpellAirShield,
                                      kSpellProtectionFromAir,
                                      kSpellProtectionFromFire,
                                      kSpellProtectionFromWater,
                                      kSpellProtectionFromEarth,
                                      kSpellBless,
                                      kSpellBloodlust,
                                      kSpellPrecision};

 private:
  DialogHooks savedDialogs_;
};

// Names are separated by commas, with row 142 before the last one of each box. Nine spells split
// into 8 and 1, so the first box ends in "Larch and Oak" and the second names Yew alone with no
// joining word. Row 222 has no full stop here; it is added to the finished sentence.
TEST_F(LearntSpellsAtTheEnd, OneSentenceABoxOfAtMostEightSpells) {
  ScopedGeneralText texts({{142, " and "}, {222, "%s learns %s"}});
  struct Case {
    int learnt;
    std::vector<Box> boxes;
  } cases[] = {
      {1, {{"Mira learns Ash.", {kWatched[0]}, 0}}},
      {2, {{"Mira learns Ash and Birch.", {kWatched[0], kWatched[1]}, 0}}},
      {3, {{"Mira learns Ash, Birch and Cedar.", {kWatched[0], kWatched[1], kWatched[2]}, 0}}},
      {9,
       {{"Mira learns Ash, Birch, Cedar, Elm, Fir, Hazel, Larch and Oak.",
         {kWatched[0], kWatched[1], kWatched[2], kWatched[3], kWatched[4], kWatched[5], kWatched[6],
          kWatched[7]},
         0},
        {"Mira learns Yew.", {kWatched[8]}, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.learnt << " spells");
    const std::vector<Box> shown = WatchAndWin(c.learnt);
    ASSERT_EQ(shown.size(), c.boxes.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].text, c.boxes[i].text);
      EXPECT_EQ(shown[i].spells, c.boxes[i].spells);
      EXPECT_EQ(shown[i].delay, c.boxes[i].delay);
    }
  }
  // Where nobody here waits to read (the turn is played on another machine) the boxes close by themselves.
  const int32_t network = gNetworkGame, localTurn = gLocalTurn;
  gNetworkGame = 1;
  gLocalTurn = 0;
  const std::vector<Box> remote = WatchAndWin(2);
  // Restored before the checks, because a failed ASSERT leaves the test at once and would pass the
  // network settings on to later tests.
  gNetworkGame = network;
  gLocalTurn = localTurn;
  ASSERT_EQ(remote.size(), 1u);
  EXPECT_EQ(remote[0].delay, 15000);
}

// Row 222 with a %d cannot take two strings. Formatting such a row blindly would read a pointer as
// a number, so the text falls back to the hero's name, a colon and the joined spells.
TEST_F(LearntSpellsAtTheEnd, ARowThatDoesNotTakeTheNamesStillNamesThem) {
  ScopedGeneralText texts({{142, " and "}, {222, "%d spells for %s"}});
  const std::vector<Box> shown = WatchAndWin(2);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Mira: Ash and Birch.");
}

// --- aiming -------------------------------------------------------------------------------------------------

class SpellAiming : public SpellCasting {
 protected:
  // Arms a spell with each aiming step fed the next of the inputs (hex and input kind).
  void Arm(int spell, std::vector<std::pair<int, int>> inputs) {
    // Static because the hook lambda captures nothing. Both are set anew on each call, so inputs
    // left over from one Arm never reach the next.
    static std::vector<std::pair<int, int>> queue;
    static int steps;
    queue = std::move(inputs);
    steps = 0;
    // Stands in for the loop that waits for the mouse; each call is one aiming step. The handler
    // answers 2 when its step is finished, and the inputs not yet used stay queued for the
    // following step.
    gSpellCastHooks.runAimingStep = [](int (*handler)(int, int)) {
      ++steps;
      while (!queue.empty()) {
        const auto [hex, input] = queue.front();
        queue.erase(queue.begin());
        if (handler(hex, input) == 2) return;
      }
      // When the inputs run out the step is cancelled, so a test whose click is refused ends with
      // no pending action instead of waiting for more input.
      handler(-1, AIM_CANCEL);
    };
    manager->ArmSpellTargeting(spell);
    aimingSteps = steps;
  }
  int aimingSteps = 0;
};

TEST_F(SpellAiming, AClickOnAValidHexArmsTheCastAndEscapeCancelsIt) {
  const int d0 = Stack(1, 0).hex;
  Arm(kSpellBlind, {{d0, AIM_MOVE}, {d0, AIM_CLICK}});
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_CAST);
  // The parameters of a cast are the spell, the aimed hex and a second hex, which is -1 when the
  // spell needs none and no backlash occurs.
  EXPECT_EQ(manager->actionParameters[0], kSpellBlind);
  EXPECT_EQ(manager->actionParameters[1], d0);
  EXPECT_EQ(manager->actionParameters[2], -1);
  Arm(kSpellBlind, {{d0, AIM_MOVE}, {-1, AIM_CANCEL}});
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
  // A click on an invalid hex is passed over: the step goes on.
  Arm(kSpellBlind, {{Stack(0, 0).hex, AIM_CLICK}, {d0, AIM_CLICK}});
  EXPECT_EQ(manager->actionParameters[1], d0);
}

TEST_F(SpellAiming, ChainLightningIsNotAimedAtAnOwnStack) {
  gSpellTable[kSpellChainLightning].values[0] = 10;
  // The refused click leaves the step open, the inputs run out and Arm cancels. No pending action
  // therefore means that the click was not accepted.
  Arm(kSpellChainLightning, {{Stack(0, 0).hex, AIM_CLICK}});
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
  Arm(kSpellChainLightning, {{Stack(1, 0).hex, AIM_CLICK}});
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_CAST);
}

// Each case offers a click on the enemy stack that must never be used: zero steps shows the
// refusal came before aiming, not from a rejected hex. The changes are not undone between cases,
// so the one that removes the enemy stack comes last.
TEST_F(SpellAiming, RefusedBeforeAnyAiming) {
  struct Case {
    const char* name;
    int spell;
    void (*set)(combatManager& m);
  } cases[] = {
      {"earthquake outside a siege", kSpellEarthquake, [](combatManager&) {}},
      {"land mines on the enemy's native terrain", kSpellLandMine,
       [](combatManager& m) { m.nativeTerrainMarks[1] = 1; }},
      {"clone with 20 stacks", kSpellClone,
       [](combatManager& m) {
         // Fills the side up to 20 stacks, starting at hex 36 and passing over occupied hexes and
         // the edge columns. The loop ends on the stack count, not on a hex number.
         for (int hex = 2 * 17 + 2; m.stackCount[0] < 20; ++hex) {
           if (!m.hexes[hex].GetStack() && !IsEdgeColumnHex(hex)) m.AddStack(0, 0, 1, hex, 0, false);
         }
       }},
      {"no target for a single-stack spell", kSpellBlind,
       [](combatManager& m) { m.stacks[1][0].creature.flags |= CREATURE_GONE; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(*manager);
    Arm(c.spell, {{Stack(1, 0).hex, AIM_CLICK}});
    EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
    EXPECT_EQ(aimingSteps, 0);
  }
  // The mark would otherwise still refuse the spell. The empty input list shows that land mines
  // need no aiming: a step would have run out of inputs and been cancelled.
  manager->nativeTerrainMarks[1] = 0;
  Arm(kSpellLandMine, {});
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_CAST) << "land mines otherwise go ahead at once";
}

TEST_F(SpellAiming, CancellingTheSecondStepCancelsTheWholeCast) {
  // Teleport: the stack, then its destination.
  const int a0 = Stack(0, 0).hex, to = 5 * 17 + 8;
  Arm(kSpellTeleport, {{a0, AIM_CLICK}, {-1, AIM_CANCEL}});
  // Two steps prove that the click finished the first one and the cancel reached the second. The
  // stack already chosen must not survive as half a cast.
  EXPECT_EQ(aimingSteps, 2);
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
  Arm(kSpellTeleport, {{a0, AIM_CLICK}, {to, AIM_CLICK}});
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_CAST);
  EXPECT_EQ(manager->actionParameters[2], to);
}

// The roll is made while aiming and its result is stored as the second hex, so CastSpell is told
// the outcome and has no need to draw it again. A mirror chance of 20 turns the spell on rolls 1
// to 20: a scripted 19 gives roll 20, a scripted 20 gives 21.
TEST_F(SpellAiming, BacklashIsDrawnOnTheChoosingMachineAndTravelsInTheSecondHex) {
  type_battle_stack& d0 = Stack(1, 0);
  d0.ApplySpellEffect(kSpellBacklash, 3, 0, &Hero(1));
  d0.mirrorChance = 20;
  type_battle_stack& a1 = Add(0, 0, 4, 2 * 17 + 3);
  // Roll 20 of 100 turns it (RandomInRange draws 1 + rand % 100), then the pool draws a slot.
  gRandom.ScriptForTests({19, 1});
  Arm(kSpellCurse, {{d0.hex, AIM_CLICK}});
  EXPECT_EQ(manager->actionParameters[2], a1.hex);
  gRandom.ScriptForTests({20});
  Arm(kSpellCurse, {{d0.hex, AIM_CLICK}});
  EXPECT_EQ(manager->actionParameters[2], -1) << "roll 21 is above the mirror chance";
  // Dispel is never turned around.
  gRandom.ScriptForTests({0, 0});
  // The scripted 0 would give roll 1, well within the chance of 20, so the -1 comes from the spell
  // and not from the roll.
  EXPECT_EQ(DecideBacklash(kSpellDispel, 0, d0.hex), -1);
  // An exhausted pool leaves the second hex -1.
  Stack(0, 0).creature.flags |= CREATURE_GONE;
  a1.creature.flags |= CREATURE_GONE;
  gRandom.ScriptForTests({0, 0, 0});
  EXPECT_EQ(DecideBacklash(kSpellCurse, 0, d0.hex), -1);
}

TEST_F(SpellAiming, WallsAndFieldsNeedFreeFieldHexes) {
  // Fire wall: the aimed hex and the hex above it (two hexes below advanced skill).
  EXPECT_EQ(WallHex(5 * 17 + 8, 1, 0), 4 * 17 + 8);
  // Rows are offset by half a hex, so the neighbour above depends on the row and on the side. From
  // row 5, column 8, side 0 goes to column 8 of row 4 and side 1 to column 7.
  EXPECT_EQ(WallHex(5 * 17 + 8, 1, 1), 4 * 17 + 7);
  EXPECT_EQ(WallHex(4 * 17 + 8, 1, 0), 3 * 17 + 9);
  // The wall zigzags upwards: from row 4, column 8, it goes to column 9 in row 3 and back to
  // column 8 in row 2.
  EXPECT_EQ(WallHex(4 * 17 + 8, 2, 0), 2 * 17 + 8);
  // Somewhere on the field both hexes of a wall lie free (the field's obstacles are random).
  auto free = [&](int h) {
    // The field test comes first because WallHex can give a hex off the field, and the later terms
    // use the number as an index into hexes.
    return IsHexOnField(h) && !IsEdgeColumnHex(h) && !(manager->hexes[h].flags & HEX_OBSTACLE_BITS) &&
           !manager->hexes[h].GetStack();
  };
  int open = -1;
  // Starts at the second row, since a wall aimed at the top row has no hex above it.
  for (int h = 17; h < COMBAT_HEXES && open < 0; ++h) {
    if (free(h) && free(WallHex(h, 1, 0))) open = h;
  }
  ASSERT_GE(open, 0);
  EXPECT_TRUE(manager->IsValidSpellTarget(kSpellFireWall, 0, open, 0, true));
  // Obstacles are random, so the hex two rows up may be free as well. The refusal at level 2 can
  // be checked only where it is not.
  if (!free(WallHex(open, 2, 0))) {
    EXPECT_FALSE(manager->IsValidSpellTarget(kSpellFireWall, 2, open, 0, true))
        << "three hexes from advanced skill";
  }
  EXPECT_FALSE(manager->IsValidSpellTarget(kSpellFireWall, 0, 8, 0, true))
      << "the hex above lies off the field";
  // D0 stands on 100, the hex above 116 for the attacker.
  ASSERT_EQ(Stack(1, 0).hex, 100);
  // Hex 116 is row 6, column 14. From an even row the attacker's wall steps one column right, to
  // row 5, column 15, which is 5 * 17 + 15 = 100, where D0 stands.
  EXPECT_FALSE(manager->IsValidSpellTarget(kSpellFireWall, 0, 116, 0, true));
  std::vector<int> field;
  ForceFieldHexes(5 * 17 + 8, 2, field);
  // These are column 8 of rows 5, 4 and 3, each 17 less than the one before.
  EXPECT_EQ(field, (std::vector<int>{93, 76, 59})) << "the even-row cell moves left under an odd-row aim";
}

// The marks on the hex decide the level needed: none allows every level, 0x10 needs level 2 and
// 0x4 needs level 3.
TEST_F(SpellAiming, ObstacleSpellsByLevel) {
  struct Case {
    int32_t mark;
    bool byLevel[4];
  } cases[] = {{0, {true, true, true, true}},
               {0x10, {false, false, true, true}},
               {0x4, {false, false, false, true}}};
  const int hex = 5 * 17 + 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    manager->hexes[hex].flags = HEX_OBSTACLE_BASE | c.mark;
    manager->hexes[hex].obstacle = 0;
    for (int level = 0; level < 4; ++level)
      EXPECT_EQ(manager->IsValidSpellTarget(kSpellRemoveObstacle, level, hex, 0, true), c.byLevel[level])
          << level;
  }
  // Level 3 accepted every mark above, so the refusal that follows can come only from the missing
  // obstacle.
  manager->hexes[hex].flags = 0;
  manager->hexes[hex].obstacle = -1;
  EXPECT_FALSE(manager->IsValidSpellTarget(kSpellRemoveObstacle, 3, hex, 0, true)) << "no obstacle";
}

TEST_F(SpellAiming, ACorpseWhoseOtherHalfLiesUnderALivingStackIsNoTarget) {
  Creature(3, CREATURE_TWO_HEX | 0x10).hitPoints = 10;
  type_battle_stack& big = Add(0, 3, 5, 5 * 17 + 4);
  const int rear = big.hex, front = big.GetSecondHex();
  // Far more than five creatures of 10 hit points can take, so the whole stack falls and leaves a
  // corpse over two hexes.
  big.TakeDamage(1000);
  big.Kill();
  ASSERT_TRUE(big.IsGone());
  EXPECT_EQ(manager->FindLivingCorpseAt(0, rear), &big);
  EXPECT_EQ(manager->FindLivingCorpseAt(0, front), &big);
  Add(1, 0, 1, front);
  EXPECT_EQ(manager->FindLivingCorpseAt(0, std::min(rear, front)), nullptr) << "its other half is taken";
}

}  // namespace

namespace {

TEST_F(SpellCasting, DisruptorDispellingAbilityAndMassCure) {
  // Disruptor lowers the defence by the value of the level, never below 0.
  type_battle_stack& d0 = Stack(1, 0);
  // Level 0 takes off 10 here: 14 becomes 4, and the second cast would give -6 but stops at 0. The
  // effect is still recorded when the defence has reached 0.
  d0.creature.defence = 14;
  CastSpell(kSpellDisruptor, d0.hex, false, -1, 0, 0);
  EXPECT_EQ(d0.creature.defence, 4);
  manager->heroHasCast[0] = 0;
  CastSpell(kSpellDisruptor, d0.hex, false, -1, 0, 0);
  EXPECT_EQ(d0.creature.defence, 0);
  EXPECT_TRUE(d0.HasEffect(kSpellDisruptor));
  // The dispelling ability takes only friendly effects.
  type_battle_stack& a0 = Stack(0, 0);
  a0.ApplySpellEffect(kSpellBless, 3, 0, &Hero(0));
  a0.ApplySpellEffect(kSpellCurse, 3, 0, &Hero(1));
  manager->sideToAct = 1;
  // Cast as a creature's ability from the other side. Bless, put on by the stack's own hero, goes;
  // curse, put on by the enemy, stays and is what the cure below has to remove.
  CastSpell(kSpellDispelAbility, a0.hex, true, -1, 0, 3);
  EXPECT_FALSE(a0.HasEffect(kSpellBless));
  EXPECT_TRUE(a0.HasEffect(kSpellCurse));
  // Cure at expert reaches every stack of the side that is not hypnotised.
  manager->sideToAct = 0;
  manager->heroHasCast[0] = 0;
  Skill(0, SKILL_AIR_MAGIC, 3);
  type_battle_stack& a1 = Add(0, 0, 4, 2 * 17 + 3);
  a1.ApplySpellEffect(kSpellCurse, 3, 0, &Hero(1));
  a1.ApplySpellEffect(EFFECT_HYPNOTISED, 3, 0, &Hero(1));
  // Both own stacks carry a curse. A0 loses it, while A1, under the enemy's control, is passed
  // over and keeps it.
  CastSpell(kSpellCure, -1, false, -1, 0, 0);
  EXPECT_FALSE(a0.HasEffect(kSpellCurse));
  EXPECT_TRUE(a1.HasEffect(kSpellCurse));
}

// Without a fort, level 1 is enough. Inside the walls' reach it takes level 2 where the wall of
// the row is down and level 3 where it stands.
TEST_F(SpellAiming, TeleportAcrossTheWallByLevel) {
  struct Case {
    bool fort, wallStanding;
    int level;
    bool allowed;
  } cases[] = {{false, false, 1, true}, {true, false, 1, false}, {true, false, 2, true},
               {true, true, 2, false},  {true, true, 3, true},   {true, true, 0, false}};
  // Hexes 53 and 63, with the wall at 62 on the straight line between them in the same row.
  const int from = 3 * 17 + 2, to = 3 * 17 + 12, wall = 62;  // the standing wall of row 3
  type_battle_stack& a1 = Add(0, 0, 4, from);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fort " << c.fort << " wall " << c.wallStanding << " level " << c.level);
    manager->fortLevel = c.fort ? FORT_FORT : FORT_NONE;
    manager->gateState = GATE_OPEN;
    manager->hexes[wall].flags = c.wallStanding ? HEX_BLOCKED : 0;
    // Random obstacles could cover the destination and refuse the teleport for a reason that has
    // nothing to do with the wall.
    manager->hexes[to].flags = 0;
    // CanTeleportStackTo takes no level, so the case sets it through the hero's skill in the
    // spell's school.
    Hero(0).skillLevel[SKILL_AIR_MAGIC] = static_cast<int8_t>(c.level);
    EXPECT_EQ(CanTeleportStackTo(a1, to), c.allowed);
  }
  // With the fort removed, no wall rule can cause the refusal below.
  manager->fortLevel = FORT_NONE;
  EXPECT_FALSE(CanTeleportStackTo(a1, from)) << "its own hex";
}

}  // namespace
