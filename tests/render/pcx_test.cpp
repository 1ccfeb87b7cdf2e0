// The PCX decoder: the head check, runs, the three depths with their palettes, pictures written by
// ImageMagick, broken pictures as errors, and SDL_image's own PNG loading left in place.
#include "render/pcx.h"

#include <SDL_image.h>
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "base/byte_reader.h"
#include "support/pcx_writer.h"
#include "support/shell_fixture.h"

using testing::HasSubstr;

namespace {

// Lets unique_ptr give surfaces back through SDL_FreeSurface, the partner of SDL's own allocation,
// instead of delete.
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Passes the length along with the pointer, so zero bytes inside a picture count as data. A null
// result becomes an empty Surface, which tests as false.
Surface Decode(const std::string& bytes, std::string* error = nullptr) {
  return Surface(vorlix_decodePCX(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error));
}

// Reads the raw pixel memory. Rows lie pitch bytes apart, not width, and x counts bytes: in a
// 24-bit picture x = 3 is the first byte of the second pixel.
uint8_t Byte(const Surface& s, int x, int y) {
  return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x];
}

// A surface pixel as 0xRRGGBB, whatever its format.
uint32_t Rgb(const Surface& s, int x, int y) {
  // The whole surface is converted for one pixel, which is cheap at these sizes and spares the
  // tests a reader per format. ARGB8888 has 4 bytes a pixel, so pitch / 4 is the row step in
  // pixels.
  SDL_Surface* one = SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0);
  const uint32_t pixel = static_cast<const uint32_t*>(one->pixels)[y * one->pitch / 4 + x];
  SDL_FreeSurface(one);
  // The alpha byte is masked off so that the result compares directly with a 0xRRGGBB literal.
  return pixel & 0xFFFFFF;
}

// Entry i is (i, 255 - i, 7), so no two indexes share a colour and a shifted palette shows up at
// once.
PaletteColours Ramp() {
  PaletteColours p{};
  for (int i = 0; i < 256; ++i) p[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7};
  return p;
}

// The palette as it stands at the end of an 8-bit file: the marker byte 0x0C, then three bytes a
// colour, 769 bytes for 256 colours.
std::string PaletteTail(const PaletteColours& p) {
  std::string out(1, '\x0C');
  for (const auto& c : p) out.append(reinterpret_cast<const char*>(c.data()), 3);
  return out;
}

TEST(Pcx, TheHeadDecidesWhatIsAPcxPicture) {
  std::string head = BuildPcxHead(4, 4, 8, 1, 4);
  struct Case {
    std::string bytes;
    int expected;
  };
  // Byte 1 holds the version and byte 2 the encoding; each copy spoils one of them. The 127-byte
  // case below is one byte short of a full head.
  std::string version3 = head, rle0 = head;
  version3[1] = 3;
  rle0[2] = 0;
  const Case cases[] = {{head, 1}, {version3, 0}, {rle0, 0}, {head.substr(0, 127), 0}, {"x", 0}};
  for (const Case& c : cases) {
    // SDL reads this memory in place without copying it, so the case's string has to outlive the
    // stream.
    SDL_RWops* rw = SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(vorlix_isPCX(rw), c.expected) << c.bytes.size();
    // An accepted head is consumed, so a caller that goes on to load the picture must seek back to
    // the start first, as Load does further down.
    if (c.expected) {
      EXPECT_EQ(SDL_RWtell(rw), 128) << "left after the head";
    }
    SDL_RWclose(rw);
  }
  EXPECT_EQ(vorlix_isPCX(nullptr), 0);
}

// A byte with its two top bits set is a run: the low six bits count and the next byte is the
// value. 0xC3 0x07 0x09 therefore gives 7, 7, 7, 9, while 0xBF, with only one of those bits set,
// is itself a pixel.
TEST(Pcx, RunsWriteTheirValueCountTimes) {
  struct Case {
    const char* what;
    std::string data;
    std::vector<uint8_t> row;
  };
  const Case cases[] = {
      {"a run of three", std::string("\xC3\x07\x09", 3), {7, 7, 7, 9}},
      {"a run of none consumes both bytes", std::string("\xC0\x55\x01\x02\x03\x04", 6), {1, 2, 3, 4}},
      {"191 is a value", std::string("\xBF\x01\x02\x03", 4), {191, 1, 2, 3}},
      {"192 and above need a run of one", std::string("\xC1\xC0\xC1\xFF\x05\xC1\x06", 7), {192, 255, 5, 6}},
  };
  for (const Case& c : cases) {
    std::string error;
    // One row of four pixels with a scan line of four bytes. The palette tail is needed even
    // though only indexes are compared, because an 8-bit picture without it is an error.
    Surface s = Decode(BuildPcxHead(4, 1, 8, 1, 4) + c.data + PaletteTail(Ramp()), &error);
    ASSERT_TRUE(s) << c.what << ": " << error;
    std::vector<uint8_t> row;
    for (int x = 0; x < 4; ++x) row.push_back(Byte(s, x, 0));
    EXPECT_EQ(row, c.row) << c.what;
  }
}

