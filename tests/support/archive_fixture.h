// Tests of the art loaded from the archives: graphics started at HD factor 2 (GraphicsTest), the name
// lists filled, LOD archives written and opened for the resource manager, and HD sheets installed in the
// PAK archives, the way the program has them. The logs, the crash report and the HD picture of a bitmap
// can be read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/graphics_fixture.h"
#include "support/lod_writer.h"
#include "support/pak_writer.h"

class Bitmap16Bit;
class PakManager;

class ArchiveTest : public GraphicsTest {
 protected:
  void SetUp() override;
  // Empties the cache (the bitmaps and sprites hold sheets whose pages are textures) before the graphics
  // go, and checks that no bitmap sheet was left behind.
  void TearDown() override;

  // Writes the four LOD archives (one that is given no entries gets a placeholder, since an empty
  // archive does not open) and opens them with ResourceManager::Init.
  void OpenArchives(const std::vector<LodFixtureEntry>& dataBitmaps,
                    const std::vector<LodFixtureEntry>& locBitmaps,
                    const std::vector<LodFixtureEntry>& dataSprites = {},
                    const std::vector<LodFixtureEntry>& locSprites = {});
  // Replaces a PAK archive of the HD layer by one holding these entries.
  static void InstallPak(PakManager*& pak, const char* path, const std::vector<PakFixtureEntry>& entries);

  // Opens both log files, so that a halt's lines can be read.
  static void OpenLogs();
  std::string Log();
  std::string PublisherLog();
  std::string CrashDump();

  // The bitmap's HD picture drawn into a fresh target bitmap of its size, read back at SD pixel (x, y).
  static uint32_t HDOf(Bitmap16Bit& b, int x, int y);

  // The window SetUp starts the graphics for (640 x 480 at HD factor 2 unless a fixture asks for another).
  int windowWidth = 640;
  int windowHeight = 480;
};
