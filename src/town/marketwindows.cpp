/*
 * Runs the marketplace as a chain of modal windows and implements their shared base, the resource
 * trade window and the gift window. An opener fills the gMarket globals with the mode, source and
 * offer, then calls RunMarketplace, which builds the window for the mode, runs it and reads the
 * next mode from gpWindowManager->result. Inside a window a press writes gMarketLeft or
 * gMarketRight, ComputeRate sets the rate and the slider's range, and Update rebuilds the texts
 * and flags from those globals. Deal then moves the goods and clears the selection. Because the
 * globals carry the state, they must be set before Update is called.
 */
#include "town/marketwindows.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "adventure/advnet.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "game/town.h"
#include "net/netmsg.h"
#include "render/font.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/mousemgr.h"
#include "shell/slider.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/buildingname.h"
#include "town/market.h"
#include "town/marketframe.h"
#include "town/townmgr.h"
#include "town/townpopups.h"
#include "town/townwidgets.h"

// The trade and gift windows store themselves here at the end of their constructors and clear the
// pointer in their destructors. The slider callbacks find the live window through it.
TTradeResourceWindow* gpTradeResourceWindow = nullptr;
TGiveResourceWindow* gpGiveResourceWindow = nullptr;
TBuyArtifactWindow* gpBuyArtifactWindow = nullptr;
TSellArtifactWindow* gpSellArtifactWindow = nullptr;
TSellCreatureWindow* gpSellCreatureWindow = nullptr;

namespace {

// Show sets these bits. Hide clears the set below, which also holds WIDGET_NO_HIT_TEST, so showing
// a widget again does not bring that bit back.
constexpr int32_t kShownFlags = WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN;
constexpr int32_t kHiddenFlags = WIDGET_NO_HIT_TEST | WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN;
// The towns whose merchants trade artifacts (building 17) and creatures (building 21).
constexpr int kArtifactMerchants = 17;
constexpr int kCreatureMarket = 21;

// General texts.
enum : int {
  kTextTradeDeal = 158,
  kTextTownTitle = 159,
  kTextPostTitle = 160,
  kTextUnits = 161,
  kTextUnit = 162,
  kTextAfterDeal = 163,
  kTextChoose = 164,
  kTextSameResource = 165,
  kTextGiftDeal = 166,
  kTextAfterGift = 167,
  kTextChooseGift = 168,
  kTextMarketSide = 169,
  kTextPlayers = 170,
  kTextGiftTo = 198,
  kTextKingdom = 271,
};

// Help rows of each window: deal, maximum or -1, mode buttons by mode (-1 none), OK.
struct HelpRows {
  int deal, maximum, modes[5], ok;
};
constexpr HelpRows kTradeHelp{527, 528, {-1, 529, 530, -1, 531}, 532};
constexpr HelpRows kGiveHelp{535, 536, {537, -1, 538, -1, -1}, 539};

// The slider calls a plain function, so this forwards to the window. The null test drops a call
// that comes before the constructor has stored its pointer or after the destructor has cleared it.
void TradeSliderChanged(int32_t value, heroWindow*) {
  if (gpTradeResourceWindow) gpTradeResourceWindow->OnSliderChanged(value);
}
void GiveSliderChanged(int32_t value, heroWindow*) {
  if (gpGiveResourceWindow) gpGiveResourceWindow->OnSliderChanged(value);
}

}  // namespace

// --- Shared words ----------------------------------------------------------------------------------

const char* MarketResourceName(int resource) {
  // A selection of -1, meaning nothing chosen, falls outside the range and gives an empty name.
  return resource >= 0 && resource < MARKET_RESOURCES ? TextOrEmpty(gResourceNames[resource]) : "";
}

// The plural starts at 2; both 0 and 1 take the singular text.
const char* MarketUnitWord(int32_t k) {
  return GeneralText(k > 1 ? kTextUnits : kTextUnit);
}

const char* MarketColourName(int player) {
  return player >= 0 && player < MAX_PLAYERS ? TextOrEmpty(gPlayerColorNames[player]) : "";
}

// With yields at 0 the amount is the price of one unit, so an amount of 10 reads "1/10"; otherwise
// it is what one paid unit brings, and 4 reads "4". An even swap, amount 1, reads "1" either way.
std::string MarketRateLabel(const MarketRate& rate) {
  char text[32];
  if (rate.yields == 0 && rate.amount != 1)
    snprintf(text, sizeof text, "1/%d", rate.amount);
  else
    snprintf(text, sizeof text, "%d", rate.amount);
  return text;
}

int32_t MarketStock(int resource) {
  return gpCurrentPlayer && resource >= 0 && resource < MARKET_RESOURCES
             ? gpCurrentPlayer->resources[resource]
             : 0;
}

// A negative amount takes stock away. Nothing here stops the stock at zero, so callers must bound
// what they subtract.
void AddMarketStock(int resource, int64_t amount) {
  if (!gpCurrentPlayer || resource < 0 || resource >= MARKET_RESOURCES) return;
  int32_t& stock = gpCurrentPlayer->resources[resource];
  // The sum is made in 64 bits, so the addition itself cannot overflow before the value is
  // narrowed to the stock's 32 bits.
  stock = static_cast<int32_t>(ClampToInt32(static_cast<int64_t>(stock) + amount));
}

// Lays seven cells out as two rows of three and a last one centred below. Cell 4 is column 1, row
// 1: icon at (141, 269), label at (124, 309), frame at (120, 259). Cell 6 would fall in column 0
// by the remainder, so it is moved to column 1 by hand.
MarketPlace MarketLeftPlace(int i) {
  static const int32_t kIconX[3] = {58, 141, 223}, kLabelX[3] = {41, 124, 207}, kFrameX[3] = {37, 120, 203};
  const int col = i == 6 ? 1 : i % 3, row = i / 3;
  return {kIconX[col], 190 + 79 * row, kLabelX[col], 230 + 79 * row, kFrameX[col], 180 + 79 * row};
}

