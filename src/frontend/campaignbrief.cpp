/*
 * Runs the campaign briefing, an 800 by 600 dialog that either picks and starts the next scenario
 * or, in view mode, shows the one being played. Building the window reads the campaign file and,
 * for a new briefing, prepares a header and a setup per scenario; picking a region then copies
 * that setup into the game, and beginning starts a game from it. Events reach the window through a
 * global pointer, and the selection, view mode and blink state are globals too, so one briefing at
 * a time is assumed. Closing the window deletes the scenarios' map files and, after view mode,
 * puts the running game's state back.
 */
#include "frontend/campaignbrief.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "adventure/advcommands.h"
#include "adventure/advmgr.h"
#include "base/random.h"
#include "frontend/campaignfile.h"
#include "frontend/campaignwindow.h"
#include "frontend/frontendhooks.h"
#include "frontend/herodlg.h"
#include "frontend/mainmenu.h"
#include "frontend/scenariosetup.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "game/texttables.h"
#include "platform/ticks.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/textresource.h"
#include "shell/autopilot.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/loadingbar.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/sideareas.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace fs = std::filesystem;

TCampaignBrief* gCampaignBriefWindow = nullptr;
// Filled in view mode alone. The destructor takes its presence as the sign that music volume and
// game state have to be restored.
std::unique_ptr<type_scenario_state> gSaveBackup;
uint8_t gCampaignBriefViewMode = 0;
int32_t gCampaignBriefSelection = 0;
// Seat number of the first human player in the chosen scenario, or -1 when no seat is human.
int32_t gCampaignBriefHumanColour = 0;
// Set at the end of the constructor and consumed by the handler's first event, so the blink is
// timed from when events arrive and not from the loading before it.
uint8_t gCampaignBriefBlinkPending = 0;

namespace {

// Shared by widgets that are not addressed one by one. RegionAt also uses it as a floor: values up
// to 100 in the region map mean that no region is there.
constexpr int16_t kPlainId = 100;
constexpr int16_t kNameId = 101, kDescriptionId = 102, kScenarioNameId = 103, kScenarioTextId = 104;
constexpr int16_t kMapSizeId = 129;
// Each side has eight consecutive ids, 113 to 120 for allies and 121 to 128 for enemies, so the
// map size icon at 129 follows directly.
constexpr int16_t kFirstAllyId = 113, kFirstEnemyId = 121;
constexpr int16_t kBonusLabelId = 232;
constexpr int kBonusFrameColour = 45;
constexpr int32_t kNeutralBonusHeroes[2] = {117, 123};
constexpr int kGeneralScenarioLabel = 497, kGeneralCampaignLabel = 39, kGeneralAllies = 391,
              kGeneralEnemies = 392, kGeneralBonusLabel = 72;

// Centres the 800 pixel window: a width of 1024 gives a left edge of 112.
int32_t ScreenLeft() {
  return (vorlix_getEnlargedWidth() - 800) / 2;
}

// The vector owns the widget from here on; the window's destructor deletes what it holds.
void Attach(std::vector<widget*>& widgets, widget* w) {
  if (!w) {
    fputs("Out of memory!\n", stderr);
    ExitGame("Out of memory!");
  }
  widgets.push_back(w);
}

// A campaign number outside the catalogue falls back to entry 0, so the reference is valid for
// callers that do not check.
const type_campaign_catalogue_entry& Catalogue() {
  const int c = gpGame->campaign.currentCampaign;
  return gCampaignCatalogue[c >= 0 && c < CAMPAIGN_CATALOGUE_COUNT ? c : 0];
}

// A missing line becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string Text(int line) {
  const char* text = GeneralText(line);
  return text ? text : "";
}

// Both flags change together, so a hidden widget does not go on taking clicks at its place.
void SetShown(heroWindow& window, int32_t id, bool visible) {
  window.SendCommand(visible ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, id,
                     WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN);
}

}  // namespace

// The current player index is a global and not part of the game object, so it travels in the
// snapshot separately. The overload below copies the same fields back; a field added to one has to
// be added to the other.
void CopyScenarioState(type_scenario_state& to, const type_game& from) {
  to.header = from.header;
  to.setup = from.setup;
  to.victory = from.victory;
  to.loss = from.loss;
  to.campaign = from.campaign;
  std::copy(std::begin(from.players), std::end(from.players), std::begin(to.players));
  memcpy(to.saveName, from.saveName, sizeof to.saveName);
  memcpy(to.eliminated, from.eliminated, sizeof to.eliminated);
  to.currentPlayer = gCurrentPlayerIndex;
}

