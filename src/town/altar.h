// The altar of sacrifice: a hero gives up artifacts or creatures for experience. In artifact mode the
// player moves artifacts from the hero's doll and backpack onto a grid of 22 offerings (one may be carried
// on the pointer); in creature mode he chooses how many creatures of each army slot to offer. The
// sacrifice button destroys what is offered and the hero gains the sum of its values. Which modes a hero
// may use follows the faction of his class: artifacts unless the faction is 3, 4 or 5; creatures from
// faction 3 on.
//
// Whatever way the window closes (its button, Escape, a forced close) or changes mode, every artifact that
// was offered or carried goes back to the hero: worn in the slot it came from when it is free, else any
// slot it fits, else the backpack. Creature offers are only numbers until the sacrifice.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/herowindow.h"
#include "shell/iconwidget.h"

class type_hero;
class textWidget;
class button;
class slider;
class type_sacrifice_window;

constexpr int SACRIFICE_GRID_CELLS = 22;
constexpr int SACRIFICE_BACKPACK_CELLS = 5;
constexpr int SACRIFICE_ORIGIN_BACKPACK = 18;
constexpr int32_t SACRIFICE_WIDTH = 600;
constexpr int32_t SACRIFICE_HEIGHT = 593;

// Which modes the faction of a hero's class allows.
bool SacrificeArtifactsAllowed(int faction);
bool SacrificeCreaturesAllowed(int faction);
// The experience an artifact is worth to the hero: 1000 treasure, 1500 minor, 3000 major, 6000 relic,
// 0 special, times the hero's experience factor (single precision, truncated).
int32_t SacrificeArtifactValue(int artifact, const type_hero& hero);
// The same for an artifact class (a single class bit; any other counts as special).
int32_t SacrificeClassValue(int32_t artifactClass, const type_hero& hero);
// The experience of k creatures of a kind: 5 x (army value div 40) x k times the experience factor.
int64_t SacrificeCreatureExperience(int kind, int64_t k, const type_hero& hero);
// The same for creatures of a given army value.
int64_t SacrificeValueExperience(int32_t armyValue, int64_t k, const type_hero& hero);
// The experience a hero can still take: the total held to what his experience may reach.
int32_t ClampExperienceGain(const type_hero& hero, int64_t total);

// One offered (or carried) artifact.
struct type_sacrifice_offer {
  int32_t artifact = -1;
  int32_t extra = -1;
  int32_t origin = 0;  // worn slot 0..17, or 18 the backpack
  int32_t value = 0;
  void Set(int32_t id, int32_t extraWord, int32_t from, const type_hero& hero);
  void Clear() { *this = type_sacrifice_offer{}; }
};

// The slot widgets: a press goes to the window with the widget's index.
class type_doll_slot_widget : public iconWidget {
 public:
  type_doll_slot_widget(int16_t x, int16_t y, int16_t id, int index, type_sacrifice_window& window);
  bool OnClick(bool pressed, bool rightButton) override;
  int index;
  type_sacrifice_window& owner;
};
class type_backpack_slot_widget : public iconWidget {
 public:
  type_backpack_slot_widget(int16_t x, int16_t y, int16_t id, int index, type_sacrifice_window& window);
  bool OnClick(bool pressed, bool rightButton) override;
  int index;
  type_sacrifice_window& owner;
};
class type_artifact_offering_widget : public iconWidget {
 public:
  type_artifact_offering_widget(int16_t x, int16_t y, int16_t id, int index, type_sacrifice_window& window);
  bool OnClick(bool pressed, bool rightButton) override;
  int index;
  type_sacrifice_window& owner;
};
// Army row 0..6, or -1 / -2 for the selected row's left and right portraits; column 1 the army side.
class type_army_slot_widget : public iconWidget {
 public:
  type_army_slot_widget(int16_t x, int16_t y, int16_t id, int index, int column,
                        type_sacrifice_window& window);
  bool OnClick(bool pressed, bool rightButton) override;
  int index;
  int column;
  type_sacrifice_window& owner;
};

