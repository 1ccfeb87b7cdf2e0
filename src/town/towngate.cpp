/*
 * Lets the player pick one town from a scrolling list and, for the castle gate, carries the
 * visiting hero there. A caller constructs the window, fills its towns vector and then calls
 * ChooseTown, which sizes the slider, paints the rows and starts the modal run. Row presses and
 * slider moves change selected and scrollOffset, and UpdateRows repaints from those two. The
 * answer leaves through the window manager's result, so callers read it after the window is
 * destroyed. The castle gate then moves the hero itself, while the town portal function only
 * returns the town id.
 */
#include "town/towngate.h"

#include <algorithm>
#include <memory>
#include <new>

#include "adventure/advmgr.h"
#include "adventure/travel.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/spell.h"
#include "game/town.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/slider.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/buildingpress.h"
#include "town/townmgr.h"

TTownGateWindow* gTownGateWindow = nullptr;

namespace {

// The x position is for the original screen width. The constructor adds half of the extra width:
// with 200 more pixels, x is 100 + 247 = 347. The y position is used as it stands.
constexpr int32_t kX = 247;
constexpr int32_t kY = 65;
constexpr int32_t kWidth = 306;
constexpr int32_t kHeight = 469;
constexpr int32_t kRowX = 14;
constexpr int32_t kFirstRowY = 155;
constexpr int32_t kRowPitch = 25;
constexpr int32_t kRowWidth = 262;
constexpr int32_t kRowHeight = 20;
// Four pixels above the first row: the 24-pixel bar covers 151 to 174 and the 20-pixel row 155 to
// 174, so both end on the same line.
constexpr int32_t kBarFirstY = 151;
// The town portal spell names the window; its subtitle and the castle-gate form's texts come from tables.
constexpr int kTownPortalSpell = 9;
constexpr int kTextPortalSubtitle = 687;
constexpr int16_t kCastleGateDialogKey = 24;
constexpr int kGateFaction = 3;
// Each player of the team may own up to 72 towns.
constexpr size_t kTownsPerPlayer = 72;

// The slider is given a plain function, so the window is found through the global.
void OnSliderChanged(int32_t value, heroWindow*) {
  if (gTownGateWindow) gTownGateWindow->OnScroll(value);
}

bool HasGate(const type_town& town) {
  return town.Usable(BUILDING_22);
}

}  // namespace

// With a valid current player the count is at least 1, since that player matches their own team.
int CountTeamPlayers() {
  if (!gpGame || gCurrentPlayerIndex < 0 || gCurrentPlayerIndex >= MAX_PLAYERS) return 0;
  const int team = gpGame->header.TeamOf(gCurrentPlayerIndex);
  int count = 0;
  for (int p = 0; p < MAX_PLAYERS; ++p)
    if (gpGame->header.TeamOf(p) == team) ++count;
  return count;
}

