#include "shell/autopilot.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "base/files.h"
#include "base/random.h"
#include "net/chatlog.h"
#include "net/mpwindow.h"
#include "net/mpwindowids.h"
#include "platform/ticks.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "screens/levelup.h"
#include "shell/eventmessage.h"
#include "shell/herowindow.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

AutopilotHooks gAutopilotHooks{};

namespace {

constexpr size_t kScriptLimit = 1u << 20;
constexpr uint32_t kDefaultStageTimeoutMs = 120000;

struct Autopilot {
  bool active = false;
  std::vector<AutopilotStep> steps;
  size_t next = 0;
  bool waiting = false;            // the current step has begun and waits
  uint32_t started = 0;            // when the current step began
  uint32_t modalLoopsAtStart = 0;  // the modal loops that had begun to take input when it began
  uint32_t stageTimeout = kDefaultStageTimeoutMs;  // real milliseconds, as the messages give it
  uint32_t timeoutTicks = kDefaultStageTimeoutMs;  // the same in the ticks of the clock in use
  bool fastClock = false;                          // the run asked for the fast clock, which ends with it
  bool stepping = false;
  int32_t mouseX = 400;
  int32_t mouseY = 300;
  // The "days" step: the day of the last human turn that began, whether its end is still to be asked, and
  // the count of modal loops entered at the last idle tick (a dialog that came since is answered, even
  // one that followed another between two ticks).
  int32_t turnDay = 0;
  bool turnToEnd = false;
  uint32_t modalLoopsSeen = 0;
  int32_t progressDay = 0;  // the human turn's day at the step's last progress
  // The battle on screen is the script's: it came while a step ahead waited for it. Its clicks and
  // questions stay the script's after that step is passed, until the map or the main menu is back.
  bool battleIsScripts = false;
  void (*idleTick)() = nullptr;
  // Every text the screens drew, once each in the order first drawn, for the "seen" step.
  std::vector<std::string> drawn;
  std::set<std::string> drawnOnce;
};
Autopilot gPilot;

// Only the steps still to come count: a script that fought its battle by its clicks and then plays on with
// "days" leaves the battles met on the way (a town besieged) to the stand-in, as nobody clicks there.
bool StepsAheadWaitForABattle() {
  for (size_t i = gPilot.next; i < gPilot.steps.size(); ++i) {
    const AutopilotStep& step = gPilot.steps[i];
    if (step.command == "stage" && (step.text == "battle" || step.text == "results")) return true;
  }
  return false;
}

int32_t CentreLeft() {
  return (vorlix_getEnlargedWidth() - 800) / 2;
}

bool KeyCode(const std::string& name, int& code) {
  if (name == "escape") {
    code = 27;
  } else if (name == "return") {
    code = 13;
  } else if (name == "tab") {
    code = 9;
  } else if (name == "f2") {
    code = SDLK_F2;
  } else if (name == "space") {
    code = ' ';
  } else if (name == "up") {
    code = SDLK_UP;
  } else if (name == "down") {
    code = SDLK_DOWN;
  } else if (name == "home") {
    code = SDLK_HOME;
  } else if (name == "end") {
    code = SDLK_END;
  } else if (name == "pageup") {
    code = SDLK_PAGEUP;
  } else if (name == "pagedown") {
    code = SDLK_PAGEDOWN;
  } else if (name.size() == 1) {
    code = static_cast<unsigned char>(name[0]);
  } else {
    // The whole word is the number: a NUL inside it must not end it early, and a code out of an int's
    // range is no key.
    char* end = nullptr;
    errno = 0;
    const long value = strtol(name.c_str(), &end, 10);
    if (name.empty() || end != name.c_str() + name.size() || errno == ERANGE || value < INT_MIN ||
        value > INT_MAX)
      return false;
    code = static_cast<int>(value);
  }
  return true;
}

// The key that gives a message box an answer: Escape for Cancel (30721) and No (30726), Return otherwise.
int AnswerKey(int code) {
  return code == 30721 || code == 30726 ? 27 : 13;
}

void Inject(int32_t type, int32_t subtype, int32_t item, int32_t x, int32_t y, int32_t modifiers = 0) {
  if (gpInputManager)
    gpInputManager->InjectMessage(EventMessage{type, subtype, item, modifiers, x, y, 0, nullptr});
}

void InjectMouse(int32_t type, int32_t x, int32_t y, int32_t modifiers = 0) {
  gPilot.mouseX = x;
  gPilot.mouseY = y;
  Inject(type, x, y, x, y, modifiers);
}

void MousePosition(int32_t* x, int32_t* y) {
  *x = gPilot.mouseX;
  *y = gPilot.mouseY;
}

void Fail(const std::string& reason) {
  vorlix_logMessage(3, "autopilot: %s\n", reason.c_str());
  snprintf(gTextBuffer, sizeof gTextBuffer, "autopilot: %s", reason.c_str());
  ExitGame(gTextBuffer);
}

// Plays on to the day: each human turn that begins before it is ended ('e'), and each dialog that comes up
// on the way is answered with Return (OK, Yes), a level-up of two offers (a hero that won a battle) with
// its first offer. Done once a human turn of that day has begun.
bool PlayDays(int32_t day, uint32_t now) {
  const int32_t depth = gModalDepth;
  const bool dialog = depth > 0 && gModalLoopsEntered != gPilot.modalLoopsSeen;
  gPilot.modalLoopsSeen = gModalLoopsEntered;
  // The time-out counts from the last progress (a dialog answered, a new human turn): a long run of days
  // is no failure, a run that stands still is.
  if (dialog || gPilot.turnDay != gPilot.progressDay) {
    gPilot.started = now;
    gPilot.progressDay = gPilot.turnDay;
  }
  if (dialog) {
    // The box's text in one line of the log, so that a run can say which messages came.
    std::string text = gNormalDialog.box ? gNormalDialog.text : "";
    for (char& c : text)
      if (c == '\n') c = ' ';
    vorlix_logMessage(3, "autopilot: answered \"%s\"\n", text.c_str());
    // A level-up with two offers takes OK only once one is chosen: the first, by its digit.
    heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
    if (top && top->GetWidget(LEVEL_UP_ID_SECOND_OFFER)) {
      Inject(INPUT_KEY_DOWN, '1', 0, 0, 0);
      Inject(INPUT_KEY_UP, '1', 0, 0, 0);
    }
    Inject(INPUT_KEY_DOWN, 13, 0, 0, 0);
    Inject(INPUT_KEY_UP, 13, 0, 0, 0);
    return false;
  }
  if (gPilot.turnDay >= day) return true;
  if (gPilot.turnToEnd && depth == 0) {
    gPilot.turnToEnd = false;
    Inject(INPUT_KEY_DOWN, 'e', 0, 0, 0);
    Inject(INPUT_KEY_UP, 'e', 0, 0, 0);
  }
  return false;
}

// "widget:ID": the centre of the widget with that id in the window on top, in the central area's
// coordinates. A script names a window's control by its id instead of pixels that move with the layout.
bool WidgetPlace(const std::string& name, int32_t& x, int32_t& y) {
  const std::string prefix = "widget:";
  if (name.compare(0, prefix.size(), prefix) != 0 || !gpWindowManager || !gpWindowManager->topWindow)
    return false;
  char* end = nullptr;
  const long id = strtol(name.c_str() + prefix.size(), &end, 10);
  if (end == name.c_str() + prefix.size() || *end || id < INT16_MIN || id > INT16_MAX) return false;
  heroWindow& window = *gpWindowManager->topWindow;
  const widget* w = window.GetWidget(static_cast<int32_t>(id));
  if (!w) return false;
  x = window.x + w->x + w->width / 2 - CentreLeft();
  y = window.y + w->y + w->height / 2;
  return true;
}

// Where the named place lies on the screen up now; false with the reason when it shows nowhere.
bool FindPlace(const std::string& place, int32_t& x, int32_t& y, std::string& why) {
  if (place.compare(0, 7, "widget:") == 0) {
    why = "the window on top has no widget \"" + place + "\"";
    return WidgetPlace(place, x, y);
  }
  why = gAutopilotHooks.place ? "the screen up has no place \"" + place + "\""
                              : "no screen up knows places such as \"" + place + "\"";
  return gAutopilotHooks.place && gAutopilotHooks.place(place, x, y);
}

// A click's named place as the screen up finds it now; a place it does not know ends the run.
AutopilotStep Placed(const AutopilotStep& step) {
  AutopilotStep placed = step;
  if (step.place.empty() || step.command == "find") return placed;
  std::string why;
  if (!FindPlace(step.place, placed.a, placed.b, why)) Fail(why);
  return placed;
}

// Whether the text was drawn on a screen of the run (inside a longer text too: the chat log is drawn as
// one text of its lines) or stands in a line of the chat log.
bool TextSeen(const std::string& text) {
  for (const std::string& shown : gPilot.drawn)
    if (shown.find(text) != std::string::npos) return true;
  for (int i = 0; i < gChatLog.Count(); ++i)
    if (std::string(gChatLog.Line(i)).find(text) != std::string::npos) return true;
  return false;
}

// Runs the current step; true when it is done and the next may begin.
bool RunStep(const AutopilotStep& given) {
  const AutopilotStep step = Placed(given);
  const uint32_t now = vorlix_getTicks();
  if (!gPilot.waiting) {
    gPilot.waiting = true;
    gPilot.started = now;
    gPilot.modalLoopsAtStart = gModalLoopsEntered;
    // A dialog already up when the step begins is answered too.
    gPilot.modalLoopsSeen = gModalLoopsEntered - (gModalDepth > 0 ? 1 : 0);
    gPilot.progressDay = gPilot.turnDay;
    // Where a named place lay, so that a run's pictures can say where the pointer must be.
    if (!step.place.empty()) fprintf(stderr, "autopilot: %s at %d %d\n", step.place.c_str(), step.a, step.b);
  }
  if (step.command == "stage") {
    // The modal stage is seen rather than told: a loop counts once it has flushed the input at its start,
    // so that a key the script presses next reaches it.
    if (step.text == "modal" && gModalDepth >= step.a && gModalLoopsEntered != gPilot.modalLoopsAtStart) {
      // Said as a told stage is, so that whoever plays the run can wait for the box.
      vorlix_logMessage(3, "autopilot: stage modal %d\n", gModalDepth);
      return true;
    }
    if (now - gPilot.started > gPilot.timeoutTicks)
      Fail("the stage \"" + step.text + "\" did not come within " + std::to_string(gPilot.stageTimeout) +
           " ms");
    return false;  // AutopilotStage ends it
  }
  if (step.command == "wait") return now - gPilot.started >= static_cast<uint32_t>(step.a);
  if (step.command == "find") {
    int32_t x = 0, y = 0;
    std::string why;
    if (FindPlace(step.place, x, y, why)) return true;
    if (now - gPilot.started > gPilot.timeoutTicks)
      Fail("the place \"" + step.place + "\" did not show within " + std::to_string(gPilot.stageTimeout) +
           " ms: " + why);
    return false;
  }
  if (step.command == "seen") {
    if (TextSeen(step.text)) return true;
    if (now - gPilot.started > gPilot.timeoutTicks)
      Fail("the text \"" + step.text + "\" was not seen within " + std::to_string(gPilot.stageTimeout) +
           " ms");
    return false;
  }
  if (step.command == "waitfile") {
    std::error_code error;
    if (std::filesystem::exists(step.text, error)) return true;
    if (now - gPilot.started > gPilot.timeoutTicks)
      Fail("the file \"" + step.text + "\" did not come within " + std::to_string(gPilot.stageTimeout) +
           " ms");
    return false;
  }
  if (step.command == "settle") {
    // An input loop's idle tick runs before it takes its next message: an empty ring there means the
    // last one was taken and handled. The ticks inside the handling (a button drawn, a window removed
    // with its background restored) come while the message's work is still going on.
    if (!gpInputManager || (gpInputManager->WaitingCount() == 0 && IdleTickWaitsForInput())) return true;
    if (now - gPilot.started > gPilot.timeoutTicks)
      Fail("the input given was not taken within " + std::to_string(gPilot.stageTimeout) + " ms");
    return false;
  }
  if (step.command == "rest") {
    // Only an input loop's idle tick comes between two pieces of work: the ticks inside a redraw, a fade
    // or a box opening (the render layer's waits among them) come with the pointer hidden and the screen
    // half drawn.
    const bool pointerShown = !gpMouseManager || gpMouseManager->IsCursorDrawn();
    if (gpInputManager && gpInputManager->WaitingCount() == 0 && IdleTickWaitsForInput() && pointerShown)
      return true;
    if (now - gPilot.started > gPilot.timeoutTicks)
      Fail(std::string("the program did not come to rest within ") + std::to_string(gPilot.stageTimeout) +
           " ms (" + (pointerShown ? "still busy with its input" : "the pointer stayed hidden") + ")");
    return false;
  }
  if (step.command == "days") {
    if (PlayDays(step.a, now)) return true;
    if (now - gPilot.started > gPilot.timeoutTicks)
      Fail("the step \"days " + std::to_string(step.a) + "\" made no progress within " +
           std::to_string(gPilot.stageTimeout) + " ms (the last human turn began on day " +
           std::to_string(gPilot.turnDay) + ")");
    return false;
  }
  if (step.command == "answer") {
    // The next message box that comes up (or the one up when the step began) takes the answer's key.
    if (gModalDepth == 0 || gModalLoopsEntered == gPilot.modalLoopsSeen) {
      if (now - gPilot.started > gPilot.timeoutTicks) Fail("no message box came to answer");
      return false;
    }
    const int key = AnswerKey(step.a);
    Inject(INPUT_KEY_DOWN, key, 0, 0, 0);
    Inject(INPUT_KEY_UP, key, 0, 0, 0);
    return true;
  }
  if (step.command == "key") {
    Inject(INPUT_KEY_DOWN, step.a, 0, 0, 0);
    Inject(INPUT_KEY_UP, step.a, 0, 0, 0);
  } else if (step.command == "move") {
    InjectMouse(INPUT_MOUSE_MOVE, CentreLeft() + step.a, step.b);
  } else if (step.command == "click") {
    // "shift" after the place: the move and the click come with Shift held.
    const int32_t modifiers = step.text == "shift" ? MOD_FLAG_SHIFT : 0;
    InjectMouse(INPUT_MOUSE_MOVE, CentreLeft() + step.a, step.b, modifiers);
    InjectMouse(INPUT_LEFT_DOWN, CentreLeft() + step.a, step.b, modifiers);
    InjectMouse(INPUT_LEFT_UP, CentreLeft() + step.a, step.b, modifiers);
  } else if (step.command == "press" || step.command == "release") {
    // "right" after the place: the right button, held over a thing to see it while the button is down.
    const bool right = step.text == "right";
    const int32_t type = step.command == "press" ? (right ? INPUT_RIGHT_DOWN : INPUT_LEFT_DOWN)
                                                 : (right ? INPUT_RIGHT_UP : INPUT_LEFT_UP);
    InjectMouse(INPUT_MOUSE_MOVE, CentreLeft() + step.a, step.b);
    InjectMouse(type, CentreLeft() + step.a, step.b);
  } else if (step.command == "right") {
    InjectMouse(INPUT_MOUSE_MOVE, CentreLeft() + step.a, step.b);
    InjectMouse(INPUT_RIGHT_DOWN, CentreLeft() + step.a, step.b);
    InjectMouse(INPUT_RIGHT_UP, CentreLeft() + step.a, step.b);
  } else if (step.command == "type") {
    for (char c : step.text) {
      Inject(INPUT_KEY_DOWN, static_cast<unsigned char>(c), 0, 0, 0);
      Inject(INPUT_KEY_UP, static_cast<unsigned char>(c), 0, 0, 0);
    }
  } else if (step.command == "load" || step.command == "dump") {
    bool (*hook)(const std::string&) = step.command == "load" ? gAutopilotHooks.load : gAutopilotHooks.dump;
    if (!hook) Fail("\"" + step.command + "\" is not available in this run");
    // A saved game is named as the games folder knows it; a dump goes where the working folder says.
    const std::string file =
        step.command == "load" ? step.text : std::filesystem::absolute(step.text).string();
    if (!hook(file)) Fail(step.command + " " + step.text + " failed");
  } else if (step.command == "shot") {
    vorlix_requestScreenshot(std::filesystem::absolute(step.text).string());
    vorlix_markScreenChanged();
    vorlix_presentFrame();
  } else if (step.command == "quit") {
    vorlix_logMessage(3, "autopilot: quit\n");
    ExitGame(nullptr);
  }
  return true;
}

// The open step: the window's own loop runs the steps after it from its idle ticks, so the stepping is
// handed over while the window is up.
void OpenWindowStep() {
  const std::string what = gPilot.steps[gPilot.next].text;
  ++gPilot.next;
  gPilot.waiting = false;
  if (!gAutopilotHooks.open) Fail("\"open\" is not available in this run");
  gPilot.stepping = false;
  const bool opened = gAutopilotHooks.open(what);
  gPilot.stepping = true;
  if (!opened) Fail("open " + what + " failed");
}

void Step() {
  if (gPilot.stepping) return;
  gPilot.stepping = true;
  while (gPilot.next < gPilot.steps.size()) {
    if (gPilot.steps[gPilot.next].command == "open") {
      OpenWindowStep();
      continue;
    }
    if (!RunStep(gPilot.steps[gPilot.next])) break;
    ++gPilot.next;
    gPilot.waiting = false;
  }
  gPilot.stepping = false;
}

void AutopilotIdle() {
  if (gPilot.idleTick) gPilot.idleTick();
  Step();
}

// One line "text: <text>" for each text first drawn in the run, its line breaks written as \n: what the
// player read on the screens, for the run's checks.
void LogDrawnText(const char* text) {
  if (!gPilot.drawnOnce.insert(text).second) return;
  gPilot.drawn.emplace_back(text);
  std::string line;
  for (const char* c = text; *c; ++c) line += *c == '\n' ? std::string("\\n") : std::string(1, *c);
  fprintf(stderr, "text: %s\n", line.c_str());
}

std::string BuiltInScript() {
  const char* shot = getenv("ARDENT_SCREENSHOT");
  const std::string file = shot && *shot ? shot : "mainmenu.png";
  return "stage mainmenu\nshot " + file + "\nquit\n";
}

}  // namespace

