// The marketplace's windows that trade with the hero in the market: buying and selling artifacts and
// selling creatures.
#include <new>
#include <string>

#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/texttables.h"
#include "render/font.h"
#include "screens/armyboxes.h"
#include "screens/herotexts.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/normaldialog.h"
#include "shell/vorlix.h"
#include "town/buildingname.h"
#include "town/market.h"
#include "town/marketframe.h"
#include "town/marketwindows.h"
#include "town/townwidgets.h"

namespace {

constexpr int kLogConsole = 1;
// Row numbers for GeneralText and FormatGeneralText. The arguments of a formatted row must keep
// the order that its text expects.
enum : int {
  kTextWornSlotKept = 22,
  kTextAfterDeal = 163,
  kTextChoose = 164,
  kTextMarketSide = 169,
  kTextBuyDeal = 268,
  kTextSellDeal = 269,
  kTextCreatureDeal = 270,
  kTextKingdom = 271,
  kTextHeroArtifacts = 272,
  kTextHeroArmy = 273,
  kTextBlackMarket = 350,
};
// Worn slots 13..17 stay with the hero.
constexpr int kFirstKeptSlot = 13;
constexpr int kLastKeptSlot = 17;
// Must equal MARKET_SELL_SLOTS - HERO_WORN_SLOTS, because the worn places and the view are
// addressed as one run of slots.
constexpr int kBackpackView = 5;

// The help rows are indexed by trade mode, with -1 for a mode that has no button in that window.
// They have to be kept in step with the window's HasModeButton.
constexpr int kBuyHelp[5] = {543, 544, -1, 545, -1};
constexpr int kSellHelp[5] = {550, 551, 552, -1, -1};
constexpr int kCreatureHelp[5] = {558, 559, -1, -1, -1};

// Indexed by worn slot. Both the icon and its selection frame take their position from here, so
// moving an entry moves the pair.
constexpr int16_t kWornPlaces[HERO_WORN_SLOTS][2] = {
    {148, 76}, {207, 288}, {148, 126}, {22, 115}, {201, 230}, {148, 177}, {70, 115},  {249, 230}, {154, 341},
    {22, 189}, {38, 239},  {54, 290},  {70, 341}, {203, 76},  {249, 76},  {249, 122}, {249, 168}, {249, 357}};

// Gives an empty string for an id outside the table, so callers may pass the -1 of an empty slot
// directly.
const char* ArtifactName(int32_t artifact) {
  return IsArtifactId(artifact) ? TextOrEmpty(gArtifactTable[artifact].name.get()) : "";
}

// Reduces an absent offer, a slot out of range, a sold place and an invalid id to the same -1, so
// the rest of the window needs only one test.
int32_t OfferAt(int slot) {
  if (!gMarketOffer || slot < 0 || slot >= MARKET_OFFER_SLOTS) return -1;
  // Save data is checked where it is used.
  return IsArtifactId(gMarketOffer[slot]) ? gMarketOffer[slot] : -1;
}

bool InRange(int32_t id, int32_t first, int count) {
  return id >= first && id < first + count;
}

// The slider takes a plain function, so the window is reached through its global pointer. A change
// that arrives while no such window is registered is dropped.
void CreatureSliderChanged(int32_t value, heroWindow*) {
  if (gpSellCreatureWindow) gpSellCreatureWindow->OnSliderChanged(value);
}

std::string Number(int64_t value) {
  return std::to_string(value);
}

}  // namespace

// --- Buying artifacts -----------------------------------------------------------------------------

TBuyArtifactWindow::TBuyArtifactWindow() {
  WidgetMaker make(*this);
  make.Bitmap(0, 0, MARKET_WIDTH, MARKET_HEIGHT, MARKET_ID_BACKGROUND, "TPMrkAbS.pcx");
  MakeMarketHead(*this, 319, 50);
  make.Icon(141, 457, 32, 32, MARKET_ID_LEFT_ICON, "resource.def", 0);
  make.Icon(424, 448, 44, 44, MARKET_ID_BUY_ARTIFACT, "artifact.def", 0);
  MakeTradeLabels(497, 497, 140, 139);
  make.Button(268, 520, 64, 32, MARKET_ID_DEAL, "TPMrkB.def", 0);
  MakeModeButton(MARKET_TRADE_RESOURCES, 515, 451);
  MakeModeButton(MARKET_GIVE_RESOURCES, 18, 521);
  MakeModeButton(MARKET_SELL_ARTIFACTS, 18, 451);
  MakeLeftResources();
  for (int i = 0; i < MARKET_OFFER_SLOTS; ++i) {
    const MarketPlace p = MarketOfferPlace(i);
    make.Icon(p.iconX, p.iconY, 44, 44, MARKET_ID_OFFER_ICON + i, "artifact.def", 0);
  }
  for (int i = 0; i < MARKET_OFFER_SLOTS; ++i) {
    const MarketPlace p = MarketOfferPlace(i);
    make.Text(p.labelX, p.labelY, 66, 20, MARKET_ID_RIGHT_LABEL + i, kMarketFont, 1, FONT_CENTRE, "");
  }
  for (int i = 0; i < MARKET_OFFER_SLOTS; ++i) {
    const MarketPlace p = MarketOfferPlace(i);
    // The frame is what the player presses: OnPress and OnRightPress look for frame ids, not icon
    // ids. It is drawn only around the selected offer.
    make.Bitmap(p.frameX, p.frameY, 74, 70, MARKET_ID_RIGHT_FRAME + i, "TPMrkSe1.pcx");
  }
  MakeStatusAndOk();
  LinkWidgets();
  // Registered as the last step, so the pointer refers to a window whose widgets are already built
  // and linked.
  gpBuyArtifactWindow = this;
}

