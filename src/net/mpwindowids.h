// The widget ids of the multiplayer window, its input dialog and its hot-seat dialog: the window handles
// clicks by them, and scripted runs click them by name.
#pragma once

#include <cstdint>

// The hot-seat dialog's name entries.
constexpr int HOT_SEAT_NAMES = 8;

enum : int16_t {
  MP_ID_BACKGROUND = 100,
  MP_ID_LIST_PANEL = 101,
  MP_ID_HOT_SEAT = 102,
  MP_ID_NAME_ENTRY = 103,
  MP_ID_ONLINE = 104,
  MP_ID_HOST = 107,
  MP_ID_JOIN = 108,
  MP_ID_REFRESH = 109,
  MP_ID_FIRST_ROW = 110,  // to 121: the twelve visible rows
  MP_ID_SCROLL = 122,
  MP_ID_CANCEL = 124,
  MP_ID_FIRST_ROW_ICON = 130,  // and the rows' host names and player counts from 150 and 170
  MP_ID_FIRST_ROW_HOST = 150,
  MP_ID_FIRST_ROW_COUNT = 170,

  MP_INPUT_ID_BACKGROUND = 500,
  MP_INPUT_ID_FIRST = 501,
  MP_INPUT_ID_SECOND = 502,
  MP_INPUT_ID_FIRST_LABEL = 503,
  MP_INPUT_ID_SECOND_LABEL = 504,
  MP_INPUT_ID_OK = 505,
  MP_INPUT_ID_CANCEL = 506,

  HOT_SEAT_ID_BACKGROUND = 509,
  HOT_SEAT_ID_TITLE = 510,
  HOT_SEAT_ID_FIRST_NAME = 511,  // to 518
  HOT_SEAT_ID_OK = 519,
  HOT_SEAT_ID_CANCEL = 520,
};
