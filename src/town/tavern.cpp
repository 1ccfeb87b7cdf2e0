/*
 * Shows a pair of heroes and reports which one the player wants, leaving the hire to the code that
 * opened the window. RunTavernWindow fills the widgets, runs the dialog and returns whether hire
 * was pressed; the choice itself travels through the global gpTavernHero, which Select updates.
 * The gbMapTavern flag picks the pair and must be set before the window runs, because both the
 * pair lookup and the refusal test depend on it. On the town path OpenTavern then recruits the
 * hero and rebuilds the visiting strip; on the map path the caller gets a slot number.
 */
#include "town/tavern.h"

#include <algorithm>
#include <cstdio>

#include "base/format.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/texttables.h"
#include "game/town.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "screens/heroscreen.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/armystrip.h"
#include "town/thievesguild.h"
#include "town/townmgr.h"
#include "town/townpopups.h"
#include "town/townscreen.h"

int32_t gbMapTavern = 0;
// Points into the game's hero array, so it stays usable after the window is deleted.
type_hero* gpTavernHero = nullptr;

namespace {

constexpr int16_t kDialogTextKey = 22;
constexpr int kHeroLineText = 216;
constexpr int kRumourText = 217;
constexpr int kTavernVideo = 6;
constexpr int32_t kVideoX = 272, kVideoY = 104;
constexpr int32_t kKeyThievesGuild = 116;
constexpr int32_t kWhite = 7, kText = 1;
constexpr int kSpellBook = 0;
// Tavern table entries of the status line.
enum { kHireHint = 3, kHeroHint = 4, kGuildHint = 5, kPriceHint = 6, kLeaveHint = 7 };

// Left edge of an 800-wide area centred on the screen: 112 at a width of 1024.
int32_t ScreenLeft() {
  return (vorlix_getEnlargedWidth() - 800) / 2;
}

const char* TavernText(int entry) {
  // An index outside the table, such as TAVERN_HIRE_OK (-1), is turned into null before the table
  // is read.
  return TextOrEmpty(entry >= 0 && entry < TAVERN_INFO_TEXT_COUNT ? gTavernInfoTexts[entry] : nullptr);
}

bool CurrentPlayerHuman() {
  return gpCurrentPlayer && gpCurrentPlayer->IsHuman();
}

// The town whose visiting place the hire needs: the open town screen's, none at a map tavern.
const type_town* TavernTown() {
  // Null makes the refusal test skip the visiting hero.
  return !gbMapTavern && gpTownManager ? gpTownManager->town : nullptr;
}

std::string FormatTableText(const char* format, std::initializer_list<FormatArg> args) {
  std::string out;
  FormatChecked(out, format, args);
  return out;
}

bool IsWarMachineArtifact(int artifact) {
  return artifact >= ARTIFACT_FIRST_WAR_MACHINE && artifact <= ARTIFACT_LAST_WAR_MACHINE;
}

int ArtifactCount(const type_hero& hero) {
  int count = 0;
  // Empty slots, the spell book and war machines are left out of the worn count; the backpack is
  // counted by the hero itself.
  for (const type_artifact_slot& worn : hero.worn)
    if (worn.id != -1 && worn.id != kSpellBook && !IsWarMachineArtifact(worn.id)) ++count;
  return count + hero.CountBackpackArtifacts(false);
}

textWidget* Text(int16_t x, int16_t y, int16_t w, int16_t h, const char* font, int32_t colour, int16_t id) {
  return new textWidget(x, y, w, h, "", font, colour, id, FONT_CENTRE, 0, 0);
}

}  // namespace

type_hero* TavernPairHero(int slot) {
  if (!gpGame || slot < 0 || slot > 1) return nullptr;
  const int local = gpGame->GetLocalPlayer();
  // A map tavern reads the game-wide pair, a town the local player's. An invalid player gives -1,
  // which the range check below turns into null, just like an empty slot.
  const int32_t id = gbMapTavern                         ? gpGame->extraTavernHeroes[slot]
                     : local >= 0 && local < MAX_PLAYERS ? gpGame->players[local].tavernHeroes[slot]
                                                         : -1;
  return id >= 0 && id < HERO_COUNT ? &gpGame->heroes[id] : nullptr;
}

