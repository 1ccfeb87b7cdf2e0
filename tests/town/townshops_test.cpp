// The thieves guild, the tavern, the blacksmith and the shipyard on the sample data set's art: the
// rankings' places and flags, what each information level shows, the hire rules and the hero line, the
// war machine of each faction and what blocks buying it, the boat's price and the shipyard's answers; and
// the map's tavern, thieves guild and boat builder and the town screen's tavern with the hooks the
// program installs at its start, run by scripted input.
//
// With ARDENT_SHOT_DIR set, the tests keep pictures of the four windows at 800 and 1066 wide.
#include "town/townshops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/mapclick.h"
#include "adventure/visitobject.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "game/town.h"
#include "render/csprite.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "screens/heroscreen.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/scripted_input.h"
#include "support/town_screen_fixture.h"
#include "support/widget_snapshot.h"
#include "town/rankings.h"
#include "town/tavern.h"
#include "town/thievesguild.h"
#include "town/townmgr.h"
#include "town/townscreen.h"

// Drives the windows of the thieves guild, the tavern, the blacksmith and the shipyard with
// scripted mouse and key events. A test fills the sample game, queues its events and then calls
// the function that runs the window, which returns only after the window has closed; the events
// therefore have to be queued first. Meanwhile WatchIdle, hung on the shell's idle hook, copies
// the widgets of each window it meets into gSeen, and normal dialogs are noted in gBoxes. The
// checks afterwards read these records and the game's state. Other tests construct a window
// directly and read its widgets without running it.
void InstallProgramHooks();

namespace townshops_test {

namespace {

struct Box {
  std::string text;
  int mode;
};
std::vector<Box> gBoxes;

// What a window of these kinds showed at its first idle tick: its widgets as they stood. The test's
// look (gAtIdle) runs at every idle tick while one of them is up.
struct WindowSeen {
  const heroWindow* window;  // compared, never followed
  std::string kind;
  std::vector<WidgetSeen> widgets;
};
std::vector<WindowSeen> gSeen;
std::function<void()> gAtIdle;
// The idle hook that was installed before WatchIdle. It is called on from there and put back by
// TearDown.
void (*gIdleBefore)() = nullptr;

// A dynamic_cast of a null pointer gives null, so this may be called with no window up and then
// returns null, the same as for a window of another kind.
const char* KindOf(heroWindow* top) {
  return dynamic_cast<TThievesGuildWindow*>(top) ? "guild"
         : dynamic_cast<TTavernWindow*>(top)     ? "tavern"
         : dynamic_cast<TBlacksmithWindow*>(top) ? "smith"
         : dynamic_cast<TShipWindow*>(top)       ? "shipyard"
         : dynamic_cast<THeroScreenWindow*>(top) ? "hero"
                                                 : nullptr;
}

void WatchIdle() {
  // The earlier hook runs first, so whatever it does at an idle tick still happens while the tests
  // watch.
  if (gIdleBefore) gIdleBefore();
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  const char* kind = KindOf(top);
  if (!kind) return;
  // Adds an entry only when the top window is not the one recorded last. Going from the tavern to
  // a hero screen and back therefore gives up to three entries. A new window at the same address
  // as the last entry would be missed, so a test that reads gSeen run by run clears it in between.
  if (gSeen.empty() || gSeen.back().window != top) gSeen.push_back({top, kind, WidgetsOf(*top)});
  if (gAtIdle) gAtIdle();
}

// Returns the first match, so it suits ids that occur once; many plain widgets share the id -1.
// The pointer leads into the caller's vector and lasts only as long as that does.
const WidgetSeen* Find(const std::vector<WidgetSeen>& widgets, int32_t id) {
  for (const WidgetSeen& s : widgets)
    if (s.id == id) return &s;
  return nullptr;
}

// A widget that is absent counts as not drawn, so a false answer does not prove that the widget
// exists.
bool Drawn(const std::vector<WidgetSeen>& widgets, int32_t id) {
  const WidgetSeen* s = Find(widgets, id);
  return s && (s->flags & WIDGET_DRAWN);
}

// The flag icons of a window: (x, y, player) of each "itgflags.def" icon (id -1, 15 x 20).
struct Flag {
  int32_t x, y, player;
};
std::vector<Flag> FlagsOf(heroWindow& window) {
  std::vector<Flag> flags;
  // Walks the window's chain from the bottom upwards, so the flags come out in stacking order. The
  // test of tied flags reads them by position in that order.
  for (const widget* w = window.bottomWidget; w; w = w->nextAbove) {
    // The flags have no id of their own, so they are told from other icons by type, id -1 and
    // size. The icon's frame is the player's number.
    auto* icon = dynamic_cast<const iconWidget*>(w);
    if (icon && w->id == -1 && w->width == 15 && w->height == 20) flags.push_back({w->x, w->y, icon->frame});
  }
  return flags;
}

class TownShopsTest : public TownScreenFixture {
 protected:
  void SetUp() override {
    TownScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    Players(4);
    savedDialogs_ = gDialogHooks;
    gBoxes.clear();
    gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture*, int) {
      gBoxes.push_back({text ? text : "", mode});
    };
    gSeen.clear();
    gAtIdle = nullptr;
    // Saved before WatchIdle takes its place. Reading it afterwards would make WatchIdle call
    // itself without end.
    gIdleBefore = gShellHooks.idleTick;
    gShellHooks.idleTick = WatchIdle;
    gbMapTavern = 0;
    gpTavernHero = nullptr;
  }
  void TearDown() override {
    script_.reset();
    // The idle hook goes back before the manager is closed, so closing it cannot add to gSeen or
    // run a look left over from the test.
    gShellHooks.idleTick = gIdleBefore;
    gAtIdle = nullptr;
    if (manager && manager->open != MANAGER_CLOSED) manager->Close();
    gDialogHooks = savedDialogs_;
    TownScreenFixture::TearDown();
  }

