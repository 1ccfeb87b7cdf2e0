// The town screen window, its set-up for a town, the info panel and the full refresh.
#include "town/townscreen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "adventure/resourcedisplay.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/map.h"
#include "game/town.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/sideareas.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "town/armystrip.h"
#include "town/buildingname.h"
#include "town/townmgr.h"

namespace {

constexpr int kStatusStartText = 51;        // the status line when the screen opens
constexpr int kPanelStatusText = 589;       // a panel creature's hint
constexpr int kPanelGrowthText = 590;       // its growth
constexpr int kPanelBaseText = 591;         // the growth it has of its own
constexpr int kPanelExtraGrowthText = 592;  // growth the map's dwellings add
constexpr int32_t kListFrameStep = 32;
// The three entries stand at y 430, 462 and 494, and the last ends at 526, where the constructor
// puts the scroll-down button. Changing the step or the start means moving the buttons too.
constexpr int32_t kListFirstY = 430;

type_player* LocalPlayerRecord() {
  return gpGame ? GetLocalPlayerRecord() : nullptr;
}

// The clamp keeps loops over the player's towns inside the array, and a null player counts as
// having no towns, so callers can test an index against this before they touch the player.
int LocalTownCount(const type_player* player) {
  return player ? std::clamp<int>(player->townCount, 0, PLAYER_MAX_TOWNS) : 0;
}

// The town's place in the local player's list, -1 when it is not there.
int IndexInLocalList(const type_town* town) {
  const type_player* player = LocalPlayerRecord();
  if (!town || !player) return -1;
  for (int i = 0; i < LocalTownCount(player); ++i)
    if (player->towns[i] == static_cast<int8_t>(town->id)) return i;
  return -1;
}

template <typename T>
T* Made(T* made) {
  if (!made) OutOfMemory();
  return made;
}

std::string FormatText(int line, std::initializer_list<FormatArg> args) {
  return FormatGeneralText(line, args);
}

}  // namespace

// An enlarged width of 1066 gives (1066 - 800) / 2 = 133. Code that turns screen points into
// window or hit map points has to subtract the same value.
int32_t TownScreenOffset() {
  return (vorlix_getEnlargedWidth() - TOWN_SCREEN_WIDTH) / 2;
}

