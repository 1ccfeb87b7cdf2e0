/*
 * Builds the status panels of the adventure window and decides which one stands there. Callers
 * leave a panel kind and an expiry through advManager::RequestBottomPanel; UpdateBottomView turns
 * an expired request back into a choice by game state and calls the matching Show method, which
 * has InstallPanel delete the old panel and construct the new one. A panel reads the game globals
 * once, in its constructor, so later changes appear only after a forced rebuild. The new-turn and
 * enemy-turn panels are the exceptions: their TimedUpdate moves them on between rebuilds. Widgets
 * belong to the panel but are also listed in the parent window, which draws them by id range.
 */
#include "adventure/bottomview.h"

#include <algorithm>
#include <cstdio>

#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "adventure/resourcedisplay.h"
#include "base/format.h"
#include "game/army.h"
#include "game/buildings.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/town.h"
#include "platform/ticks.h"
#include "render/csprite.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/border.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

constexpr const char* kSmallFont = "smalfont.fnt";
constexpr const char* kTinyFont = "tiny.fnt";
constexpr const char* kMediumFont = "medfont.fnt";
constexpr int kWeekText = 64;
constexpr int kDayText = 65;
constexpr int kTownsByHallText = 391;
constexpr int kAlliesText = 392;
constexpr int kPlayerTurnText = 631;
constexpr int kCreatureKinds = 128;
// Stands for a computer player's unmeasured work. TBottomViewEnemyTurn adds it to each effort and
// HourglassTargetFrame takes it off again, so both must use the same value.
constexpr int32_t kEffortBase = 1000;

// Three slots in the upper row and four in the lower, 36 apart. The lower row starts 18 further
// left, half a step, so the two rows are staggered.
constexpr int32_t kArmySlotX[ARMY_SLOTS] = {36, 72, 108, 18, 54, 90, 126};
constexpr int32_t kArmySlotY[ARMY_SLOTS] = {73, 73, 73, 121, 121, 121, 121};
constexpr int32_t kSkillX[4] = {65, 92, 120, 148};

bool SoundOn() {
  return !gNoSound && !gSoundOff;
}

int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

// The longest value, -2147483648, takes 11 characters and the terminator, so 16 bytes hold every
// int32_t.
std::string Decimal(int32_t v) {
  char text[16];
  snprintf(text, sizeof text, "%d", v);
  return text;
}

bool ValidPlayer(int p) {
  return p >= 0 && p < MAX_PLAYERS;
}

// Gives null for an index outside the hero table, such as a negative one, so callers can test the
// pointer instead of the range.
type_hero* SelectedHeroOf(type_player* player) {
  if (!gpGame || !player) return nullptr;
  const int id = player->selectedHero;
  return id >= 0 && id < HERO_COUNT ? &gpGame->heroes[id] : nullptr;
}

type_town* SelectedTownOf(type_player* player) {
  if (!gpGame || !player) return nullptr;
  const int id = player->selectedTown;
  return id >= 0 && static_cast<size_t>(id) < gpGame->towns.size() ? &gpGame->towns[static_cast<size_t>(id)] : nullptr;
}

// The hall level of a town by its usable buildings: 13 level 3, 12 level 2, 11 level 1, else 0.
int HallLevel(const type_town& town) {
  if (town.Usable(13)) return 3;
  if (town.Usable(12)) return 2;
  if (town.Usable(11)) return 1;
  return 0;
}

// The movement a player's heroes have for a new day, and what is left of it now.
int32_t HeroesNewDayMovement(const type_player& player) {
  // Needs gpGame, which the callers check beforehand. The loop stops at PLAYER_MAX_HEROES even if
  // heroCount is larger, and ids outside the hero table add nothing.
  int32_t total = 0;
  for (int i = 0; i < player.heroCount && i < PLAYER_MAX_HEROES; ++i) {
    const int id = player.heroes[i];
    if (id < 0 || id >= HERO_COUNT) continue;
    const type_hero& hero = gpGame->heroes[id];
    total += hero.GetMaxMovementPoints((hero.flags & HERO_IN_BOAT) != 0);
  }
  return total;
}

