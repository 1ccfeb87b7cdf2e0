/*
 * Builds and runs the options page of the selection window and turns its rows into the settings of
 * the game about to start. The widgets are made hidden; ToggleOptionsPage then shows them,
 * PlaceOptionRows packs a row for each colour in play, and HandleRowCommand changes a row's record
 * when its arrows or buttons are clicked. People, towns, heroes and bonuses live in lobby.roster,
 * while the map's permissions live in gpGame->header and are edited in place. The selected entry
 * must therefore be applied before colours are assigned, and colours assigned before hero lists
 * are built. ApplyPlayersToGame finally copies the roster into the game.
 */
#include "frontend/optionspage.h"

#include <cstdio>
#include <string>

#include "base/random.h"
#include "frontend/frontendhooks.h"
#include "frontend/scenariosetup.h"
#include "frontend/scenariotexts.h"
#include "frontend/selectionwindow.h"
#include "frontend/setuppopups.h"
#include "frontend/setuprows.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "game/herotables.h"
#include "game/savegame.h"
#include "game/texttables.h"
#include "net/mpwindow.h"
#include "render/bitmap16.h"
#include "render/font.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/preferences.h"
#include "shell/slider.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

// Indexed by colour to complete picture names: colour 0 gives adopb2r.def for the handicap button
// and, from the upper-case row, AOFLGBR.DEF for the flag. The ninth character is the terminator.
constexpr const char kColourLetters[9] = "rbygopts";
constexpr const char kFlagLetters[9] = "RBYGOPTS";
// Array texts: the player kinds (human or computer, human only, computer only), the handicaps 0..2.
constexpr int kFirstKindText = 201, kFirstHandicapText = 205;
// General texts: the column headers (player, town, hero, bonus), the turn-duration label, the page
// toggle's caption, the page's title and the line under it.
constexpr int kHeaderTexts[4] = {518, 519, 520, 521};
constexpr int kTurnLabelText = 522, kToggleText = 502, kPageTitleText = 516, kPageSubtitleText = 517;
constexpr int16_t kHeaderIds[4] = {278, 280, 281, 282};
constexpr int32_t kHeaderColour = 2, kKindColour = 4, kNameColour = 1, kTitleColour = 8;
constexpr int32_t kTurnValues = 11;
constexpr uint8_t kComputerSeat = 10, kNotInGame = 255;

// A missing text becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string Text(int line) {
  const char* text = GeneralText(line);
  return text ? text : "";
}

// The range test comes before the shift, so -1, the random town, answers false instead of shifting
// by a negative count.
bool Allowed(uint8_t mask, int32_t t) {
  return t >= 0 && t < 8 && ((mask >> t) & 1);
}

// The seat byte is read as signed: 0 to 127, the computer's 10 included, means in the game, and
// 128 to 255 turn negative and mean out of it.
bool Playable(const type_game& game, int32_t c) {
  return static_cast<int8_t>(game.setup.humanSeat[c]) >= 0;
}

// Both flags change together, so a hidden widget takes no mouse input either. Null is accepted,
// which lets callers pass the result of GetWidget unchecked.
void SetShown(widget* w, bool shown) {
  if (!w) return;
  if (shown)
    w->flags |= WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE;
  else
    w->flags = static_cast<uint16_t>(w->flags & ~(WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE));
}

// A copy of the roster held outside any window. It counts only while gChosenPlayersKept is true;
// after that its old contents stay but are not read.
type_lobby_roster gChosenPlayers;
bool gChosenPlayersKept = false;

}  // namespace

// ---- the arrows' steps ----

int32_t StepTownChoice(int32_t t, int32_t direction, uint8_t allowed, bool freeTown) {
  // Subtracting 1 and masking clears the lowest set bit, so the result is 0 when the mask has one
  // bit or none: 00000100 & 00000011 is 0, while 00000110 & 00000101 leaves 00000100.
  const bool atMostOne = (allowed & (allowed - 1)) == 0;
  const int32_t edge = direction < 0 ? 0 : 7;
  // Random (-1) sits between town 7 and town 0. With all towns allowed and a free choice, stepping
  // right goes 6, 7, -1, 0; without the free choice 7 wraps straight to 0.
  if (t == edge && (freeTown || atMostOne)) return -1;
  if (allowed == 0) return -1;
  // Eight steps go once round the towns and end on the starting one, so a lone allowed town is
  // found again. With towns 2 and 5 allowed and no free choice, right from 5 passes 6, 7, 0 and 1
  // and answers 2.
  for (int32_t k = 0; k < 8; ++k) {
    if (direction < 0)
      t = t <= 0 ? 7 : t - 1;
    else
      t = t < 0 || t >= 7 ? 0 : t + 1;
    if (Allowed(allowed, t)) return t;
  }
  return -1;
}

