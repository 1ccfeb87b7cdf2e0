// Victory and loss: the test of every condition kind, how a met condition becomes the local result and
// its message, the evaluation after an action (teams, allies, eliminated players, the victory over every
// enemy, the loss of every human, forced results), the elimination pass and what an eliminated player
// leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "combat/battleresult.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/replay.h"
#include "game/texttables.h"
#include "game/victory.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "support/rules_fixture.h"

namespace {

// The texts of the general table these rules show: "<line>:" and the line's conversions joined by "|".
const std::pair<int, const char*> kTexts[] = {
    {281, "%s"},       {638, "%s|%s"},   {282, "%s"},    {632, "%s|%s"},    {633, "%s|%s"},   {277, "%d|%s"},
    {278, "%d|%s"},    {634, "%s|%d|%s"}, {635, "%s|%d|%s"}, {279, "%d|%s"}, {280, "%d|%s"},   {636, "%s|%d|%s"},
    {637, "%s|%d|%s"}, {283, ""},        {639, "%s"},    {284, ""},         {640, "%s"},      {641, "%s"},
    {285, ""},         {642, "%s"},      {286, ""},      {643, "%s"},       {644, "%s"},      {253, "%s"},
    {250, "%s"},       {251, "%s"},      {287, ""},      {645, "%s"},       {288, ""},        {646, "%s"},
    {647, "%s"},       {289, ""},        {290, ""},      {648, "%s"},       {649, "%s"},      {291, ""},
    {292, ""},         {650, "%s"},      {651, "%s"},    {293, ""},         {652, "%s"},      {294, ""},
    {653, "%s"},       {654, "%s"},      {255, ""},      {254, "%s"},       {671, "%s|%s"},   {252, "%s"},
    {660, ""},         {96, ""},         {6, "%s"},      {7, "%s"},         {8, "%s"},        {9, "%s"},
};

// Teams {0, 1}, {2, 3}, and players 4..7 alone and out of the game. Player 0 is the local human and
// plays the turn; every player in the game has a hero and a town somewhere, so no check puts one out
// unless a test says so.
class VictoryTest : public RulesTest {
 protected:
  // The base set-up runs first because the lines below write into the game object it provides.
  // Players get heroes 100 to 107, away from the numbers 20 to 71 that the tests hand out
  // themselves, so a test can add heroes without touching the ones that keep a player alive. The
  // calls recorded on the way are dropped last, so a test sees only what it caused.
  void SetUp() override {
    RulesTest::SetUp();
    const int8_t teams[MAX_PLAYERS] = {0, 0, 1, 1, 2, 3, 4, 5};
    for (int p = 0; p < MAX_PLAYERS; ++p) {
      type_player& player = game->players[p];
      game->header.team[p] = teams[p];
      snprintf(player.name, sizeof player.name, "P%d", p);
      player.heroCount = 1;
      player.heroes[0] = 100 + p;
      game->heroes[100 + p].id = 100 + p;
      game->heroes[100 + p].owner = static_cast<int8_t>(p);
      player.townCount = 1;
      // The count alone says that the player has a town: no entry of game->towns stands behind it,
      // hence the index -1. Tests that need a real town add one with Town().
      player.towns[0] = -1;
      game->eliminated[p] = p >= 4;
    }
    Human(0);
    game->setup.humanPlayerCount = 1;
    gLocalPlayerIndex = 0;
    gLocalTurn = 1;
    for (const auto& [line, format] : kTexts) gRecorder.texts[line] = std::to_string(line) + ":" + format;
    // The resource name table is global and outlives the test, so the old pointer is kept here and
    // put back in TearDown. Without that, later tests would see "Gold" in place of the name that
    // was there.
    savedResource_ = gResourceNames[6];
    gResourceNames[6] = "Gold";
    gRecorder.calls.clear();
  }
  void TearDown() override {
    gResourceNames[6] = savedResource_;
    RulesTest::TearDown();
  }

 public:
  // Both flags are set and cleared together, here and in Computer(). The seat hand-back test
  // checks that the evaluation returns both of them.
  void Human(int p) { game->players[p].humanSeat = game->players[p].humanControlled = 1; }
  void Computer(int p) { game->players[p].humanSeat = game->players[p].humanControlled = 0; }
  // Takes a player's hero and town away.
  void Empty(int p) {
    // Only the first slot of each list is cleared, which is enough for the single hero and town
    // that SetUp gives. The hero's own owner field stays as it was, so the player looks empty by
    // its counts while hero 100 + p still names it.
    game->players[p].heroCount = 0;
    game->players[p].heroes[0] = -1;
    game->players[p].townCount = 0;
    game->players[p].towns[0] = -1;
  }
  // The texts of the message boxes shown, in order.
  std::vector<std::string> Shown() const {
    // Timed and plain boxes go into one list, so a test that cares which of the two was shown has
    // to look at the recorded call itself, as EliminationPass does with the arguments.
    std::vector<std::string> shown;
    for (const RecordedCall& call : gRecorder.calls) {
      if (call.what == "showNormalDialog" || call.what == "showTimedDialog") shown.push_back(call.text);
    }
    return shown;
  }

 protected:
  std::vector<int> SentIds() const {
    std::vector<int> ids;
    // The id sits in bytes 8 and 9 of the message, low byte first: 0x36 and 4 give 54 + 4 * 256 =
    // 1078. The shift binds tighter than the |, so no parentheses are needed. A message shorter
    // than ten bytes would be read past its end.
    for (const RecordedCall& call : gRecorder.Named("sendMsg")) ids.push_back(call.bytes[8] | call.bytes[9] << 8);
    return ids;
  }