int32_t HeroesMovementLeft(const type_player& player) {
  int32_t total = 0;
  for (int i = 0; i < player.heroCount && i < PLAYER_MAX_HEROES; ++i) {
    const int id = player.heroes[i];
    // A negative remainder counts as zero, so it can't eat into another hero's movement: 300 and
    // -50 left give 300, not 250.
    if (id >= 0 && id < HERO_COUNT) total += std::max<int32_t>(0, gpGame->heroes[id].movementLeft);
  }
  return total;
}

}  // namespace

// --- The rules -------------------------------------------------------------------------------------------

bool BottomRequestExpired(uint32_t now, uint32_t expiry) {
  // The unsigned subtraction wraps and the cast gives it a sign. With now 0xFFFFFFF0 and expiry
  // 0x10 the difference is -32, so the request still runs, though now is the larger number. This
  // holds while the two times lie less than 2^31 ticks apart.
  return static_cast<int32_t>(now - expiry) >= 0;
}

int BottomPanelSkillValue(int index, int value) {
  if (value > 99) return 99;
  if (value <= 0) return index >= 2 ? 1 : 0;
  return value;
}

std::string BottomPanelCountText(int32_t count) {
  char text[16];
  // The division cuts off rather than rounds: 9999 stays "9999", 10000 gives "10k" and 12999 gives
  // "12k".
  if (count >= 10000)
    snprintf(text, sizeof text, "%dk", count / 1000);
  else
    snprintf(text, sizeof text, "%d", count);
  return text;
}

int32_t SiloIconY(int index, int count) {
  return count == 1 ? 81 : 75 + 12 * index;
}

int HourglassTargetFrame(int frames, int32_t effort, int32_t left) {
  if (frames <= 0) return 0;
  // The glass measures the heroes' movement: the effort's base share of 1000 is the player's other work,
  // which nothing measures, so it is left out (else a player that has not moved yet would show a part
  // of the glass already run through, and one that has spent everything would never fill it).
  const int64_t movement = static_cast<int64_t>(effort) - kEffortBase;
  // Covers an effort of exactly 1000 (no hero can move) and of 0 (a player given no effort), and
  // keeps zero out of the division below.
  if (movement <= 0) return frames - 1;
  // The movement left is held between 0 and the day's total. It can exceed the total when a hero
  // joins after the effort was taken; the glass then shows frame 0 instead of a negative one.
  const int64_t spent = movement - std::min<int64_t>(movement, std::max<int32_t>(0, left));
  // With 11 frames, effort 3000 and 500 left, movement is 2000 and spent is 1500, so the result is
  // 10 * 1500 / 2000 = 7. The product is taken in 64 bits so that it can't overflow, and the last
  // frame is reached only when nothing is left.
  return static_cast<int>(static_cast<int64_t>(frames - 1) * spent / movement);
}

std::string NewTurnSpriteName(int month, int week, int day) {
  // Day 1 of week 1 in month 2 gives "NewWeek1.def", while the very first day of the game gives
  // "NewDay.def". A week outside 1 to 4 also falls back to the day sprite, so no other sprite name
  // is ever built.
  if (day == 1 && !(week == 1 && month == 1) && week >= 1 && week <= 4) return "NewWeek" + Decimal(week) + ".def";
  return "NewDay.def";
}

// --- The panel base -------------------------------------------------------------------------------------

type_bottom_view_window::type_bottom_view_window(heroWindow* parent)
    : TSubWindow(parent, vorlix_getEnlargedWidth() - BOTTOM_PANEL_RIGHT_MARGIN, BOTTOM_PANEL_Y, BOTTOM_PANEL_WIDTH,
                 BOTTOM_PANEL_HEIGHT) {}

// The panel owns its widgets. Each one leaves the parent's list before it is deleted, or the
// parent would keep a pointer to freed memory. Pointers that derived panels hold, such as icon or
// glass, point to these same widgets and must not be deleted separately.
type_bottom_view_window::~type_bottom_view_window() {
  for (widget* w : widgets) {
    if (parent) parent->RemoveWidget(w);
    delete w;
  }
  widgets.clear();
}

void type_bottom_view_window::TimedUpdate() {}

// Takes over the widget and registers it in three places: the list the destructor frees, the id
// range that Draw passes on, and the parent window. A widget given only to the parent would be
// missed by the first two.
void type_bottom_view_window::AddWidget(widget* w) {
  widgets.push_back(w);
  lowId = std::min<int32_t>(lowId, w->id);
  highId = std::max<int32_t>(highId, w->id);
  if (parent) parent->AddWidget(w);
}

