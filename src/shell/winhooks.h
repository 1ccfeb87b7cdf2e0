// The narrow hooks through which the window toolkit (widgets, windows, the window manager) reaches the
// parts of the program built on top of it: the mouse manager's software cursor, the video player, the
// front end's scenario selection window and network play. Each owner installs its hooks when it is built;
// tests install recording ones. A hook left null does nothing, and one that answers is taken as
// answering as said beside it. The idle tick is the shell's (shellhooks.h); the message box is
// dialoghooks.h's ShowNormalDialog.
//
// Game thread only.
#pragma once

struct EventMessage;
class heroWindow;

struct WindowHooks {
  // --- mouse manager ---
  // The window manager's opening: unless the cursor is locked or a cursor change is under way, the
  // default cursor set 0 with frame 0; then hide count 0, the mouse position read, the cursor redrawn and
  // marked visible.
  void (*resetCursor)();
  // One HideMouseCursor or ShowMouseCursor step.
  void (*hideMouseCursor)();
  void (*showMouseCursor)();
  // The rollover cursor: unless the cursor is locked or a change is under way, the default set 0 with
  // frame 1 over a widget and frame 0 elsewhere (each change only when that frame is not shown).
  void (*rolloverCursor)(bool overWidget);

  // --- video player ---
  // Whether a video is still playing (AdvanceVideo). Null: none.
  bool (*videoPlaying)();
  // Draws the current video frame over the screen (nothing when none plays).
  void (*drawVideoFrame)();
  // The modal loop's video step: when the player's modal-update flag is set, a video still plays and
  // its frame is ready, the frame is drawn with a screen update.
  void (*modalVideoStep)();

  // --- front end ---
  // The scenario and saved-game selection window draws its scenario panel for the message.
  void (*drawScenarioPanel)(heroWindow* window, EventMessage& msg);

  // --- network play ---
  // In a network game: polls the current network message handler with deferring set; true when it now
  // holds a message. Null (or no network game): false.
  bool (*pollNetworkMessage)();
};

extern WindowHooks gWindowHooks;