TTownGateWindow::TTownGateWindow(bool spell)
    : CAdvPopup((vorlix_getEnlargedWidth() - ORIGINAL_SCREEN_WIDTH) / 2 + kX, kY, kWidth, kHeight,
                WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW),
      spellForm(spell ? 1 : 0) {
  closeType = INPUT_COMMAND;
  closeSubtype = WIDGET_NOTE_CLOSE;
  closeResult = TOWN_GATE_ID_CANCEL;
  // The castle-gate form starts without texts here; UseCastleGate sets them from the dialog table
  // after construction.
  const char* title =
      spell && kTownPortalSpell < SPELL_TABLE_SIZE ? gSpellTable[kTownPortalSpell].name.c_str() : "";
  const char* subtitle = spell ? GeneralText(kTextPortalSubtitle) : "";
  widgets.push_back(new (std::nothrow)
                        bitmapBorder(0, 0, kWidth, kHeight, TOWN_GATE_ID_BACKGROUND, "TPGate.pcx"));
  widgets.push_back(new (std::nothrow) textWidget(0, 15, kWidth, 30, title, "bigfont.fnt", 7,
                                                  TOWN_GATE_ID_TITLE, FONT_CENTRE, 0, 0));
  widgets.push_back(new (std::nothrow)
                        textWidget(kRowX, 125, kRowWidth, kRowHeight, subtitle, "smalfont.fnt",
                                   TOWN_GATE_ROW_COLOUR, TOWN_GATE_ID_SUBTITLE, FONT_CENTRE, 0, 0));
  // Row ids run from 4 to 12, just below the bar's 13, so WindowHandler can turn an id back into a
  // row by subtraction.
  for (int row = 0; row < TOWN_GATE_ROWS; ++row)
    widgets.push_back(new (std::nothrow) textWidget(
        kRowX, static_cast<int16_t>(kFirstRowY + kRowPitch * row), kRowWidth, kRowHeight, "", "smalfont.fnt",
        TOWN_GATE_ROW_COLOUR, static_cast<int16_t>(TOWN_GATE_ID_FIRST_ROW + row), FONT_CENTRE, 0, 0));
  widgets.push_back(new (std::nothrow)
                        bitmapBorder(kRowX, kBarFirstY, kRowWidth, 24, TOWN_GATE_ID_BAR, "TPGateS.pcx"));
  if (spell)
    widgets.push_back(new (std::nothrow) iconWidget(111, 44, 83, 61, TOWN_GATE_ID_PICTURE, "SpellScr.def",
                                                    kTownPortalSpell, 0, false, 0, ICON_MODE_CORNER));
  else
    widgets.push_back(new (std::nothrow) iconWidget(78, 40, 150, 70, TOWN_GATE_ID_PICTURE, "hallinfr.def",
                                                    BUILDING_22, 0, false, 0, ICON_MODE_CORNER));
  widgets.push_back(new (std::nothrow)
                        slider(277, 120, 16, 258, TOWN_GATE_ID_SLIDER, 1, "OvButn2.def", OnSliderChanged));
  widgets.push_back(new (std::nothrow) button(15, 402, 64, 30, static_cast<int16_t>(TOWN_GATE_ID_OK),
                                              "iOkay.def", 0, 1, 0, kKeyReturn));
  widgets.push_back(new (std::nothrow) button(228, 402, 64, 30, static_cast<int16_t>(TOWN_GATE_ID_CANCEL),
                                              "iCancel.def", 0, 1, 0, kKeyEscape));
  LinkWidgets();
  gTownGateWindow = this;
  // This only sets aside capacity and limits nothing: a team of two gives 72 * 2 = 144 entries.
  // The max keeps room for one player when the count is 0.
  towns.reserve(kTownsPerPlayer * static_cast<size_t>(std::max(CountTeamPlayers(), 1)));
  if (gpGame) SendCommand(WIDGET_CMD_PLAYER_COLOUR, TOWN_GATE_ID_BACKGROUND, gpGame->GetLocalPlayer());
  // The bar lies over the rows, so it gives up mouse input for good: UpdateRow later restores only
  // its drawn flag.
  SendCommand(WIDGET_CMD_CLEAR_FLAGS, TOWN_GATE_ID_BAR, WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN);
}

// Each widget leaves the window before it is deleted, and the emptied list leaves no stale
// pointers for the base destructor. The global is cleared only if a newer window has not taken it
// over.
TTownGateWindow::~TTownGateWindow() {
  for (widget* w : widgets) {
    RemoveWidget(w);
    delete w;
  }
  widgets.clear();
  if (gTownGateWindow == this) gTownGateWindow = nullptr;
}

// The index counts in the towns list, not in visible rows. Both forms reject a town that already
// has a visiting hero; only the castle-gate form also asks for the gate building.
bool TTownGateWindow::IsEligible(int index) const {
  if (!gpGame || index < 0 || static_cast<size_t>(index) >= towns.size()) return false;
  const type_town* town = gpGame->GetTown(towns[static_cast<size_t>(index)]);
  return town && (spellForm || HasGate(*town)) && town->visitingHero < 0;
}

