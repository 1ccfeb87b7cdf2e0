/*
 * Decides which modal pop-up a right click on the scenario setup screen opens, fills it and runs
 * it: hero, town, starting bonus or teams. ShowWidgetHelp asks the gSetupRowView hook for the
 * clicked row, ChooseSetupPopup turns the widget id into a plain choice without showing anything,
 * and RunSetupPopup hands that choice to a Show function. The Show functions load the artwork, lay
 * out a dialog and pass it to RunPopup, which blocks until it closes. Picture widgets only point
 * at their artwork, so a dialog has to be gone before its sprite or bitmap is released. The host
 * wait at the end is a separate dialog that polls network messages.
 */
#include "frontend/setuppopups.h"

#include <algorithm>

#include "frontend/lobby.h"
#include "frontend/selectionwindow.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/herotables.h"
#include "game/scenario.h"
#include "game/texttables.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/netwaitdlg.h"
#include "net/peerrights.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/csprite.h"
#include "render/eventmessage.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "shell/iconwidget.h"
#include "shell/maindriver.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"

// Filled only while RunPopup is inside its modal run and reset right after, so a reader outside a
// pop-up finds the default value.
type_setup_popup_state gSetupPopupShown;
// Null until set from elsewhere, so ShowWidgetHelp tests it before calling. A false return means
// no view of that colour, which in map mode leaves the click to the base window's help.
bool (*gSetupRowView)(int32_t colour, type_setup_row_view& view) = nullptr;

namespace {

// General texts: the titles of the bonus pop-up (artifact, gold, resource, random), the gold bonus's
// name, the descriptions (artifact, gold, random), the resource bonus's plain name and description, the
// random hero's and random town's pages (title, description), the word under a random picture, the
// town pop-up's titles, the team pop-up's title and team label ("%d").
constexpr int kBonusTitles[4] = {84, 85, 86, 87};
constexpr int kGoldName = 88, kArtifactDescription = 91, kGoldDescription = 93, kRandomDescription = 95;
constexpr int kPlainResourceName = 90, kPlainResourceDescription = 94;
constexpr int kRandomHeroTitle = 102, kRandomHeroDescription = 103, kRandomTownTitle = 104,
              kRandomTownDescription = 105, kRandomWord = 523;
constexpr int kTownTitle = 81, kTownCreaturesTitle = 80;
constexpr int kTeamsTitle = 658, kTeamLabel = 657;
// The town types with a resource of their own, their resource names and descriptions.
constexpr int32_t kResourceTowns[4] = {1, 2, 3, 5};
// Both arrays run parallel to kResourceTowns and must keep its order: town type 3 sits at index 2,
// giving name 695 and description 691.
constexpr int kResourceNames[4] = {693, 694, 695, 696};
constexpr int kResourceDescriptions[4] = {689, 690, 691, 692};
// The star frames of the artifact, gold and random bonuses and of an unknown one.
constexpr int32_t kArtifactFrame = 9, kGoldFrame = 8, kRandomFrame = 10;
// The array text of the first town type's name.
constexpr int kFirstTownName = 23;
constexpr int32_t kLabelColour = 1;
// CTownDlg::Init splits these into three icons on the first line and four on the second, so
// another count needs new positions there.
constexpr int32_t kTownLevels = 7;

// Turns a missing text into an empty string, because building a std::string from a null pointer is
// undefined.
std::string Text(int line) {
  const char* text = GeneralText(line);
  return text ? text : "";
}

// Narrows without a range check, so callers must keep coordinates within 16 bits.
int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

// Returns a bare new widget; each caller here passes it straight to the dialog's Own.
textWidget* Label(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& text, const char* fontName) {
  return new textWidget(I16(x), I16(y), I16(w), I16(h), text.c_str(), fontName, kLabelColour, -1, FONT_CENTRE, 0,
                        0);
}

// Gives the index into the parallel resource arrays, or -1 for every other type, including the -1
// that stands for a random town.
int ResourceTownIndex(int32_t townType) {
  for (int i = 0; i < 4; ++i)
    if (kResourceTowns[i] == townType) return i;
  return -1;
}

std::string TownName(int32_t townType) {
  // Checked before the addition below, since a type outside the range would pick an unrelated
  // line. Type 2 reads array text 25.
  if (townType < 0 || townType >= TOWN_FACTIONS) return "";
  const char* name = ArrayText(kFirstTownName + townType);
  return name ? name : "";
}

// Marks the pop-up as up for the dump while it runs.
void RunPopup(CSingleSelPopup& popup, int32_t kind) {
  // The rectangle is copied once, so the dialog must already have been laid out by its Init.
  // Without a window manager nothing runs and the state is simply set and cleared.
  gSetupPopupShown = {kind, popup.x, popup.y, popup.width, popup.height};
  if (gpWindowManager) gpWindowManager->RunModalDialog(&popup, DefaultDialogHandler, false);
  gSetupPopupShown = {};
}

}  // namespace

