// Scripted battle input for `worldtool battle --shown --input` and the tests: the lines "hover HEX",
// "click HEX", "rclick HEX", "key NAME", "button ID", "wait MS" (and "shot NAME", a picture of the
// screen through the shoot callback) played as the input messages a person
// at this machine would give for side A, through the window manager's widgets (so a click becomes the
// battlefield's or a button's command as the mouse makes it), and a sweep that hovers every hex before
// each of A's actions, counting the rule draws it makes (pointing must make none).
//
// HEX is 0..186, a pseudo-hex 252..255 (the heroes, the keep, the upper tower) or a stack of the battle
// like "D0" (its hex when the line is played); hover, click and rclick may name a sector 0..11 after it
// (the pointer 18 pixels from the hex's centre in that 30-degree sector, clockwise from straight up),
// which chooses the side an attack comes from. Key names: t, tab, f5..f8, up, down, space, enter, or
// one character. Blank lines and '#' lines are skipped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class combatManager;
struct EventMessage;

struct BattleInputLine {
  std::string verb;
  int32_t value = 0;  // the hex, key code, button id or milliseconds
  std::string name;   // the picture's name of "shot NAME"
  std::string stack;  // a stack named in place of the hex ("D0"), empty for none
  int sector = -1;    // the pointer's sector around the hex, -1 its centre
  int lineNumber = 0;
};

// False, with the line and the fault in the error, for a line that is not one of the verbs above with a
// valid argument.
bool ParseBattleInputScript(const std::string& text, std::vector<BattleInputLine>& lines, std::string& error);

// The point of the battle screen (game coordinates, the battle screen centred) over a hex or pseudo-hex,
// in a sector around its centre (-1: the centre).
void BattleInputPoint(int hex, int sector, int32_t& x, int32_t& y);

class BattleInputFeeder {
 public:
  // Side A of the opened, shown battle becomes a person at this machine (scripted) while lines remain;
  // when they run out the computer plays it. Prints "cursor=M" and "status: TEXT" to out when they change.
  BattleInputFeeder(combatManager& manager, std::vector<BattleInputLine> lines, bool sweep, FILE* out);
  ~BattleInputFeeder();
  BattleInputFeeder(const BattleInputFeeder&) = delete;
  BattleInputFeeder& operator=(const BattleInputFeeder&) = delete;

  // The message for the battle's next pass (left empty while nothing is to be given).
  void Next(EventMessage& msg);
  // Prints what changed since the last call.
  void Report();

  int sweepDraws = 0;
  int sweeps = 0;
  // Saves the screen as a picture of that name; null: "shot" lines do nothing.
  std::function<void(const std::string&)> shoot;

 private:
  void Sweep();
  void Hover(int hex, int sector);
  int HexOf(const BattleInputLine& line) const;
  combatManager& manager_;
  std::vector<BattleInputLine> lines_;
  size_t next_ = 0;
  bool sweep_ = false;
  int sweptAt_ = -1;
  FILE* out_ = nullptr;
  int shownCursor_ = -99;
  std::string shownStatus_;
  void (*savedPointer_)(int32_t*, int32_t*) = nullptr;
};