TTownScreenWindow::TTownScreenWindow()
    : heroWindow(TownScreenOffset(), 0, TOWN_SCREEN_WIDTH, TOWN_SCREEN_HEIGHT, WINDOW_BASE),
      hitMap(TOWN_HIT_MAP_SIZE, 0) {
  const type_player* player = LocalPlayerRecord();
  const int count = LocalTownCount(player);
  // Puts the shown town in the middle of the three entries where the list allows it. With 5 towns
  // and the shown one at index 4, min(3, 2) starts the list at 2, so entries 2, 3 and 4 show. With
  // fewer than three towns, or a town that is not in the list, the value goes negative and max
  // makes it 0.
  firstTownIndex =
      std::max(0, std::min(IndexInLocalList(gpTownManager ? gpTownManager->town : nullptr) - 1, count - 3));
  // The member initialiser leaves zeros, which would read as creature kind 0; -1 is what marks a
  // slot as empty.
  std::fill(std::begin(panelKinds), std::end(panelKinds), -1);
  // Each widget is recorded twice: in the window's own list and in created_, which tells the
  // destructor what to delete. The building hit widgets join the window later through AddWidget
  // and stay out of created_, because their sprites delete them.
  auto add = [this](widget* w) {
    created_.push_back(w);
    widgets.push_back(w);
    return w;
  };
  auto icon = [&](int16_t x, int16_t y, int16_t w, int16_t h, int16_t id, const char* def, int32_t frame) {
    return static_cast<iconWidget*>(
        add(new iconWidget(x, y, w, h, id, def, frame, 0, false, 0, ICON_MODE_CORNER)));
  };
  auto label = [&](int16_t x, int16_t y, int16_t w, int16_t h, const char* text, const char* fontName,
                   int32_t colour, int16_t id, int32_t alignment) {
    return static_cast<textWidget*>(
        add(new textWidget(x, y, w, h, text, fontName, colour, id, alignment, 0, 0)));
  };
  add(new border(0, 0, 800, 375, TOWN_ID_AREA, 1));
  add(new bitmapBorder(0, 374, 800, 226, TOWN_ID_PANEL, "townscrn.pcx"));
  icon(241, 387, 58, 64, STRIP_ID_CREST, "crest58.def", 0);
  add(new bitmapBorder(241, 387, 58, 64, STRIP_ID_UPPER_PORTRAIT, nullptr));
  icon(241, 387, 58, 64, STRIP_ID_UPPER_PORTRAIT_FRAME, "twcrport.def", 1);
  add(new bitmapBorder(241, 483, 58, 64, STRIP_ID_LOWER_PORTRAIT, nullptr));
  icon(241, 483, 58, 64, STRIP_ID_LOWER_PORTRAIT_FRAME, "twcrport.def", 1);
  for (int k = 0; k < TOWN_LIST_ENTRIES; ++k)
    icon(744, static_cast<int16_t>(kListFirstY + kListFrameStep * k), 48, 32,
         static_cast<int16_t>(TOWN_ID_LIST_FIRST + k), "ITPA.def", 0);
  icon(744, 494, 48, 32, TOWN_ID_LIST_FRAME, "ITPA.def", 1);
  icon(15, 387, 58, 64, TOWN_ID_PICTURE, "itpt.def", 0);
  icon(80, 413, 38, 38, TOWN_ID_HALL, "itmtl.def", 0);
  icon(122, 413, 38, 38, TOWN_ID_FORT, "itmcl.def", 0);
  label(163, 434, 64, 18, nullptr, "smalfont.fnt", 1, TOWN_ID_GOLD, 5);
  // A slot's text sits directly under its 32-pixel picture, and both use the slot number k as
  // offset from their first id.
  for (int k = 0; k < TOWN_PANEL_SLOTS; ++k)
    panelIcons[k] = icon(gTownPanelPositions[k][0], gTownPanelPositions[k][1], 32, 32,
                         static_cast<int16_t>(TOWN_ID_PANEL_PICTURE + k), "cprsmall.def", 0);
  for (int k = 0; k < TOWN_PANEL_SLOTS; ++k)
    panelTexts[k] = label(gTownPanelPositions[k][0], static_cast<int16_t>(gTownPanelPositions[k][1] + 32), 32,
                          20, nullptr, "smalfont.fnt", 4, static_cast<int16_t>(TOWN_ID_PANEL_TEXT + k), 1);
  // Row 0 is the upper army row at y 387 and row 1 the lower at y 483. Each has seven slots 62
  // pixels apart, from x 305 to 305 + 62 * 6 = 677, and each slot is a picture, a count and a
  // frame in three separate id ranges, so a slot number can be had from an id by subtracting the
  // range's first id.
  for (int row = 0; row < 2; ++row) {
    const int16_t y = row ? 483 : 387;
    const int16_t pictures = row ? STRIP_ID_LOWER_PICTURE : STRIP_ID_UPPER_PICTURE;
    const int16_t counts = row ? STRIP_ID_LOWER_COUNT : STRIP_ID_UPPER_COUNT;
    const int16_t frames = row ? STRIP_ID_LOWER_FRAME : STRIP_ID_UPPER_FRAME;
    for (int k = 0; k < 7; ++k)
      icon(static_cast<int16_t>(305 + 62 * k), y, 58, 64, static_cast<int16_t>(pictures + k), "twcrport.def",
           0);
    for (int k = 0; k < 7; ++k)
      label(static_cast<int16_t>(305 + 62 * k), static_cast<int16_t>(y + 49), 58, 20, "0", "Verd10B.fnt", 4,
            static_cast<int16_t>(counts + k), 2);
    for (int k = 0; k < 7; ++k)
      icon(static_cast<int16_t>(305 + 62 * k), y, 58, 64, static_cast<int16_t>(frames + k), "twcrport.def",
           1);
  }
  add(new button(744, 414, 48, 16, TOWN_ID_LIST_UP, "iam014.def", 0, 1, 0, 0));
  add(new button(744, 526, 48, 16, TOWN_ID_LIST_DOWN, "iam015.def", 0, 1, 0, 0));
  add(new button(744, 382, 48, 30, TOWN_ID_SPLIT, "tsbtns.def", 0, 1, 0, 100));
  auto* leave =
      static_cast<button*>(add(new button(744, 544, 48, 30, TOWN_ID_LEAVE, "tsbtns.def", 4, 5, 1, 13)));
  leave->hotKeys.push_back(27);
  add(new bitmapBackedTextWidget(7, 555, 734, 19, nullptr, "smalfont.fnt", 1, TOWN_ID_STATUS, 1, 0, 0,
                                 "TStatBar.pcx"));
  label(85, 387, 147, 20, nullptr, "medfont.fnt", 1, TOWN_ID_NAME, 0);
  for (widget* w : widgets)
    if (!w) OutOfMemory();
  LinkWidgets();
}

