/*
 * Keeps the user's options in one global block, gPrefs, which the functions here fill, repair and
 * store in place. Loading copies the file into the block and validates it, or falls back to
 * defaults, which are validated and saved at once. The player tag is the source of the three
 * network file names, so a tag has to exist before the names are built. The renderer reaches the
 * volumes, the exit setting and the save function through hooks installed during static
 * initialization.
 */
#include "shell/preferences.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/files.h"
#include "base/random.h"
#include "platform/ticks.h"
#include "render/renderhooks.h"
#include "shell/filenames.h"
#include "shell/vorlix.h"

Preferences gPrefs;

namespace {
// The renderer's questions that this file answers (render/renderhooks.h), filled before main.
[[maybe_unused]] const bool kRenderHooksFilled = [] {
  // The hooks read gPrefs when they are called, so a changed option is seen without filling them
  // again.
  gRenderHooks.soundVolume = [] { return static_cast<int>(gPrefs.soundVolume); };
  gRenderHooks.musicVolume = [] { return static_cast<int>(gPrefs.musicVolume); };
  gRenderHooks.saveAtExit = [] { return gPrefs.saveAtExit != 0; };
  gRenderHooks.savePreferences = SavePreferences;
  return true;
}();
}  // namespace

namespace {

// Keeps the lowest bit, so any stored number becomes 0 or 1: 3 gives 1 and 2 gives 0.
int32_t Flag(int32_t v) { return v & 1; }

// A bad value is replaced, not clamped: a music volume of 12 becomes the repair value 5, not the
// limit 9.
void KeepInRange(int32_t& v, int32_t low, int32_t high, int32_t repair) {
  if (v < low || v > high) v = repair;
}

// Stops at the terminator or at the capacity. The cast matters because tolower is undefined for
// negative char values.
void LowerCase(char* text, size_t capacity) {
  for (size_t i = 0; i < capacity && text[i]; ++i) text[i] = static_cast<char>(tolower(static_cast<unsigned char>(text[i])));
}

template <size_t N>
void Terminate(char (&text)[N]) {
  text[N - 1] = '\0';
}

// Tag "AB7" with suffix "rc" gives "rmtab7rc.bin": 12 characters and a terminator, exactly the 13
// bytes of the field. A longer result would be cut by snprintf.
template <size_t N>
void BuildName(char (&out)[N], const char* suffix) {
  snprintf(out, N, "rmt%s%s.bin", gPrefs.playerTag, suffix);
  LowerCase(out, N);
}

// "rmt%src.bin", "rmt%srd.bin" and "rmt%ssc.bin" filled with the tag, in lower case.
void BuildNetworkNames() {
  BuildName(gPrefs.receiveCompleteName, "rc");
  BuildName(gPrefs.receiveDeltaName, "rd");
  BuildName(gPrefs.sendCompleteName, "sc");
}

}  // namespace

std::string PreferencesPath() { return JoinPath(JoinPath(vorlix_getUserFolder(), "pref"), "z8prefs"); }