TBuyArtifactWindow::~TBuyArtifactWindow() {
  // The test leaves the pointer alone if another window has registered itself in the meantime.
  if (gpBuyArtifactWindow == this) gpBuyArtifactWindow = nullptr;
}

bool TBuyArtifactWindow::HasModeButton(int mode) const {
  // The black market offers no change of trade, so none of the mode buttons exists for it; Update
  // hides them to match.
  return gMarketSource != MARKET_AT_BLACK_MARKET &&
         (mode == MARKET_TRADE_RESOURCES || mode == MARKET_GIVE_RESOURCES || mode == MARKET_SELL_ARTIFACTS);
}

// Artifacts change hands one at a time, so units is a yes or no: 1 when the stock covers the
// price, 0 when it does not. With a price of 80 and a stock of 50 it is 0, and Update disables the
// deal button.
void TBuyArtifactWindow::ComputeRate() {
  const MarketRate rate = GetArtifactBuyPrice(gMarketRight);
  gMarketRate = rate.amount;
  gMarketRateYields = 0;
  gMarketMaxUnits = rate.maximum;
  // A price of 0 never exceeds the stock: such an artifact is taken without paying.
  gMarketUnits = MarketStock(gMarketLeft) >= gMarketRate ? 1 : 0;
}

void TBuyArtifactWindow::Update(bool redraw) {
  // Most of the window depends on this: until both sides are chosen there is no rate to show, so
  // the info line falls back to a general text and the trade widgets are hidden.
  const bool pair = gMarketLeft >= 0 && gMarketRight >= 0;
  const int32_t artifact = OfferAt(gMarketRight);
  if (pair)
    SetText(MARKET_ID_INFO,
            FormatGeneralText(kTextBuyDeal, {ArtifactName(artifact), gMarketRate, MarketUnitWord(gMarketRate),
                                             MarketResourceName(gMarketLeft)}));
  else
    SetText(MARKET_ID_INFO, GeneralText(gMarketDealDone == 1 ? kTextAfterDeal : kTextChoose));
  SetText(MARKET_ID_TITLE,
          gMarketSource == MARKET_AT_BLACK_MARKET ? GeneralText(kTextBlackMarket) : GetBuildingName(2, 17));
  SetText(MARKET_ID_LEFT_HEADER, GeneralText(kTextKingdom));
  SetText(MARKET_ID_RIGHT_HEADER, GeneralText(kTextMarketSide));
  if (pair) {
    if (gMarketUnits == 1)
      ShowAndEnable(MARKET_ID_DEAL);
    else
      Disable(MARKET_ID_DEAL);
    for (int32_t id :
         {MARKET_ID_LEFT_AMOUNT, MARKET_ID_LEFT_ICON, MARKET_ID_BUY_ARTIFACT, MARKET_ID_RIGHT_AMOUNT})
      ShowAndEnable(id);
  } else {
    // The deal button is disabled but not hidden, unlike the icons and amounts of the trade below.
    Disable(MARKET_ID_DEAL);
    for (int32_t id :
         {MARKET_ID_LEFT_AMOUNT, MARKET_ID_BUY_ARTIFACT, MARKET_ID_RIGHT_AMOUNT, MARKET_ID_LEFT_ICON})
      Hide(id);
  }
  for (int mode : {MARKET_TRADE_RESOURCES, MARKET_GIVE_RESOURCES, MARKET_SELL_ARTIFACTS}) {
    if (gMarketSource == MARKET_AT_BLACK_MARKET)
      Hide(MARKET_ID_MODE_FIRST + mode);
    else
      ShowAndEnable(MARKET_ID_MODE_FIRST + mode);
  }
  if (pair) {
    SetFrame(MARKET_ID_LEFT_ICON, gMarketLeft);
    // When the stock is too small, units is 0 and both amounts read 0, while the info line still
    // names the full price.
    SetText(MARKET_ID_LEFT_AMOUNT, Number(static_cast<int64_t>(gMarketUnits) * gMarketRate));
  }
  UpdateLeftResources();
  if (pair) {
    // Frame 0 stands in when the selected offer no longer holds a valid artifact, so that -1 is
    // not sent as a frame.
    SetFrame(MARKET_ID_BUY_ARTIFACT, artifact < 0 ? 0 : artifact);
    SetText(MARKET_ID_RIGHT_AMOUNT, Number(gMarketUnits));
  }
  for (int i = 0; i < MARKET_OFFER_SLOTS; ++i) {
    const int32_t offered = OfferAt(i);
    if (offered >= 0) {
      Show(MARKET_ID_OFFER_ICON + i);
      Show(MARKET_ID_RIGHT_LABEL + i);
      SetSensitive(MARKET_ID_RIGHT_FRAME + i, true);
      // Each offer is priced on its own against the selected resource, so the labels appear as
      // soon as the left side is chosen, even with no offer selected.
      SetText(MARKET_ID_RIGHT_LABEL + i,
              gMarketLeft >= 0 ? "1/" + Number(GetArtifactBuyPrice(i).amount) : std::string());
      SetFrame(MARKET_ID_OFFER_ICON + i, offered);
    } else {
      Hide(MARKET_ID_OFFER_ICON + i);
      Hide(MARKET_ID_RIGHT_LABEL + i);
      // Without mouse sensitivity the place of a sold artifact no longer takes presses; OnPress
      // also checks the offer itself.
      SetSensitive(MARKET_ID_RIGHT_FRAME + i, false);
    }
    SetDrawn(MARKET_ID_RIGHT_FRAME + i, gMarketRight == i);
  }
  Redraw(redraw);
}

