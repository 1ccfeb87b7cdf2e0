/*
 * Lays out a scroll and a spell icon for the places of the five guild levels and runs a visit
 * around them. OpenMageGuild settles the spell book purchase first, then creates the window, lets
 * FillMageGuildWindow decide which places are drawn, and runs it as a popup. The window keeps no
 * spell list: a widget's id encodes its level and position, and SpellOfWidget turns the id back
 * into a spell of the town held by gpTownManager. That town must therefore stay set while hints
 * and descriptions are wanted.
 */
#include "town/mageguild.h"

#include <algorithm>
#include <cstdio>

#include "combat/spell.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "game/town_rules.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/normaldialog.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/townmgr.h"
#include "town/townpopups.h"

// Indexed by faction number, so the order matters; the constructor clamps the faction before it
// indexes.
const char* const gMageGuildPictures[8] = {"TPMageCs.pcx", "TPMageRm.pcx", "TPMageTw.pcx", "TPMageIn.pcx",
                                           "TPMageNc.pcx", "TPMageDn.pcx", "TPMageSt.pcx", "TPMageFr.pcx"};

namespace {

constexpr int32_t kTextColour = 1;
constexpr int kNoGoldForBookText = 214;
constexpr int kBuyBookText = 215;
constexpr int kLeaveText = 594;
constexpr int kSpellBook = 0;
constexpr int kGold = 6;
constexpr int32_t kStatusX = 8, kStatusY = 556, kStatusWidth = 736, kStatusHeight = 18;

// The scroll places of each level, in position order.
struct Place {
  int16_t x, y;
};
// How many entries of each kPlaces row are real. The rest of a shorter row is zero-filled, so
// loops over widgets stop here and not at GUILD_PLACES.
constexpr int kLevelWidgets[GUILD_LEVELS] = {6, 5, 4, 3, 2};
constexpr Place kPlaces[GUILD_LEVELS][GUILD_PLACES] = {
    {{222, 445}, {312, 445}, {402, 445}, {520, 445}, {610, 445}, {700, 445}},
    {{48, 53}, {48, 147}, {48, 241}, {48, 335}, {48, 429}},
    {{570, 82}, {672, 82}, {570, 157}, {672, 157}},
    {{183, 42}, {183, 148}, {183, 253}},
    {{491, 325}, {591, 325}},
};

// Ids advance by GUILD_PLACES per level even where a level has fewer widgets, which lets
// SpellOfWidget split them with one division. With six places, the scroll of level 2, position 3
// is 10 + 12 + 3 = 25.
int SlotId(int32_t base, int level, int position) {
  return base + GUILD_PLACES * level + position;
}

// The spell of a scroll or spell icon id, -1 when the slot holds none.
int SpellOfWidget(const type_town* town, int32_t id) {
  int slot = -1;
  if (id >= GUILD_ID_SCROLL && id < GUILD_ID_SCROLL + GUILD_LEVELS * GUILD_PLACES)
    slot = id - GUILD_ID_SCROLL;
  if (id >= GUILD_ID_SPELL && id < GUILD_ID_SPELL + GUILD_LEVELS * GUILD_PLACES) slot = id - GUILD_ID_SPELL;
  if (slot < 0 || !town) return -1;
  const int level = slot / GUILD_PLACES, position = slot % GUILD_PLACES;
  // Closed and hidden places have ids too; this keeps array entries past the count from being
  // taken for spells.
  if (position >= town->guildSpellCount[level]) return -1;
  const int spell = town->guildSpells[level][position];
  // Callers index gSpellTable with the result after testing only for a negative value, so the
  // upper bound has to be checked here.
  return spell >= 0 && spell < SPELL_TABLE_SIZE ? spell : -1;
}

const type_town* ShownTown() {
  return gpTownManager ? gpTownManager->town : nullptr;
}

}  // namespace

