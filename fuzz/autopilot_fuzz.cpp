// Autopilot scripts from arbitrary bytes: a script is either refused with the line named, or every step it
// gives is one the autopilot knows, with the words that step needs (a wait never negative, a file or a
// text never empty, a file never ending in blanks, a click's word "shift" alone, a press's or release's
// "right" alone, a named place only on a click, a right click or a find); written back one step a line, the
// steps read again to the same. The steps that stand for several ("lobby begin", "hotseat", "mp") are read to
// the steps they stand for, and those are what is written back.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/autopilot.h"

namespace {

// The autopilot's own list of the steps: a step added there is known here with the words it takes.
AutopilotWords Words(const std::string& command) {
  return FindAutopilotStepKind(command)->words;
}

bool TakesText(const std::string& command) {
  return Words(command) == AutopilotWords::Text || Words(command) == AutopilotWords::FileName;
}

// A typed text and a text waited for on the screen are kept whole, their blanks at the end too.
bool KeepsBlanks(const std::string& command) {
  return Words(command) == AutopilotWords::Text;
}

bool TakesPlace(const std::string& command) {
  return FindAutopilotStepKind(command)->place;
}

bool TakesPoint(const std::string& command) {
  return Words(command) == AutopilotWords::Point;
}

// A step the parser gives: a known one, never one that stands for several.
bool Known(const std::string& command) {
  return FindAutopilotStepKind(command) && Words(command) != AutopilotWords::Expands;
}

// The word a step may carry after its point or place: Shift on a click, the right button on a press or a
// release; nothing on the others.
const char* Modifier(const std::string& command) {
  return FindAutopilotStepKind(command)->modifier;
}

std::string Line(const AutopilotStep& step) {
  const std::string& c = step.command;
  switch (Words(c)) {
    case AutopilotWords::Stage:
      return c + " " + step.text + " " + std::to_string(step.a);
    case AutopilotWords::Key:
      // The key as its code: a key's name is a number, one character or a word, all read to the same code.
      // A single digit names the digit's key, so codes 0 to 9 take a leading zero.
      return c + (step.a >= 0 && step.a <= 9 ? " 0" : " ") + std::to_string(step.a);
    case AutopilotWords::Point: {
      std::string line =
          c + " " + (step.place.empty() ? std::to_string(step.a) + " " + std::to_string(step.b) : step.place);
      return step.text.empty() ? line : line + " " + step.text;
    }
    case AutopilotWords::Place:
      return c + " " + step.place;
    case AutopilotWords::Number:
    case AutopilotWords::Count:
      return c + " " + std::to_string(step.a);
    case AutopilotWords::Text:
    case AutopilotWords::FileName:
      return c + " " + step.text;
    case AutopilotWords::None:
    case AutopilotWords::Expands:
      break;
  }
  return c;
}

bool Same(const AutopilotStep& a, const AutopilotStep& b) {
  return a.command == b.command && a.place == b.place &&
         (Words(a.command) == AutopilotWords::Key || a.text == b.text) &&
         (!a.place.empty() || (a.a == b.a && a.b == b.b));
}

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::vector<AutopilotStep> steps;
  std::string error;
  if (!ParseAutopilotScript(script, steps, error)) {
    Check(error.rfind("line ", 0) == 0);
    return 0;
  }
  Check(error.empty());
  std::string again;
  for (const AutopilotStep& step : steps) {
    const std::string& c = step.command;
    Check(Known(c));
    if (Words(c) == AutopilotWords::Count) Check(step.a >= 0);
    if (TakesText(c)) Check(!step.text.empty());
    if (!KeepsBlanks(c) && !step.text.empty())
      Check(!std::isspace(static_cast<unsigned char>(step.text.back())));
    if (TakesPoint(c)) Check(step.text.empty() || (Modifier(c) && step.text == Modifier(c)));
    if (Words(c) == AutopilotWords::Place) Check(!step.place.empty() && step.text.empty());
    // A place is a word with a colon that is no number, and only a click, a right click or a find has one.
    if (!step.place.empty()) {
      Check(TakesPlace(c) && step.place.find(':') != std::string::npos);
      Check(!std::isdigit(static_cast<unsigned char>(step.place[0])));
      for (char ch : step.place) Check(!std::isspace(static_cast<unsigned char>(ch)));
    }
    again += Line(step) + "\n";
  }
  std::vector<AutopilotStep> reread;
  Check(ParseAutopilotScript(again, reread, error) && reread.size() == steps.size());
  for (size_t i = 0; i < steps.size(); ++i) Check(Same(steps[i], reread[i]));
  return 0;
}
