// The town's two shops of one look (a 329 x 388 dialog with a picture, a price, buy and cancel): the
// blacksmith, which sells the faction's war machine to the town's visiting hero, and the shipyard, which
// offers a boat for 1000 gold and 10 wood. Both only choose: the blacksmith's visit gives the machine
// after its window closed with buy; the shipyard's callers (the town screen, a map boat builder) place
// the boat and take the price only once the boat stands.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

class iconWidget;

enum : int32_t {
  SHOP_ID_BACKGROUND = 0,
  SHOP_ID_TITLE = 1,
  SHOP_ID_CAPTION = 2,
  SHOP_ID_PRICE = 3,
  SHOP_ID_SECOND_PRICE = 4,  // the shipyard's wood; the blacksmith's gold symbol
  SHOP_ID_PICTURE_BACK = 5,
  SHOP_ID_PICTURE = 6,
  SHOP_ID_STATUS_BAR = 7,
  SHOP_ID_STATUS = 8,
  SHOP_ID_CANCEL = 30721,
  SHOP_ID_BUY = 30722,
};
constexpr int32_t SHIPYARD_GOLD = 1000;
constexpr int32_t SHIPYARD_WOOD = 10;
constexpr uint32_t SHOP_ANIMATION_MS = 100;

// The war machine each faction's blacksmith sells: its creature kind and its artifact.
extern const int32_t gFactionWarMachineCreature[8];
extern const int32_t gFactionWarMachineArtifact[8];
// The boat pictures by boat-picture index (a faction; 0 is also the map's boat builder); "" for none.
extern const char* const gShipyardBoatSprites[8];

// Whether the animation may step now: at most once per SHOP_ANIMATION_MS; the shared town tick advances.
bool StepShopAnimationTick(uint32_t now);

class TBlacksmithWindow : public CAdvPopup {
 public:
  explicit TBlacksmithWindow(int faction);
  ~TBlacksmithWindow() override;

  int WindowHandler(EventMessage& msg) override;
  void SetRolloverText(int32_t id);
  // The machine's artifact description in a right-click box.
  void ShowWarMachineHelp();

  int32_t lastRolloverId = -1;
  int32_t faction;
  iconWidget* machinePicture = nullptr;
};

// The blacksmith visit for the hero (-1 none) and the faction's machine. The caller refreshes the
// town's resource bar.
void OpenBlacksmith(int hero, int faction);

class TShipWindow : public CAdvPopup {
 public:
  explicit TShipWindow(int boatPicture);
  ~TShipWindow() override;

  int WindowHandler(EventMessage& msg) override;
  void SetRolloverText(int32_t id);

  int32_t animationFrame = 0;
  iconWidget* boatPicture = nullptr;
};

// Runs the shipyard window with the boat picture of the index: 30722 build, 30721 cancel.
int32_t RunShipyardWindow(int boatPicture);

// The map's taverns, thieves guilds and boat builders open these windows: installed at the start.
void InstallTownShopHooks();