MarketPlace MarketRightPlace(int i) {
  static const int32_t kIconX[3] = {346, 429, 512}, kLabelX[3] = {328, 411, 494},
                       kFrameX[3] = {325, 408, 491};
  const int col = i == 6 ? 1 : i % 3, row = i / 3;
  return {kIconX[col], 190 + 79 * row, kLabelX[col], 230 + 79 * row, kFrameX[col], 180 + 79 * row};
}

// The same seven-cell pattern with taller cells for crests. Slot 5 is column 2, row 1, which puts
// its crest at (499, 202) and its label at (492, 269).
MarketPlace MarketRecipientPlace(int i) {
  const int col = i == 6 ? 1 : i % 3, row = i / 3;
  return {333 + 83 * col, 84 + 118 * row, 328 + 83 * col, 151 + 118 * row, 326 + 83 * col, 81 + 118 * row};
}

// Takes the label and frame from the right-hand grid and replaces only the icon's position. For
// cell 3 the icon goes to (341, 261) while the label stays at (328, 309).
MarketPlace MarketOfferPlace(int i) {
  static const int32_t kIconX[3] = {341, 424, 506};
  MarketPlace p = MarketRightPlace(i);
  const int col = i == 6 ? 1 : i % 3, row = i / 3;
  p.iconX = kIconX[col];
  p.iconY = 182 + 79 * row;
  return p;
}

// Icon and frame use a row step of 98, but the label keeps the left grid's step of 79. Cell 6 has
// its icon at (128, 319) and its label still at (124, 388), so code using these places must not
// expect one common step.
MarketPlace MarketArmyPlace(int i) {
  MarketPlace p = MarketLeftPlace(i);
  const int col = i == 6 ? 1 : i % 3, row = i / 3;
  p.iconX = 45 + 83 * col;
  p.iconY = 123 + 98 * row;
  p.frameX = 38 + 83 * col;
  p.frameY = 120 + 98 * row;
  return p;
}

// Both texts start empty; the window's Update fills them before the first drawing.
void MakeMarketHead(heroWindow& window, int32_t infoX, int32_t infoY) {
  WidgetMaker make(window);
  make.Text(0, 15, MARKET_WIDTH, 30, MARKET_ID_TITLE, "bigfont.fnt", 7, FONT_CENTRE, "");
  make.Text(infoX, infoY, 250, 77, MARKET_ID_INFO, kMarketFont, 1, FONT_CENTRE | FONT_MIDDLE, "");
}

// Turns a widget id into a help row and returns that row's status text. A row of -1, either from
// the caller's table or from an id matching nothing here, gives an empty string, which blanks the
// status line.
std::string MarketHelpHint(int32_t id, int deal, int maximum, const int modes[5], int ok) {
  int row = -1;
  if (id == MARKET_ID_DEAL)
    row = deal;
  else if (id == MARKET_ID_MAXIMUM)
    row = maximum;
  else if (id == MARKET_ID_OK)
    row = ok;
  else if (id >= MARKET_ID_MODE_FIRST && id < MARKET_ID_MODE_FIRST + 5)
    row = modes[id - MARKET_ID_MODE_FIRST];
  return row >= 0 ? TextOrEmpty(HelpText(row).status) : "";
}

// Only sends the message; it changes no stock itself. TGiveResourceWindow::Deal moves the amount
// in the local game state before calling this.
void SendMarketGift(int recipient, int resource, int32_t amount) {
  // A computer's stock, or a player at this machine, is already changed here; another machine's human
  // hears of it. The send layer fills in who sends.
  if (!gNetworkGame || !gpGame || recipient < 0 || recipient >= MAX_PLAYERS) return;
  const int local = gpGame->GetLocalPlayer();
  if (!gpGame->players[recipient].humanSeat || recipient == local) return;
  std::vector<uint8_t> message = BuildResourceGiftMsg(local, resource, amount);
  SendNetMsgToPlayer(message, recipient);
}

// --- The frame ------------------------------------------------------------------------------------

TMarketWindow::TMarketWindow()
    : CAdvPopup((vorlix_getEnlargedWidth() - 800) / 2 + gMarketWindowX, gMarketWindowY, MARKET_WIDTH,
                MARKET_HEIGHT, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW) {
  // These describe a close command with MARKET_FORCED_CLOSE as its result. That value names no
  // mode, so a window closed this way does not lead to another.
  closeType = INPUT_COMMAND;
  closeSubtype = WIDGET_NOTE_CLOSE;
  closeResult = MARKET_FORCED_CLOSE;
}

TMarketWindow::~TMarketWindow() {
  // By now the derived destructor has run, so the trade and gift windows have already cleared
  // their global pointers and their slider callbacks cannot reach a window whose widgets are going
  // away.
  DeleteWindowWidgets(*this);
}

void TMarketWindow::MakeStatusAndOk() {
  WidgetMaker make(*this);
  make.Bitmap(8, 568, 585, 18, MARKET_ID_STATUS_BAR, "StatBar.pcx");
  make.Text(8, 568, 585, 18, MARKET_ID_STATUS, kMarketFont, 1, FONT_CENTRE, "");
  button* ok = make.Keep(new (std::nothrow)
                             button(515, 520, 64, 32, MARKET_ID_OK, "iOk6432.def", 0, 1, 1, kKeyReturn));
  // The constructor takes one hot key, Return; Escape is added so that both keys work the OK
  // button.
  ok->hotKeys.push_back(kKeyEscape);
}

// The heights are parameters because the windows differ: the gift window sets its right-hand text
// at 517, below a crest 64 high, where the trade window uses 497 below a 32-pixel icon.
void TMarketWindow::MakeTradeLabels(int32_t leftAmountY, int32_t rightAmountY, int32_t leftHeaderY,
                                    int32_t rightHeaderY) {
  WidgetMaker make(*this);
  make.Text(124, leftAmountY, 66, 20, MARKET_ID_LEFT_AMOUNT, kMarketFont, 1, FONT_CENTRE, "");
  make.Text(411, rightAmountY, 66, 20, MARKET_ID_RIGHT_AMOUNT, kMarketFont, 1, FONT_CENTRE, "");
  make.Text(28, leftHeaderY, 257, 20, MARKET_ID_LEFT_HEADER, kMarketFont, 1, FONT_CENTRE, "");
  make.Text(317, rightHeaderY, 257, 20, MARKET_ID_RIGHT_HEADER, kMarketFont, 1, FONT_CENTRE, "");
}

