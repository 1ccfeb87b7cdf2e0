/*
 * Turns the running game's set-up, header and victory and loss conditions into a modal dialog of
 * labels, icons and player rows. The map's command table calls the service at the end, which opens
 * either the campaign briefing or the dialog built here. The dialog's constructor does the
 * composing: it has the conditions put into words, asks which slots have a row, and adds one row
 * widget per slot with three help spots over it. Rows keep only their slot number and read the
 * global game again at each draw, so that game must outlive the dialog. Help spots carry the slot
 * in their id, which the right-click handler turns back into an index into the set-up.
 */
#include "frontend/scenarioinfo.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "adventure/advcommands.h"
#include "base/format.h"
#include "frontend/campaignbrief.h"
#include "frontend/highscore.h"
#include "frontend/selectionwindow.h"
#include "frontend/setuprows.h"
#include "frontend/setuppopups.h"
#include "frontend/scenariotexts.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/herotables.h"
#include "game/scenario.h"
#include "game/texttables.h"
#include "game/town.h"
#include "render/bitmap816.h"
#include "render/csprite.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/sideareas.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"

// Set by the dialog's constructor and cleared by its destructor; it does not own the dialog, which
// lives on the stack of ShowScenarioInfoDialog.
CScenarioInfoDlg* gScenarioInfoDialog = nullptr;

namespace {

// The width also centres the window: on a screen 800 wide its left edge is (800 - 763) / 2 = 18.
constexpr int32_t kWidth = 763, kHeight = 585, kTop = 7;
// Row r starts at 122 + 50 * r inside the window, so an eighth row would cover 472 to 522.
constexpr int32_t kRowHeight = 50, kFirstRowY = 122;
// Indexed by slot, one letter for each of the eight colours; slot 0 gives "adoprpnl.pcx" and
// "adopflgr.pcx".
constexpr const char kColourLetters[9] = "rbygopts";
constexpr int kStandardVictory = 235, kStandardLoss = 228, kComputerToo = 234;
constexpr int kRandomHero = 524, kRandomBonus = 523;
constexpr int kFirstPlayerKind = 201, kFirstHandicap = 205, kFirstTownName = 23, kFirstDifficultyName = 137;
// Region names of a monster's side of the map: the first third, the last third, the middle.
constexpr int kRegionLow = 7, kRegionHigh = 3, kRegionMiddle = 8;
constexpr int kTownWord = 49, kCastleWord = 318;
// Serves as both step and offset: town type t is drawn from frame 2 * t + 2, so type 0 takes frame
// 2 and type 7 frame 16.
constexpr int32_t kTownFrameBase = 2;
constexpr int32_t kStandardVictoryFrame = 11;
// The placeholder name of a creature the table does not know.
constexpr const char* kUnknownCreature = "?";

int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

// Hands the pointer straight back so that it can wrap a new expression inside push_back.
template <typename W>
W* Made(W* w) {
  if (!w) ExitGame("Out of memory!");
  return w;
}

// A missing line becomes an empty string, because a std::string must not be built from a null
// pointer.
std::string Text(int line) {
  const char* t = GeneralText(line);
  return t ? t : "";
}

// The general text formatted with the arguments; the text as it stands when they do not fit it.
std::string Formatted(int line, std::initializer_list<FormatArg> args) {
  // When the check fails, whatever was written to this string is dropped and the line is fetched
  // afresh through Text, which also covers a null line.
  std::string out;
  if (FormatChecked(out, GeneralText(line), args)) return out;
  return Text(line);
}

// The pointer belongs to the creature table or is the placeholder; the caller must not free it. A
// known kind whose name is null also gets the placeholder.
const char* CreatureName(int kind, bool plural) {
  if (!IsCreatureKind(kind)) return kUnknownCreature;
  const type_owned_text& name = plural ? gCreatureTable[kind].pluralName : gCreatureTable[kind].singularName;
  return name.get() ? name.get() : kUnknownCreature;
}

const char* ArtifactName(int artifact) {
  if (artifact < 0 || artifact >= ARTIFACT_COUNT || !gArtifactTable[artifact].name.get()) return "";
  return gArtifactTable[artifact].name.get();
}

const char* HeroName(const type_game& game, int hero) {
  return hero >= 0 && hero < HERO_COUNT ? game.heroes[hero].name : "";
}

// Null when the lookup gives no valid index, so callers must test it. The pointer goes into the
// game's town vector and is good only while that vector is not resized.
const type_town* TownAt(const type_game& game, int x, int y, int level) {
  const int index = game.FindTownAt(x, y, level);
  return index >= 0 && index < static_cast<int>(game.towns.size()) ? &game.towns[static_cast<size_t>(index)] : nullptr;
}

// A town that was not found is called by the plain town word, the same as one without a fort.
std::string TownWord(const type_town* town) {
  return Text(town && town->HasFort() ? kCastleWord : kTownWord);
}

// The text goes through "%s" so that a percent sign in a map's own names is not read as a format.
// Longer text is cut to size - 1 characters; a null or zero-sized buffer is left alone.
void CopyOut(const std::string& text, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  snprintf(buffer, size, "%s", text.c_str());
}

const char* TownTypeName(int type) {
  if (type < 0 || type >= 8) return "";
  const char* t = ArrayText(kFirstTownName + type);
  return t ? t : "";
}

}  // namespace

