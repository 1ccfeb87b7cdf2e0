/*
 * Ranks the players against each other in a modal window. The constructor lays out and links the
 * fixed widgets, then FillRankings takes the places of each unlocked category from RankPlayers and
 * adds flags, portraits and numbers, one lower column per player. While filling, it records each
 * column's hero, army and creature slot in global arrays. SetRolloverText and WindowHandler turn a
 * widget id back into a column and read those arrays, so ids, arrays and columnPlayer have to stay
 * in step.
 */
#include "town/thievesguild.h"

#include <algorithm>
#include <cstdio>

#include "adventure/resourcedisplay.h"
#include "ai/aistrength.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/texttables.h"
#include "game/town.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "screens/armyboxes.h"
#include "screens/heroscreen.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/normaldialog.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/rankings.h"
#include "town/townpopups.h"

// Up to four flags stand in one row, 12 pixels apart; from the fifth on they go 4 pixels lower,
// over the gaps. The unlisted entries of a row are zero and are not read, as i stays below g.
const RankingFlagOffset gRankingFlagOffsets[8][8] = {
    {{18, 1}},
    {{12, 1}, {24, 1}},
    {{6, 1}, {18, 1}, {30, 1}},
    {{0, 1}, {12, 1}, {24, 1}, {36, 1}},
    {{0, 1}, {12, 1}, {24, 1}, {36, 1}, {18, 5}},
    {{0, 1}, {12, 1}, {24, 1}, {36, 1}, {18, 5}, {30, 5}},
    {{0, 1}, {12, 1}, {24, 1}, {36, 1}, {6, 5}, {18, 5}, {30, 5}},
    {{0, 1}, {12, 1}, {24, 1}, {36, 1}, {6, 5}, {18, 5}, {30, 5}, {42, 5}},
};

// Indexed by player number, not by column: the two differ as soon as an earlier player is out of
// the game.
const char* const gThievesGuildColourPictures[8] = {"PRRed.pcx",   "PRBlue.pcx",   "PRTan.pcx",
                                                    "PRGreen.pcx", "PROrange.pcx", "PRPurple.pcx",
                                                    "PRTeal.pcx",  "PRRose.pcx"};

// Indexed by column. -1 marks a column without a hero or creature to show, and readers test for it
// before they use the matching army.
int32_t gThievesGuildBestHeroes[RANKING_COLUMNS] = {-1, -1, -1, -1, -1, -1, -1, -1};
type_army gThievesGuildArmies[RANKING_COLUMNS];
int32_t gThievesGuildCreatureSlots[RANKING_COLUMNS] = {-1, -1, -1, -1, -1, -1, -1, -1};

namespace {

constexpr int16_t kDialogTextKey = 14;
constexpr int kSkillLabelText = 185;
constexpr int kCloseHintText = 601;
constexpr int kSkillHelpLine = 2;      // Arraytxt lines 2..5, one per primary skill
constexpr int kPersonalityLine = 164;  // Arraytxt 164 + personality
constexpr int kPolishLanguage = 5;
constexpr int32_t kWhite = 7, kText = 1;
constexpr int32_t kStatusX = 8, kStatusY = 556, kStatusWidth = 736, kStatusHeight = 18;
constexpr int kPlaceWidth = 66;

// Without a game every player counts as out, so loops that skip on this test may use gpGame after
// it.
bool OutOfGame(int p) {
  return !gpGame || gpGame->eliminated[p];
}

int CountOutOfGame() {
  int n = 0;
  for (int p = 0; p < RANKING_COLUMNS; ++p) n += OutOfGame(p) ? 1 : 0;
  return n;
}

// The column of a widget id in the range [base, base + 8), -1 otherwise.
int ColumnOf(int32_t id, int32_t base) {
  return id >= base && id < base + RANKING_COLUMNS ? id - base : -1;
}

// The primary skill of a skill number id (1-8, 10-17, 20-27, 30-37), -1 otherwise.
int SkillOfId(int32_t id) {
  // Attack starts at 1 because 0 is the background's id, so its base breaks the pattern of tens.
  // Id 23 gives skill 2 (column 3); ids 9, 18 and 19 fall between the ranges and give -1.
  for (int skill = 0; skill < 4; ++skill) {
    const int32_t base = skill == 0 ? GUILD_RANK_ID_ATTACK : 10 * skill;
    if (id >= base && id < base + RANKING_COLUMNS) return skill;
  }
  return -1;
}

// For widgets added after LinkWidgets has run: the list makes the destructor delete the widget,
// and AddWidget makes the window know it.
void AddToWindow(heroWindow& window, widget* w) {
  window.widgets.push_back(w);
  window.AddWidget(w);
}

textWidget* Text(int32_t x, int32_t y, int32_t w, int32_t h, const char* text, const char* font,
                 int32_t colour, int32_t id, int32_t alignment) {
  return new textWidget(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                        static_cast<int16_t>(h), text, font, colour, static_cast<int16_t>(id), alignment, 0,
                        0);
}

}  // namespace