  const char* savedResource_ = nullptr;
};

// --- the tests of every kind ---

// Who plays when a condition is tested: a human team, a computer team (player 2 of {2, 3}) with and
// without the condition applying to computers, and a current player already out.
struct Context {
  const char* name;
  int current;
  bool appliesToComputer;
  bool eliminated;
};
// The last row applies to computers and has player 0 as its current player, so neither of those
// rules can refuse the condition. A refusal there can only come from the player being out.
const Context kContexts[] = {{"human team", 0, false, false},
                             {"computer team", 2, false, false},
                             {"computer team, applies to computers", 2, true, false},
                             {"current player out", 0, true, true}};

// One row serves all four contexts, so setUp receives the current player and builds the position
// around it. It must return the winner the check should record, which is often not the current
// player: the owner of the town, the owner of the hero, or the player passed to the check.
struct KindCase {
  const char* name;
  uint8_t kind;
  // Sets the game up so that the condition is met for the current player p; answers the expected winner.
  std::function<int(VictoryTest&, type_game&, int p)> setUp;
  std::function<bool(type_victory_condition&)> check;
  bool computerNeedsFlag;  // kinds 0, 1, 2, 6, 8, 9, 10
};

// Eleven kinds run in four contexts each. In every round the position is emptied, the condition
// and the current player are set, setUp builds the position, and the check is asked twice: once on
// a copy with another kind, once on the game's own condition. The heroes are taken away again at
// the end of the round.
TEST_F(VictoryTest, EveryVictoryKindForTeamsComputersAndPlayersOut) {
  auto townOf = [](VictoryTest& t, int owner, int x, int y) -> type_town& {
    type_town& town = t.Town(0, owner, x, y);
    return town;
  };
  auto target = [](type_game& g, int x, int y) {
    g.victory.townX = x;
    g.victory.townY = y;
    g.victory.townLevel = 0;
  };
  const KindCase cases[] = {
      {"acquire artifact", VICTORY_ACQUIRE_ARTIFACT,
       [](VictoryTest& t, type_game& g, int p) {
         // The artifact is put into the backpack and not worn, so this row also shows that
         // carrying it is enough. Hero 30 belongs to the current player, who becomes the winner.
         g.victory.artifact = 44;
         t.Hero(30, p).AddToBackpack({44, -1}, -1);
         return p;
       },
       [](type_victory_condition& v) { return v.CheckAcquireArtifact(); }, true},
      {"accumulate creatures", VICTORY_ACCUMULATE_CREATURES,
       [&](VictoryTest& t, type_game& g, int p) {
         // The count asked for is exactly what should be found: 10 with hero 30, 5 in the first
         // town and 7 with garrison hero 31 make 22. The comparison therefore has to accept an
         // equal number, while VictoryKindsNotMet asks for 11 with 10 present and is refused.
         g.victory.creatureKind = 12;
         g.victory.creatureCount = 22;
         t.Hero(30, p).army.Add(12, 10);
         townOf(t, p, 3, 3).garrison.Add(12, 5);
         type_town& guarded = townOf(t, p, 6, 3);
         guarded.garrison.Add(12, 100);  // the garrison hero's army counts instead
         guarded.garrisonHero = 31;
         g.heroes[31].army.Add(12, 7);
         return p;
       },
       [](type_victory_condition& v) { return v.CheckAccumulateCreatures(); }, true},
      {"accumulate resources", VICTORY_ACCUMULATE_RESOURCE,
       [](VictoryTest&, type_game& g, int p) {
         g.victory.resource = 3;
         g.victory.resourceAmount = 40;
         g.players[p].resources[3] = 40;
         return p;
       },
       [](type_victory_condition& v) { return v.CheckAccumulateResources(); }, true},
      {"upgrade town", VICTORY_UPGRADE_TOWN,
       [&](VictoryTest& t, type_game& g, int) {
         // Player 5 is neither the current player nor of its team, yet becomes the winner, because
         // this kind names the owner of the target town. Hall level 1 goes with building 12 and
         // castle level 2 with building 9; the values in VictoryKindsNotMet fit the same steps, 11
         // plus the hall level and 7 plus the castle level.
         type_town& town = townOf(t, 5, 8, 8);
         town.usable = BuildingBit(12) | BuildingBit(9);
         target(g, 8, 8);
         g.victory.hallLevel = 1;
         g.victory.castleLevel = 2;
         return 5;
       },
       [](type_victory_condition& v) { return v.CheckUpgradeTown(); }, false},
      {"build grail", VICTORY_BUILD_GRAIL,
       [&](VictoryTest& t, type_game& g, int p) {
         // p ^ 1 flips the lowest bit and so gives the team-mate: 0 and 1 swap, as do 2 and 3. The
         // grail stands in the partner's town, and the partner is recorded as the winner although
         // the current player's turn triggers the check.
         townOf(t, p ^ 1, 2, 9).usable = BuildingBit(BUILDING_GRAIL);
         target(g, 2, 9);
         return p ^ 1;
       },
       [](type_victory_condition& v) { return v.CheckBuildGrail(); }, false},
      {"defeat hero", VICTORY_DEFEAT_HERO,
       [](VictoryTest&, type_game& g, int) {
         // The winner is the player number given to the check, 6 here, and not the current player.
         // Player 6 is out of the game, yet only the current player's state decides whether the
         // condition is met.
         g.victory.targetHero = 42;
         g.heroes[42].id = 42;
         return 6;
       },
       [](type_victory_condition& v) { return v.CheckDefeatHero(6, &gpGame->heroes[42]); }, false},
      {"capture town", VICTORY_CAPTURE_TOWN,
       [&](VictoryTest& t, type_game& g, int p) {
         townOf(t, p ^ 1, 4, 12);
         target(g, 4, 12);
         return p ^ 1;
       },
       [](type_victory_condition& v) { return v.CheckCaptureTown(); }, true},
      {"defeat monster", VICTORY_DEFEAT_MONSTER,
       [](VictoryTest& t, type_game& g, int) {
         // The position passed to the check has to agree with the target in x, y and level, here
         // 7, 1, 1. The winner is read from the hero that is passed in, so hero 33 is given to
         // player 3, who is never the current player in these contexts.
         g.victory.monsterX = 7;
         g.victory.monsterY = 1;
         g.victory.monsterLevel = 1;
         t.Hero(33, 3);
         return 3;
       },
       [](type_victory_condition& v) { return v.CheckDefeatMonster(&gpGame->heroes[33], PackPosition(7, 1, 1)); },
       false},
      {"flag dwellings", VICTORY_FLAG_DWELLINGS,
       [](VictoryTest&, type_game& g, int p) {
         // The two dwellings are split between the team-mates, so the condition holds only if
         // ownership is judged by team. The winner is still the current player and not the owner
         // of one particular dwelling. The mines below are split the other way round, so the first
         // entry there belongs to the partner.
         g.dwellings.resize(2);
         g.dwellings[0].owner = static_cast<int8_t>(p);
         g.dwellings[1].owner = static_cast<int8_t>(p ^ 1);
         return p;
       },
       [](type_victory_condition& v) { return v.CheckFlagDwellings(); }, true},
      {"flag mines", VICTORY_FLAG_MINES,
       [](VictoryTest&, type_game& g, int p) {
         g.mines.resize(2);
         g.mines[0].owner = static_cast<int8_t>(p ^ 1);
         g.mines[1].owner = static_cast<int8_t>(p);
         return p;
       },
       [](type_victory_condition& v) { return v.CheckFlagMines(); }, true},
      {"transport artifact", VICTORY_TRANSPORT_ARTIFACT,
       [&](VictoryTest& t, type_game& g, int) {
         // The carrier belongs to player 1 in every context, and player 1 is the expected winner.
         // Whether the condition may be met at all still depends on the current player: with
         // player 2 playing and the condition not applying to computers, the same hero at the same
         // place is refused.
         target(g, 11, 11);
         g.victory.artifact = 50;
         t.Hero(34, 1).AddToBackpack({50, -1}, -1);
         return 1;
       },
       [](type_victory_condition& v) { return v.CheckTransportArtifact(&gpGame->heroes[34], PackPosition(11, 11, 0)); },
       true},
  };
  for (const KindCase& c : cases) {
    for (const Context& context : kContexts) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << context.name);
      // Towns, dwellings and mines of the round before would otherwise count for this one: an old
      // mine of the other team would spoil the mines row. The players' town counts are zeroed
      // along with the town list, so none of them speaks of a town that is gone.
      game->towns.clear();
      for (type_player& player : game->players) player.townCount = 0;
      game->dwellings.clear();
      game->mines.clear();
      game->victory = type_victory_condition{};
      game->victory.kind = c.kind;
      game->victory.appliesToComputer = context.appliesToComputer;
      SetCurrentPlayer(context.current);
      game->eliminated[context.current] = context.eliminated;
      const int winner = c.setUp(*this, *game, context.current);

      // Another kind never answers.
      type_victory_condition other = game->victory;
      // The check runs on a copy, so the game's own condition is still untouched when it is tested
      // below. The copy takes the mines kind, except in the mines row itself, where it takes the
      // dwellings kind to be sure that the two differ.
      other.kind = c.kind == VICTORY_FLAG_MINES ? VICTORY_FLAG_DWELLINGS : VICTORY_FLAG_MINES;
      EXPECT_FALSE(c.check(other));

      // For a computer team the answer depends on the kind. With the flag off, the grail row is
      // met because computerNeedsFlag is false, while the town capture row is not; with the flag
      // on, both are met. A current player who is out meets nothing.
      const bool met = !context.eliminated && (context.current == 0 || context.appliesToComputer ||
                                               !c.computerNeedsFlag);
      EXPECT_EQ(c.check(game->victory), met);
      EXPECT_EQ(game->victory.satisfied, met ? 1 : 0);
      if (met) {
        EXPECT_EQ(game->victory.winner, winner);
      }
      // The last context puts player 0 out, and player 0 plays the first context of the next kind,
      // which would then fail for the wrong reason.
      game->eliminated[context.current] = 0;
      // Not every row uses each of these heroes, so only an owned one is dismissed. Hero 31 is
      // never placed by Hero(); only his army was filled, which is why the armies are cleared for
      // all four whether or not they were dismissed.
      for (int h : {30, 31, 33, 34}) {
        if (game->heroes[h].owner >= 0) Dismiss(game->heroes[h]);
        game->heroes[h].army.Clear();
      }
    }
  }
}