// The three values belong together. When yields is nonzero, amount is what one paid unit brings;
// when it is 0, amount is the price of one received unit. Call ResetSlider afterwards, since the
// slider's range comes from the maximum stored here.
void StoreMarketRate(const MarketRate& rate) {
  gMarketRate = rate.amount;
  gMarketRateYields = rate.yields;
  gMarketMaxUnits = rate.maximum;
}

// The pointer is kept so the slider can be reached directly as well as by its id.
void TMarketWindow::MakeSlider(SliderCallback callback) {
  unitsSlider = WidgetMaker(*this).Keep(
      new (std::nothrow) slider(231, 490, 137, 16, MARKET_ID_SLIDER, 11, "iGPCrDiv.def", callback));
}

// Gives each resource an icon, a stock text and a frame, with i added to the first id of each
// kind. OnPress and RolloverText answer to the frame ids; the first frame spans x 37 to 111 and y
// 180 to 250, enclosing both its icon and its label.
void TMarketWindow::MakeLeftResources() {
  WidgetMaker make(*this);
  for (int i = 0; i < MARKET_RESOURCES; ++i) {
    const MarketPlace p = MarketLeftPlace(i);
    make.Icon(p.iconX, p.iconY, 32, 32, MARKET_ID_LEFT_RESOURCE + i, "resource.def", i);
  }
  for (int i = 0; i < MARKET_RESOURCES; ++i) {
    const MarketPlace p = MarketLeftPlace(i);
    make.Text(p.labelX, p.labelY, 66, 20, MARKET_ID_LEFT_STOCK + i, kMarketFont, 1, FONT_CENTRE, "");
  }
  for (int i = 0; i < MARKET_RESOURCES; ++i) {
    const MarketPlace p = MarketLeftPlace(i);
    make.Bitmap(p.frameX, p.frameY, 74, 70, MARKET_ID_LEFT_FRAME + i, "TPMrkSe1.pcx");
  }
}

void TMarketWindow::MakeRightResources() {
  WidgetMaker make(*this);
  for (int i = 0; i < MARKET_RESOURCES; ++i) {
    const MarketPlace p = MarketRightPlace(i);
    make.Icon(p.iconX, p.iconY, 32, 32, MARKET_ID_RIGHT_RESOURCE + i, "resource.def", i);
  }
  for (int i = 0; i < MARKET_RESOURCES; ++i) {
    const MarketPlace p = MarketRightPlace(i);
    make.Text(p.labelX, p.labelY, 66, 20, MARKET_ID_RIGHT_LABEL + i, kMarketFont, 1, FONT_CENTRE, "");
  }
  for (int i = 0; i < MARKET_RESOURCES; ++i) {
    const MarketPlace p = MarketRightPlace(i);
    make.Bitmap(p.frameX, p.frameY, 74, 70, MARKET_ID_RIGHT_FRAME + i, "TPMrkSe1.pcx");
  }
}

// The mode is at once the sprite index and the offset of the widget id, so it must lie in 0 to 4.
// WindowHandler gets the mode back by subtracting MARKET_ID_MODE_FIRST.
void TMarketWindow::MakeModeButton(int mode, int32_t bx, int32_t by) {
  static const char* const kSprites[5] = {"TPMrkBu5.def", "TPMrkBu1.def", "TPMrkBu2.def", "TPMrkBu3.def",
                                          "TPMrkBu4.def"};
  WidgetMaker(*this).Button(bx, by, 64, 32, MARKET_ID_MODE_FIRST + mode, kSprites[mode], 0);
}

void TMarketWindow::SetText(int32_t id, const std::string& text) {
  // The widget keeps its own copy; the shared buffer carries the text there.
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  SendCommand(WIDGET_CMD_SET_TEXT, id, reinterpret_cast<intptr_t>(gTextBuffer));
}

void TMarketWindow::SetFrame(int32_t id, int32_t frame) {
  SendCommand(ICON_CMD_SET_FRAME, id, frame);
}

void TMarketWindow::SetY(int32_t id, int32_t y) {
  SendCommand(WIDGET_CMD_SET_Y, id, y);
}

void TMarketWindow::Show(int32_t id) {
  SendCommand(WIDGET_CMD_SET_FLAGS, id, kShownFlags);
}

void TMarketWindow::Hide(int32_t id) {
  SendCommand(WIDGET_CMD_CLEAR_FLAGS, id, kHiddenFlags);
}

// Sends no change to the drawn bit, so unlike Hide this leaves a button in its place while a deal
// is not possible.
void TMarketWindow::Disable(int32_t id) {
  if (widget* w = GetWidget(id)) EnableWidget(w, false);
  SendCommand(WIDGET_CMD_SET_FLAGS, id, WIDGET_DISABLED_ONLY);
}

// Used where an earlier Update may have either hidden or disabled the widget: Show handles the
// first case and EnableWidget the second.
void TMarketWindow::ShowAndEnable(int32_t id) {
  Show(id);
  if (widget* w = GetWidget(id)) EnableWidget(w, true);
}

// Touches the drawn bit alone. A selection frame that is not drawn therefore keeps its mouse
// sensitivity, which is how an unselected resource can still be pressed.
void TMarketWindow::SetDrawn(int32_t id, bool drawn) {
  SendCommand(drawn ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, id, WIDGET_DRAWN);
}

void TMarketWindow::SetSensitive(int32_t id, bool sensitive) {
  SendCommand(sensitive ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, id, WIDGET_MOUSE_SENSITIVE);
}

void TMarketWindow::SetSliderEnabled(bool enabled) {
  if (!unitsSlider) return;
  // The slider goes back to 0 first, so that it does not rest at the position of a past selection
  // while disabled.
  if (!enabled) unitsSlider->SetValue(0);
  EnableWidget(unitsSlider, enabled);
  if (!enabled) SendCommand(WIDGET_CMD_SET_FLAGS, MARKET_ID_SLIDER, WIDGET_DISABLED_ONLY);
}

