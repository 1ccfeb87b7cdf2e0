/*
 * Plays a written list of mouse, key and button steps into a battle as side A's player.
 * ParseBattleInputScript turns the text into lines; BattleInputFeeder then hands out one message
 * per Next call, when side A has a decision to make. Pointing steps go through BattleInputPoint to
 * a screen position, which also becomes the mouse position the shell hook reports. The pointer and
 * the draw counter are file-level state behind plain function hooks, so two feeders at once would
 * share them.
 */
#include "support/battle_input_script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/battleinput.h"
#include "combat/combathex.h"
#include "combat/combatmgr.h"
#include "platform/ticks.h"
#include "render/sdlgraph.h"
#include "shell/eventmessage.h"
#include "shell/inputmgr.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/battle_setups.h"

namespace {

int gSweepDraws = 0;
void CountSweepDraw(int) {
  ++gSweepDraws;
}

// The whole text must be a number: "12x" fails because strtol stops at the x. Empty text is
// refused up front, since strtol would read it as 0. On failure out keeps its value.
bool ParseNumber(const std::string& text, long low, long high, int32_t& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = strtol(text.c_str(), &end, 10);
  if (*end || v < low || v > high) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// Names are tried before single characters, so "t" gives BATTLE_KEY_INFO while "T" gives its own
// character code, 84.
bool ParseKey(const std::string& name, int32_t& code) {
  if (name == "t") code = BATTLE_KEY_INFO;
  else if (name == "tab") code = BATTLE_KEY_TAB;
  else if (name == "f5") code = BATTLE_KEY_F5;
  else if (name == "f6") code = BATTLE_KEY_F6;
  else if (name == "f7") code = BATTLE_KEY_F7;
  else if (name == "f8") code = BATTLE_KEY_F8;
  else if (name == "up") code = BATTLE_KEY_UP;
  else if (name == "down") code = BATTLE_KEY_DOWN;
  else if (name == "space") code = ' ';
  else if (name == "enter") code = 13;
  else if (name.size() == 1 && name[0] > ' ' && name[0] < 127) code = static_cast<unsigned char>(name[0]);
  else return false;
  return true;
}

// Left edge of the 800-wide battle screen centred in the window: 0 at a width of 800, 100 at 1000.
int32_t ScreenLeft() {
  return (vorlix_getEnlargedWidth() - 800) / 2;
}

EventMessage Mouse(int32_t type, int32_t x, int32_t y) {
  return EventMessage{type, x, y, 0, x, y, 0, nullptr};
}

// A press or release through the window manager's widgets, as the manager chain offers it before the
// battle sees it.
void ThroughWidgets(EventMessage& msg) {
  if (gpWindowManager) gpWindowManager->ProcessMessage(msg);
}

}  // namespace

// Blank lines and those starting with # are skipped but still counted, so the number in an error
// matches the text. Parsing stops at the first bad line; the lines before it have already been
// appended to the caller's vector.
bool ParseBattleInputScript(const std::string& text, std::vector<BattleInputLine>& lines, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    std::istringstream words(raw);
    std::string verb, arg, extra;
    if (!(words >> verb) || verb[0] == '#') continue;
    words >> arg;
    BattleInputLine line;
    line.verb = verb;
    line.lineNumber = number;
    const bool pointing = verb == "hover" || verb == "click" || verb == "rclick";
    std::string sector;
    if (pointing) words >> sector;
    // A word too many makes the line an error instead of being dropped.
    const bool more = static_cast<bool>(words >> extra);
    bool ok = !arg.empty() && !more;
    if (ok && pointing) {
      int side = 0, slot = 0;
      // A stack name is tried before a hex number; its hex is looked up when the line is played,
      // as the stack may have moved by then.
      if (ParseBattleStackName(arg, side, slot)) {
        line.stack = arg;
      } else {
        ok = ParseNumber(arg, -1, 255, line.value) && (line.value < COMBAT_HEXES || line.value >= HEX_ATTACKER_HERO);
      }
      // Stays -1 when no sector is given, which BattleInputPoint takes as the plain point of the
      // hex.
      int32_t k = -1;
      if (ok && !sector.empty()) ok = ParseNumber(sector, 0, 11, k);
      line.sector = k;
    } else if (ok && verb == "key") {
      ok = ParseKey(arg, line.value);
    } else if (ok && verb == "button") {
      ok = ParseNumber(arg, 0, 65535, line.value);
    } else if (ok && verb == "shot") {
      line.name = arg;
      // Keeps the name a plain file name: no slash, no leading dot.
      ok = arg.find('/') == std::string::npos && arg[0] != '.';
    } else if (ok && verb == "wait") {
      ok = ParseNumber(arg, 0, 600000, line.value);
    } else {
      ok = false;
    }
    if (!ok) {
      error = "line " + std::to_string(number) + ": " + raw;
      return false;
    }
    lines.push_back(line);
  }
  return true;
}