// The edges of the kinds that a table of met conditions does not show.
TEST_F(VictoryTest, VictoryKindsNotMet) {
  type_victory_condition& v = game->victory;
  v.kind = VICTORY_ACCUMULATE_CREATURES;
  v.creatureKind = 12;
  v.creatureCount = 11;
  Hero(30, 0).army.Add(12, 10);
  EXPECT_FALSE(v.CheckAccumulateCreatures()) << "one short";

  v.kind = VICTORY_UPGRADE_TOWN;
  // From here each step removes one obstacle and meets the next: no town at the target, then a
  // town without an owner, then an owned town with a hall level that does not exist, and at last a
  // valid level whose building the town lacks.
  v.townX = v.townY = 8;
  v.townLevel = 0;
  v.hallLevel = 0;
  v.castleLevel = 0;
  EXPECT_FALSE(v.CheckUpgradeTown()) << "no town there";
  type_town& town = Town(0, -1, 8, 8);
  town.usable = BuildingBit(11) | BuildingBit(7);
  EXPECT_FALSE(v.CheckUpgradeTown()) << "a town of nobody";
  town.owner = 2;
  v.hallLevel = 3;
  EXPECT_FALSE(v.CheckUpgradeTown()) << "no such hall level";
  v.hallLevel = 1;
  EXPECT_FALSE(v.CheckUpgradeTown()) << "hall 12 not usable";

  v.kind = VICTORY_BUILD_GRAIL;
  // A target of -1 in all three coordinates means that no particular town is asked for. The search
  // then covers the towns of the current player's team: the grail of player 2 is ignored, and the
  // one of player 1 counts, with its owner as the winner.
  v.townX = v.townY = v.townLevel = -1;
  Town(0, 2, 3, 3).usable = BuildingBit(BUILDING_GRAIL);
  EXPECT_FALSE(v.CheckBuildGrail()) << "an enemy team's grail";
  Town(0, 1, 5, 3).usable = BuildingBit(BUILDING_GRAIL);
  EXPECT_TRUE(v.CheckBuildGrail()) << "any town of the team";
  EXPECT_EQ(v.winner, 1);

  v = type_victory_condition{};
  v.kind = VICTORY_FLAG_DWELLINGS;
  EXPECT_TRUE(v.CheckFlagDwellings()) << "with no dwelling at all, at once";
  game->dwellings.resize(1);
  // The check just above was met and recorded that in the condition, so the mark is taken back
  // before the cases that must be refused.
  v.satisfied = 0;
  EXPECT_FALSE(v.CheckFlagDwellings()) << "an unowned dwelling";
  game->dwellings[0].owner = 3;
  EXPECT_FALSE(v.CheckFlagDwellings()) << "an enemy's";

  v.kind = VICTORY_DEFEAT_HERO;
  v.targetHero = 42;
  // A null hero has to be accepted and refused without being read. The next line passes an
  // existing hero who is not the target.
  EXPECT_FALSE(v.CheckDefeatHero(0, nullptr));
  EXPECT_FALSE(v.CheckDefeatHero(0, &game->heroes[41]));
  v.kind = VICTORY_TRANSPORT_ARTIFACT;
  v.artifact = 50;
  v.townX = v.townY = 11;
  v.townLevel = 0;
  type_hero& carrier = Hero(34, 0);
  EXPECT_FALSE(v.CheckTransportArtifact(&carrier, PackPosition(11, 11, 0))) << "without the artifact";
  carrier.AddToBackpack({50, -1}, -1);
  EXPECT_FALSE(v.CheckTransportArtifact(&carrier, PackPosition(11, 11, 1))) << "another level";
  EXPECT_TRUE(v.CheckTransportArtifact(&carrier, PackPosition(11, 11, 0)));
}