// Steps round four bonuses, passing over the artifact when there is no hero to carry it and the
// resource when the town is still random. Each skip lands on the neighbour in the direction of
// travel, so the two directions differ in their replacements.
int32_t StepBonusChoice(int32_t bonus, int32_t direction, bool noHero, bool randomTown) {
  int32_t b;
  if (direction < 0) {
    b = bonus - 1;
    if (b < 0 || (b == ROW_BONUS_ARTIFACT && noHero)) b = ROW_BONUS_RANDOM;
    if (b == ROW_BONUS_RESOURCE && randomTown) b = ROW_BONUS_GOLD;
  } else {
    // The remainder wraps the last value to the first: 3 + 1 gives 0. The left branch does the
    // same by hand, since a remainder of -1 would stay negative.
    b = (bonus + 1) % 4;
    if (b == ROW_BONUS_ARTIFACT && noHero) b = ROW_BONUS_GOLD;
    if (b == ROW_BONUS_RESOURCE && randomTown) b = ROW_BONUS_RANDOM;
  }
  return b;
}

// What the open selection screen's row of colour c shows, for the pop-ups of its pictures.
static bool SelectionRowView(int32_t colour, type_setup_row_view& view) {
  // Answers false, with the view untouched, when no selection window or game exists, the colour is
  // out of range, or the row has no record.
  if (!gSelectionWindow || !gpGame || colour < 0 || colour >= MAX_PLAYERS) return false;
  const SetupRows rows = gSelectionWindow->Rows();
  const type_lobby_player* rec = rows.Occupant(colour);
  if (!rec) return false;
  view.rowHero = rows.GetRowHero(colour);
  view.rowHeroForHelp = rows.GetRowHeroForHelp(colour);
  view.rowHeroName = rows.GetRowHeroName(colour);
  view.rowTown = rows.GetRowTown(colour);
  view.heroChoice = rec->heroChoice;
  view.bonusChoice = rec->bonus;
  view.givesStartingHero = rows.SlotGivesStartingHero(colour);
  view.slotHero = rows.header->slots[colour].mainHero;
  return true;
}

// ---- the rows into the game ----

int ApplyPlayersToGame(type_game& game, const type_lobby_roster& roster, const PlayersToGame& how,
                       RandomSource& random) {
  // The const is dropped to call Occupant; this function writes nothing through rows.
  type_lobby_roster& rows = const_cast<type_lobby_roster&>(roster);
  const std::string computerName = Text(LOBBY_COMPUTER_NAME_TEXT);
  int humans = 0;
  // All seats are cleared first, so a person who has left or changed colour since an earlier call
  // does not keep the old one.
  for (type_player& p : game.players) p.humanControlled = p.humanSeat = 0;
  const type_lobby_player* own = nullptr;
  // In a network game the own row must match the local id. Otherwise the first occupied row
  // serves, unless a later one matches the id exactly.
  for (const type_lobby_player& p : roster.players)
    if (p.networkId != 0 && (p.networkId == how.localNetworkId || (!how.network && !own))) own = &p;
  if (how.network || how.hotSeat) {
    for (int32_t c = 0; c < MAX_PLAYERS; ++c) {
      const type_lobby_player* rec = rows.Occupant(c);
      type_player& player = game.players[c];
      if (rec->networkId != 0) {
        snprintf(player.name, sizeof player.name, "%s", rec->displayName);
        player.peerId = static_cast<uint32_t>(rec->networkId);
        // A person's seat on every machine; played here only in hot seat (a network game's own seat is
        // marked below): another machine's person is a person whose turns this machine does not play.
        player.humanSeat = 1;
        if (how.hotSeat) player.humanControlled = 1;
        ++humans;
      } else {
        snprintf(player.name, sizeof player.name, "%s", computerName.c_str());
        player.peerId = 0;
      }
    }
    if (!how.hotSeat) {
      // The own row may be absent or still without a colour; both give -1, and the test below
      // keeps that from indexing the players.
      gLocalPlayerIndex = own ? own->slot : -1;
      if (gLocalPlayerIndex >= 0) {
        game.players[gLocalPlayerIndex].humanSeat = game.players[gLocalPlayerIndex].humanControlled = 1;
        if (how.setCurrentPlayer && how.host) SetCurrentPlayer(gLocalPlayerIndex);
      }
    } else {
      // Hot seat has no single own row, so the local player becomes the lowest colour with a
      // person in it.
      gLocalPlayerIndex = -1;
      for (int32_t c = 0; c < MAX_PLAYERS && gLocalPlayerIndex < 0; ++c)
        if (game.players[c].humanSeat) gLocalPlayerIndex = c;
    }
  } else {
    gLocalPlayerIndex = own ? own->slot : -1;
    if (gLocalPlayerIndex >= 0)
      game.players[gLocalPlayerIndex].humanSeat = game.players[gLocalPlayerIndex].humanControlled = 1;
    // A single game counts one person even when no row or colour was found for them.
    humans = 1;
  }
  // Seats are numbered in colour order, not roster order: people in colours 1 and 4 get seats 0
  // and 1, and the other colours in play get 10.
  int seat = 0;
  for (int32_t c = 0; c < MAX_PLAYERS; ++c) {
    const type_lobby_player* rec = rows.Occupant(c);
    type_player& player = game.players[c];
    // Written again here because the branch for a single game above sets no names.
    snprintf(player.name, sizeof player.name, "%s", rec->networkId != 0 ? rec->displayName : computerName.c_str());
    gStartingBonusChoice[c] = rec->bonus;
    // A loaded game keeps the set-up it was saved with; from the row it takes just the name and
    // the bonus choice.
    if (how.loadMode) continue;
    type_game_setup& setup = game.setup;
    const bool playable = Playable(game, c);
    setup.startingBonus[c] = static_cast<uint8_t>(rec->bonus);
    setup.startingHero[c] = 255;
    // A chosen town is copied. A computer's random town is drawn once, and the drawn value then
    // stops a second draw on a later call. A person's random town leaves the set-up's value as it
    // stands.
    if (rec->town >= 0) {
      setup.townChoice[c] = rec->town;
    } else if (rec->networkId == 0 && playable && setup.townChoice[c] < 0) {
      // The scenario's set-up drew the computers' random towns from the same generator when it was chosen:
      // a second draw would move every later draw of the game for nothing.
      setup.townChoice[c] = DrawAllowedTown(game.header.slots[c].allowedTowns, random);
    }
    // The test was made before the seat below is rewritten. The values written there, small seat
    // numbers or 10, still read as in the game, so applying the players again finds the same
    // colours in play.
    setup.handicap[c] = playable ? static_cast<uint8_t>(rec->handicap) : kNotInGame;
    // The map reader seats a person where the set-up says so; a colour nobody took is the computer's.
    if (playable) setup.humanSeat[c] = player.humanSeat ? static_cast<uint8_t>(seat++) : kComputerSeat;
  }
  gHumanPlayerCount = humans;
  game.setup.humanPlayerCount = static_cast<uint8_t>(humans);
  return humans;
}