// --- The small widgets -------------------------------------------------------------------------------------

CSpriteWidget::CSpriteWidget(int16_t x0, int16_t y0, CSprite* shown, int32_t frameIndex)
    : widget(x0, y0, 0, 0, -1, 0), sprite(shown) {
  flags = WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE;
  const int32_t frames = sprite ? sprite->GetFrameCount(0) : 0;
  // The double modulo brings negative indices into range as well: with 11 frames, -1 becomes -1 +
  // 11 = 10, and 12 becomes 1. The test for frames > 0 keeps a missing or empty sprite from
  // dividing by zero.
  frame = frames > 0 ? ((frameIndex % frames) + frames) % frames : 0;
  width = I16(sprite ? sprite->Width : 0);
  height = I16(sprite ? sprite->Height : 0);
}

int CSpriteWidget::HandleMessage(EventMessage& msg) {
  return BaseHandleMessage(msg);
}

void CSpriteWidget::Draw() {
  if (!sprite || !parent || !gpWindowManager || !gpWindowManager->screenBitmap) return;
  // Catches a sprite with no frames, for which the constructor stored frame 0.
  if (frame >= sprite->GetFrameCount(0)) return;
  sprite->DrawFrame(0, frame, 0, 0, sprite->Width, sprite->Height, gpWindowManager->screenBitmap, ScreenX(),
                    ScreenY(), false, false);
}

CBitmapWidget::CBitmapWidget(int16_t x0, int16_t y0, Bitmap816* shown)
    : widget(x0, y0, 0, 0, -1, 0), bitmap(shown) {
  flags = WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE;
  // A null bitmap gives an empty rectangle, and Draw returns early for it, so a missing picture
  // still leaves a usable dialog.
  width = I16(bitmap ? bitmap->Width : 0);
  height = I16(bitmap ? bitmap->Height : 0);
}

int CBitmapWidget::HandleMessage(EventMessage& msg) {
  return BaseHandleMessage(msg);
}

void CBitmapWidget::Draw() {
  if (!bitmap || !parent || !gpWindowManager || !gpWindowManager->screenBitmap) return;
  bitmap->DrawToBitmap(0, 0, bitmap->Width, bitmap->Height, gpWindowManager->screenBitmap, ScreenX(), ScreenY(),
                       false);
}

CHotspotWidget::CHotspotWidget(int16_t x0, int16_t y0, int16_t w, int16_t h, int16_t hotspotId)
    : widget(x0, y0, w, h, hotspotId, 0) {}