TTownScreenWindow::~TTownScreenWindow() {
  for (widget* w : created_) {
    // Unlinked before it is deleted, so that the base class is not left with a pointer to a freed
    // widget.
    RemoveWidget(w);
    delete w;
  }
}

void TTownScreenWindow::UpdateTownListEntry(int k) {
  const type_player* player = LocalPlayerRecord();
  const int index = firstTownIndex + k;
  const int id = TOWN_ID_LIST_FIRST + k;
  // The count is 0 without a player, so the index test also keeps the null player from being
  // dereferenced.
  type_town* town =
      index < LocalTownCount(player) && gpGame ? gpGame->GetTown(player->towns[index]) : nullptr;
  if (!town) {
    SendCommand(ICON_CMD_SET_FRAME, id, 0);
    SendCommand(WIDGET_CMD_CLEAR_FLAGS, id, WIDGET_MOUSE_SENSITIVE);
    return;
  }
  SendCommand(WIDGET_CMD_SET_FLAGS, id, WIDGET_MOUSE_SENSITIVE);
  // Frame 0 is the empty entry and frame 1 the highlight used by TOWN_ID_LIST_FRAME, so the
  // portraits start at 2.
  SendCommand(ICON_CMD_SET_FRAME, id, 2 + town->PortraitFrame());
  // There is one highlight widget for all entries; it is moved to the row of the shown town and
  // made visible here.
  if (index == gCurrentTownIndex) {
    SendCommand(WIDGET_CMD_SET_FLAGS, TOWN_ID_LIST_FRAME, WIDGET_DRAWN);
    SendCommand(WIDGET_CMD_SET_Y, TOWN_ID_LIST_FRAME, kListFirstY + kListFrameStep * k);
  }
}

void TTownScreenWindow::UpdateTownList() {
  // Hidden before the entries are filled, because only the entry of the shown town turns it on
  // again. When that town is scrolled out of view no entry does, and the highlight stays hidden.
  SendCommand(WIDGET_CMD_CLEAR_FLAGS, TOWN_ID_LIST_FRAME, WIDGET_DRAWN);
  for (int k = 0; k < TOWN_LIST_ENTRIES; ++k) UpdateTownListEntry(k);
  const int count = LocalTownCount(LocalPlayerRecord());
  SendCommand(firstTownIndex == 0 ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, TOWN_ID_LIST_UP,
              WIDGET_DISABLED);
  // With 5 towns the list can start at 2 at the latest, so the button is disabled from there on.
  // With three towns or fewer it is disabled at the very start.
  SendCommand(firstTownIndex >= count - 3 ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, TOWN_ID_LIST_DOWN,
              WIDGET_DISABLED);
  DrawWidgets(false, TOWN_ID_LIST_FIRST, TOWN_ID_LIST_FRAME);
}

