/*
 * Runs the altar window, in which a hero gives up artifacts or creatures for experience. One
 * window holds the widgets of both modes and shows one group at a time; slot widgets pass their
 * clicks to the window, while buttons arrive through WindowHandler. Artifacts leave the hero as
 * soon as they are picked up or offered, so leaving or changing mode has to go through
 * ReturnOffers, which puts them back. Creature offers are only numbers beside the army until
 * Sacrifice subtracts them. Both modes keep the experience on offer in total, which Sacrifice
 * turns into the hero's gain.
 */
#include "town/altar.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "combat/spellbook.h"
#include "combat/spellbookwindow.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/texttables.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "screens/creatureinfo.h"
#include "screens/herotexts.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/slider.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/townwidgets.h"

// Set at the end of the window's constructor; the destructor clears it only if it still points to
// that window.
type_sacrifice_window* gpSacrificeWindow = nullptr;

namespace {

constexpr const char* kSmallFont = "smalfont.fnt";
constexpr const char* kArtifactSprite = "artifact.def";
constexpr const char* kPortraitSprite = "twcrport.def";
constexpr int32_t kTextColour = 1;
constexpr int32_t kCentred = FONT_CENTRE | FONT_MIDDLE;
// Frame of the artifact sprite laid over a doll slot that can take the carried artifact.
constexpr int32_t kMarkFrame = 127;
// Frame of the portrait sprite that marks the selected row; the creature portraits themselves
// start at frame 2.
constexpr int32_t kSelectionFrame = 1;
constexpr int32_t kArtifactCursorSet = 4;
// A click on this worn artifact shows a message instead of picking it up.
constexpr int kWarMachineArtifact = 3;
constexpr int kLogMask = 2;
// General texts.
constexpr int kTextExperienceCount = 123;
constexpr int kTextCreatureTitle = 273;
constexpr int kTextNextLevel = 476;
constexpr int kTextOffered = 477;
constexpr int kTextArtifactLabel = 478;
constexpr int kTextCarriedLabel = 479;
constexpr int kTextCreatureLabel = 480;
constexpr int kTextCreatureHelp = 481;
constexpr int kTextSelectMark = 482;
constexpr int kTextWarMachine = 483;
constexpr int kTextNoneSelected = 484;
constexpr int kTextSacrificeWhich = 485;
// Help rows.
constexpr int kHelpExit = 500;
constexpr int kHelpCarried = 501;
constexpr int kHelpOfferBackpack = 502;
constexpr int kHelpOfferAll = 503;
constexpr int kHelpToCreatures = 504;
constexpr int kHelpLeftText = 505;
constexpr int kHelpLeftPortrait = 506;
constexpr int kHelpRightText = 507;
constexpr int kHelpRightPortrait = 508;
constexpr int kHelpSlider = 509;
constexpr int kHelpMaximum = 510;
constexpr int kHelpAllButOne = 511;
constexpr int kHelpToArtifacts = 512;
constexpr int kHelpArmyCount = 513;
constexpr int kHelpEmptyCell = 514;
constexpr int kHelpFilledCell = 515;
constexpr int kHelpSacrificeArtifacts = 516;
constexpr int kHelpSacrificeCreatures = 517;
constexpr int kHelpScrollBack = 518;
constexpr int kHelpScrollForward = 519;

// Window position (x, y) of the corner of each worn slot, in the order of hero.worn.
constexpr int16_t kDoll[18][2] = {{143, 18}, {202, 230}, {143, 68},  {17, 57},  {196, 172}, {143, 119},
                                  {65, 57},  {244, 172}, {149, 283}, {17, 131}, {33, 181},  {49, 232},
                                  {65, 283}, {198, 18},  {244, 18},  {244, 64}, {244, 110}, {244, 299}};

// Widget constructors take 16-bit places and ids, while the layout sums are worked out in 32 bits.
int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

// Where army row r of a column starting at (x, y) stands.
void RowPlace(int r, int32_t x, int32_t y, int32_t& rx, int32_t& ry) {
  // Rows 0 to 5 form two lines of three, and row 6 stands alone under the middle column. With the
  // left column's start (45, 109), row 4 lands at (45 + 83, 109 + 98) = (128, 207) and row 6 at
  // (128, 305).
  if (r == 6) {
    rx = x + 83;
    ry = y + 196;
    return;
  }
  rx = x + 83 * (r % 3);
  ry = y + 98 * (r / 3);
}

// The slider takes a plain function, so the window is found again by a cast; a window of another
// type is ignored.
void SliderMoved(int32_t value, heroWindow* window) {
  if (auto* altar = dynamic_cast<type_sacrifice_window*>(window)) altar->OfferSliderChanged(value);
}

void ShowPopupText(const std::string& text, bool right) {
  gScreensMessageBox(ToTextBuffer(text), right ? DIALOG_MODE_POPUP : DIALOG_MODE_OK, -1, -1, PICTURE_NONE, 0,
                     PICTURE_NONE, 0);
}

}  // namespace

// Together with SacrificeCreaturesAllowed this leaves at least one mode open to any faction: up to
// 2 artifacts only, 3 to 5 creatures only, from 6 on both. RunModal relies on that when it falls
// back to creature mode.
bool SacrificeArtifactsAllowed(int faction) {
  return faction != 3 && faction != 4 && faction != 5;
}

bool SacrificeCreaturesAllowed(int faction) {
  return faction > 2;
}

// The hero's experience factor is applied to the class's base value and the fraction is cut off: a
// minor artifact at factor 1.5 gives 2250. A class not listed is worth 0.
int32_t SacrificeClassValue(int32_t artifactClass, const type_hero& hero) {
  int32_t base = 0;
  switch (artifactClass) {
    case ARTIFACT_CLASS_TREASURE:
      base = 1000;
      break;
    case ARTIFACT_CLASS_MINOR:
      base = 1500;
      break;
    case ARTIFACT_CLASS_MAJOR:
      base = 3000;
      break;
    case ARTIFACT_CLASS_RELIC:
      base = 6000;
      break;
    default:
      break;
  }
  return static_cast<int32_t>(hero.GetExperienceFactor() * static_cast<float>(base));
}

int32_t SacrificeArtifactValue(int artifact, const type_hero& hero) {
  return IsArtifactId(artifact) ? SacrificeClassValue(gArtifactTable[artifact].artifactClass, hero) : 0;
}