  // Players 0..n-1 in the game, the others out of it.
  void Players(int n) {
    // Writes every slot, those in the game as well as those out of it, so a later call can raise
    // the number of players as well as lower it.
    for (int p = 0; p < MAX_PLAYERS; ++p) game.eliminated[p] = p >= n ? 1 : 0;
  }
  // A town of the faction owned by the player, lent to the town manager.
  type_town& AddTown(int faction, int owner = 0, uint64_t built = BuildingBit(BUILDING_TOWN_HALL_LEVEL_1)) {
    // With room for eight, the references handed out stay valid through the tests' few towns.
    // Clearing the vector keeps its capacity, so asking again for each case costs nothing.
    game.towns.reserve(8);
    type_town town;
    town.id = static_cast<uint8_t>(game.towns.size());
    town.faction = static_cast<int8_t>(faction);
    town.owner = static_cast<int8_t>(owner);
    town.x = static_cast<uint8_t>(4 + 3 * town.id);
    town.y = 6;
    snprintf(town.name, sizeof town.name, "Lionhold");
    town.allowed = gFactionBuildings[faction];
    town.built = built;
    town.UpdateUsableBuildings();
    game.towns.push_back(town);
    // The town is also entered on the map cell it stands on, with its id as the cell's data, so
    // that code which starts from a map position finds it.
    type_map_cell* cell = game.map.GetCell(town.x, town.y, 0);
    cell->objectKind = OBJECT_KIND_TOWN;
    cell->objectData = town.id;
    cell->flags |= CELL_ENTRY;
    type_player& player = game.players[owner];
    player.towns[player.townCount++] = static_cast<int8_t>(town.id);
    // The manager takes the town added last, so OpenTavern and OpenShipyard act on it without the
    // screen having been opened.
    manager->town = &game.towns.back();
    return game.towns.back();
  }
  // Hero h for the player (not placed on the map).
  type_hero& Hero(int h, int owner) {
    type_hero& hero = game.heroes[h];
    // Starts from an empty hero, so army, artifacts and skills of an earlier case in the same test
    // are gone. The caller has to reset the owner's heroCount, because the hero is added to that
    // list again below.
    hero = type_hero();
    hero.id = h;
    hero.owner = static_cast<int8_t>(owner);
    hero.heroClass = 0;
    hero.heroLevel = 3;
    snprintf(hero.name, sizeof hero.name, "Hero %d", h);
    // An owner of -1 means nobody, and such a hero goes on no player's list.
    if (owner >= 0) {
      type_player& p = game.players[owner];
      p.heroes[p.heroCount++] = h;
    }
    return hero;
  }
  ScriptedInput& Script(int emptyTicks = 500) {
    // The old script is destroyed before the new one is made. The assignment below alone would
    // construct the new one first and have both alive for a moment.
    script_.reset();
    script_ = std::make_unique<ScriptedInput>(emptyTicks);
    return *script_;
  }
  static ScriptedInput& Tap(ScriptedInput& s, int32_t key) {
    return s.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
  }
  static ScriptedInput& ClickAt(ScriptedInput& s, int32_t x, int32_t y) {
    return s.Move(x, y).LeftDown(x, y).LeftUp(x, y);
  }
  // The tavern pair of player 0 (heroes 10 and 11) and of the map (12 and 13), for hire.
  void TavernPairs() {
    // Being for hire takes both parts: no owner in the hero itself, and the tavern mark in the
    // game's table of owners.
    for (int h : {10, 11, 12, 13}) {
      Hero(h, -1);
      game.heroOwners[h] = HERO_IN_TAVERN;
    }
    game.players[0].tavernHeroes[0] = 10;
    game.players[0].tavernHeroes[1] = 11;
    game.extraTavernHeroes[0] = 12;
    game.extraTavernHeroes[1] = 13;
  }
  // The left edge of the 800 wide area that the windows are placed in: 0 at a width of 800, 133 at
  // 1066.
  int32_t Left() const { return (vorlix_getEnlargedWidth() - 800) / 2; }
  void PictureTheGuildOfFourKingdoms(const std::string& width);

  ScopedRuleTables rules_;

 private:
  DialogHooks savedDialogs_{};
  std::unique_ptr<ScriptedInput> script_;
};

}  // namespace

// --- rankings ----------------------------------------------------------------------------------------

