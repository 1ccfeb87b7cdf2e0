// What a picture of the program's window must hold, checked on the picture itself: the checks the end-to-end
// runs make of every screenshot they keep (tools/ardent_pictures.cpp runs them from a list kept beside each
// reference picture) and that tests make of pictures they draw.
//
// - the pointer is drawn at the mouse's place: the pixels of one of its cursor set's frames lie there, the
//   frame placed by its hot spot;
// - a text box is not empty: its inside holds more than one colour;
// - a wide window shows no side areas beside the central 800 columns: the strips left and right of it are
//   not the same picture, as the marble and leather side areas are;
// - a text reads against what it is drawn on: the contrast of its ink and its background is at least 4.5:1;
// - a text the run showed holds no numbered stand-in ("Hero 13", "Adventure event 146.");
// - the picture is the reference picture, but for masked rectangles (the clock, animated frames): compared
//   reduced, a block of pixels at a time, and a difference names the rectangles that differ.
//
// Rectangles are in the picture's pixels; the pointer's place is in the central 800 x 600 area's game pixels,
// as the autopilot's scripts give their clicks. Pure functions but for the PNG files; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture's pixels as 0xAARRGGBB words, rows top to bottom.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  Picture() = default;
  Picture(int w, int h, uint32_t fill = 0xff000000u)
      : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
  void Set(int x, int y, uint32_t argb) {
    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x] = argb;
  }
  // Fills the rectangle, cut to the picture.
  void Fill(int x, int y, int w, int h, uint32_t argb);
};

// A PNG file read into a picture (false with the reason in error) and a picture written as one.
bool LoadPicture(const std::string& path, Picture& picture, std::string& error);
bool SavePicture(const std::string& path, const Picture& picture, std::string& error);

struct PictureRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};
std::string Describe(const PictureRect& rect);  // "(x, y) w x h"

// The outcome of one check: what failed and why, or nothing.
struct CheckResult {
  bool ok = true;
  std::string message;  // on a failure, what the picture shows instead; on success a short finding
};

// Where the game's 600-row screen lies in a picture of a window of the picture's size, as the screen
// layer places it (render/sdlgraph.h): its enlarged width, the picture's rectangle between the letterbox
// bars, and the left edge of the central 800 columns in game pixels.
struct ShotGeometry {
  int enlargedWidth = 800;
  PictureRect screen;
  int centreLeft = 0;
  // A point of the central area (game pixels, fractions allowed) in the picture's pixels.
  double WindowX(double centralX) const;
  double WindowY(double centralY) const;
};
ShotGeometry GeometryOf(int windowWidth, int windowHeight);

// A cursor frame as the screen shows it: its pixels (alpha 0 where the frame is clear, and where it only
// shades what lies under it) and the offset of the mouse's place from its top-left corner.
struct PointerFrame {
  std::string name;
  Picture image;
  int hotX = 0;
  int hotY = 0;
};
// The frames of the sample data set's cursor set (0 the default pointer, 1 the adventure map, 2 combat,
// 3 spell casting, 4 artifacts), from the writers that draw them, with the hot spots the mouse manager
// places them by. Empty for a set the sample data set does not draw.
std::vector<PointerFrame> SampleCursorFrames(int set);
// The cursor set a word names ("default", "adventure", "combat", "spell", "artifact"); -1 for none.
int CursorSetNamed(const std::string& word);

// The pointer at (x, y) of the central area: true when, for one of the frames placed by its hot spot there
// (give or take a game pixel), at least 80 in a hundred of its solid pixels (those inside the frame's
// drawing, away from its edge, which scaling blurs) show their colour at their place in the picture.
CheckResult CheckPointerAt(const Picture& shot, double x, double y, const std::vector<PointerFrame>& frames);

// The box's inside holds more than one colour: at least a few pixels stand out from its most common one.
CheckResult CheckNotEmpty(const Picture& shot, const PictureRect& box);