namespace {

// A named place ("building:14") in place of a step's X Y; the words are left as they were otherwise.
bool ReadPlace(std::istringstream& words, std::string& place) {
  const std::streampos start = words.tellg();
  std::string word;
  if ((words >> word) && word.find(':') != std::string::npos &&
      !std::isdigit(static_cast<unsigned char>(word[0]))) {
    place = word;
    return true;
  }
  words.clear();
  words.seekg(start);
  return false;
}

}  // namespace

namespace {

AutopilotStep Step(const std::string& command, const std::string& text = "", const std::string& place = "") {
  AutopilotStep step;
  step.command = command;
  step.text = text;
  step.place = place;
  return step;
}

std::string WidgetPlace(int id) {
  return "widget:" + std::to_string(id);
}

// The multiplayer window's steps, each a player's clicks and typing in the window and its dialogs:
// "hotseat NAME,NAME,..." (the hot-seat dialog filled and confirmed), "mp host NAME [PASSWORD]" (online,
// then a game hosted under that name), "mp join NAME" (once the list shows the game of that name, it is
// chosen and joined).
bool ExpandMultiplayerStep(const std::string& command, std::istringstream& words, std::vector<AutopilotStep>& steps) {
  if (command == "hotseat") {
    std::string list;
    if (!(words >> list)) return false;
    std::vector<std::string> names;
    std::istringstream parts(list);
    for (std::string name; std::getline(parts, name, ',');)
      if (!name.empty()) names.push_back(name);
    if (names.empty() || names.size() > HOT_SEAT_NAMES) return false;
    steps.push_back(Step("click", "", WidgetPlace(MP_ID_HOT_SEAT)));
    steps.push_back(Step("settle"));
    for (size_t i = 0; i < names.size(); ++i) {
      steps.push_back(Step("click", "", WidgetPlace(HOT_SEAT_ID_FIRST_NAME + static_cast<int>(i))));
      steps.push_back(Step("type", names[i]));
    }
    steps.push_back(Step("settle"));
    steps.push_back(Step("click", "", WidgetPlace(HOT_SEAT_ID_OK)));
    steps.push_back(Step("settle"));
    return true;
  }
  std::string action, name, password;
  if (!(words >> action >> name)) return false;
  if (action == "host") {
    words >> password;
    steps.push_back(Step("click", "", WidgetPlace(MP_ID_ONLINE)));
    steps.push_back(Step("settle"));
    steps.push_back(Step("click", "", WidgetPlace(MP_ID_HOST)));
    steps.push_back(Step("settle"));
    steps.push_back(Step("click", "", WidgetPlace(MP_INPUT_ID_FIRST)));
    steps.push_back(Step("type", name));
    if (!password.empty()) {
      steps.push_back(Step("click", "", WidgetPlace(MP_INPUT_ID_SECOND)));
      steps.push_back(Step("type", password));
    }
    steps.push_back(Step("settle"));
    steps.push_back(Step("click", "", WidgetPlace(MP_INPUT_ID_OK)));
    steps.push_back(Step("settle"));
    return true;
  }
  if (action == "join") {
    // The list comes from the store service a moment after going online, later on a busy machine.
    steps.push_back(Step("find", "", "session:" + name));
    steps.push_back(Step("click", "", "session:" + name));
    steps.push_back(Step("settle"));
    steps.push_back(Step("click", "", WidgetPlace(MP_ID_JOIN)));
    steps.push_back(Step("settle"));
    return true;
  }
  return false;
}

}  // namespace

