// Autopilot scripts from arbitrary bytes: a script is either refused with the line named, or every step it
// gives is one the autopilot knows, with the words that step needs (a wait never negative, a file or a
// text never empty nor ending in blanks); written back one step a line, the steps read again to the same.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/autopilot.h"

namespace {

bool TakesText(const std::string& command) {
  return command == "type" || command == "shot" || command == "load" || command == "dump";
}

std::string Line(const AutopilotStep& step) {
  const std::string& c = step.command;
  if (c == "stage") return c + " " + step.text + " " + std::to_string(step.a);
  // The key as its code: a key's name is a number, one character or a word, all read to the same code. A
  // single digit names the digit's key, so codes 0 to 9 take a leading zero.
  if (c == "key") return c + (step.a >= 0 && step.a <= 9 ? " 0" : " ") + std::to_string(step.a);
  if (c == "click" || c == "move" || c == "right")
    return c + " " + std::to_string(step.a) + " " + std::to_string(step.b);
  if (c == "answer" || c == "wait" || c == "days") return c + " " + std::to_string(step.a);
  if (TakesText(c)) return c + " " + step.text;
  return c;
}

bool Same(const AutopilotStep& a, const AutopilotStep& b) {
  return a.command == b.command && a.a == b.a && a.b == b.b && (a.command == "key" || a.text == b.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::vector<AutopilotStep> steps;
  std::string error;
  if (!ParseAutopilotScript(script, steps, error)) {
    if (error.rfind("line ", 0) != 0) abort();
    return 0;
  }
  if (!error.empty()) abort();
  std::string again;
  for (const AutopilotStep& step : steps) {
    const std::string& c = step.command;
    if (c.empty() || c[0] == '#') abort();
    if ((c == "wait" || c == "days") && step.a < 0) abort();
    if (TakesText(c) && step.text.empty()) abort();
    if (c != "type" && !step.text.empty() && std::isspace(static_cast<unsigned char>(step.text.back())))
      abort();
    again += Line(step) + "\n";
  }
  std::vector<AutopilotStep> reread;
  if (!ParseAutopilotScript(again, reread, error) || reread.size() != steps.size()) abort();
  for (size_t i = 0; i < steps.size(); ++i)
    if (!Same(steps[i], reread[i])) abort();
  return 0;
}