// The division by 40 is a whole-number one and comes before the multiplication, so the army value
// counts in steps of 40. An army value of 100 gives 5 * 2 = 10 for each creature, and 7 of them
// give 70 at factor 1; below 40 a creature is worth nothing.
int64_t SacrificeValueExperience(int32_t armyValue, int64_t k, const type_hero& hero) {
  if (k <= 0) return 0;
  const int64_t per = 5 * (armyValue / 40);
  return static_cast<int64_t>(static_cast<float>(per * k) * hero.GetExperienceFactor());
}

int64_t SacrificeCreatureExperience(int kind, int64_t k, const type_hero& hero) {
  return IsCreatureKind(kind) ? SacrificeValueExperience(gCreatureTable[kind].armyValue, k, hero) : 0;
}

// Keeps the hero's experience plus the gain within 32 bits. At 2147483000 experience there is room
// for 647, so a total of 1000 is cut to 647; a negative total gives 0.
int32_t ClampExperienceGain(const type_hero& hero, int64_t total) {
  const int64_t room = static_cast<int64_t>(INT32_MAX) - std::max(hero.experience, 0);
  return static_cast<int32_t>(std::clamp<int64_t>(total, 0, room));
}

// The value is worked out here for this hero and then stored, so a later change of the hero's
// experience factor does not alter an offer already made.
void type_sacrifice_offer::Set(int32_t id, int32_t extraWord, int32_t from, const type_hero& hero) {
  artifact = id;
  extra = extraWord;
  origin = from;
  value = SacrificeArtifactValue(id, hero);
}

// --- The slot widgets ---------------------------------------------------------------------------

type_doll_slot_widget::type_doll_slot_widget(int16_t x, int16_t y, int16_t id, int i,
                                             type_sacrifice_window& w)
    : iconWidget(x, y, 44, 44, id, kArtifactSprite, 0, 0, false, 0, ICON_MODE_CORNER), index(i), owner(w) {}
// Acts on the press; a release is reported as not handled. The other slot widgets below work the
// same way.
bool type_doll_slot_widget::OnClick(bool pressed, bool rightButton) {
  if (!pressed) return false;
  owner.OnDollSlotClick(index, rightButton);
  return true;
}

type_backpack_slot_widget::type_backpack_slot_widget(int16_t x, int16_t y, int16_t id, int i,
                                                     type_sacrifice_window& w)
    : iconWidget(x, y, 44, 44, id, kArtifactSprite, 0, 0, false, 0, ICON_MODE_CORNER), index(i), owner(w) {}
bool type_backpack_slot_widget::OnClick(bool pressed, bool rightButton) {
  if (!pressed) return false;
  owner.OnBackpackSlotClick(index, rightButton);
  return true;
}

type_artifact_offering_widget::type_artifact_offering_widget(int16_t x, int16_t y, int16_t id, int i,
                                                             type_sacrifice_window& w)
    : iconWidget(x, y, 44, 44, id, kArtifactSprite, 0, 0, false, 0, ICON_MODE_CORNER), index(i), owner(w) {}
bool type_artifact_offering_widget::OnClick(bool pressed, bool rightButton) {
  if (!pressed) return false;
  owner.OnOfferSlotClick(index, rightButton);
  return true;
}

type_army_slot_widget::type_army_slot_widget(int16_t x, int16_t y, int16_t id, int i, int c,
                                             type_sacrifice_window& w)
    : iconWidget(x, y, 58, 64, id, kPortraitSprite, 0, 0, false, 0, ICON_MODE_CORNER),
      index(i),
      column(c),
      owner(w) {}
// The index is a row from 0 to 6, or negative for the two large portraits of the selected row. The
// column tells the window which count the portrait stands for: 1 what stays in the army, 0 what is
// offered.
bool type_army_slot_widget::OnClick(bool pressed, bool rightButton) {
  if (!pressed) return false;
  owner.OnArmySlotClick(index, rightButton, column);
  return true;
}

// --- Construction -------------------------------------------------------------------------------

type_sacrifice_window::type_sacrifice_window(type_hero& h, int colour)
    : CAdvPopup(100, 2, SACRIFICE_WIDTH, SACRIFICE_HEIGHT, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW),
      hero(h),
      playerColour(colour) {
  // The faction decides which modes are open. The common widgets are made after both modes'
  // full-size backgrounds and join neither group, so a change of mode leaves them as they are.
  const int faction = HeroClassFaction(hero);
  artifactsAllowed = SacrificeArtifactsAllowed(faction) ? 1 : 0;
  creaturesAllowed = SacrificeCreaturesAllowed(faction) ? 1 : 0;
  BuildArtifactMode();
  BuildCreatureMode();
  BuildCommon();
  LinkWidgets();
  gpSacrificeWindow = this;
}

// The offers go back first, because ReturnOffers still refreshes the cells through their widgets.
// When the window was closed in the usual way they are already back and this finds nothing to do.
type_sacrifice_window::~type_sacrifice_window() {
  ReturnOffers();
  DeleteWindowWidgets(*this);
  if (gpSacrificeWindow == this) gpSacrificeWindow = nullptr;
}

void type_sacrifice_window::BuildCommon() {
  WidgetMaker make(*this);
  make.Text(24, 414, 104, 50, nextId_++, kSmallFont, kTextColour, kCentred, GeneralText(kTextNextLevel));
  nextLevelText = make.Text(44, 468, 66, 16, nextId_++, kSmallFont, kTextColour, kCentred, "");
  make.Text(24, 492, 104, 42, nextId_++, kSmallFont, kTextColour, kCentred, GeneralText(kTextOffered));
  totalText = make.Text(41, 536, 66, 16, nextId_++, kSmallFont, kTextColour, kCentred, "");
  sacrificeButton = make.Button(269, 520, 64, 32, nextId_++, "AltSacr.def", 0);
  SetHelpRow(sacrificeButton, kHelpSacrificeArtifacts);
  exitButton = make.Button(515, 520, 64, 30, nextId_++, "iOkay.def", kKeyReturn);
  // Escape joins Return as a key for the exit button.
  exitButton->hotKeys.push_back(kKeyEscape);
  SetHelpRow(exitButton, kHelpExit);
  statusBar = make.Text(8, 567, 584, 18, nextId_++, kSmallFont, kTextColour, kCentred, "");
}

