// Hero movement on the adventure map: the rule of a single step (where a hero may go), the step itself
// (advManager::MoveSelectedHero in heromove.cpp: points, records, message 1050, reveal, guards and the
// cell to visit), the step's animation, step sounds and the held hero's drawing (heroanim.cpp), and a walk
// of the searched path that the callers share (clicks, keys, the world tool).
//
// A step never visits: it hands back the cell whose object the caller visits. The visit itself, the
// monster fight, map events, the deferred boarding of a remote step and the boat's pick-up fade belong to
// later work and are reached through HeroMoveHooks (a null hook does nothing).
//
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/position.h"

class type_hero;
struct type_map_cell;

// Message 1050: a hero's step, told to the other machines.
constexpr int32_t NET_MSG_HERO_MOVE = 1050;
constexpr size_t HERO_MOVE_MSG_SIZE = 28;
// Hero ids travel in one byte: ids from this one on cannot be told.
constexpr int HERO_MOVE_MAX_ID = 127;

// The animation tables by speed 0..4: pixels moved per sub-step and the least time a sub-step takes.
constexpr int HERO_STEP_SPEEDS = 5;
extern const int kHeroStepPixels[HERO_STEP_SPEEDS];
extern const uint32_t kHeroStepDelayMs[HERO_STEP_SPEEDS];
// A speed outside the tables (the others' speed 5, a damaged preference) animates as the fastest.
int ClampHeroStepSpeed(int speed);
// The moving sprite group of a facing 0..7 (5..9); -1 outside.
int HeroMovingGroup(int facing);
// The frame cut of the held hero drawn whole: pixels cut off the left and the top of the 96 x 64 frame
// and the width and height left, for the hero's map column and row (the last column is size - 1) and
// the step scroll offsets.
struct HeldHeroCut {
  int left = 0;
  int top = 0;
  int width = 96;
  int height = 64;
};
HeldHeroCut HeldHeroFrameCut(int x, int y, int mapSize, int offsetX, int offsetY);

// Builds message 1050: the 20-byte header, hero id, direction, last-step flag, the start position as two
// 16-bit words (x; y | level << 10) and a zero byte. False (and out untouched) for a hero id outside
// 0..127 or a direction outside 0..7.
bool BuildHeroMoveMsg(int hero, int direction, bool lastStep, uint32_t start, std::vector<uint8_t>& out);

// Whether the hero may step in the direction; strict leaves out the flying and water-walking freedoms.
bool CanStepTo(const type_hero& hero, int direction, bool strict);
// CanStepTo without strictness, except that a cell holding a hero may always be entered by a hero on
// foot, and by a hero in a boat only when that hero sails too.
bool CanEnterStep(const type_hero& hero, int direction);
// Whether the step is shown on this machine.
bool IsHeroMoveVisible(const type_hero& hero, int direction);
// On foot, able to fly, and standing where it could not stand without flying.
bool IsHeroAirborne(const type_hero& hero);

// What a step asks of work that is not built here. Null hooks do nothing.
struct HeroMoveHooks {
  // The caller's visit of the object on a cell the step handed back.
  void (*arriveAtObject)(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  // The fight with the wandering monster whose entry cell is at the position.
  void (*visitMonster)(type_hero& hero, uint32_t monster);
  // A map event the hero stepped on; ask shows its questions.
  void (*triggerMapEvent)(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask);
  // A remote step's boarding, deferred to the end of the step: the hero takes the boat.
  void (*boardBoat)(type_hero& hero, int boat);
  // A fade where an object left the map: 1 the pick-up fade (a boat a hero boards), 0 the kill fade (the
  // boat a hero steps off).
  void (*playPickupFade)(int fade);
  // Each frame of a step's animation after it was drawn and copied to the screen (offsets in pixels).
  void (*stepFrameShown)(int offsetX, int offsetY);
};
extern HeroMoveHooks gHeroMoveHooks;

// The module state of the movement: a triggered event ended the step (the walk stops), and a local
// human's hero moved this turn's first step.
extern bool gHeroEventMet;
extern bool gHeroMoved;

// How a walk ended.
enum class WalkEnd { Arrived, Stopped, Visit, Fought, Event, NoPath, Interrupted };
struct WalkResult {
  WalkEnd end = WalkEnd::NoPath;
  uint32_t position = NO_POSITION;  // where the hero stands, or the visited cell
  int steps = 0;
};
// Walks the current player's selected hero along the path of gpSearchArray (built by BuildHeroPath),
// one MoveSelectedHero a step, stopping where a step asks; a visit goes to arriveAtObject. onStep sees
// every step taken (direction and the hero's position after it); interrupted, asked before every step
// after the first, ends the walk where the hero stands when it answers true.
WalkResult WalkSelectedHeroPath(bool automatic,
                                void (*onStep)(int direction, const type_hero& hero) = nullptr,
                                bool (*interrupted)() = nullptr);

// Puts the hooks and the module state back. Tests only.
void ResetHeroMoveForTests();
