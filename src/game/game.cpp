#include "game/game.h"

type_game* gpGame = nullptr;

type_game::type_game() = default;
type_game::~type_game() = default;