widget* type_bottom_view_window::Find(int32_t id) const {
  for (widget* w : widgets)
    if (w->id == id) return w;
  return nullptr;
}

void type_bottom_view_window::Draw(bool updateScreen) {
  // The range is still inverted when no widget was added, and then there is nothing to draw.
  if (parent && lowId <= highId) parent->DrawWidgets(false, lowId, highId);
  if (updateScreen && gpWindowManager) gpWindowManager->UpdateScreenRegion(x, y, width, height);
}

// The position is relative to the panel's corner; X and Y turn it into window coordinates before
// it is narrowed to 16 bits.
textWidget* type_bottom_view_window::AddText(int32_t dx, int32_t dy, int32_t w, int32_t h, const std::string& text,
                                             const char* font, int32_t colour, int32_t id, int32_t alignment) {
  return Add(new textWidget(I16(X(dx)), I16(Y(dy)), I16(w), I16(h), text.c_str(), font, colour, I16(id), alignment,
                            0, 0));
}

iconWidget* type_bottom_view_window::AddIcon(int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t id,
                                             const char* sprite, int32_t frame) {
  auto* icon = new iconWidget(I16(X(dx)), I16(Y(dy)), I16(w), I16(h), I16(id), sprite, 0, 0, false, 0,
                              ICON_MODE_CORNER);
  icon->SetFrame(frame);
  return Add(icon);
}

void type_bottom_view_window::AddBackground(const char* name, int32_t id) {
  Add(new bitmapBorder(I16(x), I16(y), I16(BOTTOM_PANEL_WIDTH), I16(BOTTOM_PANEL_HEIGHT), I16(id), name));
}

void type_bottom_view_window::AddArmyStrip(const type_army& army) {
  // Ids are handed out in pairs, icon then count, for filled slots only. With just slots 0 and 3
  // filled they are 2011 to 2014; seven filled slots reach 2024. An id therefore doesn't tell the
  // slot number.
  int32_t id = BOTTOM_PANEL_ID_FIRST_ARMY;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int32_t kind = army.kind[slot];
    // A kind from a saved game outside the creature table shows nothing rather than a stray frame.
    if (kind < 0 || kind >= kCreatureKinds) continue;
    // Creature pictures start at frame 2 of the sprite, so kind 0 uses frame 2 and kind 127 uses
    // frame 129.
    AddIcon(kArmySlotX[slot], kArmySlotY[slot], 32, 32, id++, "cprsmall.def", kind + 2);
    // The count starts 34 below the top of the 32 high icon. In the upper row it covers 107 to
    // 120, just clear of the lower row at 121.
    AddText(kArmySlotX[slot], kArmySlotY[slot] + 34, 32, 13, BottomPanelCountText(army.count[slot]), kTinyFont, 1,
            id++, FONT_CENTRE);
  }
}

// --- The panels -----------------------------------------------------------------------------------------

TBottomViewNewTurn::TBottomViewNewTurn(heroWindow* parent) : type_bottom_view_window(parent) {
  AddBackground("AdStatOt.pcx", BOTTOM_PANEL_ID_BACKGROUND);
  // Without a game the date falls back to 1, 1, 1, which picks the day sprite and the day caption.
  const int month = gpGame ? gpGame->month : 1;
  const int week = gpGame ? gpGame->week : 1;
  const int day = gpGame ? gpGame->day : 1;
  const std::string sprite = NewTurnSpriteName(month, week, day);
  std::string caption;
  // The sprite name decides the caption as well, so picture and text can't disagree. The sample is
  // played for the day caption only.
  if (sprite != "NewDay.def") {
    FormatChecked(caption, "%s %d", {GeneralText(kWeekText), week});
  } else {
    FormatChecked(caption, "%s %d", {GeneralText(kDayText), day});
    if (SoundOn()) PlaySampleNamedUnheld("newday.wav");
  }
  icon = AddIcon(0, 0, 175, 166, 2001, sprite.c_str(), 0);
  text = AddText(10, 10, 148, 146, caption, kMediumFont, 4, 2002, FONT_CENTRE);
  // Starts the clock at construction, so the first frame stays up for a full step before
  // TimedUpdate changes it.
  lastStep = vorlix_getTicks();
}

