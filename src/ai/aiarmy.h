// The army optimiser: every move of creatures a computer kingdom makes or prices (hero meetings, own
// garrisons, recruiting in towns and at map dwellings, the defenders a threatened town buys) improves one
// "built" army a stack at a time, always taking the move of highest value from a second army or from
// purchase offers until none adds value. A move weighs the creatures' value against the morale that
// mixed factions cost, the movement slow creatures cost, the shooters, the free slots and, when asked,
// the price. The same rules answer planning questions on copies. Also the two purchases of a computer
// hero's visit to its own town. An optimiser lives for one operation. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/army.h"

class type_hero;
class type_town;
struct type_dwelling;

struct type_army_offer {
  int32_t kind = -1;
  int16_t* place = nullptr;  // where the available count came from (written back by Distribute)
  int16_t available = 0;     // the working count
  uint8_t free = 0;          // nothing is paid for these creatures
};

class type_army_optimizer {
 public:
  explicit type_army_optimizer(int player);
  // One offer for each creature of the dwelling: free at level 0, paid otherwise.
  type_army_optimizer(int player, type_dwelling& dwelling);

  // The town's recruitable pools as paid offers, in pool order.
  void SetTownOffers(type_town& town);
  void AddOffer(int kind, int16_t* place, int16_t available, bool free);

  // Moves stacks between the hero's army and the second army (with its hero, or none).
  void ExchangeArmies(type_hero& hero, type_army& second, const type_hero* other);
  // What that exchange is worth, on copies.
  int32_t ExchangeValue(const type_hero& hero, const type_army& second, const type_hero* other);
  // Buys from the offers into the army, paying from resources; market: trades at the kingdom's
  // marketplaces to pay.
  void Distribute(type_army& army, int morale, type_army* second, int32_t resources[7], bool market);
  // What such a purchase is worth, on copies (the offers' working counts drop as bought).
  int32_t RecruitValue(const type_army& army, int morale, const type_army* second, const int32_t resources[7]);

  // Inner operations, on the armies set up by the four above.
  int32_t ValueOfAdding(int kind, int32_t count, int& slot, bool mustKeep);
  int PickReplacedSlot(bool newShoots, bool moraleLimited) const;
  void PlaceStack(int kind, int32_t count, int slot);
  void ReleaseWeakStacks();
  int32_t MoveBestStack(bool wholeStacks);
  int32_t BuyBestOffer(bool market);

  type_army* built = nullptr;
  type_army* second = nullptr;
  int16_t morale = 0;
  int32_t factions[9] = {};  // stacks of the built army per faction -1..7
  int32_t gained = 0;
  int16_t skillMargin = 0;
  int32_t player = 0;
  int32_t* resources = nullptr;
  uint8_t weighCosts = 1;
  std::vector<type_army_offer> offers;

 private:
  void RefreshFactions();
};

// Gives the army a stack: joined to its kind, in the first empty slot, or in place of its weakest stack
// when that is weaker; otherwise the stack is lost.
void AIAddStackReplacingWeakest(type_army* army, int kind, int32_t count);

// Orders the army's stacks by value, highest first, empty slots last.
void AISortArmyByValue(type_army& army);

// Reports each creature bought from the town's pools since they stood at before ("bought town=...").
void AIReportPurchases(const type_town& town, const int16_t before[14]);

// The value of a stack of count creatures of the kind.
int64_t AIStackValue(int kind, int32_t count);

// Installs the optimiser's answers into the map valuation.
void InstallArmyOptimizerHooks();
