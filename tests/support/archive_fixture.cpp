/*
 * Puts the HD renderer, LOD archives and PAK sheets in place for a test and reads the results
 * back. SetUp must run first, as it starts the graphics and names the localized folder;
 * OpenArchives then writes files under the test's home and has the resource manager load them.
 */
#include "support/archive_fixture.h"

#include "render/PakManager.h"
#include "render/bitmap16.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_namesets.h"
#include "shell/vorlix.h"

void ArchiveTest::SetUp() {
  GraphicsTest::SetUp();
  StartGraphics(windowWidth, windowHeight, 2);
  vorlix_initLocalizedNameSets();
  ResourceManager::SetLocFolder("data/LOC/EN/");
}

void ArchiveTest::TearDown() {
  ResourceManager::ResetForTests();
  EXPECT_EQ(vorlix_bitmapSheetCount(), 0u);
  GraphicsTest::TearDown();
}

void ArchiveTest::OpenArchives(const std::vector<LodFixtureEntry>& dataBitmaps,
                               const std::vector<LodFixtureEntry>& locBitmaps,
                               const std::vector<LodFixtureEntry>& dataSprites,
                               const std::vector<LodFixtureEntry>& locSprites) {
  // Takes the entries by value, so the placeholder goes into a copy and the caller's list stays as
  // it was.
  const auto write = [this](const char* path, std::vector<LodFixtureEntry> entries) {
    if (entries.empty()) entries.push_back({"placeholder", "x"});
    home.WriteFile(path, BuildLodArchive(entries));
  };
  write("data/z8bitmap.lod", dataBitmaps);
  write("data/LOC/EN/z8bitmap.lod", locBitmaps);
  write("data/z8sprite.lod", dataSprites);
  write("data/LOC/EN/z8sprite.lod", locSprites);
  testing::internal::CaptureStdout();
  ResourceManager::Init();
  testing::internal::GetCapturedStdout();
}

void ArchiveTest::InstallPak(PakManager*& pak, const char* path,
                             const std::vector<PakFixtureEntry>& entries) {
  // The old archive goes before its successor is opened at the path; deleting null does nothing,
  // so a first install works too.
  delete pak;
  testing::internal::CaptureStdout();
  pak = OpenPakFile(path, entries);
  testing::internal::GetCapturedStdout();
}

void ArchiveTest::OpenLogs() {
  vorlix_vorlixReport = 1;
  vorlix_tavReport = 1;
  testing::internal::CaptureStdout();
  vorlix_openLogs();
  testing::internal::GetCapturedStdout();
}

std::string ArchiveTest::Log() {
  return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/vorlix_log.txt");
}

std::string ArchiveTest::PublisherLog() {
  return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/tavrune_log.txt");
}

std::string ArchiveTest::CrashDump() {
  return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp");
}

// Adding 1 reads inside the SD pixel's block, not at its corner: at factor 2, SD (3, 5) is read at
// HD (7, 11). The target is filled with 0 first, so a spot the copy leaves undrawn reads as the
// cleared background.
uint32_t ArchiveTest::HDOf(Bitmap16Bit& b, int x, int y) {
  Bitmap16Bit target(b.Width, b.Height, "read back");
  target.FillRect(0, 0, b.Width, b.Height, 0);
  b.CopyClippedTo(0, 0, b.Width, b.Height, &target, 0, 0, 0);
  return TexturePixel(target.texture, x * vorlix_hdFactor + 1, y * vorlix_hdFactor + 1);
}