// A window wider than 4:3 whose picture shows the same thing in both strips beside the central area: the
// side areas of the 800-column screens. A 4:3 window has no strips and passes.
CheckResult CheckNoSideAreas(const Picture& shot);

// The contrast ratio of two colours by their relative luminance (1 to 21).
double ContrastRatio(uint32_t a, uint32_t b);
// The text in the rectangle against its background: the background the rectangle's most common colour,
// the ink the most common of the colours that stand out from it; their contrast at least minimum. A
// rectangle with no ink fails (the text was drawn in the background's colour, or not at all).
CheckResult CheckTextContrast(const Picture& shot, const PictureRect& text, double minimum = 4.5);

// The numbered stand-ins in a text the screen showed: a name followed by its row's number ("Spell 21",
// "the Class 1") or a whole sentence of words and a number ("Adventure event 146."). The words a game
// rightly numbers (Day 3, Week 2, ...) are not stand-ins.
std::vector<std::string> FindStandIns(const std::string& text);
// The texts a run's log says the screen showed: the answered message boxes ("autopilot: answered
// \"...\""), the boxes ("box: ...") and pop-ups ("popup: ...") with their texts, the battle's log
// ("battle: ...") and every text a screen drew ("text: ...").
std::vector<std::string> ScreenTextsOfLog(const std::string& log);

// --- Reference pictures ----------------------------------------------------------------------------

// References are kept reduced: each pixel the mean of a block of factor x factor pixels of the picture.
constexpr int kReferenceReduction = 4;
Picture ReducePicture(const Picture& picture, int factor);
// A picture's reference as the repository keeps it: reduced, each channel rounded to a multiple of 8 (half
// the file, and 4 levels of the comparison's tolerance).
Picture ReferenceOf(const Picture& picture);

struct Comparison {
  bool same = true;
  std::string message;                 // the differing rectangles, or why the two cannot be compared
  std::vector<PictureRect> differing;  // groups of neighbouring blocks that differ, in the picture's pixels
  Picture difference;                  // the picture darkened, differing blocks red, masks blue
};
// Compares a picture with its reference (the picture's size reduced by factor): a block differs when a
// channel of its mean is more than tolerance away from the reference's; blocks that touch a mask are not
// compared.
Comparison CompareWithReference(const Picture& shot, const Picture& reference,
                                const std::vector<PictureRect>& masks, int factor = kReferenceReduction,
                                int tolerance = 10);
// The reference enlarged back to the picture's size, to be looked at beside it.
Picture EnlargeReference(const Picture& reference, int factor);

// --- The list beside a reference -------------------------------------------------------------------

// One line each ('#' starts a comment; a line may end with words saying what it is):
//   mask X Y W H        a rectangle the comparison leaves out
//   box X Y W H         a text box that must not be empty
//   text X Y W H        a text whose contrast must be at least 4.5:1
//   pointer X Y SET     the pointer of the cursor set (default, adventure, combat, spell, artifact) at
//                       (X, Y) of the central area; SET:F-L only its frames F to L (adventure:1-42: any
//                       of the map's cursors but the busy hourglass, its frame 0)
//   wide                no side areas in the wide window
struct PictureSpec {
  std::vector<PictureRect> masks;
  std::vector<std::pair<PictureRect, std::string>> boxes;
  std::vector<std::pair<PictureRect, std::string>> texts;
  struct Pointer {
    double x = 0;
    double y = 0;
    int set = 0;
    int first = 0;  // the frames of the set that may show
    int last = 1 << 30;
    std::string what;
  };
  std::vector<Pointer> pointers;
  bool wide = false;
};
// False with the line and the reason in error for a line it does not know.
bool ParsePictureSpec(const std::string& text, PictureSpec& spec, std::string& error);
// Every check of the list but the comparison, in the list's order: the messages of those that failed,
// each naming its line's words; with passed, what each check that passed found (how near its line it is).
std::vector<std::string> RunPictureChecks(const Picture& shot, const PictureSpec& spec,
                                          std::vector<std::string>* passed = nullptr);