// Turns presses inside the rectangle into notifications for the window; whatever it doesn't deal
// with goes to the base handler.
int CHotspotWidget::HandleMessage(EventMessage& msg) {
  if (!(flags & WIDGET_MOUSE_SENSITIVE) || (flags & WIDGET_WITHDRAWN)) return BaseHandleMessage(msg);
  // This flag blocks the left button only. Right presses and releases are still reported, so a
  // spot that ignores input can still offer its help.
  const bool ignored = (flags & WIDGET_INPUT_IGNORED) != 0;
  switch (msg.type) {
    case INPUT_LEFT_DOWN:
      if (ignored) return BaseHandleMessage(msg);
      if (!ContainsPoint(msg)) return MSG_NOT_HANDLED;
      return ToPressNotification(msg, false);
    case INPUT_RIGHT_DOWN:
      if (!ContainsPoint(msg)) return MSG_NOT_HANDLED;
      return ToPressNotification(msg, true);
    case INPUT_LEFT_UP:
    case INPUT_RIGHT_UP:
      if (msg.type == INPUT_LEFT_UP && ignored) return BaseHandleMessage(msg);
      // A release counts only when this widget holds the press. The pointer's position isn't
      // tested again, so letting go outside the rectangle still reports a click.
      if (!(flags & WIDGET_PRESSED)) return MSG_NOT_HANDLED;
      // Cleared before notifying, so one press yields one click.
      flags &= static_cast<uint16_t>(~WIDGET_PRESSED);
      ToNotification(msg, WIDGET_NOTE_CLICKED);
      return MSG_HANDLED_WITH_RESULT;
    default:
      return BaseHandleMessage(msg);
  }
}

// --- The pop-ups -------------------------------------------------------------------------------------------

void CBonusDlg::AddTitle(const char* title) {
  // Uses width, so LayoutFrame has to come first; the same goes for AddTexts.
  Own(Label(10, 26, width - 20, 36, title ? title : "", "medfont.fnt"));
}

void CBonusDlg::AddTexts(const char* name, const char* description) {
  Own(Label(10, 95, width - 20, 18, name ? name : "", "smalfont.fnt"));
  // The description takes all the height left below y 120, which is 30 pixels in a pop-up 150
  // high.
  Own(Label(15, 120, width - 30, height - 120, description ? description : "", "smalfont.fnt"));
}

bool CBonusDlg::InitWithSprite(const char* title, CSprite* sprite, int32_t frame, const char* name,
                               const char* description) {
  // The numbers centre the box on an 800 by 600 screen: 300 + 200 + 300 and 225 + 150 + 225. A
  // failed layout returns before any widget is made.
  if (!LayoutFrame(300, 225, 200, 150)) return false;
  AddTitle(title);
  const int32_t spriteWidth = sprite ? sprite->Width : 0;
  // Centred by the sprite's own width: a 48 pixel sprite in a 200 pixel box starts at 76. A null
  // sprite counts as width 0.
  Own(new CSpriteWidget(I16((width - spriteWidth) / 2), 60, sprite, frame));
  AddTexts(name, description);
  return true;
}

bool CBonusDlg::InitWithPicture(const char* title, Bitmap816* picture, const char* name,
                                const char* description) {
  if (!LayoutFrame(300, 225, 200, 150)) return false;
  AddTitle(title);
  const int32_t pictureWidth = picture ? picture->Width : 0;
  Own(new CBitmapWidget(I16((width - pictureWidth) / 2), 60, picture));
  AddTexts(name, description);
  return true;
}