// Maps a visible row to a list entry: with scrollOffset 3, row 2 shows towns[5] in widget 6. A row
// past the end of the list is hidden and takes no presses.
void TTownGateWindow::UpdateRow(int row) {
  const int32_t id = TOWN_GATE_ID_FIRST_ROW + row;
  const int i = scrollOffset + row;
  const type_town* town = gpGame && i >= 0 && static_cast<size_t>(i) < towns.size()
                              ? gpGame->GetTown(towns[static_cast<size_t>(i)])
                              : nullptr;
  if (!town) {
    SendCommand(WIDGET_CMD_CLEAR_FLAGS, id, WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN);
    return;
  }
  SendCommand(WIDGET_CMD_SET_FLAGS, id, WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN);
  SendCommand(WIDGET_CMD_SET_TEXT, id, reinterpret_cast<intptr_t>(town->name));
  // An ineligible town stays readable in the other colour but loses the mouse flag set just above.
  if (!IsEligible(i)) {
    SendCommand(WIDGET_CMD_SET_COLOUR, id, TOWN_GATE_INELIGIBLE_COLOUR);
    SendCommand(WIDGET_CMD_CLEAR_FLAGS, id, WIDGET_MOUSE_SENSITIVE);
    return;
  }
  SendCommand(WIDGET_CMD_SET_COLOUR, id, TOWN_GATE_ROW_COLOUR);
  // Only the row holding the selection shows the bar. For row 2 its y is 151 + 25 * 2 = 201.
  if (i == selected) {
    SendCommand(WIDGET_CMD_SET_FLAGS, TOWN_GATE_ID_BAR, WIDGET_DRAWN);
    SendCommand(WIDGET_CMD_SET_Y, TOWN_GATE_ID_BAR, kBarFirstY + kRowPitch * row);
  }
}

