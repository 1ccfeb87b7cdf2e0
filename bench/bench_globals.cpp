/*
 * Takes a snapshot of the program-wide hooks, preferences and rule tables when a scope object is
 * made and puts it back when the object goes. The copying is done by the member initialisers of
 * the saved state, the restoring by the destructor, one assignment for each. Nested scopes must
 * end in reverse order, or an older state is overwritten by a newer one.
 */
#include "bench_globals.h"

#include "adventure/advmgr.h"
#include "adventure/creaturevisits.h"
#include "adventure/mapbattle.h"
#include "adventure/visitobject.h"
#include "ai/aibattle.h"
#include "ai/aidestinations.h"
#include "ai/aihooks.h"
#include "ai/aisearch.h"
#include "ai/aiturn.h"
#include "game/advhooks.h"
#include "game/gamehooks.h"
#include "game/transferhooks.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "support/rule_tables_guard.h"

// A new member needs its own line in the destructor below, unless like the tables it restores
// itself when destroyed.
struct BenchGlobalsScope::Saved {
  ScopedRuleTables tables;
  GameRuleHooks rules = gGameRuleHooks;
  GameTransferHooks transfer = gGameTransferHooks;
  AdvManagerServices services = gAdvManagerServices;
  AISearchHooks search = gAISearchHooks;
  AIDestinationHooks destinations = gAIDestinationHooks;
  AITurnHooks turn = gAITurnHooks;
  AIHooks ai = gAIHooks;
  VisitServices visits = gVisitServices;
  MapBattleServices mapBattles = gMapBattleServices;
  CreatureVisitServices creatureVisits = gCreatureVisitServices;
  // Only the address is kept, so the computer player installed before must outlive the scope.
  BattleComputerPlayer* battle = &GetBattleComputerPlayer();
  ShellHooks shell = gShellHooks;
  Preferences prefs = gPrefs;
  int32_t showThisStep = gShowThisStep;
};

BenchGlobalsScope::BenchGlobalsScope() : saved_(std::make_unique<Saved>()) {}

BenchGlobalsScope::~BenchGlobalsScope() {
  const Saved& s = *saved_;
  gGameRuleHooks = s.rules;
  gGameTransferHooks = s.transfer;
  gAdvManagerServices = s.services;
  gAISearchHooks = s.search;
  gAIDestinationHooks = s.destinations;
  gAITurnHooks = s.turn;
  gAIHooks = s.ai;
  gVisitServices = s.visits;
  gMapBattleServices = s.mapBattles;
  gCreatureVisitServices = s.creatureVisits;
  SetBattleComputerPlayer(s.battle);
  gShellHooks = s.shell;
  gPrefs = s.prefs;
  gShowThisStep = s.showThisStep;
  // The rule tables go back when saved_ goes, after this.
}