const std::vector<AutopilotStepKind>& AutopilotStepKinds() {
  using W = AutopilotWords;
  static const std::vector<AutopilotStepKind> kinds = {
      {"stage", W::Stage, false, nullptr},       {"key", W::Key, false, nullptr},
      {"click", W::Point, true, "shift"},        {"right", W::Point, true, nullptr},
      {"move", W::Point, false, nullptr},        {"press", W::Point, false, "right"},
      {"release", W::Point, false, "right"},     {"answer", W::Number, false, nullptr},
      {"wait", W::Count, false, nullptr},        {"days", W::Count, false, nullptr},
      {"type", W::Text, false, nullptr},         {"seen", W::Text, false, nullptr},
      {"shot", W::FileName, false, nullptr},     {"load", W::FileName, false, nullptr},
      {"dump", W::FileName, false, nullptr},     {"open", W::FileName, false, nullptr},
      {"waitfile", W::FileName, false, nullptr}, {"settle", W::None, false, nullptr},
      {"rest", W::None, false, nullptr},         {"quit", W::None, false, nullptr},
      {"lobby", W::Expands, false, nullptr},     {"hotseat", W::Expands, false, nullptr},
      {"mp", W::Expands, false, nullptr},        {"find", W::Place, true, nullptr},
  };
  return kinds;
}