void TTownScreenWindow::ShowCreaturePanelInfo(int slot) {
  // Kind -1 is a hidden slot, which has no creature to describe.
  if (slot < 0 || slot >= TOWN_PANEL_SLOTS || panelKinds[slot] == -1) return;
  const iconWidget* picture = panelIcons[slot];
  // The long growth text is preferred; the short status text stands in when there is none.
  const char* text = picture->helpText && *picture->helpText ? picture->helpText : picture->statusText;
  ShowNormalDialog(text ? text : "", 4, picture->ScreenX() + picture->width, picture->ScreenY(), 21,
                   panelKinds[slot], -1, 0, 0, 0, -1);
}

void TTownScreenWindow::FillCreaturePanel(type_town& town) {
  std::fill(std::begin(panelKinds), std::end(panelKinds), -1);
  const int faction = std::clamp<int>(town.faction, 0, TOWN_FACTIONS - 1);
  int slot = 0;
  // Fills the next free slot and moves on, so the caller must have checked that slot is below
  // TOWN_PANEL_SLOTS. The two strings go into members first because the widgets are given pointers
  // into them, which have to stay valid after this call returns.
  auto fill = [&](int kind, int32_t growth, std::string help) {
    panelStatus_[slot] = FormatText(kPanelStatusText, {GetCreatureName(kind, 1)});
    panelHelp_[slot] = std::move(help);
    // Creature pictures begin at frame 2 of the sheet: kind 10 is frame 12.
    panelIcons[slot]->SetFrame(kind + 2);
    panelIcons[slot]->SetVisible(true);
    snprintf(gTextBuffer, sizeof gTextBuffer, "+%d", growth);
    panelTexts[slot]->SetText(gTextBuffer);
    panelTexts[slot]->SetVisible(true);
    for (widget* w : {static_cast<widget*>(panelIcons[slot]), static_cast<widget*>(panelTexts[slot])})
      w->SetHelpTexts(panelStatus_[slot].c_str(), panelHelp_[slot].c_str(), false);
    panelKinds[slot] = kind;
    ++slot;
  };
  for (int level = 0; level < 7 && slot < TOWN_PANEL_SLOTS; ++level) {
    if (!town.Usable(BUILDING_DWELLING_1 + level)) continue;
    // Dwellings 0 to 6 are the basic ones and 7 to 13 their upgrades, so a usable upgrade at level
    // 2 makes this 9 and the panel shows the upgraded creature alone. A level without a usable
    // dwelling takes no slot, and the later ones move up.
    const int dwelling = town.Usable(BUILDING_UPGRADED_DWELLING_1 + level) ? level + 7 : level;
    const int kind = GetFactionCreature(faction, dwelling);
    if (!IsCreatureKind(kind)) continue;
    const int32_t growth = town.GetWeeklyGrowth(dwelling);
    const int32_t base = gCreatureTable[kind].growth;
    const char* name = GetCreatureName(kind, 1);
    std::string help = FormatText(kPanelGrowthText, {name, static_cast<int>(growth)});
    if (growth > base) {
      help += FormatText(kPanelBaseText, {static_cast<int>(base)});
      // Growth above the base is explained line by line, and each source found is taken off the
      // remainder. With growth 20 and base 8 the remainder is 12; a fortification's 4, a special
      // building's 3 and 1 extra leave 4, which the grail line then shows.
      int32_t remainder = growth - base;
      char line[160];
      const int32_t fortification = town.GetFortificationGrowth(kind);
      if (fortification > 0) {
        // Only the name depends on this choice; the amount has already been computed for whichever
        // fortification stands.
        const int fortBuilding = town.Built(BUILDING_CASTLE) ? BUILDING_CASTLE : BUILDING_CITADEL;
        snprintf(line, sizeof line, "\n%s %+d", GetBuildingName(faction, fortBuilding), fortification);
        help += line;
        remainder -= fortification;
      }
      const int32_t special = town.GetSpecialBuildingGrowth(dwelling);
      if (special > 0) {
        snprintf(line, sizeof line, "\n%s +%d",
                 GetBuildingName(faction, town.GetGrowthBuildingForDwelling(dwelling)), special);
        help += line;
        remainder -= special;
      }
      const int artifact = GrowthArtifactOfDwelling(dwelling);
      // An unowned town has a negative owner, and the artifact bonus is not asked for then.
      const int32_t artifacts = town.owner >= 0 ? town.GetArtifactGrowthBonus(dwelling) : 0;
      if (artifacts > 0 && artifact >= 0) {
        snprintf(line, sizeof line, "\n%s +%d", gArtifactTable[artifact].name.c_str(), artifacts);
        help += line;
        remainder -= artifacts;
      }
      if (town.extraGrowth[dwelling] > 0) {
        help += FormatText(kPanelExtraGrowthText, {static_cast<int>(town.extraGrowth[dwelling])});
        remainder -= town.extraGrowth[dwelling];
      }
      // The grail's share is not computed but is whatever the other sources leave over. A new
      // source of growth must therefore be subtracted above, or it would be shown under the
      // grail's name.
      if (remainder > 0 && town.Usable(BUILDING_GRAIL)) {
        snprintf(line, sizeof line, "\n%s %+d", GetBuildingName(faction, BUILDING_GRAIL), remainder);
        help += line;
      }
    }
    fill(kind, growth, std::move(help));
  }
  if (faction == 5 && town.Built(BUILDING_22) && slot < TOWN_PANEL_SLOTS) {
    // -1 means that no creature has been chosen yet; the choice is made here, the first time the
    // panel needs it. The slot shows "+0", as this dwelling adds no weekly growth of its own.
    if (town.outsideCreature == -1) town.PickExternalDwellingCreature();
    const int kind = town.outsideCreature;
    if (IsCreatureKind(kind)) fill(kind, 0, FormatText(kPanelGrowthText, {GetCreatureName(kind, 1), 0}));
  }
  // Slots used by an earlier fill are emptied completely, so that neither a picture nor a help
  // text of the previous state can still be reached.
  for (; slot < TOWN_PANEL_SLOTS; ++slot) {
    panelIcons[slot]->SetVisible(false);
    panelTexts[slot]->SetVisible(false);
    panelStatus_[slot].clear();
    panelHelp_[slot].clear();
    panelIcons[slot]->SetHelpTexts(nullptr, nullptr, false);
    panelTexts[slot]->SetHelpTexts(nullptr, nullptr, false);
  }
}

