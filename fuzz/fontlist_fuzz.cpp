// "fontList.txt" texts from arbitrary bytes: every word of the list is either a font name or refused, in
// the list's order; a name taken, joined to the fonts folder as the loader joins it (with ".txt" and
// ".png"), stays in that folder, also when the file is looked up without regard to letter case.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "render/vorlix_hdassets.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

fs::path gRoot;
std::string gFolder;  // the fonts folder, with its separator at the end

// The words of the text as the C library's white space separates them.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The folder the path names its file in, after "." and ".." are worked out.
bool InFolder(const std::string& path) {
  return fs::path(path).lexically_normal().parent_path().string() + "/" ==
         fs::path(gFolder).lexically_normal().string();
}

}  // namespace

// A fonts folder below a folder of its own, with files inside and beside it, for the case-blind lookup.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gRoot = fuzzsupport::ScratchFolder() / ("fontlist_fuzz." + std::to_string(getpid()));
  fs::create_directories(gRoot / "fonts_x2");
  for (const char* name : {"fonts_x2/SMALFONT.FNT.txt", "fonts_x2/a.txt", "outside.txt", "OUTSIDE.PNG"})
    std::ofstream(gRoot / name) << "x";
  gFolder = (gRoot / "fonts_x2").string() + "/";
  atexit([] {
    std::error_code ec;
    fs::remove_all(gRoot, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> names, refused;
  vorlix_parseFontList(text, names, refused);
  const std::vector<std::string> words = Words(text);
  if (names.size() + refused.size() != words.size()) abort();
  size_t n = 0, r = 0;
  for (const std::string& word : words) {
    if (n < names.size() && names[n] == word)
      ++n;
    else if (r < refused.size() && refused[r] == word)
      ++r;
    else
      abort();
  }
  // Every name is joined and checked; the case-blind lookup, which reads the folders on the way for each
  // name, runs for the first few only: a long list would spend each input in the file system, and the
  // fuzzer moves a name it finds interesting to the front as readily as anywhere.
  constexpr size_t kLookedUp = 4;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.find('\0') != std::string::npos) abort();
    for (const char* extension : {".txt", ".png"}) {
      const std::string path = gFolder + name + extension;
      if (!InFolder(path)) abort();
      if (i >= kLookedUp) continue;
      const std::string found = FindFileCaseInsensitive(path);
      if (!found.empty() && !InFolder(found)) abort();
    }
  }
  return 0;
}
