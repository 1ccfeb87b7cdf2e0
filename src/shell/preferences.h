// The user's preferences: one 216-byte block kept for the program's life and stored whole as
// "<user folder>/pref/z8prefs". Loaded once at start-up (repaired field by field, or recreated with
// defaults when the file is missing or of the wrong size) and written back when the options change.
// Game thread only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

// The block is the file's exact image: little-endian, no header.
struct Preferences {
  int32_t otherMoveSpeed;        // 0: heroes of players that are not a local human, 2..5
  int32_t ownMoveSpeed;          // 4: the local human's heroes, 1..4
  int32_t musicVolume;           // 8: 0..9
  int32_t soundVolume;           // 12: 0..9
  int32_t savedMusicVolume;      // 16
  int32_t savedSoundVolume;      // 20
  int32_t autosave;              // 24
  int32_t showPathBeforeWalk;    // 28
  int32_t warnEndOfTurn;         // 32
  int32_t quickCombat;           // 36
  int32_t campaignNarration;     // 40
  int32_t townScreenFlag;        // 44
  int32_t spellbookAnimation;    // 48
  int32_t mapScroll;             // 52: 0..2
  int32_t hideOtherMoves;        // 56
  int32_t autoCombat[5];         // 60..76: creatures, hero spells, catapult, ballista, first-aid tent
  int32_t hdDisplay;             // 80: 1 HD, 0 SD
  int32_t saveAtStart;           // 84
  int32_t flag88;                // 88
  int32_t value92;               // 92
  int32_t value96;               // 96
  int32_t saveAtExit;            // 100
  int32_t battleDisplay[3];      // 104..112: hex grid, cursor shadow, movement shadow
  int32_t sidePanelMode;         // 116: 0..2
  uint8_t unused120[27];         // 120
  uint8_t flag147;               // 147
  char playerTag[4];             // 148: three characters and a zero
  int32_t battleSpeed;           // 152: 0..2
  char receiveCompleteName[13];  // 156: "rmt" + tag + "rc.bin"
  char receiveDeltaName[13];     // 169: "rmt" + tag + "rd.bin"
  char sendCompleteName[13];     // 182: "rmt" + tag + "sc.bin"
  char playerName[21];           // 195
};
static_assert(std::endian::native == std::endian::little, "the preferences file is the block's image");
static_assert(sizeof(Preferences) == 216);
static_assert(offsetof(Preferences, hideOtherMoves) == 56);
static_assert(offsetof(Preferences, hdDisplay) == 80);
static_assert(offsetof(Preferences, saveAtExit) == 100);
static_assert(offsetof(Preferences, sidePanelMode) == 116);
static_assert(offsetof(Preferences, flag147) == 147);
static_assert(offsetof(Preferences, playerTag) == 148);
static_assert(offsetof(Preferences, battleSpeed) == 152);
static_assert(offsetof(Preferences, receiveCompleteName) == 156);
static_assert(offsetof(Preferences, receiveDeltaName) == 169);
static_assert(offsetof(Preferences, sendCompleteName) == 182);
static_assert(offsetof(Preferences, playerName) == 195);

constexpr size_t PREFERENCES_SIZE = sizeof(Preferences);

extern Preferences gPrefs;

// "<user folder>/pref/z8prefs".
std::string PreferencesPath();
void LoadPreferences();
// Writes the block through a temporary file; on failure prints the warning on standard error.
void SavePreferences();
void SetDefaultPreferences();
void SetDefaultGeneralOptions();
void SetDefaultCombatOptions();
void ValidatePreferences();
void GeneratePlayerTag();
// True when the text of the field (capacity bytes) ends inside it and is a plain file name (base/files.h)
// of letters, digits, '.', '_' and '-': a name that may be joined to a folder on every peer's system.
bool IsSafeNetworkFileName(const char* name, size_t capacity);
