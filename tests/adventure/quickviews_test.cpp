// The map's quick views as rules: the detail a hero's and a town's pop-up may show (alliances, the
// viewing player's visions, thieves' guilds), the monster's estimated reaction and what its pop-up says,
// and where a pop-up goes. The manager's side (who looks for which view, the windows shown) is in
// rightclick_screen_test.cpp.
#include "adventure/quickviews.h"

#include <gtest/gtest.h>

#include <string>

#include "adventure/creaturevisits.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/town.h"
#include "screens/quickwindows.h"
#include "support/rules_fixture.h"

namespace {

// The index of the monsters' kind in gCreatureTable. kThievesGuild has the same number but is a
// building's id for AddBuilding, so the two may change apart.
constexpr int kMonster = 5;
constexpr int kOwnTroops = 10;
constexpr int kThievesGuild = 5;

class QuickViewRules : public RulesTest {
 protected:
  // The base set-up comes first because the steps here write into game. The creature values are
  // round on purpose: 10 monsters worth 10 each make 100, so a hero's strength divided by 100 is
  // the ratio the cases speak of.
  void SetUp() override {
    RulesTest::SetUp();
    // Each player starts on a team of their own, so an alliance exists only where a test makes two
    // entries equal.
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    game->players[0].humanSeat = game->players[0].humanControlled = 1;
    SetViewingPlayer(0);
    gCreatureTable[kMonster].armyValue = 10;
    gCreatureTable[kMonster].cost[RESOURCE_GOLD] = 60;
    gCreatureTable[kMonster].singularName.Set("Pikeman");
    gCreatureTable[kMonster].pluralName.Set("Pikemen");
    gCreatureTable[kOwnTroops].armyValue = 10;
  }

  // Hero h of the player at (x, y) with visions cast at the level (-1: not cast).
  type_hero& Seer(int h, int player, int x, int y, int visions) {
    type_hero& hero = Hero(h, player, x, y);
    // The state casting the visions spell leaves on the hero.
    hero.spell2Effect = visions;
    return hero;
  }
  // The selected hero of player 0 at (5, 5): an army of kOwnTroops worth `strength`, visions cast.
  type_hero& Selected(int strength, int visions = 1) {
    // Tests call this once per row, but hero 0 is put on the map only the first time. Later calls
    // renew just the visions, primary skills, army and selection; secondary skills stay as they
    // are.
    if (!selectedMade_) Seer(0, 0, 5, 5, visions);
    selectedMade_ = true;
    type_hero& hero = game->heroes[0];
    hero.spell2Effect = visions;
    // With no primary skills the army's worth alone decides the strength.
    for (int8_t& skill : hero.primarySkill) skill = 0;
    hero.army.Clear();
    // Each creature is worth 10, so 150 gives 15 of them. Pass multiples of 10, as the division
    // drops the rest; 0 leaves the army empty.
    if (strength > 0) hero.army.Add(kOwnTroops, strength / 10);
    // Set on every call, since a row may have left the selection at -1.
    game->players[0].selectedHero = 0;
    return hero;
  }
  // A wandering monster's cell: count, disposition, never-flees bit.
  type_map_cell& Monster(int32_t count, int disposition, bool neverFlees = false, int kind = kMonster) {
    // The same cell each time, next to the selected hero at (5, 5), so a new monster replaces the
    // last row's. It must stay the place MonsterPlace() packs.
    type_map_cell& cell = *game->map.GetCell(6, 5, 0);
    cell.objectKind = OBJECT_KIND_MONSTER;
    cell.subtype = static_cast<int16_t>(kind);
    // The whole word is written, so no bit of an earlier row survives. The disposition is cut to
    // five bits.
    cell.objectData =
        static_cast<int32_t>((static_cast<uint32_t>(count) & MONSTER_COUNT_MASK) |
                             ((static_cast<uint32_t>(disposition) & 0x1F) << MONSTER_DISPOSITION_SHIFT) |
                             (neverFlees ? MONSTER_NEVER_FLEES : 0));
    return cell;
  }
  static uint32_t MonsterPlace() { return PackPosition(6, 5, 0); }