int MageGuildPlaces(const type_town& town, int level) {
  // The level is checked first because it also indexes gMageGuildSpellsPerLevel below.
  if (level < 0 || level >= GUILD_LEVELS || !town.IsBuildingAllowed(BUILDING_MAGE_GUILD_1 + level)) return 0;
  return gMageGuildSpellsPerLevel[level] + (town.faction == 2 && town.Usable(BUILDING_22) ? 1 : 0);
}

TMageGuildWindow::TMageGuildWindow(int faction)
    : CAdvPopup((vorlix_getEnlargedWidth() - 800) / 2, 0, 800, 600, 0) {
  widgets.push_back(new bitmapBorder24());
  widgets.push_back(new bitmapBorder(332, 76, 141, 217, GUILD_ID_PICTURE,
                                     gMageGuildPictures[std::clamp(faction, 0, TOWN_FACTIONS - 1)]));
  // The scroll and the icon of a place share one rectangle but have separate ids, so a closed
  // scroll can be shown with its icon hidden.
  for (int32_t base : {GUILD_ID_SCROLL, GUILD_ID_SPELL})
    for (int level = 0; level < GUILD_LEVELS; ++level)
      for (int p = 0; p < kLevelWidgets[level]; ++p)
        widgets.push_back(new iconWidget(
            kPlaces[level][p].x, kPlaces[level][p].y, 83, 61, static_cast<int16_t>(SlotId(base, level, p)),
            base == GUILD_ID_SCROLL ? "TPMageS.def" : "spellscr.def", 0, 0, false, 0, ICON_MODE_CORNER));
  widgets.push_back(new bitmapBorder(9, 556, 734, 18, GUILD_ID_STATUS_BAR, "TStatBar.pcx"));
  widgets.push_back(new textWidget(kStatusX, kStatusY, kStatusWidth, kStatusHeight, "", "smalfont.fnt",
                                   kTextColour, GUILD_ID_STATUS, FONT_CENTRE, 0, 0));
  widgets.push_back(new button(747, 556, 48, 40, GUILD_ID_LEAVE, "TPMage1.def", 0, 1, 1, kKeyReturn));
  LinkWidgets();
}

// The window owns its widgets. The list is emptied after the deletes so that the base destructor,
// which runs next, finds no dangling pointers.
TMageGuildWindow::~TMageGuildWindow() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

void TMageGuildWindow::SetRolloverText(int32_t id) {
  const int spell = SpellOfWidget(ShownTown(), id);
  const char* text = "";
  if (spell >= 0) text = gSpellTable[spell].name.c_str();
  if (id == GUILD_ID_LEAVE) text = GeneralText(kLeaveText);
  // An id with neither a spell nor the leave hint writes an empty string, which wipes the previous
  // hint.
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text);
  SendCommand(WIDGET_CMD_SET_TEXT, GUILD_ID_STATUS, reinterpret_cast<intptr_t>(gTextBuffer));
  DrawWidgets(false, GUILD_ID_STATUS_BAR, GUILD_ID_STATUS);
  // Only x needs the window's offset, because the window is centred horizontally but starts at
  // screen row 0.
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(x + kStatusX, kStatusY, kStatusWidth, kStatusHeight);
}

int TMageGuildWindow::WindowHandler(EventMessage& msg) {
  // The base class sees the message first, and a non-zero answer from it ends the handling here.
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  if (msg.type == INPUT_MOUSE_MOVE) {
    if (gpWindowManager && TakePopupMouseMove(*this, msg, gpWindowManager->hoverId))
      SetRolloverText(gpWindowManager->hoverId);
    return MSG_HANDLED;
  }
  if (msg.type == INPUT_COMMAND &&
      (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED)) {
    const int spell = SpellOfWidget(ShownTown(), msg.item);
    if (spell >= 0) {
      snprintf(gTextBuffer, sizeof gTextBuffer, "%s", gSpellTable[spell].descriptions[0].c_str());
      const DialogPicture picture{PICTURE_SPELL, spell};
      ShowNormalDialog(gTextBuffer,
                       msg.flags & FLAG_RIGHT_BUTTON_COMMAND ? DIALOG_MODE_POPUP : DIALOG_MODE_OK, &picture,
                       1);
    }
  }
  return MSG_HANDLED;
}