bool TBuyArtifactWindow::OnPress(int32_t id) {
  if (InRange(id, MARKET_ID_LEFT_FRAME, MARKET_RESOURCES))
    gMarketLeft = id - MARKET_ID_LEFT_FRAME;
  else if (InRange(id, MARKET_ID_RIGHT_FRAME, MARKET_OFFER_SLOTS) && OfferAt(id - MARKET_ID_RIGHT_FRAME) >= 0)
    gMarketRight = id - MARKET_ID_RIGHT_FRAME;
  else
    return false;
  // The rate has to be computed before Update, which displays the stored rate and units without
  // working them out again.
  if (gMarketLeft >= 0 && gMarketRight >= 0) ComputeRate();
  Update(true);
  return true;
}

bool TBuyArtifactWindow::OnRightPress(int32_t id) {
  if (!InRange(id, MARKET_ID_RIGHT_FRAME, MARKET_OFFER_SLOTS)) return false;
  const int32_t artifact = OfferAt(id - MARKET_ID_RIGHT_FRAME);
  if (artifact < 0) return false;
  ShowArtifactDescription(type_artifact_slot{artifact, -1}, true);
  return true;
}

void TBuyArtifactWindow::Deal() {
  const int32_t artifact = OfferAt(gMarketRight);
  // The stock is compared with the price again at the moment of the deal, so the payment does not
  // rest on the units shown in the window.
  if (!gMarketHero || artifact < 0 || gMarketLeft < 0 || MarketStock(gMarketLeft) < gMarketRate) return;
  // A hero with no slot it fits and a full backpack could not take it: nothing is paid and the offer
  // stays.
  if (!gMarketHero->AddArtifact(type_artifact_slot{artifact, -1})) return;
  AddMarketStock(gMarketLeft, -static_cast<int64_t>(gMarketRate));
  // The sale is written through gMarketOffer into the array behind it, so the place stays empty
  // for whoever reads that array after this window. OfferAt then reports -1 for it.
  gMarketOffer[gMarketRight] = -1;
  EndDeal();
}

std::string TBuyArtifactWindow::RolloverText(int32_t id) {
  if (InRange(id, MARKET_ID_LEFT_FRAME, MARKET_RESOURCES))
    return MarketResourceName(id - MARKET_ID_LEFT_FRAME);
  if (InRange(id, MARKET_ID_RIGHT_FRAME, MARKET_OFFER_SLOTS))
    return ArtifactName(OfferAt(id - MARKET_ID_RIGHT_FRAME));
  // The -1 means that this window has no maximum button, in line with trading a single artifact at
  // a time.
  return MarketHelpHint(id, 542, -1, kBuyHelp, 546);
}

// --- Selling artifacts ----------------------------------------------------------------------------