TEST(Pcx, EightBitPicturesFindTheirPaletteAfterStrayBytes) {
  const std::vector<uint8_t> indexes = {0, 1, 2, 200, 201, 255};
  // The file ends in the 769-byte palette tail, so size - 769 is the spot just before the marker.
  // A decoder that took the palette straight after the pixels would read the stray bytes.
  std::string bytes = BuildPcx8(3, 2, indexes, Ramp());
  // Stray bytes between the image data and the marker.
  bytes.insert(bytes.size() - 769, std::string("\x01\xFF\x00", 3));
  Surface s = Decode(bytes);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_INDEX8);
  EXPECT_EQ(s->w, 3);
  EXPECT_EQ(s->h, 2);
  EXPECT_EQ(Byte(s, 2, 1), 255);
  const SDL_Color c = s->format->palette->colors[200];
  EXPECT_EQ(c.r, 200);
  EXPECT_EQ(c.g, 55);
  EXPECT_EQ(c.b, 7);
  EXPECT_EQ(c.a, 255);
  // Pixel (0, 1) is the fourth index, 200, whose colour (200, 55, 7) is 0xC83707.
  EXPECT_EQ(Rgb(s, 0, 1), 0xC83707u);
}

TEST(Pcx, TwentyFourBitPicturesKeepRedGreenAndBlue) {
  // The bytes of 0xC0C1C2 have both top bits set and cannot stand as plain values, so this pixel
  // also takes runs of one through the decoder.
  const std::vector<uint32_t> rgb = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF, 0xC0C1C2};
  Surface s = Decode(BuildPcx24(3, 2, rgb));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format->BitsPerPixel, 24);
  EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGB24) << "the planes' bytes in red, green, blue order";
  // Byte 3 of row 1 opens that row's second pixel, 0xABCDEF, and red comes first.
  EXPECT_EQ(Byte(s, 3, 1), 0xAB);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Rgb(s, i % 3, i / 3), rgb[i]) << i;
}

TEST(Pcx, OneBitPicturesAreBlackAndWhite) {
  std::vector<uint8_t> pixels(10 * 2, 0);
  // Sets (1, 0), (9, 0) and (8, 1). Ten pixels need two bytes a row, and the last two of these
  // pixels lie in the second byte, highest bit first.
  pixels[1] = pixels[9] = pixels[10 + 8] = 1;
  Surface s = Decode(BuildPcx1(10, 2, pixels));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_INDEX1MSB);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Rgb(s, i % 10, i / 10), pixels[i] ? 0xFFFFFFu : 0u) << i;
}

TEST(Pcx, ALineLongerThanItsRowNeverWritesPastIt) {
  // 2 x 2, 8 bits, scan lines of 2 bytes: a run of 63 in the first line fills its row only, and the
  // second row comes from the bytes after it.
  std::string bytes = BuildPcxHead(2, 2, 8, 1, 2) + std::string("\xFF\x05\x08\x09", 4) + PaletteTail(Ramp());
  // 0xFF asks for 63 fives. Two fill the line and the other 61 are dropped, not carried over, so
  // the second row still reads 8 and 9.
  Surface s = Decode(bytes);
  ASSERT_TRUE(s);
  EXPECT_EQ(Byte(s, 0, 0), 5);
  EXPECT_EQ(Byte(s, 1, 0), 5);
  EXPECT_EQ(Byte(s, 0, 1), 8);
  EXPECT_EQ(Byte(s, 1, 1), 9);
  // Padding beyond a 24-bit row is dropped too: a 1-pixel row with scan lines of 6 bytes.
  std::string wide = BuildPcxHead(1, 1, 8, 3, 6) + EncodePcxLine("\x11\x99\x99\x99\x99\x99") +
                     EncodePcxLine("\x22\x99\x99\x99\x99\x99") + EncodePcxLine("\x33\x99\x99\x99\x99\x99");
  // Each plane's line carries one useful byte and five of 0x99. If padding leaked into the row, a
  // colour component would come out as 0x99.
  Surface w = Decode(wide);
  ASSERT_TRUE(w);
  EXPECT_EQ(Rgb(w, 0, 0), 0x112233u);
}