TEST_F(TownShopsTest, TiedPlayersShareAPlaceAndPlayersOutOfTheGameAreNeverPlaced) {
  struct Case {
    const char* what;
    int players;
    std::vector<int32_t> gold;  // per player 0..3
    std::vector<std::vector<int>> groups;
  } const cases[] = {
      {"two equal, then one", 3, {500, 500, 300}, {{0, 1}, {2}}},
      {"all equal", 4, {7, 7, 7, 7}, {{0, 1, 2, 3}}},
      {"the sort's order within a tie", 3, {1, 1, 2}, {{2}, {1, 0}}},
      {"one out of the game with the most", 2, {100, 50, 900, 900}, {{0}, {1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Players(c.players);
    // Gold is set for players out of the game as well. In the last case players 2 and 3 hold 900
    // each and must still not appear.
    for (size_t p = 0; p < c.gold.size(); ++p) game.players[p].resources[RESOURCE_GOLD] = c.gold[p];
    int groups[RANKING_COLUMNS][RANKING_COLUMNS], sizes[RANKING_COLUMNS];
    const int places = RankPlayers(2, groups, sizes);
    ASSERT_EQ(places, static_cast<int>(c.groups.size()));
    for (int place = 0; place < places; ++place) {
      // The order inside a place is compared too. Gold of 500, 500, 300 leaves the tie as 0, 1,
      // whereas 1, 1, 2 leaves it as 1, 0: it is the order the sort happens to produce, not the
      // order of the players' numbers.
      std::vector<int> got(groups[place], groups[place] + sizes[place]);
      EXPECT_EQ(got, c.groups[static_cast<size_t>(place)]) << "place " << place;
    }
  }
}

TEST_F(TownShopsTest, ValuesPastThirtyTwoBitsClamp) {
  // This category adds resources 0 and 2 together. Two times INT_MAX is 4294967294, which a 32-bit
  // sum would turn into -2, so the result has to be clamped at INT_MAX.
  game.players[0].resources[0] = INT_MAX;
  game.players[0].resources[2] = INT_MAX;
  game.players[1].resources[0] = 5;
  int32_t values[RANKING_SLOTS];
  int8_t players[RANKING_SLOTS];
  ComputeRankingValues(3, values, players);
  EXPECT_EQ(values[0], INT_MAX);
  EXPECT_EQ(values[1], 5);
  // The set-up leaves four players in the game, so slot 5 is out of it. Its -1 ranks below a real
  // player who owns nothing and has 0.
  EXPECT_EQ(values[5], -1);
}

// --- the thieves guild -------------------------------------------------------------------------------

TEST_F(TownShopsTest, TiedFlagsStandSideBySideAndTheNextPlaceFollows) {
  Players(3);
  game.players[0].resources[RESOURCE_GOLD] = 800;
  game.players[1].resources[RESOURCE_GOLD] = 800;
  game.players[2].resources[RESOURCE_GOLD] = 10;
  TThievesGuildWindow window(2);
  std::vector<Flag> row;
  // A row is 32 high and the first begins at 40, with the flags one pixel lower. Row 2, the gold
  // category, therefore has its flags at y 105.
  for (const Flag& f : FlagsOf(window))
    if (f.y == 32 * 2 + 40 + 1) row.push_back(f);
  ASSERT_EQ(row.size(), 3u);
  // The first place's column begins at 259. A lone flag stands 18 into its column, while two tied
  // ones stand 12 and 24 in, 6 to either side of that spot.
  EXPECT_EQ(row[0].x, 259 + 12);
  EXPECT_EQ(row[0].player, 0);
  EXPECT_EQ(row[1].x, 259 + 24);
  EXPECT_EQ(row[1].player, 1);
  // The columns are 66 wide and count places, not players. The third player holds the second place
  // after the tie and so stands one column further on.
  EXPECT_EQ(row[2].x, 259 + 66 + 18);
  EXPECT_EQ(row[2].player, 2);
}

TEST_F(TownShopsTest, TheLevelDecidesWhatTheGuildShows) {
  Players(4);
  for (int p = 0; p < 4; ++p) {
    type_hero& hero = Hero(20 + p, p);
    hero.army.Add(p + 1, 10);
    // Player 0 gets 3 and the others 0, 1 and 2, so the four differ and the text looked up below
    // belongs to player 0 alone.
    game.players[p].personality = p == 0 ? 3 : p - 1;
  }
  gCreatureTable[1].armyValue = gCreatureTable[2].armyValue = 10;
  gCreatureTable[3].armyValue = gCreatureTable[4].armyValue = 20;
  struct Case {
    int level, guilds;  // guilds: thieves guilds (taverns) of player 0 for level -1
    int categories;
    bool hero, skills, personality, creature;
  } const cases[] = {
      {0, 0, 2, false, false, false, false}, {1, 0, 2, true, false, false, false},
      {2, 0, 4, true, true, false, false},   {-1, 3, 6, true, true, true, false},
      {4, 0, 8, true, true, true, true},     {99, 0, 9, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Level -1 makes the window count the player's own taverns, so the towns of one case must not
    // remain for the next. With three of them it shows six categories.
    game.towns.clear();
    game.players[0].townCount = 0;
    for (int t = 0; t < c.guilds; ++t)
      AddTown(0, 0, BuildingBit(BUILDING_TOWN_HALL_LEVEL_1) | BuildingBit(5));
    TThievesGuildWindow window(c.level);
    int lastRow = -1;
    // Finds the row from a flag's height: y 105 gives 65 / 32 = 2, the division dropping the one
    // pixel the flags stand lower. Rows count from 0, so the number of categories is the last row
    // plus one.
    for (const Flag& f : FlagsOf(window)) lastRow = std::max(lastRow, (f.y - 40) / 32);
    EXPECT_EQ(lastRow + 1, c.categories);
    const std::vector<WidgetSeen> widgets = WidgetsOf(window);
    for (int col = 0; col < 4; ++col) {
      EXPECT_TRUE(Drawn(widgets, GUILD_RANK_ID_COLOUR + col));
      EXPECT_EQ(Find(widgets, GUILD_RANK_ID_HERO + col) != nullptr, c.hero) << col;
      EXPECT_EQ(Find(widgets, GUILD_RANK_ID_ATTACK + col) != nullptr, c.skills) << col;
      EXPECT_EQ(Find(widgets, GUILD_RANK_ID_CREATURE + col) != nullptr, c.creature) << col;
    }
    int personalities = 0;
    // The personality texts have no id to find them by, so they are counted by their line at y
    // 452.
    for (const WidgetSeen& w : widgets)
      if (w.y == 452 && w.id == -1) ++personalities;
    EXPECT_EQ(personalities, c.personality ? 4 : 0);
    if (c.personality) {
      EXPECT_NE(std::string(ArrayText(164 + 3)), "");
      bool found = false;
      for (const WidgetSeen& w : widgets) found |= w.y == 452 && w.x == 251 && w.text == ArrayText(164 + 3);
      EXPECT_TRUE(found) << "the human's personality in the first column";
    }
    if (c.creature) {
      // Player 3's hero leads creature 4: the portrait frame is the kind + 2.
      const WidgetSeen* portrait = Find(widgets, GUILD_RANK_ID_CREATURE + 3);
      ASSERT_NE(portrait, nullptr);
      EXPECT_EQ(portrait->frame, 4 + 2);
    }
  }
}

TEST_F(TownShopsTest, TwoPlayersShowTwoHeadingsOneStripAndTwoColours) {
  Players(2);
  // Players 0 and 5 are now the two in the game. With a gap between them, a window that took the
  // column's number for the player's would show the wrong colour in the second column.
  game.eliminated[5] = 0;  // a player in the sixth slot
  game.eliminated[1] = 1;
  TThievesGuildWindow window(0);
  const std::vector<WidgetSeen> widgets = WidgetsOf(window);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(Drawn(widgets, GUILD_RANK_ID_HEADING + k), k < 2) << k;
    EXPECT_EQ(Drawn(widgets, GUILD_RANK_ID_COLOUR + k), k < 2) << k;
  }
  // The strips stand between columns, so there is one fewer than there are players: two players,
  // one strip.
  for (int k = 0; k < 7; ++k) EXPECT_EQ(Drawn(widgets, GUILD_RANK_ID_STRIP + k), k < 1) << k;
  EXPECT_EQ(window.columnPlayer[0], 0);
  EXPECT_EQ(window.columnPlayer[1], 5);
  auto* colour = dynamic_cast<bitmapBorder*>(window.GetWidget(GUILD_RANK_ID_COLOUR + 1));
  ASSERT_NE(colour, nullptr);
  EXPECT_NE(colour->bitmap, nullptr) << gThievesGuildColourPictures[5];
}

TEST_F(TownShopsTest, SkillNumbersStayWithinTheirRanges) {
  Players(2);
  type_hero& hero = Hero(30, 1);
  // The guild considers only heroes who lead an army. Without these five creatures player 1's
  // column would show no hero and no numbers.
  hero.army.Add(1, 5);
  gCreatureTable[1].armyValue = 10;
  // Four values at or past the limits: 100 is shown as 99 and -3 as 0, but power and knowledge
  // have a floor of 1, so their 0 is shown as 1.
  hero.primarySkill[0] = 100;
  hero.primarySkill[1] = -3;
  hero.primarySkill[2] = 0;
  hero.primarySkill[3] = 0;
  TThievesGuildWindow window(99);
  const std::vector<WidgetSeen> widgets = WidgetsOf(window);
  ASSERT_NE(Find(widgets, GUILD_RANK_ID_ATTACK + 1), nullptr);
  EXPECT_EQ(Find(widgets, GUILD_RANK_ID_ATTACK + 1)->text, "99");
  EXPECT_EQ(Find(widgets, GUILD_RANK_ID_DEFENCE + 1)->text, "0");
  EXPECT_EQ(Find(widgets, GUILD_RANK_ID_POWER + 1)->text, "1");
  EXPECT_EQ(Find(widgets, GUILD_RANK_ID_KNOWLEDGE + 1)->text, "1");
  // Player 0 has no hero with an army: no hero entries in its column.
  EXPECT_EQ(Find(widgets, GUILD_RANK_ID_HERO + 0), nullptr);
  EXPECT_EQ(gThievesGuildBestHeroes[1], 30);
  // The status line names the hero and the skills.
  window.SetRolloverText(GUILD_RANK_ID_HERO + 1);
  EXPECT_EQ(dynamic_cast<textWidget*>(window.GetWidget(GUILD_RANK_ID_STATUS))->text, "Hero 30");
  // The id names the skill as well as the column. Power is the third skill, hence index 2 of the
  // names.
  window.SetRolloverText(GUILD_RANK_ID_POWER + 1);
  EXPECT_EQ(dynamic_cast<textWidget*>(window.GetWidget(GUILD_RANK_ID_STATUS))->text, gPrimarySkillNames[2]);
}

// The skill label's four lines (attack, defence, power, knowledge) name the four numbers beside them, a
// row each: the label's k-th line must stand at the k-th number's height, and all four fit its box.
TEST_F(TownShopsTest, EachSkillWordStandsOnItsNumbersRow) {
  Players(2);
  type_hero& hero = Hero(30, 1);
  hero.army.Add(1, 5);
  gCreatureTable[1].armyValue = 10;
  TThievesGuildWindow window(2);
  const std::vector<WidgetSeen> widgets = WidgetsOf(window);
  const WidgetSeen* label = nullptr;
  // The label has no id to be found by, so its text and the left edge of the second column pick it
  // out.
  for (const WidgetSeen& w : widgets)
    if (w.text == GeneralText(185) && w.x == 258 + 66) label = &w;
  ASSERT_NE(label, nullptr);
  font* tiny = ResourceManager::GetFont("tiny.fnt");
  ASSERT_NE(tiny, nullptr);
  const int32_t ids[4] = {GUILD_RANK_ID_ATTACK, GUILD_RANK_ID_DEFENCE, GUILD_RANK_ID_POWER,
                          GUILD_RANK_ID_KNOWLEDGE};
  for (int k = 0; k < 4; ++k) {
    const WidgetSeen* number = Find(widgets, ids[k] + 1);
    ASSERT_NE(number, nullptr) << k;
    // The label is one text of several lines, each as high as its font, so line k begins k font
    // heights below the label's top. The numbers are widgets of their own and have to be placed at
    // that same step.
    EXPECT_EQ(label->y + k * tiny->Height(), number->y) << "skill " << k;
  }
  EXPECT_LE(4 * tiny->Height(), 44) << "the label's box is 44 high";
  // A word that wrapped within the 53 pixels would add a fifth line and push the skills after it
  // off their rows.
  EXPECT_EQ(TextLayout(tiny->head).CountLines(GeneralText(185), 53), 4) << "a line for each skill";
}

// --- the tavern --------------------------------------------------------------------------------------

TEST_F(TownShopsTest, TheHeroLineTakesTheSingularForExactlyOneArtifact) {
  TavernPairs();
  type_hero& hero = game.heroes[10];
  const std::string plural = TavernHeroDescription(hero);
  ASSERT_GE(plural.size(), 2u);
  EXPECT_EQ(plural, FormatGeneralText(216, {hero.name, 3, gHeroClassTable[0].name.get(), 0}));
  // The entries are artifact numbers with a second field of -1. The first two leave the count at
  // 0, artifact 40 makes it 1, and artifact 41 in the backpack makes it 2, so worn and carried
  // ones both count.
  hero.worn[0] = {0, -1};      // the spell book does not count
  hero.backpack[3] = {4, -1};  // nor a war machine
  hero.worn[2] = {40, -1};
  const std::string one = TavernHeroDescription(hero);
  const std::string full = FormatGeneralText(216, {hero.name, 3, gHeroClassTable[0].name.get(), 1});
  // The singular is the plural text with its last two characters replaced by a full stop: a
  // sentence ending in "artifacts." becomes one ending in "artifact.".
  EXPECT_EQ(one, full.substr(0, full.size() - 2) + ".");
  hero.backpack[5] = {41, -1};
  EXPECT_EQ(TavernHeroDescription(hero),
            FormatGeneralText(216, {hero.name, 3, gHeroClassTable[0].name.get(), 2}));
}

TEST_F(TownShopsTest, HireNeedsTheGoldAndRoomReadAtUse) {
  TavernPairs();
  struct Case {
    const char* what;
    int32_t gold;
    int heroes;
    bool visitor, map;
    int refusal;
  } const cases[] = {
      {"exactly the price", 2500, 0, false, false, TAVERN_HIRE_OK},
      {"one short", 2499, 0, false, false, TAVERN_HIRE_NO_GOLD},
      {"eight heroes", 9000, 8, false, false, TAVERN_HIRE_TOO_MANY},
      {"a visitor in town", 9000, 1, true, false, TAVERN_HIRE_VISITOR},
      {"a visitor never blocks a map tavern", 9000, 1, true, true, TAVERN_HIRE_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.towns.clear();
    game.players[0].townCount = 0;
    type_town& town = AddTown(0);
    // Hero puts each hero on the player's list, so the count starts again at 0; otherwise the
    // heroes of earlier cases would count towards the limit of eight.
    game.players[0].heroCount = 0;
    for (int h = 0; h < c.heroes; ++h) Hero(40 + h, 0);
    town.visitingHero = c.visitor ? 40 : -1;
    game.players[0].resources[RESOURCE_GOLD] = c.gold;
    // A map tavern is asked about with no town, so there is no visitor to stand in the way. The
    // window itself learns the same thing from gbMapTavern, which is why both are set from the
    // same case.
    EXPECT_EQ(TavernHireRefusal(0, c.map ? nullptr : &town), c.refusal);
    gbMapTavern = c.map ? 1 : 0;
    gSeen.clear();
    // Hover the hire button, then leave.
    const int32_t hx = Left() + 202 + 272 + 40, hy = 48 + 355 + 20;
    std::string status;
    // The look of the case before still refers to that case's status string, which no longer
    // exists, so it is dropped before anything can run it.
    gAtIdle = nullptr;
    ScriptedInput& s = Script();
    s.Move(hx, hy);
    Tap(s, 27);
    // Runs at every idle tick while the window is up and overwrites the string each time, so the
    // text that remains is the last one, after the mouse has reached the hire button.
    gAtIdle = [&status] {
      if (auto* t = dynamic_cast<TTavernWindow*>(gpWindowManager->topWindow))
        status = dynamic_cast<textWidget*>(t->GetWidget(TAVERN_ID_STATUS))->text;
    };
    EXPECT_FALSE(RunTavernWindow());
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].kind, "tavern");
    const WidgetSeen* hire = Find(gSeen[0].widgets, TAVERN_ID_HIRE);
    ASSERT_NE(hire, nullptr);
    // The snapshot comes from the window's first idle tick, so the button must already stand
    // disabled before any input has been handled.
    EXPECT_EQ((hire->flags & WIDGET_DISABLED) != 0, c.refusal != TAVERN_HIRE_OK);
    EXPECT_EQ(gTownDialogFlag, 0);
    gbMapTavern = 0;
    if (c.refusal == TAVERN_HIRE_TOO_MANY) {
      std::string expected;
      FormatChecked(expected, gTavernInfoTexts[1], {8});
      EXPECT_EQ(status, expected);
    }
  }
}

TEST_F(TownShopsTest, ChoosingAHeroThenCancellingHiresNobody) {
  TavernPairs();
  AddTown(0);
  game.players[0].resources[RESOURCE_GOLD] = 5000;
  // A left press on the second portrait chooses it; Escape leaves.
  ScriptedInput& s = Script();
  ClickAt(s, Left() + 202 + 162 + 20, 48 + 299 + 20);
  Tap(s, 27);
  EXPECT_FALSE(RunTavernWindow());
  // The choice is kept in the global after the window has closed. What tells the caller that
  // nobody was hired is the false that the window returned.
  EXPECT_EQ(gpTavernHero, &game.heroes[11]);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 5000);
  EXPECT_EQ(game.heroes[11].owner, -1);
}

TEST_F(TownShopsTest, RightPressingAPortraitChoosesItAndOpensItsHeroScreen) {
  TavernPairs();
  AddTown(0);
  game.players[0].resources[RESOURCE_GOLD] = 5000;
  const int32_t x = Left() + 202 + 162 + 20, y = 48 + 299 + 20;
  ScriptedInput& s = Script();
  s.Move(x, y).RightDown(x, y).RightUp(x, y);
  Tap(s, 27);  // the hero screen
  Tap(s, 27);  // the tavern
  EXPECT_FALSE(RunTavernWindow());
  // At least two and not exactly two, because the tavern may be recorded once more when the hero
  // screen above it closes.
  ASSERT_GE(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].kind, "tavern");
  EXPECT_EQ(gSeen[1].kind, "hero");
  EXPECT_EQ(gpTavernHero, &game.heroes[11]);
}