TSellArtifactWindow::TSellArtifactWindow() {
  WidgetMaker make(*this);
  make.Bitmap(0, 0, MARKET_WIDTH, MARKET_HEIGHT, MARKET_ID_BACKGROUND, "TPMrkAsS.pcx");
  MakeMarketHead(*this, 319, 50);
  make.Icon(429, 480, 32, 32, MARKET_ID_RIGHT_ICON, "resource.def", 0);
  make.Icon(135, 469, 44, 44, MARKET_ID_SELL_ARTIFACT, "artifact.def", 0);
  MakeTradeLabels(519, 520, 48, 139);
  make.Button(268, 520, 64, 32, MARKET_ID_DEAL, "TPMrkB.def", 0);
  MakeModeButton(MARKET_TRADE_RESOURCES, 515, 471);
  MakeModeButton(MARKET_GIVE_RESOURCES, 18, 521);
  MakeModeButton(MARKET_BUY_ARTIFACTS, 18, 471);
  MakeRightResources();
  for (int k = 0; k < HERO_WORN_SLOTS; ++k)
    make.Icon(kWornPlaces[k][0], kWornPlaces[k][1], 44, 44, MARKET_ID_WORN_ICON + k, "artifact.def", 0);
  // The five view places stand 46 pixels apart, so place 2 is at x = 42 + 92 = 134. The frame loop
  // below repeats this formula, and the two must change together.
  for (int j = 0; j < kBackpackView; ++j)
    make.Icon(42 + 46 * j, 411, 44, 44, MARKET_ID_BACKPACK_ICON + j, "artifact.def", 0);
  make.Button(18, 410, 22, 46, MARKET_ID_SCROLL_LEFT, "hsbtns3.def", SLIDER_KEY_LEFT);
  make.Button(271, 410, 22, 46, MARKET_ID_SCROLL_RIGHT, "hsbtns5.def", SLIDER_KEY_RIGHT);
  for (int k = 0; k < MARKET_SELL_SLOTS; ++k) {
    const int32_t ix = k < HERO_WORN_SLOTS ? kWornPlaces[k][0] : 42 + 46 * (k - HERO_WORN_SLOTS);
    const int32_t iy = k < HERO_WORN_SLOTS ? kWornPlaces[k][1] : 411;
    // The 48-pixel frame starts two pixels up and left of the 44-pixel icon, which leaves a border
    // of two pixels on each side.
    make.Bitmap(ix - 2, iy - 2, 48, 48, MARKET_ID_SLOT_FRAME + k, "TPMrkSe3.pcx");
  }
  MakeStatusAndOk();
  LinkWidgets();
  gpSellArtifactWindow = this;
}

TSellArtifactWindow::~TSellArtifactWindow() {
  if (gpSellArtifactWindow == this) gpSellArtifactWindow = nullptr;
}

bool TSellArtifactWindow::HasModeButton(int mode) const {
  return mode == MARKET_TRADE_RESOURCES || mode == MARKET_GIVE_RESOURCES || mode == MARKET_BUY_ARTIFACTS;
}

// The direction is fixed here: one artifact is given and gMarketRate units of the resource are
// received. There is no stock to check, so units is 1 whatever the resource.
void TSellArtifactWindow::ComputeRate() {
  const MarketRate rate = GetArtifactSellPrice(gMarketRight);
  gMarketRate = rate.amount;
  gMarketRateYields = 1;
  gMarketMaxUnits = 1;
  gMarketUnits = 1;
}

void TSellArtifactWindow::RefreshSlot(int slot) {
  const int32_t frame = MARKET_ID_SLOT_FRAME + slot;
  // The same offset serves worn slots and view places, so the backpack icon ids must follow
  // directly after the worn icon ids.
  const int32_t icon = MARKET_ID_WORN_ICON + slot;
  // Both flags are cleared first, so a slot that has just become empty loses its press target and
  // its frame; they are set again below only where they apply.
  SendCommand(WIDGET_CMD_CLEAR_FLAGS, frame, WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN);
  const int32_t artifact = gMarketHero ? MarketSlotArtifact(*gMarketHero, slot) : -1;
  if (artifact < 0) {
    Hide(icon);
  } else {
    SetSensitive(frame, true);
    Show(icon);
    SetFrame(icon, artifact);
  }
  SetDrawn(frame, gMarketLeft == slot);
}

void TSellArtifactWindow::RefreshBackpackRow() {
  if (!gMarketHero) return;
  const int count = std::min<int>(gMarketHero->backpackCount, HERO_BACKPACK_SIZE);
  // The bound on count also protects the remainder: with an empty backpack the body does not run,
  // so there is no division by zero.
  for (int j = 0; j < kBackpackView && j < count; ++j) {
    const int32_t artifact = gMarketHero->backpack[(gMarketBackpackScroll + j) % count].id;
    SetFrame(MARKET_ID_BACKPACK_ICON + j, IsArtifactId(artifact) ? artifact : 0);
  }
}