// Hot seat gives the names consecutive ids from LOBBY_LOCAL_PLAYER_ID in list order and ignores
// names beyond LOBBY_MAX_PLAYERS. Any other game type gets one row with the player name from the
// preferences.
void FillLocalRoster(type_lobby_roster& roster) {
  if (gGameType == GAME_TYPE_HOT_SEAT) {
    int32_t id = LOBBY_LOCAL_PLAYER_ID;
    for (const std::string& name : gHotSeatNames)
      if (id < LOBBY_LOCAL_PLAYER_ID + LOBBY_MAX_PLAYERS) roster.AddLobbyPlayer(id++, name.c_str());
    return;
  }
  roster.AddLobbyPlayer(LOBBY_LOCAL_PLAYER_ID, gPrefs.playerName);
}

// Hands the kept roster over once: the flag drops with the copy, so a second call answers false
// and leaves its argument alone.
bool TakeChosenPlayers(type_lobby_roster& roster) {
  if (!gChosenPlayersKept) return false;
  roster = gChosenPlayers;
  gChosenPlayersKept = false;
  return true;
}

void KeepChosenPlayers(const type_lobby_roster& roster) {
  gChosenPlayers = roster;
  gChosenPlayersKept = true;
}

void ForgetChosenPlayers() {
  gChosenPlayersKept = false;
}

// The slider takes a plain function, so the new value reaches the window through gSelectionWindow,
// and is dropped when none is open.
void TurnDurationChanged(int32_t value, heroWindow*) {
  if (gSelectionWindow) gSelectionWindow->SetTurnDuration(value);
}

// ---- the window's page ----

bool TSingleSelectionWindow::HasOptionsPage() const {
  // A new game always has the page; a load has it just when several people may take part, since
  // they must be matched to colours.
  return mode == SELECTION_MODE_NEW || (loadMode && IsMultiHumanSetup());
}

void TSingleSelectionWindow::CreateOptionsBackground() {
  if (!HasOptionsPage()) return;
  auto* background = new bitmapBorder(3, 6, 557, 585, ROW_ID_OPTIONS_BACKGROUND, "AdvOptBk.pcx");
  SetShown(background, false);
  widgets.push_back(background);
}

