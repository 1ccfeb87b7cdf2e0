// The visit records (who took what), the visit texts and the area messages, and the visit that hides an
// area around its object.
#include "adventure/visitrecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/position.h"
#include "net/netmsg.h"
#include "render/textresource.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "support/game_fixture.h"

namespace {

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : words) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
  }
  return bytes;
}

class VisitRecords : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(64, false);
    // Players 0 and 2 are one team; everyone else plays alone.
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    game->header.team[2] = 0;
    // The visits run on the one adventure manager, which the idle tick of the redraw reads too.
    manager.map = &game->map;
    gpAdvManager = &manager;
  }
  void TearDown() override {
    gpAdvManager = keptManager;
    gAdventureEventTable = keptEventTable;
    gNetworkGame = 0;
    gLocalNetworkId = 0;
    GameTest::TearDown();
  }
  // An adventure event table of the rows the visits read: "Row <n>".
  void UseEventTable() {
    std::string text;
    for (int row = 0; row < ADVENTURE_EVENT_ROWS; ++row) text += "Row " + std::to_string(row) + "\r\n";
    events = std::make_unique<TTextResource>("advevent.txt", static_cast<int32_t>(text.size()), text.data());
    gAdventureEventTable = events.get();
  }
  uint16_t Seen(int x, int y) { return *VisibilityWordAt(game->map, x, y, 0); }

  TTextResource* keptEventTable = gAdventureEventTable;
  advManager* keptManager = gpAdvManager;
  advManager manager;
  std::unique_ptr<TTextResource> events;
};

// The kind-visited byte of the current player's whole team; the neutral side and kinds outside the 32
// bytes change nothing.
TEST_F(VisitRecords, AKindMarkGoesToTheVisitorsTeam) {
  struct Case {
    int player, kind;
    int markedKind;  // -1: nothing changes
    uint8_t bits;
  } cases[] = {
      {0, VISIT_KIND_LUCK_BONUS, VISIT_KIND_LUCK_BONUS, 0x05},
      {2, VISIT_KIND_SACRIFICE, VISIT_KIND_SACRIFICE, 0x05},
      {1, 31, 31, 0x02},
      {7, 0, 0, 0x80},
      {8, VISIT_KIND_LUCK_BONUS, -1, 0},
      {-1, VISIT_KIND_LUCK_BONUS, -1, 0},
      {0, 32, -1, 0},
      {0, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.player << " kind " << c.kind);
    std::fill(std::begin(game->teamVisitMarks), std::end(game->teamVisitMarks), uint8_t{0});
    gCurrentPlayerIndex = c.player;
    MarkObjectVisitedByTeam(c.kind);
    for (int k = 0; k < TEAM_VISIT_MARKS; ++k)
      EXPECT_EQ(game->teamVisitMarks[k], k == c.markedKind ? c.bits : 0) << k;
    if (c.markedKind >= 0) {
      for (int p = 0; p < MAX_PLAYERS; ++p)
        EXPECT_EQ(IsVisitedByPlayer(c.markedKind, p), ((c.bits >> p) & 1) != 0) << "player " << p;
    }
  }
}

// Allies share what a team took (the kind byte and the object's visitor bits); a hero's own mask and
// state bits stay the hero's.
TEST_F(VisitRecords, AlliesShareTeamMarksButNotHeroRecords) {
  type_hero& visitor = PlaceHero(1, 0, 10, 10, 0);
  type_hero& ally = PlaceHero(2, 2, 12, 10, 0);
  type_hero& sameOwner = PlaceHero(3, 0, 14, 10, 0);
  type_map_cell& shrine = *game->map.GetCell(11, 11, 0);
  shrine.objectData = 3;

  SetCurrentPlayer(0);
  MarkObjectVisitedByTeam(VISIT_KIND_LEVEL_UP);
  shrine.MarkVisitedByTeam(0);
  MarkHeroVisited(visitor, HERO_MASK_LEVEL_UP, shrine.objectData);
  EXPECT_TRUE(TakeHeroStateBonus(visitor, HERO_BIT_LUCK_BONUS, 0, 1));

  for (int p : {0, 2}) {
    EXPECT_TRUE(IsVisitedByPlayer(VISIT_KIND_LEVEL_UP, p)) << p;
    EXPECT_TRUE(WasVisitedByPlayer(shrine, p)) << p;
  }
  for (int p : {1, 3}) {
    EXPECT_FALSE(IsVisitedByPlayer(VISIT_KIND_LEVEL_UP, p)) << p;
    EXPECT_FALSE(WasVisitedByPlayer(shrine, p)) << p;
  }
  EXPECT_TRUE(HeroHasVisited(visitor, HERO_MASK_LEVEL_UP, 3));
  // Objects numbered 32 apart share a bit; the next object of the kind does not.
  EXPECT_TRUE(HeroHasVisited(visitor, HERO_MASK_LEVEL_UP, 35));
  EXPECT_FALSE(HeroHasVisited(visitor, HERO_MASK_LEVEL_UP, 4));
  EXPECT_FALSE(HeroHasVisited(visitor, HERO_MASK_ATTACK_BONUS, 3)) << "another slot";
  for (type_hero* other : {&ally, &sameOwner}) {
    EXPECT_FALSE(HeroHasVisited(*other, HERO_MASK_LEVEL_UP, 3)) << other->id;
    EXPECT_EQ(other->flags & HERO_BIT_LUCK_BONUS, 0u) << other->id;
    EXPECT_EQ(other->tempLuck, 0) << other->id;
  }
  EXPECT_EQ(visitor.tempLuck, 1);
}