TEST_F(TownShopsTest, TheTownTavernHiresTheChosenHeroAsTheVisitor) {
  TavernPairs();
  type_town& town = AddTown(0, 0, BuildingBit(BUILDING_TOWN_HALL_LEVEL_1) | BuildingBit(5));
  game.players[0].resources[RESOURCE_GOLD] = 3000;
  ScriptedInput& s = Script();
  ClickAt(s, Left() + 202 + 162 + 20, 48 + 299 + 20);
  Tap(s, 13);
  manager->OpenTavern();
  // Hero 11 is the second of the player's own pair, and the press chose the second portrait. The
  // map's pair would have given 13.
  EXPECT_EQ(town.visitingHero, 11);
  EXPECT_EQ(game.heroes[11].owner, 0);
  // The hire costs 2500, and 3000 - 2500 leaves 500.
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 500);
  EXPECT_EQ(game.players[0].heroCount, 1);
}

// --- the blacksmith ----------------------------------------------------------------------------------

TEST_F(TownShopsTest, EachFactionsSmithSellsItsMachine) {
  for (int kind : {119, 120, 121}) {
    for (int16_t& cost : gCreatureTable[kind].cost) cost = 0;
    // Gives the machines prices of 1190, 1200 and 1210, with every other resource at 0. The cases
    // are built on these: 1210 is exactly enough for kind 121, and 1189 is one short for kind 119.
    gCreatureTable[kind].cost[RESOURCE_GOLD] = static_cast<int16_t>(kind * 10);
  }
  struct Case {
    const char* what;
    int faction;
    int32_t gold;
    bool machineInBackpack;
    bool buyEnabled;
    int kind, artifact;
  } const cases[] = {
      {"faction 2, exact gold", 2, 1210, false, true, 121, 5},
      {"faction 0", 0, 5000, false, true, 119, 4},
      {"faction 0, one short", 0, 1189, false, false, 119, 4},
      {"the machine in the backpack", 0, 5000, true, false, 119, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(gFactionWarMachineCreature[c.faction], c.kind);
    EXPECT_EQ(gFactionWarMachineArtifact[c.faction], c.artifact);
    game.towns.clear();
    game.players[0].townCount = 0;
    game.players[0].heroCount = 0;
    type_town& town = AddTown(c.faction);
    type_hero& hero = Hero(50, 0);
    // The gold would be enough here, so only the machine the hero already carries can block the
    // purchase. Any slot of the backpack counts, not just the first.
    if (c.machineInBackpack) hero.backpack[7] = {c.artifact, -1};
    town.visitingHero = 50;
    game.players[0].resources[RESOURCE_GOLD] = c.gold;
    gSeen.clear();
    gBoxes.clear();
    ScriptedInput& s = Script();
    Tap(s, 13);
    // A Return that buys also closes the window. With the button disabled it leaves the window up,
    // and without the Escape nothing in the script would close it.
    if (!c.buyEnabled) Tap(s, 27);  // Return does nothing: leave
    OpenBlacksmith(50, c.faction);
    ASSERT_EQ(gSeen.size(), 1u);
    const WidgetSeen* buy = Find(gSeen[0].widgets, SHOP_ID_BUY);
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ((buy->flags & WIDGET_DISABLED) == 0, c.buyEnabled);
    EXPECT_EQ(Find(gSeen[0].widgets, SHOP_ID_TITLE)->text,
              FormatGeneralText(275, {gCreatureTable[c.kind].singularName.get()}));
    EXPECT_EQ(Find(gSeen[0].widgets, SHOP_ID_PRICE)->text, std::to_string(c.kind * 10));
    if (c.buyEnabled) {
      EXPECT_TRUE(hero.HasArtifact(c.artifact));
      EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], c.gold - c.kind * 10);
      // A purchase is followed by one dialog; a refused one, below, by none.
      ASSERT_EQ(gBoxes.size(), 1u);
    } else {
      EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], c.gold);
      EXPECT_TRUE(gBoxes.empty());
    }
  }
}

