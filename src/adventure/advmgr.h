// The adventure manager. Created closed at start-up; opened when a game runs on the map.
#pragma once

#include <atomic>
#include <cstdint>

#include "shell/manager.h"

class CSprite;
class type_map;

// The map sprite table: terrain kinds 0 to 9, river kinds 1 to 4 at 10 + kind, road kinds 1 to 3 at
// 15 + kind, the map edge, the path arrows, the view corners, the shroud and the radar rectangle.
constexpr int ADV_MAP_SPRITES = 28;

class advManager : public baseManager {
 public:
  advManager();
  ~advManager() override;

  // Until the adventure map is built, a stand-in (advmgr_standin.cpp) runs the game: the manager opens as
  // type 1024 "advManager" onto a plain status screen, plays the computer players' turns by ending them,
  // and takes the keys that end the human's turn, save the game and leave the run.
  int Open(int priority) override;
  void Close() override;
  int ProcessMessage(EventMessage& msg) override;
  void DrawStandInScreen();
  void EndStandInTurn();
  void SaveStandInGame();
  // The day count the status screen shows (-1 before the first message of a run).
  int32_t shownDay = -1;

  // The view origin: x and y as 10-bit signed fields packed in one word. Written by the game thread; the
  // timer thread copies it as the start origin of a middle-button drag.
  std::atomic<uint32_t> viewOrigin{0};
  // Loaded by Open, released by Close; null while not loaded. The idle tick cycles the palettes of the
  // water and lava terrain and of the clear, mud and lava rivers.
  CSprite* mapSprites[ADV_MAP_SPRITES] = {};

  // Whether one of the 3 x 3 cells around the packed position (on its level, inside the map) is the entry
  // cell of a wandering monster other than the excluded position; the first found, columns from the
  // left and rows from the top within each, is written to found.
  static bool FindAdjacentMonster(const type_map& map, uint32_t position, uint32_t& found, uint32_t excluded);
};

extern advManager* gpAdvManager;

// The terrain whose theme plays on the map (2 water, 3 grass, 4 snow, 5 swamp, 6 lava, 7 sand, 8 dirt,
// 9 rough, 10 underground); other values play nothing.
extern uint8_t gMusicTerrain;