TEST_F(VictoryTest, LossKinds) {
  type_loss_condition& l = game->loss;
  l.kind = LOSS_LOSE_TOWN;
  l.townX = 4;
  l.townY = 5;
  l.townLevel = 0;
  // The town stands at 5, 4 while the target is 4, 5, so a comparison that mixed up x and y would
  // wrongly accept it. The loser is the player number given to the check.
  EXPECT_FALSE(l.CheckLoseTown(1, Town(0, 1, 5, 4)));
  EXPECT_TRUE(l.CheckLoseTown(1, Town(0, 1, 4, 5)));
  EXPECT_EQ(l.loser, 1);

  // Only the target hero, except in the third campaign's third scenario, where heroes 4 and 5 both are.
  struct HeroCase {
    int32_t inCampaign;
    int campaign, scenario, hero;
    bool met;
    // In the special scenario the normal target no longer counts: losing hero 20 there is not a
    // loss. When hero 4 or 5 is lost, his number is written into targetHero, and that is the field
    // the loss message takes its name from. The other rows change one value each, so campaign
    // mode, campaign and scenario must all fit.
    int target;
  } heroes[] = {{0, 3, 2, 20, true, 20}, {0, 3, 2, 4, false, 20}, {1, 3, 2, 4, true, 4},
                {1, 3, 2, 5, true, 5},   {1, 3, 2, 20, false, 20}, {1, 3, 1, 4, false, 20},
                {1, 2, 2, 5, false, 20}, {1, 0, 0, 20, true, 20}};
  for (const HeroCase& c : heroes) {
    SCOPED_TRACE(testing::Message() << c.inCampaign << " " << c.campaign << "/" << c.scenario << " hero " << c.hero);
    l = type_loss_condition{};
    l.kind = LOSS_LOSE_HERO;
    l.targetHero = 20;
    gInCampaign = c.inCampaign;
    game->campaign.currentCampaign = static_cast<int8_t>(c.campaign);
    game->campaign.currentScenario = static_cast<int8_t>(c.scenario);
    game->heroes[c.hero].id = c.hero;
    EXPECT_EQ(l.CheckLoseHero(&game->heroes[c.hero]), c.met);
    EXPECT_EQ(l.targetHero, c.target);
    // 255 is what a fresh condition holds, so the value shows that CheckLoseHero left the field
    // alone, unlike CheckLoseTown and CheckTimeLimit, which fill it in.
    EXPECT_EQ(l.loser, 255) << "the caller names the loser";
  }
  gInCampaign = 0;

  // A day limit of 7 runs out on the eighth day, for the current player; the limit is a signed number.
  struct DayCase {
    uint16_t limit;
    uint16_t day, week, month;
    // Weeks have 7 days and months 28, and all three counters start at 1. Day 2 of week 1 in month
    // 2 is day 2 + 0 + 28 = 30, which a limit of 30 still allows; the next day, 31, is over it.
    // The limit 0xFFFF read as a signed number is -1, so it has run out on day 1.
    bool met;
  } days[] = {{7, 7, 1, 1, false}, {7, 1, 2, 1, true}, {30, 2, 1, 2, false}, {30, 3, 1, 2, true}, {0xFFFF, 1, 1, 1, true}};
  SetCurrentPlayer(3);
  for (const DayCase& c : days) {
    SCOPED_TRACE(testing::Message() << "limit " << c.limit << " day count " << c.day + 7 * c.week + 28 * c.month - 35);
    l = type_loss_condition{};
    l.kind = LOSS_TIME_LIMIT;
    l.dayLimit = c.limit;
    game->day = c.day;
    game->week = c.week;
    game->month = c.month;
    EXPECT_EQ(l.CheckTimeLimit(), c.met);
    if (c.met) {
      EXPECT_EQ(l.loser, 3);
    }
  }
}

// --- a met condition becomes the local result ---