void type_sacrifice_window::BuildArtifactMode() {
  WidgetMaker make(*this);
  // Adds the widget to the group that a mode change shows or hides, and hands it back so that
  // calls can be nested. A widget made here without it would stay visible in creature mode.
  auto keep = [this](widget* w) {
    artifactWidgets.push_back(w);
    return w;
  };
  auto* background = make.Bitmap(0, 0, SACRIFICE_WIDTH, SACRIFICE_HEIGHT, nextId_++, "AltarArt.pcx");
  background->SetPlayerColour(playerColour);
  keep(background);
  // Each worn slot gets two icons at the same place: a picture and, made after it, the slot that
  // takes the click. The picture is needed only while the slot shows the mark for a carried
  // artifact; see UpdateDollSlot.
  for (int s = 0; s < 18; ++s) {
    dollPictures[s] = make.Icon(kDoll[s][0], kDoll[s][1], 44, 44, nextId_++, kArtifactSprite, 0);
    keep(dollPictures[s]);
    dollSlots[s] = make.Keep(new (std::nothrow)
                                 type_doll_slot_widget(kDoll[s][0], kDoll[s][1], I16(nextId_++), s, *this));
    keep(dollSlots[s]);
  }
  for (int c = 0; c < SACRIFICE_BACKPACK_CELLS; ++c) {
    backpackSlots[c] = make.Keep(
        new (std::nothrow) type_backpack_slot_widget(I16(43 + 44 * c), 352, I16(nextId_++), c, *this));
    keep(backpackSlots[c]);
  }
  scrollBack = make.Button(20, 352, 22, 46, nextId_++, "hsbtns3.def", 0);
  SetHelpRow(keep(scrollBack), kHelpScrollBack);
  scrollForward = make.Button(264, 352, 22, 46, nextId_++, "hsbtns5.def", 0);
  SetHelpRow(keep(scrollForward), kHelpScrollForward);
  // Each row gives x, y and its number of cells, 54 pixels apart: 5 + 5 + 5 + 5 + 2 = 22 cells.
  // The running cell number is the index into offers, offerIcons and offerTexts alike, so the rows
  // must add up to SACRIFICE_GRID_CELLS; the last cell, 21, stands at x = 395 + 54 = 449.
  static const int16_t kGridRows[5][3] = {
      {314, 50, 5}, {314, 120, 5}, {314, 190, 5}, {314, 260, 5}, {395, 330, 2}};
  int cell = 0;
  for (const auto& r : kGridRows) {
    for (int k = 0; k < r[2]; ++k, ++cell) {
      const int16_t x = I16(r[0] + 54 * k), y = r[1];
      offerIcons[cell] =
          make.Keep(new (std::nothrow) type_artifact_offering_widget(x, y, I16(nextId_++), cell, *this));
      keep(offerIcons[cell]);
      offerTexts[cell] = make.Text(x - 2, y + 47, 48, 16, nextId_++, kSmallFont, kTextColour, kCentred, "");
      keep(offerTexts[cell]);
    }
  }
  carriedText = make.Text(269, 492, 66, 16, nextId_++, kSmallFont, kTextColour, kCentred, "");
  keep(carriedText);
  carriedIcon = make.Icon(279, 440, 44, 44, nextId_++, kArtifactSprite, 0);
  SetHelpRow(keep(carriedIcon), kHelpCarried);
  offerBackpackButton = make.Button(146, 520, 64, 32, nextId_++, "AltEmBk.def", 0);
  SetHelpRow(keep(offerBackpackButton), kHelpOfferBackpack);
  offerAllButton = make.Button(392, 520, 64, 32, nextId_++, "AltFill.def", 0);
  SetHelpRow(keep(offerAllButton), kHelpOfferAll);
  toCreaturesButton = make.Button(515, 421, 64, 32, nextId_++, "AltSacC.def", 0);
  SetHelpRow(keep(toCreaturesButton), kHelpToCreatures);
  keep(make.Text(317, 23, 256, 18, nextId_++, kSmallFont, kTextColour, kCentred,
                 GeneralText(kTextArtifactLabel)));
  keep(make.Text(159, 415, 283, 18, nextId_++, kSmallFont, kTextColour, kCentred,
                 GeneralText(kTextCarriedLabel)));
}

// Fills one half of each ArmyRow: column 1 the left widgets, which show the hero's army, and any
// other column the right ones, which show what is offered. Both halves share the row index, so a
// click on either side selects the same stack.
void type_sacrifice_window::AddArmyRows(int first, int count, int32_t x, int32_t y, int column) {
  WidgetMaker make(*this);
  for (int r = first; r < first + count; ++r) {
    int32_t rx = 0, ry = 0;
    RowPlace(r, x, y, rx, ry);
    ArmyRow& row = rows[r];
    auto* portrait = make.Keep(new (std::nothrow)
                                   type_army_slot_widget(I16(rx), I16(ry), I16(nextId_++), r, column, *this));
    iconWidget* mark = make.Icon(rx, ry, 58, 64, nextId_++, kPortraitSprite, kSelectionFrame);
    // The mark covers the portrait exactly; without this flag it could take the clicks meant for
    // the portrait.
    mark->flags |= WIDGET_NO_HIT_TEST;
    textWidget* text = make.Text(rx - 4, ry + 68, 66, 16, nextId_++, kSmallFont, kTextColour, kCentred, "");
    if (column == 1) {
      row.leftPortrait = portrait;
      row.leftMark = mark;
      row.leftText = text;
      SetHelpRow(text, kHelpArmyCount);
    } else {
      row.rightPortrait = portrait;
      row.rightMark = mark;
      row.rightText = text;
    }
    for (widget* w : {static_cast<widget*>(portrait), static_cast<widget*>(mark), static_cast<widget*>(text)})
      creatureWidgets.push_back(w);
  }
}