int ReadBuildingHitMap(const std::vector<uint16_t>& hitMap, int32_t widgetId, int32_t screenX,
                       int32_t screenY) {
  const int32_t offset = TownScreenOffset();
  // The widget id only tells that the pointer is over some building's rectangle. Those rectangles
  // can overlap, so the answer comes from the map and may be another building than widgetId.
  if (widgetId < 0 || widgetId >= BUILDING_COUNT) return -1;
  if (screenX < offset || screenX >= offset + TOWN_SCREEN_WIDTH || screenY < 0) return -1;
  // With an offset of 133 the point (143, 2) gives 2 * 800 + 143 - 133 = 1610. The product is
  // taken in 64 bits so that a large y cannot overflow before the range check below.
  const int64_t index = static_cast<int64_t>(screenY) * TOWN_SCREEN_WIDTH + screenX - offset;
  if (index >= TOWN_HIT_MAP_SIZE || index >= static_cast<int64_t>(hitMap.size())) return -1;
  // A stored 0 becomes -1 and so falls out as no building.
  const int building = hitMap[static_cast<size_t>(index)] - 1;
  return building >= 0 && building < BUILDING_COUNT ? building : -1;
}

// --- The manager's parts of the screen ----------------------------------------------------------------

void townManager::SetUpTownScreen() {
  // Runs in one order for every town: texts and icons, building pictures, army rows, dwelling
  // sprites, then a full refresh under a held screen and a fade in. A town of the faction already
  // loaded keeps its building pictures and only has them set to its own built state.
  if (!town || !window) return;
  type_town& t = *town;
  const uint32_t started = vorlix_getTicks();
  // Remembered before the loading starts, so that the time spent here can be given back at the
  // end.
  const bool timed = gTurnTimer.limit != 0 && gTurnTimer.start != 0;
  const int faction = std::clamp<int>(t.faction, 0, TOWN_FACTIONS - 1);
  t.UpdateShipyardBoatState();
  window->SendCommand(WIDGET_CMD_SET_TEXT, TOWN_ID_NAME, reinterpret_cast<intptr_t>(t.name));
  // The greeting stays on the status line through the refreshes until the mouse describes something.
  snprintf(statusText, sizeof statusText, "%s", GeneralText(kStatusStartText));
  window->SendCommand(WIDGET_CMD_SET_TEXT, TOWN_ID_STATUS, reinterpret_cast<intptr_t>(statusText));
  window->SendCommand(ICON_CMD_SET_FRAME, TOWN_ID_PICTURE, t.PortraitFrame());
  // Nothing is selected when a town opens, so there is no stack to split yet.
  window->SendCommand(WIDGET_CMD_SET_FLAGS, TOWN_ID_SPLIT, WIDGET_DISABLED);
  if (gpGame) window->SendCommand(WIDGET_CMD_PLAYER_COLOUR, TOWN_ID_PANEL, gpGame->GetLocalPlayer());

  // Does nothing when the screen is already held, so a caller that has faded out earlier does not
  // get a second fade. Otherwise the held flag set here stays on until the new picture is
  // complete.
  auto fadeOut = [] {
    if (!gpWindowManager || gpWindowManager->screenHeld) return;
    if (gpMouseManager) gpMouseManager->HideMouseCursor();
    gpWindowManager->FadeOut(true);
    gpWindowManager->screenHeld = true;
  };
  if (faction == loadedFaction) {
    for (int i = 0; i < buildingSpriteCount; ++i) buildingSprites[i]->ShowAsBuilt(t);
    fadeOut();
    DeleteArmyStrips();
  } else {
    // -1 means that no faction's graphics have been loaded, so there is nothing to release.
    if (loadedFaction != -1) ReleaseTownGraphics();
    if (resourceBar) resourceBar->Update(true, false);
    char name[32];
    snprintf(name, sizeof name, "%sBack.pcx", gTownBackgroundNames[faction]);
    backgroundBorder = Made(new bitmapBorder16(static_cast<int16_t>(TownScreenOffset()), 0, 800,
                                               TOWN_AREA_HEIGHT, TOWN_ID_AREA, name));
    const TownDrawOrder& order = gTownBuildingDrawOrder[faction];
    // Sprites are stored in drawing order with bad ids left out, so an index into buildingSprites
    // is not a building id; the id is in the sprite itself.
    for (int i = 0; i < order.count && buildingSpriteCount < BUILDING_COUNT; ++i) {
      const int building = order.buildings[i];
      if (!CheckedBuilding(building)) continue;
      auto* sprite =
          Made(new type_town_building_sprite(faction, building, gTownBuildingSpriteNames[faction][building]));
      buildingSprites[buildingSpriteCount++] = sprite;
      sprite->ShowAsBuilt(t);
      window->AddWidget(sprite->hitWidget);
    }
    // Here the fade comes after the new graphics are loaded, so the loading does not lengthen the
    // time the screen is dark.
    fadeOut();
    if (gpWindowManager) gpWindowManager->AddWindow(window, 0);
  }
  window->UpdateTownList();
  if (gpSoundManager) gpSoundManager->PlayMusic(gTownMusicNames[faction], 0, false);
  CreateArmyStrips();
  loadedFaction = faction;
  // CreateArmyStrips has just replaced the strips, so no selection or hover from the previous town
  // may survive.
  selectedStrip = targetStrip = hoverStrip = nullptr;
  selectedSlot = targetSlot = hoverSlot = STRIP_NO_SELECTION;
  // Must come before the loop, which reads dwellingLevel to choose each sprite.
  ComputeDwellingLevels();
  for (int level = 0; level < TOWN_DWELLING_LEVELS; ++level) {
    // The new sprite is taken before the old one is given back: a town of the same faction keeps them.
    CSprite* previous = dwellingSprites[level];
    const int kind = GetFactionCreature(faction, dwellingLevel[level]);
    dwellingSprites[level] =
        IsCreatureKind(kind) ? ResourceManager::GetSprite(gCreatureTable[kind].spriteName) : nullptr;
    if (previous) ResourceManager::ReleaseSprite(previous);
  }
  RefreshTownScreen();
  DrawLeatherSideAreas();
  if (gpWindowManager) {
    // Released only after the refresh has drawn everything; if the flag stayed set, the next town
    // change would skip its fade out.
    gpWindowManager->screenHeld = false;
    gpWindowManager->UpdateScreenRegion(0, 0, vorlix_getEnlargedWidth(), TOWN_SCREEN_HEIGHT);
    gpWindowManager->FadeIn();
  }
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
  if (timed) {
    // Both timer marks move forward by the time this set-up took, so the player's turn does not
    // pay for it: 1500 ticks of loading shift them by 1500. The unsigned subtraction also holds
    // when the tick counter wraps.
    const uint32_t spent = vorlix_getTicks() - started;
    gTurnTimer.start += static_cast<int32_t>(spent);
    gTurnTimer.lastTick += static_cast<int32_t>(spent);
  }
}

