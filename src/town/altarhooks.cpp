/*
 * Assigns the functions that run three town windows to gVisitServices, replacing whatever those
 * three entries held before.
 */
#include "town/altarhooks.h"

#include "adventure/visitobject.h"
#include "town/altar.h"
#include "town/hillfort.h"
#include "town/university.h"

void InstallAltarWindowHooks() {
  gVisitServices.runSacrificeWindow = RunSacrificeWindow;
  gVisitServices.runUniversityWindow = RunUniversityWindow;
  gVisitServices.runHillFortWindow = RunHillFortWindow;
}