TEST_F(TownShopsTest, WithoutAHeroTheSmithOnlySaysSo) {
  AddTown(0);
  // No script is queued, because with hero -1 no window opens and only the dialog appears.
  OpenBlacksmith(-1, 0);
  EXPECT_TRUE(gSeen.empty());
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].text, FormatGeneralText(274, {gNeutralBuildingNames[16]}));
}

TEST(TownShopAnimation, StepsAtMostOncePerHundredMilliseconds) {
  gTownAnimationTick = 1000;
  // One millisecond before the due time nothing happens. The step comes on the due time itself,
  // and the next one is then due 100 later.
  EXPECT_FALSE(StepShopAnimationTick(999));
  EXPECT_TRUE(StepShopAnimationTick(1000));
  EXPECT_EQ(gTownAnimationTick, 1100u);
  EXPECT_FALSE(StepShopAnimationTick(1050));
  // Late: the next step waits a full step from now, never two at once.
  EXPECT_TRUE(StepShopAnimationTick(1500));
  // The step was due at 1100 and came at 1500. Counting on from the due time would give 1200,
  // already past, and a second step would follow at once; counting from now gives 1600.
  EXPECT_EQ(gTownAnimationTick, 1600u);
  EXPECT_FALSE(StepShopAnimationTick(1599));
  // The tick is shared with the town screen, and a value from this test must not decide when the
  // next one's animation steps.
  gTownAnimationTick = 0;
}