// Days count from 1, hence the step down before dividing. Day 40 gives d = 39: month 39 / 28 + 1 =
// 2, week 11 / 7 + 1 = 2, day 39 % 7 + 1 = 5. Day 28 is still month 1, week 4, day 7.
void LimitDayDate(int day, int& month, int& week, int& dayOfWeek) {
  const int d = day - 1;
  month = d / 28 + 1;
  week = (d % 28) / 7 + 1;
  dayOfWeek = d % 7 + 1;
}

// Each kind picks a general text line and fills it with names looked up in the game; a name that
// cannot be found goes in empty or as a placeholder, so a bad map value still gives a sentence.
// The text is built whole before it is cut to the caller's buffer.
void FormatVictoryConditionText(const type_game& game, const type_victory_condition& v, char* buffer, size_t size) {
  std::string text;
  switch (v.kind) {
    case CONDITION_NONE:
      text = Text(kStandardVictory);
      break;
    case VICTORY_ACQUIRE_ARTIFACT:
      text = v.artifact == 2 ? Text(231) : Formatted(232, {ArtifactName(v.artifact)});
      break;
    case VICTORY_ACCUMULATE_CREATURES:
      text = Formatted(323, {v.creatureCount, CreatureName(v.creatureKind, true)});
      break;
    case VICTORY_ACCUMULATE_RESOURCE: {
      const char* name = v.resource >= 0 && v.resource < RESOURCE_NAME_COUNT && gResourceNames[v.resource]
                             ? gResourceNames[v.resource]
                             : "";
      text = Formatted(233, {v.resourceAmount, name});
      break;
    }
    case VICTORY_UPGRADE_TOWN: {
      const type_town* town = TownAt(game, v.townX, v.townY, v.townLevel);
      text = Formatted(319, {town ? town->name : ""});
      break;
    }
    case VICTORY_BUILD_GRAIL: {
      const type_town* town = v.townX >= 0 ? TownAt(game, v.townX, v.townY, v.townLevel) : nullptr;
      text = town ? Formatted(320, {town->name}) : Text(321);
      break;
    }
    case VICTORY_DEFEAT_HERO:
      text = Formatted(230, {HeroName(game, v.targetHero)});
      break;
    case VICTORY_CAPTURE_TOWN: {
      const type_town* town = TownAt(game, v.townX, v.townY, v.townLevel);
      // The temporary string from TownWord lives until the end of this statement, which is long
      // enough for the formatting to read its characters.
      text = Formatted(229, {TownWord(town).c_str(), town ? town->name : ""});
      break;
    }
    case VICTORY_DEFEAT_MONSTER: {
      const int mapSize = static_cast<int>(game.header.mapSize);
      // The monster's column as a share of the map's width: on a map of 72, x = 20 gives 0.28
      // (low), 36 gives 0.5 (middle) and 60 gives 0.83 (high). A size of 0 counts as the middle
      // and avoids dividing by zero.
      const float where = mapSize > 0 ? static_cast<float>(v.monsterX) / static_cast<float>(mapSize) : 0.5f;
      const int region = where < 0.33f ? kRegionLow : where > 0.66f ? kRegionHigh : kRegionMiddle;
      const char* regionName = region < REGION_NAME_COUNT && gRegionNames[region] ? gRegionNames[region] : "";
      // Both lines take the same two arguments; the satisfied mark only changes which sentence is
      // used.
      text = Formatted(v.satisfied ? 669 : 322, {CreatureName(v.creatureKind, false), regionName});
      break;
    }
    case VICTORY_FLAG_DWELLINGS:
      text = Text(324);
      break;
    case VICTORY_FLAG_MINES:
      text = Text(325);
      break;
    case VICTORY_TRANSPORT_ARTIFACT: {
      const type_town* town = TownAt(game, v.townX, v.townY, v.townLevel);
      text = Formatted(326, {ArtifactName(v.artifact), town ? town->name : ""});
      break;
    }
    default:
      text = Text(kStandardVictory);
      break;
  }
  // Added after the switch, so it can follow any of the sentences, the standard one included.
  if (v.appliesToComputer) text += Text(kComputerToo);
  CopyOut(text, buffer, size);
}