// Shows the town's picture and name above one small icon and name for each of its creature levels.
// An invalid town type still gives a full page, with blank names.
bool CTownDlg::Init(CSprite* townSprite, int32_t frame, int32_t townType) {
  if (!LayoutFrame(272, 140, 256, 320)) return false;
  Own(Label(10, 26, width - 20, 36, Text(kTownTitle), "medfont.fnt"));
  const int32_t spriteWidth = townSprite ? townSprite->Width : 0;
  Own(new CSpriteWidget(I16((width - spriteWidth) / 2), 60, townSprite, frame));
  Own(Label(10, 95, width - 20, 18, TownName(townType), "smalfont.fnt"));
  Own(Label(10, 127, width - 20, 36, Text(kTownCreaturesTitle), "medfont.fnt"));
  for (int32_t i = 0; i < kTownLevels; ++i) {
    // The town type is checked before the lookup; -1 marks a level without a known creature.
    const int32_t kind = townType >= 0 && townType < TOWN_FACTIONS ? GetFactionCreature(townType, i) : -1;
    const bool firstLine = i < 3;
    // In a box 256 wide the first line starts its icons at 60, 112 and 164, the second at 40, 92,
    // 144 and 196.
    const int32_t iconX = firstLine ? width / 2 - 68 + 52 * i : width / 2 - 88 + 52 * (i - 3);
    const int32_t iconY = firstLine ? 159 : 235, nameY = firstLine ? 193 : 267;
    auto* icon = new iconWidget(I16(iconX), I16(iconY), 32, 32, I16(i), "cprsmall.def", 0, 0, false, 0, ICON_MODE_CORNER);
    // Creature pictures start at frame 2 of this sprite, so creature 0 shows frame 2 and an
    // unknown creature (-1) shows frame 1.
    icon->SetFrame(kind + 2);
    Own(icon);
    const char* name =
        kind >= 0 && kind < CREATURE_KIND_COUNT ? gCreatureTable[kind].singularName.get() : nullptr;
    // The label is as wide as the 52 pixel icon step and starts 10 pixels left of the 32 pixel
    // icon, which centres the name under it.
    Own(Label(iconX - 10, nameY, 52, 32, name ? name : "", "tiny.fnt"));
  }
  return true;
}

int32_t TeamPopupHeight(int32_t teamCount) {
  // Rounds up to the next multiple of 64 above 50 pixels a team plus 56. Two teams need 156 and
  // get 192; four need exactly 256 and get 320, since an exact fit still gains a step.
  return ((teamCount * 50 + 56) / 64 + 1) * 64;
}

// Groups the playable colours into one bit mask per team, ordered by each team's lowest colour.
// Colours 0, 1 and 2 on teams 0, 1 and 0 give the masks 5 and 2. It resets its results first, so
// it can be called again.
void CTeamAlignmentDlg::ComputeTeams(const type_map_header& header, const type_game_setup& setup) {
  std::fill(std::begin(teamMasks), std::end(teamMasks), 0);
  teamCount = 0;
  // The seat is read as a signed byte, so a stored 255 counts as -1 and the colour is left out.
  auto playable = [&setup](int c) { return static_cast<int8_t>(setup.humanSeat[c]) >= 0; };
  int32_t placed = 0;
  for (int c = 0; c < MAX_PLAYERS; ++c) {
    // A colour already taken into an earlier team must not start another. Each team therefore uses
    // up at least one colour, and there are at most MAX_PLAYERS of them.
    if (!playable(c) || (placed & (1 << c))) continue;
    int32_t mask = 1 << c;
    placed |= 1 << c;
    for (int j = c + 1; j < MAX_PLAYERS; ++j) {
      if (!playable(j) || header.TeamOf(j) != header.TeamOf(c)) continue;
      mask |= 1 << j;
      placed |= 1 << j;
    }
    teamMasks[teamCount++] = mask;
  }
}