// Zero is a position too, so a maximum of 12 needs 13 of them. Units return to 0 with the slider,
// which keeps the deal button without effect until the player picks an amount.
void TMarketWindow::ResetSlider() {
  if (unitsSlider) unitsSlider->Reset(gMarketMaxUnits + 1);
  gMarketUnits = 0;
}

void TMarketWindow::Redraw(bool redraw) {
  // RunMarketplace calls Update before the window is up, and drawing must wait until it is shown.
  if (redraw && shown) DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

void TMarketWindow::UpdateLeftResources() {
  // These repeat the label heights of MarketLeftPlace, 230 + 79 * row. A change to that grid has
  // to be made here as well, or the first Update moves the stock texts back.
  static const int32_t kStockY[MARKET_RESOURCES] = {230, 230, 230, 309, 309, 309, 388};
  for (int i = 0; i < MARKET_RESOURCES; ++i) {
    Show(MARKET_ID_LEFT_RESOURCE + i);
    Show(MARKET_ID_LEFT_FRAME + i);
    Show(MARKET_ID_LEFT_STOCK + i);
    SetText(MARKET_ID_LEFT_STOCK + i, std::to_string(MarketStock(i)));
    SetY(MARKET_ID_LEFT_STOCK + i, kStockY[i]);
    // Must follow the Show calls: Show turns every frame's drawn bit on, and this turns it off
    // again for all but the selected one. In the reverse order all seven frames would appear.
    SetDrawn(MARKET_ID_LEFT_FRAME + i, gMarketLeft == i);
  }
}

void TMarketWindow::UpdateArtifactAndCreatureButtons() {
  const type_town* town = gpTownManager ? gpTownManager->town : nullptr;
  // A button needs a hero, a town of one of two factions and the building itself. OpenTradingPost
  // does not reset gMarketHero, so a hero from an earlier visit can still be set; the source test
  // keeps the buttons away there. Creatures have a single faction, passed twice.
  auto reachable = [town](int faction1, int faction2, int building) {
    return gMarketSource != MARKET_AT_TRADING_POST && gMarketHero && town &&
           (town->faction == faction1 || town->faction == faction2) && town->Built(building);
  };
  const struct {
    int mode;
    bool shown;
  } buttons[] = {{MARKET_BUY_ARTIFACTS, reachable(2, 5, kArtifactMerchants)},
                 {MARKET_SELL_CREATURES, reachable(6, 6, kCreatureMarket)}};
  for (const auto& b : buttons) {
    // The gift window, for one, has no button for selling creatures, so there is no widget to show
    // or hide.
    if (!HasModeButton(b.mode)) continue;
    if (b.shown)
      ShowAndEnable(MARKET_ID_MODE_FIRST + b.mode);
    else
      Hide(MARKET_ID_MODE_FIRST + b.mode);
  }
}

// With both selections at -1, Update finds no pair, disables the deal and shows the text for a
// finished deal. The flag stays at 1 while this window lives. Units are not reset here; the next
// ComputeRate does that.
void TMarketWindow::EndDeal() {
  gMarketDealDone = 1;
  gMarketLeft = gMarketRight = -1;
  Update(true);
}

// Hands the next mode to RunMarketplace through the window manager's result, then rewrites the
// click into a close command. The caller must pass on the returned MSG_HANDLED_WITH_RESULT, since
// the answer and the changed message belong together.
int TMarketWindow::LeaveForMode(EventMessage& msg, int mode) {
  if (gpWindowManager) gpWindowManager->result = mode;
  gMarketLeft = gMarketRight = -1;
  gMarketDealDone = 0;
  Update(true);
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = 10;
  return MSG_HANDLED_WITH_RESULT;
}

void TMarketWindow::SetRolloverText(int32_t id) {
  SetText(MARKET_ID_STATUS, RolloverText(id));
  // The id range starts at the bar, so its picture is redrawn along with the text. The region
  // below is the bar's own rectangle from MakeStatusAndOk, moved by the window's origin.
  DrawWidgets(false, MARKET_ID_STATUS_BAR, MARKET_ID_STATUS);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(x + 8, y + 568, 585, 18);
}

// The slider's value is a number of units, not of resources; Update multiplies it by the rate for
// the side that needs it.
void TMarketWindow::OnSliderChanged(int32_t value) {
  gMarketUnits = value;
  Update(true);
}

// The base class sees each message first, and a nonzero answer from it ends the handling. After
// that, presses choose items and clicks work the buttons; ids without a meaning here go to the
// derived window's OnPress, OnClick or OnRightPress.
int TMarketWindow::WindowHandler(EventMessage& msg) {
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  if (msg.type == INPUT_MOUSE_MOVE) {
    // The status line is rewritten only when TakePopupMouseMove reports true, not on every mouse
    // message.
    if (TakePopupMouseMove(*this, msg, lastRolloverId)) SetRolloverText(lastRolloverId);
    return MSG_HANDLED;
  }
  if (msg.type != INPUT_COMMAND) return MSG_HANDLED;
  const int32_t id = msg.item;
  // Tested before the ordinary press, so a right press reaches OnRightPress and cannot change the
  // selection.
  if (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) {
    if (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED) OnRightPress(id);
    return MSG_HANDLED;
  }
  if (msg.subtype == WIDGET_NOTE_PRESSED) {
    OnPress(id);
    return MSG_HANDLED;
  }
  if (msg.subtype != WIDGET_NOTE_CLICKED) return MSG_HANDLED;
  if (id == MARKET_ID_DEAL) {
    if (gMarketUnits != 0) Deal();
  } else if (id == MARKET_ID_MAXIMUM) {
    // Units are set here directly and the slider is then moved to match, so the result does not
    // depend on SetValue calling back.
    gMarketUnits = gMarketMaxUnits;
    if (unitsSlider) unitsSlider->SetValue(gMarketUnits);
    Update(true);
  } else if (id >= MARKET_ID_MODE_FIRST && id < MARKET_ID_MODE_FIRST + 5 &&
             HasModeButton(id - MARKET_ID_MODE_FIRST)) {
    // Returns at once because the closing answer would be lost by falling through to MSG_HANDLED.
    return LeaveForMode(msg, id - MARKET_ID_MODE_FIRST);
  } else {
    OnClick(id);
  }
  return MSG_HANDLED;
}

// --- Trading resources ----------------------------------------------------------------------------

TTradeResourceWindow::TTradeResourceWindow() {
  WidgetMaker make(*this);
  make.Bitmap(0, 0, MARKET_WIDTH, MARKET_HEIGHT, MARKET_ID_BACKGROUND, "TPMrkReS.pcx");
  MakeMarketHead(*this, 319, 47);
  make.Icon(141, 457, 32, 32, MARKET_ID_LEFT_ICON, "resource.def", 0);
  make.Icon(429, 457, 32, 32, MARKET_ID_RIGHT_ICON, "resource.def", 0);
  MakeTradeLabels(497, 497, 140, 139);
  make.Button(306, 520, 64, 32, MARKET_ID_DEAL, "TPMrkB.def", 0);
  MakeModeButton(MARKET_GIVE_RESOURCES, 18, 521);
  MakeModeButton(MARKET_BUY_ARTIFACTS, 18, 451);
  MakeModeButton(MARKET_SELL_CREATURES, 515, 451);
  make.Button(228, 520, 64, 32, MARKET_ID_MAXIMUM, "TPMrkBu6.def", 0);
  MakeLeftResources();
  MakeRightResources();
  MakeSlider(TradeSliderChanged);
  MakeStatusAndOk();
  LinkWidgets();
  // Stored last, so that a slider callback finds the window only when all its widgets exist.
  gpTradeResourceWindow = this;
}

TTradeResourceWindow::~TTradeResourceWindow() {
  if (gpTradeResourceWindow == this) gpTradeResourceWindow = nullptr;
}

// Must name the same modes as the MakeModeButton calls in the constructor: WindowHandler and
// UpdateArtifactAndCreatureButtons both rely on this answer.
bool TTradeResourceWindow::HasModeButton(int mode) const {
  return mode == MARKET_GIVE_RESOURCES || mode == MARKET_BUY_ARTIFACTS || mode == MARKET_SELL_CREATURES;
}

void TTradeResourceWindow::ComputeRate() {
  // The rate has to be stored before the slider is reset, because ResetSlider reads the new
  // maximum.
  StoreMarketRate(GetResourceTradeRate(gMarketRight));
  ResetSlider();
}

void TTradeResourceWindow::Update(bool redraw) {
  // The same resource on both sides counts as no pair, so the deal is disabled just as when a side
  // is empty.
  const bool pair = gMarketLeft >= 0 && gMarketRight >= 0 && gMarketLeft != gMarketRight;
  if (pair) {
    // a is what the player receives and b what is paid. A rate of 10 with yields at 0 gives a = 1
    // and b = 10; a rate of 4 with yields set gives a = 4 and b = 1. In the text a goes with the
    // right-hand name and b with the left.
    const int32_t a = gMarketRateYields ? gMarketRate : 1;
    const int32_t b = gMarketRateYields ? 1 : gMarketRate;
    SetText(MARKET_ID_INFO,
            FormatGeneralText(kTextTradeDeal, {a, MarketUnitWord(a), MarketResourceName(gMarketRight), b,
                                               MarketUnitWord(b), MarketResourceName(gMarketLeft)}));
  } else {
    SetText(MARKET_ID_INFO, GeneralText(gMarketDealDone == 1 ? kTextAfterDeal : kTextChoose));
  }
  SetText(MARKET_ID_TITLE,
          GeneralText(gMarketSource == MARKET_AT_TRADING_POST ? kTextPostTitle : kTextTownTitle));
  SetText(MARKET_ID_LEFT_HEADER, GeneralText(kTextKingdom));
  SetText(MARKET_ID_RIGHT_HEADER, GeneralText(kTextMarketSide));
  if (pair) {
    for (int32_t id : {MARKET_ID_DEAL, MARKET_ID_MAXIMUM, MARKET_ID_LEFT_ICON, MARKET_ID_LEFT_AMOUNT,
                       MARKET_ID_RIGHT_ICON, MARKET_ID_RIGHT_AMOUNT})
      ShowAndEnable(id);
    SetSliderEnabled(true);
  } else {
    Disable(MARKET_ID_DEAL);
    Disable(MARKET_ID_MAXIMUM);
    for (int32_t id :
         {MARKET_ID_RIGHT_ICON, MARKET_ID_LEFT_AMOUNT, MARKET_ID_LEFT_ICON, MARKET_ID_RIGHT_AMOUNT})
      Hide(id);
    SetSliderEnabled(false);
  }
  ShowAndEnable(MARKET_ID_MODE_FIRST + MARKET_GIVE_RESOURCES);
  UpdateArtifactAndCreatureButtons();
  // Widened so that units times rate is computed in 64 bits. For 3 units at rate 10 with yields at
  // 0, the left side shows 30 and the right side 3.
  const int64_t units = gMarketUnits;
  if (pair) {
    SetFrame(MARKET_ID_LEFT_ICON, gMarketLeft);
    SetText(MARKET_ID_LEFT_AMOUNT, std::to_string(gMarketRateYields ? units : units * gMarketRate));
  }
  UpdateLeftResources();
  if (pair) {
    SetFrame(MARKET_ID_RIGHT_ICON, gMarketRight);
    SetText(MARKET_ID_RIGHT_AMOUNT, std::to_string(gMarketRateYields ? units * gMarketRate : units));
  }
  for (int i = 0; i < MARKET_RESOURCES; ++i) {
    Show(MARKET_ID_RIGHT_RESOURCE + i);
    Show(MARKET_ID_RIGHT_FRAME + i);
    Show(MARKET_ID_RIGHT_LABEL + i);
    // Once a left resource is chosen, every right-hand cell shows its own rate, except the cell of
    // that same resource, which gets a fixed text. Without a left choice the labels are blank.
    std::string label;
    if (gMarketLeft == i)
      label = GeneralText(kTextSameResource);
    else if (gMarketLeft >= 0)
      label = MarketRateLabel(GetResourceTradeRate(i));
    SetText(MARKET_ID_RIGHT_LABEL + i, label);
    SetDrawn(MARKET_ID_RIGHT_FRAME + i, gMarketRight == i);
  }
  Redraw(redraw);
}

// Returns true only when the selection changed. Pressing the chosen item again does nothing, so
// the slider keeps its position.
bool TTradeResourceWindow::OnPress(int32_t id) {
  int32_t* side = nullptr;
  int32_t item = -1;
  if (id >= MARKET_ID_LEFT_FRAME && id < MARKET_ID_LEFT_FRAME + MARKET_RESOURCES) {
    side = &gMarketLeft;
    item = id - MARKET_ID_LEFT_FRAME;
  } else if (id >= MARKET_ID_RIGHT_FRAME && id < MARKET_ID_RIGHT_FRAME + MARKET_RESOURCES) {
    side = &gMarketRight;
    item = id - MARKET_ID_RIGHT_FRAME;
  }
  if (!side || *side == item) return false;
  *side = item;
  // One chosen side has no rate yet. A change on either side recomputes it, which also puts the
  // units back to 0.
  if (gMarketLeft >= 0 && gMarketRight >= 0) ComputeRate();
  Update(true);
  return true;
}

void TTradeResourceWindow::Deal() {
  // The slider's maximum keeps the paid resource inside the stock; the deal uses the rate on screen.
  const int64_t units = gMarketUnits;
  // Repeats the pair test because EndDeal clears the selections but leaves the units, so a nonzero
  // amount alone does not prove that a deal is set up.
  if (gMarketLeft < 0 || gMarketRight < 0 || gMarketLeft == gMarketRight) return;
  // With yields set, rate 5 and 4 units, the right stock gains 20 and the left loses 4. The other
  // branch multiplies the paid side instead.
  if (gMarketRateYields) {
    AddMarketStock(gMarketRight, units * gMarketRate);
    AddMarketStock(gMarketLeft, -units);
  } else {
    AddMarketStock(gMarketLeft, -units * gMarketRate);
    AddMarketStock(gMarketRight, units);
  }
  EndDeal();
}

std::string TTradeResourceWindow::RolloverText(int32_t id) {
  if (id >= MARKET_ID_LEFT_FRAME && id < MARKET_ID_LEFT_FRAME + MARKET_RESOURCES)
    return MarketResourceName(id - MARKET_ID_LEFT_FRAME);
  if (id >= MARKET_ID_RIGHT_FRAME && id < MARKET_ID_RIGHT_FRAME + MARKET_RESOURCES)
    return MarketResourceName(id - MARKET_ID_RIGHT_FRAME);
  return MarketHelpHint(id, kTradeHelp.deal, kTradeHelp.maximum, kTradeHelp.modes, kTradeHelp.ok);
}

// --- Giving resources -----------------------------------------------------------------------------

TGiveResourceWindow::TGiveResourceWindow() {
  WidgetMaker make(*this);
  make.Bitmap(0, 0, MARKET_WIDTH, MARKET_HEIGHT, MARKET_ID_BACKGROUND, "TPMrkPtS.pcx");
  MakeMarketHead(*this, 33, 47);
  make.Icon(141, 457, 32, 32, MARKET_ID_LEFT_ICON, "resource.def", 0);
  make.Icon(416, 451, 58, 64, MARKET_ID_CREST, "crest58.def", 0);
  MakeTradeLabels(497, 517, 140, 48);
  make.Button(306, 520, 64, 32, MARKET_ID_DEAL, "TPMrkB.def", 0);
  MakeModeButton(MARKET_TRADE_RESOURCES, 515, 451);
  MakeModeButton(MARKET_BUY_ARTIFACTS, 18, 451);
  make.Button(228, 520, 64, 32, MARKET_ID_MAXIMUM, "TPMrkBu6.def", 0);
  MakeLeftResources();
  for (int i = 0; i < 7; ++i) {
    const MarketPlace p = MarketRecipientPlace(i);
    // Frame i is only a starting value; Update replaces it with the player who holds the slot.
    make.Icon(p.iconX, p.iconY, 58, 64, MARKET_ID_RECIPIENT_CREST + i, "crest58.def", i);
  }
  for (int i = 0; i < 7; ++i) {
    const MarketPlace p = MarketRecipientPlace(i);
    make.Text(p.labelX, p.labelY, 66, 20, MARKET_ID_RIGHT_LABEL + i, kMarketFont, 1, FONT_CENTRE, "");
  }
  for (int i = 0; i < 7; ++i) {
    const MarketPlace p = MarketRecipientPlace(i);
    make.Bitmap(p.frameX, p.frameY, 72, 91, MARKET_ID_RECIPIENT_FRAME + i, "TPMrkSe2.pcx");
  }
  MakeSlider(GiveSliderChanged);
  MakeStatusAndOk();
  LinkWidgets();
  gpGiveResourceWindow = this;
}

TGiveResourceWindow::~TGiveResourceWindow() {
  if (gpGiveResourceWindow == this) gpGiveResourceWindow = nullptr;
}

bool TGiveResourceWindow::HasModeButton(int mode) const {
  return mode == MARKET_TRADE_RESOURCES || mode == MARKET_BUY_ARTIFACTS;
}

// Maps window slots to player indices, leaving out the current player and the eliminated. With
// player 2 to move and nobody eliminated, slots 0, 1 and 2 hold players 0, 1 and 3. Unused slots
// hold -1. Run it before the first Update, which reads the count.
void TGiveResourceWindow::FillRecipients() {
  recipientCount = 0;
  std::fill(std::begin(recipients), std::end(recipients), -1);
  if (!gpGame) return;
  for (int p = 0; p < MAX_PLAYERS && recipientCount < 7; ++p)
    if (p != gCurrentPlayerIndex && !gpGame->eliminated[p]) recipients[recipientCount++] = p;
}

// A gift moves one for one, so its limit is the whole stock. The lower bound of 0 keeps a negative
// stock from giving the slider a negative range.
void TGiveResourceWindow::ComputeRate() {
  gMarketRateYields = 0;
  gMarketRate = 1;
  gMarketMaxUnits = std::max(0, MarketStock(gMarketLeft));
  ResetSlider();
}

void TGiveResourceWindow::Update(bool redraw) {
  // Here gMarketRight is a slot number, not a resource or a player, so it is checked against
  // recipientCount and turned into a player through recipients.
  const bool pair = gMarketLeft >= 0 && gMarketRight >= 0 && gMarketRight < recipientCount;
  const int recipient = pair ? recipients[gMarketRight] : -1;
  if (pair)
    SetText(MARKET_ID_INFO,
            FormatGeneralText(kTextGiftDeal, {MarketResourceName(gMarketLeft), MarketColourName(recipient)}));
  else
    SetText(MARKET_ID_INFO, GeneralText(gMarketDealDone == 1 ? kTextAfterGift : kTextChooseGift));
  SetText(MARKET_ID_TITLE,
          GeneralText(gMarketSource == MARKET_AT_TRADING_POST ? kTextPostTitle : kTextTownTitle));
  SetText(MARKET_ID_LEFT_HEADER, GeneralText(kTextKingdom));
  SetText(MARKET_ID_RIGHT_HEADER, GeneralText(kTextPlayers));
  if (pair) {
    for (int32_t id : {MARKET_ID_DEAL, MARKET_ID_LEFT_AMOUNT, MARKET_ID_RIGHT_AMOUNT, MARKET_ID_MAXIMUM,
                       MARKET_ID_LEFT_ICON, MARKET_ID_CREST})
      ShowAndEnable(id);
    SetSliderEnabled(true);
  } else {
    Disable(MARKET_ID_DEAL);
    Hide(MARKET_ID_LEFT_AMOUNT);
    Hide(MARKET_ID_RIGHT_AMOUNT);
    Disable(MARKET_ID_MAXIMUM);
    Hide(MARKET_ID_LEFT_ICON);
    Hide(MARKET_ID_CREST);
    SetSliderEnabled(false);
  }
  UpdateArtifactAndCreatureButtons();
  ShowAndEnable(MARKET_ID_MODE_FIRST + MARKET_TRADE_RESOURCES);
  if (pair) {
    SetFrame(MARKET_ID_LEFT_ICON, gMarketLeft);
    SetText(MARKET_ID_LEFT_AMOUNT, std::to_string(gMarketUnits));
  }
  UpdateLeftResources();
  if (pair) {
    SetFrame(MARKET_ID_CREST, recipient);
    // The right-hand amount text carries the recipient's colour name, as a gift brings nothing
    // back.
    SetText(MARKET_ID_RIGHT_AMOUNT, MarketColourName(recipient));
  }
  for (int i = 0; i < 7; ++i) {
    if (i < recipientCount) {
      SetText(MARKET_ID_RIGHT_LABEL + i, MarketColourName(recipients[i]));
      Show(MARKET_ID_RIGHT_LABEL + i);
      Show(MARKET_ID_RECIPIENT_CREST + i);
      SetFrame(MARKET_ID_RECIPIENT_CREST + i, recipients[i]);
      // Frames of filled slots take the mouse even while undrawn; those of empty slots do not. The
      // drawn bit is set apart, below, from the selection.
      SetSensitive(MARKET_ID_RECIPIENT_FRAME + i, true);
    } else {
      Hide(MARKET_ID_RIGHT_LABEL + i);
      Hide(MARKET_ID_RECIPIENT_CREST + i);
      SetSensitive(MARKET_ID_RECIPIENT_FRAME + i, false);
    }
    SetDrawn(MARKET_ID_RECIPIENT_FRAME + i, gMarketRight == i);
  }
  Redraw(redraw);
}

bool TGiveResourceWindow::OnPress(int32_t id) {
  if (id >= MARKET_ID_LEFT_FRAME && id < MARKET_ID_LEFT_FRAME + MARKET_RESOURCES) {
    if (gMarketLeft == id - MARKET_ID_LEFT_FRAME) return false;
    gMarketLeft = id - MARKET_ID_LEFT_FRAME;
  } else if (id >= MARKET_ID_RECIPIENT_FRAME && id < MARKET_ID_RECIPIENT_FRAME + recipientCount) {
    if (gMarketRight == id - MARKET_ID_RECIPIENT_FRAME) return false;
    gMarketRight = id - MARKET_ID_RECIPIENT_FRAME;
  } else {
    return false;
  }
  // Changing only the recipient also comes through here and sets the units back to 0.
  if (gMarketLeft >= 0 && gMarketRight >= 0) ComputeRate();
  Update(true);
  return true;
}

void TGiveResourceWindow::Deal() {
  if (!gpGame || gMarketLeft < 0 || gMarketRight < 0 || gMarketRight >= recipientCount) return;
  const int recipient = recipients[gMarketRight];
  // Caps the gift at the stock of this moment, whatever the slider says. If nothing is left to
  // give, the function returns with the selections unchanged.
  const int32_t units = std::min(gMarketUnits, MarketStock(gMarketLeft));
  if (units <= 0 || recipient < 0 || recipient >= MAX_PLAYERS) return;
  AddMarketStock(gMarketLeft, -static_cast<int64_t>(units));
  // The recipient's stock in this machine's game state is raised directly. The sum is made in 64
  // bits, so a large stock cannot wrap in the addition.
  int32_t& theirs = gpGame->players[recipient].resources[gMarketLeft];
  theirs = static_cast<int32_t>(ClampToInt32(static_cast<int64_t>(theirs) + units));
  // Must come before EndDeal, which sets gMarketLeft to -1 and would lose the resource being sent.
  SendMarketGift(recipient, gMarketLeft, units);
  EndDeal();
}

std::string TGiveResourceWindow::RolloverText(int32_t id) {
  if (id >= MARKET_ID_LEFT_FRAME && id < MARKET_ID_LEFT_FRAME + MARKET_RESOURCES)
    return MarketResourceName(id - MARKET_ID_LEFT_FRAME);
  // Covers all seven slots, so an empty one gives a blank line instead of going on to the help
  // rows.
  if (id >= MARKET_ID_RECIPIENT_FRAME && id < MARKET_ID_RECIPIENT_FRAME + 7) {
    const int i = id - MARKET_ID_RECIPIENT_FRAME;
    return i < recipientCount ? FormatGeneralText(kTextGiftTo, {MarketColourName(recipients[i])}) : "";
  }
  return MarketHelpHint(id, kGiveHelp.deal, kGiveHelp.maximum, kGiveHelp.modes, kGiveHelp.ok);
}

// --- The openers and the loop ---------------------------------------------------------------------

namespace {

// Returns null when there is no town or game, or when the town's hero index is outside the hero
// table.
type_hero* TownVisitor() {
  const type_town* town = gpTownManager ? gpTownManager->town : nullptr;
  if (!town || !gpGame || town->visitingHero < 0 || town->visitingHero >= HERO_COUNT) return nullptr;
  return &gpGame->heroes[town->visitingHero];
}

void OpenAtTown(int32_t mode) {
  gMarketOffer = gpGame ? gpGame->merchantArtifacts : nullptr;
  CountOwnedMarketplaces();
  // May be null: a town's marketplace opens without a visiting hero, and the artifact and creature
  // buttons are then hidden.
  gMarketHero = TownVisitor();
  gMarketMode = mode;
  gMarketSource = MARKET_AT_TOWN;
  RunMarketplace();
}

// The merchants of a building want a visiting hero; without one the building's name says so.
bool VisitorPresentAt(int building) {
  if (TownVisitor()) return true;
  const type_town* town = gpTownManager ? gpTownManager->town : nullptr;
  // Without a town the building's name is looked up for faction 0, so the dialog still has a name
  // to ask for.
  const std::string text = FormatGeneralText(274, {GetBuildingName(town ? town->faction : 0, building)});
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
  return false;
}

// Null means either an unknown mode or a failed allocation; RunMarketplace tells the two apart by
// the mode's range. The caller owns the window.
TMarketWindow* MakeWindow(int32_t mode) {
  switch (mode) {
    case MARKET_TRADE_RESOURCES:
      return new (std::nothrow) TTradeResourceWindow();
    case MARKET_GIVE_RESOURCES:
      return new (std::nothrow) TGiveResourceWindow();
    case MARKET_BUY_ARTIFACTS:
      return new (std::nothrow) TBuyArtifactWindow();
    case MARKET_SELL_ARTIFACTS:
      return new (std::nothrow) TSellArtifactWindow();
    case MARKET_SELL_CREATURES:
      return new (std::nothrow) TSellCreatureWindow();
    default:
      return nullptr;
  }
}

}  // namespace

void OpenTownMarketplace() {
  OpenAtTown(MARKET_TRADE_RESOURCES);
}

void OpenTownArtifactMarket() {
  if (VisitorPresentAt(kArtifactMerchants)) OpenAtTown(MARKET_BUY_ARTIFACTS);
}

void OpenTownCreatureMarket() {
  if (VisitorPresentAt(kCreatureMarket)) OpenAtTown(MARKET_SELL_CREATURES);
}

void OpenTradingPost() {
  gMarketOffer = gpGame ? gpGame->merchantArtifacts : nullptr;
  // A trading post uses a fixed count, whereas OpenAtTown calls CountOwnedMarketplaces.
  gMarketCount = 5;
  gMarketMode = MARKET_TRADE_RESOURCES;
  gMarketSource = MARKET_AT_TRADING_POST;
  RunMarketplace();
}

// Hero and offer are kept as pointers in globals, so both must stay alive until RunMarketplace
// returns. The call is modal, and returning from here means the last window is gone.
void OpenArtifactMarket(type_hero& hero, int32_t* offer) {
  gMarketHero = &hero;
  gMarketOffer = offer;
  gMarketCount = 5;
  gMarketMode = MARKET_BUY_ARTIFACTS;
  gMarketSource = MARKET_AT_BLACK_MARKET;
  RunMarketplace();
}

void OpenBlackMarket(type_hero& hero, type_black_market& market) {
  OpenArtifactMarket(hero, market.artifacts);
}

// Returns MARKET_MODE_END after an ordinary visit, or the mode that could not be opened when a
// window's allocation failed.
int32_t RunMarketplace() {
  // The window's constructor reads these, so they are set before the first MakeWindow. On a screen
  // 1024 wide the left edge is (1024 - 800) / 2 + 100 = 212.
  gMarketWindowX = 100;
  gMarketWindowY = 3;
  if (gpMouseManager) {
    gpMouseManager->SetCursor(0, 1, false);
    gpMouseManager->ShowMouseCursor(true);
  }
  while (gMarketMode != MARKET_MODE_END) {
    std::unique_ptr<TMarketWindow> window(MakeWindow(gMarketMode));
    if (!window) {
      // A mode outside the known range is not a memory failure; it simply ends the visit.
      if (gMarketMode < MARKET_TRADE_RESOURCES || gMarketMode > MARKET_SELL_CREATURES) {
        gMarketMode = MARKET_MODE_END;
        break;
      }
      OutOfMemory();
      return gMarketMode;
    }
    if (gpGame) window->SendCommand(WIDGET_CMD_PLAYER_COLOUR, MARKET_ID_BACKGROUND, gpGame->GetLocalPlayer());
    // Selections, units and the done flag belong to one window; the offer, hero, count and source stay.
    gMarketDealDone = 0;
    gMarketBackpackScroll = 0;
    gMarketLeft = gMarketRight = -1;
    gMarketUnits = 0;
    // Only the gift window has recipients. They are filled before Update, which would otherwise
    // show every slot as empty.
    if (auto* give = dynamic_cast<TGiveResourceWindow*>(window.get())) give->FillRecipients();
    window->Update(false);
    // Set in advance so that a close which writes no result of its own is read as a forced one,
    // not as a mode left from the previous window.
    if (gpWindowManager) gpWindowManager->result = MARKET_FORCED_CLOSE;
    window->RunModal(false);
    const int32_t result = gpWindowManager ? gpWindowManager->result : MARKET_MODE_END;
    // The old window is destroyed before the next is built, so two market windows of this loop
    // never exist at once.
    window.reset();
    // Only a mode button leads on; OK, a forced close and anything else end the loop.
    gMarketMode =
        result >= MARKET_TRADE_RESOURCES && result <= MARKET_SELL_CREATURES ? result : MARKET_MODE_END;
  }
  return gMarketMode;
}