// A slot from outside the fourteen hero masks or the four player masks reads as not visited and marks
// nothing.
TEST_F(VisitRecords, BadMaskSlotsDoNothing) {
  type_hero& hero = PlaceHero(1, 0, 10, 10, 0);
  type_player& player = game->players[0];
  for (int slot : {-1, HERO_VISITED_SETS, 1000}) {
    MarkHeroVisited(hero, slot, 5);
    EXPECT_FALSE(HeroHasVisited(hero, slot, 5)) << slot;
  }
  for (uint32_t mask : hero.visitedObjects) EXPECT_EQ(mask, 0u);
  MarkHeroVisited(hero, 13, 5);
  EXPECT_EQ(hero.visitedObjects[13], 0x20u) << "the last reserved slot is a slot";

  for (int slot : {-1, 4}) {
    MarkPlayerVisited(player, slot, 1);
    EXPECT_FALSE(PlayerHasVisited(player, slot, 1)) << slot;
  }
  for (uint32_t mask : player.visitedSets) EXPECT_EQ(mask, 0u);
  MarkPlayerVisited(player, PLAYER_MASK_RESOURCE_ONCE, 33);
  EXPECT_TRUE(PlayerHasVisited(player, PLAYER_MASK_RESOURCE_ONCE, 1));
  EXPECT_FALSE(PlayerHasVisited(game->players[2], PLAYER_MASK_RESOURCE_ONCE, 1))
      << "an ally's mask is its own";
}

// A battle takes a shrine's luck and its bit away, so the hero may take it again; the movement bonus bit
// survives battles and days.
TEST_F(VisitRecords, BattleAndDayResetsOfHeroStateBits) {
  type_hero& hero = PlaceHero(1, 0, 10, 10, 0);
  ASSERT_TRUE(TakeHeroStateBonus(hero, HERO_BIT_LUCK_BONUS, 0, 1));
  EXPECT_FALSE(TakeHeroStateBonus(hero, HERO_BIT_LUCK_BONUS, 0, 1)) << "a second visit takes nothing";
  EXPECT_EQ(hero.tempLuck, 1);
  ASSERT_TRUE(TakeHeroStateBonus(hero, HERO_BIT_BANK_24, -1, 0));
  hero.flags |= HERO_STABLES;
  EXPECT_EQ(hero.tempMorale, -1);

  hero.ClearBattleBonuses();
  EXPECT_EQ(hero.flags & (HERO_BIT_LUCK_BONUS | HERO_BIT_BANK_24), 0u);
  EXPECT_EQ(hero.tempLuck, 0);
  EXPECT_EQ(hero.tempMorale, 0);
  EXPECT_NE(hero.flags & HERO_STABLES, 0u);
  EXPECT_TRUE(TakeHeroStateBonus(hero, HERO_BIT_LUCK_BONUS, 0, 1));
  EXPECT_EQ(hero.tempLuck, 1);

  game->NewDay();
  EXPECT_NE(hero.flags & HERO_STABLES, 0u) << "the daily reset leaves the movement bonus";

  // The temporary bytes stay signed bytes whatever piles up.
  hero.tempMorale = 126;
  ASSERT_TRUE(TakeHeroStateBonus(hero, HERO_BIT_WEEKDAY_SEVENTH, 2, 0));
  EXPECT_EQ(hero.tempMorale, 127);
}

