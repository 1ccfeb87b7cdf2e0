/*
 * Points the adventure map's visit services at the marketplace's opening functions.
 */
#include "town/markethooks.h"

#include "adventure/visitobject.h"
#include "town/marketwindows.h"

void InstallMarketHooks() {
  gVisitServices.openArtifactMarket = OpenBlackMarket;
  gVisitServices.openTradingPost = OpenTradingPost;
}