// Levels 0 and 1 show the same two categories; anything from 5 up, such as the fixed 99, shows all
// nine.
int RankingCategoriesShown(int level) {
  if (level <= 1) return 2;
  if (level == 2) return 4;
  if (level == 3) return 6;
  if (level == 4) return 8;
  return RANKING_CATEGORIES;
}

// Sorted values 9, 9, 5, 5, 5 with five players in the game give sizes 2 and 3 and the answer 2.
// Entries of groups beyond sizes[place] are left unset, so callers must read sizes first.
int RankPlayers(int category, int groups[RANKING_COLUMNS][RANKING_COLUMNS], int sizes[RANKING_COLUMNS]) {
  int32_t values[RANKING_SLOTS];
  int8_t players[RANKING_SLOTS];
  ComputeRankingValues(category, values, players);
  SortRankingValues(values, players);
  std::fill(sizes, sizes + RANKING_COLUMNS, 0);
  // Only the first inGame positions are walked, which relies on the sorting to put the players in
  // the game ahead of the others.
  const int inGame = RANKING_COLUMNS - CountOutOfGame();
  int position = 0, place = 0;
  while (place < RANKING_COLUMNS && position < inGame) {
    // A group: this position and every following one of equal value whose player is in the game.
    int end = position + 1;
    while (end < inGame && values[end] == values[end - 1] && !OutOfGame(players[end])) ++end;
    for (int k = position; k < end; ++k)
      if (!OutOfGame(players[k])) groups[place][sizes[place]++] = players[k];
    position = end;
    ++place;
  }
  return place;
}

int ThievesGuildBestHero(int player) {
  if (!gpGame || player < 0 || player >= MAX_PLAYERS) return -1;
  const type_player& record = gpGame->players[player];
  // Starting from 0 with a strict comparison leaves out heroes of strength 0 and keeps the first
  // of equals. The answer is the hero's id, not its index in the player's list.
  int best = -1, bestStrength = 0;
  for (int i = 0; i < std::clamp<int>(record.heroCount, 0, PLAYER_MAX_HEROES); ++i) {
    const type_hero* hero = gpGame->GetHero(record.heroes[i]);
    if (!hero) continue;
    const int strength = GetHeroArmyStrength(*hero);
    if (strength > bestStrength) {
      bestStrength = strength;
      best = hero->id;
    }
  }
  return best;
}

// army and slot are written only when a creature is found; on false they keep what the caller put
// there.
bool ThievesGuildBestCreature(int player, type_army& army, int& slot) {
  if (!gpGame || player < 0 || player >= MAX_PLAYERS) return false;
  type_player& record = gpGame->players[player];
  int bestValue = 0;
  bool found = false;
  // bestValue lives outside the lambda, so each army is measured against all earlier ones. The
  // stack's size plays no part beyond being above zero: one strong creature beats a hundred weaker
  // ones.
  auto consider = [&](const type_army& candidate) {
    for (int s = 0; s < ARMY_SLOTS; ++s) {
      const int kind = candidate.kind[s];
      if (!IsCreatureKind(kind) || candidate.count[s] <= 0) continue;
      // Strictly greater, from 0: the earlier wins a tie, and a kind of value 0 never counts.
      if (gCreatureTable[kind].armyValue <= bestValue) continue;
      bestValue = gCreatureTable[kind].armyValue;
      army = candidate;
      slot = s;
      found = true;
    }
  };
  for (int i = 0; i < std::clamp<int>(record.townCount, 0, PLAYER_MAX_TOWNS); ++i)
    if (type_town* town = gpGame->GetTown(record.towns[i])) consider(town->GetGarrisonArmy());
  for (int i = 0; i < std::clamp<int>(record.heroCount, 0, PLAYER_MAX_HEROES); ++i)
    if (const type_hero* hero = gpGame->GetHero(record.heroes[i])) consider(hero->army);
  return found;
}

