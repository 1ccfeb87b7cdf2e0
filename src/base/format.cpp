/*
 * Formats a printf-style text one conversion at a time, so snprintf is handed a single conversion
 * rebuilt from parsed parts and not the caller's text. FormatChecked walks the text, has ParseSpec
 * read what follows a '%', compares KindOf with the argument's kind, and lets Append add the
 * formatted value to a local result. CountConversions runs the same parser without arguments, so
 * both refuse the same conversions. The sink and the set of reported texts are shared by the whole
 * process.
 */
#include "base/format.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace {

constexpr int kMaxWidth = 1024;
// The texts whose surplus arguments were reported: one report each, and a ceiling so that texts made at
// run time cannot grow the set without end.
constexpr size_t kMaxReportedTexts = 256;

std::mutex gNoticeLock;
FormatNoticeSink gNoticeSink = nullptr;
std::set<std::string> gReportedTexts;

// The sink runs while gNoticeLock is held, and the lock is not recursive: a sink must not set the
// sink or format a text with surplus arguments itself. While no sink is set, a text is not entered
// in the set, so it can still be reported later.
void ReportSurplus(const char* format, size_t given, size_t used) {
  std::lock_guard<std::mutex> lock(gNoticeLock);
  if (!gNoticeSink || gReportedTexts.size() >= kMaxReportedTexts) return;
  if (!gReportedTexts.insert(format).second) return;
  const std::string notice =
      std::to_string(given) + " arguments given, " + std::to_string(used) + " used; the others are left out";
  gNoticeSink(format, notice.c_str());
}

struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  char conversion = 0;
};

// Parses one conversion after '%'; p points past '%'. Answers the end or null when it is not allowed.
const char* ParseSpec(const char* p, Spec& spec, std::string& why) {
  while (*p && strchr("-+ #0'", *p)) spec.flags.push_back(*p++);
  if (*p == '*') {
    why = "'*' width";
    return nullptr;
  }
  if (*p >= '0' && *p <= '9') {
    spec.width = 0;
    while (*p >= '0' && *p <= '9') {
      spec.width = spec.width * 10 + (*p++ - '0');
      // Tested after each digit, so the int cannot overflow: the largest value reached is 1024 *
      // 10 + 9 = 10249.
      if (spec.width > kMaxWidth) {
        why = "width too large";
        return nullptr;
      }
    }
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      why = "'*' precision";
      return nullptr;
    }
    // A '.' without digits means precision 0, as in printf; -1 is kept for no '.' at all.
    spec.precision = 0;
    while (*p >= '0' && *p <= '9') {
      spec.precision = spec.precision * 10 + (*p++ - '0');
      if (spec.precision > kMaxWidth) {
        why = "precision too large";
        return nullptr;
      }
    }
  }
  while (*p && strchr("hlLqjzt", *p)) ++p;  // length modifiers: the argument carries its own width
  // Has to come before the strchr below, which would find the terminating null in its list and
  // accept it.
  if (!*p) {
    why = "unfinished conversion";
    return nullptr;
  }
  if (!strchr("diouxXcsfFeEgGaA", *p)) {
    why = std::string("conversion '%") + *p + "'";
    return nullptr;
  }
  spec.conversion = *p++;
  return p;
}

FormatArg::Kind KindOf(char conversion) {
  if (strchr("diouxXc", conversion)) return FormatArg::Integer;
  if (conversion == 's') return FormatArg::Text;
  return FormatArg::Real;
}

// The text's own length modifier was dropped by ParseSpec; length names the type that Append
// really passes. So "%05hd" comes back as "%05lld".
std::string Rebuild(const Spec& spec, const char* length) {
  std::string f(1, '%');
  f.append(spec.flags);
  if (spec.width >= 0) f.append(std::to_string(spec.width));
  if (spec.precision >= 0) {
    f.push_back('.');
    f.append(std::to_string(spec.precision));
  }
  f += length;
  f.push_back(spec.conversion);
  return f;
}

// The format text here is one conversion rebuilt by this file from a checked spec, and the value passed
// has the conversion's own type: the compiler cannot see that, so its literal-format warning is off here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename T>
void AppendValue(std::string& out, const std::string& format, T value) {
  // The first call only measures. Appending by count keeps a zero byte that '%c' may produce.
  int n = snprintf(nullptr, 0, format.c_str(), value);
  if (n < 0) return;
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  snprintf(buf.data(), buf.size(), format.c_str(), value);
  out.append(buf.data(), static_cast<size_t>(n));
}
#pragma GCC diagnostic pop

void Append(std::string& out, const Spec& spec, const FormatArg& arg) {
  switch (spec.conversion) {
    case 'c':
      AppendValue(out, Rebuild(spec, ""), static_cast<int>(arg.integer()));
      break;
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
      AppendValue(out, Rebuild(spec, "ll"), static_cast<long long>(arg.integer()));
      break;
    case 's':
      AppendValue(out, Rebuild(spec, ""), arg.text());
      break;
    default:
      AppendValue(out, Rebuild(spec, ""), arg.real());
      break;
  }
}

}  // namespace

bool FormatChecked(std::string& out, const char* format, const FormatArg* args, size_t count,
                   std::string* error) {
  // Emptied before anything is read, so format and the text arguments must not point into out.
  out.clear();
  std::string result;
  const FormatArg* next = args;
  const FormatArg* end = args + count;
  size_t index = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    out.clear();
    return false;
  };
  for (const char* p = format; *p;) {
    if (*p != '%') {
      result.push_back(*p++);
      continue;
    }
    if (p[1] == '%') {
      result.push_back('%');
      p += 2;
      continue;
    }
    Spec spec;
    std::string why;
    const char* after = ParseSpec(p + 1, spec, why);
    if (!after) return fail("conversion " + std::to_string(index + 1) + " not allowed: " + why);
    if (next == end) return fail("conversion " + std::to_string(index + 1) + " has no argument");
    if (KindOf(spec.conversion) != next->kind())
      return fail("conversion " + std::to_string(index + 1) + " does not match its argument");
    Append(result, spec, *next);
    ++next;
    ++index;
    p = after;
  }
  // Reached only when every conversion found its argument: "%s" given three arguments reports "3
  // arguments given, 1 used".
  if (next != end) ReportSurplus(format, count, index);
  out = std::move(result);
  return true;
}

// Waits for a report in progress, so the old sink is no longer running once this returns.
// Forgetting the reported texts lets the new sink hear of each again.
void SetFormatNoticeSink(FormatNoticeSink sink) {
  std::lock_guard<std::mutex> lock(gNoticeLock);
  gNoticeSink = sink;
  gReportedTexts.clear();
}

// "%d of %s, 100%%" gives 2. Argument kinds are not checked here.
int CountConversions(const char* format) {
  int count = 0;
  for (const char* p = format; *p;) {
    if (*p != '%') {
      ++p;
      continue;
    }
    if (p[1] == '%') {
      p += 2;
      continue;
    }
    Spec spec;
    std::string why;
    const char* end = ParseSpec(p + 1, spec, why);
    if (!end) return -1;
    ++count;
    p = end;
  }
  return count;
}