void CopyScenarioState(type_game& to, const type_scenario_state& from) {
  to.header = from.header;
  to.setup = from.setup;
  to.victory = from.victory;
  to.loss = from.loss;
  to.campaign = from.campaign;
  std::copy(std::begin(from.players), std::end(from.players), std::begin(to.players));
  memcpy(to.saveName, from.saveName, sizeof to.saveName);
  memcpy(to.eliminated, from.eliminated, sizeof to.eliminated);
  gCurrentPlayerIndex = from.currentPlayer;
}

// The result is read before the window is destroyed at the end of the scope, so the state restore
// and redraw in the destructor come after the return value is fixed.
int32_t RunCampaignBriefView() {
  DrawMarbleSideAreas();
  auto brief = std::make_unique<TCampaignBrief>(0, true);
  gpWindowManager->RunModalDialog(brief.get(), CampaignBriefHandler, false);
  return gpWindowManager->result;
}

namespace {

int (*gScenarioInfoOutsideCampaigns)() = nullptr;

// During a campaign the map's scenario information is the briefing in view mode.
int CampaignScenarioInfo() {
  if (gInCampaign) return RunCampaignBriefView();
  return gScenarioInfoOutsideCampaigns ? gScenarioInfoOutsideCampaigns() : 0;
}

}  // namespace

void InstallCampaignBriefHooks() {
  // A second installation would save CampaignScenarioInfo as its own fallback, and outside
  // campaigns it would then call itself without end.
  if (gAdvCommandServices.scenarioInfo == CampaignScenarioInfo) return;
  gScenarioInfoOutsideCampaigns = gAdvCommandServices.scenarioInfo;
  gAdvCommandServices.scenarioInfo = CampaignScenarioInfo;
}

// Completed, open and chosen widgets have separate id bands, and each band counts from the same
// scenario 0: BRIEF_OPEN_FIRST + 3 and BRIEF_CHOSEN_FIRST + 3 both give 3. The bands are tested
// first, before the limit at the bonus label's id.
int CampaignRegionIndex(int32_t id) {
  if (id >= BRIEF_COMPLETED_FIRST && id < BRIEF_OPEN_FIRST) return id - BRIEF_COMPLETED_FIRST;
  if (id >= BRIEF_OPEN_FIRST && id < BRIEF_CHOSEN_FIRST) return id - BRIEF_OPEN_FIRST;
  if (id >= BRIEF_CHOSEN_FIRST && id < BRIEF_BONUS_FIRST) return id - BRIEF_CHOSEN_FIRST;
  if (id > kBonusLabelId) return -1;
  return id - kPlainId;
}

std::string CampaignBonusText(int32_t number) {
  TTextResource* table = ResourceManager::GetResource("campbttn.txt");
  if (!table) return "";
  const size_t line = static_cast<size_t>(number) + 1;
  // The text is copied into a string before the table is released, so the result does not depend
  // on the table's memory.
  std::string text =
      number >= 0 && line < table->lines.size() && table->lines[line] ? table->lines[line] : "";
  ResourceManager::Release(table);
  return text;
}