void TSellArtifactWindow::Update(bool redraw) {
  const bool pair = gMarketLeft >= 0 && gMarketRight >= 0;
  const int32_t artifact = gMarketHero && pair ? MarketSlotArtifact(*gMarketHero, gMarketLeft) : -1;
  // A pair whose artifact is gone is logged and the info text is left as it was; the remaining
  // widgets are still updated, with frame 0 in place of the artifact.
  if (pair && artifact < 0) {
    vorlix_logMessage(kLogConsole, "error in TSellArtifactWindow::Update(): art == -1\n");
  } else if (pair) {
    const int32_t paid = gMarketUnits * gMarketRate;
    SetText(MARKET_ID_INFO,
            FormatGeneralText(kTextSellDeal, {paid, MarketUnitWord(paid), MarketResourceName(gMarketRight),
                                              ArtifactName(artifact)}));
  } else {
    SetText(MARKET_ID_INFO, GeneralText(gMarketDealDone == 1 ? kTextAfterDeal : kTextChoose));
  }
  SetText(MARKET_ID_TITLE, GetBuildingName(2, 17));
  SetText(MARKET_ID_LEFT_HEADER,
          FormatGeneralText(kTextHeroArtifacts, {gMarketHero ? gMarketHero->name : ""}));
  SetText(MARKET_ID_RIGHT_HEADER, GeneralText(kTextMarketSide));
  const int32_t trade[] = {MARKET_ID_LEFT_AMOUNT, MARKET_ID_RIGHT_ICON, MARKET_ID_RIGHT_AMOUNT,
                           MARKET_ID_SELL_ARTIFACT};
  if (pair) {
    ShowAndEnable(MARKET_ID_DEAL);
    for (int32_t id : trade) ShowAndEnable(id);
  } else {
    Disable(MARKET_ID_DEAL);
    for (int32_t id : trade) Hide(id);
  }
  // The same threshold as in MarketBackpackPosition: five artifacts fit the view, so scrolling
  // starts with the sixth.
  const bool scrolls = gMarketHero && gMarketHero->backpackCount >= 6;
  for (int32_t id : {MARKET_ID_SCROLL_LEFT, MARKET_ID_SCROLL_RIGHT}) {
    if (scrolls)
      ShowAndEnable(id);
    else
      Disable(id);
  }
  if (pair) {
    SetFrame(MARKET_ID_SELL_ARTIFACT, artifact < 0 ? 0 : artifact);
    SetText(MARKET_ID_LEFT_AMOUNT, Number(gMarketUnits));
  }
  for (int k = 0; k < MARKET_SELL_SLOTS; ++k) RefreshSlot(k);
  if (pair) {
    SetFrame(MARKET_ID_RIGHT_ICON, gMarketRight);
    SetText(MARKET_ID_RIGHT_AMOUNT, Number(static_cast<int64_t>(gMarketUnits) * gMarketRate));
  }
  for (int i = 0; i < MARKET_RESOURCES; ++i) {
    Show(MARKET_ID_RIGHT_RESOURCE + i);
    Show(MARKET_ID_RIGHT_FRAME + i);
    Show(MARKET_ID_RIGHT_LABEL + i);
    // Prices for the seven resources are shown once an artifact is selected, so they can be
    // compared before one is chosen.
    SetText(MARKET_ID_RIGHT_LABEL + i,
            gMarketLeft >= 0 ? Number(GetArtifactSellPrice(i).amount) : std::string());
    SetDrawn(MARKET_ID_RIGHT_FRAME + i, gMarketRight == i);
  }
  Redraw(redraw);
}

bool TSellArtifactWindow::OnPress(int32_t id) {
  if (InRange(id, MARKET_ID_RIGHT_FRAME, MARKET_RESOURCES)) {
    gMarketRight = id - MARKET_ID_RIGHT_FRAME;
  } else if (InRange(id, MARKET_ID_SLOT_FRAME, MARKET_SELL_SLOTS)) {
    const int slot = id - MARKET_ID_SLOT_FRAME;
    // A press on a kept slot counts as handled but leaves the selection and the rate unchanged, so
    // an earlier choice survives the message.
    if (slot >= kFirstKeptSlot && slot <= kLastKeptSlot) {
      ShowNormalDialog(GeneralText(kTextWornSlotKept), DIALOG_MODE_OK, nullptr, 0);
      return true;
    }
    gMarketLeft = slot;
  } else {
    return false;
  }
  if (gMarketLeft >= 0 && gMarketRight >= 0) ComputeRate();
  Update(true);
  return true;
}