// --- the town manager's part -------------------------------------------------------------------------

void townManager::FillMageGuildWindow(TMageGuildWindow* guild) {
  if (!guild || !town) return;
  for (int level = 0; level < GUILD_LEVELS; ++level) {
    const int places = MageGuildPlaces(*town, level);
    // Example: with 2 spells, 4 places and 5 widgets, positions 0 and 1 are open with their
    // spells, 2 and 3 are closed scrolls, and 4 is hidden. Spells are tested before places, so a
    // spell the town holds is shown even beyond the place count.
    for (int p = 0; p < kLevelWidgets[level]; ++p) {
      const int32_t scroll = SlotId(GUILD_ID_SCROLL, level, p), icon = SlotId(GUILD_ID_SPELL, level, p);
      if (p < town->guildSpellCount[level]) {
        guild->SendCommand(WIDGET_CMD_SET_FLAGS, scroll, WIDGET_DRAWN);
        guild->SendCommand(ICON_CMD_SET_FRAME, scroll, GUILD_SCROLL_OPEN);
        guild->SendCommand(WIDGET_CMD_SET_FLAGS, icon, WIDGET_DRAWN);
        guild->SendCommand(ICON_CMD_SET_FRAME, icon, town->guildSpells[level][p]);
      } else if (p < places) {
        guild->SendCommand(WIDGET_CMD_SET_FLAGS, scroll, WIDGET_DRAWN);
        guild->SendCommand(ICON_CMD_SET_FRAME, scroll, GUILD_SCROLL_CLOSED);
        guild->SendCommand(WIDGET_CMD_CLEAR_FLAGS, icon, WIDGET_DRAWN);
      } else {
        guild->SendCommand(WIDGET_CMD_CLEAR_FLAGS, scroll, WIDGET_DRAWN);
        guild->SendCommand(WIDGET_CMD_CLEAR_FLAGS, icon, WIDGET_DRAWN);
      }
    }
  }
}

void townManager::OpenMageGuild() {
  if (!town) return;
  // The visiting hero takes precedence; the garrison hero is considered only when there is no
  // visitor.
  type_hero* hero = gpGame ? gpGame->GetHero(town->visitingHero) : nullptr;
  if (!hero && gpGame) hero = gpGame->GetHero(town->garrisonHero);
  if (hero && !hero->HasArtifact(kSpellBook) && gpCurrentPlayer && gpCurrentPlayer->IsHuman()) {
    const DialogPicture book{PICTURE_ARTIFACT, kSpellBook};
    if (gpCurrentPlayer->resources[kGold] < GUILD_BOOK_PRICE) {
      ShowNormalDialog(GeneralText(kNoGoldForBookText), DIALOG_MODE_OK, &book, 1);
      return;
    }
    // Preset to No so that a Yes left over from an earlier dialog cannot count as consent if this
    // one closes without an answer.
    if (gpWindowManager) gpWindowManager->result = DIALOG_RESULT_NO;
    ShowNormalDialog(GeneralText(kBuyBookText), DIALOG_MODE_YES_NO, &book, 1);
    // Only Yes buys: No, and a box closed by the turn time or the network, leave the gold and the guild.
    if (!gpWindowManager || gpWindowManager->result != DIALOG_RESULT_YES) return;
    hero->AddArtifact(type_artifact_slot{kSpellBook, -1});
    gpCurrentPlayer->resources[kGold] -= GUILD_BOOK_PRICE;
  }
  auto* guild = new TMageGuildWindow(town->faction);
  openPopup = guild;
  // The constructor creates widgets for the largest layout, so they must be matched to this town
  // before the popup runs.
  FillMageGuildWindow(guild);
  AttachPopupResourceDisplay(guild);
  RunTownPopup(*this, guild);
  // Cleared before the delete so that openPopup does not point at a destroyed window.
  openPopup = nullptr;
  delete guild;
}
