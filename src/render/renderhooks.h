// What the screen layer, the sound and the video ask of the floors built on them: the event pump's pause
// and system step, the idle tick, the window manager's screen, the input manager's next message, the
// player's preferences, the adventure map's view, whether a battle runs, the store services' pump and the
// shell's texts and cursor. Each floor fills its hooks before main, by an initialiser in the file that
// holds the answer, so that the renderer never names the floors above it and every program and test that
// links an answer gets it; a hook left null answers as the program does before that floor exists (said
// at each hook).
//
// Threads: the hooks are filled before main and never change afterwards; each is called on the thread
// its caller runs on (the video's decoding thread and audio callback ask for the pause and the ticks).
#pragma once

#include <cstdint>

class Bitmap16Bit;
struct EventMessage;

struct RenderHooks {
  // The event pump (shell/kblinux.h). Whether the game is paused; null: not paused.
  bool (*paused)();
  // The system-event step of every wait loop; null: nothing.
  void (*processSystemEvents)();
  // The milliseconds since start without the paused ones; null: the platform's ticks.
  uint32_t (*unpausedTicks)();
  // The idle tick of the wait loops (shell/shellhooks.h); null: nothing.
  void (*idleTick)();

  // The window manager (shell/winmgr.h). Sets the screen's bounds; null: nothing.
  void (*setScreenBounds)(int left, int top, int right, int bottom);
  // Brings a region of the screen buffer to the screen through the window manager; false (nothing done)
  // while there is none. Null: false.
  bool (*updateScreenRegion)(int x, int y, int width, int height);
  // The window manager's screen buffer; null (hook or answer): none.
  Bitmap16Bit* (*screenBitmap)();
  // Fades the screen out (the page-turn fade off); null: nothing.
  void (*fadeOut)();
  // The input manager's next message into msg (type 0 when none waits); null: msg left as it is.
  void (*nextInputMessage)(EventMessage& msg);
  // Hides and shows the mouse cursor around a video; null: nothing.
  void (*hideMouseCursor)();
  void (*showMouseCursor)();

  // The player's preferences (shell/preferences.h): the sound and music volumes 0..9 (null: 0), whether
  // the preferences are saved (null: no), and their save (null: nothing).
  int (*soundVolume)();
  int (*musicVolume)();
  bool (*saveAtExit)();
  void (*savePreferences)();
  // A line of the general text table, null when it is not loaded; null hook: none.
  const char* (*generalText)(int entry);
  // The orderly exit with a message (shell/kb.h); null: a halt that tells the message (RenderExitGame).
  void (*exitGame)(const char* message);

  // Places the adventure map's view on the screen's width; null: nothing (no map yet).
  void (*placeMapView)();
  // The terrain whose theme plays on the map (adventure/advmgr.h gMusicTerrain); null: 0, no theme.
  int (*mapMusicTerrain)();
  // Whether a battle is running (its theme plays instead of the terrain's); null: no.
  bool (*battleRunning)();
  // Stops the store services' pump for good (the orderly exit); null: nothing.
  void (*stopStorePump)();
};

extern RenderHooks gRenderHooks;

// The hooks asked with their null answers.
bool RenderPaused();
uint32_t RenderUnpausedTicks();
void RenderSystemEvents();
void RenderIdleTick();
void RenderExitGame(const char* message);