bool IsSafeNetworkFileName(const char* name, size_t capacity) {
  const size_t length = strnlen(name, capacity);
  // A length equal to the capacity means no terminator was found, so the field is refused before
  // its text is used.
  if (length == capacity || !IsPlainFileName(std::string(name, length))) return false;
  // Beyond a plain name: only characters that every peer's system takes in a file name.
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (!isalnum(c) && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

void GeneratePlayerTag() {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Only three characters are written below, so this zero in the fourth byte ends the tag.
  memset(gPrefs.playerTag, 0, sizeof gPrefs.playerTag);
  // Unsigned sums: the tick count grows without bound and a signed sum would overflow.
  uint32_t s = static_cast<uint32_t>(Rand() % 999999) + 1 + vorlix_getTicks();
  gPrefs.playerTag[2] = kAlphabet[s % 36];
  s += static_cast<uint32_t>(Rand() % 999999) + 1 + vorlix_getTicks();
  gPrefs.playerTag[1] = kAlphabet[s % 36];
  s += static_cast<uint32_t>(Rand() % 999999) + 1 + vorlix_getTicks();
  // The remainder of 26 makes the first character a letter: a sum of 1000 leaves 12, 'M'. The
  // other two places use 36, where 1000 leaves 28, '2'.
  gPrefs.playerTag[0] = static_cast<char>('A' + s % 26);
}

void SetDefaultGeneralOptions() {
  gPrefs.spellbookAnimation = 1;
  gPrefs.showPathBeforeWalk = 1;
  gPrefs.warnEndOfTurn = 1;
  gPrefs.campaignNarration = 1;
  gPrefs.townScreenFlag = 1;
  gPrefs.mapScroll = 1;
  gPrefs.quickCombat = 0;
  gPrefs.otherMoveSpeed = 3;
  gPrefs.ownMoveSpeed = 2;
  gPrefs.hdDisplay = 1;
}

void SetDefaultCombatOptions() {
  // This option belongs to both groups of defaults, so resetting either group turns it on.
  gPrefs.spellbookAnimation = 1;
  for (int32_t& v : gPrefs.battleDisplay) v = 1;
  for (int32_t& v : gPrefs.autoCombat) v = 1;
  gPrefs.sidePanelMode = 0;
  gPrefs.battleSpeed = 0;
}

void SetDefaultPreferences() {
  SetDefaultGeneralOptions();
  SetDefaultCombatOptions();
  snprintf(gPrefs.playerName, sizeof gPrefs.playerName, "%s", "Player");
  gPrefs.musicVolume = gPrefs.savedMusicVolume = 5;
  gPrefs.soundVolume = gPrefs.savedSoundVolume = 5;
  gPrefs.autosave = 1;
  gPrefs.hideOtherMoves = 0;
  gPrefs.flag88 = 1;
  gPrefs.value92 = gPrefs.value96 = 10;
  gPrefs.saveAtExit = 1;
  gPrefs.saveAtStart = 1;
  GeneratePlayerTag();
  // The names contain the tag, so this has to follow GeneratePlayerTag.
  BuildNetworkNames();
  gPrefs.flag147 = 0;
}

void ValidatePreferences() {
  Preferences& p = gPrefs;
  for (int32_t* v : {&p.showPathBeforeWalk, &p.warnEndOfTurn, &p.quickCombat, &p.campaignNarration,
                     &p.townScreenFlag, &p.battleDisplay[0], &p.battleDisplay[1], &p.battleDisplay[2],
                     &p.autoCombat[0], &p.autoCombat[1], &p.autoCombat[2], &p.autoCombat[3], &p.autoCombat[4],
                     &p.autosave, &p.hideOtherMoves, &p.flag88, &p.saveAtExit, &p.saveAtStart,
                     &p.spellbookAnimation})
    *v = Flag(*v);
  p.flag147 &= 1;
  KeepInRange(p.sidePanelMode, 0, 2, 0);
  KeepInRange(p.battleSpeed, 0, 2, 0);
  KeepInRange(p.mapScroll, 0, 2, 1);
  KeepInRange(p.otherMoveSpeed, 2, 5, 3);
  KeepInRange(p.ownMoveSpeed, 1, 4, 2);
  KeepInRange(p.musicVolume, 0, 9, 5);
  KeepInRange(p.soundVolume, 0, 9, 5);
  // The saved volumes in the file are not used; they are taken from the volumes just repaired, so
  // this must come after the range checks.
  p.savedMusicVolume = p.musicVolume;
  p.savedSoundVolume = p.soundVolume;
  // Texts from the file end where their fields end, whatever the file held.
  Terminate(p.playerTag);
  Terminate(p.receiveCompleteName);
  Terminate(p.receiveDeltaName);
  Terminate(p.sendCompleteName);
  Terminate(p.playerName);
  LowerCase(p.receiveCompleteName, sizeof p.receiveCompleteName);
  LowerCase(p.receiveDeltaName, sizeof p.receiveDeltaName);
  LowerCase(p.sendCompleteName, sizeof p.sendCompleteName);
  // strlen relies on the terminators set above.
  if (strlen(p.playerTag) < 3) GeneratePlayerTag();
  // The names become paths in the user folder: a name that could leave it is rebuilt from the tag.
  bool safe = true;
  for (const char* name : {p.receiveCompleteName, p.receiveDeltaName, p.sendCompleteName}) {
    // The loop goes on after a bad name so that each one is logged; a single bad name has all
    // three rebuilt. One size serves because the three fields are equally long.
    if (IsSafeNetworkFileName(name, sizeof p.receiveCompleteName)) continue;
    LogRefusedFileName("Preferences file z8prefs", name);
    safe = false;
  }
  if (!safe) {
    // The tag goes into every rebuilt name, so it must pass the same test. A tag such as "A/B" has
    // the right length but would make the new names fail again.
    if (!IsSafeNetworkFileName(p.playerTag, sizeof p.playerTag) || strlen(p.playerTag) != 3) GeneratePlayerTag();
    BuildNetworkNames();
  }
}

void LoadPreferences() {
  // Fields that the defaults do not set, such as unused120, are therefore zero in a newly written
  // file.
  memset(&gPrefs, 0, sizeof gPrefs);
  std::string bytes;
  RemoveStaleTemporaryFiles(PreferencesPath());
  // Checked by its size first: a file of any other size is not read at all.
  if (ReadFileBounded(PreferencesPath(), PREFERENCES_SIZE, bytes) && bytes.size() == PREFERENCES_SIZE) {
    memcpy(&gPrefs, bytes.data(), PREFERENCES_SIZE);
    // Repairs stay in memory here; the file keeps its old values until the next SavePreferences.
    ValidatePreferences();
    return;
  }
  SetDefaultPreferences();
  ValidatePreferences();
  SavePreferences();
}

void SavePreferences() {
  // A failed write only prints a warning: the options in memory stay in force and the caller is
  // not told.
  if (!WriteFileAtomic(PreferencesPath(), &gPrefs, sizeof gPrefs))
    fprintf(stderr, "Warning: Unable to write z8prefs file! Please check permissions on directories.\n");
}