const AutopilotStepKind* FindAutopilotStepKind(const std::string& command) {
  for (const AutopilotStepKind& kind : AutopilotStepKinds())
    if (command == kind.command) return &kind;
  return nullptr;
}

namespace {

// The words of one step after its command, read into step (a step that expands into others is pushed
// whole here, and expanded says so); false when they are not the step's.
bool ReadStepWords(const AutopilotStepKind& kind, std::istringstream& words, AutopilotStep& step,
                   std::vector<AutopilotStep>& steps, bool& expanded) {
  switch (kind.words) {
    case AutopilotWords::None:
      return true;
    case AutopilotWords::Stage:
      if (!(words >> step.text)) return false;
      if (!(words >> step.a)) step.a = 0;
      return true;
    case AutopilotWords::Key:
      return (words >> step.text) && KeyCode(step.text, step.a);
    case AutopilotWords::Number:
      return static_cast<bool>(words >> step.a);
    case AutopilotWords::Count:
      return (words >> step.a) && step.a >= 0;
    case AutopilotWords::Point:
      if (kind.place && ReadPlace(words, step.place))
        return !(words >> step.text) || (kind.modifier && step.text == kind.modifier);
      if (!(words >> step.a >> step.b)) return false;
      // Only a step that has a modifier looks at the words after its point.
      if (kind.modifier && (words >> step.text)) return step.text == kind.modifier;
      return true;
    case AutopilotWords::Place:
      return ReadPlace(words, step.place) && !(words >> step.text);
    case AutopilotWords::Text:
      std::getline(words >> std::ws, step.text);
      return !step.text.empty();
    case AutopilotWords::FileName:
      // The rest of the line: a file name may hold spaces.
      std::getline(words >> std::ws, step.text);
      while (!step.text.empty() && std::isspace(static_cast<unsigned char>(step.text.back())))
        step.text.pop_back();
      return !step.text.empty();
    case AutopilotWords::Expands:
      if (step.command == "lobby") {
        // The host's Begin, once two people hold seats in its lobby: the stage, then the button clicked.
        if (!(words >> step.text) || step.text != "begin") return false;
        steps.push_back(AutopilotStep{"stage", "lobby", "", 2, 0});
        steps.push_back(AutopilotStep{"click", "", "widget:183", 0, 0});
        expanded = true;
        return true;
      }
      expanded = ExpandMultiplayerStep(step.command, words, steps);
      return expanded;
  }
  return false;
}

}  // namespace