bool CTeamAlignmentDlg::Init() {
  // Needs the count and masks from ComputeTeams, which must have run before.
  const int32_t b = TeamPopupHeight(teamCount);
  if (!LayoutFrame(272, (600 - b) / 2, 256, b)) return false;
  Own(Label(10, 20, width - 20, 36, Text(kTeamsTitle), "medfont.fnt"));
  for (int32_t k = 0; k < teamCount; ++k) {
    // The number shown is the position in the list counted from 1, not the map's own team number.
    Own(Label(10, 56 + 50 * k, width - 20, 18, FormatGeneralText(kTeamLabel, {k + 1}), "smalfont.fnt"));
    int32_t members = 0;
    for (int c = 0; c < MAX_PLAYERS; ++c)
      if (teamMasks[k] & (1 << c)) ++members;
    int32_t m = 0;
    for (int c = 0; c < MAX_PLAYERS; ++c) {
      if (!(teamMasks[k] & (1 << c))) continue;
      // Flags are 15 wide and 18 apart, so a row of them spans 18 * members - 3. Three flags in a
      // 256 wide box span 51 and start at 102, 120 and 138. Only members advance m, which keeps
      // the row free of gaps.
      const int32_t flagX = (width - (18 * members - 3)) / 2 + 18 * m++;
      auto* flag = new iconWidget(I16(flagX), I16(76 + 50 * k), 15, 20, -1, "itgflags.def", 0, 0, false, 0, ICON_MODE_CORNER);
      flag->SetFrame(c);
      Own(flag);
    }
  }
  return true;
}

std::string GetResourceBonusName(int32_t townType) {
  const int i = ResourceTownIndex(townType);
  return Text(i >= 0 ? kResourceNames[i] : kPlainResourceName);
}

std::string GetResourceBonusDescription(int32_t townType) {
  const int i = ResourceTownIndex(townType);
  return Text(i >= 0 ? kResourceDescriptions[i] : kPlainResourceDescription);
}

// The town type matters only for the resource bonus, whose name, description and star all depend
// on it.
type_bonus_popup_texts BonusPopupTexts(int32_t bonus, int32_t townType) {
  type_bonus_popup_texts texts;
  switch (bonus) {
    case 0:
      texts = {Text(kBonusTitles[0]), "", Text(kArtifactDescription), kArtifactFrame};
      break;
    case 1:
      texts = {Text(kBonusTitles[1]), Text(kGoldName), Text(kGoldDescription), kGoldFrame};
      break;
    case 2:
      // The star frame is the town type itself; a random town (-1) has no frame and borrows frame
      // 0.
      texts = {Text(kBonusTitles[2]), GetResourceBonusName(townType), GetResourceBonusDescription(townType),
               townType == -1 ? 0 : townType};
      break;
    case 3:
      texts = {Text(kBonusTitles[3]), "", Text(kRandomDescription), kRandomFrame};
      break;
    default:
      // An unknown bonus still gives a page, with blank texts and the artifact's star.
      texts = {"", "", "", kArtifactFrame};
      break;
  }
  return texts;
}

const char* SetupPopupKindName(int32_t kind) {
  switch (kind) {
    case SETUP_POPUP_HERO:
      return "hero";
    case SETUP_POPUP_RANDOM_HERO:
      return "randomhero";
    case SETUP_POPUP_TOWN:
      return "town";
    case SETUP_POPUP_RANDOM_TOWN:
      return "randomtown";
    case SETUP_POPUP_BONUS:
      return "bonus";
    case SETUP_POPUP_TEAMS:
      return "teams";
    default:
      return "none";
  }
}

// --- Running them ------------------------------------------------------------------------------------------

bool ShowSetupHeroPopup(int32_t portraitHero, const char* heroName, int32_t hero) {
  // This hero indexes the game's hero and specialty tables, so a bad value stops here, whereas a
  // bad portrait only falls back to this hero's own.
  if (hero < 0 || hero >= HERO_COUNT || !gpGame) return false;
  const int32_t shown = portraitHero >= 0 && portraitHero < HERO_TRAITS_COUNT ? portraitHero : hero;
  const int32_t heroClass = gpGame->heroes[hero].heroClass;
  const char* className =
      heroClass >= 0 && heroClass < HERO_CLASS_COUNT ? gHeroClassTable[heroClass].name.c_str() : "";
  // Without a name of the row's own, the hero's name in the game.
  const char* name = heroName && *heroName ? heroName : gpGame->heroes[hero].name;
  CHeroDlg dialog;
  if (!dialog.Init(gHeroTraitsTable[shown].smallPortrait.c_str(), name, "un44.def", hero,
                   gHeroSpecialtyTable[hero].texts[0], className))
    return false;
  RunPopup(dialog, SETUP_POPUP_HERO);
  return true;
}