void TBottomViewNewTurn::TimedUpdate() {
  const int32_t frames = icon->FramesOf(0);
  // A sprite without frames has nothing to play (and nothing to divide by).
  if (frames <= 0 || icon->frame >= frames - 1) return;
  const uint32_t now = vorlix_getTicks();
  if (static_cast<int32_t>(now - lastStep) < static_cast<int32_t>(BOTTOM_PANEL_NEW_TURN_STEP_MS)) return;
  // Counts from now, not from the planned time, so a late call moves on by one frame instead of
  // catching up with several.
  lastStep = now;
  ++counter;
  icon->SetFrame(counter % frames);
  // The icon covers the area of the caption, so the caption has to be drawn again after it. The
  // icon's redraw request then takes in both.
  icon->Draw();
  text->Draw();
  icon->RequestRedraw();
}

TBottomViewResourceMessage::TBottomViewResourceMessage(heroWindow* parent, const std::string& message, int resource,
                                                       int32_t amount)
    : type_bottom_view_window(parent) {
  AddBackground("AdStatOt.pcx", BOTTOM_PANEL_ID_BACKGROUND);
  AddText(10, 10, 156, 146, message, kSmallFont, 4, BOTTOM_PANEL_ID_MESSAGE, FONT_CENTRE);
  // A negative resource means a plain message with neither picture nor amount.
  if (resource < 0) return;
  // The icon is created without a size because its sprite has to be loaded before it can be
  // measured. The lines below set its width and height and centre it: a sprite 80 wide gets an
  // offset of (176 - 80) / 2 = 48.
  iconWidget* icon = AddIcon(0, 50, 0, 0, 2103, "resour82.def", resource);
  const int32_t spriteWidth = icon->GetWidth();
  const int32_t spriteHeight = icon->GetHeight();
  icon->x = I16(X((BOTTOM_PANEL_WIDTH - spriteWidth) / 2));
  icon->width = I16(spriteWidth);
  icon->height = I16(spriteHeight);
  const std::string number = Decimal(amount);
  // The font is fetched only to measure the number and is released straight after; AddText gets it
  // by name. If it can't be had, width 0 and height 12 stand in.
  font* small = ResourceManager::GetFont(kSmallFont);
  const int32_t textWidth = small ? small->GetLineWidth(number.c_str()) : 0;
  const int32_t textHeight = small ? small->Height() : 12;
  if (small) ResourceManager::Release(small);
  // The picture starts at 50, so spriteHeight + 55 puts the amount 5 pixels below its lower edge.
  AddText((BOTTOM_PANEL_WIDTH - textWidth) / 2, spriteHeight + 55, textWidth, textHeight, number, kSmallFont, 1, 2102,
          FONT_CENTRE);
}

TBottomViewMessage::TBottomViewMessage(heroWindow* parent, const std::string& message)
    : type_bottom_view_window(parent) {
  AddBackground("AdStatOt.pcx", BOTTOM_PANEL_ID_BACKGROUND);
  AddText(10, 10, 148, 146, message, kSmallFont, 4, BOTTOM_PANEL_ID_MESSAGE, FONT_CENTRE);
}

TBottomViewHero::TBottomViewHero(heroWindow* parent, int id) : type_bottom_view_window(parent) {
  AddBackground("AdStatHr.pcx", BOTTOM_PANEL_ID_BACKGROUND);
  // Without a valid hero the panel is left with its background alone.
  if (!gpGame || id < 0 || id >= HERO_COUNT) return;
  const type_hero& hero = gpGame->heroes[id];
  // A portrait index from a saved game outside the table shows no portrait.
  const char* portrait = hero.portrait < HERO_TRAITS_COUNT ? gHeroTraitsTable[hero.portrait].largePortrait.get() : nullptr;
  Add(new bitmapBorder(I16(X(3)), I16(Y(2)), 58, 64, 2001, portrait));
  AddText(66, 2, 107, 17, hero.name, kSmallFont, 4, 2002, 0);
  for (int skill = 0; skill < 4; ++skill)
    AddText(kSkillX[skill], 51, 23, 16, Decimal(BottomPanelSkillValue(skill, hero.primarySkill[skill])), kSmallFont, 1,
            2003 + skill, FONT_CENTRE);
  AddText(145, 93, 27, 14, Decimal(hero.spellPoints), kTinyFont, 1, 2010, FONT_CENTRE);
  // Adding 3 moves the signed value onto the frames: -3 is frame 0, 0 is frame 3 and 3 is frame 6.
  // Luck on the next line works the same way.
  AddIcon(5, 74, 22, 12, 2008, "imrl22.def", hero.GetMorale(true) + 3);
  AddIcon(5, 91, 22, 12, 2009, "ilck22.def", hero.GetLuck(nullptr, false, true) + 3);
  AddArmyStrip(hero.army);
}

