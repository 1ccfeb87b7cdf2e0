/*
 * Defines both generators, each starting from the default seed of 1.
 */
#include "base/random.h"

RandomSource gRandom;
RandomSource gCosmeticRandom;