void type_sacrifice_window::BuildCreatureMode() {
  WidgetMaker make(*this);
  auto keep = [this](widget* w) {
    creatureWidgets.push_back(w);
    return w;
  };
  auto* background = make.Bitmap(0, 0, SACRIFICE_WIDTH, SACRIFICE_HEIGHT, nextId_++, "AltarMon.pcx");
  background->SetPlayerColour(playerColour);
  keep(background);
  // Kept in a member so that the pointer passed to the text widget does not refer to a temporary
  // string.
  texts_[0] = FormatGeneralText(kTextCreatureTitle, {hero.name});
  keep(make.Text(28, 21, 256, 18, nextId_++, kSmallFont, kTextColour, kCentred, texts_[0].c_str()));
  creatureText = make.Text(29, 56, 256, 42, nextId_++, kSmallFont, kTextColour, kCentred, "");
  keep(creatureText);
  keep(make.Text(317, 21, 256, 18, nextId_++, kSmallFont, kTextColour, kCentred,
                 GeneralText(kTextCreatureLabel)));
  keep(make.Text(318, 56, 256, 42, nextId_++, kSmallFont, kTextColour, kCentred,
                 GeneralText(kTextCreatureHelp)));
  // Both calls cover the same seven rows, one for each side.
  AddArmyRows(0, 7, 45, 109, 1);
  AddArmyRows(0, 7, 334, 109, 0);
  // The large portraits of the selected row use the negative indexes -1 and -2, which
  // OnArmySlotClick replaces with the row selected at that moment. No marks are made for this
  // pair, which is why UpdateArmyRow tests them for null.
  selected.leftPortrait =
      make.Keep(new (std::nothrow) type_army_slot_widget(149, 421, I16(nextId_++), -1, 1, *this));
  SetHelpRow(keep(selected.leftPortrait), kHelpLeftPortrait);
  selected.rightPortrait =
      make.Keep(new (std::nothrow) type_army_slot_widget(395, 421, I16(nextId_++), -2, 0, *this));
  SetHelpRow(keep(selected.rightPortrait), kHelpRightPortrait);
  selected.leftText = make.Text(145, 493, 66, 16, nextId_++, kSmallFont, kTextColour, kCentred, "");
  SetHelpRow(keep(selected.leftText), kHelpLeftText);
  selected.rightText = make.Text(391, 493, 66, 16, nextId_++, kSmallFont, kTextColour, kCentred, "");
  SetHelpRow(keep(selected.rightText), kHelpRightText);
  // Starts with a single position; OnArmySlotClick gives it a range that suits the chosen stack.
  offerSlider =
      make.Keep(new (std::nothrow) slider(230, 479, 138, 16, I16(nextId_++), 1, "iGPCrDiv.def", SliderMoved));
  SetHelpRow(keep(offerSlider), kHelpSlider);
  maximumButton = make.Button(146, 520, 64, 32, nextId_++, "IrcBtns.def", 0);
  SetHelpRow(keep(maximumButton), kHelpMaximum);
  allButOneButton = make.Button(392, 520, 64, 32, nextId_++, "AltArmy.def", 0);
  SetHelpRow(keep(allButOneButton), kHelpAllButOne);
  toArtifactsButton = make.Button(515, 421, 54, 32, nextId_++, "AltArt.def", 0);
  SetHelpRow(keep(toArtifactsButton), kHelpToArtifacts);
}

widget* type_sacrifice_window::GetStatusBar() {
  return statusBar;
}

void type_sacrifice_window::ShowGroup(std::vector<widget*>& group, bool shown) {
  for (widget* w : group) ShowWidget(w, shown);
}

