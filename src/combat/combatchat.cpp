#include "combat/combatchat.h"