// Creates the widgets of all colours, in play or not, because the selected map can change while
// the window is open. PlaceOptionRows later decides which are shown and at what height.
void TSingleSelectionWindow::CreateOptionsPage() {
  if (!HasOptionsPage()) return;
  gSetupRowView = SelectionRowView;
  // Hides the widget, appends it to the window's list and returns it, so that the slider's pointer
  // can be kept.
  auto add = [this](widget* w) {
    SetShown(w, false);
    widgets.push_back(w);
    return w;
  };
  turnSlider = static_cast<slider*>(
      add(new slider(58, 557, 194, 16, ROW_ID_TURN_SLIDER, kTurnValues, "SlideBuH.def", TurnDurationChanged)));
  const bool single = !IsMultiHumanSetup();
  for (int32_t c = 0; c < MAX_PLAYERS; ++c) {
    // A provisional top, 50 apart: 133 for colour 0, 483 for colour 7. PlaceOptionRows moves the
    // rows up over colours that are not playing.
    const int16_t yc = static_cast<int16_t>(133 + 50 * c);
    char def[16];
    snprintf(def, sizeof def, "AOFLGB%c.DEF", kFlagLetters[c]);
    add(new button(14, static_cast<int16_t>(yc - 3), 42, 50, static_cast<int16_t>(ROW_ID_FIRST_FLAG + c), def, 0, 1,
                   0, 0));
    add(new textWidget(62, static_cast<int16_t>(yc + 18), 46, 24, "", "tiny.fnt", kKindColour,
                       static_cast<int16_t>(ROW_ID_FIRST_KIND + c), FONT_CENTRE | FONT_MIDDLE, 0, 0));
    snprintf(def, sizeof def, "adopb2%c.def", kColourLetters[c]);
    const auto handicapId = static_cast<int16_t>(ROW_ID_FIRST_HANDICAP + c);
    // One person's handicap cannot be changed, yet its button says what it is, as the people's do.
    const char* caption = ArrayText(kFirstHandicapText);
    add(new textButton(110, static_cast<int16_t>(yc + 18), 50, 24, handicapId, def, caption ? caption : "",
                       "tiny.fnt", 0, 0, 0, 0, 0, kNameColour));
    // Three left and right pairs, for town, hero and bonus, in the same order as the id blocks
    // below; an even index is a left arrow.
    const int16_t arrowX[6] = {164, 225, 240, 301, 316, 377};
    const int16_t arrowFirst[6] = {ROW_ID_FIRST_TOWN_LEFT, ROW_ID_FIRST_TOWN_RIGHT, ROW_ID_FIRST_HERO_LEFT,
                                   ROW_ID_FIRST_HERO_RIGHT, ROW_ID_FIRST_BONUS_LEFT, ROW_ID_FIRST_BONUS_RIGHT};
    for (int k = 0; k < 6; ++k) {
      const bool left = k % 2 == 0;
      add(new button(arrowX[k], yc, 11, 24, static_cast<int16_t>(arrowFirst[k] + c), left ? "adoplfa.def" : "adoprta.def",
                     left ? 0 : 1, left ? 1 : 0, 0, 0));
    }
    const char* computer = GeneralText(LOBBY_COMPUTER_NAME_TEXT);
    add(new textWidget(62, static_cast<int16_t>(yc - 3), 97, 17, computer ? computer : "", "smalfont.fnt", kNameColour,
                       static_cast<int16_t>(ROW_ID_FIRST_NAME + c), FONT_CENTRE | FONT_MIDDLE, 0, 0));
    // The right-click areas of the hero, town and bonus pictures: the pop-ups answer their ids.
    const int16_t spotX[3] = {252, 176, 328};
    const int16_t spotFirst[3] = {ROW_ID_FIRST_HERO_SPOT, ROW_ID_FIRST_TOWN_SPOT, ROW_ID_FIRST_BONUS_SPOT};
    for (int k = 0; k < 3; ++k)
      add(new CHotspotWidget(spotX[k], static_cast<int16_t>(130 + 50 * c), 48, 32,
                             static_cast<int16_t>(spotFirst[k] + c)));
    // The name can be edited on the page just in a single-person set-up, so the boxes do not exist
    // otherwise and lookups of their ids must bear that.
    if (single) add(new CEnterNameEdit(*this, c, 62, static_cast<int16_t>(yc - 3), 97, 17));
  }
  // The player header is the wide one at x 58. The others follow at 76 apart: k of 1, 2 and 3
  // gives x 163, 239 and 315.
  for (int k = 0; k < 4; ++k)
    add(new textWidget(kHeaderIds[k] == 278 ? 58 : static_cast<int16_t>(163 + 76 * (k - 1)), 90,
                       kHeaderIds[k] == 278 ? 104 : 75, 36, Text(kHeaderTexts[k]).c_str(), "smalfont.fnt",
                       kHeaderColour, kHeaderIds[k], FONT_CENTRE | FONT_MIDDLE, 0, 0));
  add(new textWidget(58, 534, 334, 20, Text(kTurnLabelText).c_str(), "smalfont.fnt", kHeaderColour,
                     ROW_ID_TURN_LABEL, FONT_CENTRE | FONT_MIDDLE, 0, 0));
}

void TSingleSelectionWindow::CreateOptionsToggle() {
  if (!HasOptionsPage()) return;
  // Not hidden like the page's own widgets, since this button is what opens the page.
  widgets.push_back(new textButton(414, 509, 200, 20, ROW_ID_OPTIONS_TOGGLE, "gspbutt.def", Text(kToggleText).c_str(),
                                   "smalfont.fnt", 0, 0, 0, 'a', 0, 4));
}

// One machine alone always decides its settings; in a network game the host does.
bool TSingleSelectionWindow::ControlsSettings() const {
  return !gNetworkGame || IsLobbyHost();
}