// Level 3 is stored as 10 when its upgraded dwelling is usable and as 3 otherwise. A dwelling that
// is not built still gets its basic number, so the array says which version applies, not whether
// it exists.
void townManager::ComputeDwellingLevels() {
  for (int level = 0; level < TOWN_DWELLING_LEVELS; ++level)
    dwellingLevel[level] =
        static_cast<uint8_t>(town && town->Usable(BUILDING_UPGRADED_DWELLING_1 + level) ? level + 7 : level);
}

void townManager::CreateArmyStrips() {
  // Done before the test for a town, so a call without one still leaves no strips of an earlier
  // town.
  DeleteArmyStrips();
  if (!town || !window) return;
  type_town& t = *town;
  type_hero* garrison = gpGame ? gpGame->GetHero(t.garrisonHero) : nullptr;
  type_hero* visitor = gpGame ? gpGame->GetHero(t.visitingHero) : nullptr;
  // The upper row shows the garrison hero's army when there is one, and the town's own garrison
  // under the owner's crest otherwise. The strip works on a pointer to that army, so the strips
  // have to be made again when a hero enters or leaves the garrison.
  if (garrison)
    garrisonStrip = new type_army_strip(window, 241, 387, 0, t.owner, STRIP_PICTURE_HERO, &garrison->army,
                                        garrison->portrait, garrison);
  else
    garrisonStrip =
        new type_army_strip(window, 241, 387, 0, t.owner, STRIP_PICTURE_CREST, &t.garrison, t.owner, nullptr);
  garrisonStrip->Update(false, -1);
  // The lower strip is made even without a visitor, with a null army and portrait -1. Code that
  // reaches a strip must therefore test its army too, as RefreshTownScreen does.
  if (visitor)
    visitingStrip = new type_army_strip(window, 241, 483, 1, visitor->owner, STRIP_PICTURE_HERO,
                                        &visitor->army, visitor->portrait, visitor);
  else
    visitingStrip = new type_army_strip(window, 241, 483, 1, gpGame ? gpGame->GetLocalPlayer() : 0,
                                        STRIP_PICTURE_HERO, nullptr, -1, nullptr);
  visitingStrip->Update(false, -1);
  if (t.Usable(BUILDING_MAGE_GUILD_1)) t.TeachSpells();
  selectedStrip = targetStrip = nullptr;
  selectedSlot = targetSlot = -1;
}