int TavernHireRefusal(int player, const type_town* town) {
  // With no game or an invalid player there is nothing to check, so the hire is refused with the
  // gold reason.
  if (!gpGame || player < 0 || player >= MAX_PLAYERS) return TAVERN_HIRE_NO_GOLD;
  const type_player& p = gpGame->players[player];
  // The order decides which reason is shown: a poor player with a full set of heroes hears about
  // the gold. Having exactly the price is enough.
  if (p.resources[RESOURCE_GOLD] < HERO_HIRE_COST) return TAVERN_HIRE_NO_GOLD;
  if (p.heroCount >= PLAYER_MAX_HEROES) return TAVERN_HIRE_TOO_MANY;
  if (town && town->visitingHero != -1) return TAVERN_HIRE_VISITOR;
  return TAVERN_HIRE_OK;
}

std::string TavernHeroDescription(const type_hero& hero) {
  const int count = ArtifactCount(hero);
  const char* className = hero.heroClass >= 0 && hero.heroClass < HERO_CLASS_COUNT
                              ? gHeroClassTable[hero.heroClass].name.get()
                              : "";
  // For a single artifact the last two characters are swapped for a full stop, so a line ending in
  // "artifacts." would end in "artifact.".
  std::string text = FormatGeneralText(
      kHeroLineText, {hero.name, static_cast<int>(hero.heroLevel), className ? className : "", count});
  // The line ends in a plural word and a full stop; one artifact takes the singular.
  if (count == 1 && text.size() >= 2) text.replace(text.size() - 2, 2, ".");
  return text;
}

TTavernWindow::TTavernWindow() : CAdvPopup(ScreenLeft() + 202, 48, 395, 504, 0x12) {
  widgets.push_back(new bitmapBorder(0, 0, 395, 504, TAVERN_ID_BACKGROUND, "TPTavern.pcx"));
  widgets.push_back(new bitmapBorder(29, 372, 234, 36, TAVERN_ID_DESCRIPTION_BACK, "TPTavDes.pcx"));
  widgets.push_back(new bitmapBorder(7, 478, 381, 19, TAVERN_ID_STATUS_BACK, "TPTavRol.pcx"));
  widgets.push_back(new bitmapBorder(70, 297, 62, 68, TAVERN_ID_FRAME_0, "TPTavSel.pcx"));
  widgets.push_back(new bitmapBorder(160, 297, 62, 68, TAVERN_ID_FRAME_1, "TPTavSel.pcx"));
  widgets.push_back(Text(0, 20, 395, 30, "bigfont.fnt", kWhite, TAVERN_ID_TITLE));
  widgets.push_back(Text(35, 188, 326, 80, "smalfont.fnt", kText, TAVERN_ID_RUMOUR));
  widgets.push_back(Text(29, 271, 233, 30, "bigfont.fnt", kWhite, TAVERN_ID_CAPTION));
  widgets.push_back(Text(273, 320, 94, 20, "smalfont.fnt", kText, TAVERN_ID_PRICE));
  widgets.push_back(Text(29, 372, 234, 40, "smalfont.fnt", kText, TAVERN_ID_DESCRIPTION));
  widgets.push_back(Text(7, 478, 381, 20, "smalfont.fnt", kText, TAVERN_ID_STATUS));
  // The portraits start without a picture; RunTavernWindow sets them by id once the pair is known.
  widgets.push_back(new bitmapBorder(72, 299, 58, 64, TAVERN_ID_HERO_0, nullptr));
  widgets.push_back(new bitmapBorder(162, 299, 58, 64, TAVERN_ID_HERO_1, nullptr));
  widgets.push_back(new border(272, 285, 96, 54, TAVERN_ID_PRICE_AREA, 1));
  widgets.push_back(new button(272, 355, 96, 54, TAVERN_ID_HIRE, "TPTav01.def", 0, 1, 0, kKeyReturn));
  widgets.push_back(
      new button(22, 428, 64, 30, TAVERN_ID_THIEVES_GUILD, "TPTav02.def", 0, 1, 0, kKeyThievesGuild));
  widgets.push_back(new button(310, 428, 64, 30, TAVERN_ID_CANCEL, "iCancel.def", 0, 1, 1, kKeyEscape));
  LinkWidgets();
  closeType = INPUT_COMMAND;
  closeSubtype = WIDGET_NOTE_CLOSE;
  closeResult = DIALOG_RESULT_CANCEL;
}