TEST_F(VisitRecords, RevealAreaMessageAsBuiltAndSent) {
  SetCurrentPlayer(3);
  gLocalPlayerIndex = 1;
  gLocalNetworkId = 0x4242;
  const uint32_t position = PackPosition(5, 7, 1);
  const std::vector<uint8_t> built = NetMsg::InitRevealArea(position, 20);
  EXPECT_EQ(built, Words({0xFFFFFFFFu, 0, 1021, 32, 0, 0x04070005u, 3, 20}));

  EXPECT_FALSE(SendRevealArea(position, 1)) << "no network game";
  EXPECT_TRUE(gRecorder.Named("sendMsg").empty());

  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  EXPECT_TRUE(SendRevealArea(position, 1));
  const std::vector<RecordedCall> sent = gRecorder.Named("sendMsg");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].args, std::vector<int64_t>{-1}) << "every peer";
  EXPECT_EQ(sent[0].bytes, Words({1, 0x4242, 1021, 32, 0, 0x04070005u, 3, 1}))
      << "the sender filled on sending";
}

// Type 15 hides the area from every player outside the visitor's team; the visitor's team keeps it, and
// another player's own hero inside still sees where it stands.
TEST_F(VisitRecords, ConcealAreaHidesFromOtherTeamsOnly) {
  UseEventTable();
  std::fill(gVisibilityMap.begin(), gVisibilityMap.end(), uint16_t{0xFF});
  // Player 1's hero stands inside the area, its sight well short of the centre.
  const int sight = PlaceHero(1, 1, 38, 20, 0).GetScoutingRadius();
  ASSERT_LT(sight, 10);
  SetCurrentPlayer(0);
  const uint32_t position = PackPosition(20, 20, 0);

  manager.VisitConcealArea(game->map.GetCell(position), position, true);
  ASSERT_EQ(gRecorder.Named("showNormalDialog").size(), 1u);
  EXPECT_EQ(gRecorder.Named("showNormalDialog")[0].text, "Row 31");
  EXPECT_EQ(gRecorder.Named("showNormalDialog")[0].args, std::vector<int64_t>{DIALOG_MODE_OK});
  EXPECT_TRUE(gRecorder.Named("sendMsg").empty()) << "no network game";

  EXPECT_EQ(Seen(20, 20), 0x05) << "only the visitor's team";
  EXPECT_EQ(Seen(20, 40), 0x05) << "20 cells away";
  EXPECT_EQ(Seen(20, 41), 0xFF) << "21 cells away";
  EXPECT_EQ(Seen(34, 34), 0x05) << "within 20.5 cells";
  EXPECT_EQ(Seen(35, 35), 0xFF);
  EXPECT_NE(Seen(38, 20) & 0x02, 0) << "player 1's hero still sees where it stands";
  EXPECT_NE(Seen(38 - sight, 20) & 0x02, 0) << "and as far as its sight";
  EXPECT_EQ(Seen(28, 20) & 0x02, 0);

  // Every later visit hides again: nothing remembers the first.
  std::fill(gVisibilityMap.begin(), gVisibilityMap.end(), uint16_t{0xFF});
  manager.VisitConcealArea(game->map.GetCell(position), position, false);
  EXPECT_EQ(gRecorder.Named("showNormalDialog").size(), 1u) << "not asked: no text";
  EXPECT_EQ(Seen(20, 20), 0x05);
}

TEST_F(VisitRecords, ConcealAreaTellsThePeersInANetworkGame) {
  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  gLocalPlayerIndex = 2;
  gLocalNetworkId = 77;
  SetCurrentPlayer(0);
  const uint32_t position = PackPosition(9, 3, 0);
  manager.VisitConcealArea(game->map.GetCell(position), position, false);
  const std::vector<RecordedCall> sent = gRecorder.Named("sendMsg");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].args, std::vector<int64_t>{-1});
  EXPECT_EQ(sent[0].bytes, Words({2, 77, 1022, 32, 0, 0x00030009u, 0, 20}));
  EXPECT_EQ(BuildConcealAreaMsg(position), sent[0].bytes);

  // Without a ready session nothing goes out, and the area is still hidden here.
  gRecorder.calls.clear();
  gRecorder.sessionReady = false;
  std::fill(gVisibilityMap.begin(), gVisibilityMap.end(), uint16_t{0xFF});
  manager.VisitConcealArea(game->map.GetCell(position), position, false);
  EXPECT_TRUE(gRecorder.Named("sendMsg").empty());
  EXPECT_EQ(Seen(9, 3), 0x05);
}

TEST_F(VisitRecords, VisitTextsReadOnlyTheirRows) {
  EXPECT_STREQ(AdventureEventText(31), "") << "before the table is loaded";
  UseEventTable();
  EXPECT_STREQ(AdventureEventText(0), "Row 0");
  EXPECT_STREQ(AdventureEventText(186), "Row 186") << "the last row, of the map events";
  for (int row : {-1, 187, 100000}) EXPECT_STREQ(AdventureEventText(row), "") << row;
  for (int id : {-1, 127}) EXPECT_STREQ(ArtifactEventText(id), "") << id;
  EXPECT_STREQ(RandomSignText(-25), "");
}

}  // namespace