// Works like the victory text, without the computer suffix: kinds 0, 1 and 2 have sentences of
// their own and any other value reads as the standard loss.
void FormatLossConditionText(const type_game& game, const type_loss_condition& loss, char* buffer, size_t size) {
  std::string text;
  switch (loss.kind) {
    case 0: {
      const type_town* town = TownAt(game, loss.townX, loss.townY, loss.townLevel);
      text = Formatted(225, {TownWord(town).c_str(), town ? town->name : ""});
      break;
    }
    case 1:
      text = Formatted(226, {HeroName(game, loss.targetHero)});
      break;
    case 2: {
      int month = 0, week = 0, day = 0;
      LimitDayDate(loss.dayLimit, month, week, day);
      text = Formatted(227, {month, week, day});
      break;
    }
    default:
      text = Text(kStandardLoss);
      break;
  }
  CopyOut(text, buffer, size);
}

// Packs the playing slots to the front: with only slots 1 and 4 seated, the array becomes 1, 4,
// then -1 six times, and the answer is 2.
int ScenarioInfoRowSlots(const type_game& game, int (&slots)[8]) {
  int rows = 0;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    // Clearing here cannot wipe a stored row, since rows is never greater than slot at this point.
    slots[slot] = -1;
    // Read as a signed byte, so that a stored 0xFF counts as -1 and gives no row.
    if (static_cast<int8_t>(game.setup.humanSeat[slot]) >= 0) slots[rows++] = slot;
  }
  for (int r = rows; r < MAX_PLAYERS; ++r) slots[r] = -1;
  return rows;
}

// --- A player's row -----------------------------------------------------------------------------------------

CAdvancedOption::CAdvancedOption(int rowIndex, int slotIndex)
    : widget(0, I16(kFirstRowY + kRowHeight * rowIndex), 557, I16(kRowHeight), -1, 4), row(rowIndex), slot(slotIndex) {
  flags = 6;
  // Both file names are 12 characters long, so they fit with their terminator.
  char name[16];
  snprintf(name, sizeof name, "adop%cpnl.pcx", kColourLetters[slot]);
  panel = ResourceManager::GetBitmap8(name);
  snprintf(name, sizeof name, "adopflg%c.pcx", kColourLetters[slot]);
  flag = ResourceManager::GetBitmap8(name);
  // The signed byte turns 0xFF into -1, a random hero, which takes the random portrait below, as
  // does a hero without a portrait name.
  const int hero = gpGame ? static_cast<int8_t>(gpGame->setup.startingHero[slot]) : -1;
  const char* portraitName = hero >= 0 && hero < HERO_TRAITS_COUNT && gHeroTraitsTable[hero].smallPortrait.get()
                                 ? gHeroTraitsTable[hero].smallPortrait.get()
                                 : "hpsrand6.pcx";
  portrait = ResourceManager::GetBitmap8(portraitName);
  towns = ResourceManager::GetSprite("itpa.def");
  bonuses = ResourceManager::GetSprite("ScnrStar.def");
}

