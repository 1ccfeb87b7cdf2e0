// The marketplace's five trade windows, their openers and the loop that runs them one after the other.
//
// Every window shares one frame: the player's items on the left, the market's on the right, the chosen
// pair with its amounts at the bottom, a deal button, the mode buttons that lead to the other windows
// (button m + 16 opens mode m), a status line and OK, which ends the loop. The windows read and write the
// market state of market.h; the loop clears its per-window part before each window opens, so a window
// never starts with the previous one's selection.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/herowindow.h"
#include "shell/slider.h"

class type_hero;
struct type_black_market;

// Widget ids of the frame and of the five windows.
enum : int32_t {
  MARKET_ID_BACKGROUND = 0,
  MARKET_ID_TITLE = 1,
  MARKET_ID_INFO = 2,
  MARKET_ID_LEFT_ICON = 3,    // the paid resource
  MARKET_ID_LEFT_AMOUNT = 4,  // what the player gives
  MARKET_ID_DEAL = 5,
  MARKET_ID_SLIDER = 6,
  MARKET_ID_MAXIMUM = 7,
  MARKET_ID_BUY_ARTIFACT = 8,   // the artifact bought
  MARKET_ID_SELL_ARTIFACT = 9,  // the artifact sold
  MARKET_ID_SELL_CREATURE = 10,
  MARKET_ID_RIGHT_ICON = 11,    // the resource received
  MARKET_ID_RIGHT_AMOUNT = 12,  // what the player gets
  MARKET_ID_CREST = 13,         // the gift's recipient
  MARKET_ID_LEFT_HEADER = 14,
  MARKET_ID_RIGHT_HEADER = 15,
  MARKET_ID_LEFT_RESOURCE = 21,
  MARKET_ID_LEFT_FRAME = 28,
  MARKET_ID_LEFT_STOCK = 35,
  MARKET_ID_RIGHT_RESOURCE = 42,
  MARKET_ID_RECIPIENT_CREST = 49,
  MARKET_ID_OFFER_ICON = 56,
  MARKET_ID_RIGHT_FRAME = 63,
  MARKET_ID_RECIPIENT_FRAME = 70,
  MARKET_ID_RIGHT_LABEL = 77,
  MARKET_ID_WORN_ICON = 84,  // + worn slot 0..17
  MARKET_ID_BACKPACK_ICON = 102,
  MARKET_ID_SLOT_FRAME = 107,  // + slot 0..22
  MARKET_ID_SCROLL_LEFT = 130,
  MARKET_ID_SCROLL_RIGHT = 131,
  MARKET_ID_ARMY_PORTRAIT = 132,
  MARKET_ID_ARMY_FRAME = 139,
  MARKET_ID_STATUS_BAR = 146,
  MARKET_ID_STATUS = 147,
  MARKET_ID_OK = 30722,
};

// The mode buttons: this id + the mode they open.
constexpr int32_t MARKET_ID_MODE_FIRST = 16;

constexpr int32_t MARKET_WIDTH = 601;
constexpr int32_t MARKET_HEIGHT = 593;

// The frame: geometry, the widget commands the windows use, the status line and the handling every
// window shares (mouse moves, presses on selection frames, the deal, the maximum and the mode buttons).
class TMarketWindow : public CAdvPopup {
 public:
  TMarketWindow();
  // Deletes every widget of the window.
  ~TMarketWindow() override;

  int WindowHandler(EventMessage& msg) override;
  // Brings every widget up to date with the market state; with redraw, draws the window.
  virtual void Update(bool redraw) = 0;
  // The rate of the selected pair into gMarketRate, gMarketRateYields and gMarketMaxUnits.
  virtual void ComputeRate() = 0;
  // The status line's text for a widget id, shown at once.
  void SetRolloverText(int32_t id);
  // The slider's callback: the units chosen.
  void OnSliderChanged(int32_t value);

  slider* unitsSlider = nullptr;
  int32_t lastRolloverId = -1;

 protected:
  virtual std::string RolloverText(int32_t id) = 0;
  // A left press on a widget (a selection frame); true when it was taken.
  virtual bool OnPress(int32_t id) = 0;
  // A right press; true when the window showed something.
  virtual bool OnRightPress(int32_t) { return false; }
  // The deal button with units chosen.
  virtual void Deal() = 0;
  // A click on an id the frame does not know.
  virtual void OnClick(int32_t) {}
  // Which modes this window leads to.
  virtual bool HasModeButton(int mode) const = 0;

