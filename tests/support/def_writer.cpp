/*
 * Turns indexed pictures and a DEF description into the bytes of a DEF entry, and the same
 * description into an HD sprite sheet. Build makes two passes, first the group blocks with empty
 * offset fields, then the frames, filling each field as its frame is placed; BuildDefEntry and
 * DescribeDefEntry each run it and keep one half of the result. The run-length encoders share
 * Segments, which splits a row, and differ in how they write a segment and its offset table. The
 * sheet functions work from the unencoded pixels.
 */
#include "support/def_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "base/byte_reader.h"
#include "support/sheet_writer.h"

namespace {

[[noreturn]] void Misuse(const char* what) {
  fprintf(stderr, "def_writer: %s\n", what);
  abort();
}

// Overwrites two bytes already in out, low byte first, so the table must have been reserved
// before.
void PutOffset16(std::string& out, size_t at, size_t value) {
  if (value > 0xFFFF) Misuse("a frame too large for 16-bit row offsets");
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8);
}

void PutOffset32(std::string& out, size_t at, size_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The segments of pixels [from, to) of a row: runs of codes below firstLiteral, literals of the rest,
// none longer than maxLength.
template <class Put>
void Segments(const IndexedPicture& p, int32_t y, int32_t from, int32_t to, uint8_t firstLiteral,
              int32_t maxLength, Put put) {
  // With firstLiteral 7 the row 0 0 0 9 12 5 gives a run of three 0s, a literal of 9 and 12, and a
  // run of one 5. n starts at 1, so put gets no empty segment and x moves on each round.
  int32_t x = from;
  while (x < to) {
    const uint8_t first = p.At(x, y);
    const bool literal = first >= firstLiteral;
    int32_t n = 1;
    while (x + n < to && n < maxLength) {
      const uint8_t next = p.At(x + n, y);
      if (literal ? next < firstLiteral : next != first) break;
      ++n;
    }
    put(literal, first, x, n);
    x += n;
  }
}

// One-byte segments (formats 2 and 3): code << 5 | (length - 1); code 7 a literal.
void ShortSegments(std::string& out, const IndexedPicture& p, int32_t y, int32_t from, int32_t to) {
  Segments(p, y, from, to, 7, 32, [&](bool literal, uint8_t code, int32_t x, int32_t n) {
    // The length less one fits five bits because Segments was given a limit of 32: five pixels of
    // code 3 become 3 << 5 | 4 = 100.
    out += static_cast<char>((literal ? 7 : code) << 5 | (n - 1));
    if (literal)
      for (int32_t i = 0; i < n; ++i) out += static_cast<char>(p.At(x + i, y));
  });
}

}  // namespace

std::string EncodeFrameRaw(const IndexedPicture& picture) {
  return std::string(picture.indexes.begin(), picture.indexes.end());
}

std::string EncodeFrameRuns(const IndexedPicture& p) {
  std::string out(static_cast<size_t>(p.height) * 4, '\0');
  for (int32_t y = 0; y < p.height; ++y) {
    // Offsets count from the start of the encoded bytes, table included, so the first row of a
    // two-row picture is at 8.
    PutOffset32(out, static_cast<size_t>(y) * 4, out.size());
    Segments(p, y, 0, p.width, 8, 256, [&](bool literal, uint8_t code, int32_t x, int32_t n) {
      // 255 cannot be taken for a run, as run codes here stay below 8; the length less one fits a
      // byte up to 256 pixels.
      out += static_cast<char>(literal ? 255 : code);
      out += static_cast<char>(n - 1);
      if (literal)
        for (int32_t i = 0; i < n; ++i) out += static_cast<char>(p.At(x + i, y));
    });
  }
  return out;
}

std::string EncodeFrameShortRuns(const IndexedPicture& p) {
  std::string out(static_cast<size_t>(p.height) * 2, '\0');
  for (int32_t y = 0; y < p.height; ++y) {
    PutOffset16(out, static_cast<size_t>(y) * 2, out.size());
    ShortSegments(out, p, y, 0, p.width);
  }
  return out;
}

std::string EncodeFrameSegmented(const IndexedPicture& p) {
  // Whole blocks only: a width of 80 gives 2 table entries a row. A width below 32 gives no table,
  // and the rows then follow each other from byte 0.
  const int32_t blocks = p.width / 32;
  std::string out(static_cast<size_t>(p.height) * blocks * 2, '\0');
  for (int32_t y = 0; y < p.height; ++y) {
    for (int32_t b = 0; b < blocks; ++b) {
      PutOffset16(out, (static_cast<size_t>(y) * blocks + b) * 2, out.size());
      // The last block of the row carries the pixels past the last whole block too.
      const int32_t end = b + 1 == blocks ? p.width : (b + 1) * 32;
      // Still cut every 32 pixels: for width 80 the second entry leads to pixels 32 to 63, then 64
      // to 79 in segments of their own.
      for (int32_t from = b * 32; from < end; from += 32)
        ShortSegments(out, p, y, from, std::min(from + 32, end));
    }
    if (blocks == 0)
      for (int32_t from = 0; from < p.width; from += 32)
        ShortSegments(out, p, y, from, std::min(from + 32, p.width));
  }
  return out;
}

std::string EncodeFrame(int32_t format, const IndexedPicture& picture) {
  switch (format) {
    case 0:
      return EncodeFrameRaw(picture);
    case 1:
      return EncodeFrameRuns(picture);
    case 2:
      return EncodeFrameShortRuns(picture);
    case 3:
      return EncodeFrameSegmented(picture);
    default:
      Misuse("no such frame format");
  }
}