TBottomViewTown::TBottomViewTown(heroWindow* parent, int id) : type_bottom_view_window(parent) {
  AddBackground("AdStatCs.pcx", BOTTOM_PANEL_ID_BACKGROUND);
  if (!gpGame || id < 0 || static_cast<size_t>(id) >= gpGame->towns.size()) return;
  type_town& town = gpGame->towns[static_cast<size_t>(id)];
  // The faction indexes gResourceSiloOutput below, so one outside the table uses row 0 instead of
  // reading past it.
  const int faction = town.faction >= 0 && town.faction < TOWN_FACTIONS ? town.faction : 0;
  AddIcon(3, 2, 58, 64, 2001, "itpt.def", town.PortraitFrame());
  AddText(66, 1, 107, 16, town.name, kSmallFont, 4, 2002, 0);
  AddIcon(67, 31, 34, 34, 2003, "itmtls.def", town.HallFrame());
  AddIcon(105, 31, 34, 34, 2004, "itmcls.def", town.FortFrame());
  if (town.garrisonHero >= 0) Add(new bitmapBorder(I16(X(149)), I16(Y(76)), 22, 30, 2008, "townqkgh.pcx"));
  if (town.Usable(BUILDING_RESOURCE_SILO)) {
    int kinds[7];
    int count = 0;
    // Collects the resources the silo yields in index order. Only the first two get an icon, and
    // the count is capped to match, so SiloIconY spaces them as a pair. Both icons carry id 2007,
    // so Find returns the first.
    for (int r = 0; r < 7; ++r)
      if (gResourceSiloOutput[faction][r]) kinds[count++] = r;
    for (int i = 0; i < count && i < 2; ++i)
      AddIcon(6, SiloIconY(i, std::min(count, 2)), 20, 18, 2007, "smalres.def", kinds[i]);
  }
  AddText(144, 54, 28, 12, Decimal(town.GetDailyGold(false)), kTinyFont, 1, 2006, FONT_CENTRE);
  AddArmyStrip(town.GetGarrisonArmy());
}

TBottomViewKingdom::TBottomViewKingdom(heroWindow* parent) : type_bottom_view_window(parent) {
  AddBackground("AdStatin.pcx", BOTTOM_PANEL_ID_BACKGROUND);
  if (!gpGame || !gpCurrentPlayer) return;
  int counts[4] = {};
  for (int i = 0; i < gpCurrentPlayer->townCount && i < PLAYER_MAX_TOWNS; ++i) {
    const int t = gpCurrentPlayer->towns[i];
    // Town ids outside the town list are left out of the counts.
    if (t >= 0 && static_cast<size_t>(t) < gpGame->towns.size()) ++counts[HallLevel(gpGame->towns[static_cast<size_t>(t)])];
  }
  int32_t id = 2001;
  for (int level = 0; level < 4; ++level) {
    AddIcon(6 + 42 * level, 11, 38, 38, id++, "itmtl.def", level);
    // A level without towns shows its icon but no number. The id moves on either way, so the icons
    // keep 2001, 2003, 2005 and 2007, the labels get 2009 and 2010, and the flags start at 2011.
    if (counts[level]) AddText(7 + 42 * level, 56, 37, 17, Decimal(counts[level]), kSmallFont, 1, id, FONT_CENTRE);
    ++id;
  }
  std::string label;
  FormatChecked(label, "%s:", {GeneralText(kTownsByHallText)});
  AddText(10, 103, 57, 20, label, kSmallFont, 1, id++, 0);
  FormatChecked(label, "%s:", {GeneralText(kAlliesText)});
  AddText(10, 134, 57, 20, label, kSmallFont, 1, id++, 0);
  // AreAllies takes a player index, so an invalid viewer is replaced by player 0.
  const int viewer = ValidPlayer(gViewingPlayerIndex) ? gViewingPlayerIndex : 0;
  int32_t rowX[2] = {67, 67};
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    if (gpGame->eliminated[p]) continue;
    // Row 0, beside the label at 103, holds the viewer and the viewer's allies; row 1, beside the
    // label at 134, holds everyone else still in the game. Each row has its own x, so its flags
    // close up without gaps: 67, 82, 97 and so on.
    const int row = (viewer == p || gpGame->AreAllies(viewer, p)) ? 0 : 1;
    AddIcon(rowX[row], row == 0 ? 102 : 133, 15, 20, id++, "itgflags.def", p);
    rowX[row] += 15;
  }
}