void BattleInputPoint(int hex, int sector, int32_t& x, int32_t& y) {
  switch (hex) {
    case HEX_ATTACKER_HERO: x = 28, y = 70; break;
    case HEX_DEFENDER_HERO: x = 770, y = 70; break;
    case HEX_KEEP: x = 770, y = 250; break;
    case HEX_UPPER_TOWER: x = 600, y = 40; break;
    default:
      if (IsHexOnField(hex)) {
        type_combat_hex geometry;
        geometry.SetGeometry(hex);
        x = geometry.x;
        y = geometry.y - 16;
        if (sector >= 0) {
          // Twelve sectors of 30 degrees run clockwise from the top, aimed at their middles.
          // Sector 0 is 15 degrees, so x + 5 and y - 17; sector 3 is 105 degrees, so x + 17 and y
          // + 5.
          const double angle = (15.0 + 30.0 * sector) * 3.14159265358979 / 180.0;
          x += static_cast<int32_t>(std::lround(18.0 * std::sin(angle)));
          y -= static_cast<int32_t>(std::lround(18.0 * std::cos(angle)));
        }
      } else {
        x = 400, y = 20;  // above the field's rows: no hex
      }
      break;
  }
  // The points above are in the 800-wide battle screen; this moves them into the window.
  x += ScreenLeft();
}

namespace {

// Where the script's pointer is: the mouse the cursor is drawn at while a feeder plays.
int32_t gPointerX = 400, gPointerY = 300;
void ScriptedPointer(int32_t* x, int32_t* y) {
  *x = gPointerX;
  *y = gPointerY;
}

// The pointer goes where the script points, so that the battle's cursor is drawn there.
void PointAt(int32_t x, int32_t y) {
  gPointerX = x;
  gPointerY = y;
  if (gpMouseManager) gpMouseManager->RedrawCursor(false);
}

}  // namespace

// Makes side A a local human's: a negative owner becomes player 0 and automatic combat is switched
// off. With no lines the battle doesn't count as scripted, though a sweep can still run. The
// destructor puts the mouse hook back.
BattleInputFeeder::BattleInputFeeder(combatManager& manager, std::vector<BattleInputLine> lines, bool sweep, FILE* out)
    : manager_(manager), lines_(std::move(lines)), sweep_(sweep), out_(out) {
  savedPointer_ = gShellHooks.mousePosition;
  gShellHooks.mousePosition = ScriptedPointer;
  gBattleInputScripted = !lines_.empty();
  if (manager_.owners[0] < 0) manager_.owners[0] = 0;
  manager_.humanSeat[0] = manager_.humanPlayer[0] = 1;
  manager_.automaticCombat = 0;
}

BattleInputFeeder::~BattleInputFeeder() {
  gBattleInputScripted = false;
  gShellHooks.mousePosition = savedPointer_;
}

// Prints the cursor mode and status text when they differ from what was last printed, so repeated
// calls without a change add nothing.
void BattleInputFeeder::Report() {
  if (!out_) return;
  if (manager_.cursorMode != shownCursor_) {
    shownCursor_ = manager_.cursorMode;
    fprintf(out_, "cursor=%d\n", shownCursor_);
  }
  if (manager_.statusText != shownStatus_) {
    shownStatus_ = manager_.statusText;
    fprintf(out_, "status: %s\n", shownStatus_.c_str());
  }
}