// Closes the page if it is open. Otherwise the list page goes first, then colours and towns are
// settled, and last the rows are placed, because their layout and hero lists depend on both.
void TSingleSelectionWindow::ToggleOptionsPage() {
  if (!HasOptionsPage()) return;
  if (lobby.optionsPageShown) {
    HideOptionsPage();
    return;
  }
  HideListPage();
  if (turnSlider) {
    SetShown(turnSlider, true);
    // In a load the slider's enabled state is left as it is.
    if (!loadMode) turnSlider->SetEnabled(ControlsSettings());
    turnSlider->SetValue(turnDuration);
  }
  for (int32_t id = ROW_ID_FIRST_HEADER; id <= ROW_ID_LAST_HEADER; ++id) SetShown(GetWidget(id), true);
  SetShown(GetWidget(ROW_ID_OPTIONS_BACKGROUND), true);
  // Set by SetupRowsSelected when the selection changed. Towns and heroes chosen for the previous
  // entry may not exist in the new one, so they return to random (-1) before colours are handed
  // out.
  if (rowsNeedReset) {
    for (type_lobby_player* table : {lobby.roster.players, lobby.roster.computerSlots})
      for (int i = 0; i < LOBBY_MAX_PLAYERS; ++i) table[i].town = table[i].heroChoice = -1;
    for (type_lobby_player& p : lobby.roster.players) p.slot = -1;
    AssignColours();
    rowsNeedReset = false;
  }
  ApplySelectedEntry();
  // The entry applied again brings back the colours only a person may play: one person leaves them to
  // the computer again, as AssignColours did.
  if (!IsMultiHumanSetup()) LeaveLaterColoursToComputers(gpGame->header);
  lobby.optionsPageShown = true;
  PlaceOptionRows();
  BuildHeroChoices();
  RefreshRowNames();
  // The host may just have reset towns and colours, so the other machines are sent the tables.
  if (gNetworkGame && IsLobbyHost()) SendLobbyTables(LOBBY_ALL_PEERS);
}

// Hides every row, then shows and places those in play. n counts placed rows, not colours, which
// closes the gaps: with colours 0, 2 and 5 playing, the arrows stand at 133, 183 and 233.
void TSingleSelectionWindow::PlaceOptionRows() {
  const bool controls = ControlsSettings();
  const bool single = !IsMultiHumanSetup();
  int32_t n = 0;
  for (int32_t c = 0; c < MAX_PLAYERS; ++c) {
    const bool inGame = Playable(*gpGame, c) && !(loadMode && gpGame->eliminated[c]);
    for (int32_t id : RowWidgetIds(c)) SetShown(GetWidget(id), false);
    if (!inGame) continue;
    // Moves a widget vertically and keeps the x it was created with; ids without a widget are
    // passed over.
    auto place = [this](int32_t id, int32_t top) {
      if (widget* w = GetWidget(id)) w->y = static_cast<int16_t>(top);
    };
    const int32_t row = 50 * n;
    for (int32_t first : {ROW_ID_FIRST_TOWN_LEFT, ROW_ID_FIRST_TOWN_RIGHT, ROW_ID_FIRST_HERO_LEFT,
                          ROW_ID_FIRST_HERO_RIGHT, ROW_ID_FIRST_BONUS_LEFT, ROW_ID_FIRST_BONUS_RIGHT}) {
      place(first + c, 133 + row);
      SetShown(GetWidget(first + c), true);
    }
    place(ROW_ID_FIRST_FLAG + c, 130 + row - y);
    for (int32_t first : {ROW_ID_FIRST_KIND, ROW_ID_FIRST_HANDICAP}) place(first + c, 151 + row);
    for (int32_t first : {ROW_ID_FIRST_NAME, ROW_ID_FIRST_HERO_SPOT, ROW_ID_FIRST_TOWN_SPOT, ROW_ID_FIRST_BONUS_SPOT,
                          ROW_ID_FIRST_NAME_ENTRY})
      place(first + c, 130 + row);
    const type_map_player_slot& slot = gpGame->header.slots[c];
    if (widget* flag = GetWidget(ROW_ID_FIRST_FLAG + c)) {
      SetShown(flag, slot.humanMayPlay != 0);
      flag->SetEnabled(controls);
    }
    for (int32_t first : {ROW_ID_FIRST_KIND, ROW_ID_FIRST_HANDICAP, ROW_ID_FIRST_NAME, ROW_ID_FIRST_HERO_SPOT,
                          ROW_ID_FIRST_TOWN_SPOT, ROW_ID_FIRST_BONUS_SPOT})
      SetShown(GetWidget(first + c), true);
    if (widget* handicap = GetWidget(ROW_ID_FIRST_HANDICAP + c)) {
      // The handicap stays visible but stops taking clicks for a single person, for a network
      // guest and in a load.
      if (single || (gNetworkGame && !IsLobbyHost()) || loadMode)
        handicap->flags = static_cast<uint16_t>(handicap->flags & ~WIDGET_MOUSE_SENSITIVE);
      if (auto* captioned = dynamic_cast<textButton*>(handicap)) {
        const char* t = ArrayText(kFirstHandicapText + lobby.roster.Occupant(c)->handicap);
        captioned->caption = t ? t : "";
      }
    }
    if (single) SetShown(GetWidget(ROW_ID_FIRST_NAME_ENTRY + c), false);
    // 0 is open to both, 1 to people alone, 2 is the rest. The number is added to kFirstKindText,
    // so a colour left to the computer shows array text 203.
    const int kind = slot.humanMayPlay && slot.computerMayPlay ? 0 : slot.humanMayPlay ? 1 : 2;
    if (auto* label = dynamic_cast<textWidget*>(GetWidget(ROW_ID_FIRST_KIND + c))) {
      const char* t = ArrayText(kFirstKindText + kind);
      label->SetText(t ? t : "");
    }
    ++n;
  }
}

