// Map events (type 26) and reward boxes (type 6): their records, the message queue that pays rewards out
// in boxes of up to eight pictures, and the hooks that connect them to the dispatcher and the hero's
// steps. The rules themselves are advManager members (advmgr.h, mapevents.cpp).
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/dialoghooks.h"

struct type_map_event;

// The data word of a type 6 or type 26 object: the record's index in bits 0-9; for type 26 also the
// players it applies to (bits 10-17), whether it applies to computer players (bit 18) and whether it
// fires once (bit 19).
constexpr uint32_t MAP_EVENT_INDEX_MASK = 0x3FF;
constexpr uint32_t MAP_EVENT_ONCE = 1u << 19;

// The record a data word names; null (logged once) when the map's list has none at that index.
const type_map_event* MapEventRecordOf(int32_t data);

// The boxes of one payout. A picture added while the text is empty takes the current default text; the
// eighth picture shows the box (OK only) and empties text and pictures. Nothing is queued or shown
// without the ask flag.
class EventRewardQueue {
 public:
  EventRewardQueue(std::string text, bool ask);
  void SetDefault(std::string text) { defaultText_ = std::move(text); }
  void Add(int32_t type, int32_t subtype);
  // Shows the pictures queued, if any.
  void Flush();
  // Shows the text with whatever pictures are queued, and empties both.
  void Show();
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::string defaultText_;
  std::vector<DialogPicture> pictures_;
  bool ask_;
};

// Points the dispatcher's type 6 slot at the reward box and the hero's steps at the map events.
void InstallMapEventHandlers();