// The order matters: the campaign file decides which regions exist, the widgets are then created
// and linked, and after that they can be hidden, measured and selected by id.
TCampaignBrief::TCampaignBrief(int, bool viewMode) : heroWindow(ScreenLeft(), 0, 800, 600, 0) {
  gCampaignBriefViewMode = viewMode ? 1 : 0;
  type_game& game = *gpGame;
  type_campaign_progress& progress = game.campaign;
  // A new briefing clears the players and the bonus choice; the -1 is what the handler tests
  // before it lets a game begin.
  if (!viewMode) {
    for (type_player& player : game.players) player.Reset();
    progress.chosenOption = -1;
  } else {
    // The snapshot comes first, before the code below writes to the campaign progress of the
    // running game.
    gSaveBackup = std::make_unique<type_scenario_state>();
    CopyScenarioState(*gSaveBackup, game);
    gCampaignBriefSelection = progress.currentScenario;
  }
  // A campaign from the catalogue takes its file name from there; a custom one keeps the name it
  // has and gets music index 0.
  if (!CampaignCustomFile(progress))
    snprintf(CampaignFileName(progress), CAMPAIGN_FILE_NAME_SIZE, "%s", Catalogue().fileName);
  else
    gCampaignMusicIndex = 0;
  gCampaignBriefWindow = this;
  // One value per window pixel, holding the id of the region widget drawn there or 0 for none.
  regionMap.assign(800u * 600u, 0);
  widgets.reserve(80);

  int32_t maskBytes = 0;
  const bool read = ReadCampaignFile(maskBytes, false, true);
  // When the file cannot be read the count is 0, so the loops below create no regions and the
  // window opens without a background.
  const int count = read ? gCampaignHeader.scenarioCount : 0;
  const int c = progress.currentCampaign;
  uint8_t* selectable = CampaignSelectable(progress);
  if (viewMode) {
    // The running scenario's own header; the others keep what the last briefing prepared.
    if (gCampaignBriefSelection >= 0 && gCampaignBriefSelection < CAMPAIGN_SCENARIOS)
      gCampaignScenarioHeaders[gCampaignBriefSelection] = game.header;
  } else {
    progress.scenarioCount = count;
    // Each scenario is prepared in the game object itself and the outcome copied out. The header
    // mark and the size mark are cleared on each pass, so that no scenario starts with what the
    // previous one left. Afterwards the game still holds the last scenario, until the selection
    // below replaces its setup.
    for (int i = 0; i < count; ++i) {
      snprintf(game.setup.mapFileName, sizeof game.setup.mapFileName, "%s", CampaignScenarioFile(i).c_str());
      SetSetupHeaderLoaded(game.setup, false);
      gMapSizeSet = 0;
      game.ResetForNewGame();
      PrepareScenarioSetup();
      gCampaignScenarioHeaders[i] = game.header;
      gCampaignScenarioSetups[i] = game.setup;
    }
    for (int i = 0; i < CAMPAIGN_SCENARIOS; ++i) selectable[i] = 0;
    for (int i = 0; i < count; ++i) {
      const type_campaign_scenario_record& r = gCampaignScenarios[i];
      selectable[i] = 1;
      // A slot without a name cannot be played. It is recorded as completed, in the same array
      // that the prerequisite test reads.
      if (r.name.empty()) {
        selectable[i] = 0;
        progress.completed[c][i] = 1;
      } else if (CampaignPrerequisitesMissing(r.mask, progress.completed[c])) {
        selectable[i] = 0;
      }
    }
  }

  const int layout = gCampaignHeader.layout;
  const type_campaign_layout& regions = gCampaignLayouts[read ? layout : 1];
  Attach(widgets, new bitmapBorder16(0, 0, 800, 600, kPlainId, read ? regions.background : nullptr));
  for (int i = 0; i < count; ++i) {
    if (gCampaignScenarios[i].name.empty()) continue;
    const type_campaign_region& at = regions.regions[i];
    if (progress.completed[c][i]) {
      Attach(widgets, new bitmapBorder(at.x, at.y, 20, 20, static_cast<int16_t>(BRIEF_COMPLETED_FIRST + i),
                                       CampaignRegionPicture(layout, i, 2).c_str()));
      // Clearing the flag keeps a finished scenario from being chosen, since SelectScenario
      // refuses those that are not selectable.
      selectable[i] = 0;
    }
    // An open region has two pictures at the same spot, plain and chosen. Selecting it shows the
    // second one, which is why the click handler accepts both ids.
    if (selectable[i]) {
      Attach(widgets, new bitmapBorder(at.x, at.y, 20, 20, static_cast<int16_t>(BRIEF_OPEN_FIRST + i),
                                       CampaignRegionPicture(layout, i, 0).c_str()));
      Attach(widgets, new bitmapBorder(at.x, at.y, 20, 20, static_cast<int16_t>(BRIEF_CHOSEN_FIRST + i),
                                       CampaignRegionPicture(layout, i, 1).c_str()));
    }
  }
  Attach(widgets, new bitmapBorder(456, 6, 330, 585, kPlainId, "campbrf.pcx"));
  button* begin = nullptr;
  if (viewMode) {
    Attach(widgets, new button(476, 536, 146, 40, BRIEF_RESTART, "CBRESTB.DEF", 0, 1, 0, 'r'));
    Attach(widgets, new button(705, 214, 64, 30, BRIEF_VIDEO, "CBVIDEB.DEF", 0, 1, 0, 'v'));
  } else {
    begin = new button(476, 536, 146, 40, BRIEF_BEGIN, "CBBEGIB.DEF", 0, 1, 0, kKeyReturn);
    Attach(widgets, begin);
  }
  Attach(widgets, new button(624, 536, 146, 40, BRIEF_CANCEL, "CBCANCB.DEF", 0, 1, 0, kKeyEscape));
  if (read && !gCampaignHeader.name.empty())
    Attach(widgets, new textWidget(481, 22, 246, 32, gCampaignHeader.name.c_str(), "bigfont.fnt", 8, kNameId,
                                   FONT_MIDDLE, 0, 0));
  Attach(widgets, new textWidget(481, 63, 270, 108, Text(kGeneralCampaignLabel).c_str(), "smalfont.fnt", 2,
                                 kDescriptionId, 0, 0, 0));
  if (read && !gCampaignHeader.description.empty())
    Attach(widgets, new textWidget(481, 86, 277, 120, gCampaignHeader.description.c_str(), "smalfont.fnt", 4,
                                   kDescriptionId, 0, 0, 0));
  // The first open scenario is preselected. This has to precede CreateBonusWidgets, which asks
  // BonusCount and so depends on the selection.
  for (int i = 0; i < count && !viewMode; ++i)
    if (selectable[i]) {
      gCampaignBriefSelection = i;
      game.setup = gCampaignScenarioSetups[i];
      break;
    }
  // In view mode the video button stands at the name's right end.
  Attach(widgets, new textWidget(481, 213, viewMode ? 217 : 281, 32, "", "bigfont.fnt", 8, kScenarioNameId,
                                 FONT_MIDDLE, 0, 0));
  Attach(widgets, new textWidget(481, 253, 270, 108, Text(kGeneralScenarioLabel).c_str(), "smalfont.fnt", 2,
                                 kDescriptionId, 0, 0, 0));
  Attach(widgets, new textWidget(481, 278, 277, 108, "", "smalfont.fnt", 4, kScenarioTextId, 0, 0, 0));
  Attach(widgets, new iconWidget(735, 26, 29, 23, kMapSizeId, "scnrmpsz.def", 0, 0, false, 0, 0));
  Attach(widgets, new textWidget(480, 404, 44, 23, Text(kGeneralAllies).c_str(), "smalfont.fnt", 4, kPlainId,
                                 FONT_RIGHT | FONT_MIDDLE, 0, 0));
  Attach(widgets, new textWidget(612, 404, 58, 23, Text(kGeneralEnemies).c_str(), "smalfont.fnt", 4, kPlainId,
                                 FONT_RIGHT | FONT_MIDDLE, 0, 0));
  // Either side could hold nearly all eight players, so both rows get eight icons, 15 pixels
  // apart: the third ally icon stands at 526 + 30 = 556. ShowPlayerFlags sets the colours and
  // shows those in use.
  for (int k = 0; k < 8; ++k) {
    Attach(widgets,
           new iconWidget(static_cast<int16_t>(526 + 15 * k), 406, 15, 20,
                          static_cast<int16_t>(kFirstAllyId + k), "itgflags.def", k, 0, false, 0, 0));
    Attach(widgets,
           new iconWidget(static_cast<int16_t>(673 + 15 * k), 406, 15, 20,
                          static_cast<int16_t>(kFirstEnemyId + k), "itgflags.def", k, 0, false, 0, 0));
  }
  CreateBonusWidgets();
  // The widgets have to be in the vector by now, because the code below reaches them through the
  // window by id.
  LinkWidgets();
  for (int k = 0; k < 8; ++k) {
    SetShown(*this, kFirstAllyId + k, false);
    SetShown(*this, kFirstEnemyId + k, false);
  }
  // View mode frames the bonus that was taken; a new briefing starts with no frame and with its
  // begin button disabled until a bonus is clicked.
  for (int b = 0; b < 3; ++b)
    SetShown(*this, BRIEF_BONUS_FRAME_FIRST + b, viewMode && b == progress.chosenOption);
  if (begin) begin->SetEnabled(false);

  keptMusicVolume = gPrefs.musicVolume;
  // Over a running game the campaign's theme plays at half the player's music volume.
  if (viewMode) gPrefs.musicVolume /= 2;
  if (gpSoundManager)
    gpSoundManager->PlayMusic(gCampaignCatalogue[gCampaignMusicIndex % CAMPAIGN_CATALOGUE_COUNT].music, 0,
                              true);

  // A region's widgets take their picture's size: the map of regions and the clicks go by its pixels.
  auto sized = [this](int32_t id) {
    widget* w = GetWidget(id);
    // Regions were created as 20 by 20 placeholders; one whose picture reports no size keeps that.
    if (w && w->GetWidth() > 0 && w->GetHeight() > 0) {
      w->width = static_cast<int16_t>(w->GetWidth());
      w->height = static_cast<int16_t>(w->GetHeight());
    }
    return w;
  };
  for (int i = 0; i < count; ++i) {
    if (gCampaignScenarios[i].name.empty()) continue;
    if (progress.completed[c][i]) {
      if (widget* w = sized(BRIEF_COMPLETED_FIRST + i))
        w->DrawToBuffer(regionMap.data(), static_cast<uint16_t>(BRIEF_COMPLETED_FIRST + i));
    }
    if (selectable[i]) {
      // The chosen picture is measured but not entered in the region map, as the open picture
      // already marks the same scenario.
      sized(BRIEF_CHOSEN_FIRST + i);
      SetShown(*this, BRIEF_CHOSEN_FIRST + i, false);
      if (widget* w = sized(BRIEF_OPEN_FIRST + i))
        w->DrawToBuffer(regionMap.data(), static_cast<uint16_t>(BRIEF_OPEN_FIRST + i));
    }
  }
  SelectScenario(gCampaignBriefSelection);
  if (gpMouseManager) gpMouseManager->SetCursor(0, 0, false);
  gCampaignBriefBlinkPending = 1;
}

