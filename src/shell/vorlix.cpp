// The port start-up and shutdown.
#include <cstring>

#include "base/files.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "platform/crash.h"
#include "render/PakManager.h"
#include "shell/startupphases.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_namesets.h"
#include "shell/vorlix.h"

uint8_t vorlix_tavReport = 0;
uint8_t vorlix_vorlixReport = 0;
uint8_t vorlix_forceANGLE = 0;
// Rebuilt by vorlix_startUp from the configuration file and the command line together, so it is
// complete only once the file has been read.
uint32_t vorlix_configFlags = 0;

namespace vorlix_internal {
void ReserveTrackedBuffers();
void ResetTrackedBuffersForTests();
// Defined in vorlix_log.cpp; it also lets the last-chance handler show its box and write its dump
// once more.
void CloseLogsForTests();
}  // namespace vorlix_internal

namespace {

// Answers null when the file cannot be opened and leaves the reaction to CheckPaks. The archive is
// given the path as asked for, not the spelling found on disk.
PakManager* OpenPak(const std::string& path) {
  // Data folders made elsewhere may differ in letter case.
  std::string found = FindFileCaseInsensitive(path);
  FILE* file = fopen(found.empty() ? path.c_str() : found.c_str(), "rb");
  if (!file) return nullptr;
  return PakManager::open(file, path.c_str());
}

void CheckPaks() {
  VORLIX_ASSERT(spritePAK_com);
  VORLIX_ASSERT(bitmapPAK_com);
  VORLIX_ASSERT(spritePAK_loc);
  VORLIX_ASSERT(bitmapPAK_loc);
}

}  // namespace

// The order matters: the switches must be known before the logs open, the configuration read
// before the scale factor and archive names are chosen, and data/ found before anything is loaded
// from it.
void vorlix_startUp(int argc, char** argv) {
  // First, so that a failure in any later step already has its handler and a prepared dump path.
  vorlix_installLastChanceHandlers();
  vorlix_steamInit(argc, argv);
  vorlix_internal::ReserveTrackedBuffers();
  vorlix_initLocalizedNameSets();
  for (int i = 0; i < argc; ++i) {
    vorlix_logMessage(1, "**** arg%d=%s\n", i, argv[i]);
    if (strcmp(argv[i], "--TAVreport") == 0) vorlix_tavReport = 1;
    if (strcmp(argv[i], "--VORLIXreport") == 0) vorlix_vorlixReport = 1;
    if (strcmp(argv[i], "--forceANGLE") == 0) vorlix_forceANGLE = 1;
  }
  // The installer's shortcut and `make run` pass the switch; a start by hand without it is told so.
  if (!vorlix_forceANGLE)
    vorlix_assertFailedTelling("vorlix_forceANGLE",
                               "Ardentfall must be started with the switch --forceANGLE, as the installer's "
                               "shortcut and `make run` start it: ardentfall --forceANGLE",
                               __FILE__, __LINE__);
  // Passes on the two report switches, so it has to follow the argument loop.
  vorlix_openLogs();
  vorlix_logMessage(2, "**** VORLIX INIT ****\n");
  vorlix_logMessage(2, "**** ORIGINAL_SCREEN_WIDTH=%d\n", ORIGINAL_SCREEN_WIDTH);
  vorlix_logMessage(2, "**** ORIGINAL_SCREEN_HEIGHT=%d\n", ORIGINAL_SCREEN_HEIGHT);

  std::string folder = vorlix_getUserFolder();
  for (const char* sub : {"pref", "pref/data", "pref/games", "pref/maps"}) {
    std::string path = JoinPath(folder, sub);
    if (!DirectoryExists(path)) {
      printf("Creating folder : %s\n", path.c_str());
      MakeDirectories(path);
    }
  }
  vorlix_readConfigFile();

  // The log bits come from the configuration file, not from the report switches. With enableTavLog
  // and --forceANGLE the word is 1 | 4 = 5.
  vorlix_configFlags = 0;
  if (vorlix_config.enableTavLog) vorlix_configFlags |= CONFIG_TAVLOG;
  if (vorlix_config.enableVorlixLog) vorlix_configFlags |= CONFIG_VORLIXLOG;
  if (vorlix_forceANGLE) vorlix_configFlags |= CONFIG_FORCE_ANGLE;
  // Only ever lowers the factor to 2; without useX2 the value already in force stays.
  if (vorlix_config.useX2) vorlix_hdFactor = 2;

  // Every archive lies under data/ of the working folder: a start from elsewhere is told where to start.
  if (!DirectoryExists("data")) {
    const std::string message = "There is no data/ folder in " + GetCurrentFolder() +
                                ". Start Ardentfall in the folder that holds the game's data/ folder (`make run` "
                                "starts it in build/release, beside the sample data set it writes there).";
    VORLIX_HALT_TELLING(message.c_str());
  }
  vorlix_loadSpriteFlagsInfo();
  const char* factor = vorlix_hdFactor == 2 ? "x2" : "x3";
  std::string loc = vorlix_getLocFolder();
  // Lives until the function returns, so its span takes in the four openings and their check.
  StartupPhaseTimer archives(STARTUP_ARCHIVES);
  spritePAK_com = OpenPak(std::string("data/sprite_DXT_com_") + factor + ".pak");
  bitmapPAK_com = OpenPak(std::string("data/bitmap_DXT_com_") + factor + ".pak");
  // The folder and the name are joined as they stand, so loc must already end in a separator.
  spritePAK_loc = OpenPak(loc + "sprite_DXT_loc_" + factor + ".pak");
  bitmapPAK_loc = OpenPak(loc + "bitmap_DXT_loc_" + factor + ".pak");
  // Checked once all four have been tried; a null one ends the program here rather than at its
  // first use.
  CheckPaks();
}

void vorlix_shutDown() {
  // Requires a completed start-up: a second call would find the pointers null and fail the
  // assertion.
  CheckPaks();
  // Goes through the addresses of the globals so that the pointers themselves are cleared, not
  // copies of them.
  for (PakManager** pak : {&spritePAK_com, &bitmapPAK_com, &spritePAK_loc, &bitmapPAK_loc}) {
    delete *pak;
    *pak = nullptr;
  }
  vorlix_logMessage(2, "**** VORLIX TERMINATE ****\n");
  vorlix_cleanupAlloc(true);
  vorlix_steamShutdown();
}

// Has no CheckPaks, so it also works when no archive was opened: deleting a null pointer does
// nothing.
void vorlix_resetForTests() {
  vorlix_internal::CloseLogsForTests();
  vorlix_internal::ResetTrackedBuffersForTests();
  for (PakManager** pak : {&spritePAK_com, &bitmapPAK_com, &spritePAK_loc, &bitmapPAK_loc}) {
    delete *pak;
    *pak = nullptr;
  }
  vorlix_tavReport = vorlix_vorlixReport = vorlix_forceANGLE = 0;
  vorlix_configFlags = 0;
  vorlix_config = VorlixConfig();
  // Start-up never sets 3 itself, so a test that ran with useX2 would otherwise leave 2 to the
  // next one.
  vorlix_hdFactor = 3;
  vorlix_steamResetForTests();
}