bool TSellArtifactWindow::OnRightPress(int32_t id) {
  // The last kept slot shows no description, while slots 13 to 16 still do, although they cannot
  // be sold either.
  if (!InRange(id, MARKET_ID_SLOT_FRAME, MARKET_SELL_SLOTS) || id == MARKET_ID_SLOT_FRAME + kLastKeptSlot)
    return false;
  const int slot = id - MARKET_ID_SLOT_FRAME;
  const int32_t artifact = gMarketHero ? MarketSlotArtifact(*gMarketHero, slot) : -1;
  if (artifact < 0) {
    vorlix_logMessage(kLogConsole,
                      "error in TSellArtifactWindow::WindowHandler(): artifact.type == eArtifactNone\n");
    return false;
  }
  // The position is -1 for a worn slot, which picks the worn array below. For a view place it is
  // the scrolled backpack index, so the description matches the icon under the pointer.
  const int position = MarketBackpackPosition(*gMarketHero, slot);
  ShowArtifactDescription(position >= 0 ? gMarketHero->backpack[position] : gMarketHero->worn[slot], true);
  return true;
}

void TSellArtifactWindow::Deal() {
  if (!gMarketHero || gMarketRight < 0) return;
  const int slot = gMarketLeft;
  // This also rejects an unset selection, since a slot of -1 gives no artifact, so nothing is
  // credited without something to take away.
  if (MarketSlotArtifact(*gMarketHero, slot) < 0) return;
  AddMarketStock(gMarketRight, static_cast<int64_t>(gMarketUnits) * gMarketRate);
  if (slot < HERO_WORN_SLOTS)
    gMarketHero->UnequipArtifact(slot);
  else
    gMarketHero->RemoveFromBackpack(MarketBackpackPosition(*gMarketHero, slot));
  // Once everything fits the view the offset has no use and would shift the pictures in
  // RefreshBackpackRow. It must be reset after the removal above, which still needs the old offset
  // to find the artifact.
  if (gMarketHero->backpackCount <= kBackpackView) gMarketBackpackScroll = 0;
  EndDeal();
}

void TSellArtifactWindow::OnClick(int32_t id) {
  if (id != MARKET_ID_SCROLL_LEFT && id != MARKET_ID_SCROLL_RIGHT) return;
  if (!gMarketHero) return;
  const int count = std::min<int>(gMarketHero->backpackCount, HERO_BACKPACK_SIZE);
  if (count > kBackpackView) {
    // Scrolling left adds count - 1, which equals one step back under the remainder and avoids a
    // negative value: with 8 artifacts and scroll 0, (0 + 7) % 8 = 7.
    const int step = id == MARKET_ID_SCROLL_LEFT ? count - 1 : 1;
    gMarketBackpackScroll = static_cast<uint8_t>((gMarketBackpackScroll + step) % count);
    RefreshBackpackRow();
  }
  // A selected backpack place stays selected and now stands for another artifact.
  if (gMarketLeft >= 0 && gMarketRight >= 0) ComputeRate();
  Update(true);
}

std::string TSellArtifactWindow::RolloverText(int32_t id) {
  if (InRange(id, MARKET_ID_RIGHT_FRAME, MARKET_RESOURCES))
    return MarketResourceName(id - MARKET_ID_RIGHT_FRAME);
  if (InRange(id, MARKET_ID_SLOT_FRAME, MARKET_SELL_SLOTS)) {
    const int32_t artifact = gMarketHero ? MarketSlotArtifact(*gMarketHero, id - MARKET_ID_SLOT_FRAME) : -1;
    // The message is only logged; ArtifactName then turns the -1 into an empty hint.
    if (artifact < 0)
      vorlix_logMessage(kLogConsole,
                        "error in TSellArtifactWindow::SetRolloverText(): artifact.type == eArtifactNone\n");
    return ArtifactName(artifact);
  }
  return MarketHelpHint(id, 549, -1, kSellHelp, 553);
}

// --- Selling creatures ----------------------------------------------------------------------------

TSellCreatureWindow::TSellCreatureWindow() {
  WidgetMaker make(*this);
  make.Bitmap(0, 0, MARKET_WIDTH, MARKET_HEIGHT, MARKET_ID_BACKGROUND, "TPMrkCrS.pcx");
  MakeMarketHead(*this, 319, 47);
  make.Icon(429, 457, 32, 32, MARKET_ID_RIGHT_ICON, "resource.def", 0);
  make.Icon(128, 450, 58, 64, MARKET_ID_SELL_CREATURE, "twcrport.def", 0);
  MakeTradeLabels(518, 497, 93, 139);
  make.Button(306, 520, 64, 32, MARKET_ID_DEAL, "TPMrkB.def", 0);
  MakeModeButton(MARKET_TRADE_RESOURCES, 515, 451);
  MakeModeButton(MARKET_GIVE_RESOURCES, 18, 521);
  make.Button(228, 520, 64, 32, MARKET_ID_MAXIMUM, "TPMrkBu6.def", 0);
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    const MarketPlace p = MarketArmyPlace(i);
    make.Text(p.labelX, p.labelY, 66, 20, MARKET_ID_LEFT_STOCK + i, kMarketFont, 1, FONT_CENTRE, "");
  }
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    const MarketPlace p = MarketArmyPlace(i);
    make.Icon(p.iconX, p.iconY, 58, 64, MARKET_ID_ARMY_PORTRAIT + i, "twcrport.def", 0);
  }
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    const MarketPlace p = MarketArmyPlace(i);
    make.Bitmap(p.frameX, p.frameY, 72, 90, MARKET_ID_ARMY_FRAME + i, "TPMrkSe4.pcx");
  }
  MakeRightResources();
  // The slider exists only here among the three windows, since creatures are sold in quantity
  // while artifacts go singly.
  MakeSlider(CreatureSliderChanged);
  MakeStatusAndOk();
  LinkWidgets();
  gpSellCreatureWindow = this;
}

