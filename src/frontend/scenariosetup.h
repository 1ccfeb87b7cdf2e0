// The set-up a scenario starts from, prepared from its header. Game thread only.
#pragma once

#include <cstdint>

class RandomSource;
class type_game;
struct type_game_setup;

// The set-up of the scenario the game's set-up names, from its header: who may play each seat, the human
// seats of gHumanPlayerCount people (the seats only a person may take first), the computer seats, and a
// random allowed town per seat drawn from random. A header that does not read, or is of another format,
// leaves the seats as they were and the header-read mark clear.
void PrepareScenarioSetup(type_game& game, RandomSource& random);
// The k-th set bit (counting from 1, bit 0 first) of an allowed-towns mask; k is drawn among the set bits
// when there are several (one draw), none is drawn for one. An empty mask gives town 0.
int32_t DrawAllowedTown(uint8_t mask, RandomSource& random);
// The game state's hook before a new game (ResetGameState): the running game's set-up, its random towns
// drawn from the rule generator so that a seeded start is reproduced.
void PrepareScenarioSetup();

// Whether the set-up was prepared from its scenario's header (the high byte of its kept word; the low
// byte is 255 once a preparation ran).
bool SetupHeaderLoaded(const type_game_setup& setup);
void SetSetupHeaderLoaded(type_game_setup& setup, bool loaded);