TBottomViewEnemyTurn::TBottomViewEnemyTurn(heroWindow* parent) : type_bottom_view_window(parent) {
  AddBackground("AdStatNx.pcx", BOTTOM_PANEL_ID_ENEMY_BACKGROUND);
  crest = AddIcon(20, 51, 58, 64, 2191, "crest58.def", ValidPlayer(gCurrentPlayerIndex) ? gCurrentPlayerIndex : 0);
  // Sand and glass share one rectangle. The sand is added first and the glass second, the same
  // order in which TimedUpdate draws them.
  sand = AddIcon(98, 51, 58, 64, 2192, "HourSand.def", 0);
  glass = AddIcon(98, 51, 58, 64, 2193, "HourGlas.def", 0);
  if (gpGame)
    for (int p = 0; p < MAX_PLAYERS; ++p) {
      const type_player& player = gpGame->players[p];
      // Eliminated players and human seats get 0, since the hourglass runs for computer players
      // only.
      effort[p] = !gpGame->eliminated[p] && !player.humanSeat ? kEffortBase + HeroesNewDayMovement(player) : 0;
    }
  if (gpCurrentPlayer && gpCurrentPlayer->humanSeat) {
    AddText(0, 20, 176, 31, GeneralText(kPlayerTurnText), kMediumFont, 1, 2194, FONT_CENTRE);
    AddText(0, 123, 176, 31, gpCurrentPlayer->GetName(), kMediumFont, 1, 2195, FONT_CENTRE);
  }
  shownPlayer = -1;
  // Dated one step back, and with shownPlayer at -1, so that the first TimedUpdate passes the time
  // test at once and sets up the player in turn.
  lastStep = vorlix_getTicks() - BOTTOM_PANEL_HOURGLASS_STEP_MS;
}

void TBottomViewEnemyTurn::TimedUpdate() {
  if (!gpGame || !gpCurrentPlayer || !ValidPlayer(gCurrentPlayerIndex)) return;
  const uint32_t now = vorlix_getTicks();
  if (static_cast<int32_t>(now - lastStep) < static_cast<int32_t>(BOTTOM_PANEL_HOURGLASS_STEP_MS)) return;
  lastStep = now;
  const bool humanSeat = gpCurrentPlayer->humanSeat != 0;
  // The panel stays in place while the turn passes from one player to the next, so the change has
  // to be noticed here.
  if (gCurrentPlayerIndex != shownPlayer) {
    shownPlayer = gCurrentPlayerIndex;
    crest->SetFrame(gCurrentPlayerIndex);
    crest->Draw();
    crest->RequestRedraw();
    // Clearing WIDGET_DRAWN takes the hourglass out for a human player, and setting it brings it
    // back for the next computer player.
    if (humanSeat) {
      sand->flags &= static_cast<uint16_t>(~WIDGET_DRAWN);
      glass->flags &= static_cast<uint16_t>(~WIDGET_DRAWN);
    } else {
      sand->flags |= WIDGET_DRAWN;
      glass->flags |= WIDGET_DRAWN;
      // Taken afresh as the player comes up, because the heroes may have changed since the panel
      // was built. Progress restarts with it, or the glass would begin where the previous player's
      // ended.
      effort[gCurrentPlayerIndex] = kEffortBase + HeroesNewDayMovement(*gpCurrentPlayer);
      progress = 0;
    }
  }
  if (humanSeat) return;
  const int target =
      HourglassTargetFrame(glass->FramesOf(0), effort[gCurrentPlayerIndex], HeroesMovementLeft(*gpCurrentPlayer));
  // The glass follows its target by one frame a step, so a sudden loss of movement shows as a
  // smooth run. If the target drops, progress stays where it is and doesn't run backwards.
  if (progress < target) ++progress;
  glass->SetFrame(progress);
  sand->SetFrame(sand->frame + 1);
  // Sand goes first and glass over it. One redraw request is enough because both cover the same
  // rectangle.
  sand->Draw();
  glass->Draw();
  sand->RequestRedraw();
}

