// Looks at the pictures and logs an end-to-end run kept, as the checks of support/picture_checks.h see them.
//
//   ardent_pictures check <references> <pictures> <failures> NAME...
//       For each NAME: the picture <pictures>/NAME.png against its list <references>/NAME.txt (every check
//       it names) and its reference <references>/NAME.png (reduced, the list's masks left out). A picture
//       that fails the comparison is written into <failures> with the reference and a difference picture
//       beside it (NAME.png, NAME.reference.png, NAME.difference.png). Exit code 1 when anything failed.
//   ardent_pictures renew <references> <pictures> NAME...
//       Makes each picture the new reference of its name, when every check of its list passes (the list
//       must exist; a reference is only renewed for a change that is meant).
//   ardent_pictures look <lists> <pictures> NAME...
//       The checks of each list only, for pictures no reference can hold (a real display's, whose moments
//       differ from run to run).
//   ardent_pictures texts LOG...
//       The texts the logs say the screen showed, each refused when it holds a numbered stand-in.
//   ardent_pictures window WIDTHxHEIGHT X Y
//       The window pixel that the mouse must point at for the program to see (X, Y) of the central area:
//       "WX WY", for a script that drives a real display.
//   ardent_pictures window WIDTHxHEIGHT -
//       The same for each line "X Y" of the standard input, each answered on a line of its own as soon as it
//       is read, until the input ends: one start of the tool for a whole road of clicks (a start of this
//       sanitized program took 0.5 to 3 s of wall time at a load of about 25 on 8 cores).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "support/picture_checks.h"