namespace {

bool ShowPicturePage(int32_t kind, int titleLine, const char* pictureName, int descriptionLine) {
  // Must be paired with the Release below on every path, also when the dialog fails to initialise.
  Bitmap816* picture = ResourceManager::GetBitmap8(pictureName);
  const std::string title = Text(titleLine), name = Text(kRandomWord), description = Text(descriptionLine);
  bool shown = false;
  {
    // The inner scope destroys the dialog before the picture is released, because its
    // CBitmapWidget keeps a plain pointer to it. The sprite pop-ups below use the same order.
    CBonusDlg dialog;
    if (dialog.InitWithPicture(title.c_str(), picture, name.c_str(), description.c_str())) {
      RunPopup(dialog, kind);
      shown = true;
    }
  }
  if (picture) ResourceManager::Release(picture);
  return shown;
}

}  // namespace

bool ShowSetupRandomHeroPopup() {
  return ShowPicturePage(SETUP_POPUP_RANDOM_HERO, kRandomHeroTitle, "hpsrand1.pcx", kRandomHeroDescription);
}

bool ShowSetupTownPopup(int32_t townType) {
  // A random town has no creatures to list, so it gets the plain picture page instead of CTownDlg.
  if (townType == -1)
    return ShowPicturePage(SETUP_POPUP_RANDOM_TOWN, kRandomTownTitle, "hpsrand0.pcx", kRandomTownDescription);
  if (townType < 0 || townType >= TOWN_FACTIONS) return false;
  CSprite* towns = ResourceManager::GetSprite("itpa.def");
  bool shown = false;
  {
    CTownDlg dialog;
    // Each town type takes two frames of this sprite, after two leading ones: type 0 shows frame
    // 2, type 3 frame 8.
    if (dialog.Init(towns, 2 * townType + 2, townType)) {
      RunPopup(dialog, SETUP_POPUP_TOWN);
      shown = true;
    }
  }
  if (towns) ResourceManager::ReleaseSprite(towns);
  return shown;
}

bool ShowSetupBonusPopup(int32_t bonus, int32_t townType) {
  const type_bonus_popup_texts texts = BonusPopupTexts(bonus, townType);
  CSprite* stars = ResourceManager::GetSprite("ScnrStar.def");
  bool shown = false;
  {
    CBonusDlg dialog;
    if (dialog.InitWithSprite(texts.title.c_str(), stars, texts.frame, texts.name.c_str(),
                              texts.description.c_str())) {
      RunPopup(dialog, SETUP_POPUP_BONUS);
      shown = true;
    }
  }
  if (stars) ResourceManager::ReleaseSprite(stars);
  return shown;
}

bool ShowSetupTeamsPopup(const type_map_header& header, const type_game_setup& setup) {
  CTeamAlignmentDlg dialog;
  // Has to precede Init, which sizes the box from the team count.
  dialog.ComputeTeams(header, setup);
  if (!dialog.Init()) return false;
  RunPopup(dialog, SETUP_POPUP_TEAMS);
  return true;
}