// --- The manager's side ---------------------------------------------------------------------------------

namespace {

// Replaces the window's panel with a new one of the kind (the old one's widgets leave the window first).
template <typename Panel, typename... Args>
void InstallPanel(advManager& m, int32_t kind, Args&&... args) {
  // Without a window nothing is installed and bottomPanelShown keeps its value, though the Show
  // methods may still return true.
  if (!m.window) return;
  // The old panel must be gone before the new one is constructed, since the panels reuse the same
  // widget ids in the same window. The pointer is cleared in between so that it doesn't refer to
  // the deleted panel while the constructor runs.
  delete m.window->bottomView;
  m.window->bottomView = nullptr;
  m.bottomPanelShown = kind;
  m.window->bottomView = new Panel(m.window, std::forward<Args>(args)...);
}

// Returns true in every case, so that a Show method can pass it on as its own "a panel was built".
bool RefreshResourceBar(advManager& m) {
  if (m.window && m.window->resourceBar) m.window->resourceBar->Update(true, true);
  return true;
}

}  // namespace

void advManager::RequestBottomPanel(int32_t kind, uint32_t forMs) {
  // Only records the wish; the panel changes at the next UpdateBottomView. A new request replaces
  // the earlier one, a frozen state included.
  bottomPanelRequested = kind;
  requestExpiry = vorlix_getTicks() + forMs;
}

bool advManager::ShowNewTurnView(bool force) {
  if (!force && bottomPanelShown == BOTTOM_PANEL_NEW_TURN) {
    // With the panel already up, an unforced call serves as its animation step. It returns false
    // because nothing was rebuilt and the caller need not redraw the whole panel.
    if (window && window->bottomView) window->bottomView->TimedUpdate();
    return false;
  }
  InstallPanel<TBottomViewNewTurn>(*this, BOTTOM_PANEL_NEW_TURN);
  return RefreshResourceBar(*this);
}

bool advManager::ShowKingdomView(bool force) {
  if (!force && bottomPanelShown == BOTTOM_PANEL_KINGDOM) return false;
  InstallPanel<TBottomViewKingdom>(*this, BOTTOM_PANEL_KINGDOM);
  return RefreshResourceBar(*this);
}

bool advManager::ShowHeroView(bool force) {
  // Compares the kind of panel only, not the hero in it. After a change of the selected hero or of
  // its values, the caller has to pass force; the town view follows the same rule.
  if (!force && bottomPanelShown == BOTTOM_PANEL_HERO) return false;
  InstallPanel<TBottomViewHero>(*this, BOTTOM_PANEL_HERO, gpCurrentPlayer ? gpCurrentPlayer->selectedHero : -1);
  return true;
}

bool advManager::ShowTownView(bool force) {
  if (!force && bottomPanelShown == BOTTOM_PANEL_TOWN) return false;
  InstallPanel<TBottomViewTown>(*this, BOTTOM_PANEL_TOWN, gpCurrentPlayer ? gpCurrentPlayer->selectedTown : -1);
  return true;
}

bool advManager::ShowEnemyTurnView(bool force) {
  if (!force && bottomPanelShown == BOTTOM_PANEL_ENEMY_TURN) return false;
  InstallPanel<TBottomViewEnemyTurn>(*this, BOTTOM_PANEL_ENEMY_TURN);
  return true;
}

bool advManager::ShowResourceMessageView(bool force) {
  if (!force && bottomPanelShown == BOTTOM_PANEL_RESOURCE_MESSAGE) return false;
  InstallPanel<TBottomViewResourceMessage>(*this, BOTTOM_PANEL_RESOURCE_MESSAGE, messageText, resourceMessage[0],
                                           resourceMessage[1]);
  return true;
}

bool advManager::ShowMessageView(bool force) {
  if (!force && bottomPanelShown == BOTTOM_PANEL_MESSAGE) return false;
  InstallPanel<TBottomViewMessage>(*this, BOTTOM_PANEL_MESSAGE, messageText);
  return true;
}

