// The fixed-size blocks of the saved game that the writer and the reader share (the set-up block, the
// players, the fixed fields), and the ceilings on the lists the reader takes. Game thread only.
#pragma once

#include <cstddef>
#include <string>

#include "base/byte_reader.h"
#include "game/game.h"

// A list counted in a uint16 is read back as a signed count: at most 32,767 records.
constexpr size_t SAVE_MAX_LIST16 = 32767;
// Black markets are counted in a byte read back signed.
constexpr size_t SAVE_MAX_BLACK_MARKETS = 127;
constexpr size_t SAVE_MAX_RUMOURS = MAP_MAX_EVENTS;
constexpr int SAVE_MAX_OBELISKS = OBELISK_SLOTS;

std::string SerializeSetup(const type_game_setup& setup);
std::string SerializePlayers(const type_player (&players)[MAX_PLAYERS]);
std::string SerializeFixedFields(const type_game& game);

// Each reads its whole block and checks every value that indexes a table or a list before the record
// takes it; a failed read leaves the record as it was, with the reason in the reader.
bool DeserializeSetup(ByteReader& reader, type_game_setup& setup);
// The saved fields of the eight players over the records given (the others are kept).
bool DeserializePlayers(ByteReader& reader, type_player (&players)[MAX_PLAYERS]);
// Checked against the game's map for the grail's position.
bool DeserializeFixedFields(ByteReader& reader, type_game& game);