bool ParseAutopilotScript(const std::string& script, std::vector<AutopilotStep>& steps, std::string& error) {
  std::istringstream in(script);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    AutopilotStep step;
    if (!(words >> step.command) || step.command[0] == '#') continue;
    const AutopilotStepKind* kind = FindAutopilotStepKind(step.command);
    bool expanded = false;
    if (!kind || !ReadStepWords(*kind, words, step, steps, expanded)) {
      error = "line " + std::to_string(number) + ": \"" + line + "\" is not a step";
      return false;
    }
    if (!expanded) steps.push_back(step);
  }
  return true;
}

void StartAutopilot() {
  const char* path = getenv("ARDENT_SCRIPT");
  std::string script;
  if (path && *path) {
    std::string error;
    if (!ReadFileBounded(path, kScriptLimit, script)) Fail(std::string("cannot read the script ") + path);
  } else if (getenv("ARDENT_HEADLESS")) {
    script = BuiltInScript();
  } else {
    return;
  }
  std::string error;
  gPilot.steps.clear();
  if (!ParseAutopilotScript(script, gPilot.steps, error)) Fail(error);
  // ARDENT_CLOCK_SPEED: the runner of a script asks for the fast clock (platform/ticks.h), so that the
  // run's waits for animations and the computer's turns take a fraction of their real time. A run with
  // no script of its own (a player's game) never has it.
  const char* speed = getenv("ARDENT_CLOCK_SPEED");
  if (path && *path && speed && *speed) {
    vorlix_setClockSpeed(static_cast<uint32_t>(strtoul(speed, nullptr, 10)));
    gPilot.fastClock = vorlix_getClockSpeed() > 1;
  }
  // The time-outs are real time, which on the fast clock is that many more of its ticks: a stage that
  // comes late on a loaded machine comes just as late in real time on either clock.
  if (const char* timeout = getenv("ARDENT_STAGE_TIMEOUT_MS"))
    gPilot.stageTimeout = static_cast<uint32_t>(atol(timeout));
  gPilot.timeoutTicks = static_cast<uint32_t>(
      std::min<uint64_t>(static_cast<uint64_t>(gPilot.stageTimeout) * vorlix_getClockSpeed(), INT32_MAX));
  if (const char* seed = getenv("ARDENT_SEED")) SRand(static_cast<uint32_t>(strtoul(seed, nullptr, 10)));
  gPilot.active = true;
  gPilot.next = 0;
  gPilot.waiting = false;
  gPilot.mouseX = vorlix_getScreenGeometry().enlargedWidth / 2;
  gPilot.mouseY = 300;
  gPilot.idleTick = gShellHooks.idleTick;
  gShellHooks.idleTick = AutopilotIdle;
  // A script that moves no mouse leaves the mouse to the person (or the program driving the display).
  const bool movesMouse =
      std::any_of(gPilot.steps.begin(), gPilot.steps.end(), [](const AutopilotStep& step) {
        const AutopilotStepKind* kind = FindAutopilotStepKind(step.command);
        return kind && kind->words == AutopilotWords::Point;
      });
  if (movesMouse) gShellHooks.mousePosition = MousePosition;
  gTextDrawnObserver = LogDrawnText;
  vorlix_logMessage(3, "autopilot: %d steps\n", static_cast<int>(gPilot.steps.size()));
}

