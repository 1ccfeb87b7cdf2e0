// The resource bar: the viewing player's seven resource amounts and the date (month, week, day) along the
// bottom of the adventure screen and of the town and kingdom screens, on a background in the player's
// colour. Two layouts: the adventure one ("aresbar.pcx", 794 x 22) and the town one ("kresbar.pcx",
// 738 x 22), both at y 575, either at their left place or right-aligned to the enlarged width.
//
// Its widgets live in the parent window's drawing list (ids 1000 background, 1001-1007 amounts, 1008 the
// date, 1009-1015 click areas over the resource icons, there for their help texts) but belong to the bar,
// which deletes them.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/dialogbox.h"

class bitmapBorder;
class textWidget;

constexpr int32_t RESOURCE_BAR_ID_BACKGROUND = 1000;
constexpr int32_t RESOURCE_BAR_ID_FIRST_AMOUNT = 1001;
constexpr int32_t RESOURCE_BAR_ID_DATE = 1008;
constexpr int32_t RESOURCE_BAR_ID_FIRST_AREA = 1009;
constexpr int32_t RESOURCE_BAR_ID_LAST = 1015;
constexpr int RESOURCE_BAR_RESOURCES = 7;
constexpr int32_t RESOURCE_BAR_Y = 575;
constexpr int32_t RESOURCE_BAR_HEIGHT = 22;

// Where a layout puts its pieces (x relative to the bar).
struct ResourceBarLayout {
  const char* background;
  int32_t width;
  int32_t leftX;        // the bar's x at its left place
  int32_t rightMargin;  // right-aligned, the bar ends this far before the enlarged width
  int32_t firstAmountX;
  int32_t amountStep;
  int32_t areaWidth;  // the click area's width, ending where its amount starts
  int32_t dateX;
  int32_t dateWidth;
};
const ResourceBarLayout& GetResourceBarLayout(bool town);
// The bar's x for the layout: its left place, or enlarged width - width - margin when right-aligned.
int32_t ResourceBarX(bool town, bool rightAligned, int32_t enlargedWidth);

class TResourceDisplay : public TSubWindow {
 public:
  // Builds the widgets, colours the background for the local player and adds every widget to the parent
  // window at the bar's offset.
  TResourceDisplay(heroWindow* parent, bool townLayout, bool rightAligned);
  // Takes the widgets out of the parent's drawing list and deletes them.
  ~TResourceDisplay() override;

  // Colour, amounts and date of the viewing player; with draw the parent draws the bar's widgets, with
  // update screen as well the bar's rectangle goes to the screen.
  void Update(bool draw, bool updateScreen);
  // The viewing player's colour, the amounts empty, the date shown; drawn and copied to the screen.
  void ShowBlank();

  // The amount text of resource 0..6 and the date text as they stand (tests and the dump).
  const std::string& AmountText(int resource) const;
  const std::string& DateText() const;

  bool townLayout;

 private:
  void Recolour();
  void SetDate();
  void Draw(bool updateScreen);

  bitmapBorder* backgroundWidget = nullptr;
  textWidget* amounts[RESOURCE_BAR_RESOURCES] = {};
  widget* areas[RESOURCE_BAR_RESOURCES] = {};
  textWidget* date = nullptr;
};

// The date text of the bar: "%s: %d, %s: %d, %s: %d" with general text entries 63, 64 and 65 and the
// month, the week and the day.
std::string ResourceBarDateText(int month, int week, int day);