// Steps through the id blocks from the kinds to the flags, which must be contiguous and
// MAX_PLAYERS long each; a block put between them joins the row by itself, while those outside are
// listed by hand.
std::vector<int32_t> TSingleSelectionWindow::RowWidgetIds(int32_t c) const {
  std::vector<int32_t> ids;
  for (int32_t first = ROW_ID_FIRST_KIND; first <= ROW_ID_FIRST_FLAG; first += MAX_PLAYERS) ids.push_back(first + c);
  for (int32_t first : {ROW_ID_FIRST_NAME, ROW_ID_FIRST_NAME_ENTRY, ROW_ID_FIRST_HERO_SPOT, ROW_ID_FIRST_TOWN_SPOT,
                        ROW_ID_FIRST_BONUS_SPOT})
    ids.push_back(first + c);
  return ids;
}

void TSingleSelectionWindow::HideOptionsPage() {
  if (!HasOptionsPage()) return;
  // Focus is taken from a name box before it is hidden, or typing would still go to a box nobody
  // sees.
  if (!IsMultiHumanSetup() && focusId >= ROW_ID_FIRST_NAME_ENTRY && focusId < ROW_ID_FIRST_NAME_ENTRY + MAX_PLAYERS)
    SetFocusWidget(-1);
  SetShown(GetWidget(ROW_ID_OPTIONS_BACKGROUND), false);
  SetShown(turnSlider, false);
  for (int32_t c = 0; c < MAX_PLAYERS; ++c)
    for (int32_t id : RowWidgetIds(c)) SetShown(GetWidget(id), false);
  for (int32_t id = ROW_ID_FIRST_HEADER; id <= ROW_ID_LAST_HEADER; ++id) SetShown(GetWidget(id), false);
  lobby.optionsPageShown = false;
}

void TSingleSelectionWindow::RefreshOptionsPage() {
  if (!lobby.optionsPageShown) return;
  PlaceOptionRows();
  RefreshRowNames();
  ShowRows();
}

// Draws the titles, the turn duration and the row contents straight onto the screen bitmap, hence
// the window's x and y added to each position. Without a screen or fonts the texts are skipped.
void TSingleSelectionWindow::DrawOptionRows() {
  if (!lobby.optionsPageShown || !gpGame) return;
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  if (screen && bigFont && smallFont) {
    bigFont->DrawText(Text(kPageTitleText).c_str(), screen, x + 58, y + 24, 334, 25, kTitleColour,
                      FONT_CENTRE, -1);
    smallFont->DrawText(Text(kPageSubtitleText).c_str(), screen, x + 58, y + 48, 334, 34, kKindColour,
                        FONT_CENTRE, -1);
    // The slider's value in words, beside it.
    const uint8_t turn = gpGame->setup.turnDuration;
    // A duration beyond the table gives an empty text instead of reading past its end.
    const char* value = turn < TURN_DURATION_TEXT_COUNT ? gTurnDurationTexts[turn] : nullptr;
    smallFont->DrawText(value ? value : "", screen, x + 256, y + 556, 134, 18, kKindColour,
                        FONT_CENTRE | FONT_MIDDLE, -1);
  }
  // The same test as in PlaceOptionRows; the two must agree, or rows would be drawn without their
  // widgets.
  for (int32_t c = 0; c < MAX_PLAYERS; ++c)
    if (Playable(*gpGame, c) && !(loadMode && gpGame->eliminated[c])) DrawPlayerRow(c, false, -1);
}

// Finds the first colour reserved for people and gives it and later human colours to the computer.
// If 0 and 2 are open to both, 1 is human only and 3 is closed, it answers 1, changes 1 and 2, and
// leaves 0 and 3. A repeat call finds nothing and answers -1 until the entry is applied again.
int32_t LeaveLaterColoursToComputers(type_map_header& header) {
  int32_t first = -1;
  for (int32_t c = 0; c < MAX_PLAYERS && first < 0; ++c)
    if (header.slots[c].humanMayPlay && !header.slots[c].computerMayPlay) first = c;
  if (first < 0) return -1;
  // A colour no one may play stays out of the game: it gets no computer either.
  for (int32_t c = first; c < MAX_PLAYERS; ++c) {
    if (!header.slots[c].humanMayPlay) continue;
    header.slots[c].humanMayPlay = 0;
    header.slots[c].computerMayPlay = 1;
  }
  return first;
}