void AutopilotStage(const char* stage, int value) {
  if (!gPilot.active) return;
  const std::string reached = stage;
  if (reached == "battle") {
    if (StepsAheadWaitForABattle()) gPilot.battleIsScripts = true;
  } else if (reached == "map" || reached == "turn" || reached == "mainmenu") {
    gPilot.battleIsScripts = false;
  }
  if (reached == "turn") {
    gPilot.turnDay = value;
    gPilot.turnToEnd = true;
  }
  if (gPilot.next >= gPilot.steps.size()) return;
  const AutopilotStep& step = gPilot.steps[gPilot.next];
  if (step.command == "days" &&
      (reached == "mainmenu" || reached == "briefing" || reached == "campaign" || reached == "scores")) {
    // The game ended (won, lost or left) before the day: the step ends with it, at the score screen of a
    // won scenario or campaign, at the main menu or, in a campaign, at the next scenario's briefing or the
    // campaign choice.
    vorlix_logMessage(3, "autopilot: the game ended before day %d (the last human turn began on day %d)\n",
                      step.a, gPilot.turnDay);
    ++gPilot.next;
    gPilot.waiting = false;
    AutopilotStage(stage, value);  // a next step that waits for that stage has it
    return;
  }
  if (step.command != "stage" || step.text != stage || value < step.a) return;
  vorlix_logMessage(3, "autopilot: stage %s %d\n", stage, value);
  ++gPilot.next;
  gPilot.waiting = false;
}

void AutopilotMoment(const char* stage, int value) {
  if (!gPilot.active) return;
  AutopilotStage(stage, value);
  Step();
}

void AutopilotBattleProgress() {
  if (!gPilot.active || !gPilot.waiting || gPilot.next >= gPilot.steps.size()) return;
  if (gPilot.steps[gPilot.next].command == "days") gPilot.started = vorlix_getTicks();
}

bool AutopilotActive() {
  return gPilot.active;
}

bool AutopilotGivesBattleInput() {
  return gPilot.active && (gPilot.battleIsScripts || StepsAheadWaitForABattle());
}

void StopAutopilotForTests() {
  if (gPilot.active && gShellHooks.idleTick == AutopilotIdle) gShellHooks.idleTick = gPilot.idleTick;
  if (gShellHooks.mousePosition == MousePosition) gShellHooks.mousePosition = nullptr;
  if (gTextDrawnObserver == LogDrawnText) gTextDrawnObserver = nullptr;
  if (gPilot.fastClock) vorlix_setClockSpeed(1);
  gPilot = Autopilot{};
}