class type_sacrifice_window : public CAdvPopup {
 public:
  struct ArmyRow {
    iconWidget* leftPortrait = nullptr;
    iconWidget* leftMark = nullptr;
    textWidget* leftText = nullptr;
    iconWidget* rightPortrait = nullptr;
    iconWidget* rightMark = nullptr;
    textWidget* rightText = nullptr;
    int32_t row = -1;
    int32_t offered = 0;
  };

  type_sacrifice_window(type_hero& hero, int playerColour);
  // Gives back whatever is still offered, then deletes the widgets.
  ~type_sacrifice_window() override;

  void RunModal(bool fadeIn) override;
  int WindowHandler(EventMessage& msg) override;
  int ForceClose(EventMessage& msg) override;
  widget* GetStatusBar() override;

  void SetArtifactMode();
  void SetCreatureMode();
  void UpdateExperienceTexts();
  void UpdateDollSlot(int slot);
  void UpdateDoll();
  void UpdateBackpack();
  void UpdateOfferCell(int cell);
  void UpdateCarried();
  void PickUpArtifact(int origin, bool fromHero, int32_t artifact, int32_t extra);
  void PickUpOffer(const type_sacrifice_offer& offer);
  void DropArtifact(bool backToHero);
  bool OfferArtifact(int origin, int32_t artifact, int32_t extra);
  void OfferBackpack();
  void OfferAll();
  void ReturnOffers();
  void Sacrifice();
  void OnDollSlotClick(int slot, bool rightButton);
  void OnBackpackSlotClick(int cell, bool rightButton);
  void OnOfferSlotClick(int cell, bool rightButton);
  void OnArmySlotClick(int row, bool rightButton, int column);
  void UpdateArmyRow(ArmyRow& row, bool selectedDisplay);
  int32_t GetRowOfferLimit(int row) const;
  void SetRowOffer(int row, int32_t count);
  void AllButOne();
  void OfferSliderChanged(int32_t value);
  void Redraw();

  type_hero& hero;
  int playerColour;
  type_sacrifice_offer carried;
  uint8_t mode = 1;
  uint8_t artifactsAllowed = 0;
  uint8_t creaturesAllowed = 0;
  int64_t total = 0;

  textWidget* nextLevelText = nullptr;
  textWidget* totalText = nullptr;
  textWidget* carriedText = nullptr;
  textWidget* creatureText = nullptr;
  widget* statusBar = nullptr;
  iconWidget* carriedIcon = nullptr;
  slider* offerSlider = nullptr;
  button* scrollBack = nullptr;
  button* scrollForward = nullptr;
  button* sacrificeButton = nullptr;
  button* exitButton = nullptr;
  button* offerBackpackButton = nullptr;
  button* offerAllButton = nullptr;
  button* toCreaturesButton = nullptr;
  button* maximumButton = nullptr;
  button* allButOneButton = nullptr;
  button* toArtifactsButton = nullptr;

  type_sacrifice_offer offers[SACRIFICE_GRID_CELLS];
  type_artifact_offering_widget* offerIcons[SACRIFICE_GRID_CELLS] = {};
  textWidget* offerTexts[SACRIFICE_GRID_CELLS] = {};
  iconWidget* dollPictures[18] = {};
  type_doll_slot_widget* dollSlots[18] = {};
  type_backpack_slot_widget* backpackSlots[SACRIFICE_BACKPACK_CELLS] = {};
  ArmyRow rows[7];
  ArmyRow selected;
  std::vector<widget*> artifactWidgets;
  std::vector<widget*> creatureWidgets;

 private:
  void BuildCommon();
  void BuildArtifactMode();
  void BuildCreatureMode();
  void AddArmyRows(int first, int count, int32_t x, int32_t y, int column);
  void SetArtifactIcon(iconWidget* icon, int32_t artifact);
  void ShowGroup(std::vector<widget*>& group, bool shown);
  void CloseCommand(EventMessage& msg);
  void ResetSelection();
  int32_t nextId_ = 100;
  std::string texts_[8];
};

extern type_sacrifice_window* gpSacrificeWindow;

// The map visit: the window for the hero in the player's colour, centred, run, destroyed.
void RunSacrificeWindow(type_hero& hero, int player);