// The stack's present hex, or -1 when the name doesn't parse or the stack is absent or gone.
int BattleInputFeeder::HexOf(const BattleInputLine& line) const {
  if (line.stack.empty()) return line.value;
  int side = 0, slot = 0;
  if (!ParseBattleStackName(line.stack, side, slot)) return -1;
  const type_battle_stack& stack = manager_.stacks[side][slot];
  return stack.kind >= 0 && !stack.IsGone() ? stack.hex : -1;
}

void BattleInputFeeder::Hover(int hex, int sector) {
  int32_t x = 0, y = 0;
  BattleInputPoint(hex, sector, x, y);
  PointAt(x, y);
  EventMessage move = Mouse(INPUT_MOUSE_MOVE, x, y);
  manager_.HandleInput(move);
}

// Hovers over the hexes in turn and adds the random draws made meanwhile to sweepDraws. The
// observer is in place just for the loop, so draws made by the battle's actions aren't counted.
void BattleInputFeeder::Sweep() {
  ++sweeps;
  gSweepDraws = 0;
  gRandom.SetDrawObserver(CountSweepDraw);
  for (int h = 0; h < COMBAT_HEXES; ++h) Hover(h, -1);
  gRandom.SetDrawObserver(nullptr);
  sweepDraws += gSweepDraws;
}

// Leaves msg empty while side A has nothing to decide, and when the lines run out, which also ends
// the scripted state.
void BattleInputFeeder::Next(EventMessage& msg) {
  Report();
  msg = EventMessage{};
  const bool aDecides = manager_.sideToAct == 0 && manager_.localControl && !manager_.battleOver &&
                        manager_.pendingAction == BATTLE_ACTION_NONE && manager_.GetActiveStack() &&
                        !manager_.IsComputerControlled();
  if (!aDecides) return;
  // The program's loop takes what the turn start posted (a mouse move to recompute the cursor); here the
  // script is the mouse, and a queued move would make every scripted one look stale.
  if (gpInputManager) gpInputManager->FlushInputMessages();
  // One sweep for each new value of actionsDone, however often Next is called in between.
  if (sweep_ && sweptAt_ != manager_.actionsDone) {
    sweptAt_ = manager_.actionsDone;
    Sweep();
  }
  // Waits and shots are carried out here and the loop goes on; other verbs fill msg and return, so
  // the battle handles one before the next line is read.
  while (next_ < lines_.size()) {
    const BattleInputLine& line = lines_[next_++];
    if (line.verb == "wait") {
      vorlix_sleep(static_cast<uint32_t>(line.value));
      continue;
    }
    if (line.verb == "shot") {
      if (shoot) shoot(line.name);
      continue;
    }
    const int hex = HexOf(line);
    if (line.verb == "hover") {
      int32_t x = 0, y = 0;
      BattleInputPoint(hex, line.sector, x, y);
      PointAt(x, y);
      msg = Mouse(INPUT_MOUSE_MOVE, x, y);
    } else if (line.verb == "click" || line.verb == "rclick") {
      // The move goes straight to the battle before the press, so the cursor mode belongs to the
      // clicked point and is reported ahead of the click's effect.
      Hover(hex, line.sector);
      Report();
      int32_t x = 0, y = 0;
      BattleInputPoint(hex, line.sector, x, y);
      const bool right = line.verb == "rclick";
      EventMessage down = Mouse(right ? INPUT_RIGHT_DOWN : INPUT_LEFT_DOWN, x, y);
      ThroughWidgets(down);
      // A right click hands over its press. A left click's press goes just to the widgets, and its
      // release is what the battle gets.
      if (right) {
        msg = down;
      } else {
        msg = Mouse(INPUT_LEFT_UP, x, y);
        ThroughWidgets(msg);
      }
    } else if (line.verb == "key") {
      msg = EventMessage{INPUT_KEY_DOWN, line.value, 0, 0, 0, 0, 0, nullptr};
      ThroughWidgets(msg);
    } else if (line.verb == "button") {
      msg = EventMessage{INPUT_COMMAND, WIDGET_NOTE_CLICKED, line.value, 0, 0, 0, 0, nullptr};
    }
    return;
  }
  // Nobody is left at the machine: the computer fights side A from here.
  gBattleInputScripted = false;
}