namespace {

constexpr size_t kListLimit = 1u << 16;
constexpr size_t kLogLimit = 64u << 20;

int Usage(const char* program) {
  fprintf(stderr,
          "usage: %s check <references> <pictures> <failures> NAME...\n"
          "       %s renew <references> <pictures> NAME...\n"
          "       %s look <lists> <pictures> NAME...\n"
          "       %s texts LOG...\n"
          "       %s window WIDTHxHEIGHT X Y\n"
          "       %s window WIDTHxHEIGHT -\n",
          program, program, program, program, program, program);
  return 2;
}

// Reads a name's picture and list; false after saying why.
bool ReadPictureAndList(const std::string& references, const std::string& pictures, const std::string& name,
                        Picture& shot, PictureSpec& spec) {
  std::string error, list;
  if (!LoadPicture(JoinPath(pictures, name + ".png"), shot, error)) {
    printf("%s: %s\n", name.c_str(), error.c_str());
    return false;
  }
  const std::string listPath = JoinPath(references, name + ".txt");
  if (!ReadFileBounded(listPath, kListLimit, list)) {
    printf("%s: no list of checks %s (a new picture needs one, even an empty one)\n", name.c_str(),
           listPath.c_str());
    return false;
  }
  if (!ParsePictureSpec(list, spec, error)) {
    printf("%s: %s: %s\n", name.c_str(), listPath.c_str(), error.c_str());
    return false;
  }
  return true;
}

// Every check of the list; true when all passed.
bool RunChecks(const std::string& name, const Picture& shot, const PictureSpec& spec) {
  std::vector<std::string> passed;
  const std::vector<std::string> failures = RunPictureChecks(shot, spec, &passed);
  for (const std::string& pass : passed) printf("%s: passed %s\n", name.c_str(), pass.c_str());
  for (const std::string& failure : failures) printf("%s: %s\n", name.c_str(), failure.c_str());
  return failures.empty();
}

// Runs what(name, picture, list) for each name whose picture and list could be read; true when every one
// could and what answered true for it.
template <typename What>
bool ForEachPicture(const std::string& lists, const std::string& pictures,
                    const std::vector<std::string>& names, What what) {
  bool all = true;
  for (const std::string& name : names) {
    Picture shot;
    PictureSpec spec;
    const bool ok = ReadPictureAndList(lists, pictures, name, shot, spec) && what(name, shot, spec);
    all = all && ok;
  }
  return all;
}

int Check(const std::string& references, const std::string& pictures, const std::string& failed,
          const std::vector<std::string>& names) {
  const bool all = ForEachPicture(
      references, pictures, names,
      [&](const std::string& name, const Picture& shot, const PictureSpec& spec) {
        bool ok = RunChecks(name, shot, spec);
        std::string error;
        Picture reference;
        if (!LoadPicture(JoinPath(references, name + ".png"), reference, error)) {
          printf("%s: no reference: %s (tests/tools/renew_pictures.sh makes it)\n", name.c_str(),
                 error.c_str());
          return false;
        }
        const Comparison c = CompareWithReference(shot, reference, spec.masks);
        if (!c.same) {
          ok = false;
          std::filesystem::create_directories(failed);
          const std::string base = JoinPath(failed, name);
          bool written = SavePicture(base + ".png", shot, error);
          if (written && reference.width * kReferenceReduction == shot.width)
            written =
                SavePicture(base + ".reference.png", EnlargeReference(reference, kReferenceReduction), error);
          if (written && !c.difference.pixels.empty())
            written = SavePicture(base + ".difference.png", c.difference, error);
          printf("%s: differs from its reference: %s; %s\n", name.c_str(), c.message.c_str(),
                 written ? ("the picture, the reference and the difference are in " + failed).c_str()
                         : error.c_str());
        }
        if (ok) printf("%s: as its reference, every check passed\n", name.c_str());
        return ok;
      });
  return all ? 0 : 1;
}

int Renew(const std::string& references, const std::string& pictures, const std::vector<std::string>& names) {
  const bool all = ForEachPicture(references, pictures, names,
                                  [&](const std::string& name, const Picture& shot, const PictureSpec& spec) {
                                    if (!RunChecks(name, shot, spec)) {
                                      printf("%s: not renewed\n", name.c_str());
                                      return false;
                                    }
                                    std::string error;
                                    const std::string path = JoinPath(references, name + ".png");
                                    if (!SavePicture(path, ReferenceOf(shot), error)) {
                                      printf("%s: %s\n", name.c_str(), error.c_str());
                                      return false;
                                    }
                                    printf("%s: renewed %s\n", name.c_str(), path.c_str());
                                    return true;
                                  });
  return all ? 0 : 1;
}

int Look(const std::string& lists, const std::string& pictures, const std::vector<std::string>& names) {
  const bool all = ForEachPicture(lists, pictures, names,
                                  [](const std::string& name, const Picture& shot, const PictureSpec& spec) {
                                    if (!RunChecks(name, shot, spec)) return false;
                                    printf("%s: every check passed\n", name.c_str());
                                    return true;
                                  });
  return all ? 0 : 1;
}

// The program maps a window pixel to the game pixel its scaled position falls in (truncated): the first
// window pixel whose game pixel is the one wanted, for (cx, cy) of the central area.
void PrintWindowPixel(const ShotGeometry& g, double cx, double cy) {
  const int gameX = g.centreLeft + static_cast<int>(cx), gameY = static_cast<int>(cy);
  const long wx =
      (static_cast<long>(gameX) * g.screen.w + g.enlargedWidth - 1) / g.enlargedWidth + g.screen.x;
  const long wy = (static_cast<long>(gameY) * g.screen.h + 599) / 600 + g.screen.y;
  printf("%ld %ld\n", wx, wy);
  fflush(stdout);
}

bool ReadWindowSize(const std::string& size, int& width, int& height) {
  return sscanf(size.c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

int Window(const std::string& size, const std::string& x, const std::string& y) {
  int width = 0, height = 0;
  double cx = 0, cy = 0;
  if (!ReadWindowSize(size, width, height) || sscanf(x.c_str(), "%lf", &cx) != 1 ||
      sscanf(y.c_str(), "%lf", &cy) != 1)
    return 2;
  PrintWindowPixel(GeometryOf(width, height), cx, cy);
  return 0;
}

// Window's answer for each line of the standard input, until it ends.
int WindowOfEachLine(const std::string& size) {
  int width = 0, height = 0;
  if (!ReadWindowSize(size, width, height)) return 2;
  const ShotGeometry g = GeometryOf(width, height);
  char line[256];
  while (fgets(line, sizeof line, stdin)) {
    double cx = 0, cy = 0;
    if (sscanf(line, "%lf %lf", &cx, &cy) != 2) {
      fprintf(stderr, "window: not a point \"X Y\": %s", line);
      return 2;
    }
    PrintWindowPixel(g, cx, cy);
  }
  return 0;
}

int Texts(const std::vector<std::string>& logs) {
  bool all = true;
  for (const std::string& path : logs) {
    std::string log;
    if (!ReadFileBounded(path, kLogLimit, log)) {
      printf("cannot read the log %s\n", path.c_str());
      all = false;
      continue;
    }
    for (const std::string& text : ScreenTextsOfLog(log)) {
      const std::vector<std::string> standIns = FindStandIns(text);
      if (standIns.empty()) continue;
      all = false;
      printf("%s: a numbered stand-in \"%s\" in the text \"%s\"\n", path.c_str(), standIns[0].c_str(),
             text.c_str());
    }
  }
  return all ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(argv[0]);
  const std::string command = argv[1];
  std::vector<std::string> rest(argv + 2, argv + argc);
  if (command == "texts" && !rest.empty()) return Texts(rest);
  if (command == "look" && rest.size() >= 3)
    return Look(rest[0], rest[1], std::vector<std::string>(rest.begin() + 2, rest.end()));
  if (command == "window" && rest.size() == 3) return Window(rest[0], rest[1], rest[2]);
  if (command == "window" && rest.size() == 2 && rest[1] == "-") return WindowOfEachLine(rest[0]);
  if (command == "renew" && rest.size() >= 3)
    return Renew(rest[0], rest[1], std::vector<std::string>(rest.begin() + 2, rest.end()));
  if (command == "check" && rest.size() >= 4)
    return Check(rest[0], rest[1], rest[2], std::vector<std::string>(rest.begin() + 3, rest.end()));
  return Usage(argv[0]);
}
