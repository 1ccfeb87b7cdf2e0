// The checked formatter over format texts from arbitrary bytes (the seeds are the format texts of the
// text tables) with arguments of any kind and value: a refusal leaves the output empty and says why; a
// format the counter refuses is never run; a format that runs took the arguments it asks for (never more
// than it was given: the surplus is left out), and its output is what the format's literal text and
// bounded conversions can make, the same every time.
//
// Input: the argument count (0 to 7), each argument as a kind byte (integer, real, text) and 8 value
// bytes (a text is those bytes up to a NUL), then the format text (up to a NUL).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t count = data[0] % 8;
  if (size < 1 + count * 9) return 0;
  std::vector<std::string> texts(count);
  std::vector<FormatArg> args;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* a = data + 1 + i * 9;
    int64_t integer;
    double real;
    memcpy(&integer, a + 1, 8);
    memcpy(&real, a + 1, 8);
    switch (a[0] % 3) {
      case 0:
        args.emplace_back(static_cast<long long>(integer));
        break;
      case 1:
        args.emplace_back(real);
        break;
      default:
        texts[i] = std::string(reinterpret_cast<const char*>(a + 1), strnlen(reinterpret_cast<const char*>(a + 1), 8));
        args.emplace_back(texts[i]);
        break;
    }
  }
  const std::string format(reinterpret_cast<const char*>(data + 1 + count * 9), size - 1 - count * 9);
  const char* f = format.c_str();  // a format text ends at its first NUL, as one from a table does
  std::string out = "left over";
  std::string error;
  const bool ok = FormatChecked(out, f, args, &error);
  const int conversions = CountConversions(f);
  if (!ok) {
    if (!out.empty() || error.empty()) abort();
    return 0;
  }
  if (conversions < 0 || conversions > static_cast<int>(count)) abort();
  // Each conversion is at most 1024 wide and precise; the widest value beside that is a double's
  // integer part (309 digits) with its sign and point.
  if (out.size() > strlen(f) + count * (2 * 1024 + 320)) abort();
  if (!strchr(f, '%') && out != f) abort();
  std::string again;
  if (!FormatChecked(again, f, args) || again != out) abort();
  return 0;
}