TSellCreatureWindow::~TSellCreatureWindow() {
  if (gpSellCreatureWindow == this) gpSellCreatureWindow = nullptr;
}

bool TSellCreatureWindow::HasModeButton(int mode) const {
  return mode == MARKET_TRADE_RESOURCES || mode == MARKET_GIVE_RESOURCES;
}

void TSellCreatureWindow::ComputeRate() {
  // The new rate and its maximum are stored before the slider is reset, because the slider's range
  // belongs to the newly chosen pair.
  StoreMarketRate(GetCreatureSellRate(gMarketRight));
  ResetSlider();
}

void TSellCreatureWindow::Update(bool redraw) {
  const bool pair = gMarketLeft >= 0 && gMarketRight >= 0;
  const type_army* army = gMarketHero ? &gMarketHero->army : nullptr;
  const int kind = army && pair && gMarketLeft < ARMY_SLOTS ? army->kind[gMarketLeft] : -1;
  if (pair) {
    const bool yields = gMarketRateYields != 0;
    // The sentence reads a units of the resource for b creatures, and one of the two is 1. A rate
    // of 30 with yields set gives 30 for one creature; a rate of 8 without it gives 1 for eight
    // creatures and takes the plural name.
    const int32_t a = yields ? gMarketRate : 1;
    const int32_t b = yields ? 1 : gMarketRate;
    const char* name = !yields && gMarketRate > 1 ? CreaturePluralName(kind) : CreatureName(kind, 1);
    SetText(MARKET_ID_INFO,
            FormatGeneralText(kTextCreatureDeal,
                              {a, MarketUnitWord(a), MarketResourceName(gMarketRight), b, name}));
  } else {
    SetText(MARKET_ID_INFO, GeneralText(gMarketDealDone == 1 ? kTextAfterDeal : kTextChoose));
  }
  SetText(MARKET_ID_TITLE, GetBuildingName(6, 21));
  SetText(MARKET_ID_LEFT_HEADER, FormatGeneralText(kTextHeroArmy, {gMarketHero ? gMarketHero->name : ""}));
  SetText(MARKET_ID_RIGHT_HEADER, GeneralText(kTextMarketSide));
  if (pair) {
    for (int32_t id : {MARKET_ID_DEAL, MARKET_ID_MAXIMUM, MARKET_ID_LEFT_AMOUNT, MARKET_ID_RIGHT_ICON,
                       MARKET_ID_RIGHT_AMOUNT, MARKET_ID_SELL_CREATURE})
      ShowAndEnable(id);
    SetSliderEnabled(true);
  } else {
    Disable(MARKET_ID_DEAL);
    Disable(MARKET_ID_MAXIMUM);
    for (int32_t id :
         {MARKET_ID_LEFT_AMOUNT, MARKET_ID_RIGHT_ICON, MARKET_ID_RIGHT_AMOUNT, MARKET_ID_SELL_CREATURE})
      Hide(id);
    SetSliderEnabled(false);
  }
  // Widened so that units times rate is computed in 64 bits and cannot overflow for a large stack
  // or a high rate.
  const int64_t units = gMarketUnits;
  if (pair) {
    // Creature kinds are shifted by two in this picture set, here and in the army row below. A
    // kind of -1 gives frame 1, not a negative one.
    SetFrame(MARKET_ID_SELL_CREATURE, kind + 2);
    // The left amount counts creatures and the right one resources, so the rate multiplies only
    // one of them. With 2 units at a rate of 8 and yields 0, 16 creatures stand against 2 units of
    // the resource.
    SetText(MARKET_ID_LEFT_AMOUNT, Number(gMarketRateYields ? units : units * gMarketRate));
  }
  // The labels' heights follow the three rows of the army: slots 0 to 2, 3 to 5, and 6 alone. They
  // are applied on each update and replace the height given in the constructor.
  static const int32_t kCountY[ARMY_SLOTS] = {191, 191, 191, 289, 289, 289, 387};
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    const int32_t frame = MARKET_ID_ARMY_FRAME + i;
    SendCommand(WIDGET_CMD_CLEAR_FLAGS, frame, WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN);
    const int32_t count = army ? army->count[i] : 0;
    // A slot must have both a positive count and a known kind to be shown; otherwise its frame
    // stays without mouse sensitivity after the clearing above.
    if (count <= 0 || !army || !IsCreatureKind(army->kind[i])) {
      Hide(MARKET_ID_ARMY_PORTRAIT + i);
      Hide(MARKET_ID_LEFT_STOCK + i);
    } else {
      SetSensitive(frame, true);
      Show(MARKET_ID_ARMY_PORTRAIT + i);
      SetFrame(MARKET_ID_ARMY_PORTRAIT + i, army->kind[i] + 2);
      Show(MARKET_ID_LEFT_STOCK + i);
      SetText(MARKET_ID_LEFT_STOCK + i, Number(count));
      SetY(MARKET_ID_LEFT_STOCK + i, kCountY[i]);
    }
    SetDrawn(frame, gMarketLeft == i);
  }
  if (pair) {
    SetFrame(MARKET_ID_RIGHT_ICON, gMarketRight);
    SetText(MARKET_ID_RIGHT_AMOUNT, Number(gMarketRateYields ? units * gMarketRate : units));
  }
  for (int i = 0; i < MARKET_RESOURCES; ++i) {
    Show(MARKET_ID_RIGHT_RESOURCE + i);
    Show(MARKET_ID_RIGHT_FRAME + i);
    Show(MARKET_ID_RIGHT_LABEL + i);
    SetText(MARKET_ID_RIGHT_LABEL + i,
            gMarketLeft >= 0 ? MarketRateLabel(GetCreatureSellRate(i)) : std::string());
    SetDrawn(MARKET_ID_RIGHT_FRAME + i, gMarketRight == i);
  }
  Redraw(redraw);
}