// --- the shipyard ------------------------------------------------------------------------------------

TEST_F(TownShopsTest, TheBoatsPriceEnablesBuildForAHumanOnly) {
  struct Case {
    int32_t gold, wood;
    bool human, enabled;
  } const cases[] = {
      {1000, 10, true, true},
      {999, 10, true, false},
      {1000, 9, true, false},
      {5000, 50, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gold) + " " + std::to_string(c.wood));
    game.players[0].resources[RESOURCE_GOLD] = c.gold;
    game.players[0].resources[0] = c.wood;
    // The last case has far more than the price of 1000 gold and 10 wood, so only the player not
    // being human can keep the button off.
    game.players[0].humanControlled = c.human ? 1 : 0;
    // The window is built after the resources are set, since the button's state is read straight
    // from the new window without running it.
    TShipWindow window(0);
    widget* build = window.GetWidget(SHOP_ID_BUY);
    ASSERT_NE(build, nullptr);
    EXPECT_EQ((build->flags & (WIDGET_DISABLED | WIDGET_INPUT_IGNORED)) == 0, c.enabled);
    // For a player who is not human the button also ignores input, whereas a human short of gold
    // or wood only has it disabled.
    EXPECT_EQ((build->flags & WIDGET_INPUT_IGNORED) != 0, !c.human);
  }
}