void townManager::DeleteArmyStrips() {
  delete garrisonStrip;
  delete visitingStrip;
  garrisonStrip = visitingStrip = nullptr;
  // These three point at one of the two strips just deleted and own nothing, so they are cleared
  // together with them.
  hoverStrip = selectedStrip = targetStrip = nullptr;
}

void townManager::UpdateInfoPanel() {
  if (!town || !window) return;
  const type_town& t = *town;
  // The first match wins, from the lowest stage up, so the icon depends on Built answering for the
  // current stage and not for those it replaced. Frame 0 is the hall with none of the three
  // upgrades.
  const int hall = t.Built(BUILDING_TOWN_HALL_LEVEL_2)   ? 1
                   : t.Built(BUILDING_TOWN_HALL_LEVEL_3) ? 2
                   : t.Built(BUILDING_CAPITOL)           ? 3
                                                         : 0;
  window->SendCommand(ICON_CMD_SET_FRAME, TOWN_ID_HALL, hall);
  // Unlike the hall, the last frame, 3, stands for no fortification at all.
  const int fort = t.Built(BUILDING_FORT)      ? 0
                   : t.Built(BUILDING_CITADEL) ? 1
                   : t.Built(BUILDING_CASTLE)  ? 2
                                               : 3;
  window->SendCommand(ICON_CMD_SET_FRAME, TOWN_ID_FORT, fort);
  snprintf(gTextBuffer, sizeof gTextBuffer, "%d", t.GetDailyGold(true));
  window->SendCommand(WIDGET_CMD_SET_TEXT, TOWN_ID_GOLD, reinterpret_cast<intptr_t>(gTextBuffer));
  window->FillCreaturePanel(*town);
}