// Does nothing until the window is shown, so the update methods can also be used while it is being
// set up.
void type_sacrifice_window::Redraw() {
  if (shown) DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

// --- Modes --------------------------------------------------------------------------------------

void type_sacrifice_window::SetArtifactMode() {
  // The mode first: the doll and the rows draw only for the mode they belong to.
  mode = 1;
  // Showing the group turns on empty slots and cells too; the updates below hide those again, so
  // they must come after it.
  ShowGroup(creatureWidgets, false);
  ShowGroup(artifactWidgets, true);
  // This only forgets the record. An artifact still carried must have gone back to the hero
  // before, which is why the mode buttons call ReturnOffers first.
  carried.Clear();
  UpdateDoll();
  for (int c = 0; c < SACRIFICE_GRID_CELLS; ++c) UpdateOfferCell(c);
  UpdateBackpack();
  UpdateCarried();
  const bool backpack = hero.GetLastBackpackIndex() >= 0;
  EnableWidget(offerBackpackButton, backpack);
  EnableWidget(offerAllButton, backpack);
  EnableWidget(sacrificeButton, false);
  SetHelpRow(sacrificeButton, kHelpSacrificeArtifacts);
  EnableWidget(toCreaturesButton, creaturesAllowed != 0);
  UpdateExperienceTexts();
}

// Takes away the marks while the old row number is still known, then sets it to -1, which
// UpdateArmyRow treats as an empty row and so hides the large pair. From then on a call of
// OfferSliderChanged changes no offer, because SetRowOffer ignores row -1.
void type_sacrifice_window::ResetSelection() {
  if (selected.row >= 0 && selected.row < 7) {
    ShowWidget(rows[selected.row].leftMark, false);
    ShowWidget(rows[selected.row].rightMark, false);
  }
  selected.row = -1;
  selected.offered = 0;
  UpdateArmyRow(selected, true);
  ShowWidget(creatureText, false);
  EnableWidget(maximumButton, false);
  if (offerSlider) {
    offerSlider->Reset(1);
    offerSlider->SetEnabled(false);
  }
}

void type_sacrifice_window::SetCreatureMode() {
  // Set before the rows are updated, since UpdateArmyRow shows their widgets only in mode 0.
  mode = 0;
  ShowGroup(artifactWidgets, false);
  // This also shows the marks and the rows without creatures; the loop below hides them again.
  ShowGroup(creatureWidgets, true);
  for (int r = 0; r < 7; ++r) {
    rows[r].row = r;
    rows[r].offered = 0;
    UpdateArmyRow(rows[r], false);
    ShowWidget(rows[r].leftMark, false);
    ShowWidget(rows[r].rightMark, false);
  }
  // Must go to 0 together with the rows' offers: SetRowOffer only adds differences, so a leftover
  // sum would never be corrected.
  total = 0;
  ResetSelection();
  EnableWidget(sacrificeButton, false);
  SetHelpRow(sacrificeButton, kHelpSacrificeCreatures);
  // One creature has to stay with the hero, so an army of a single creature has nothing to give.
  EnableWidget(allButOneButton, hero.army.GetTotalCount() > 1);
  EnableWidget(toArtifactsButton, artifactsAllowed != 0);
  UpdateExperienceTexts();
}

// Shows the experience missing to the next level and the experience on offer. It also decides
// whether the sacrifice button can be used, so it has to run after each change of total.
void type_sacrifice_window::UpdateExperienceTexts() {
  const int64_t needed = GetExperienceForLevel(hero.heroLevel + 1) - hero.experience;
  texts_[1] = FormatThousands(needed);
  texts_[2] = FormatThousands(total);
  if (nextLevelText) nextLevelText->SetText(texts_[1].c_str());
  if (totalText) totalText->SetText(texts_[2].c_str());
  EnableWidget(sacrificeButton, total > 0);
}

// --- Artifact mode ------------------------------------------------------------------------------

void type_sacrifice_window::SetArtifactIcon(iconWidget* icon, int32_t artifact) {
  if (!icon) return;
  if (!IsArtifactId(artifact)) {
    icon->flags &= static_cast<uint16_t>(~WIDGET_DRAWN);
    icon->SetHelpTexts(nullptr, nullptr, false);
    return;
  }
  icon->flags |= WIDGET_DRAWN;
  icon->SetFrame(artifact);
  icon->SetHelpTexts(gArtifactTable[artifact].name.get(), nullptr, false);
}

// While the carried artifact fits this slot, the lower picture shows what is worn and the
// clickable slot above it shows the mark. Otherwise the picture is hidden and the slot itself
// shows the worn artifact. An empty slot offers its own name as help in both cases.
void type_sacrifice_window::UpdateDollSlot(int s) {
  if (s < 0 || s >= 18 || mode != 1) return;
  const int32_t worn = hero.worn[s].id;
  if (IsArtifactId(carried.artifact) && ArtifactFitsSlot(carried.artifact, s)) {
    SetArtifactIcon(dollPictures[s], worn);
    dollSlots[s]->flags |= WIDGET_DRAWN;
    dollSlots[s]->SetFrame(kMarkFrame);
    dollSlots[s]->SetHelpTexts(
        IsArtifactId(worn) ? gArtifactTable[worn].name.get() : gArtifactSlotNames[s].get(), nullptr, false);
  } else {
    dollPictures[s]->flags &= static_cast<uint16_t>(~WIDGET_DRAWN);
    SetArtifactIcon(dollSlots[s], worn);
    if (!IsArtifactId(worn)) dollSlots[s]->SetHelpTexts(gArtifactSlotNames[s].get(), nullptr, false);
  }
}

void type_sacrifice_window::UpdateDoll() {
  for (int s = 0; s < 18; ++s) UpdateDollSlot(s);
}

// Cell c shows backpack entry c directly; no scroll offset is kept here, because scrolling is done
// on the hero's backpack itself. The scroll buttons work only when the last used entry lies beyond
// the visible cells.
void type_sacrifice_window::UpdateBackpack() {
  for (int c = 0; c < SACRIFICE_BACKPACK_CELLS; ++c) SetArtifactIcon(backpackSlots[c], hero.backpack[c].id);
  const bool scroll = hero.GetLastBackpackIndex() >= SACRIFICE_BACKPACK_CELLS;
  EnableWidget(scrollBack, scroll);
  EnableWidget(scrollForward, scroll);
}

void type_sacrifice_window::UpdateOfferCell(int c) {
  const type_sacrifice_offer& offer = offers[c];
  SetArtifactIcon(offerIcons[c], offer.artifact);
  // An empty cell keeps its hint: it is where an artifact can be laid.
  SetHelpRow(offerIcons[c], IsArtifactId(offer.artifact) ? kHelpFilledCell : kHelpEmptyCell);
  // One buffer for each cell, so the text handed to a widget stays valid after the return and is
  // not overwritten by another cell.
  static char values[SACRIFICE_GRID_CELLS][16];
  values[c][0] = '\0';
  if (IsArtifactId(offer.artifact)) snprintf(values[c], sizeof values[c], "%d", offer.value);
  offerTexts[c]->SetText(values[c]);
}

void type_sacrifice_window::UpdateCarried() {
  SetArtifactIcon(carriedIcon, carried.artifact);
  // Has to follow SetArtifactIcon, which has just replaced the help with the artifact's name or
  // cleared it.
  SetHelpRow(carriedIcon, kHelpCarried);
  texts_[3] = IsArtifactId(carried.artifact) ? std::to_string(carried.value) : "";
  carriedText->SetText(texts_[3].c_str());
}

// The caller has already taken the artifact from its place. The total covers the grid and the
// carried artifact together, so the value is added only when it comes from the hero; one lifted
// from the grid is already counted.
void type_sacrifice_window::PickUpArtifact(int origin, bool fromHero, int32_t artifact, int32_t extra) {
  carried.Set(artifact, extra, origin, hero);
  if (fromHero) {
    total += carried.value;
    UpdateExperienceTexts();
  }
  UpdateCarried();
  if (gpMouseManager && gpMouseManager->open == MANAGER_OPEN)
    gpMouseManager->SetCursor(artifact, kArtifactCursorSet, false);
  UpdateDoll();
  Redraw();
}

// The fixed value has to be put in after PickUpArtifact, which works out a new one, and the
// carried text is then refreshed to match.
void type_sacrifice_window::PickUpOffer(const type_sacrifice_offer& offer) {
  PickUpArtifact(offer.origin, false, offer.artifact, offer.extra);
  // A carried offer keeps the value it was laid down with.
  carried.value = offer.value;
  UpdateCarried();
}

// Ends the carrying without placing the artifact anywhere; the caller has done that. With
// backToHero its value leaves the total, and this must happen before Clear wipes the record. When
// it was laid on the grid or sacrificed, the total stays as it is.
void type_sacrifice_window::DropArtifact(bool backToHero) {
  if (backToHero) {
    total -= carried.value;
    UpdateExperienceTexts();
  }
  carried.Clear();
  UpdateCarried();
  if (gpMouseManager && gpMouseManager->open == MANAGER_OPEN) gpMouseManager->SetCursor(0, 0, false);
  UpdateDoll();
  Redraw();
}

// Lays the artifact in the first free cell and counts its value, or returns false without any
// change when the grid is full. It neither removes the artifact from the hero nor refreshes the
// experience texts; both are left to the caller.
bool type_sacrifice_window::OfferArtifact(int origin, int32_t artifact, int32_t extra) {
  for (int c = 0; c < SACRIFICE_GRID_CELLS; ++c) {
    if (offers[c].artifact != -1) continue;
    offers[c].Set(artifact, extra, origin, hero);
    total += offers[c].value;
    UpdateOfferCell(c);
    return true;
  }
  return false;
}

void type_sacrifice_window::OfferBackpack() {
  // The condition guarantees an occupied entry, so the search for the first one ends inside the
  // backpack. It starts again from 0 each time and thus does not depend on how the remaining
  // entries lie after a removal.
  while (hero.GetLastBackpackIndex() >= 0) {
    int first = 0;
    while (hero.backpack[first].id == -1) ++first;
    // Offered first and removed only on success, so when the grid is full the rest simply stays in
    // the backpack.
    if (!OfferArtifact(SACRIFICE_ORIGIN_BACKPACK, hero.backpack[first].id, hero.backpack[first].extra)) break;
    hero.RemoveFromBackpack(first);
  }
  UpdateBackpack();
}

void type_sacrifice_window::OfferAll() {
  // Only slots 0 to 15 are offered; 16 and 17 stay on the hero.
  for (int s = 0; s < 16; ++s) {
    // A copy, since taking the artifact off changes the slot.
    const type_artifact_slot worn = hero.worn[s];
    if (!IsArtifactId(worn.id)) continue;
    if (!OfferArtifact(s, worn.id, worn.extra)) break;
    hero.UnequipArtifact(s);
    UpdateDollSlot(s);
  }
  // If the worn artifacts have filled the grid, this stops at its first try, yet it still
  // refreshes the backpack cells.
  OfferBackpack();
  UpdateExperienceTexts();
  Redraw();
}

namespace {

// Puts an artifact back on the hero: its worn slot, any slot it fits, the backpack, and once more any
// worn slot. False when the hero has no place for it.
bool GiveBack(type_hero& hero, const type_sacrifice_offer& offer) {
  const type_artifact_slot entry{offer.artifact, offer.extra};
  // Only what was worn tries the worn slots first. An artifact from the backpack skips this step
  // and is put on the hero only if the backpack refuses it.
  if (offer.origin >= 0 && offer.origin < SACRIFICE_ORIGIN_BACKPACK) {
    if (hero.EquipArtifact(entry, offer.origin) || hero.EquipArtifact(entry, -1)) return true;
  }
  if (hero.AddToBackpack(entry, -1)) return true;
  return hero.EquipArtifact(entry, -1);
}

}  // namespace

// Used on exit, on a forced close, on a change of mode and in the destructor. Each record is
// cleared once handled, so a second call gives nothing back twice.
void type_sacrifice_window::ReturnOffers() {
  for (int c = 0; c < SACRIFICE_GRID_CELLS; ++c) {
    if (!IsArtifactId(offers[c].artifact)) continue;
    if (!GiveBack(hero, offers[c]))
      vorlix_logMessage(kLogMask, "altar: no place left for artifact %d of hero %d\n", offers[c].artifact,
                        hero.id);
    offers[c].Clear();
    if (offerIcons[c]) UpdateOfferCell(c);
  }
  if (IsArtifactId(carried.artifact)) {
    if (!GiveBack(hero, carried))
      vorlix_logMessage(kLogMask, "altar: no place left for artifact %d of hero %d\n", carried.artifact,
                        hero.id);
    carried.Clear();
    if (carriedIcon) UpdateCarried();
    if (gpMouseManager && gpMouseManager->open == MANAGER_OPEN) gpMouseManager->SetCursor(0, 0, false);
  }
  // Also matters when leaving creature mode, where no artifact is out: SetArtifactMode does not
  // reset the total itself.
  total = 0;
}

void type_sacrifice_window::OnDollSlotClick(int s, bool right) {
  // A copy, because the slot is changed below while the old artifact is still needed for the
  // exchange.
  const type_artifact_slot worn = hero.worn[s];
  if (right) {
    if (!IsArtifactId(carried.artifact) && IsArtifactId(worn.id)) ShowArtifactDescription(worn, true);
    return;
  }
  if (!IsArtifactId(carried.artifact)) {
    if (!IsArtifactId(worn.id)) return;
    // The spell book is opened for reading rather than picked up.
    if (worn.id == ARTIFACT_SPELL_BOOK) {
      RunSpellbook(hero, nullptr, SPELLBOOK_VIEW, hero.GetSpecialGround() == GROUND_MAGIC_PLAINS);
      Redraw();
      return;
    }
    if (worn.id == kWarMachineArtifact) {
      ShowPopupText(GeneralText(kTextWarMachine), false);
      return;
    }
    hero.UnequipArtifact(s);
    PickUpArtifact(s, true, worn.id, worn.extra);
    return;
  }
  if (!ArtifactFitsSlot(carried.artifact, s)) return;
  // Exchange: the old artifact comes off, the carried one goes on, and the old one is then
  // carried. DropArtifact must run before PickUpArtifact, which overwrites the carried record.
  // With 1500 carried and 3000 worn, and nothing on the grid, the total goes from 1500 to 0 and
  // then to 3000.
  if (IsArtifactId(worn.id)) hero.UnequipArtifact(s);
  hero.EquipArtifact({carried.artifact, carried.extra}, s);
  DropArtifact(true);
  if (IsArtifactId(worn.id)) PickUpArtifact(s, true, worn.id, worn.extra);
}

void type_sacrifice_window::OnBackpackSlotClick(int c, bool right) {
  const type_artifact_slot entry = hero.backpack[c];
  if (right) {
    if (!IsArtifactId(carried.artifact) && IsArtifactId(entry.id)) ShowArtifactDescription(entry, true);
    return;
  }
  if (!IsArtifactId(carried.artifact)) {
    if (!IsArtifactId(entry.id)) return;
    hero.RemoveFromBackpack(c);
    UpdateBackpack();
    PickUpArtifact(SACRIFICE_ORIGIN_BACKPACK, true, entry.id, entry.extra);
    return;
  }
  // Asks for the clicked position. If the backpack refuses, the artifact stays carried, the total
  // is unchanged and the player sees the reason.
  if (hero.AddToBackpack({carried.artifact, carried.extra}, c)) {
    UpdateBackpack();
    DropArtifact(true);
  } else {
    ShowPopupText(hero.GetBackpackAddText(carried.artifact), false);
  }
}

void type_sacrifice_window::OnOfferSlotClick(int c, bool right) {
  if (right) {
    if (!IsArtifactId(carried.artifact) && IsArtifactId(offers[c].artifact))
      ShowArtifactDescription({offers[c].artifact, offers[c].extra}, true);
    return;
  }
  // A copy, because the cell is cleared or overwritten before the former offer is picked up.
  const type_sacrifice_offer former = offers[c];
  if (!IsArtifactId(carried.artifact)) {
    if (!IsArtifactId(former.artifact)) return;
    offers[c].Clear();
    UpdateOfferCell(c);
    PickUpOffer(former);
    return;
  }
  // Laying down and lifting leave the total alone, since grid and carried artifact both count in
  // it. The whole record is copied, so the origin survives and ReturnOffers can still find the old
  // slot.
  offers[c] = carried;
  UpdateOfferCell(c);
  DropArtifact(false);
  if (IsArtifactId(former.artifact)) PickUpOffer(former);
}

// --- Creature mode ------------------------------------------------------------------------------

void type_sacrifice_window::UpdateArmyRow(ArmyRow& row, bool selectedDisplay) {
  const int slot = row.row;
  // The large pair has row -1 while nothing is selected, which counts as empty just like a slot
  // without creatures.
  const bool empty = slot < 0 || slot >= 7 || hero.army.kind[slot] < 0 || hero.army.count[slot] <= 0;
  widget* parts[4] = {row.leftPortrait, row.leftText, row.rightPortrait, row.rightText};
  if (empty || mode != 0) {
    for (widget* w : parts) ShowWidget(w, false);
    if (empty) return;
  }
  const int kind = hero.army.kind[slot];
  // Separate buffers for each row, with place 7 for the large pair, so each text widget keeps a
  // string of its own after the return.
  static char counts[2][9][16];
  static char experiences[2][9][24];
  const int place = selectedDisplay ? 7 : slot;
  char* count = counts[selectedDisplay][place];
  char* experience = experiences[selectedDisplay][place];
  // A row shows the whole stack even when part of it is offered; the large pair shows the number
  // offered.
  snprintf(count, 16, "%d", selectedDisplay ? row.offered : hero.army.count[slot]);
  snprintf(experience, 24, "%s",
           FormatGeneralText(kTextExperienceCount,
                             {FormatThousands(SacrificeCreatureExperience(kind, row.offered, hero))})
               .c_str());
  // Creature portraits start at frame 2, so kind 0 uses frame 2.
  row.leftPortrait->SetFrame(kind + 2);
  row.rightPortrait->SetFrame(kind + 2);
  row.leftText->SetText(count);
  row.rightText->SetText(experience);
  if (mode == 0) {
    ShowWidget(row.leftPortrait, true);
    ShowWidget(row.leftText, true);
    // The offered side appears only once at least one creature of the row is offered.
    ShowWidget(row.rightPortrait, row.offered > 0);
    ShowWidget(row.rightText, row.offered > 0);
  }
  const std::string mark = FormatGeneralText(kTextSelectMark, {CreaturePluralName(kind)});
  for (iconWidget* w : {row.leftMark, row.rightMark})
    if (w) w->SetHelpTexts(mark.c_str(), nullptr, true);
  // The large portraits keep the help they were given when built.
  if (!selectedDisplay) {
    for (iconWidget* w : {row.leftPortrait, row.rightPortrait}) w->SetHelpTexts(mark.c_str(), nullptr, true);
  }
}

// The highest number row r may offer while the hero keeps at least one creature. If another stack
// still holds someone back, the whole of r may go; otherwise one must stay. With stacks of 10 and
// 5, the first may offer 10 while 4 of the 5 are offered, but only 9 once all 5 are.
int32_t type_sacrifice_window::GetRowOfferLimit(int r) const {
  if (r < 0 || r >= 7 || hero.army.count[r] <= 0 || hero.army.kind[r] < 0) return 0;
  for (int other = 0; other < 7; ++other) {
    if (other == r || hero.army.kind[other] < 0 || hero.army.count[other] <= 0) continue;
    if (rows[other].offered < hero.army.count[other]) return hero.army.count[r];
  }
  return hero.army.count[r] - 1;
}

// Replaces the row's old share of the total with the new one. At 10 experience for each creature,
// going from 3 to 5 offered takes out 30 and adds 50. The count is not checked against
// GetRowOfferLimit, so callers must pass one within it; row -1, meaning no selection, is ignored.
void type_sacrifice_window::SetRowOffer(int r, int32_t count) {
  if (r < 0 || r >= 7 || count == rows[r].offered) return;
  const int kind = hero.army.kind[r];
  total += SacrificeCreatureExperience(kind, count, hero) -
           SacrificeCreatureExperience(kind, rows[r].offered, hero);
  rows[r].offered = count;
  UpdateArmyRow(rows[r], false);
  if (selected.row == r) {
    // The large pair has its own copy of the number and must follow the row.
    selected.offered = count;
    UpdateArmyRow(selected, true);
  }
}

void type_sacrifice_window::OfferSliderChanged(int32_t value) {
  SetRowOffer(selected.row, value);
  UpdateExperienceTexts();
  Redraw();
}

void type_sacrifice_window::AllButOne() {
  // Each limit depends on the other rows as they stand, so the order decides who stays. With 10, 5
  // and 8 creatures in rows 0 to 2 and nothing offered yet, rows 2 and 1 give all 8 and 5 because
  // row 0 still holds its stack; row 0 then gives 9 and keeps one.
  for (int r = 6; r >= 0; --r) SetRowOffer(r, GetRowOfferLimit(r));
  if (offerSlider) offerSlider->SetValue(offerSlider->count - 1);
  UpdateExperienceTexts();
  Redraw();
}

void type_sacrifice_window::OnArmySlotClick(int r, bool right, int column) {
  // A left click on another row selects it. A right click, a second click on the selected row or a
  // click on a large portrait goes on to the creature window below.
  if (!right && r >= 0 && r != selected.row) {
    if (selected.row >= 0) {
      ShowWidget(rows[selected.row].leftMark, false);
      ShowWidget(rows[selected.row].rightMark, false);
    }
    // The selection changes before the slider is touched, because OfferSliderChanged applies the
    // slider's value to selected.row.
    selected.row = r;
    selected.offered = rows[r].offered;
    UpdateArmyRow(selected, true);
    const int kind = hero.army.kind[r];
    if (kind >= 0 && hero.army.count[r] > 0) {
      texts_[4] = FormatGeneralText(kTextSacrificeWhich, {CreaturePluralName(kind)});
      creatureText->SetText(texts_[4].c_str());
      ShowWidget(creatureText, true);
      ShowWidget(rows[r].leftMark, true);
      ShowWidget(rows[r].rightMark, true);
    } else {
      ShowWidget(creatureText, false);
    }
    const int32_t limit = GetRowOfferLimit(r);
    // Positions run from 0 to the limit, hence one more than the limit: a limit of 9 needs 10. The
    // slider then returns to what this row had already offered.
    offerSlider->Reset(limit + 1);
    offerSlider->SetValue(rows[r].offered);
    offerSlider->SetEnabled(limit > 0);
    EnableWidget(maximumButton, limit > 0);
    Redraw();
    return;
  }
  // A large portrait stands for the selected row; if there is none, only a right click gets an
  // answer.
  if (r < 0) r = selected.row;
  if (r < 0) {
    if (right) ShowPopupText(GeneralText(kTextNoneSelected), true);
    return;
  }
  const int kind = hero.army.kind[r];
  // Left portraits stand for the creatures that would remain, right ones for those offered. With
  // all 10 of 10 offered, the left portrait opens nothing.
  const int32_t shownCount = column == 1 ? hero.army.count[r] - rows[r].offered : rows[r].offered;
  if (kind < 0 || shownCount < 1) return;
  ShowCreatureKindWindow(kind, right);
  Redraw();
}

// --- The sacrifice and the run ------------------------------------------------------------------

void type_sacrifice_window::Sacrifice() {
  if (mode == 1) {
    // The artifacts left the hero when they were offered, so clearing the records is what uses
    // them up. One still carried goes too, as its value is part of the total.
    for (int c = 0; c < SACRIFICE_GRID_CELLS; ++c) {
      offers[c].Clear();
      UpdateOfferCell(c);
    }
    if (IsArtifactId(carried.artifact)) DropArtifact(false);
  } else {
    for (int r = 0; r < 7; ++r) {
      if (hero.army.kind[r] >= 0) {
        // Only here do the offered creatures leave the army. A stack that reaches 0 gets kind -1,
        // the sign of an empty slot that the other methods test for.
        hero.army.count[r] -= rows[r].offered;
        if (hero.army.count[r] < 1) {
          hero.army.kind[r] = -1;
          hero.army.count[r] = 0;
        }
      }
      rows[r].offered = 0;
      UpdateArmyRow(rows[r], false);
      ShowWidget(rows[r].leftMark, false);
      ShowWidget(rows[r].rightMark, false);
    }
    ResetSelection();
    EnableWidget(allButOneButton, hero.army.GetTotalCount() > 1);
  }
  Redraw();
  // The gain is read before the total is cleared, and the hero receives it before
  // UpdateExperienceTexts, which works out the distance to the next level from the hero's new
  // state.
  const int32_t gain = ClampExperienceGain(hero, total);
  total = 0;
  hero.GainExperience(gain, true, true);
  UpdateExperienceTexts();
  Redraw();
}

// Rewrites the message in place as a close command. Both callers then return
// MSG_HANDLED_WITH_RESULT to go with the changed message.
void type_sacrifice_window::CloseCommand(EventMessage& msg) {
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = 10;
  if (gpWindowManager) gpWindowManager->result = 0;
}

// Closing from outside must return the artifacts just as the exit button does.
int type_sacrifice_window::ForceClose(EventMessage& msg) {
  CloseCommand(msg);
  ReturnOffers();
  return MSG_HANDLED_WITH_RESULT;
}

void type_sacrifice_window::RunModal(bool) {
  // The mode is set up before the dialog runs, so the window first appears with the right group.
  // Artifacts come first for a hero who may use both.
  if (artifactsAllowed)
    SetArtifactMode();
  else
    SetCreatureMode();
  if (gpWindowManager) gpWindowManager->RunModalDialog(this, DefaultDialogHandler, false);
}

int type_sacrifice_window::WindowHandler(EventMessage& msg) {
  // The base class sees each message first, and any answer other than zero from it ends the
  // handling here.
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  if (msg.type != INPUT_COMMAND || msg.subtype != WIDGET_NOTE_CLICKED ||
      (msg.flags & FLAG_RIGHT_BUTTON_COMMAND))
    return MSG_NOT_HANDLED;
  const int32_t id = msg.item;
  // Tests for null before comparing ids, so a button that was not created matches nothing.
  auto is = [id](const widget* w) { return w && w->id == id; };
  if (is(exitButton)) {
    ReturnOffers();
    CloseCommand(msg);
    return MSG_HANDLED_WITH_RESULT;
  }
  if (is(sacrificeButton)) {
    Sacrifice();
  } else if (is(scrollBack) || is(scrollForward)) {
    if (is(scrollBack))
      hero.ScrollBackpackBack();
    else
      hero.ScrollBackpackForward();
    UpdateBackpack();
    Redraw();
  } else if (is(offerBackpackButton)) {
    OfferBackpack();
    UpdateExperienceTexts();
    Redraw();
  } else if (is(offerAllButton)) {
    OfferAll();
  } else if (is(toCreaturesButton)) {
    // The artifacts must return before the switch, because SetCreatureMode hides their widgets and
    // resets the total but gives nothing back.
    ReturnOffers();
    SetCreatureMode();
    Redraw();
  } else if (is(toArtifactsButton)) {
    ReturnOffers();
    SetArtifactMode();
    Redraw();
  } else if (is(maximumButton)) {
    offerSlider->SetValue(offerSlider->count - 1);
    // Applies the value directly. If moving the slider has already reported it, the second call
    // changes no offer, since SetRowOffer ignores an equal count.
    OfferSliderChanged(offerSlider->value);
  } else if (is(allButOneButton)) {
    AllButOne();
  } else {
    return MSG_NOT_HANDLED;
  }
  return MSG_HANDLED;
}

// Works on the caller's hero directly, so changes made in the window are not undone by closing it,
// apart from the offers that ReturnOffers gives back. The window is destroyed on leaving, which
// also returns anything still on offer.
void RunSacrificeWindow(type_hero& hero, int player) {
  std::unique_ptr<type_sacrifice_window> window(new (std::nothrow) type_sacrifice_window(hero, player));
  if (!window) return OutOfMemory();
  window->CenterOnScreen();
  window->RunModal(false);
}