CAdvancedOption::~CAdvancedOption() {
  // Gives back what the constructor took from the resource manager; an image that did not load is
  // null and is skipped.
  for (Bitmap816* b : {panel, flag, portrait})
    if (b) ResourceManager::Release(b);
  if (towns) ResourceManager::ReleaseSprite(towns);
  if (bonuses) ResourceManager::ReleaseSprite(bonuses);
}

// The row does nothing of its own with the mouse; the dialog lays separate spots over it for right
// clicks.
int CAdvancedOption::HandleMessage(EventMessage& msg) {
  return BaseHandleMessage(msg);
}

void CAdvancedOption::Draw() {
  if (!(flags & WIDGET_DRAWN) || !parent || !gpGame || !gpWindowManager || !gpWindowManager->screenBitmap) return;
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  // Measured from the window's corner and the row number, not from the widget's own y: the panel's
  // offset of 122 already holds the first row's position, so row 2 paints its panel at 122 + 100 =
  // 222.
  const int32_t left = parent->x, top = parent->y + kRowHeight * row;
  auto picture = [&](Bitmap816* b, int32_t x, int32_t y) {
    if (b) b->DrawToBitmap(0, 0, b->Width, b->Height, screen, left + x, top + y, false);
  };
  picture(panel, 54, 122);
  picture(flag, 11, 124);
  // Both fonts are fetched on each draw, and each needs its matching release below; the small one
  // is released inside its own block.
  font* small = ResourceManager::GetFont("smalfont.fnt");
  font* tiny = ResourceManager::GetFont("tiny.fnt");
  type_player& player = gpGame->players[slot];
  const type_map_player_slot& mapSlot = gpGame->header.slots[slot];
  const int kind = mapSlot.humanMayPlay && mapSlot.computerMayPlay ? 0 : mapSlot.humanMayPlay ? 1 : 2;
  const int townType = gpGame->setup.townChoice[slot];
  const int hero = static_cast<int8_t>(gpGame->setup.startingHero[slot]);
  const int bonus = gpGame->setup.startingBonus[slot];
  if (small) {
    // The narrow boxes take the tiny print, so that the words fit.
    font* narrow = tiny ? tiny : small;
    auto draw = [&](const char* s, int32_t x, int32_t y, int32_t w, int32_t h) {
      narrow->DrawText(s ? s : "", screen, left + x, top + y, w, h, 1, FONT_CENTRE | FONT_MIDDLE, -1);
    };
    small->DrawText(player.GetName(), screen, left + 59, top + 124, 97, 17, 1, FONT_CENTRE | FONT_MIDDLE, -1);
    draw(ArrayText(kFirstPlayerKind + kind), 59, 145, 46, 24);
    // The handicap is shown only where several people can play; a value above 2 is shown as 0.
    if (gNetworkGame || gGameType == GAME_TYPE_HOT_SEAT) {
      const int handicap = gpGame->setup.handicap[slot] <= 2 ? gpGame->setup.handicap[slot] : 0;
      draw(ArrayText(kFirstHandicap + handicap), 107, 145, 50, 24);
    }
    // A type outside 0 to 7, such as -1 for a random town, leaves this box empty, and the town
    // picture further down is skipped too.
    draw(TownTypeName(townType), 161, 156, 71, 16);
    // The game's own hero record names it, as its pop-up does (a map may rename a hero).
    const std::string heroName =
        hero >= 0 && hero < HERO_COUNT ? gpGame->heroes[hero].name : Text(kRandomHero);
    draw(heroName.c_str(), 237, 156, 71, 16);
    // The artifact, gold and resource bonuses by the names their pop-ups carry as titles.
    const std::string bonusName =
        bonus >= 0 && bonus < 3 ? BonusPopupTexts(bonus, townType).title : Text(kRandomBonus);
    draw(bonusName.c_str(), 313, 156, 71, 16);
    ResourceManager::Release(small);
  }
  if (tiny) ResourceManager::Release(tiny);
  if (towns && townType >= 0 && townType < 8)
    towns->DrawFrame0Plain(kTownFrameBase * townType + kTownFrameBase, 0, 0, towns->Width, towns->Height, screen,
                           left + 173, top + 124, false);
  picture(portrait, 249, 124);
  if (bonuses) {
    const int32_t frame = StartingBonusFrame(bonus, townType);
    bonuses->DrawFrame0Plain(frame, 0, 0, bonuses->Width, bonuses->Height, screen, left + 325, top + 124, false);
  }
}