// Clearing the list leaves no pointers to deleted widgets for the base destructor, which runs
// next.
TTavernWindow::~TTavernWindow() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

int TTavernWindow::Show(int32_t level, bool update) {
  // The video is placed in screen coordinates, hence the added left edge, and not relative to the
  // window.
  OpenVideo(kTavernVideo, ScreenLeft() + kVideoX, kVideoY, 0, 0, true, true, false);
  const int answer = CAdvPopup::Show(level, update);
  if (answer) CloseVideo();
  return answer;
}

void TTavernWindow::Hide(bool update) {
  // Closed first, because its place on the screen belongs to the window about to disappear.
  CloseVideo();
  CAdvPopup::Hide(update);
}

// Expects 0 or 1, since the frame ids are computed from it: slot 1 shows 8 + 1 = 9 and hides 9 - 1
// = 8. An empty slot sets gpTavernHero to null and clears the description.
void TTavernWindow::Select(int slot) {
  selected = slot;
  SendCommand(WIDGET_CMD_SET_FLAGS, TAVERN_ID_FRAME_0 + selected, WIDGET_DRAWN);
  SendCommand(WIDGET_CMD_CLEAR_FLAGS, TAVERN_ID_FRAME_1 - selected, WIDGET_DRAWN);
  gpTavernHero = TavernPairHero(selected);
  const std::string line = gpTavernHero ? TavernHeroDescription(*gpTavernHero) : std::string();
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", line.c_str());
  SendCommand(WIDGET_CMD_SET_TEXT, TAVERN_ID_DESCRIPTION, reinterpret_cast<intptr_t>(gTextBuffer));
}

// Builds the status line for the widget under the pointer; an id without a hint yields an empty
// text, which wipes the previous one.
void TTavernWindow::SetRolloverText(int32_t id) {
  std::string text;
  if (id == TAVERN_ID_HERO_0 || id == TAVERN_ID_HERO_1) {
    const type_hero* hero = TavernPairHero(id - TAVERN_ID_HERO_0);
    text = FormatTableText(TavernText(kHeroHint), {hero ? hero->name : ""});
  } else if (id == TAVERN_ID_THIEVES_GUILD) {
    text = TavernText(kGuildHint);
  } else if (id == TAVERN_ID_HIRE && CurrentPlayerHuman()) {
    // The refusal is computed afresh, and its value doubles as the index of its text in the tavern
    // table. The limit on heroes is the one refusal text that takes a number.
    const int refusal = TavernHireRefusal(gCurrentPlayerIndex, TavernTown());
    if (refusal == TAVERN_HIRE_TOO_MANY) {
      text = FormatTableText(TavernText(refusal), {PLAYER_MAX_HEROES});
    } else if (refusal != TAVERN_HIRE_OK) {
      text = TavernText(refusal);
    } else if (gpTavernHero) {
      // Reached when the hire is possible and a hero is chosen; with an empty slot selected the
      // line stays blank.
      const int c = gpTavernHero->heroClass;
      const char* className = c >= 0 && c < HERO_CLASS_COUNT ? gHeroClassTable[c].name.get() : "";
      text = FormatTableText(TavernText(kHireHint), {gpTavernHero->name, className ? className : ""});
    }
  } else if (id == TAVERN_ID_PRICE_AREA) {
    text = TavernText(kPriceHint);
  } else if (id == TAVERN_ID_CANCEL) {
    text = TavernText(kLeaveHint);
  }
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  SendCommand(WIDGET_CMD_SET_TEXT, TAVERN_ID_STATUS, reinterpret_cast<intptr_t>(gTextBuffer));
  // Redraws ids 13 and 14, the strip behind the text and the text, so that the old wording is
  // painted over.
  DrawWidgets(true, TAVERN_ID_STATUS_BACK, TAVERN_ID_STATUS);
}

