// The autopilot: runs the program without a person, for end-to-end runs and for a run with no display. A
// script of steps, one per line, comes from the file named by ARDENT_SCRIPT; a headless run
// (ARDENT_HEADLESS set) with no script runs the built-in one, which waits for the main menu, saves its
// picture (as ARDENT_SCREENSHOT names it, else "mainmenu.png" in the working folder) and quits through
// the orderly exit. ARDENT_SEED seeds the rule generator for a run that must repeat. ARDENT_CLOCK_SPEED=N
// (2 to 16) runs a scripted run on the fast clock (platform/ticks.h): its waits take 1/N of their real
// time; a run with no script of its own never has it.
//
// Steps ('#' starts a comment line):
//   stage NAME [N]   wait until the program reaches the stage (with a value of at least N): "mainmenu",
//                    "loading" (the pieces shown), "game" (a game run starts), "turn" (a human turn
//                    begins: the day count), "modal" (a dialog came up after the step began and
//                    takes input, with N modal loops running), "map" (the adventure map waits for the
//                    person's input on a human turn: the day count), "battle" (a battle's screen waits
//                    for the person's command: the round, the first 0), "results" (a battle's results
//                    window is up and waits for its OK), "town" (the town screen waits for the person's
//                    input), "lobby" (a network game's selection screen is the lobby: the people with
//                    seats in it; "lobbylist" and "lobbyoptions" the same while its scenario list or its
//                    advanced options page is shown; "lobbyheld" on the host: the guests that hold its
//                    whole list and were sent the lobby's state, so that they take its clicks from then
//                    on), "box" (a message box with buttons waits for its
//                    answer), "computer" (a computer player's turn begins on screen, its panel up:
//                    the day count; a moment, not a wait for input, so the steps after it that need no
//                    input, such as a shot, run before the turn goes on)
//   key K            a key pressed and released: a number, one character, or escape, return, f2, space,
//                    up, down, home, end, pageup, pagedown
//   click X Y        the mouse moved to (X, Y) of the central 800 x 600 area and the left button clicked;
//                    "click X Y shift" with Shift held
//   move X Y         the mouse moved there
//   press X Y        the mouse moved there and the left button pressed (a drag: press, moves, release)
//   release X Y      the mouse moved there and the left button let go; "press X Y right" and
//                    "release X Y right" the same with the right button (a pop-up seen while it is held)
//   shot FILE        the screen as presented saved as a PNG file (relative to the working folder)
//   wait MS          nothing for MS milliseconds of the program's clock (a faster clock's are shorter)
//   seen TEXT        waits until the rest of the line was shown: drawn on a screen of the run (also
//                    inside a longer text) or held in a line of the chat log, since the run began
//   waitfile FILE    until the file exists (relative to the working folder): another process's word, so
//                    that a run of two copies orders their steps; the stage time-out ends the run
//   days N           plays on to day N: each human turn that begins earlier is ended (e), each dialog that
//                    comes up on the way is answered with Return (OK, Yes) and its text logged; a game
//                    that ends before (the main menu, or in a campaign the next briefing or the campaign
//                    choice, comes up) ends the step, and a step that makes no
//                    progress (no turn, no dialog, no battle action) within the time-out ends the run
//                    with a message
//   right X Y        the mouse moved to (X, Y) of the central area and the right button clicked
//   click PLACE, right PLACE   the same at a named place of the screen up (the town screen's
//                    "building:B": the building's centre on its hit map; the map view's "cell:X,Y":
//                    the middle of that cell of the level in view; "widget:ID": the centre of the
//                    widget with that id in the window on top), found when the step runs
//   find PLACE       waits until the screen up shows the named place (a session of the multiplayer
//                    window's list, "session:NAME", which the store service sends a moment after going
//                    online)
//   type TEXT        the rest of the line typed, one key per character
//   settle           waits until the program has taken and handled every input message given before it
//                    and asks for the next (a shot after typed keys then shows them all; a dump after a
//                    closing key sees the window gone)
//   rest             waits until the program rests between two inputs: an input loop asks for its next
//                    message with none waiting and the pointer is shown; a shot right after it shows
//                    what a player sees, never a redraw half done (the ticks inside one come with the
//                    pointer hidden and the screen not yet presented)
//   answer CODE      the next message box that comes up is answered: Escape for 30721 (Cancel) and 30726
//                    (No), Return for the others
//   load NAME        from the main menu, the saved game NAME of the user's games folder loaded and played
//                    (as Load Game does with the newest); NAME is the file's name with the extension the
//                    save gave it ("Play1.gm1" for a game saved as Play1 by one person)
//   dump FILE        the adventure manager's state written as key=value lines (while a window that the
//                    open step opened is up, that window's state)
//   open WHAT        a window opened as the hook's owner names it (the screens tool: "town:first"); the
//                    steps after it run inside the window, from its own loop, and the step is done when
//                    the window has closed again
//   lobby begin      the host's Begin in its lobby once two people hold seats there ("stage lobby 2",
//                    then a click on the Begin button)
//   quit             the orderly exit
// Each text the run's screens draw is written once to standard error as "text: TEXT" (line breaks as \n),
// so that a run can say what a player read.
// The autopilot steps at each idle tick, taking the next step when the current one is done; input goes into
// the input ring, so the program takes it as it takes the player's. The mouse's place is the autopilot's
// when the script clicks or moves it, else SDL's: a script of stages and shots only watches a run that
// someone else plays. A stage that does not come within 120
// seconds (ARDENT_STAGE_TIMEOUT_MS), or a days step that stands still as long, ends the run with a message
// naming it; the time-out is real time on the fast clock too.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the autopilot asks of the parts it drives, filled by them (null: the step ends the run with a
// message). Each answers false, after its message, when it could not do it.
struct AutopilotHooks {
  bool (*load)(const std::string& file);
  bool (*dump)(const std::string& file);
  // Runs the window until it closes.
  bool (*open)(const std::string& what);
  // A named place of the screen up, in the central 800 x 600 area's coordinates.
  bool (*place)(const std::string& name, int32_t& x, int32_t& y);
};
extern AutopilotHooks gAutopilotHooks;