// The volume is restored before the terrain music starts, and the game state before the adventure
// screen is redrawn from it. Resetting the snapshot keeps a later briefing that is not in view
// mode from restoring old state.
TCampaignBrief::~TCampaignBrief() {
  if (gSaveBackup) {
    gPrefs.musicVolume = keptMusicVolume;
    if (gpAdvManager && gpAdvManager->heroTerrain >= 2 && gpSoundManager)
      gpSoundManager->PlayMusic(TerrainMusicName(gpAdvManager->heroTerrain), 0, false);
    CopyScenarioState(*gpGame, *gSaveBackup);
    gSaveBackup.reset();
    if (gpAdvManager) gpAdvManager->RedrawAdventureScreen(true);
  }
  gCampaignBriefViewMode = 0;
  if (gCampaignBriefWindow == this) gCampaignBriefWindow = nullptr;
  std::error_code ec;
  // The count comes from the campaign header, so the header is cleared after this loop. Errors go
  // into ec and are ignored: the map that Begin has renamed is no longer there under its old name.
  for (int i = 0; i < gCampaignHeader.scenarioCount && i < CAMPAIGN_SCENARIOS; ++i) {
    gCampaignScenarios[i] = {};
    fs::remove(CampaignMapsPath(CampaignScenarioFile(i)), ec);
  }
  gCampaignHeader = {};
  for (widget* w : widgets) delete w;
  widgets.clear();
}