  // Widgets made in order into the window.
  class Maker;
  void MakeStatusAndOk();
  void MakeSlider(SliderCallback callback);
  // The left half's seven resources with their stock labels and selection frames.
  void MakeLeftResources();
  // The right half's seven resources with their labels and selection frames.
  void MakeRightResources();
  void MakeModeButton(int mode, int32_t x, int32_t y);
  // The trade area's amounts (x 124 and 411) and the halves' headers (x 28 and 317) at their heights.
  void MakeTradeLabels(int32_t leftAmountY, int32_t rightAmountY, int32_t leftHeaderY, int32_t rightHeaderY);

  void SetText(int32_t id, const std::string& text);
  void SetFrame(int32_t id, int32_t frame);
  void SetY(int32_t id, int32_t y);
  void Show(int32_t id);
  void Hide(int32_t id);
  void Disable(int32_t id);
  void ShowAndEnable(int32_t id);
  void SetDrawn(int32_t id, bool drawn);
  void SetSensitive(int32_t id, bool sensitive);
  void SetSliderEnabled(bool enabled);
  void ResetSlider();
  void Redraw(bool redraw);
  // The first pass's left half of resource windows: the player's stock of each resource and the frame of
  // the selected one.
  void UpdateLeftResources();
  // A mode button shown when the window may lead there.
  void UpdateArtifactAndCreatureButtons();
  // After a deal: the done flag and no selection.
  void EndDeal();
  // A mode button: the result names the next window, the selections are cleared and the window closes.
  int LeaveForMode(EventMessage& msg, int mode);
};

class TTradeResourceWindow : public TMarketWindow {
 public:
  TTradeResourceWindow();
  ~TTradeResourceWindow() override;
  void Update(bool redraw) override;
  void ComputeRate() override;

 protected:
  std::string RolloverText(int32_t id) override;
  bool OnPress(int32_t id) override;
  void Deal() override;
  bool HasModeButton(int mode) const override;
};

class TGiveResourceWindow : public TMarketWindow {
 public:
  TGiveResourceWindow();
  ~TGiveResourceWindow() override;
  void Update(bool redraw) override;
  void ComputeRate() override;
  // Every player in the game other than the current one, in index order.
  void FillRecipients();

  int32_t recipientCount = 0;
  int32_t recipients[7] = {-1, -1, -1, -1, -1, -1, -1};

 protected:
  std::string RolloverText(int32_t id) override;
  bool OnPress(int32_t id) override;
  void Deal() override;
  bool HasModeButton(int mode) const override;
};

class TBuyArtifactWindow : public TMarketWindow {
 public:
  TBuyArtifactWindow();
  ~TBuyArtifactWindow() override;
  void Update(bool redraw) override;
  void ComputeRate() override;

 protected:
  std::string RolloverText(int32_t id) override;
  bool OnPress(int32_t id) override;
  bool OnRightPress(int32_t id) override;
  void Deal() override;
  bool HasModeButton(int mode) const override;
};

class TSellArtifactWindow : public TMarketWindow {
 public:
  TSellArtifactWindow();
  ~TSellArtifactWindow() override;
  void Update(bool redraw) override;
  void ComputeRate() override;
  // Slot k's icon and frame as the hero's slot stands.
  void RefreshSlot(int slot);
  // The five backpack icons from the view's first position.
  void RefreshBackpackRow();

 protected:
  std::string RolloverText(int32_t id) override;
  bool OnPress(int32_t id) override;
  bool OnRightPress(int32_t id) override;
  void Deal() override;
  void OnClick(int32_t id) override;
  bool HasModeButton(int mode) const override;
};

class TSellCreatureWindow : public TMarketWindow {
 public:
  TSellCreatureWindow();
  ~TSellCreatureWindow() override;
  void Update(bool redraw) override;
  void ComputeRate() override;

 protected:
  std::string RolloverText(int32_t id) override;
  bool OnPress(int32_t id) override;
  bool OnRightPress(int32_t id) override;
  void Deal() override;
  bool HasModeButton(int mode) const override;
};

// The window of each mode while it runs.
extern TTradeResourceWindow* gpTradeResourceWindow;
extern TGiveResourceWindow* gpGiveResourceWindow;
extern TBuyArtifactWindow* gpBuyArtifactWindow;
extern TSellArtifactWindow* gpSellArtifactWindow;
extern TSellCreatureWindow* gpSellCreatureWindow;

// The openers: from the town screen's marketplace, artifact merchants and creature market (the two last
// want a visiting hero and otherwise only say so), and from the map's trading post and black market.
void OpenTownMarketplace();
void OpenTownArtifactMarket();
void OpenTownCreatureMarket();
void OpenTradingPost();
void OpenArtifactMarket(type_hero& hero, int32_t* offer);
// The map's black market: its own seven artifacts, a bought one gone for good.
void OpenBlackMarket(type_hero& hero, type_black_market& market);
// Runs the windows from gMarketMode until one closes otherwise than by a mode button; the mode that ended
// the loop.
int32_t RunMarketplace();
