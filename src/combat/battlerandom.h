// The battle's rule draws, named for a trace. Every draw of a battle's rules goes through the rule
// generator (base/random.h); the tag says which rule drew, so a tool can print each draw with its
// meaning. Game thread only.
#pragma once

#include "base/random.h"

// The rule that makes the next draws (a pool's draws take the tag set before the pool draws).
extern const char* gBattleDrawTag;

inline int BattleRand(const char* tag) {
  gBattleDrawTag = tag;
  return Rand();
}