namespace {

struct Built {
  std::string bytes;
  DefLayout layout;
};

Built Build(const DefSpec& def) {
  Built b;
  std::string& out = b.bytes;
  PutU32(out, def.type);
  PutU32(out, def.width);
  PutU32(out, def.height);
  PutU32(out, static_cast<uint32_t>(def.groups.size()));
  for (const auto& c : def.palette)
    for (uint8_t v : c) PutU8(out, v);
  // The group blocks first, with their offsets patched once the frames are placed.
  std::vector<std::vector<size_t>> offsetFields;
  for (const DefGroupSpec& group : def.groups) {
    b.layout.groupOffsets.push_back(static_cast<uint32_t>(out.size()));
    PutU32(out, group.index);
    PutU32(out, static_cast<uint32_t>(group.frames.size()));
    out.append(8, '\0');
    for (const DefFrameSpec& frame : group.frames) {
      if (frame.name.size() > 13) Misuse("a frame name longer than its 13-byte field");
      std::string field = frame.name;
      // A 13-character name fills the field and leaves no zero after it.
      field.resize(13, '\0');
      out += field;
    }
    std::vector<size_t> fields;
    for (size_t i = 0; i < group.frames.size(); ++i) {
      // Remembers where the zero stands, as frame offsets are not known until every group block
      // has its place.
      fields.push_back(out.size());
      PutU32(out, 0);
    }
    offsetFields.push_back(fields);
  }
  // Keyed by the exact name: the first frame of a name supplies the pixels, and a later one only
  // gets its offset, even if its own spec differs.
  std::map<std::string, uint32_t> placed;
  for (size_t g = 0; g < def.groups.size(); ++g) {
    for (size_t i = 0; i < def.groups[g].frames.size(); ++i) {
      const DefFrameSpec& frame = def.groups[g].frames[i];
      auto it = placed.find(frame.name);
      if (it == placed.end()) {
        const uint32_t offset = static_cast<uint32_t>(out.size());
        it = placed.emplace(frame.name, offset).first;
        b.layout.frameNames.push_back(frame.name);
        b.layout.frameOffsets.push_back(offset);
        const std::string pixels =
            frame.encoded.empty() ? EncodeFrame(frame.format, frame.stored) : frame.encoded;
        PutU32(out, static_cast<uint32_t>(pixels.size()));
        PutU32(out, static_cast<uint32_t>(frame.format));
        PutU32(out, static_cast<uint32_t>(frame.fullWidth ? frame.fullWidth : frame.stored.width));
        PutU32(out, static_cast<uint32_t>(frame.fullHeight ? frame.fullHeight : frame.stored.height));
        PutU32(out, static_cast<uint32_t>(frame.stored.width));
        PutU32(out, static_cast<uint32_t>(frame.stored.height));
        PutU32(out, static_cast<uint32_t>(frame.croppedX));
        PutU32(out, static_cast<uint32_t>(frame.croppedY));
        out += pixels;
      }
      PutOffset32(out, offsetFields[g][i], it->second);
    }
  }
  return b;
}

std::string LessExtension(const std::string& name) {
  // Cuts four characters whatever they are: "iOkay.def" ends as "IOKAY", and a name shorter than
  // four as an empty one.
  std::string base = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
  for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return base;
}

}  // namespace

std::string BuildDefEntry(const DefSpec& def) {
  return Build(def).bytes;
}

DefLayout DescribeDefEntry(const DefSpec& def) {
  return Build(def).layout;
}

uint32_t DefIndexArgb(const PaletteColours& palette, uint8_t index) {
  if (index < 10) return 0;
  const auto& c = palette[index];
  return 0xFF000000u | uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
}

namespace {

// The sheet's images: each frame once, with its shadow when shadows are asked for.
std::vector<SheetImage> DefSheetImages(const DefSpec& def, int32_t f, bool shadows) {
  std::vector<SheetImage> images;
  std::map<std::string, bool> seen;
  for (const DefGroupSpec& group : def.groups)
    for (const DefFrameSpec& frame : group.frames) {
      const std::string base = LessExtension(frame.name);
      // Compares upper-case base names, so names that differ just in case or extension count as
      // one frame here, while Build tells them apart.
      if (seen[base]) continue;
      seen[base] = true;
      const IndexedPicture& p = frame.stored;
      SheetPicture picture, shadow;
      // The size is in scaled pixels, but argb gets one value per stored pixel: a 10 x 8 frame at
      // factor 2 is 20 x 16 with 80 values.
      picture.width = shadow.width = p.width * f;
      picture.height = shadow.height = p.height * f;
      picture.scale = shadow.scale = f;
      for (uint8_t index : p.indexes) {
        picture.argb.push_back(DefIndexArgb(def.palette, index));
        // Codes 1 to 4 are clear in the picture itself, being below 10, so they show in the shadow
        // alone.
        if (shadows) shadow.argb.push_back(index >= 1 && index <= 4 ? 0x80000000u : 0);
      }
      SheetImage image(base, std::move(picture));
      if (shadows) image.shadow = std::move(shadow);
      images.push_back(std::move(image));
    }
  return images;
}

}  // namespace

PakFixtureEntry BuildDefSheet(const std::string& sheetName, const DefSpec& def, int32_t f, bool shadows) {
  const std::vector<SheetImage> images = DefSheetImages(def, f, shadows);
  return BuildSheetEntry(sheetName, images, "DXT5", SheetPageSize(images));
}

PakStoredEntry StoreDefSheet(const std::string& sheetName, const DefSpec& def, int32_t f, bool shadows) {
  const std::vector<SheetImage> images = DefSheetImages(def, f, shadows);
  return StoreSheetEntry(sheetName, images, "DXT5", SheetPageSize(images));
}