void TTownGateWindow::UpdateRows() {
  // The bar is hidden before the loop because UpdateRow only ever shows it; otherwise it would
  // stay in place after the selected town scrolled out of view.
  SendCommand(WIDGET_CMD_CLEAR_FLAGS, TOWN_GATE_ID_BAR, WIDGET_DRAWN);
  for (int row = 0; row < TOWN_GATE_ROWS; ++row) UpdateRow(row);
  DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

// The selection is a list index, so scrolling leaves it unchanged.
void TTownGateWindow::OnScroll(int32_t value) {
  scrollOffset = std::max(value, 0);
  UpdateRows();
  DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

// Call this after towns is filled, as the slider range is taken from its size. Twelve towns give
// 12 - 8 = 4 positions, and the last, offset 3, shows entries 3 to 11. Nine towns or fewer give a
// single position.
void TTownGateWindow::ChooseTown() {
  const int32_t values = std::max(static_cast<int32_t>(towns.size()) - (TOWN_GATE_ROWS - 1), 1);
  SendCommand(SLIDER_CMD_RESET, TOWN_GATE_ID_SLIDER, values);
  UpdateRows();
  if (widget* ok = GetWidget(TOWN_GATE_ID_OK)) ok->SetEnabled(false);
  if (gpWindowManager) gpWindowManager->RunModalDialog(this, DefaultDialogHandler, false);
}

// The base popup sees each message first, and a non-zero answer from it ends the handling. Below,
// 1 keeps the window running, and 2 goes with a message rewritten as the close command.
int TTownGateWindow::WindowHandler(EventMessage& msg) {
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  if (msg.type != INPUT_COMMAND) return 1;
  if (msg.subtype == WIDGET_NOTE_PRESSED && msg.item >= TOWN_GATE_ID_FIRST_ROW &&
      msg.item < TOWN_GATE_ID_FIRST_ROW + TOWN_GATE_ROWS) {
    const int index = scrollOffset + static_cast<int>(msg.item - TOWN_GATE_ID_FIRST_ROW);
    // A row that cannot be pressed never sends this; a stale press on one is ignored all the same.
    if (!IsEligible(index)) return 1;
    selected = index;
    // OK is enabled only while the current player is human; the selection itself is stored either
    // way.
    if (gpCurrentPlayer && gpCurrentPlayer->IsHuman())
      if (widget* ok = GetWidget(TOWN_GATE_ID_OK)) ok->SetEnabled(true);
    UpdateRows();
    return 1;
  }
  if (msg.subtype == WIDGET_NOTE_CLICKED &&
      (msg.item == TOWN_GATE_ID_OK || msg.item == TOWN_GATE_ID_CANCEL)) {
    const bool chosen =
        msg.item == TOWN_GATE_ID_OK && selected >= 0 && static_cast<size_t>(selected) < towns.size();
    // OK without a valid selection leaves the window open, while Cancel goes on and stores -1.
    if (msg.item == TOWN_GATE_ID_OK && !chosen) return 1;
    if (gpWindowManager) gpWindowManager->result = chosen ? towns[static_cast<size_t>(selected)] : -1;
    msg.subtype = WIDGET_NOTE_CLOSE;
    msg.item = WIDGET_NOTE_CLOSE;
    return 2;
  }
  return 1;
}

// --- the journey ---------------------------------------------------------------------------------

std::vector<int> CastleGateDestinations(const type_town& open, int playerIndex) {
  std::vector<int> out;
  if (!gpGame || playerIndex < 0 || playerIndex >= MAX_PLAYERS) return out;
  const type_player* player = &gpGame->players[playerIndex];
  // The stored count is clamped so that the loop stays inside the player's town array.
  const int count = std::clamp<int>(player->townCount, 0, PLAYER_MAX_TOWNS);
  for (int k = 0; k < count; ++k) {
    const type_town* town = gpGame->GetTown(player->towns[k]);
    // The gate's own town is recognised by address, so open must be the game's own object and not
    // a copy.
    if (!town || town == &open || town->faction != kGateFaction || !HasGate(*town) || town->visitingHero >= 0)
      continue;
    out.push_back(town->id);
  }
  return out;
}

// Without a visiting hero in from, nothing happens at all, and no spells are taught. Without an
// adventure map the move is only logged, but TeachSpells still runs.
void MoveHeroThroughGate(type_town& from, type_town& to) {
  type_hero* hero = gpGame ? gpGame->GetHero(from.visitingHero) : nullptr;
  if (!hero) return;
  if (gpAdvManager) {
    gpAdvManager->TeleportHero(*hero, to.Position(), nullptr, false, false, false);
  } else {
    vorlix_logMessage(3, "Town gate: no adventure map to move hero %d\n", hero->id);
  }
  to.TeachSpells();
}

void townManager::UseCastleGate() {
  if (!town || !gpGame) return;
  auto gate = std::unique_ptr<TTownGateWindow>(new (std::nothrow) TTownGateWindow(false));
  if (!gate) {
    OutOfMemory();
    return;
  }
  SetDialogTextsFromTable(gate.get(), kCastleGateDialogKey);
  const int local = gpGame->GetLocalPlayer();
  for (int id : CastleGateDestinations(*town, local)) gate->towns.push_back(id);
  gate->ChooseTown();
  // The window is destroyed before the town screen is redrawn; the result lives in the window
  // manager and outlasts it.
  gate.reset();
  const int32_t chosen = gpWindowManager ? gpWindowManager->result : -1;
  // Only a town the gate offered takes the hero anywhere.
  const std::vector<int> offered = CastleGateDestinations(*town, local);
  type_town* destination =
      std::find(offered.begin(), offered.end(), chosen) != offered.end() ? gpGame->GetTown(chosen) : nullptr;
  // A cancelled choice of -1 is not among the offered ids and ends here, with the screen redrawn
  // where the window stood.
  if (!destination) {
    RefreshTownScreen();
    return;
  }
  // The old town is bound before the field is reassigned, because the move still needs it as its
  // starting point.
  type_town& from = *town;
  town = destination;
  MoveHeroThroughGate(from, *destination);
  // The town list's index follows the town now shown.
  const type_player* player = GetLocalPlayerRecord();
  for (int k = 0; player && k < std::clamp<int>(player->townCount, 0, PLAYER_MAX_TOWNS); ++k)
    if (player->towns[k] == destination->id) gCurrentTownIndex = k;
  // SwitchTown works from the town field, so it must follow the assignment above.
  SwitchTown();
  // The hero is looked up through the destination, so bonuses go to whoever is visiting there
  // after the move.
  if (type_hero* visitor = gpGame->GetHero(destination->visitingHero))
    destination->ApplyBuildingBonuses(*visitor);
}

// The caller's list is shown in its own order, and towns with a visiting hero appear but cannot be
// chosen. A failed allocation answers -1, the same as a cancel.
int32_t RunTownPortalWindow(const std::vector<int>& towns) {
  auto gate = std::unique_ptr<TTownGateWindow>(new (std::nothrow) TTownGateWindow(true));
  if (!gate) {
    OutOfMemory();
    return -1;
  }
  gate->towns = towns;
  gate->ChooseTown();
  gate.reset();
  return gpWindowManager ? gpWindowManager->result : -1;
}

void InstallTownGateHooks() {
  gTravelServices.runTownGateWindow = RunTownPortalWindow;
}