  bool selectedMade_ = false;
};

TEST_F(QuickViewRules, HeroDetailByAllianceAndTheViewersVisions) {
  type_hero& enemy = Hero(20, 1, 10, 10);
  EXPECT_EQ(HeroQuickViewDetail(enemy), 1) << "an enemy hero seen by nobody's visions";
  game->header.team[1] = game->header.team[0];
  EXPECT_EQ(HeroQuickViewDetail(enemy), 2) << "a hero of an ally";
  // The alliance is undone, so the 2 expected next can come only from the visions.
  game->header.team[1] = 1;
  Seer(1, 0, 10, 12, 2);
  EXPECT_EQ(HeroQuickViewDetail(enemy), 2) << "visions level 2 reaching the enemy";
  game->heroes[1].spell2Effect = 1;
  EXPECT_EQ(HeroQuickViewDetail(enemy), 1) << "visions level 1 is not enough";
  game->heroes[1].spell2Effect = 3;
  // Hero 1 leaves the map before being placed again, now five rows from the enemy instead of two.
  Dismiss(game->heroes[1]);
  Seer(1, 0, 10, 15, 3);
  EXPECT_EQ(HeroQuickViewDetail(enemy), 1) << "visions that do not reach the enemy";
  EXPECT_EQ(GetBestVisionsLevel(enemy.Position()), -1);
}

TEST_F(QuickViewRules, TheBestVisionsAmongTheViewersHeroesThatReach) {
  const uint32_t place = PackPosition(10, 10, 0);
  Seer(1, 0, 10, 11, 1);
  Seer(2, 0, 11, 10, 3);
  Seer(3, 0, 10, 16, 3);  // a higher level out of reach counts for nothing
  Seer(4, 1, 10, 10, 3);  // nor does another player's hero
  EXPECT_EQ(GetBestVisionsLevel(place), 3);
  // With hero 2's visions gone the answer falls to hero 1's level 1. Heroes 3 and 4 still have
  // level 3, so this shows that neither was counted.
  game->heroes[2].spell2Effect = -1;
  EXPECT_EQ(GetBestVisionsLevel(place), 1);
  EXPECT_EQ(GetBestVisionsLevel(PackPosition(10, 10, 1)), -1) << "another level";
}

TEST_F(QuickViewRules, TownDetailByAllianceVisionsAndThievesGuilds) {
  const int enemyTown = AddTown(10, 10, 0, 0, 1);
  const uint32_t place = PackPosition(10, 10, 0);
  const int owner = game->towns[static_cast<size_t>(enemyTown)].owner;
  EXPECT_EQ(TownQuickViewDetail(owner, place, 0), 0) << "no thieves' guild";
  const int first = AddTown(2, 2, 0, 1, 0);
  const int second = AddTown(4, 2, 0, 1, 0);
  // A third town without a guild: a rule that counted towns instead of guilds would fail the next
  // checks.
  AddTown(6, 2, 0, 1, 0);
  game->towns[static_cast<size_t>(first)].AddBuilding(kThievesGuild);
  EXPECT_EQ(TownQuickViewDetail(owner, place, 0), 1) << "one town with a thieves' guild";
  game->towns[static_cast<size_t>(second)].AddBuilding(kThievesGuild);
  EXPECT_EQ(TownQuickViewDetail(owner, place, 0), 2) << "two towns with a thieves' guild";
  Seer(1, 0, 10, 11, 2);
  EXPECT_EQ(TownQuickViewDetail(owner, place, 0), 2) << "visions level 2 is not enough for a town";
  game->heroes[1].spell2Effect = 3;
  EXPECT_EQ(TownQuickViewDetail(owner, place, 0), 3) << "visions level 3 reaching the town";
  // The visions end here, so the next 3 comes from the alliance alone.
  game->heroes[1].spell2Effect = -1;
  game->header.team[1] = game->header.team[0];
  EXPECT_EQ(TownQuickViewDetail(owner, place, 0), 3) << "an ally's town";
  // An owner of -1 has no entry in the team table. The answer falls back to the two guilds.
  EXPECT_EQ(TownQuickViewDetail(-1, place, 0), 2) << "a town of nobody is nobody's ally";
}

TEST_F(QuickViewRules, AMonsterOfDispositionOneJoinsTheStrongAndFightsTheWeak) {
  // 10 monsters of value 10: 100. A = 0 (none of its kind), K = 0 (no skill 4).
  struct Row {
    const char* what;
    int strength;
    int reaction;
  };
  // With A and K at 0, S equals R. At 150 against 100, S is 1: D = 1 is not above it and meets D
  // <= 0 + 0 + 1, so they join. At 140, S is 0 and D > S decides for a fight before joining is
  // considered.
  const Row rows[] = {
      {"1.5 times as strong: R = 1", 150, 2},
      {"a little weaker than that: R = 0", 140, 1},
      {"half as strong: R = -2", 50, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Selected(r.strength);
    const MonsterQuickView view = EstimateMonsterQuickView(Monster(10, 1), MonsterPlace());
    EXPECT_EQ(view.mode, 1);
    EXPECT_EQ(view.kind, kMonster);
    EXPECT_EQ(view.count, 10);
    EXPECT_EQ(view.reaction, r.reaction);
    // 10 monsters at 60 gold each.
    EXPECT_EQ(view.price, 600) << "the price is passed for every reaction";
    EXPECT_STREQ(QuickCreatureNameText(view.mode != 0, view.kind, view.count), "10 Pikemen");
  }
}

// Reactions: 0 flee, 1 fight, 2 join freely, 3 join for gold. The order matters: D > S is asked
// first, then the joins, then D = S or never fleeing, and fleeing is what remains.
TEST_F(QuickViewRules, TheReactionsOfTheEncounterInTheirOrder) {
  struct Row {
    const char* what;
    int strength, count, disposition;
    bool neverFlees;
    int ownOfKind;  // creatures of the monster's kind in the army (A)
    int reaction;
  };
  // 10 monsters worth 100; a strength of 300 gives r = 3, R = 4.
  const Row rows[] = {
      {"D > S: they fight", 300, 10, 5, false, 0, 1},
      {"D <= A + K + 1: they join", 300, 10, 1, false, 0, 2},
      {"A = 2 raises the free join", 300, 10, 3, false, 40, 2},
      {"D = S: they fight", 300, 10, 4, false, 0, 1},
      {"below S and no join: they flee", 300, 10, 3, false, 0, 0},
      {"never fleeing: they fight", 300, 10, 3, true, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    type_hero& hero = Selected(r.strength);
    // 40 of the kind beside 30 own troops are 400 of the army's 700, which makes A 2. Then D = 3
    // meets 2 + 0 + 1.
    if (r.ownOfKind > 0) hero.army.Add(kMonster, r.ownOfKind);
    const MonsterQuickView view =
        EstimateMonsterQuickView(Monster(r.count, r.disposition, r.neverFlees), MonsterPlace());
    EXPECT_EQ(view.reaction, r.reaction);
  }
  // With skill 4 at K = 1, D <= A + 2K + 1 = 3 asks for gold: 10 x 60.
  type_hero& hero = Selected(300);
  // Added after the loop because Selected() does not take secondary skills away. A free join needs
  // D <= 0 + 1 + 1 = 2, so D = 3 just misses it and comes to the paid one.
  hero.AddSecondarySkill(4, 1);
  const MonsterQuickView paid = EstimateMonsterQuickView(Monster(10, 3), MonsterPlace());
  EXPECT_EQ(paid.reaction, 3);
  EXPECT_EQ(paid.price, 600);
}

TEST_F(QuickViewRules, WithoutVisionsReachingTheMonsterOnlyTheQuantityWord) {
  struct Row {
    const char* what;
    int visions;
    bool selected;
    int count;
    int value;
    int kind;
  };
  // Each row breaks one condition of the estimate and keeps the others good. A count or value of 0
  // would make the monsters worth nothing, leaving no ratio to form.
  const Row rows[] = {
      {"visions not cast", -1, true, 10, 10, kMonster},  {"no selected hero", 1, false, 10, 10, kMonster},
      {"a count of 0", 1, true, 0, 10, kMonster},        {"a creature value of 0", 1, true, 10, 0, kMonster},
      {"a kind beyond the table", 1, true, 10, 10, 122},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Selected(300, r.visions);
    if (!r.selected) game->players[0].selectedHero = -1;
    gCreatureTable[kMonster].armyValue = static_cast<int16_t>(r.value);
    const MonsterQuickView view =
        EstimateMonsterQuickView(Monster(r.count, 1, false, r.kind), MonsterPlace());
    EXPECT_EQ(view.mode, 0);
    EXPECT_EQ(view.reaction, 0);
    EXPECT_EQ(view.price, 0);
  }
  // The last rows' changes to the table and selection are put right, so only the distance can fail
  // below.
  gCreatureTable[kMonster].armyValue = 10;
  Selected(300, 1);
  // The place passed in decides the reach: the cell is still the one at (6, 5), but the place is
  // ten columns from the hero.
  EXPECT_EQ(EstimateMonsterQuickView(Monster(10, 1), PackPosition(15, 5, 0)).mode, 0) << "out of reach";
  EXPECT_EQ(std::string(QuickCreatureNameText(false, kMonster, 30)), std::string(GetQuantityText(30, 1)) + " Pikemen");
}

TEST_F(QuickViewRules, TheEstimateLeavesOutTheEasiestDifficultysBonus) {
  // r = 2: R = 2, S = 2, D = 2. The estimate says they fight (D = S); on the easiest difficulty the
  // encounter itself gives a person K + 1 and the monsters offer to join.
  game->setup.difficulty = 0;
  type_hero& hero = Selected(200);
  const MonsterQuickView view = EstimateMonsterQuickView(Monster(10, 2), MonsterPlace());
  EXPECT_EQ(view.reaction, 1);
  // The same numbers as the estimate's: with K + 1, D = 2 meets 0 + 1 + 1 and the free offer comes
  // before D = S is asked.
  const MonsterDecision met = DecideMonsterEncounter(200, 10, 10, 2, RateArmyShareOfKind(hero.army, kMonster),
                                                     hero.GetSkillLevel(4), true, false);
  EXPECT_EQ(met.offer, MonsterOffer::Free);
}

TEST_F(QuickViewRules, TheCountOfTheEstimatedView) {
  struct Row {
    int32_t count;
    const char* want;
  };
  // From 1000 on the count is cut to whole thousands, not rounded: 1500 gives 1k. Only a count of
  // exactly 1 takes the singular.
  const Row rows[] = {{1, "1 Pikeman"},
                      {999, "999 Pikemen"},
                      {1000, "1k Pikemen"},
                      {1500, "1k Pikemen"},
                      {4095, "4k Pikemen"},
                      {12345, "12k Pikemen"}};
  for (const Row& r : rows) EXPECT_STREQ(QuickCreatureNameText(true, kMonster, r.count), r.want) << r.count;
}

TEST(QuickViewPlacement, CentredOnThePointAndKeptOnTheScreen) {
  struct Row {
    const char* what;
    int32_t x, y, width, height, screenWidth;
    int32_t left, top;
  };
  // The centre is held so that centre plus half the size is at most 799 across and 599 down. For
  // 256 wide at 800: the centre stops at 671, left is 543. For 255 the half is 127, the centre
  // stops at 672 and left is 545, not 544.
  const Row rows[] = {
      {"room enough", 400, 300, 256, 128, 800, 272, 236},
      {"the top-left corner", 0, 0, 256, 128, 800, 0, 0},
      {"the right edge: it ends one pixel left of it", 800, 300, 256, 128, 800, 543, 236},
      {"the right edge of a wide screen", 1066, 300, 256, 128, 1066, 809, 236},
      {"the bottom: held at row 599", 400, 600, 256, 128, 800, 272, 471},
      {"odd sizes: halves truncated", 800, 600, 255, 129, 800, 545, 471},
  };
  for (const Row& r : rows) {
    int32_t left = 0, top = 0;
    QuickViewPlace(r.x, r.y, r.width, r.height, r.screenWidth, left, top);
    EXPECT_EQ(left, r.left) << r.what;
    EXPECT_EQ(top, r.top) << r.what;
  }
}

}  // namespace
