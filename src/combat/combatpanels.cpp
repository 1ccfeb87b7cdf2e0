#include "combat/combatpanels.h"