int TTavernWindow::WindowHandler(EventMessage& msg) {
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  if (msg.type == INPUT_MOUSE_MOVE) {
    // A dead hire button still tells why it is dead.
    const int32_t id = PopupWidgetIdAt(*this, msg.x, msg.y, true);
    if (gpWindowManager) gpWindowManager->ProcessMessage(msg);
    // Mouse moves come in quick succession; the line is rebuilt when the widget or the message
    // flags differ from the last time.
    if (id != lastRolloverId || msg.flags != lastRolloverFlags) {
      lastRolloverId = id;
      lastRolloverFlags = msg.flags;
      SetRolloverText(id);
    }
    return MSG_HANDLED;
  }
  if (msg.type != INPUT_COMMAND) return MSG_HANDLED;
  if ((msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED) &&
      (msg.item == TAVERN_ID_HERO_0 || msg.item == TAVERN_ID_HERO_1)) {
    // Either button selects the hero first, so the hero screen opened by a right press shows the
    // one just clicked.
    Select(msg.item - TAVERN_ID_HERO_0);
    if (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) {
      // The video is held while the hero screen covers the window and resumed afterwards.
      PauseVideo();
      if (gpTavernHero) OpenHeroScreen(gpTavernHero->id, 1, 0, 1);
      ResumeVideo();
    }
    // Reopens the video if it cannot advance, before the whole window is redrawn.
    if (!AdvanceVideo()) OpenVideo(kTavernVideo, ScreenLeft() + kVideoX, kVideoY, 0, 0, true, true, false);
    DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    return MSG_HANDLED;
  }
  if (msg.subtype == WIDGET_NOTE_CLICKED && msg.item == TAVERN_ID_THIEVES_GUILD) {
    // Runs the guild window on top of this one with the video paused; the tavern stays open
    // beneath it and the guild window is freed here.
    auto* guild = new TThievesGuildWindow(-1);
    PauseVideo();
    if (gpWindowManager) gpWindowManager->RunModalDialog(guild, DefaultDialogHandler, false);
    ResumeVideo();
    delete guild;
    return MSG_HANDLED;
  }
  if ((msg.subtype == WIDGET_NOTE_CLICKED || msg.subtype == WIDGET_NOTE_CLOSE) &&
      (msg.item == TAVERN_ID_HIRE || msg.item == TAVERN_ID_CANCEL)) {
    // The pressed button's id is stored before the message is overwritten; RunTavernWindow
    // compares that result with the hire id.
    if (gpWindowManager) gpWindowManager->result = msg.item;
    msg.subtype = WIDGET_NOTE_CLOSE;
    msg.item = WIDGET_NOTE_CLOSE;
    return MSG_HANDLED_WITH_RESULT;
  }
  return MSG_HANDLED;
}