TEST_F(TownShopsTest, CancelEscapeAndAForcedCloseBuildNothing) {
  game.players[0].resources[RESOURCE_GOLD] = 5000;
  game.players[0].resources[0] = 50;
  const int32_t cx = Left() + 235 + 224 + 30, cy = 106 + 312 + 15;
  ClickAt(Script(), cx, cy);
  EXPECT_EQ(RunShipyardWindow(7), SHOP_ID_CANCEL);
  Tap(Script(), 27);
  EXPECT_EQ(RunShipyardWindow(7), SHOP_ID_CANCEL);
  // A forced close: the turn's time ran out while the window was up.
  Script();
  const auto keptHooks = gNormalDialogHooks;
  gNormalDialogHooks.turnTimeExpired = [] { return true; };
  EXPECT_EQ(RunShipyardWindow(7), SHOP_ID_CANCEL);
  // The manager's result must say cancel too, so that code reading it after a forced close does
  // not find an older answer there.
  EXPECT_EQ(gpWindowManager->result, SHOP_ID_CANCEL);
  gNormalDialogHooks = keptHooks;
  gAtIdle = nullptr;
  // The counterpart to the three above: Return answers with the buy id, yet the gold stays at
  // 5000, because paying is left to whoever opened the window.
  Tap(Script(), 13);
  EXPECT_EQ(RunShipyardWindow(7), SHOP_ID_BUY);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 5000) << "the window only chooses";
}

TEST_F(TownShopsTest, EachIndexShowsItsBoat) {
  EXPECT_STREQ(gShipyardBoatSprites[7], "AB03_.def");
  EXPECT_STREQ(gShipyardBoatSprites[0], "AB02_.def");
  // A faction without a boat of its own builds the map's.
  for (auto [index, shown] : {std::pair{0, 0}, {7, 7}, {2, 0}}) {
    TShipWindow window(index);
    ASSERT_NE(window.boatPicture->sprite, nullptr) << index;
    std::string expected = gShipyardBoatSprites[shown];
    // The loaded sprite carries its name in capitals. The cast is needed because toupper is
    // undefined for a negative char.
    for (char& ch : expected) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(window.boatPicture->sprite->name, expected);
    EXPECT_EQ(window.boatPicture->group, 7);
    // The boat sails in its group: the sprite as loaded keeps it, with frames to step through.
    EXPECT_GT(window.boatPicture->FramesOf(7), 1) << index;
    // The price's resource pictures fit the places beside the figures instead of covering them.
    for (widget* w : window.widgets)
      if (auto* icon = dynamic_cast<iconWidget*>(w); icon && icon != window.boatPicture && icon->sprite) {
        EXPECT_LE(icon->sprite->Width, icon->width) << icon->sprite->name;
        EXPECT_LE(icon->sprite->Height, icon->height) << icon->sprite->name;
      }
  }
}

TEST_F(TownShopsTest, TheTownPaysForABoatOnlyOnceItStands) {
  struct Case {
    const char* what;
    uint8_t spotX;
    bool built;
  } const cases[] = {{"a spot on the map", 10, true}, {"a spot off the map", 200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.towns.clear();
    game.players[0].townCount = 0;
    type_town& town = AddTown(7);
    town.boatX = c.spotX;
    town.boatY = 12;
    game.players[0].resources[RESOURCE_GOLD] = 1500;
    game.players[0].resources[0] = 15;
    // Boats are counted before and after because the one built in the first case is still on the
    // map during the second.
    const int before = CountBoats();
    Tap(Script(), 13);
    manager->OpenShipyard();
    EXPECT_EQ(CountBoats(), before + (c.built ? 1 : 0));
    // The boat costs 1000 gold and 10 wood, so 1500 and 15 become 500 and 5. With the spot off the
    // map no boat is made and both amounts stay whole.
    EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], c.built ? 500 : 1500);
    EXPECT_EQ(game.players[0].resources[0], c.built ? 5 : 15);
  }
}

// --- from the town screen ---------------------------------------------------------------------------

// The town screen's own path: a left press on the building's pixels goes through the screen's widgets to
// the town manager, which opens the building's window.
TEST_F(TownShopsTest, PressingTheTavernSmithAndShipyardOnTheTownScreenOpensThem) {
  TavernPairs();
  type_town& town = AddTown(0, 0,
                            BuildingBit(BUILDING_TOWN_HALL_LEVEL_1) | BuildingBit(BUILDING_5) |
                                BuildingBit(16) | BuildingBit(BUILDING_SHIPYARD));
  town.visitingHero = static_cast<int8_t>(Hero(1, 0).id);  // the smith sells to a hero in town
  game.players[0].resources[RESOURCE_GOLD] = 5000;
  // This test opens the whole screen, because the hit map it reads is filled when the buildings
  // are drawn.
  ASSERT_EQ(manager->Open(3), 0);
  const std::pair<int, const char*> cases[] = {
      {BUILDING_5, "tavern"}, {16, "smith"}, {BUILDING_SHIPYARD, "shipyard"}};
  for (auto [building, kind] : cases) {
    SCOPED_TRACE(kind);
    const std::vector<uint16_t>& hit = manager->window->hitMap;
    // The hit map stores the building's number plus one, which keeps 0 free for pixels that no
    // building covers.
    const auto at = std::find(hit.begin(), hit.end(), static_cast<uint16_t>(building + 1));
    ASSERT_NE(at, hit.end()) << "the building stands on the screen";
    const auto i = static_cast<int32_t>(at - hit.begin());
    gSeen.clear();
    // The Escape is queued before the press, because ProcessMessage runs the shop's window and
    // does not return until it has closed.
    Tap(Script(), 27);
    // Turns the position in the map back into a point: a row holds 800 entries, so entry 80120 is
    // x 120, y 100. The town's left margin is then added to x.
    EventMessage msg = ScriptedInput::Mouse(INPUT_LEFT_DOWN, TownScreenOffset() + i % 800, i / 800);
    // The widgets rewrite the message in place, from a mouse press to a note that a building was
    // pressed. The manager acts on the note, so the same message is passed on.
    manager->window->OfferMessageToWidgets(msg);
    ASSERT_EQ(msg.subtype, WIDGET_NOTE_PRESSED);
    EXPECT_EQ(manager->ProcessMessage(msg), MSG_HANDLED);
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].kind, kind);
  }
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 5000) << "Escape bought nothing";
  manager->Close();
}

// --- with the program's hooks -------------------------------------------------------------------------