// Centres the 800 pixel window in the enlarged width: a width of 1024 puts it at x 112.
TThievesGuildWindow::TThievesGuildWindow(int informationLevel)
    : CAdvPopup((vorlix_getEnlargedWidth() - 800) / 2, 0, 800, 600, 2) {
  widgets.push_back(new bitmapBorder(0, 0, 800, 600, GUILD_RANK_ID_BACKGROUND, "TPRank.pcx"));
  // Strip k lies behind the column of heading k + 1; the first place has no strip, which is why
  // there are seven for eight columns.
  for (int k = 0; k < 7; ++k)
    widgets.push_back(new iconWidget(static_cast<int16_t>(317 + kPlaceWidth * k), 7, 66, 540,
                                     static_cast<int16_t>(GUILD_RANK_ID_STRIP + k), "PRStrips.def", 0, 0,
                                     false, 0, ICON_MODE_CORNER));
  // The red picture is only a start value: FillRankings sets the real one for each column in use
  // and hides the rest.
  for (int k = 0; k < RANKING_COLUMNS; ++k)
    widgets.push_back(new bitmapBorder(static_cast<int16_t>(253 + kPlaceWidth * k), 334, 62, 109,
                                       static_cast<int16_t>(GUILD_RANK_ID_COLOUR + k), "PRRed.pcx"));
  for (int k = 0; k < RANKING_COLUMNS; ++k)
    widgets.push_back(Text(253 + kPlaceWidth * k, 12, 62, 30, "", "bigfont.fnt", kWhite,
                           GUILD_RANK_ID_HEADING + k, FONT_CENTRE));
  // These rows have to match the flags, which FillRankings places at 32 * j + 40.
  const int16_t categoryY[RANKING_CATEGORIES] = {42, 74, 106, 138, 170, 202, 234, 266, 299};
  for (int j = 0; j < RANKING_CATEGORIES; ++j)
    widgets.push_back(
        Text(26, categoryY[j], 224, 30, "", "medfont.fnt", kWhite, GUILD_RANK_ID_CATEGORY + j, FONT_CENTRE));
  const int16_t captionY[3] = {392, 450, 500};
  for (int c = 0; c < 3; ++c)
    widgets.push_back(
        Text(26, captionY[c], 224, 30, "", "medfont.fnt", kWhite, GUILD_RANK_ID_CAPTION + c, FONT_CENTRE));
  widgets.push_back(new bitmapBorder(9, 556, 734, 18, GUILD_RANK_ID_STATUS_BAR, "TStatBar.pcx"));
  widgets.push_back(Text(9, 556, 734, 18, "", "smalfont.fnt", kText, GUILD_RANK_ID_STATUS, FONT_CENTRE));
  widgets.push_back(new button(747, 556, 48, 40, GUILD_RANK_ID_CLOSE, "TPMage1.def", 0, 1, 1, kKeyReturn));
  // The calls below address widgets by id, so they come after the linking.
  LinkWidgets();
  SetDialogTextsFromTable(this, kDialogTextKey);
  if (gpGame) SendCommand(WIDGET_CMD_PLAYER_COLOUR, GUILD_RANK_ID_BACKGROUND, gpGame->GetLocalPlayer());
  FillRankings(informationLevel);
}

TThievesGuildWindow::~TThievesGuildWindow() {
  // The window owns both the bar and the widgets. The bar was built on this window and goes first;
  // clearing the list leaves no dangling pointers for the base destructor.
  delete resourceBar;
  resourceBar = nullptr;
  for (widget* w : widgets) delete w;
  widgets.clear();
}