TEST(Pcx, BrokenPicturesAreErrorsNotHalts) {
  const std::string good = BuildPcx8(4, 2, std::vector<uint8_t>(8, 3), Ramp());
  std::string badWindow = good, badDepth = good, shortLines = good, huge = BuildPcxHead(4, 2, 8, 1, 4);
  badWindow[8] = 0;  // x maximum 0 below x minimum 1
  // Width is maximum - minimum + 1, here 0 - 1 + 1 = 0, while the height stays 2; hence the "0x2"
  // in the expected message.
  badWindow[4] = 1;
  // Byte 3 is the bits per pixel; four bits in one plane is not among the depths decoded.
  badDepth[3] = 4;
  // Byte 66 is the low byte of the scan line length: 2 bytes cannot hold a row of 4 pixels.
  shortLines[66] = 2;
  // Copied before the next lines enlarge huge, so tooWide keeps its height of 2 and its scan lines
  // of 4 bytes. Those lines are too short as well, so the expected message also fixes that the
  // size limit is checked first.
  std::string tooWide = huge;
  huge[8] = huge[10] = '\xFF';  // 4096 x 4096 from a few bytes
  huge[9] = huge[11] = '\x0F';
  tooWide[8] = '\x00';  // 4097 x 2, past the largest picture the game uses, whatever the data holds
  tooWide[9] = '\x10';
  // Scan lines of 0x7FFF = 32767 bytes are long enough for 4096 pixels, which leaves the lack of
  // data as the reason for the refusal.
  huge[66] = '\xFF';
  huge[67] = '\x7F';
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"no data", good.substr(0, 128), "cannot come out of 0 bytes"},
      {"cut in a run", good.substr(0, 129), "Error reading PCX data"},
      {"no palette marker", good.substr(0, good.size() - 769), "no palette"},
      {"a short palette", good.substr(0, good.size() - 10), "no palette"},
      {"a short head", good.substr(0, 100), "Error reading PCX data"},
      {"not a PCX", std::string(200, 'x'), "not a PCX picture"},
      {"an empty window", badWindow, "PCX picture of 0x2 pixels"},
      {"four bits", badDepth, "depth of 4 bits in 1 planes is not decoded"},
      {"scan lines shorter than rows", shortLines, "shorter than its rows"},
      {"more pixels than the data can hold", huge + "\x01\x02", "cannot come out of 2 bytes"},
      {"wider than the game uses", tooWide + std::string(40000, '\x01'),
       "PCX picture of 4097x2 pixels is larger than the largest the game uses (4096x4096)"},
  };
  // The reason must reach the caller both ways, through the error string and through SDL_GetError.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Decode(c.bytes, &error)) << c.what;
    EXPECT_THAT(error, HasSubstr(c.error)) << c.what;
    EXPECT_THAT(std::string(SDL_GetError()), HasSubstr(c.error)) << c.what;
  }
}

// Pictures written by another program: ImageMagick's convert makes PCX files from PNGs that SDL_image
// writes here, in each depth.
class PcxFromImageMagick : public ShellTest {
 protected:
  static bool Run(const std::string& command) { return std::system((command + " 2>&1").c_str()) == 0; }
  // A PNG of w x h 0xRRGGBB colours.
  static void WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& rgb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // A 32-bit surface has no padding between its rows, so one running index covers the picture.
    // The alpha is set to opaque.
    for (int i = 0; i < w * h; ++i) static_cast<uint32_t*>(s->pixels)[i] = 0xFF000000u | rgb[i];
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
  }
  // Goes the way a caller would: check the head, rewind, decode. The loader leaves the stream
  // open, so it is closed here. Failures are EXPECTs because gtest's fatal assertions need a void
  // function.
  static Surface Load(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    EXPECT_NE(rw, nullptr) << path;
    EXPECT_EQ(vorlix_isPCX(rw), 1) << path;
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    std::string error;
    Surface s(vorlix_loadPCX_RW(rw, &error));
    SDL_RWclose(rw);
    EXPECT_TRUE(s) << path << ": " << error;
    return s;
  }
  // One raw byte of the written file, read without the decoder so that a decoder error cannot hide
  // a wrong depth.
  static uint8_t Head(const std::string& path, int offset) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return static_cast<uint8_t>(bytes.at(static_cast<size_t>(offset)));
  }
};