TEST_F(TownShopsTest, TheMapsTavernGuildAndBoatBuilderOpenTheirWindows) {
  InstallProgramHooks();
  InstallObjectVisitHooks();
  TavernPairs();
  game.players[0].resources[RESOURCE_GOLD] = 9000;
  game.players[0].resources[0] = 20;
  advManager adventure;
  adventure.map = &game.map;
  advManager* keptAdventure = gpAdvManager;
  // The adventure manager is a local of this test, so the global must have its old pointer back
  // before the test ends.
  gpAdvManager = &adventure;
  type_hero& visitor = game.heroes[1];
  visitor.id = 1;
  visitor.AddToMap(0, PackPosition(8, 8, 0), true);
  // The tavern: the map's pair, the second hired with Enter.
  type_map_cell& tavern = *game.map.GetCell(9, 8, 0);
  tavern.objectKind = 95;
  tavern.flags |= CELL_ENTRY;
  ScriptedInput& s = Script();
  ClickAt(s, Left() + 202 + 162 + 20, 48 + 299 + 20);
  Tap(s, 13);
  adventure.VisitObject(&visitor, &tavern, PackPosition(9, 8, 0), true);
  ASSERT_FALSE(gSeen.empty());
  EXPECT_EQ(gSeen[0].kind, "tavern");
  // Hero 13 is the second of the map's pair. Had the map's tavern offered the player's own pair,
  // the same click would have hired 11.
  EXPECT_EQ(game.heroes[13].owner, 0);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 9000 - 2500);
  // The thieves guild: everything shown (level 99).
  type_map_cell& guild = *game.map.GetCell(10, 8, 0);
  guild.objectKind = 97;
  guild.flags |= CELL_ENTRY;
  gSeen.clear();
  Tap(Script(), 13);
  adventure.VisitObject(&visitor, &guild, PackPosition(10, 8, 0), true);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].kind, "guild");
  // Categories count from 0, so number 8 is the ninth, which is there only when the guild shows
  // everything.
  EXPECT_NE(Find(gSeen[0].widgets, GUILD_RANK_ID_CATEGORY + 8), nullptr);
  // The boat builder with its water cell beside it, clicked: the shipyard with the map's boat, Enter
  // builds, and the boat is paid once it stands.
  game.map.GetCell(4, 3, 0)->terrainType = TERRAIN_WATER;
  type_map_cell& builder = *game.map.GetCell(3, 3, 0);
  builder.objectKind = 87;
  // The cell's data holds the place for the boat: x 4 in the second byte and y 3 in the third, the
  // water cell prepared above. If the two did not agree, there would be no water for the boat to
  // stand on.
  builder.objectData = 0 | (4 << 8) | (3 << 16);
  builder.flags |= CELL_ENTRY;
  gSeen.clear();
  // Exactly the boat's price, so the gold must end at 0, while the 20 wood set at the start goes
  // down to 10.
  gpCurrentPlayer->resources[RESOURCE_GOLD] = 1000;
  Tap(Script(), 13);
  ASSERT_NE(gMapClickServices.visitBoatBuilder, nullptr);
  gMapClickServices.visitBoatBuilder(PackPosition(3, 3, 0), 0);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].kind, "shipyard");
  EXPECT_EQ(game.map.GetCell(4, 3, 0)->objectKind, OBJECT_KIND_BOAT);
  EXPECT_EQ(game.players[0].resources[RESOURCE_GOLD], 0);
  EXPECT_EQ(game.players[0].resources[0], 10);
  gpAdvManager = keptAdventure;
}

// --- pictures ---------------------------------------------------------------------------------------

namespace {

class WideTownShopsTest : public TownShopsTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, which builds the screen from these sizes. Setting them afterwards
    // would leave the pictures 800 wide.
    windowWidth = 1280;
    windowHeight = 720;
    TownShopsTest::SetUp();
  }
};

}  // namespace

// The guild at level 99 in a game of four kingdoms, each with a hero and an army, pictured when it comes
// up (with ARDENT_SHOT_DIR set) and left with Return.
void TownShopsTest::PictureTheGuildOfFourKingdoms(const std::string& width) {
  for (int p = 0; p < 4; ++p) {
    // The players get 4000, 3000, 2000 and 4000 gold, so the picture also shows a tie, between the
    // first and the last.
    game.players[p].resources[RESOURCE_GOLD] = 1000 * (4 - p % 3);
    game.players[p].personality = p == 0 ? 3 : p % 3;
    type_hero& hero = Hero(60 + p, p);
    // Each army is of another kind, creatures 2, 5, 8 and 11, and each kind gets a value of its
    // own below, so the four columns differ.
    hero.army.Add(2 + 3 * p, 10 + p);
    hero.primarySkill[0] = static_cast<int8_t>(p * 3);
    hero.primarySkill[3] = static_cast<int8_t>(1 + p);
    gCreatureTable[2 + 3 * p].armyValue = static_cast<int16_t>(20 + p);
  }
  // Static, so that the look can use the name without a capture and the string outlives this call.
  // It is assigned separately because an initialiser would run only the first time.
  static std::string name;
  name = "shops_thieves_four_" + width;
  gAtIdle = [] {
    SaveScreenShotWhenAsked(name.c_str());
    gAtIdle = nullptr;
  };
  // Queued before the window runs, since the call below returns only after this Return has closed
  // it.
  Tap(Script(), 13);
  RunThievesGuildWindow(99);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].kind, "guild");
  EXPECT_TRUE(Drawn(gSeen[0].widgets, GUILD_RANK_ID_COLOUR + 3));
  // Four kingdoms fill columns 0 to 3, so the fifth column's colour must not be drawn.
  EXPECT_FALSE(Drawn(gSeen[0].widgets, GUILD_RANK_ID_COLOUR + 4));
}

TEST_F(TownShopsTest, PicturesOfFourKingdomsAt800) {
  PictureTheGuildOfFourKingdoms("800");
}

TEST_F(WideTownShopsTest, PicturesOfFourKingdomsAt1066) {
  PictureTheGuildOfFourKingdoms("1066");
}

}  // namespace townshops_test