// Runs once per window, from the constructor: it appends widgets and allocates the resource bar
// without removing earlier ones.
void TThievesGuildWindow::FillRankings(int informationLevel) {
  if (informationLevel == -1)
    informationLevel = gpGame ? CountThievesGuildTowns(gpGame->GetLocalPlayer()) : 0;
  level = informationLevel;
  const int categories = RankingCategoriesShown(informationLevel);
  const int n = CountOutOfGame();
  // With three players out, strips 4 to 6 and columns 5 to 7 are hidden, leaving five columns.
  for (int k = 7 - n; k < 7; ++k) ClearWidgetFlags(GUILD_RANK_ID_STRIP + k, WIDGET_DRAWN);
  for (int k = RANKING_COLUMNS - n; k < RANKING_COLUMNS; ++k) {
    ClearWidgetFlags(GUILD_RANK_ID_HEADING + k, WIDGET_DRAWN);
    ClearWidgetFlags(GUILD_RANK_ID_COLOUR + k, WIDGET_DRAWN);
  }

  for (int j = 0; j < categories; ++j) {
    int groups[RANKING_COLUMNS][RANKING_COLUMNS], sizes[RANKING_COLUMNS];
    const int placesTaken = RankPlayers(j, groups, sizes);
    for (int place = 0; place < placesTaken; ++place) {
      const int g = sizes[place];
      for (int i = 0; i < g; ++i) {
        // In category 2, the first of three players tied on the second place (place 1) gets x =
        // 259 + 66 + 6 = 331 and y = 64 + 40 + 1 = 105. The id -1 keeps flags out of the rollover
        // and right-click ranges.
        const RankingFlagOffset at = gRankingFlagOffsets[g - 1][i];
        AddToWindow(*this, new iconWidget(static_cast<int16_t>(259 + kPlaceWidth * place + at.x),
                                          static_cast<int16_t>(32 * j + 40 + at.y), 15, 20, -1,
                                          "itgflags.def", groups[place][i], 0, false, 0, ICON_MODE_CORNER));
      }
    }
  }

  // Columns that stay unused must not keep data from an earlier window, since these arrays outlive
  // it.
  std::fill(std::begin(columnPlayer), std::end(columnPlayer), -1);
  std::fill(std::begin(gThievesGuildBestHeroes), std::end(gThievesGuildBestHeroes), -1);
  std::fill(std::begin(gThievesGuildCreatureSlots), std::end(gThievesGuildCreatureSlots), -1);
  for (type_army& army : gThievesGuildArmies) army.Clear();
  const bool polish = vorlix_config.language == kPolishLanguage;
  // c advances only for players in the game, so the columns close up: with player 1 out, player 2
  // lands in column 1.
  int c = 0;
  for (int p = 0; p < RANKING_COLUMNS; ++p) {
    if (OutOfGame(p)) continue;
    columnPlayer[c] = p;
    SendCommand(WIDGET_CMD_SET_BITMAP, GUILD_RANK_ID_COLOUR + c,
                reinterpret_cast<intptr_t>(gThievesGuildColourPictures[p]));
    const int32_t columnX = kPlaceWidth * c;
    // Each level adds to the one before: the hero from 1, its skills from 2, the personality from
    // 3, the creature from 4. A player without a best hero gets no skills either.
    const type_hero* best = informationLevel >= 1 ? gpGame->GetHero(ThievesGuildBestHero(p)) : nullptr;
    if (best) {
      gThievesGuildBestHeroes[c] = best->id;
      const char* portrait =
          best->portrait < HERO_TRAITS_COUNT ? gHeroTraitsTable[best->portrait].smallPortrait.get() : nullptr;
      AddToWindow(*this, new bitmapBorder(static_cast<int16_t>(260 + columnX), 360, 48, 32,
                                          static_cast<int16_t>(GUILD_RANK_ID_HERO + c), portrait));
    }
    if (informationLevel >= 2 && best) {
      // One label text covers the four skill rows of 11 pixels; the numbers are right-aligned over
      // the same box. Polish takes another font and a taller box.
      AddToWindow(*this, Text(258 + columnX, 396, 53, polish ? 50 : 44, GeneralText(kSkillLabelText),
                              polish ? "tinyfont.fnt" : "tiny.fnt", kText, -1, 0));
      const int32_t ids[4] = {GUILD_RANK_ID_ATTACK, GUILD_RANK_ID_DEFENCE, GUILD_RANK_ID_POWER,
                              GUILD_RANK_ID_KNOWLEDGE};
      for (int skill = 0; skill < 4; ++skill) {
        // Twelve characters hold the longest 32-bit number, -2147483648, with its terminator.
        char number[12];
        snprintf(number, sizeof number, "%d", best->GetPrimarySkill(skill));
        AddToWindow(*this, Text(258 + columnX, 396 + 11 * skill, 53, 20, number, "tiny.fnt", kText,
                                ids[skill] + c, FONT_RIGHT));
      }
    }
    if (informationLevel >= 3)
      AddToWindow(*this, Text(251 + columnX, 452, 66, 20,
                              ArrayText(kPersonalityLine + gpGame->players[p].personality), "smalfont.fnt",
                              kText, -1, FONT_CENTRE));
    if (informationLevel >= 4) {
      int slot = -1;
      // The slot is recorded only on success, so -1 keeps meaning that there is no creature. The
      // portrait frame is the creature kind plus 2.
      if (ThievesGuildBestCreature(p, gThievesGuildArmies[c], slot)) {
        gThievesGuildCreatureSlots[c] = slot;
        AddToWindow(*this,
                    new iconWidget(static_cast<int16_t>(255 + columnX), 478, 58, 64,
                                   static_cast<int16_t>(GUILD_RANK_ID_CREATURE + c), "twcrport.def",
                                   gThievesGuildArmies[c].kind[slot] + 2, 2, false, 0, ICON_MODE_STANDING));
      }
    }
    ++c;
  }
  resourceBar = new TResourceDisplay(this, true, false);
  resourceBar->Update(false, false);
}

