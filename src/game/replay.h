// The base of the turn-replay records: small records of the visible changes of a turn, owned by the game
// state's replay list. The record kinds, their saved forms and their redo and undo come with the replay
// code; the game object only owns and frees them. Game thread only.
#pragma once

#include <cstdint>

class type_event_record {
 public:
  virtual ~type_event_record() = default;
  virtual int GetType() const = 0;

  uint8_t player = 0;  // the current player when the record was made
};
