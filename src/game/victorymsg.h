// The messages of the game's result between the machines of a network game, and the wire forms of the
// scenario's condition records, which travel byte for byte inside them (little-endian; padding bytes 0
// and not read):
//   1019 (96 bytes): the winning player (int32, sign-extended), the 72-byte victory condition.
//   1020 (60 bytes): the losing player (int32, sign-extended), the 36-byte loss condition.
//   1078 (24 bytes): the winning player, whose team has beaten every other player.
//   1061 (24 bytes): a player eliminated.
// A received message is read field by field and checked before it is used: its header and sender, every
// player index, and a condition record against the running game's own scenario (the same kind, met, and
// every artifact, creature, resource, hero and position it names valid for this game). Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "game/scenario.h"

constexpr size_t VICTORY_CONDITION_WIRE_SIZE = 72;
constexpr size_t LOSS_CONDITION_WIRE_SIZE = 36;
constexpr size_t VICTORY_CONDITION_MSG_SIZE = 96;
constexpr size_t LOSS_CONDITION_MSG_SIZE = 60;
constexpr size_t GAME_WON_MSG_SIZE = 24;
constexpr size_t PLAYER_ELIMINATED_MSG_SIZE = 24;

// The wire forms: appended to out, or read (false on a short read).
void WriteVictoryConditionWire(const type_victory_condition& condition, std::vector<uint8_t>& out);
bool ReadVictoryConditionWire(ByteReader& reader, type_victory_condition& condition);
void WriteLossConditionWire(const type_loss_condition& condition, std::vector<uint8_t>& out);
bool ReadLossConditionWire(ByteReader& reader, type_loss_condition& condition);

// The messages as they go out, the sender fields empty (the send fills them).
std::vector<uint8_t> BuildVictoryConditionMsg(int winningPlayer, const type_victory_condition& condition);
std::vector<uint8_t> InitLossCondition(int losingPlayer, const type_loss_condition& condition);
std::vector<uint8_t> BuildGameWonMsg(int winningPlayer);
std::vector<uint8_t> BuildPlayerEliminatedMsg(int player);

// A received victory claim: the condition must be the running scenario's kind, met, its winner 0..7 and
// the same as the message's, and whatever it names valid for this game. False, with the reason and
// nothing written, otherwise.
bool ReadVictoryConditionMsg(const std::vector<uint8_t>& message, type_victory_condition& condition,
                             std::string* error);
// A received loss: the running scenario's kind, met, its losing player -1..7 and the same as the
// message's, and what it names valid for this game.
bool ReadLossConditionMsg(const std::vector<uint8_t>& message, type_loss_condition& condition,
                          std::string* error);
// The receiving machine's side of 1019 and 1020: a checked condition is evaluated as met on another machine
// (a received victory condition becomes the running game's) and its result becomes the game's: won or
// lost, and the game over. False, with nothing changed, for a message refused.
bool ApplyVictoryConditionMsg(const std::vector<uint8_t>& message, std::string* error = nullptr);
bool ApplyLossConditionMsg(const std::vector<uint8_t>& message, std::string* error = nullptr);

// A player 0..7.
bool ReadGameWonMsg(const std::vector<uint8_t>& message, int32_t& winningPlayer, std::string* error);
bool ReadPlayerEliminatedMsg(const std::vector<uint8_t>& message, int32_t& player, std::string* error);
