// The set-up a scenario starts from, prepared from its header (type_game::PrepareScenarioSetup, declared
// with the game state). Game thread only.
#pragma once

// The game state's hook before a new game (ResetGameState): the set-up of the scenario named in it, its
// random towns drawn from the rule generator so that a seeded start is reproduced.
void PrepareScenarioSetup();
