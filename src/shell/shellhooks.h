// The narrow hooks through which the shell's wait loops, input ring and manager chain reach the parts of
// the program built on top of them: the main driver's idle tick, the screen, the mouse and window
// managers, sound and video, the adventure map and network play. Each owner installs its hooks at start-up,
// before the event timer starts; tests install recording ones. A hook left null does nothing, and one
// that answers is taken as answering as said beside it.
//
// Threads: the hooks under "timer thread" are called from the SDL timer thread and must only read state
// that is safe to read from there (atomics); every other hook is called on the game thread.
#pragma once

#include <cstdint>

struct ShellHooks {
  // --- game thread ---
  // The main driver's idle tick (cursor and palette animation, network idle work). Null: nothing.
  void (*idleTick)();
  // Whether the loading screen is up; a pending full redraw waits until it is gone. Null: not up.
  bool (*loadingScreenUp)();
  // The full redraw after focus came back: mark the whole screen and update the region (0, 0, enlarged
  // width, 600) through the window manager.
  void (*fullRedraw)();
  // After the full redraw: the current cursor set again (with force) unless it is hidden.
  void (*restoreCursor)();
  // The sound manager's pause and resume: mark it paused, pause (or resume) every channel and the music.
  // Called only while sound is on.
  void (*setAudioPaused)(bool paused);
  // Asks whether to quit a running game: the Yes/No message box with general text 70 (the system step
  // pauses a playing video around it). Answers the box's result (30725 for Yes). Null: the program ends
  // without a question.
  int (*confirmQuit)();
  // The adventure map's drag-scroll step, run while a middle-button drag is under way.
  void (*dragScroll)();
  // Whether F2 may switch the display now (switching neither locked nor under way). Null: it may not.
  bool (*displaySwitchAvailable)();
  // Switches the presented picture to HD (true) or SD, as asked from a key rather than the options.
  void (*switchDisplay)(bool hd);
  // The current mouse position in game coordinates. Null: SDL's mouse state through the window mapping.
  void (*mousePosition)(int32_t* x, int32_t* y);
  // Line `entry` of the general text table, for the fatal messages of the manager chain. Null (or a null
  // answer): a message naming the entry.
  const char* (*generalText)(int entry);
  // The adventure map around a run in its place: suspend releases its map sprites and suspends its
  // window's widgets; resume (after it is open again) reloads them, unsuspends the widgets, redraws the
  // adventure screen, refreshes the hover state and plays a pending fade-in.
  void (*suspendAdventure)();
  void (*resumeAdventure)();

  // --- timer thread ---
  // Whether a middle-button drag may start or end now: no modal loop, no battle from the map, not the
  // main menu, the map view not held by the puzzle map or the view-world screen. Null: never.
  bool (*dragAllowed)();
  // Whether a network game runs (then leaving the window pauses only the audio). Null: no.
  bool (*networkGame)();
};

extern ShellHooks gShellHooks;

// The idle tick, when one is installed. The ticks that run while the program is busy with what it took
// (drawing, a fade, an animation's wait, a window's removal) come through RunIdleTick; the one that a loop
// runs just before it takes its next message (the input manager's) through RunInputIdleTick.
void RunIdleTick();
void RunInputIdleTick();
// Whether the idle tick now running is an input loop's, so that every message taken before has been
// handled; true outside both (an idle tick called directly).
bool IdleTickWaitsForInput();