TEST_F(PcxFromImageMagick, EveryDepthDecodesToTheSourceColours) {
  const std::string convert = "/usr/bin/convert";
  ASSERT_EQ(access(convert.c_str(), X_OK), 0) << "ImageMagick is installed by scripts/install-deps.sh";
  // The widths are odd on purpose: 11 one-bit pixels, for instance, take two bytes and leave five
  // bits unused.
  std::vector<uint32_t> colours(7 * 5), blackWhite(11 * 3), many(9 * 4);
  for (int i = 0; i < 35; ++i) colours[i] = (i % 5 == 0) ? 0xE02010u : (i % 3 ? 0x10A0F0u : 0x40C040u);
  for (int i = 0; i < 33; ++i) blackWhite[i] = (i * 7) % 5 < 2 ? 0xFFFFFFu : 0u;
  // Red runs from 0 to 245 and green from 255 down to 80, so no component overflows its byte and
  // the 36 pixels have 36 different colours.
  for (int i = 0; i < 36; ++i)
    many[i] = static_cast<uint32_t>(i * 7) << 16 | static_cast<uint32_t>(255 - i * 5) << 8 | 33;
  WritePng("palette.png", 7, 5, colours);
  WritePng("bilevel.png", 11, 3, blackWhite);
  WritePng("true.png", 9, 4, many);
  ASSERT_TRUE(Run(convert + " palette.png -type Palette palette.pcx"));
  ASSERT_TRUE(Run(convert + " bilevel.png PNG8:bilevel8.png && " + convert + " bilevel8.png bilevel.pcx"));
  ASSERT_TRUE(Run(convert + " true.png -type TrueColor true.pcx"));
  struct Case {
    const char* file;
    int width, height, bitsPerPixel, planes;
    const std::vector<uint32_t>* source;
  };
  const Case cases[] = {
      {"palette.pcx", 7, 5, 8, 1, &colours},
      {"bilevel.pcx", 11, 3, 1, 1, &blackWhite},
      {"true.pcx", 9, 4, 8, 3, &many},
  };
  for (const Case& c : cases) {
    // Byte 3 is the depth and byte 65 the number of planes. Were convert to choose another depth,
    // the colours could still match while a different path was tested.
    EXPECT_EQ(Head(c.file, 3), c.bitsPerPixel) << c.file << " is the depth it should test";
    EXPECT_EQ(Head(c.file, 65), c.planes) << c.file;
    Surface s = Load(c.file);
    // Load has already reported the failure; going on keeps the remaining files tested and avoids
    // touching an empty surface.
    if (!s) continue;
    EXPECT_EQ(s->w, c.width) << c.file;
    EXPECT_EQ(s->h, c.height) << c.file;
    if (c.bitsPerPixel == 1) {
      // ImageMagick sets the bits of the dark pixels, while a 1-bit picture here shows colour 0 black
      // and 1 white: the picture comes out as its negative, every pixel of it.
      for (int i = 0; i < c.width * c.height; ++i)
        EXPECT_EQ(Rgb(s, i % c.width, i / c.width), (*c.source)[i] ^ 0xFFFFFFu) << c.file << " pixel " << i;
      continue;
    }
    for (int i = 0; i < c.width * c.height; ++i)
      EXPECT_EQ(Rgb(s, i % c.width, i / c.width), (*c.source)[i]) << c.file << " pixel " << i;
  }
}

TEST(Pcx, SdlImageKeepsItsOwnLoadersAndStillLoadsPngs) {
  // Our decoder exports nothing under SDL_image's names: theirs resolve into SDL_image.
  for (const char* name : {"IMG_isPCX", "IMG_LoadPCX_RW", "IMG_Load"}) {
    // RTLD_DEFAULT takes the first match in the global search order, so a function of the same
    // name exported by the program itself would win, and dladdr would name that file instead.
    void* symbol = dlsym(RTLD_DEFAULT, name);
    ASSERT_NE(symbol, nullptr) << name;
    Dl_info info{};
    ASSERT_NE(dladdr(symbol, &info), 0) << name;
    EXPECT_THAT(std::string(info.dli_fname), HasSubstr("libSDL2_image")) << name;
  }
  SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  static_cast<uint32_t*>(png->pixels)[0] = 0xFF112233;
  // A half-transparent pixel shows that alpha survives too, which is why whole ARGB values are
  // compared here and not Rgb.
  static_cast<uint32_t*>(png->pixels)[1] = 0x80445566;
  std::vector<uint8_t> buffer(4096);
  SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The last argument 0 keeps the stream open, so that its position can be read afterwards as the
  // size of the PNG. The load below passes 1 and gives its stream away.
  ASSERT_EQ(IMG_SavePNG_RW(png, out, 0), 0);
  const Sint64 size = SDL_RWtell(out);
  SDL_RWclose(out);
  SDL_FreeSurface(png);
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(buffer.data(), static_cast<int>(size)), 1);
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  EXPECT_EQ(static_cast<uint32_t*>(argb->pixels)[0], 0xFF112233u);
  EXPECT_EQ(static_cast<uint32_t*>(argb->pixels)[1], 0x80445566u);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(loaded);
}

}  // namespace