void TSingleSelectionWindow::AssignColours() {
  if (saveMode || !gpGame) return;
  // Restores the map's permissions, which the steps below overwrite; without it the changes of an
  // earlier call would pile up.
  ApplySelectedEntry();
  type_game& game = *gpGame;
  type_map_header& header = game.header;
  for (type_lobby_player& p : lobby.roster.players) p.slot = -1;
  if (loadMode)
    for (int32_t c = 0; c < MAX_PLAYERS; ++c)
      if (game.eliminated[c]) header.slots[c].humanMayPlay = 0;
  // The next person in roster order who has no colour yet. It relies on the slots having been
  // cleared above.
  auto nextFree = [this]() -> type_lobby_player* {
    for (type_lobby_player& p : lobby.roster.players)
      if (p.networkId != 0 && p.slot < 0) return &p;
    return nullptr;
  };
  if (IsMultiHumanSetup()) {
    // People first fill the colours that people held in the save, then any others still open. With
    // saved seats in colours 1 and 3 and three people present, the third gets the lowest other
    // colour a person may play.
    if (loadMode) {
      for (int32_t c = 0; c < MAX_PLAYERS; ++c) {
        if (gSavedHumanSeats[c] == 0 || !header.slots[c].humanMayPlay) continue;
        type_lobby_player* p = nextFree();
        if (!p) break;
        p->slot = c;
      }
    }
    for (int32_t c = 0; c < MAX_PLAYERS; ++c) {
      if (!header.slots[c].humanMayPlay || lobby.roster.HumanInSlot(c)) continue;
      type_lobby_player* p = nextFree();
      if (!p) break;
      p->slot = c;
    }
    return;
  }
  type_lobby_player* own = FindOwnLobbyPlayer();
  if (!own) return;
  const int32_t humanOnly = LeaveLaterColoursToComputers(header);
  if (humanOnly >= 0) {
    // The person takes the reserved colour with its town from the set-up, although its flag now
    // names the computer. With rowIndex empty the slot stays -1.
    if (!rowIndex.empty()) {
      own->slot = humanOnly;
      own->town = game.setup.townChoice[humanOnly];
    }
    return;
  }
  for (int32_t c = 0; c < MAX_PLAYERS; ++c)
    if (header.slots[c].humanMayPlay) {
      own->slot = c;
      return;
    }
  // Reached when no colour admits a person: the lowest computer colour is taken over and withdrawn
  // from the computer.
  for (int32_t c = 0; c < MAX_PLAYERS; ++c)
    if (header.slots[c].computerMayPlay) {
      header.slots[c].computerMayPlay = 0;
      own->slot = c;
      return;
    }
  own->slot = -1;
}

// Gives a newcomer the lowest colour that is open to people, unoccupied and, in a load, not
// eliminated. False means no such person or no such colour, and the roster is unchanged.
bool TSingleSelectionWindow::GiveFreeColour(int32_t networkId) {
  type_lobby_player* player = lobby.roster.FindPlayer(networkId);
  if (!player || !gpGame) return false;
  for (int32_t c = 0; c < MAX_PLAYERS; ++c) {
    if (lobby.roster.HumanInSlot(c) || !gpGame->header.slots[c].humanMayPlay) continue;
    if (loadMode && gpGame->eliminated[c]) continue;
    player->slot = c;
    return true;
  }
  return false;
}

void TSingleSelectionWindow::BuildHeroChoices() {
  if (saveMode || !gpGame) return;
  SetupRows rows = Rows();
  for (int32_t c = 0; c < MAX_PLAYERS; ++c) {
    if (!Playable(*gpGame, c) || (loadMode && gpGame->eliminated[c])) continue;
    type_lobby_player* p = lobby.roster.HumanInSlot(c);
    if (!p) continue;
    const int32_t t = rows.GetRowTown(c);
    // A random town has no hero list to build, so the row is left alone.
    if (t == -1) continue;
    p->heroChoiceCount = 0;
    for (int32_t h = 0; h < HERO_COUNT && p->heroChoiceCount < LOBBY_HERO_CHOICES; ++h) {
      // Each town owns two consecutive hero classes: town 3 takes classes 6 and 7. Heroes already
      // owned in the game are left out.
      const int32_t heroClass = gHeroTraitsTable[h].heroClass;
      if (gpGame->heroOwners[h] != HERO_FREE || (heroClass != 2 * t && heroClass != 2 * t + 1)) continue;
      p->heroChoices[p->heroChoiceCount++] = h;
    }
    // heroChoice is a position in the list, not a hero's number, so a shorter list can leave it
    // past the end; it then falls back to random.
    if (p->heroChoice >= p->heroChoiceCount) p->heroChoice = -1;
  }
}