// --- The dialog ---------------------------------------------------------------------------------------------

CScenarioInfoDlg::CScenarioInfoDlg()
    : CAdvPopup((vorlix_getEnlargedWidth() - kWidth) / 2, kTop, kWidth, kHeight, WINDOW_SAVE_BACKGROUND) {
  // The constructor uses the game without testing it, so the caller must have checked that one
  // exists.
  gScenarioInfoDialog = this;
  type_game& game = *gpGame;
  // The options page first, the scenario's panel over its right edge.
  widgets.push_back(Made(new bitmapBorder(0, 0, 557, 585, 102, "AdvOptBk.pcx")));
  // The panel reaches from 393 to 763, the window's right edge. The rows' last column ends at 313
  // + 71 = 384, so it stays clear of the panel.
  widgets.push_back(Made(new bitmapBorder(393, 0, 370, 585, 100, "GSelPop1.pcx")));
  auto label = [this](int16_t x, int16_t y, int16_t w, int16_t h, const std::string& text, const char* fontName,
                      int32_t colour, int16_t id, int32_t align) {
    auto* t = Made(new textWidget(x, y, w, h, "", fontName, colour, id, align, 0, 0));
    t->SetText(text.c_str());
    widgets.push_back(t);
  };
  const int32_t centred = FONT_CENTRE | FONT_MIDDLE;
  label(411, 429, 90, 19, Text(495), "smalfont.fnt", 2, 131, centred);
  label(662, 429, 84, 19, Text(219) + ":", "smalfont.fnt", 2, 130, centred);
  const int headings[4] = {496, 497, 498, 499};
  const int16_t headingY[4] = {22, 108, 282, 338};
  for (int i = 0; i < 4; ++i) label(419, headingY[i], 278, 18, Text(headings[i]), "medfont.fnt", 2, -1, 0);
  widgets.push_back(Made(new iconWidget(711, 22, 29, 23, 186, "scnrmpsz.def",
                                        MapSizeIconFrame(game.header.mapSize), 0, false, 0, ICON_MODE_CORNER)));
  label(411, 397, 44, 23, Text(391) + ":", "tiny.fnt", 2, -1, centred);
  label(576, 397, 58, 23, Text(392) + ":", "tiny.fnt", 2, 325, centred);
  label(419, 40, 324, 30, game.header.name, "bigfont.fnt", 8, -1, centred);
  label(419, 130, 300, 134, game.header.description, "smalfont.fnt", 4, -1, 0);
  // A difficulty outside the table counts as 1, and the name, the percentage and the pressed
  // button all use this same value.
  const int difficulty = game.setup.difficulty < DIFFICULTY_LEVELS ? game.setup.difficulty : 1;
  const char* difficultyName = ArrayText(kFirstDifficultyName + difficulty);
  label(411, 448, 89, 48, difficultyName ? difficultyName : "", "smalfont.fnt", 1, -1, centred);
  label(663, 448, 83, 48, std::to_string(DifficultyPercent(difficulty)) + "%", "smalfont.fnt", 1, -1, centred);
  char text[SCENARIO_INFO_TEXT_SIZE];
  FormatVictoryConditionText(game, game.victory, text, sizeof text);
  // Copied out at once, because the loss text is written into the same buffer next.
  victoryText = text;
  FormatLossConditionText(game, game.loss, text, sizeof text);
  lossText = text;
  const int32_t victoryFrame = game.victory.kind == CONDITION_NONE ? kStandardVictoryFrame : game.victory.kind;
  widgets.push_back(Made(new iconWidget(417, 302, 32, 24, -1, "scnrvict.def", victoryFrame, 0, false, 0, ICON_MODE_CORNER)));
  label(453, 299, 288, 32, victoryText, "smalfont.fnt", 1, -1, FONT_MIDDLE);
  // Frames 0 to 2 belong to the special loss kinds; the standard loss uses the one after them.
  const int32_t lossFrame = game.loss.kind == CONDITION_NONE ? 3 : game.loss.kind;
  widgets.push_back(Made(new iconWidget(417, 359, 32, 24, -1, "scnrloss.def", lossFrame, 0, false, 0, ICON_MODE_CORNER)));
  label(453, 358, 288, 32, lossText, "smalfont.fnt", 1, -1, FONT_MIDDLE);
  // Button d uses art number d + 3 and id 105 + d. All of them start disabled.
  for (int d = 0; d < DIFFICULTY_LEVELS; ++d) {
    char art[16];
    snprintf(art, sizeof art, "gspbut%d.def", d + 3);
    auto* b = Made(new button(I16(503 + 32 * d), 450, 30, 46, I16(105 + d), art, 0, 1, 0, 0));
    b->flags |= WIDGET_DISABLED;
    // The game's difficulty loses the disabled flag and is shown pressed, with the no-hit-test
    // flag keeping it from being clicked.
    if (d == difficulty) b->flags = static_cast<uint16_t>((b->flags & ~WIDGET_DISABLED) | WIDGET_PRESSED | WIDGET_NO_HIT_TEST);
    widgets.push_back(b);
  }
  // Allies (the local player's team) on the left, the others on the right, in slot order.
  const int local = game.GetLocalPlayer();
  rowCount = ScenarioInfoRowSlots(game, rowSlots);
  int allies = 0, enemies = 0;
  for (int r = 0; r < rowCount; ++r) {
    const int slot = rowSlots[r];
    // The local slot is tested by itself, so it counts as an ally whatever AreAllies answers for a
    // slot paired with itself.
    const bool ally = slot == local || game.AreAllies(slot, local);
    // The position must be worked out before the next line, which advances the counters. The third
    // ally stands at 460 + 30 = 490 with id 112, the first enemy at 640 with id 118. Eight allies
    // would end at id 117, so the two runs cannot meet.
    const int16_t x = I16(ally ? 460 + 15 * allies : 640 + 15 * enemies);
    const int16_t id = I16(ally ? 110 + allies++ : 118 + enemies++);
    widgets.push_back(Made(new iconWidget(x, 405, 15, 15, id, "itgflags.def", slot, 0, false, 0, ICON_MODE_CORNER)));
  }
  // A duration beyond the text table leaves the label blank.
  const char* duration = game.setup.turnDuration < TURN_DURATION_TEXT_COUNT ? gTurnDurationTexts[game.setup.turnDuration] : nullptr;
  label(411, 520, 334, 19, duration ? duration : "", "smalfont.fnt", 1, -1, centred);
  for (int r = 0; r < rowCount; ++r) {
    widgets.push_back(Made(new CAdvancedOption(r, rowSlots[r])));
    // The spots are placed by row but numbered by slot, so that ShowWidgetHelp can index the
    // set-up directly: slot 3's hero spot is 301 + 3 = 304 in whichever row it stands.
    const int16_t y = I16(kFirstRowY + kRowHeight * r);
    // The right-click spots over the row's hero, town and bonus.
    widgets.push_back(Made(new textWidget(237, y, 71, 50, "", nullptr, 1, I16(SCENARIO_INFO_HERO_SPOT + rowSlots[r]), 0, 0, 0)));
    widgets.push_back(Made(new textWidget(161, y, 71, 50, "", nullptr, 1, I16(SCENARIO_INFO_TOWN_SPOT + rowSlots[r]), 0, 0, 0)));
    widgets.push_back(Made(new textWidget(313, y, 71, 50, "", nullptr, 1, I16(SCENARIO_INFO_BONUS_SPOT + rowSlots[r]), 0, 0, 0)));
  }
  widgets.push_back(Made(new CHotspotWidget(456, 402, 310, 25, SCENARIO_INFO_TEAMS)));
  widgets.push_back(Made(new button(660, 535, 64, 30, SCENARIO_INFO_CLOSE, "iOkay.def", 0, 1, 0, 13)));
  // Relies on the close button being the last widget added; anything pushed between these two
  // lines would be cast wrongly.
  static_cast<button*>(widgets.back())->hotKeys.push_back(27);
  LinkWidgets();
}