// Only decides and shows nothing. An unhandled choice leaves the click to the base window; a
// handled one without refresh swallows it; one with refresh has the screen repainted even if no
// page was picked.
type_setup_popup_choice ChooseSetupPopup(int32_t id, bool loadMode, const type_game_setup& setup,
                                         const type_setup_row_view* view) {
  type_setup_popup_choice choice;
  choice.handled = true;
  // Right clicks on the list's rows are swallowed: handled, with no page chosen.
  if (id >= SELECTION_ID_FIRST_ROW && id < SELECTION_ID_FIRST_ROW + SELECTION_LIST_ROWS) return choice;
  if (id == SETUP_ID_ALLIANCE_STRIP) {
    choice.kind = SETUP_POPUP_TEAMS;
    choice.refresh = true;
    return choice;
  }
  const bool heroSpot = id >= SETUP_ID_FIRST_HERO_SPOT && id < SETUP_ID_FIRST_HERO_SPOT + MAX_PLAYERS;
  const bool townSpot = id >= SETUP_ID_FIRST_TOWN_SPOT && id < SETUP_ID_FIRST_TOWN_SPOT + MAX_PLAYERS;
  const bool bonusSpot = id >= SETUP_ID_FIRST_BONUS_SPOT && id < SETUP_ID_FIRST_BONUS_SPOT + MAX_PLAYERS;
  if (!heroSpot && !townSpot && !bonusSpot) {
    choice.handled = false;
    return choice;
  }
  // A map's rows are the player rows' to describe: without them there is nothing to show.
  if (!loadMode && !view) {
    choice.handled = false;
    return choice;
  }
  // From here on view can be null only in load mode, so the map branches use it unchecked while
  // the load branches must test it or read the setup.
  if (heroSpot) {
    const int c = id - SETUP_ID_FIRST_HERO_SPOT;
    if (loadMode) {
      // The saved hero is a byte read as signed, so 255 means -1, no hero.
      const int32_t saved = static_cast<int8_t>(setup.startingHero[c]);
      const int32_t shown = view ? view->rowHero : saved;
      choice.refresh = true;
      if (shown == -1 || saved == -1) return choice;
      // The saved hero and the one the row shows travel separately and may differ. With no view
      // the name stays empty, and ShowSetupHeroPopup then takes the hero's name from the game.
      choice = {SETUP_POPUP_HERO, true, true, saved, shown, -1, 3, view ? view->rowHeroName : ""};
      return choice;
    }
    // With no hero choice, no starting hero to give and no hero in the slot, the click is
    // swallowed without a repaint.
    if (view->heroChoice == -1 && !view->givesStartingHero && view->slotHero == -1) return choice;
    choice.refresh = true;
    if (view->rowHero == -1) {
      choice.kind = SETUP_POPUP_RANDOM_HERO;
      return choice;
    }
    // The row shows a hero but has none to describe: no page, only the repaint.
    if (view->rowHeroForHelp == -1) return choice;
    choice = {SETUP_POPUP_HERO, true, true, view->rowHeroForHelp, view->rowHero, -1, 3, view->rowHeroName};
    return choice;
  }
  choice.refresh = true;
  if (townSpot) {
    const int c = id - SETUP_ID_FIRST_TOWN_SPOT;
    const int32_t town = loadMode ? setup.townChoice[c] : view->rowTown;
    choice.kind = town == -1 ? SETUP_POPUP_RANDOM_TOWN : SETUP_POPUP_TOWN;
    choice.town = town;
    return choice;
  }
  const int c = id - SETUP_ID_FIRST_BONUS_SPOT;
  choice.kind = SETUP_POPUP_BONUS;
  // Read as a signed byte in load mode, so a stored 255 becomes -1 and ends in the default page of
  // BonusPopupTexts.
  choice.bonus = loadMode ? static_cast<int8_t>(setup.startingBonus[c]) : view->bonusChoice;
  choice.town = loadMode ? setup.townChoice[c] : view->rowTown;
  return choice;
}

// The header and setup serve the teams page alone; the other pages live entirely off the choice.
// Returns false when the choice names no page or the page could not be shown.
bool RunSetupPopup(const type_setup_popup_choice& choice, const type_map_header& header,
                   const type_game_setup& setup) {
  switch (choice.kind) {
    case SETUP_POPUP_HERO:
      return ShowSetupHeroPopup(choice.portraitHero, choice.heroName.c_str(), choice.hero);
    case SETUP_POPUP_RANDOM_HERO:
      return ShowSetupRandomHeroPopup();
    case SETUP_POPUP_TOWN:
    case SETUP_POPUP_RANDOM_TOWN:
      return ShowSetupTownPopup(choice.town);
    case SETUP_POPUP_BONUS:
      return ShowSetupBonusPopup(choice.bonus, choice.town);
    case SETUP_POPUP_TEAMS:
      return ShowSetupTeamsPopup(header, setup);
    default:
      return false;
  }
}

