/*
 * Builds and refreshes a bar of resource amounts and a date inside a parent window, in either of
 * two layouts. The constructor creates the widgets with empty texts and registers them with the
 * parent, so figures appear only after Update or ShowBlank. Both of those recolour the background
 * and set the texts from the global game state before Draw asks the parent to repaint the bar's id
 * range. The bar keeps ownership of its widgets and takes them back out of the parent when
 * destroyed.
 */
#include "adventure/resourcedisplay.h"

#include <cstdio>

#include "base/format.h"
#include "game/game.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/herowindow.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

constexpr const char* kFont = "smalfont.fnt";
constexpr int32_t kTextColour = 4;
constexpr int32_t kTextY = 3;
constexpr int32_t kTextHeight = 18;
constexpr int32_t kAmountWidth = 50;
constexpr int kMonthText = 63;
constexpr int kWeekText = 64;
constexpr int kDayText = 65;

const ResourceBarLayout kAdventureLayout{"aresbar.pcx", 794, 3, 3, 37, 84, 30, 607, 180};
const ResourceBarLayout kTownLayout{"kresbar.pcx", 738, 7, 7, 29, 76, 26, 555, 178};

// An index outside the player table falls back to player 0, so the result can index the game's
// players directly.
int ViewingPlayer() {
  return gViewingPlayerIndex >= 0 && gViewingPlayerIndex < MAX_PLAYERS ? gViewingPlayerIndex : 0;
}

// Narrows without a range check, so values must fit 16 bits: 40000 would become -25536.
int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

}  // namespace

const ResourceBarLayout& GetResourceBarLayout(bool town) {
  return town ? kTownLayout : kAdventureLayout;
}

// The enlarged width matters only when right aligned: a width of 1000, a bar of 700 and a margin
// of 10 give x = 290.
int32_t ResourceBarX(bool town, bool rightAligned, int32_t enlargedWidth) {
  const ResourceBarLayout& layout = GetResourceBarLayout(town);
  return rightAligned ? enlargedWidth - layout.width - layout.rightMargin : layout.leftX;
}

std::string ResourceBarDateText(int month, int week, int day) {
  std::string text;
  FormatChecked(text, "%s: %d, %s: %d, %s: %d",
                {GeneralText(kMonthText), month, GeneralText(kWeekText), week, GeneralText(kDayText), day});
  return text;
}

TResourceDisplay::TResourceDisplay(heroWindow* parent, bool townLayout, bool rightAligned)
    : TSubWindow(parent, ResourceBarX(townLayout, rightAligned, vorlix_getEnlargedWidth()), RESOURCE_BAR_Y,
                 GetResourceBarLayout(townLayout).width, RESOURCE_BAR_HEIGHT),
      townLayout(townLayout) {
  const ResourceBarLayout& layout = GetResourceBarLayout(townLayout);
  backgroundWidget = new bitmapBorder(I16(x), I16(y), I16(layout.width), I16(RESOURCE_BAR_HEIGHT),
                                      I16(RESOURCE_BAR_ID_BACKGROUND), layout.background);
  widgets.push_back(backgroundWidget);
  for (int i = 0; i < RESOURCE_BAR_RESOURCES; ++i) {
    const int32_t amountX = x + layout.firstAmountX + layout.amountStep * i;
    amounts[i] = new textWidget(I16(amountX), I16(y + kTextY), I16(kAmountWidth), I16(kTextHeight), "", kFont,
                                kTextColour, I16(RESOURCE_BAR_ID_FIRST_AMOUNT + i), 0, 0, 0);
    widgets.push_back(amounts[i]);
  }
  date = new textWidget(I16(x + layout.dateX), I16(y + kTextY), I16(layout.dateWidth), I16(kTextHeight), "", kFont,
                        kTextColour, I16(RESOURCE_BAR_ID_DATE), FONT_CENTRE, 0, 0);
  widgets.push_back(date);
  for (int i = 0; i < RESOURCE_BAR_RESOURCES; ++i) {
    const int32_t amountX = x + layout.firstAmountX + layout.amountStep * i;
    // Each area ends exactly where its amount text begins, so changing the amount positions moves
    // both.
    areas[i] = new border(I16(amountX - layout.areaWidth), I16(y + kTextY), I16(layout.areaWidth),
                          I16(kTextHeight), I16(RESOURCE_BAR_ID_FIRST_AREA + i), WIDGET_TYPE_FRAME);
    widgets.push_back(areas[i]);
  }
  lowId = RESOURCE_BAR_ID_BACKGROUND;
  highId = RESOURCE_BAR_ID_LAST;
  // The first colour comes from the local player, or 0 without a game; later refreshes use the
  // viewing player instead.
  const int local = gpGame ? gpGame->GetLocalPlayer() : 0;
  backgroundWidget->SetPlayerColour(local);
  if (parent)
    for (widget* w : widgets) parent->AddWidget(w);
}

TResourceDisplay::~TResourceDisplay() {
  for (widget* w : widgets) {
    // The parent holds the same pointers, so each widget leaves it before being deleted; otherwise
    // the parent would keep a dangling pointer.
    if (parent) parent->RemoveWidget(w);
    delete w;
  }
  widgets.clear();
}

void TResourceDisplay::Recolour() {
  backgroundWidget->SetPlayerColour(ViewingPlayer());
}

void TResourceDisplay::SetDate() {
  const std::string text = gpGame ? ResourceBarDateText(gpGame->month, gpGame->week, gpGame->day) : "";
  date->SetText(text.c_str());
}

void TResourceDisplay::Update(bool draw, bool updateScreen) {
  Recolour();
  for (int i = 0; i < RESOURCE_BAR_RESOURCES; ++i) {
    // The longest 32-bit value, -2147483648, needs 12 bytes with its terminator, so 16 are enough.
    // Without a game each amount reads 0.
    char text[16];
    snprintf(text, sizeof text, "%d", gpGame ? gpGame->players[ViewingPlayer()].resources[i] : 0);
    amounts[i]->SetText(text);
  }
  SetDate();
  if (draw) Draw(updateScreen);
}

void TResourceDisplay::ShowBlank() {
  Recolour();
  // Only the amounts are emptied; the date stays current, and the bar is always redrawn to the
  // screen.
  for (textWidget* amount : amounts) amount->SetText("");
  SetDate();
  Draw(true);
}

void TResourceDisplay::Draw(bool updateScreen) {
  // The parent repaints the widgets first, as the screen update then presents the bar's rectangle.
  if (parent) parent->DrawWidgets(false, lowId, highId);
  if (updateScreen && gpWindowManager) gpWindowManager->UpdateScreenRegion(x, y, width, height);
}

const std::string& TResourceDisplay::AmountText(int resource) const {
  // Out-of-range indices are clamped to the nearest end, so -1 reads the first amount.
  return amounts[resource < 0 ? 0 : resource >= RESOURCE_BAR_RESOURCES ? RESOURCE_BAR_RESOURCES - 1 : resource]->text;
}

const std::string& TResourceDisplay::DateText() const {
  return date->text;
}
