// Checked printf-style formatting for format texts that come from data files (text tables).
// Every conversion is matched against the kind of the argument given for it; a format that asks for
// more arguments than it is given, another kind, %n, or '*' widths is refused instead of being run. A
// text with fewer conversions than arguments (a translation that leaves a name out) is formatted with
// the arguments it asks for; the surplus is reported once per text through the notice sink.
// Any thread: the sink and the texts already reported are guarded by a lock of this file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class FormatArg {
 public:
  enum Kind { Integer, Real, Text };
  FormatArg(int v) : kind_(Integer), i_(v) {}
  FormatArg(unsigned v) : kind_(Integer), i_(v) {}
  FormatArg(long v) : kind_(Integer), i_(v) {}
  FormatArg(unsigned long v) : kind_(Integer), i_(static_cast<int64_t>(v)) {}
  FormatArg(long long v) : kind_(Integer), i_(v) {}
  FormatArg(double v) : kind_(Real), d_(v) {}
  FormatArg(const char* v) : kind_(Text), s_(v ? v : "") {}
  FormatArg(const std::string& v) : kind_(Text), s_(v.c_str()) {}

  Kind kind() const { return kind_; }
  int64_t integer() const { return i_; }
  double real() const { return d_; }
  const char* text() const { return s_; }

 private:
  Kind kind_;
  int64_t i_ = 0;
  double d_ = 0;
  const char* s_ = "";
};

// Formats into out. On a mismatch answers false, leaves out empty and, when error is given, says which
// conversion was wrong.
bool FormatChecked(std::string& out, const char* format, const FormatArg* args, size_t count,
                   std::string* error = nullptr);
inline bool FormatChecked(std::string& out, const char* format, std::initializer_list<FormatArg> args,
                          std::string* error = nullptr) {
  return FormatChecked(out, format, args.begin(), args.size(), error);
}
inline bool FormatChecked(std::string& out, const char* format, const std::vector<FormatArg>& args,
                          std::string* error = nullptr) {
  return FormatChecked(out, format, args.data(), args.size(), error);
}

// Receives the report of a text given more arguments than it asks for. Null (the default) reports
// nothing; the log sets its own once it is open.
using FormatNoticeSink = void (*)(const char* format, const char* notice);
void SetFormatNoticeSink(FormatNoticeSink sink);

// The number of conversions a format asks for, or -1 when it holds one that is never allowed.
int CountConversions(const char* format);