void TSingleSelectionWindow::ApplyPlayersToGame(bool setCurrentPlayer) {
  PlayersToGame how;
  how.network = gNetworkGame != 0;
  how.hotSeat = gGameType == GAME_TYPE_HOT_SEAT;
  how.loadMode = loadMode;
  how.host = IsLobbyHost();
  how.setCurrentPlayer = setCurrentPlayer;
  const type_lobby_player* own = FindOwnLobbyPlayer();
  // Without an own row the network layer's local id is used instead. The call below needs its
  // leading colons, because this method's name hides the free function.
  how.localNetworkId = own ? own->networkId : gLocalNetPlayer.m_dpid;
  ::ApplyPlayersToGame(*gpGame, lobby.roster, how, gRandom);
  if (setCurrentPlayer) SelectFirstHumanPlayer();
}

// False means the id belongs to no row control, so the caller may try elsewhere. True means it was
// dealt with, even when nothing changed.
bool TSingleSelectionWindow::HandleRowCommand(int32_t id) {
  if (id < ROW_ID_FIRST_HANDICAP || (id > ROW_ID_FIRST_FLAG + 7 && id < ROW_ID_FIRST_NAME) ||
      id >= ROW_ID_FIRST_NAME + MAX_PLAYERS)
    return false;
  if (!lobby.optionsPageShown || !gpGame) return true;
  // Splits the id into colour and block, which needs blocks of MAX_PLAYERS ids counted from the
  // handicaps: ROW_ID_FIRST_TOWN_LEFT + 3 gives colour 3 and base ROW_ID_FIRST_TOWN_LEFT.
  const int32_t c = (id - ROW_ID_FIRST_HANDICAP) % MAX_PLAYERS;
  const int32_t base = id >= ROW_ID_FIRST_NAME ? ROW_ID_FIRST_NAME : id - c;
  SetupRows rows = Rows();
  type_lobby_player* rec = rows.Occupant(c);
  const type_map_player_slot& slot = gpGame->header.slots[c];
  switch (base) {
    case ROW_ID_FIRST_HANDICAP: {
      if (!ControlsSettings()) return true;
      // Cycles 0, 1, 2 and back to 0, matching the three handicap texts.
      rec->handicap = static_cast<int8_t>((rec->handicap + 1) % 3);
      if (auto* captioned = dynamic_cast<textButton*>(GetWidget(id))) {
        const char* t = ArrayText(kFirstHandicapText + rec->handicap);
        captioned->caption = t ? t : "";
      }
      break;
    }
    case ROW_ID_FIRST_TOWN_LEFT:
    case ROW_ID_FIRST_TOWN_RIGHT: {
      // The choice is a position in the old town's hero list and would mean another hero under the
      // new town.
      rec->heroChoice = -1;
      const int32_t town = StepTownChoice(rows.GetRowTown(c), base == ROW_ID_FIRST_TOWN_LEFT ? -1 : +1,
                                          slot.allowedTowns, slot.townChoiceFree != 0);
      if (gNetworkGame) SendLobbyTownChoice(c, town);
      SetTownChoice(c, town, true);
      break;
    }
    case ROW_ID_FIRST_HERO_LEFT:
    case ROW_ID_FIRST_HERO_RIGHT: {
      const int32_t direction = base == ROW_ID_FIRST_HERO_LEFT ? -1 : +1;
      // A guest asks the host to step the hero and changes nothing here; the host steps its own
      // record and sends the result.
      if (gNetworkGame && !IsLobbyHost()) {
        SendLobbyHeroCycle(direction);
        return true;
      }
      rows.CycleHeroChoice(direction, *rec);
      if (gNetworkGame) SendLobbyHeroChoice(c, rec->heroChoice);
      break;
    }
    case ROW_ID_FIRST_BONUS_LEFT:
    case ROW_ID_FIRST_BONUS_RIGHT: {
      // The artifact is withheld when no hero is certain: none chosen, none given by the slot and
      // no main hero on the map.
      const bool noHero = rec->heroChoice == -1 && !rows.SlotGivesStartingHero(c) && slot.mainHero == -1;
      rec->bonus = StepBonusChoice(rec->bonus, base == ROW_ID_FIRST_BONUS_LEFT ? -1 : +1, noHero,
                                   rows.GetRowTown(c) == -1);
      if (gNetworkGame) SendLobbyBonusChoice(c, rec->bonus);
      break;
    }
    case ROW_ID_FIRST_FLAG:
      OnSlotClicked(c);
      DrawAllianceFlags();
      return true;
    case ROW_ID_FIRST_NAME:
      OpenNameEntry(c);
      return true;
    default:
      return true;
  }
  // Reached by the handicap, town, hero and bonus cases; the flag and the name return earlier.
  DrawPlayerRow(c, true, -1);
  return true;
}

// The rows are reset on each call, changed or not, but the flag makes the next opening of the page
// reset them again. Colours come before hero lists, since BuildHeroChoices works on the people it
// finds in the slots.
void TSingleSelectionWindow::SetupRowsSelected(bool changed) {
  if (changed) rowsNeedReset = true;
  if (saveMode || !gpGame) return;
  for (type_lobby_player* table : {lobby.roster.players, lobby.roster.computerSlots})
    for (int i = 0; i < LOBBY_MAX_PLAYERS; ++i) table[i].town = table[i].heroChoice = -1;
  AssignColours();
  BuildHeroChoices();
}