// The third scenario of campaigns 2 and 4 offers two bonuses, the others three. The answer follows
// the current selection.
int TCampaignBrief::BonusCount() const {
  const int c = gpGame->campaign.currentCampaign;
  return (c == 2 || c == 4) && gCampaignBriefSelection == 2 ? 2 : 3;
}

void TCampaignBrief::CreateBonusWidgets() {
  Attach(widgets, new textWidget(500, 425, 250, 30, Text(kGeneralBonusLabel).c_str(), "medfont.fnt", 4,
                                 kBonusLabelId, FONT_CENTRE | FONT_MIDDLE, 0, 0));
  const int n = BonusCount();
  static const int16_t kThree[3] = {520, 600, 680}, kTwo[2] = {545, 635};
  const int16_t* xs = n == 2 ? kTwo : kThree;
  for (int b = 0; b < n; ++b) {
    // The frame lies one pixel outside its picture on each side: 60 by 66 at 519, 454 round a
    // picture of 58 by 64 at 520, 455.
    auto* frame =
        new coloredBorderFrame(static_cast<int16_t>(xs[b] - 1), 454, 60, 66,
                               static_cast<int16_t>(BRIEF_BONUS_FRAME_FIRST + b), kBonusFrameColour);
    Attach(widgets, frame);
  }
  for (int b = 0; b < n; ++b)
    Attach(widgets,
           new bitmapBorder(xs[b], 455, 58, 64, static_cast<int16_t>(BRIEF_BONUS_FIRST + b), nullptr));
  // Three entries exist even where two bonuses are offered, so a bonus number can index them
  // directly.
  bonusTexts.assign(3, "");
}

// Pictures and texts are both found by arithmetic. For the second scenario's third bonus the
// picture name ends in "b3.pcx" and the text number is the base + 3 * 1 + 2, that is base + 5.
// Each scenario takes up three text numbers, even with two bonuses.
void TCampaignBrief::ShowBonusChoices() {
  const int n = std::min(BonusCount(), static_cast<int>(bonusTexts.size()));
  const type_campaign_catalogue_entry& entry = Catalogue();
  for (int b = 0; b < n; ++b) {
    auto* picture = dynamic_cast<bitmapBorder*>(GetWidget(BRIEF_BONUS_FIRST + b));
    if (!picture) continue;
    char name[32];
    snprintf(name, sizeof name, "cbon%s%c%1d.pcx", entry.code, 'a' + gCampaignBriefSelection, b + 1);
    picture->SetBitmap(name);
    bonusTexts[static_cast<size_t>(b)] =
        CampaignBonusText(entry.bonusTextBase + 3 * gCampaignBriefSelection + b);
    picture->SetHelpTexts("", bonusTexts[static_cast<size_t>(b)].c_str(), true);
  }
}