bool advManager::UpdateBottomView(bool force, bool draw, bool updateScreen) {
  // Tested before the expiry, so a freeze doesn't run out with time. It lasts until
  // bottomPanelRequested is set to something else.
  if (bottomPanelRequested == BOTTOM_PANEL_FROZEN) return false;
  if (BottomRequestExpired(vorlix_getTicks(), requestExpiry)) bottomPanelRequested = BOTTOM_PANEL_BY_STATE;
  bool built = false;
  switch (bottomPanelRequested) {
    case BOTTOM_PANEL_NEW_TURN:
      built = ShowNewTurnView(force);
      break;
    case BOTTOM_PANEL_KINGDOM:
      built = ShowKingdomView(force);
      break;
    case BOTTOM_PANEL_HERO:
      built = ShowHeroView(force);
      break;
    case BOTTOM_PANEL_TOWN:
      built = ShowTownView(force);
      break;
    case BOTTOM_PANEL_RESOURCE_MESSAGE:
      built = ShowResourceMessageView(force);
      break;
    case BOTTOM_PANEL_MESSAGE:
      built = ShowMessageView(force);
      break;
    case BOTTOM_PANEL_BY_STATE:
      // For a human player whose view isn't hidden, a selected hero comes before a selected town,
      // and the new-turn panel fills in when there is neither.
      if (gpCurrentPlayer && gpCurrentPlayer->IsHuman() && !gViewHidden) {
        if (SelectedHeroOf(gpCurrentPlayer) && gpCurrentPlayer->selectedHero >= 0)
          built = ShowHeroView(force);
        else if (SelectedTownOf(gpCurrentPlayer))
          built = ShowTownView(force);
        else
          built = ShowNewTurnView(force);
      } else if (bottomPanelShown != BOTTOM_PANEL_ENEMY_TURN) {
        built = ShowEnemyTurnView(force);
      }
      break;
    default:  // 5: the other player's panel comes only by state
      break;
  }
  if (built && draw && window) window->RedrawBottomPanel(updateScreen);
  return built;
}

void advManager::PostResourceMessage(int resource, int32_t amount) {
  resourceMessage[0] = resource;
  resourceMessage[1] = amount;
  // The text comes from gTextBuffer, so the caller has to write it there before this call.
  messageText = gTextBuffer;
  RequestBottomPanel(BOTTOM_PANEL_RESOURCE_MESSAGE, BOTTOM_PANEL_MESSAGE_MS);
  // Forced, because a second message within the time of the first would otherwise find its kind
  // already shown and leave the old text standing.
  UpdateBottomView(true, true, true);
  if (window && window->resourceBar) window->resourceBar->Update(true, true);
}

void advManager::CycleBottomPanel() {
  // Starting from the state's own panel, repeated calls go to the kingdom, then to the new-turn
  // panel, then back to the choice by state. If the kingdom panel is still up when the state
  // rules, the first step goes to the new-turn panel instead. From a message or any other request
  // the call returns to the state at once.
  switch (bottomPanelRequested) {
    case BOTTOM_PANEL_KINGDOM:
      RequestBottomPanel(BOTTOM_PANEL_NEW_TURN, BOTTOM_PANEL_CYCLE_MS);
      break;
    case BOTTOM_PANEL_BY_STATE:
      RequestBottomPanel(bottomPanelShown == BOTTOM_PANEL_KINGDOM ? BOTTOM_PANEL_NEW_TURN : BOTTOM_PANEL_KINGDOM,
                         BOTTOM_PANEL_CYCLE_MS);
      break;
    default:
      bottomPanelRequested = BOTTOM_PANEL_BY_STATE;
      break;
  }
  UpdateBottomView(true, true, true);
}

void ShowAdventureMessage(const char* text) {
  if (!gpAdvManager) return;
  advManager& m = *gpAdvManager;
  // Null text becomes an empty message, which still replaces the panel.
  m.messageText = text ? text : "";
  // The message stays as long as a resource message does, so that a caller's progress text is seen.
  m.RequestBottomPanel(BOTTOM_PANEL_MESSAGE, BOTTOM_PANEL_MESSAGE_MS);
  m.UpdateBottomView(true, true, true);
}
