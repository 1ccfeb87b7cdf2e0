// What the game state asks of the adventure map: re-selections, list redraws and the manager's held-hero
// and path state, through hooks that the adventure manager installs when it is built (tests install
// recording ones; a hook left null does nothing), and the adventure map's globals that the game state
// reads. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/map.h"

class type_hero;

struct AdventureHooks {
  // Unless a hero is held, selects the current player's selected hero, else its next hero that can
  // move, else its next town.
  void (*selectDefaultHeroOrTown)(int reselect, int unused, int animate);
  // Clears the manager's path-shown flag.
  void (*clearPathShown)();
  // Clears the manager's selected-hero-held flag and the held hero's redraw flag.
  void (*forgetHeldHero)();
  // Redraws the viewing player's hero list (scroll offset or -1, redraw, screen update).
  void (*updateHeroList)(int scroll, int redraw, int update);
  // Scrolls the adventure window's town list back to its top, redraws its slots and updates the screen.
  void (*resetTownList)();
  // Makes the hero the current player's selected hero.
  void (*setSelectedHero)(int hero, int reselect, int flag, int animate);

  // What a replayed record asks of the adventure map.
  // Whether the manager holds the selected hero lifted off its cell. Null: no.
  bool (*selectedHeroHeld)();
  // Puts a held selected hero back on its cell with its facing, redrawing when asked. Null: nothing.
  void (*putSelectedHeroOnMap)(int redraw);
  // Whether a step of the hero in the direction is shown on this machine. Null: not shown.
  bool (*isHeroMoveVisible)(const type_hero& hero, int direction);
  // Sets the held hero's redraw flag.
  void (*setHeldHeroRedraw)();
  // Turns the held hero to a facing 0..7; a change of facing restarts its animation at frame 0.
  void (*setHeldHeroFacing)(int direction);
  // Moves the held hero one cell by the deltas with the step scroll, drawn only while gShowThisStep is set.
  void (*animateHeroStep)(type_hero& hero, int direction, int dx, int dy);
  // Moves the hero to a cell with the teleport presentation (sound null for none); with replaying set it
  // sends no message and appends no record.
  void (*teleportHero)(type_hero& hero, uint32_t destination, const char* sound, int noRecord, int animate,
                       int replaying);
  // Removes the placed object of the cell from every cell it covers and sends its message; with record set
  // it also appends an erase record.
  void (*eraseObject)(type_map_cell& cell, uint32_t position, int record);
  // Redraws the map view at the view origin and copies it to the screen.
  void (*refreshMapView)();
  // Redraws a slot of the hero list (-1 every slot), with redraw and screen-update flags.
  void (*updateHeroSlot)(int slot, int redraw, int update);
  // Refreshes the resource bar (amounts and date), with redraw and screen-update flags.
  void (*updateResourceDisplay)(int redraw, int update);
  // Redraws the town's object on the map (its picture follows the hall and the fort).
  void (*redrawTownObject)(int town);
  // Whether the adventure screen is the running manager. Null: it is not.
  bool (*adventureActive)();
  // Redraws the map view around the view origin into the screen buffer (DrawMap at the origin, 0, 1),
  // without copying it to the screen.
  void (*drawMapView)();
  // Makes the town (an index of the town list) the current player's selected town, dropping the selected
  // hero (flag or player, animate or redraw).
  void (*setSelectedTown)(int town, int flag, int animate);
};

extern AdventureHooks gAdventureHooks;

// 0 by default; when not 0, a hero leaving play during a computer player's move also clears the path.
extern int32_t gAdvDisplayLevel;
// While above 0 the adventure manager's close keeps its map sprites loaded.
extern int32_t gAdvKeepSpritesLevel;
// Whether the hero step under way is drawn: cleared for steps that are not shown, set by a replayed step
// that is and at the end of a replay.
extern int32_t gShowThisStep;
// The adventure sprite-cache budget (5 at load; the main driver sets it to 8000 at start-up).
extern int32_t gSpriteBudget;
// The tick at which the map's objects animate next; every wait loop moves it on by at least 180 ms.
extern uint32_t gAdvNextAnimationTime;
// The map objects' animation frame counter, and the flag that freezes it.
extern uint32_t gAdvAnimationFrame;
extern int32_t gAdvAnimationFrozen;
// Per object kind: non-zero when the kind's entry cell does not block a hero that stands or hovers on
// it. The adventure map fills it with its object kinds; all zero until then.
extern uint8_t gPassableEntryKinds[MAP_OBJECT_KIND_COUNT];

// Called when the map size changes, so that the path search drops the cells it sized for the old map.
// The path search fills it before the program starts (adventure/searcharray.cpp); null: nothing.
extern void (*gMapSizeChangedHook)();

// While the player in turn plays on this machine (the local-turn flag) and a network session is ready:
// fills the sender fields of a game message and sends it to every other machine. Otherwise nothing.
void SendGameMessageIfNetwork(std::vector<uint8_t>& message);

// Puts the hooks and globals above back to their load values. Tests only.
void ResetAdventureHooksForTests();