void TCampaignBrief::ShowScenarioTexts(int scenario) {
  const type_map_header& header = gCampaignScenarioHeaders[scenario];
  SendCommand(WIDGET_CMD_SET_TEXT, kScenarioNameId, reinterpret_cast<intptr_t>(header.name.c_str()));
  SendCommand(WIDGET_CMD_SET_TEXT, kScenarioTextId, reinterpret_cast<intptr_t>(header.description.c_str()));
}

void TCampaignBrief::HideSelectionMarks() {
  const uint8_t* selectable = CampaignSelectable(gpGame->campaign);
  // Chosen pictures were created for selectable scenarios alone, so the others are skipped.
  for (int i = 0; i < gCampaignHeader.scenarioCount; ++i)
    if (selectable[i]) SetShown(*this, BRIEF_CHOSEN_FIRST + i, false);
}

// A scenario that is out of range or not selectable leaves everything as it was. The selection and
// the game's setup are stored before the bonus and flag updates, because those read them. In view
// mode the setup stays untouched, as it belongs to the running game.
void TCampaignBrief::SelectScenario(int scenario) {
  if (scenario < 0 || scenario >= CAMPAIGN_SCENARIOS || !CampaignSelectable(gpGame->campaign)[scenario])
    return;
  HideSelectionMarks();
  SetShown(*this, BRIEF_CHOSEN_FIRST + scenario, true);
  gCampaignBriefSelection = scenario;
  ShowScenarioTexts(scenario);
  if (!gCampaignBriefViewMode) gpGame->setup = gCampaignScenarioSetups[scenario];
  // The four known map sides give frames 0 to 3, for example 108 gives frame 2; other sizes show
  // frame 4.
  int frame = 4;
  switch (gCampaignScenarioHeaders[scenario].mapSize) {
    case 36:
      frame = 0;
      break;
    case 72:
      frame = 1;
      break;
    case 108:
      frame = 2;
      break;
    case 144:
      frame = 3;
      break;
    default:
      break;
  }
  if (auto* icon = dynamic_cast<iconWidget*>(GetWidget(kMapSizeId))) icon->SetFrame(frame);
  ShowBonusChoices();
  ShowPlayerFlags();
  DrawWidgets(true, -65535, 65535);
}

// Sorts the players into allies and enemies of the human and fills each row from the left. If
// seats 0 and 2 share the human's team and seat 1 does not, icons 113 and 114 show flags 0 and 2,
// and icon 121 shows flag 1.
void TCampaignBrief::ShowPlayerFlags() {
  const type_campaign_progress& progress = gpGame->campaign;
  // The first seat a person plays in the chosen scenario.
  int32_t human = -1;
  for (int k = 0; k < 8 && human < 0; ++k)
    if (gpGame->setup.humanSeat[k] < 10) human = k;
  // In this scenario the flags wait for a bonus; the handler calls this method again once one is
  // chosen.
  if (progress.currentCampaign == 2 && gCampaignBriefSelection == 2 && progress.chosenOption < 0) return;
  gCampaignBriefHumanColour = human;
  int ally = kFirstAllyId, enemy = kFirstEnemyId;
  const type_map_header& header = gCampaignScenarioHeaders[gCampaignBriefSelection];
  for (int k = 0; k < 8; ++k) {
    // Hiding inside the loop is enough: the icon shown for seat k stands at position k or further
    // left, so later passes do not hide it again.
    SetShown(*this, kFirstEnemyId + k, false);
    SetShown(*this, kFirstAllyId + k, false);
    if (gpGame->setup.humanSeat[k] >= 128) continue;  // not in the game
    // Without a human seat there is no team to compare with, and all players count as enemies.
    const int id = human >= 0 && header.team[k] == header.team[human] ? ally++ : enemy++;
    if (auto* icon = dynamic_cast<iconWidget*>(GetWidget(id))) icon->SetFrame(k);
    SetShown(*this, id, true);
  }
}

int TCampaignBrief::RegionAt(int32_t windowX, int32_t windowY) const {
  if (windowX < 0 || windowY < 0 || windowX >= 800 || windowY >= 600) return -1;
  // Rows are 800 values long, so the point 10, 2 is element 1610.
  const uint16_t value = regionMap[static_cast<size_t>(windowY) * 800u + static_cast<size_t>(windowX)];
  return value <= kPlainId ? -1 : CampaignRegionIndex(value);
}