// Reads the script (or takes the built-in one) and installs the autopilot's idle step and mouse; nothing
// without a script in a run with a display. A script that can't be read ends the run with a message.
void StartAutopilot();
// The program tells the autopilot where it is.
void AutopilotStage(const char* stage, int value = 0);
// A stage that holds no input loop (a computer's turn going on on screen): told as AutopilotStage tells
// it, then the script's steps that can run at once run before the program goes on, so that a shot right
// after the stage pictures that moment.
void AutopilotMoment(const char* stage, int value = 0);
// A battle's action was carried out (either side's): a "days" step that waits through a long battle
// fought on the way is not standing still.
void AutopilotBattleProgress();
// Whether an autopilot drives this run.
bool AutopilotActive();
// Whether the autopilot stands in for the person in battles: its script, from the step it is at on, waits
// for a battle's screen or its results window, or the battle on screen came while it waited for one, so it
// gives their clicks itself. Otherwise a battle of the run is fought for the person's side as the computer
// fights it, and the results window is left out.
bool AutopilotGivesBattleInput();

// One step of a script, parsed.
struct AutopilotStep {
  std::string command;
  std::string text;   // the stage's name, the key's name, the file
  std::string place;  // a click's or right click's named place (its a, b found when the step runs)
  int a = 0;
  int b = 0;
};
// The words a step takes after its command.
enum class AutopilotWords {
  None,      // nothing
  Stage,     // a stage's name, then a value (0 when left out)
  Key,       // a key's name, read to its code in a
  Number,    // one number in a
  Count,     // one number in a, never negative
  Point,     // X Y in a and b, or a named place when the kind allows one; then the kind's modifier alone
  Place,     // a named place alone
  Text,      // the rest of the line, kept whole
  FileName,  // the rest of the line, without the blanks at its end
  Expands,   // stands for several steps of other kinds, which are what the script holds
};
struct AutopilotStepKind {
  const char* command;
  AutopilotWords words;
  bool place;            // a Point step may name a place in place of X Y
  const char* modifier;  // the one word a Point step may carry after its point (null: none)
};
// Every step a script may give, as the parser reads them.
const std::vector<AutopilotStepKind>& AutopilotStepKinds();
// The kind of the step named command; null for a word that is no step.
const AutopilotStepKind* FindAutopilotStepKind(const std::string& command);

// Parses a script; false with the line and the reason in error for a line it does not know.
bool ParseAutopilotScript(const std::string& script, std::vector<AutopilotStep>& steps, std::string& error);

// Stops the autopilot and forgets its steps. Tests only.
void StopAutopilotForTests();