// The widgets are deleted here and the list emptied, so the base destructor that runs next finds
// no stale pointers. The global is cleared only if it still names this dialog.
CScenarioInfoDlg::~CScenarioInfoDlg() {
  for (widget* w : widgets) delete w;
  widgets.clear();
  if (gScenarioInfoDialog == this) gScenarioInfoDialog = nullptr;
}

// Answers true once the id belongs to a spot, even if there was nothing to show; ids outside the
// spots go to the base class.
bool CScenarioInfoDlg::ShowWidgetHelp(int32_t id) {
  if (!gpGame) return false;
  const type_game& game = *gpGame;
  // This local hides the window's member of the same name, which is why the member is written with
  // this-> below.
  bool shown = false;
  if (id >= SCENARIO_INFO_HERO_SPOT && id < SCENARIO_INFO_HERO_SPOT + MAX_PLAYERS) {
    const int hero = static_cast<int8_t>(game.setup.startingHero[id - SCENARIO_INFO_HERO_SPOT]);
    if (hero < 0 || hero >= HERO_COUNT) return true;  // a random hero: nothing to show
    shown = ShowSetupHeroPopup(hero, nullptr, hero);
  } else if (id >= SCENARIO_INFO_TOWN_SPOT && id < SCENARIO_INFO_TOWN_SPOT + MAX_PLAYERS) {
    const int town = game.setup.townChoice[id - SCENARIO_INFO_TOWN_SPOT];
    // A random town has no pop-up, but the click still counts as handled.
    if (town < 0) return true;
    shown = ShowSetupTownPopup(town);
  } else if (id >= SCENARIO_INFO_BONUS_SPOT && id < SCENARIO_INFO_BONUS_SPOT + MAX_PLAYERS) {
    const int slot = id - SCENARIO_INFO_BONUS_SPOT;
    // The town goes along with the bonus, because what a bonus is called can depend on the town
    // type.
    shown = ShowSetupBonusPopup(game.setup.startingBonus[slot], game.setup.townChoice[slot]);
  } else if (id == SCENARIO_INFO_TEAMS) {
    shown = ShowSetupTeamsPopup(game.header, game.setup);
  } else {
    return CAdvPopup::ShowWidgetHelp(id);
  }
  // What the pop-up covered is painted again.
  if (shown && this->shown && gpWindowManager) {
    DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
    gpWindowManager->UpdateScreenRegion(x, y, width, height);
  }
  return true;
}