// Empty army slots are not filtered here: Update has already made their frames insensitive to the
// mouse, and GetCreatureSellRate gives a zero rate for them.
bool TSellCreatureWindow::OnPress(int32_t id) {
  if (InRange(id, MARKET_ID_RIGHT_FRAME, MARKET_RESOURCES))
    gMarketRight = id - MARKET_ID_RIGHT_FRAME;
  else if (InRange(id, MARKET_ID_ARMY_FRAME, ARMY_SLOTS))
    gMarketLeft = id - MARKET_ID_ARMY_FRAME;
  else
    return false;
  if (gMarketLeft >= 0 && gMarketRight >= 0) ComputeRate();
  Update(true);
  return true;
}

bool TSellCreatureWindow::OnRightPress(int32_t id) {
  if (!gMarketHero || !InRange(id, MARKET_ID_ARMY_FRAME, ARMY_SLOTS)) return false;
  ShowArmySlotInfo(gMarketHero->army, id - MARKET_ID_ARMY_FRAME, gMarketHero, nullptr, false, true);
  return true;
}

void TSellCreatureWindow::Deal() {
  if (!gMarketHero || gMarketLeft < 0 || gMarketLeft >= ARMY_SLOTS || gMarketRight < 0) return;
  type_army& army = gMarketHero->army;
  const int64_t units = gMarketUnits;
  // The same conversion as in Update, so the deal moves what the window showed. At a rate of 30
  // with yields set, 5 units sell 5 creatures for 150; at a rate of 8 without it, 2 units sell 16
  // creatures for 2.
  const int64_t sold = gMarketRateYields ? units : units * gMarketRate;
  const int64_t paid = gMarketRateYields ? units * gMarketRate : units;
  // The slider's maximum keeps the sale inside the stack; a stale one sells nothing.
  if (sold <= 0 || sold > army.count[gMarketLeft]) return;
  AddMarketStock(gMarketRight, paid);
  // The narrowing loses nothing, because the check above holds the amount to the stack's own
  // 32-bit count.
  army.count[gMarketLeft] -= static_cast<int32_t>(sold);
  // An emptied slot must lose its kind together with its count. The last stack of the army does
  // not normally get here, since the rate's maximum holds one creature back.
  if (army.count[gMarketLeft] == 0) army.kind[gMarketLeft] = -1;
  EndDeal();
}

std::string TSellCreatureWindow::RolloverText(int32_t id) {
  if (InRange(id, MARKET_ID_RIGHT_FRAME, MARKET_RESOURCES))
    return MarketResourceName(id - MARKET_ID_RIGHT_FRAME);
  if (InRange(id, MARKET_ID_ARMY_FRAME, ARMY_SLOTS)) {
    const int slot = id - MARKET_ID_ARMY_FRAME;
    // The count is tested before the kind is used, so an empty slot gives an empty hint and,
    // unlike in the artifact window, nothing is logged.
    if (!gMarketHero || gMarketHero->army.count[slot] <= 0) return "";
    return CreaturePluralName(gMarketHero->army.kind[slot]);
  }
  return MarketHelpHint(id, 556, 557, kCreatureHelp, 560);
}