// The dialog flag and gpTownTavernWindow are valid for the run alone and are reset before
// returning. Texts go through the shared gTextBuffer, which is refilled before each command that
// passes it.
bool RunTavernWindow() {
  gTownDialogFlag = 1;
  auto* window = new TTavernWindow();
  gpTownTavernWindow = window;
  SetDialogTextsFromTable(window, kDialogTextKey);
  if (gpGame) window->SendCommand(WIDGET_CMD_PLAYER_COLOUR, TAVERN_ID_BACKGROUND, gpGame->GetLocalPlayer());
  if (CurrentPlayerHuman() && gpGame) {
    const std::string rumour = FormatGeneralText(kRumourText, {gpGame->currentRumour});
    snprintf(gTextBuffer, sizeof gTextBuffer, "%s", rumour.c_str());
    window->SendCommand(WIDGET_CMD_SET_TEXT, TAVERN_ID_RUMOUR, reinterpret_cast<intptr_t>(gTextBuffer));
  }
  snprintf(gTextBuffer, sizeof gTextBuffer, "%d", HERO_HIRE_COST);
  window->SendCommand(WIDGET_CMD_SET_TEXT, TAVERN_ID_PRICE, reinterpret_cast<intptr_t>(gTextBuffer));
  // Also replaces the hero left in gpTavernHero by an earlier run.
  window->Select(0);
  for (int slot = 0; slot < 2; ++slot) {
    const type_hero* hero = TavernPairHero(slot);
    const char* portrait = hero && hero->portrait < HERO_TRAITS_COUNT
                               ? gHeroTraitsTable[hero->portrait].largePortrait.get()
                               : nullptr;
    window->SendCommand(WIDGET_CMD_SET_BITMAP, TAVERN_ID_HERO_0 + slot, reinterpret_cast<intptr_t>(portrait));
  }
  window->SendCommand(WIDGET_CMD_CLEAR_FLAGS, TAVERN_ID_FRAME_1, WIDGET_DRAWN);
  const int local = gpGame ? gpGame->GetLocalPlayer() : -1;
  if (TavernHireRefusal(local, TavernTown()) != TAVERN_HIRE_OK)
    window->SendCommand(WIDGET_CMD_SET_FLAGS, TAVERN_ID_HIRE, WIDGET_DISABLED_ONLY);
  // A player who is not human gets the button switched off whatever the refusal test says.
  if (!CurrentPlayerHuman())
    if (widget* hire = window->GetWidget(TAVERN_ID_HIRE)) hire->SetEnabled(false);
  int32_t result = DIALOG_RESULT_CANCEL;
  if (gpWindowManager) {
    // Preset to cancel, so a run that ends without storing a choice does not count as a hire.
    gpWindowManager->result = DIALOG_RESULT_CANCEL;
    gpWindowManager->RunModalDialog(window, DefaultDialogHandler, false);
    result = gpWindowManager->result;
  }
  gpTownTavernWindow = nullptr;
  delete window;
  gTownDialogFlag = 0;
  return result == TAVERN_ID_HIRE;
}

// The flag has to stay set through the slot search, because TavernPairHero reads it to find the
// same pair the window showed. Pressing hire with an empty slot selected gives -1.
int RunMapTavernWindow() {
  gbMapTavern = 1;
  int hired = -1;
  if (RunTavernWindow() && gpTavernHero)
    for (int slot = 0; slot < 2; ++slot)
      if (TavernPairHero(slot) == gpTavernHero) hired = slot;
  gbMapTavern = 0;
  return hired;
}

void townManager::OpenTavern() {
  gbMapTavern = 0;
  if (!RunTavernWindow() || !gpTavernHero || !town || !gpGame) return;
  const int local = gpGame->GetLocalPlayer();
  // If the town declines the recruit, the screen is left as it was.
  if (!town->RecruitHero(gpTavernHero->id, local)) return;
  type_hero* hero = gpGame->GetHero(town->visitingHero);
  // Without a town window there is nothing to redraw, so the building bonuses are applied at once.
  if (!window) {
    if (hero) town->ApplyBuildingBonuses(*hero);
    return;
  }
  RefreshTownScreen();
  const int32_t x0 = ScreenLeft();
  // Saves the strip's area before the new hero is drawn there; the cross-fade further down uses
  // the same rectangle, so the two must match.
  if (gpWindowManager) gpWindowManager->SaveRegion(x0 + 241, 483, 494, 64);
  delete visitingStrip;
  visitingStrip = new type_army_strip(window, 241, 483, 1, local, STRIP_PICTURE_HERO,
                                      hero ? &hero->army : nullptr, hero ? hero->portrait : -1, hero);
  // These pointers may refer to the strip just deleted, so they are cleared before anything can
  // use them.
  hoverStrip = selectedStrip = targetStrip = nullptr;
  visitingStrip->Update(false, -1);
  int channel = -1;
  sample* sound = PlaySampleNamed("buildtwn.82M", &channel);
  splitMode = 0;
  window->DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  // The strips are updated after the window's widgets are drawn, so that their contents are in
  // place for the fade.
  if (garrisonStrip) garrisonStrip->Update(false, -1);
  visitingStrip->Update(false, -1);
  if (gpWindowManager) gpWindowManager->CrossFadeRegion(x0 + 241, 483, 494, 64, -1);
  if (sound) WaitForSample(-1, sound, channel);
  // Comes last on this path, after the fade and the sound have finished.
  if (hero) town->ApplyBuildingBonuses(*hero);
}
