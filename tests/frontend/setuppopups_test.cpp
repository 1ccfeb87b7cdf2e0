// The set-up's pop-ups on the sample set's art: the teams (their heights, their members, colours that do
// not play), the bonus's texts and star (the resource of every town type), what a right press on each
// widget of the selection screen opens, the right button's release closing a pop-up wherever it is let
// go (a left click does not), and the hotspot that turns presses into the screen's notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/frontend_sample_fixture.h"
#include "frontend/scenarioinfo.h"
#include "frontend/setuppopups.h"
#include "game/game.h"
#include "game/scenario.h"
#include "game/texttables.h"
#include "render/eventmessage.h"
#include "render/font.h"
#include "shell/herowindow.h"
#include "support/scripted_input.h"

namespace {

// Texts the observer reports, in the order they are drawn. The lambda in SetUp captures nothing,
// so the list has to live at file scope rather than in the fixture.
std::vector<std::string> gDrawn;

class SetupPopups : public FrontEndSampleTest {
 protected:
  void SetUp() override {
    FrontEndSampleTest::SetUp();
    gDrawn.clear();
    // A null text is kept as an empty string, since a std::string cannot be built from a null
    // pointer.
    gTextDrawnObserver = [](const char* text) { gDrawn.emplace_back(text ? text : ""); };
  }
  void TearDown() override {
    // Both globals outlive the fixture, so they are reset here; otherwise the next test would
    // still record texts or see this test's row view.
    gTextDrawnObserver = nullptr;
    gSetupRowView = nullptr;
    FrontEndSampleTest::TearDown();
  }
  // Matches a whole drawn string: a text drawn in several pieces, or as part of a longer one, does
  // not count.
  static bool WasDrawn(const std::string& text) {
    return std::find(gDrawn.begin(), gDrawn.end(), text) != gDrawn.end();
  }
  // Colours 0..n-1 play, each in its own team unless teams says otherwise.
  void Play(int n, std::vector<int> teams = {}) {
    // All eight colours are written, so a call fully replaces the one before it. Seat 10 is a
    // colour that plays, 255 one that does not. A colour past the end of teams gets its own index
    // as team, which may equal a listed team: after {3, 1, 3, 7, 1, 3} colour 7 is in team 7 with
    // colour 3, and only its seat of 255 keeps it out.
    for (int c = 0; c < 8; ++c) {
      game.setup.humanSeat[c] = c < n ? 10 : 255;
      game.header.team[c] = static_cast<int8_t>(c < static_cast<int>(teams.size()) ? teams[c] : c);
    }
  }
};

TEST_F(SetupPopups, TheTeamsPopupGrowsByWholePiecesAndIsCentred) {
  // Every height is a multiple of 64. Four and five teams share 320, so the height does not grow
  // with each team.
  const int32_t heights[8] = {128, 192, 256, 320, 320, 384, 448, 512};
  for (int teams = 1; teams <= 8; ++teams) {
    SCOPED_TRACE(teams);
    EXPECT_EQ(TeamPopupHeight(teams), heights[teams - 1]);
    Play(teams);
    CTeamAlignmentDlg dialog;
    // The teams are computed before Init, so the height and position checked after it belong to
    // this count.
    dialog.ComputeTeams(game.header, game.setup);
    ASSERT_EQ(dialog.teamCount, teams) << "every playing colour in a team of its own";
    ASSERT_TRUE(dialog.Init());
    EXPECT_EQ(dialog.height, heights[teams - 1]);
    // Centred on a screen 600 high: one team gives (600 - 128) / 2 = 236.
    EXPECT_EQ(dialog.y, (600 - heights[teams - 1]) / 2);
  }
  CTeamAlignmentDlg eight;
  // The game still holds the loop's last set-up of eight teams. The literal 44 checks (600 - 512)
  // / 2 without repeating the formula.
  eight.ComputeTeams(game.header, game.setup);
  ASSERT_TRUE(eight.Init());
  EXPECT_EQ(eight.y, 44);
}

TEST_F(SetupPopups, TeamsComeByTheirLowestColourAndLeaveOutColoursThatDoNotPlay) {
  // Colours 0, 2 and 5 share team 3, colour 1 and 4 team 1; colour 2 does not play.
  Play(6, {3, 1, 3, 7, 1, 3});
  // This has to follow Play, which gave colour 2 a playing seat. The colour stays in team 3, so
  // only its seat can leave it out.
  game.setup.humanSeat[2] = 255;
  CTeamAlignmentDlg dialog;
  dialog.ComputeTeams(game.header, game.setup);
  ASSERT_EQ(dialog.teamCount, 3);
  // Bit c of a mask stands for colour c. Team 3 comes first because it holds colour 0, then team 1
  // with colour 1, then team 7 with colour 3, so the team numbers do not set the order. The masks
  // are 33, 18 and 8.
  EXPECT_EQ(dialog.teamMasks[0], (1 << 0) | (1 << 5));
  EXPECT_EQ(dialog.teamMasks[1], (1 << 1) | (1 << 4));
  EXPECT_EQ(dialog.teamMasks[2], 1 << 3);
  for (int k = 0; k < dialog.teamCount; ++k) EXPECT_FALSE(dialog.teamMasks[k] & (1 << 2)) << k;
  // A second set of teams starts from nothing.
  Play(2, {0, 0});
  // The same dialog is used again on purpose: teamMasks[1] still holds 18 from the first call and
  // must come back as 0.
  dialog.ComputeTeams(game.header, game.setup);
  EXPECT_EQ(dialog.teamCount, 1);
  EXPECT_EQ(dialog.teamMasks[0], 3);
  EXPECT_EQ(dialog.teamMasks[1], 0);
}

TEST_F(SetupPopups, TheResourceBonusOfEachTownType) {
  // Types 1, 2, 3 and 5 have texts of their own; the others share 90 and 94. The frame is the town
  // type itself, except that -1 becomes 0. Type 9, outside the table, still passes through as
  // frame 9.
  const struct {
    int32_t town;
    int name, description, frame;
  } cases[] = {{0, 90, 94, 0},    {1, 693, 689, 1}, {2, 694, 690, 2}, {3, 695, 691, 3}, {4, 90, 94, 4},
               {5, 696, 692, 5},  {6, 90, 94, 6},   {7, 90, 94, 7},   {-1, 90, 94, 0}, {9, 90, 94, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.town);
    EXPECT_EQ(GetResourceBonusName(c.town), GeneralText(c.name));
    EXPECT_EQ(GetResourceBonusDescription(c.town), GeneralText(c.description));
    const type_bonus_popup_texts texts = BonusPopupTexts(2, c.town);
    EXPECT_EQ(texts.name, GeneralText(c.name));
    EXPECT_EQ(texts.description, GeneralText(c.description));
    EXPECT_EQ(texts.title, GeneralText(86));
    EXPECT_EQ(texts.frame, c.frame);
  }
  // With the same town 3, the bonuses 0, 1 and 3 show the fixed frames 9, 8 and 10; only bonus 2
  // would show frame 3.
  EXPECT_EQ(BonusPopupTexts(0, 3).frame, 9);
  EXPECT_EQ(BonusPopupTexts(1, 3).name, GeneralText(88));
  EXPECT_EQ(BonusPopupTexts(1, 3).frame, 8);
  EXPECT_EQ(BonusPopupTexts(3, 3).frame, 10);
  EXPECT_EQ(BonusPopupTexts(3, 3).description, GeneralText(95));
  // An unknown bonus shares frame 9 with bonus 0, so its empty texts are what tells the two apart.
  const type_bonus_popup_texts unknown = BonusPopupTexts(7, 3);
  EXPECT_EQ(unknown.frame, 9);
  EXPECT_TRUE(unknown.title.empty() && unknown.name.empty() && unknown.description.empty());
}

TEST_F(SetupPopups, TheRightButtonsReleaseAnywhereClosesAPopupAndALeftClickDoesNot) {
  ScriptedInput script;
  // The events before the right release must be swallowed without closing the pop-up, and the last
  // key must stay unread. Had the left click closed it, three events would remain instead of one.
  script.LeftDown(400, 300).LeftUp(400, 300).Key('x').RightUp(5, 590).Key('y');
  EXPECT_TRUE(ShowSetupBonusPopup(2, 4));
  EXPECT_EQ(script.Remaining(), 1u) << "only the right button's release closed it";
  EXPECT_TRUE(WasDrawn(GeneralText(90))) << "the resource bonus of a town type without its own resource";
  EXPECT_TRUE(WasDrawn(GeneralText(94)));
  EXPECT_EQ(gSetupPopupShown.kind, SETUP_POPUP_NONE) << "nothing is up once it closed";
}

TEST_F(SetupPopups, ARandomTownShowsTheRandomPageAndATownItsCreatures) {
  {
    ScriptedInput script;
    // The release is queued before the call, because the pop-up reads its input and closes before
    // the function returns.
    script.RightUp(10, 10);
    gDrawn.clear();
    EXPECT_TRUE(ShowSetupTownPopup(-1));
    EXPECT_TRUE(WasDrawn(GeneralText(104)));
    EXPECT_TRUE(WasDrawn(GeneralText(105)));
    EXPECT_FALSE(WasDrawn(GeneralText(80))) << "not the town pop-up";
  }
  {
    ScriptedInput script;
    script.RightUp(10, 10);
    // Emptied again so that the texts found below can only come from this pop-up.
    gDrawn.clear();
    EXPECT_TRUE(ShowSetupTownPopup(2));
    EXPECT_TRUE(WasDrawn(GeneralText(81)));
    EXPECT_TRUE(WasDrawn(GeneralText(80)));
    // The town names start at entry 23, so type 2 is entry 25.
    EXPECT_TRUE(WasDrawn(ArrayText(23 + 2))) << "the town type's name";
  }
  ScriptedInput none;
  none.RightUp(10, 10);
  // 8 is the first value past the town types 0 to 7. The unread release shows that no pop-up ran
  // its input loop.
  EXPECT_FALSE(ShowSetupTownPopup(8));
  EXPECT_EQ(none.Remaining(), 1u) << "no pop-up for a town type outside the table";
}

// What a right press on each widget of the selection screen opens, for a map's rows and a saved game's.
TEST_F(SetupPopups, WhatARightPressOnTheSelectionScreenOpens) {
  type_game_setup setup;
  // Each row gets one case: row 1 a random town, row 2 a town with the resource bonus, row 3 no
  // hero (255), row 4 hero 40.
  setup.townChoice[1] = -1;
  setup.townChoice[2] = 5;
  setup.startingBonus[2] = 2;
  setup.startingHero[3] = 255;
  setup.startingHero[4] = 40;
  for (int32_t row = 139; row <= 156; ++row) {
    const type_setup_popup_choice choice = ChooseSetupPopup(row, false, setup, nullptr);
    EXPECT_TRUE(choice.handled) << row;
    EXPECT_FALSE(choice.refresh) << "a list row opens nothing and redraws nothing: " << row;
    EXPECT_EQ(choice.kind, SETUP_POPUP_NONE) << row;
  }
  EXPECT_FALSE(ChooseSetupPopup(325, false, setup, nullptr).handled) << "the widget's own right-click text";
  EXPECT_EQ(ChooseSetupPopup(SETUP_ID_ALLIANCE_STRIP, false, setup, nullptr).kind, SETUP_POPUP_TEAMS);

  // A saved game's rows read its set-up.
  EXPECT_EQ(ChooseSetupPopup(309 + 1, true, setup, nullptr).kind, SETUP_POPUP_RANDOM_TOWN);
  type_setup_popup_choice town = ChooseSetupPopup(309 + 2, true, setup, nullptr);
  EXPECT_EQ(town.kind, SETUP_POPUP_TOWN);
  EXPECT_EQ(town.town, 5);
  // The choice carries the town along with the bonus, because the resource's texts and frame
  // depend on it.
  type_setup_popup_choice bonus = ChooseSetupPopup(317 + 2, true, setup, nullptr);
  EXPECT_EQ(bonus.kind, SETUP_POPUP_BONUS);
  EXPECT_EQ(bonus.bonus, 2);
  EXPECT_EQ(bonus.town, 5);
  type_setup_popup_choice noHero = ChooseSetupPopup(301 + 3, true, setup, nullptr);
  EXPECT_EQ(noHero.kind, SETUP_POPUP_NONE);
  EXPECT_TRUE(noHero.refresh) << "a saved row without a hero opens nothing but repaints";
  type_setup_popup_choice hero = ChooseSetupPopup(301 + 4, true, setup, nullptr);
  EXPECT_EQ(hero.kind, SETUP_POPUP_HERO);
  EXPECT_EQ(hero.hero, 40);

  // A map's rows: what the row shows.
  type_setup_row_view view;
  EXPECT_FALSE(ChooseSetupPopup(301, false, setup, nullptr).handled) << "no rows: nothing of theirs to show";
  view.heroChoice = -1;
  view.slotHero = -1;
  const type_setup_popup_choice nothing = ChooseSetupPopup(301, false, setup, &view);
  EXPECT_EQ(nothing.kind, SETUP_POPUP_NONE);
  EXPECT_FALSE(nothing.refresh) << "a row that can have no hero: nothing at all";
  // heroChoice is still -1; this flag alone turns "nothing" into the random hero's pop-up.
  view.givesStartingHero = true;
  EXPECT_EQ(ChooseSetupPopup(301, false, setup, &view).kind, SETUP_POPUP_RANDOM_HERO);
  // The portrait and the help use separate heroes, so 12 and 13 differ here to show a mix-up. A
  // row hero also wins over the random pop-up, though heroChoice is still -1.
  view.rowHero = 12;
  view.rowHeroForHelp = 13;
  view.rowHeroName = "Tamsin";
  const type_setup_popup_choice shown = ChooseSetupPopup(301, false, setup, &view);
  EXPECT_EQ(shown.kind, SETUP_POPUP_HERO);
  EXPECT_EQ(shown.portraitHero, 12);
  EXPECT_EQ(shown.hero, 13);
  EXPECT_EQ(shown.heroName, "Tamsin");
  // Without a hero for the help nothing opens, even with rowHero 12 still set.
  view.rowHeroForHelp = -1;
  EXPECT_EQ(ChooseSetupPopup(301, false, setup, &view).kind, SETUP_POPUP_NONE);
  view.rowTown = -1;
  view.bonusChoice = 2;
  EXPECT_EQ(ChooseSetupPopup(309, false, setup, &view).kind, SETUP_POPUP_RANDOM_TOWN);
  const type_setup_popup_choice randomTownBonus = ChooseSetupPopup(317, false, setup, &view);
  EXPECT_EQ(randomTownBonus.bonus, 2);
  EXPECT_EQ(BonusPopupTexts(randomTownBonus.bonus, randomTownBonus.town).frame, 0)
      << "a random town's resource shows frame 0";
}

TEST_F(SetupPopups, TheHotspotTurnsPressesIntoNotifications) {
  // Messages carry screen positions. The window's corner plus the spot's own puts the spot's left
  // edge at x 110 and its top at y 70, so (115, 75) is inside and (105, 75) misses it by 5 on the
  // left.
  heroWindow window(100, 50, 400, 300, 0);
  CHotspotWidget spot(10, 20, 30, 40, 326);
  spot.parent = &window;
  // A mouse message holds x in subtype and y in item. The hotspot overwrites both with the
  // notification and its id, so each press needs a fresh message.
  auto message = [](int32_t type, int32_t x, int32_t y) {
    EventMessage msg{};
    msg.type = type;
    msg.subtype = x;
    msg.item = y;
    return msg;
  };
  EventMessage outside = message(INPUT_RIGHT_DOWN, 100 + 5, 50 + 25);
  EXPECT_EQ(spot.HandleMessage(outside), MSG_NOT_HANDLED);
  spot.flags |= WIDGET_INPUT_IGNORED;
  EventMessage right = message(INPUT_RIGHT_DOWN, 100 + 15, 50 + 25);
  EXPECT_EQ(spot.HandleMessage(right), MSG_HANDLED_WITH_RESULT) << "a right press whatever the flag says";
  EXPECT_EQ(right.type, INPUT_COMMAND);
  EXPECT_EQ(right.subtype, WIDGET_NOTE_RIGHT_PRESSED);
  EXPECT_EQ(right.item, 326);
  EXPECT_TRUE(right.flags & FLAG_RIGHT_BUTTON_COMMAND);
  EventMessage ignoredLeft = message(INPUT_LEFT_DOWN, 100 + 15, 50 + 25);
  EXPECT_NE(spot.HandleMessage(ignoredLeft), MSG_HANDLED_WITH_RESULT);
  // The complement is computed as an int; the cast brings it back to 16 bits before it is combined
  // with the flags.
  spot.flags &= static_cast<uint16_t>(~WIDGET_INPUT_IGNORED);
  EventMessage rightUp = message(INPUT_RIGHT_UP, 100 + 15, 50 + 25);
  EXPECT_EQ(spot.HandleMessage(rightUp), MSG_NOT_HANDLED) << "a right press alone never clicks";
  EventMessage left = message(INPUT_LEFT_DOWN, 100 + 15, 50 + 25);
  EXPECT_EQ(spot.HandleMessage(left), MSG_HANDLED_WITH_RESULT);
  EXPECT_EQ(left.subtype, WIDGET_NOTE_PRESSED);
  EXPECT_TRUE(spot.flags & WIDGET_PRESSED);
  // The position (0, 0) lies outside the spot. The pressed flag left by the press above is what
  // makes this release a click.
  EventMessage release = message(INPUT_LEFT_UP, 0, 0);
  EXPECT_EQ(spot.HandleMessage(release), MSG_HANDLED_WITH_RESULT) << "released anywhere, the press clicks";
  EXPECT_EQ(release.subtype, WIDGET_NOTE_CLICKED);
  EXPECT_EQ(release.item, 326);
  EXPECT_FALSE(spot.flags & WIDGET_PRESSED);
  // The parent was set by hand, so it is taken off again before the two locals are destroyed.
  spot.parent = nullptr;
}

// The scenario information opens the same pop-ups from the running game.
TEST_F(SetupPopups, TheScenarioInformationOpensThePopups) {
  Play(2, {0, 0});
  game.setup.townChoice[0] = 3;
  game.setup.startingBonus[1] = 2;
  game.setup.townChoice[1] = 6;
  CScenarioInfoDlg dialog;
  {
    ScriptedInput script;
    script.RightUp(10, 10);
    gDrawn.clear();
    // The spot's offset picks the colour: colour 1 has bonus 2 and town 6, which gives the shared
    // text 90. Colour 0's town 3 would have given 695.
    EXPECT_TRUE(dialog.ShowWidgetHelp(SCENARIO_INFO_BONUS_SPOT + 1));
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_TRUE(WasDrawn(GeneralText(90)));
  }
  {
    ScriptedInput script;
    script.RightUp(10, 10);
    gDrawn.clear();
    EXPECT_TRUE(dialog.ShowWidgetHelp(SCENARIO_INFO_TEAMS));
    EXPECT_TRUE(WasDrawn(GeneralText(658)));
    // The teams are numbered from 1 in this text, so a line for team 2 would mean the two colours
    // had been split.
    EXPECT_TRUE(WasDrawn(FormatGeneralText(657, {1})));
    EXPECT_FALSE(WasDrawn(FormatGeneralText(657, {2}))) << "both colours are one team";
  }
}

}  // namespace