// Starts the chosen scenario. False means that no game was started, and the handler then leaves
// the briefing open.
bool TCampaignBrief::Begin() {
  type_campaign_progress& progress = gpGame->campaign;
  progress.currentScenario = static_cast<int8_t>(gCampaignBriefSelection);
  std::error_code ec;
  const std::string current = CampaignMapsPath(CAMPAIGN_CURRENT_FILE);
  fs::remove(current, ec);
  // Renaming takes the map out of reach of the destructor, which deletes the scenario files by
  // their old names. The call also overwrites any error from the removal above, so the test below
  // concerns the rename alone.
  fs::rename(CampaignMapsPath(CampaignScenarioFile(gCampaignBriefSelection)), current, ec);
  if (ec) {
    // Starting from a map that is not there would run a game that does not exist: the briefing stays.
    ShowGeneralTextNotice(CAMPAIGN_CURRENT_FILE, ec.message());
    return false;
  }
  snprintf(gpGame->setup.mapFileName, sizeof gpGame->setup.mapFileName, "%s", CAMPAIGN_CURRENT_FILE);
  if (!(progress.currentCampaign == 2 && gCampaignBriefSelection == 2)) gFrontEndScreens.playCampaignVideo(0);
  ShowLoadingScreen();
  StepLoadingBar();
  // The reset works on the whole game state, so the setup picked in the briefing is held aside and
  // put back afterwards.
  const type_game_setup chosen = gpGame->setup;
  ResetGameState();
  gpGame->setup = chosen;
  gInCampaign = 1;
  progress.ApplyScenarioSettings(*gpGame);
  StepLoadingBar();
  // The first human seat gets the player's name and becomes the local player; seat 0 serves if
  // none is found.
  int32_t seat = 0;
  for (int k = 0; k < 8; ++k)
    if (gpGame->setup.humanSeat[k] < 10) {
      seat = k;
      break;
    }
  type_player& player = gpGame->players[seat];
  player.humanControlled = 1;
  player.humanSeat = 1;
  snprintf(player.name, sizeof player.name, "%s", gPrefs.playerName);
  gLocalPlayerIndex = seat;
  SelectFirstHumanPlayer();
  snprintf(gGameName, sizeof gGameName, "%s", gpGame->setup.mapFileName);
  std::string error;
  int32_t heroes[8];
  for (int32_t& hero : heroes) hero = -1;
  if (StartNewGame(gGameName, heroes, &error) != 0) {
    // The loading screen goes before the notice is shown, since the player returns to the
    // briefing.
    ReleaseLoadingScreen();
    ShowGeneralTextNotice(CAMPAIGN_CURRENT_FILE, error);
    return false;
  }
  StepLoadingBar();
  StopMusic();
  StepLoadingBar();
  return true;
}

const char* CampaignRegionText(int scenario) {
  const int c = gpGame ? gpGame->campaign.currentCampaign : -1;
  // A scenario of -1 gives null, so the result of RegionAt can be passed in without a test.
  if (scenario < 0 || c < 0 || c >= CAMPAIGN_CATALOGUE_COUNT) return nullptr;
  const int number = gCampaignCatalogue[c].textBase + scenario;
  return number < REGION_NAME_COUNT ? gRegionNames[number] : nullptr;
}

namespace {

// The view mode's Video: the running scenario's video and narration, after which the briefing stays silent.
void PlayBriefingVideo(TCampaignBrief& brief) {
  const bool sound = !gNoSound && !gSoundOff;
  // Sound is stopped twice: first so that the theme does not run under the video, then to end
  // whatever the video left playing.
  if (sound) {
    gSoundMixer.haltChannel(-1);
    StopMusic();
  }
  gFrontEndScreens.playCampaignVideo(0);
  brief.DrawWidgets(true, -65535, 65535);
  if (sound) {
    gSoundMixer.haltChannel(-1);
    StopMusic();
  }
}

}  // namespace