void TThievesGuildWindow::SetRolloverText(int32_t id) {
  // The id ranges don't overlap, so at most one case sets the text; any other widget leaves it
  // empty, which clears the line.
  const char* text = "";
  const int skill = SkillOfId(id);
  if (skill >= 0) text = TextOrEmpty(gPrimarySkillNames[skill]);
  if (const int c = ColumnOf(id, GUILD_RANK_ID_HERO); c >= 0 && gpGame) {
    if (const type_hero* hero = gpGame->GetHero(gThievesGuildBestHeroes[c])) text = hero->name;
  }
  if (const int c = ColumnOf(id, GUILD_RANK_ID_CREATURE); c >= 0 && gThievesGuildCreatureSlots[c] >= 0) {
    const int kind = gThievesGuildArmies[c].kind[gThievesGuildCreatureSlots[c]];
    if (IsCreatureKind(kind)) text = gCreatureTable[kind].pluralName.get();
  }
  if (id == GUILD_RANK_ID_CLOSE) text = GeneralText(kCloseHintText);
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text ? text : "");
  SendCommand(WIDGET_CMD_SET_TEXT, GUILD_RANK_ID_STATUS, reinterpret_cast<intptr_t>(gTextBuffer));
  // The bar is drawn again along with the text, so the previous text is wiped. The updated region
  // is one pixel wider than the bar on each side.
  DrawWidgets(false, GUILD_RANK_ID_STATUS_BAR, GUILD_RANK_ID_STATUS);
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(x + kStatusX, y + kStatusY, kStatusWidth, kStatusHeight);
}

int TThievesGuildWindow::WindowHandler(EventMessage& msg) {
  // The base class sees each message first, and a nonzero answer from it ends the handling here.
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  if (msg.type == INPUT_MOUSE_MOVE) {
    if (gpWindowManager && TakePopupMouseMove(*this, msg, gpWindowManager->hoverId))
      SetRolloverText(gpWindowManager->hoverId);
    return MSG_HANDLED;
  }
  if (msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_RIGHT_PRESSED) {
    // Skill help opens for any column, hero and creature details only for the local player's own.
    // Without a game local is -1 and equals an unused columnPlayer entry; the >= 0 tests then stop
    // the opening.
    const int local = gpGame ? gpGame->GetLocalPlayer() : -1;
    if (const int skill = SkillOfId(msg.item); skill >= 0) {
      ShowNormalDialog(ArrayText(kSkillHelpLine + skill), DIALOG_MODE_POPUP, nullptr, 0);
    } else if (const int c = ColumnOf(msg.item, GUILD_RANK_ID_HERO); c >= 0) {
      if (columnPlayer[c] == local && gThievesGuildBestHeroes[c] >= 0)
        OpenHeroScreen(gThievesGuildBestHeroes[c], 1, 0, 1);
    } else if (const int col = ColumnOf(msg.item, GUILD_RANK_ID_CREATURE); col >= 0) {
      if (columnPlayer[col] == local && gThievesGuildCreatureSlots[col] >= 0)
        ShowArmySlotInfo(gThievesGuildArmies[col], gThievesGuildCreatureSlots[col], nullptr, nullptr, false,
                         true);
    }
  }
  return MSG_HANDLED;
}

void RunThievesGuildWindow(int informationLevel) {
  // The modal call returns when the dialog ends, and only then is the window deleted. Without a
  // window manager it is built and deleted unseen.
  auto* window = new TThievesGuildWindow(informationLevel);
  if (gpWindowManager) gpWindowManager->RunModalDialog(window, DefaultDialogHandler, false);
  delete window;
}