// Only the close button acts. The result is set before the window is told to close, so the code
// that ran the dialog finds it afterwards.
int CScenarioInfoDlg::OnWidgetClick(int32_t id, bool& closeDialog) {
  if (id != SCENARIO_INFO_CLOSE) return 0;
  if (gpWindowManager) gpWindowManager->result = DIALOG_RESULT_CANCEL;
  closeDialog = true;
  return 1;
}

void ShowScenarioInfoDialog() {
  if (!gpGame || !gpWindowManager) return;
  if (gInCampaign) {
    DrawMarbleSideAreas();
    // Raised before the briefing is constructed and dropped after its modal run, so that a later
    // ordinary briefing does not open in view mode.
    gCampaignBriefViewMode = 1;
    TCampaignBrief brief(0, true);
    gpWindowManager->RunModalDialog(&brief, CampaignBriefHandler, false);
    gCampaignBriefViewMode = 0;
    return;
  }
  // The dialog is a local object: the modal run has to finish before it goes out of scope, and its
  // destructor then frees the widgets.
  CScenarioInfoDlg dialog;
  gpWindowManager->RunModalDialog(&dialog, DefaultDialogHandler, false);
}

namespace {

// The map's service: the briefing's restart choice (111) is handed back for the map to act on.
int ScenarioInfoService() {
  // Reset first, so that a restart answer left from an earlier dialog is not taken for a new
  // choice when nothing opens.
  if (gpWindowManager) gpWindowManager->result = DIALOG_RESULT_CANCEL;
  ShowScenarioInfoDialog();
  return gInCampaign && gpWindowManager && gpWindowManager->result == ADVENTURE_ANSWER_RESTART ? ADVENTURE_ANSWER_RESTART
                                                                                                 : 0;
}

}  // namespace

// The adventure map reaches the dialog through this table entry, so it must be set before the
// map's command is used.
void InstallScenarioInfoHooks() {
  gAdvCommandServices.scenarioInfo = ScenarioInfoService;
}