// --- The selection screen's right clicks -------------------------------------------------------------------

bool TSingleSelectionWindow::ShowWidgetHelp(int32_t id) {
  if (!gpGame) return CHeroWindowEx::ShowWidgetHelp(id);
  type_setup_row_view view;
  const bool rowSpot = id >= SETUP_ID_FIRST_HERO_SPOT && id < SETUP_ID_FIRST_BONUS_SPOT + MAX_PLAYERS;
  // Relies on the hero, town and bonus ids following one another in blocks of MAX_PLAYERS. With 8
  // players, an id 10 past the first hero spot is the town spot of colour 2. For other ids the
  // value is meaningless, and rowSpot keeps it from being used.
  const int32_t colour = (id - SETUP_ID_FIRST_HERO_SPOT) % MAX_PLAYERS;
  const bool haveView = rowSpot && gSetupRowView && gSetupRowView(colour, view);
  const type_setup_popup_choice choice = ChooseSetupPopup(id, loadMode, gpGame->setup, haveView ? &view : nullptr);
  if (!choice.handled) {
    if (!CHeroWindowEx::ShowWidgetHelp(id)) return true;
  } else {
    if (!choice.refresh) return true;
    // The old value is put back rather than cleared, so a pop-up opened over another doesn't end
    // the outer one's hold on the lobby.
    const bool wasOpen = lobby.popupOpen;
    lobby.popupOpen = true;
    // The result is ignored on purpose of the flow below: the repaint happens whether or not a
    // page appeared.
    RunSetupPopup(choice, PanelHeader(), gpGame->setup);
    lobby.popupOpen = wasOpen;
  }
  // What the pop-up covered is painted again, and what the lobby held back while it was up.
  RefreshLobbyChat();
  // Skipped while an outer pop-up is still up; that one's own closing has to do it.
  if (!lobby.popupOpen) PopupClosed();
  if (shown && gpWindowManager) {
    // Widgets first, then the scenario panel over them, and only then is the finished window area
    // copied to the screen.
    DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    DrawScenarioPanel();
    gpWindowManager->UpdateScreenRegion(x, y, width, height);
  }
  return true;
}

// --- The wait for the host -----------------------------------------------------------------------------

int32_t CHostWaitDlg::WaitForSender(int32_t networkId) {
  // The sender and the empty buffer must be set before the modal run, since ProcessMessage
  // compares against one and fills the other. Without a window manager there is no wait and the
  // result is 0.
  awaitedSender = networkId;
  kept.clear();
  SetUp(LOBBY_HOST_STARTING_TEXT, ChooseCreature());
  if (gpWindowManager) RunModal(false);
  return gpWindowManager ? gpWindowManager->result : 0;
}

// Takes at most one network message per call, so the animation and idle work keep running between
// messages.
int CHostWaitDlg::ProcessMessage(EventMessage& msg) {
  StepAnimation();
  IdleTick();
  kept.clear();
  // When the network game is gone the wait ends with kept empty, which tells this case from a
  // message that arrived.
  if (!gNetworkGame) return MakeCloseCommand(msg);
  if (!PopNetMsg(kept, true)) return 0;
  NetMsgHeader header;
  // The awaited message stays in kept as the dialog closes, ready for whoever started the wait.
  // One whose header can't be read is dropped like one from another sender.
  if (ReadNetMsgHeader(kept, header) && header.senderId == awaitedSender) return MakeCloseCommand(msg);
  DropPeerMessage(kept, "a message from another machine than the awaited one while waiting");
  kept.clear();
  return 0;
}