// While the blink runs, events are used for its timing alone and their clicks are dropped. After
// that come right button popups, then left clicks, of which view mode accepts the video, restart
// and cancel buttons.
int CampaignBriefHandler(EventMessage& msg) {
  TCampaignBrief* brief = gCampaignBriefWindow;
  if (!brief) return 0;
  const uint8_t* selectable = CampaignSelectable(gpGame->campaign);
  if (gCampaignBriefBlinkPending) {
    gCampaignBriefBlinkPending = 0;
    brief->blinkSteps = BRIEF_BLINK_STEPS;
    brief->nextBlink = vorlix_getTicks() + BRIEF_BLINK_STEP_MS;
  }
  if (brief->blinkSteps != 0) {
    const uint32_t now = vorlix_getTicks();
    // The signed difference stays right when the tick counter wraps: with a due time of 0xFFFFFFFB
    // and a present time of 5 it is 10, so the step is due.
    if (static_cast<int32_t>(now - brief->nextBlink) >= 0) {
      --brief->blinkSteps;
      // The due time moves on by at least one step and at least up to the present, so slow drawing
      // leaves no backlog of steps to rush through.
      brief->nextBlink += std::max<uint32_t>(BRIEF_BLINK_STEP_MS, now - brief->nextBlink);
      for (int i = 0; i < gCampaignHeader.scenarioCount; ++i) {
        if (!selectable[i]) continue;
        // An even number of remaining steps shows both pictures. The last step, 0, therefore
        // leaves all chosen pictures visible, and SelectScenario is needed to hide all but the
        // selected one.
        SetShown(*brief, BRIEF_CHOSEN_FIRST + i, brief->blinkSteps % 2 == 0);
        SetShown(*brief, BRIEF_OPEN_FIRST + i, brief->blinkSteps % 2 == 0);
      }
      if (brief->blinkSteps > 0)
        brief->DrawWidgets(true, -65535, 65535);
      else
        brief->SelectScenario(gCampaignBriefSelection);
    }
    return 0;
  }
  // Said once the regions' blink is over: the clicks before it are not taken, and the blink lasts as long
  // as its drawing takes.
  if (msg.type == INPUT_NONE) AutopilotStage("briefing");
  // A pending join request is turned into a click on cancel, so the briefing closes by the same
  // path as for the player.
  if (gCampaignJoinRequestPending && gCampaignJoinRequestPending()) {
    msg.type = INPUT_COMMAND;
    msg.subtype = WIDGET_NOTE_CLICKED;
    msg.item = BRIEF_CANCEL;
  }
  if (msg.type == INPUT_COMMAND && (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) &&
      (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED)) {
    // The river campaign's first scenario offers two heroes: each bonus shows its hero.
    if (gpGame->campaign.currentCampaign == 2 && gCampaignBriefSelection == 0 &&
        (msg.item == BRIEF_BONUS_FIRST || msg.item == BRIEF_BONUS_FIRST + 1)) {
      ShowHeroPopup(msg.item == BRIEF_BONUS_FIRST ? kNeutralBonusHeroes[0] : kNeutralBonusHeroes[1]);
      return 1;
    }
    if (msg.item >= BRIEF_BONUS_FIRST && msg.item < BRIEF_BONUS_FIRST + brief->BonusCount()) {
      const std::string& text = brief->bonusTexts[static_cast<size_t>(msg.item - BRIEF_BONUS_FIRST)];
      ShowNormalDialog(text.c_str(), DIALOG_MODE_POPUP, nullptr, 0);
      return 1;
    }
    // The region map counts from the window's corner, so the window's position is subtracted: with
    // the window at 112, a click at 212 becomes 100.
    const char* text = CampaignRegionText(brief->RegionAt(msg.x - brief->x, msg.y - brief->y));
    if (text) ShowNormalDialog(text, DIALOG_MODE_POPUP, nullptr, 0);
    return 1;
  }
  if (msg.type != INPUT_COMMAND || msg.subtype != WIDGET_NOTE_CLICKED) return 1;
  const int32_t id = msg.item;
  const bool viewing = gCampaignBriefViewMode != 0;
  if (id == BRIEF_VIDEO && viewing) {
    PlayBriefingVideo(*brief);
  } else if (id >= BRIEF_OPEN_FIRST && id < BRIEF_CHOSEN_FIRST) {
    if (!viewing) brief->SelectScenario(id - BRIEF_OPEN_FIRST);
  } else if (id >= BRIEF_CHOSEN_FIRST && id < BRIEF_BONUS_FIRST) {
    if (!viewing) brief->SelectScenario(id - BRIEF_CHOSEN_FIRST);
  } else if (id >= BRIEF_BONUS_FIRST && id < BRIEF_BONUS_FIRST + brief->BonusCount() && !viewing) {
    const int b = id - BRIEF_BONUS_FIRST;
    gpGame->campaign.chosenOption = b;
    for (int k = 0; k < brief->BonusCount(); ++k) SetShown(*brief, BRIEF_BONUS_FRAME_FIRST + k, k == b);
    if (widget* begin = brief->GetWidget(BRIEF_BEGIN)) begin->SetEnabled(true);
    // The flags are worked out again because one scenario withholds them until a bonus is chosen.
    brief->ShowPlayerFlags();
    brief->DrawWidgets(true, -65535, 65535);
  } else if (id == BRIEF_BEGIN && !viewing) {
    // The choice is tested here as well, so beginning does not depend on the button's disabled
    // state alone.
    if (gpGame->campaign.chosenOption < 0 || !brief->Begin()) return 1;
    return CloseMenuWindow(msg, BRIEF_BEGIN);
  } else if (id == BRIEF_CANCEL || (id == BRIEF_RESTART && viewing)) {
    // The id is passed on so that restart and cancel can be told apart once the dialog has closed.
    return CloseMenuWindow(msg, id);
  }
  return 1;
}