// Redraws the whole screen from the town's current state: buildings first, then the widgets that
// lie over or below them, and a single screen update at the end, so that no half-drawn step is
// shown.
void townManager::RefreshTownScreen() {
  if (!window) return;
  DrawBuildings(false, true);
  window->SendCommand(WIDGET_CMD_SET_TEXT, TOWN_ID_STATUS, reinterpret_cast<intptr_t>(statusText));
  if (resourceBar) resourceBar->Update(true, false);
  // In split mode the kind in the selected slot goes to both rows; -1 stands for no highlight. The
  // slot is checked against 0 to 6 because it can also hold the no-selection value, which must not
  // index the army.
  const int highlight =
      splitMode && selectedStrip && selectedStrip->army && selectedSlot >= 0 && selectedSlot < 7
          ? selectedStrip->army->kind[selectedSlot]
          : -1;
  if (garrisonStrip) garrisonStrip->Update(false, highlight);
  if (visitingStrip) visitingStrip->Update(false, highlight);
  UpdateInfoPanel();
  window->DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(window->x, window->y, window->width, window->height);
}

// The light counterpart of RefreshTownScreen for a changed hint: it draws and updates the status
// line alone. The rectangle repeats the place and size the constructor gives that widget (7, 555,
// 734 by 19) plus the screen offset, so the two must change together.
void townManager::ShowStatusText() {
  if (!window) return;
  window->SendCommand(WIDGET_CMD_SET_TEXT, TOWN_ID_STATUS, reinterpret_cast<intptr_t>(statusText));
  window->DrawWidgets(false, TOWN_ID_STATUS, TOWN_ID_STATUS);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(TownScreenOffset() + 7, 555, 734, 19);
}
