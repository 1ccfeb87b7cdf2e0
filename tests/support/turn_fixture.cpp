/*
 * Lets a test run the game's turn sequence and inspect what it showed. The presenter appends an
 * item to one list per call, so the order of the items is the order of the calls. SetUp swaps in
 * known texts, preferences and this presenter; Script feeds the rule generator, and TearDown takes
 * the script, preferences and presenter out again before the base class cleans up.
 */
#include "support/turn_fixture.h"

#include "base/random.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "game/turn.h"
#include "game/victory.h"

namespace {

std::vector<int> Pictures(const DialogPicture* pictures, int count) {
  std::vector<int> numbers;
  // Flattens the pictures to pairs: types 1 and 3 with subtypes 2 and 4 give 1, 2, 3, 4.
  for (int i = 0; i < count; ++i) {
    numbers.push_back(pictures[i].type);
    numbers.push_back(pictures[i].subtype);
  }
  return numbers;
}

}  // namespace

void RecordingPresenter::SetStatusText(const char* text) {
  shown.push_back({"status", text, {}});
}

void RecordingPresenter::ShowMessage(const char* text, const DialogPicture* pictures, int pictureCount) {
  shown.push_back({"message", text, Pictures(pictures, pictureCount)});
}

int RecordingPresenter::AskYesNo(const char* text) {
  shown.push_back({"ask", text, {}});
  // Both flags are read during the call because the turn may change them once the answer is back.
  networkWhileAsked = gNetworkGame;
  handBackWhileAsked = gSeatHandBack;
  return answer;
}

void RecordingPresenter::BeginLocalTurn() {
  shown.push_back({"local turn", "", {gCurrentPlayerIndex}});
}

void RecordingPresenter::RefreshRadarAndPanels() {
  shown.push_back({"radar", "", {}});
}

void RecordingPresenter::ShowHotSeatTurnMessage(const char* text, int player) {
  shown.push_back({"hot seat", text, {player}});
}

void RecordingPresenter::BeginOtherTurn(int player, bool humanSeat, bool showMoves) {
  // The flags become 1 or 0 in the list, so player 2, human, without moves shown is 2, 1, 0.
  shown.push_back({"other turn", "", {player, humanSeat, showMoves}});
}

void RecordingPresenter::ClearTurnState() {
  shown.push_back({"clear turn state", "", {}});
}

void RecordingPresenter::ShowTurnStart() {
  shown.push_back({"turn start", "", {gCurrentPlayerIndex}});
}

void RecordingPresenter::UpdateResourceBar() {
  shown.push_back({"resource bar", "", {}});
}

void RecordingPresenter::UpdateNextHeroButton() {
  shown.push_back({"next hero button", "", {}});
}

void RecordingPresenter::AnnounceWeek(const char* text, bool newMonth) {
  shown.push_back({"announce", text, {newMonth}});
}

void RecordingPresenter::RefreshMouseOver() {
  shown.push_back({"mouse over", "", {}});
}

void RecordingPresenter::RedrawMap() {
  shown.push_back({"redraw map", "", {}});
}

std::vector<ShownItem> RecordingPresenter::Named(const std::string& what) const {
  std::vector<ShownItem> named;
  for (const ShownItem& item : shown) {
    if (item.what == what) named.push_back(item);
  }
  return named;
}

void TurnTest::SetUp() {
  RulesTest::SetUp();
  savedPrefs_ = gPrefs;
  gPrefs.autosave = 0;
  gPrefs.soundVolume = 5;
  std::vector<std::string> lines(ARRAY_TEXT_LINES);
  // Each line names its own number, so a recorded text shows which line the turn used.
  for (int line = 0; line < ARRAY_TEXT_LINES; ++line) lines[static_cast<size_t>(line)] = "[A" + std::to_string(line) + "]";
  // These lines need a %s, since the turn formats a name into them; the days line below takes a
  // name and a number.
  for (int line : {ARRAY_TEXT_NORMAL_WEEK, ARRAY_TEXT_CREATURE_WEEK, ARRAY_TEXT_SPECIAL_WEEK, ARRAY_TEXT_NORMAL_MONTH,
                   ARRAY_TEXT_CREATURE_MONTH, ARRAY_TEXT_TOWN_LOSS_LAST_DAY}) {
    lines[static_cast<size_t>(line)] = "[A" + std::to_string(line) + " %s]";
  }
  lines[ARRAY_TEXT_TOWN_LOSS_DAYS] = "[A130 %s %d]";
  arrayLines_ = LinesFixture(lines);
  ASSERT_TRUE(FillLineTable(LineTable::ArrayText, arrayLines_.lines()));
  for (int k = 0; k < CREATURE_KIND_COUNT; ++k) gCreatureTable[k].singularName.Set(("creature" + std::to_string(k)).c_str());
  SetTurnPresenter(&presenter);
  // The week's rumour reads the tavern rumours, which point into a table some other test may have freed.
  for (const char*& text : gTavernRumourTexts) text = nullptr;
}

void TurnTest::TearDown() {
  gRandom.ScriptForTests({});
  gPrefs = savedPrefs_;
  SetTurnPresenter(nullptr);
  RulesTest::TearDown();
}

void TurnTest::Quiet() {
  for (int8_t& owner : game->heroOwners) owner = HERO_IMPRISONED;
  memset(game->tavernRumoursUsed, 1, sizeof game->tavernRumoursUsed);
  // All rumours were just marked used, so clearing entry 0 leaves exactly one to choose.
  game->tavernRumoursUsed[0] = 0;
  for (type_artifact& artifact : gArtifactTable) artifact.artifactClass = 0;
  for (type_map_cell& cell : game->map.cells) cell.flags = 0;
}

void TurnTest::Script(std::vector<int> values) {
  // The state is taken before the script starts, as the mark ScriptDone compares with.
  scriptedState_ = gRandom.State();
  gRandom.ScriptForTests(std::move(values));
}

bool TurnTest::ScriptDone() const {
  // An empty script alone would not show a draw made after its end; such a draw moves the
  // generator's state away from the saved one.
  return gRandom.ScriptLeftForTests() == 0 && gRandom.State() == scriptedState_;
}

void TurnTest::Seat(int player, bool human) {
  game->players[player].humanSeat = human ? 1 : 0;
  game->players[player].humanControlled = human ? 1 : 0;
}