TEST_F(VictoryTest, TheTextOfAMetVictoryCondition) {
  // Player 0 looks at the result, so winner 1 is an ally and winners 2 and 3 are enemies. The text
  // depends on the kind, on the side that won and on where the condition was evaluated; a remote
  // loss also depends on whether the winner's partner is still in the game, which chooses between
  // one name and "P2 & P3". An enemy who beats the target hero changes nothing and shows nothing.
  struct Case {
    const char* name;
    uint8_t kind;
    int winner;
    bool remote;
    bool partnerOut;  // the winner's team-mate is out
    bool wonOnEntry;
    std::string text;  // "" nothing shown
    bool won, lost;
  } cases[] = {
      {"ally, here", VICTORY_ACQUIRE_ARTIFACT, 1, false, false, false, "281:Artifact5", true, false},
      {"ally, remote", VICTORY_ACQUIRE_ARTIFACT, 1, true, false, false, "638:P1|Artifact5", true, false},
      {"enemy, here", VICTORY_ACQUIRE_ARTIFACT, 2, false, false, false, "282:Artifact5", false, true},
      {"enemy team, remote", VICTORY_ACQUIRE_ARTIFACT, 2, true, false, false, "633:P2 & P3|Artifact5", false, true},
      {"enemy alone, remote", VICTORY_ACQUIRE_ARTIFACT, 3, true, true, false, "632:P3|Artifact5", false, true},
      {"enemy, won already", VICTORY_ACQUIRE_ARTIFACT, 2, false, false, true, "281:Artifact5", true, true},
      {"creatures, remote win", VICTORY_ACCUMULATE_CREATURES, 0, true, false, false, "277:12|Plural9", true, false},
      {"creatures, remote loss", VICTORY_ACCUMULATE_CREATURES, 3, true, false, false, "635:P2 & P3|12|Plural9", false,
       true},
      {"resource, here", VICTORY_ACCUMULATE_RESOURCE, 2, false, false, false, "280:500|Gold", false, true},
      {"upgrade, remote win", VICTORY_UPGRADE_TOWN, 0, true, false, false, "639:P0", true, false},
      {"upgrade, here loss", VICTORY_UPGRADE_TOWN, 2, false, false, false, "284:", false, true},
      {"grail, remote loss", VICTORY_BUILD_GRAIL, 2, true, true, false, "643:P2", false, true},
      {"hero, ours", VICTORY_DEFEAT_HERO, 0, false, false, false, "253:Hero42", true, false},
      {"hero, theirs", VICTORY_DEFEAT_HERO, 2, true, false, false, "", false, false},
      {"town, remote loss", VICTORY_CAPTURE_TOWN, 3, true, false, false, "251:Keep", false, true},
      {"monster, remote win", VICTORY_DEFEAT_MONSTER, 1, true, false, false, "645:P1", true, false},
      {"dwellings, remote loss", VICTORY_FLAG_DWELLINGS, 2, true, true, false, "648:P2", false, true},
      {"mines, here win", VICTORY_FLAG_MINES, 0, false, false, false, "291:", true, false},
      {"transport, remote loss", VICTORY_TRANSPORT_ARTIFACT, 3, true, false, false, "654:P2 & P3", false, true},
  };
  // The town stands at 9, 9, the target that every row below uses, so the capture row can find its
  // name by position.
  strcpy(Town(0, 2, 9, 9).name, "Keep");
  game->heroes[42].id = 42;
  strcpy(game->heroes[42].name, "Hero42");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gRecorder.calls.clear();
    type_victory_condition v;
    v.kind = c.kind;
    v.artifact = 5;
    v.creatureKind = 9;
    v.creatureCount = 12;
    v.resource = 6;
    v.resourceAmount = 500;
    v.townX = v.townY = 9;
    v.townLevel = 0;
    v.targetHero = 42;
    v.satisfied = 1;
    v.winner = static_cast<uint8_t>(c.winner);
    game->eliminated[c.winner ^ 1] = c.partnerOut;
    // The flags go in and come out through the same references. With won set on entry and an enemy
    // as the winner, lost is set as well, won is not cleared, and the text shown is still that of
    // a win.
    bool won = c.wonOnEntry;
    bool lost = false;
    EXPECT_EQ(CheckVictoryCondition(v, won, lost, c.remote), c.won || c.lost);
    EXPECT_EQ(won, c.won);
    EXPECT_EQ(lost, c.lost);
    EXPECT_EQ(Shown(), c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
    game->eliminated[c.winner ^ 1] = 0;
  }

  // Not met: nothing, and the flags as they came.
  gRecorder.calls.clear();
  // A fresh condition is not satisfied, so the flags pass through unchanged. The answer is still
  // true because it is simply "won or lost", and lost came in set.
  type_victory_condition unmet;
  unmet.kind = VICTORY_ACQUIRE_ARTIFACT;
  bool won = false;
  bool lost = true;
  EXPECT_TRUE(CheckVictoryCondition(unmet, won, lost, false));
  EXPECT_FALSE(won);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(VictoryTest, TheTextOfAMetLossCondition) {
  strcpy(Town(0, 0, 4, 4).name, "Home");
  game->heroes[20].id = 20;
  strcpy(game->heroes[20].name, "Hero20");
  struct Case {
    const char* name;
    uint8_t kind;
    int loser;
    std::string text;
  } cases[] = {
      {"time limit", LOSS_TIME_LIMIT, 3, "255:"},
      {"our hero", LOSS_LOSE_HERO, 0, "254:Hero20"},
      {"an ally's hero", LOSS_LOSE_HERO, 1, "671:P1|Hero20"},
      {"an enemy's hero", LOSS_LOSE_HERO, 2, ""},
      {"no loser", LOSS_LOSE_HERO, -1, ""},
      {"our team's town", LOSS_LOSE_TOWN, 1, "252:Home"},
      {"an enemy's town", LOSS_LOSE_TOWN, 3, ""},
  };
  for (const Case& c : cases) {
    for (bool remote : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (remote ? ", remote" : ", here"));
      gRecorder.calls.clear();
      // A remote loss sets this flag, so it is cleared for each run; otherwise the following local
      // run would find it still set.
      gGameOver = 0;
      type_loss_condition l;
      l.kind = c.kind;
      l.townX = l.townY = 4;
      l.townLevel = 0;
      l.targetHero = 20;
      l.satisfied = 1;
      l.loser = static_cast<uint8_t>(c.loser);
      bool won = false;
      bool lost = false;
      EXPECT_EQ(CheckLossCondition(l, won, lost, remote), !c.text.empty());
      EXPECT_EQ(lost, !c.text.empty());
      EXPECT_EQ(Shown(), c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
      EXPECT_EQ(gGameOver, remote && !c.text.empty() ? 1 : 0) << "a remote loss ends the game here";
    }
  }
}

// In a network game the machine that evaluates tells the others (1019, 1020) before its box shows.
TEST_F(VictoryTest, AMetConditionIsToldBeforeItIsShown) {
  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  game->victory.kind = VICTORY_CAPTURE_TOWN;
  game->victory.satisfied = 1;
  game->victory.winner = 1;
  bool won = false;
  bool lost = false;
  CheckVictoryCondition(game->victory, won, lost, false);
  // Exactly two calls in this order: the message first, then the box. A box can wait for the user,
  // and the other machines should not have to wait with it.
  ASSERT_EQ(gRecorder.calls.size(), 2u);
  EXPECT_EQ(gRecorder.calls[0].what, "sendMsg");
  EXPECT_EQ(gRecorder.calls[0].bytes.size(), 96u);
  EXPECT_EQ(SentIds(), std::vector<int>{1019});
  EXPECT_EQ(gRecorder.calls[1].what, "showNormalDialog");
  EXPECT_EQ(gGameOver, 1);

  gRecorder.calls.clear();
  game->loss.kind = LOSS_TIME_LIMIT;
  game->loss.satisfied = 1;
  game->loss.loser = 0;
  CheckLossCondition(game->loss, won, lost, false);
  EXPECT_EQ(SentIds(), std::vector<int>{1020});
  EXPECT_EQ(gRecorder.calls[1].what, "showNormalDialog");

  // Remote evaluations send nothing.
  gRecorder.calls.clear();
  // The other machine has already told everybody. Answering a remote result with another message
  // would send the same news round again.
  CheckVictoryCondition(game->victory, won, lost, true);
  CheckLossCondition(game->loss, won, lost, true);
  EXPECT_TRUE(SentIds().empty());
}

// --- the evaluation after an action ---

TEST_F(VictoryTest, TheGameResult) {
  // Each row starts from the same position: player 0 is the only human, allied with computer 1
  // against computers 2 and 3. The three numbers are the expected gGameOver, gGameResult and
  // gWonByConquest. A lost game shows as 1, 0, 0, so gGameResult says something only together with
  // gGameOver.
  struct Case {
    const char* name;
    std::function<void(VictoryTest&, type_game&)> setUp;
    int forced;
    int over, result, conquest;
  } cases[] = {
      {"nothing met", [](VictoryTest&, type_game&) {}, FORCE_NOTHING, 0, 0, 0},
      {"outside the local turn",
       [](VictoryTest&, type_game& g) {
         // Two reasons to end the game are present, a met condition and a forced win, and neither
         // may act while it is not the local turn.
         gLocalTurn = 0;
         g.victory.kind = VICTORY_CAPTURE_TOWN;
         g.victory.satisfied = 1;
         g.victory.winner = 1;
       },
       FORCE_WIN, 0, 0, 0},
      {"while a new game is set up", [](VictoryTest&, type_game&) { gStartingNewGame = 1; }, FORCE_WIN, 0, 0, 0},
      {"over already", [](VictoryTest&, type_game&) { gGameOver = 1; }, FORCE_WIN, 1, 0, 0},
      {"our ally met the condition",
       [](VictoryTest&, type_game& g) {
         g.victory.kind = VICTORY_CAPTURE_TOWN;
         g.victory.satisfied = 1;
         g.victory.winner = 1;
       },
       FORCE_NOTHING, 1, 1, 0},
      {"an enemy met it",
       [](VictoryTest&, type_game& g) {
         g.victory.kind = VICTORY_CAPTURE_TOWN;
         g.victory.satisfied = 1;
         g.victory.winner = 3;
       },
       FORCE_NOTHING, 1, 0, 0},
      {"the time ran out",
       [](VictoryTest&, type_game& g) {
         g.loss.kind = LOSS_TIME_LIMIT;
         g.loss.satisfied = 1;
       },
       FORCE_NOTHING, 1, 0, 0},
      {"every enemy is out",
       [](VictoryTest&, type_game& g) { g.eliminated[2] = g.eliminated[3] = 1; }, FORCE_NOTHING, 1, 1, 1},
      {"every enemy is out but the scenario wants its own victory",
       [](VictoryTest&, type_game& g) {
         // With a special condition set, beating every enemy wins only if standardVictoryAllowed
         // says so. Two rows further down the flag is 0 as well, but no special condition is set,
         // and the conquest counts all the same.
         g.eliminated[2] = g.eliminated[3] = 1;
         g.victory.kind = VICTORY_ACQUIRE_ARTIFACT;
         g.victory.standardVictoryAllowed = 0;
       },
       FORCE_NOTHING, 0, 0, 0},
      {"every enemy is out and the scenario allows it",
       [](VictoryTest&, type_game& g) {
         g.eliminated[2] = g.eliminated[3] = 1;
         g.victory.kind = VICTORY_ACQUIRE_ARTIFACT;
         g.victory.standardVictoryAllowed = 1;
       },
       FORCE_NOTHING, 1, 1, 1},
      {"every enemy is out, no special condition",
       [](VictoryTest&, type_game& g) {
         g.eliminated[2] = g.eliminated[3] = 1;
         g.victory.standardVictoryAllowed = 0;
       },
       FORCE_NOTHING, 1, 1, 1},
      {"no human left", [](VictoryTest& t, type_game&) { t.Computer(0); }, FORCE_NOTHING, 1, 0, 0},
      {"a game set up with nobody in it plays on",
       [](VictoryTest& t, type_game& g) {
         t.Computer(0);
         g.setup.humanPlayerCount = 0;
       },
       FORCE_NOTHING, 0, 0, 0},
      {"the local human is out, an allied human plays on",
       [](VictoryTest& t, type_game& g) {
         // The difference to the row "the last human put out" is this call alone. Player 0 is
         // emptied in both, but here player 1 is a human too, so the evaluation finds one left and
         // the game goes on.
         t.Human(1);
         t.Empty(0);
         g.players[0].heroCount = 0;
       },
       FORCE_NOTHING, 0, 0, 0},
      {"the last human put out", [](VictoryTest& t, type_game&) { t.Empty(0); }, FORCE_NOTHING, 1, 0, 0},
      {"forced win", [](VictoryTest&, type_game&) {}, FORCE_WIN, 1, 1, 0},
      {"forced loss", [](VictoryTest&, type_game&) {}, FORCE_LOSS, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gGameOver = gGameResult = 0;
    gWonByConquest = 0;
    gLocalTurn = 1;
    gStartingNewGame = 0;
    game->victory = type_victory_condition{};
    game->loss = type_loss_condition{};
    // Only the first four players are restored, since 4 to 7 stay out in all rows. Rows put
    // players out or empty them, and the evaluation can eliminate player 0 by itself, so counts
    // and flags are both set again.
    for (int p = 0; p < 4; ++p) {
      game->eliminated[p] = 0;
      game->players[p].heroCount = game->players[p].townCount = 1;
      game->players[p].heroes[0] = 100 + p;
    }
    Human(0);
    Computer(1);
    game->setup.humanPlayerCount = 1;
    c.setUp(*this, *game);
    CheckVictoryAndLoss(c.forced);
    EXPECT_EQ(gGameOver, c.over);
    EXPECT_EQ(gGameResult, c.result);
    EXPECT_EQ(gWonByConquest, c.conquest);
  }
  gStartingNewGame = 0;
}

// Beating every enemy is told to every machine (1078, the local player) and shown with line 660.
TEST_F(VictoryTest, AVictoryByConquestIsToldAndShown) {
  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  gLocalPlayerIndex = 1;
  Human(1);
  game->players[1].peerId = 9;
  game->eliminated[2] = game->eliminated[3] = 1;
  CheckVictoryAndLoss(FORCE_NOTHING);
  ASSERT_EQ(SentIds(), std::vector<int>{1078});
  const std::vector<uint8_t> message = gRecorder.Named("sendMsg")[0].bytes;
  // The message is 24 bytes long and says so itself at byte 12. Bytes 8 and 9 hold the id, 0x36 +
  // 4 * 256 = 1078, and the last four bytes the local player, 1. The first byte is 1 as well here,
  // and 0 in the elimination test, where player 0 is local.
  EXPECT_EQ(message, ByteList({1, 0, 0, 0, 0, 0, 0, 0, 0x36, 4, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(gRecorder.Named("sendMsg")[0].args, std::vector<int64_t>{-1}) << "to every machine";
  EXPECT_EQ(Shown(), std::vector<std::string>{"660:"});
}

// A message box shown during the evaluation cannot start another one.
TEST_F(VictoryTest, TheEvaluationDoesNotNest) {
  game->victory.kind = VICTORY_CAPTURE_TOWN;
  game->victory.satisfied = 1;
  game->victory.winner = 0;
  // The replacement hook asks for a forced loss from inside the box. If that inner call were
  // carried out, the result would become 0 or a second box would be recorded. The hook has to
  // record itself, because it takes the place of the recording one.
  gDialogHooks.showNormalDialog = [](const char*, int, const DialogPicture*, int) {
    gRecorder.calls.push_back({"showNormalDialog", {}, {}, {}});
    CheckVictoryAndLoss(FORCE_LOSS);
  };
  CheckVictoryAndLoss(FORCE_NOTHING);
  EXPECT_EQ(gGameOver, 1);
  EXPECT_EQ(gGameResult, 1);
  EXPECT_EQ(gRecorder.Named("showNormalDialog").size(), 1u);
}

// While "gosolo" lets the computer play the local seat, the seat counts as human for the evaluation and
// is given back to the computer afterwards.
TEST_F(VictoryTest, TheSeatHandedToTheComputerCountsAsHuman) {
  // Player 0 is the only human seat in this set-up, so without the hand-back the evaluation would
  // find no human and end the game as a loss. The flags checked afterwards must be 0 again, or the
  // seat would stay human for good.
  Computer(0);
  gSeatHandBack = 1;
  gSeatHandBackPlayer = 0;
  CheckVictoryAndLoss(FORCE_NOTHING);
  EXPECT_EQ(gGameOver, 0) << "a human is left";
  EXPECT_EQ(game->players[0].humanSeat, 0);
  EXPECT_EQ(game->players[0].humanControlled, 0);

  // Not the current player's seat: no human is left.
  SetCurrentPlayer(1);
  CheckVictoryAndLoss(FORCE_NOTHING);
  EXPECT_EQ(gGameOver, 1);
  EXPECT_EQ(gGameResult, 0);
}

// --- elimination ---

TEST_F(VictoryTest, EliminationPass) {
  // A countdown of -1 means that none is running. Losing the last town starts it at 7, owning a
  // town again resets it to -1, and 0 puts the player out even with heroes left. The pass does not
  // count down by itself, as the row that stays at 3 shows. The text depends on whether the player
  // concerned is the human now playing.
  struct Case {
    const char* name;
    int player;
    bool heroes, towns;
    int8_t countdown;
    bool humanCurrent;
    bool out;
    int8_t countdownAfter;
    std::string text;
    int64_t delay;  // 0: a plain box
  } cases[] = {
      {"nothing left", 2, false, false, -1, false, true, -1, "6:P2", 5000},
      {"nothing left, the local player", 0, false, false, -1, false, true, -1, "96:", 0},
      {"a town left", 2, false, true, 4, false, false, -1, "", 0},
      {"heroes and towns", 2, true, true, 2, false, false, -1, "", 0},
      {"no town: the countdown starts", 2, true, false, -1, false, false, 7, "", 0},
      {"no town: the countdown starts, told to the human playing", 2, true, false, -1, true, false, 7, "7:P2", 0},
      {"no town: the countdown runs", 2, true, false, 3, true, false, 3, "", 0},
      {"no town: the time is up", 2, true, false, 0, false, true, 0, "9:P2", 0},
      {"no town: the time is up for the human playing", 2, true, false, 0, true, true, 0, "8:P2", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gRecorder.calls.clear();
    gGameOver = 0;
    for (int p = 0; p < 4; ++p) {
      game->eliminated[p] = 0;
      game->players[p].heroCount = game->players[p].townCount = 1;
      game->players[p].heroes[0] = 100 + p;
      game->players[p].townLossCountdown = -1;
    }
    type_player& player = game->players[c.player];
    if (!c.heroes) player.heroCount = 0;
    if (!c.towns) player.townCount = 0;
    player.townLossCountdown = c.countdown;
    Computer(2);
    if (c.humanCurrent) Human(2);
    SetCurrentPlayer(c.humanCurrent ? 2 : 1);
    CheckPlayerEliminations();
    EXPECT_EQ(game->eliminated[c.player], c.out ? 1 : 0);
    // The countdown of a player who is out is not compared, so countdownAfter has no effect in
    // those rows.
    if (!c.out) {
      EXPECT_EQ(player.townLossCountdown, c.countdownAfter);
    }
    EXPECT_EQ(Shown(), c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
    if (!c.text.empty() && c.player != 0) {
      const RecordedCall& box = gRecorder.calls.back();
      const std::vector<int64_t> flag = c.delay ? std::vector<int64_t>{1, c.delay, 10, c.player}
                                                : std::vector<int64_t>{1, 10, c.player};
      EXPECT_EQ(box.args, flag) << "OK, the player's flag";
    }
  }
  // Outside the local turn nothing happens.
  gLocalTurn = 0;
  // Player 3 now has neither hero nor town and would be put out at once during the local turn.
  Empty(3);
  CheckPlayerEliminations();
  EXPECT_EQ(game->eliminated[3], 0);
}

// The mines an eliminated player leaves are free before the mines condition is asked again: an ally's
// mine counted for the team while it was owned, and freed it no longer does, so the team has not won.
TEST_F(VictoryTest, AnEliminatedAllysFreedMineDoesNotWinTheMines) {
  game->victory.kind = VICTORY_FLAG_MINES;
  // Players 2 and 3 are computers, so without this flag the condition would be refused for that
  // reason alone, and the test would pass even if the mine were freed too late.
  game->victory.appliesToComputer = 1;
  game->victory.satisfied = 0;
  game->mines.resize(2);
  game->mines[0].owner = 3;
  game->mines[1].owner = 2;  // players 2 and 3 are one team
  SetCurrentPlayer(3);
  ASSERT_EQ(game->header.team[2], game->header.team[3]);
  gRecorder.calls.clear();

  EliminatePlayer(2);

  EXPECT_EQ(game->mines[1].owner, -1);
  EXPECT_EQ(game->victory.satisfied, 0);
  EXPECT_EQ(gGameOver, 0);
}

// What an eliminated player leaves: its structures free, its heroes out of the game, its tavern heroes
// free again; the other machines are told.
TEST_F(VictoryTest, AnEliminatedPlayerLeavesEverythingBehind) {
  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  std::vector<int64_t> passed;
  // The lambda captures nothing and reaches the vector through this static pointer. The vector
  // dies with the test, which is why the hooks are reset at the end: a later call through the old
  // hook would write into a dead vector.
  static std::vector<int64_t>* gPassed = nullptr;
  gPassed = &passed;
  gNetSessionHooks.passTurnToNextPlayer = [](int player, int flag) {
    gPassed->push_back(player);
    gPassed->push_back(flag);
  };
  gBattleRetreated = gBattleSurrendered = 1;
  game->mines.resize(3);
  game->mines[1].owner = 2;
  game->mines[2].owner = 3;
  game->dwellings.resize(1);
  game->dwellings[0].owner = 2;
  game->dwellings[0].creatures[0] = 30;
  gCreatureTable[30].faction = 2;
  game->garrisons.resize(2);
  game->garrisons[1].owner = 2;
  type_map_cell& yard = *game->map.GetCell(3, 3, 1);
  yard.objectKind = OBJECT_KIND_SHIPYARD;
  yard.flags |= CELL_ENTRY;
  // The low byte of the object data is the owner, 2 here. The rest, 0x77, only fills the upper
  // bits, which is why the check further down masks with 0xFF before it looks for the free owner
  // 0xFF.
  yard.objectData = 0x7702;
  game->players[2].ownedObjects = {PackPosition(3, 3, 1)};
  // This drops the hero from SetUp, so that 60 and 61 are the only ones to leave and the recorded
  // order is simply 61, 60.
  game->players[2].heroCount = 0;
  Hero(60, 2, 1, 1);
  Hero(61, 2, 3, 3);  // standing on the shipyard's entry
  // The hero is lifted before his level changes and put back afterwards, as the shipyard is on
  // level 1. Once he stands on its entry, the yard's data is held in his coveredData, and freeing
  // the yard has to reach it there.
  game->heroes[61].LiftFromMap();
  game->heroes[61].level = 1;
  game->heroes[61].PutOnMap(OBJECT_KIND_HERO, 61);
  // Both heroes are listed in the player's tavern, but only 70 is marked as being in one. Hero 71
  // is marked as owned by player 5, and the elimination must not take him away from that player.
  game->players[2].tavernHeroes[0] = 70;
  game->players[2].tavernHeroes[1] = 71;
  game->heroOwners[70] = HERO_IN_TAVERN;
  game->heroOwners[71] = 5;
  // The set-up may have left records of its own, and the checks below expect the mine's claim to
  // be the very first one.
  game->ClearReplayRecords();
  gRecorder.calls.clear();

  EliminatePlayer(2);
  EXPECT_EQ(game->eliminated[2], 1);
  EXPECT_EQ(gBattleRetreated, 0);
  EXPECT_EQ(gBattleSurrendered, 0);
  EXPECT_EQ(game->mines[1].owner, -1);
  EXPECT_EQ(game->mines[2].owner, 3);
  EXPECT_EQ(game->dwellings[0].owner, -1);
  EXPECT_EQ(game->garrisons[1].owner, -1);
  EXPECT_EQ(game->heroes[61].coveredData & 0xFF, 0xFF) << "the shipyard under the hero is free";
  EXPECT_TRUE(game->players[2].ownedObjects.empty());
  EXPECT_EQ(game->players[2].heroCount, 0);
  EXPECT_EQ(game->heroes[60].owner, -1);
  EXPECT_EQ(game->heroes[61].onMap, 0);
  EXPECT_EQ(game->heroOwners[70], HERO_FREE);
  EXPECT_EQ(game->heroOwners[71], 5);

  const auto* claim = ReplayRecordAt<type_record_claim_mine>(0);
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->index, 1);
  EXPECT_EQ(claim->oldOwner, 2);
  EXPECT_EQ(claim->newOwner, -1);
  // The heroes leave from the last to the first.
  std::vector<int> hidden;
  for (const auto& record : game->replayRecords) {
    if (record->GetType() == REPLAY_HIDE_HERO) hidden.push_back(static_cast<const type_record_hide_hero&>(*record).hero);
  }
  EXPECT_EQ(hidden, (std::vector<int>{61, 60}));

  // Told: the object, the mine, the dwelling, the garrison (as a packet), the heroes, the player (a
  // computer seat) as a packet.
  std::vector<int> ids = SentIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 1055), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 1052), 1);
  EXPECT_EQ(ids.back(), 1061);
  // The layout is the one of the conquest message: 0x25 + 4 * 256 = 1061, a length of 24, and the
  // eliminated player 2 in the last four bytes. The first byte is 0 because player 0 is local.
  EXPECT_EQ(gRecorder.Named("sendMsg").back().bytes,
            ByteList({0, 0, 0, 0, 0, 0, 0, 0, 0x25, 4, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_TRUE(passed.empty());

  // A human seat out of a network game passes the turn on instead.
  Human(3);
  EliminatePlayer(3);
  EXPECT_EQ(passed, (std::vector<int64_t>{3, 0}));
  gNetSessionHooks = NetSessionHooks{};
}

TEST_F(VictoryTest, TeamNamesAndEnemiesLeft) {
  // Two names are joined by " & ", three or more by commas with ", & " before the last, and
  // players who are out are skipped, so a team can shrink to a single name. The number of enemies
  // is counted from player 0's side and not from that of the row's player: the first row names the
  // team of player 2, and its two members are the two enemies.
  struct Case {
    std::vector<int8_t> teams;
    std::vector<int> out;
    int player;
    std::string text;
    bool several;
    int enemies;
  } cases[] = {
      {{0, 0, 1, 1, 2, 3, 4, 5}, {4, 5, 6, 7}, 2, "P2 & P3", true, 2},
      {{0, 0, 1, 1, 2, 3, 4, 5}, {3, 4, 5, 6, 7}, 2, "P2", false, 1},
      {{0, 1, 1, 1, 2, 3, 4, 5}, {}, 3, "P1, P2, & P3", true, 7},
      {{0, 1, 1, 1, 1, 3, 4, 5}, {2}, 4, "P1, P3, & P4", true, 6},
      {{0, 0, 0, 0, 0, 0, 0, 0}, {}, 0, "P0, P1, P2, P3, P4, P5, P6, & P7", true, 0},
      {{0, 1, 2, 3, 4, 5, 6, 7}, {}, 5, "P5", false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (int p = 0; p < MAX_PLAYERS; ++p) {
      game->header.team[p] = c.teams[static_cast<size_t>(p)];
      game->eliminated[p] = std::find(c.out.begin(), c.out.end(), p) != c.out.end();
    }
    std::string text;
    EXPECT_EQ(FormatTeamNames(c.player, text), c.several);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(CountEnemyPlayersAlive(), c.enemies);
  }
}

}  // namespace
