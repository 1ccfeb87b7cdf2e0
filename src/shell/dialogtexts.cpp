// The dialog text table: labels of the hero screen, kingdom overview, shipyard, thieves guild, tavern,
// town gate and blacksmith, read from "jktext.txt" by fixed line numbers.
#include "game/tablerows.h"
#include "render/resourcemanager.h"
#include "render/textresource.h"
#include "shell/herowindow.h"
#include "shell/vorlix.h"
#include "shell/widget.h"

namespace {

// The window keys.
enum : int16_t {
  KEY_HERO_SCREEN = 6,
  KEY_OVERVIEW = 9,
  KEY_SHIPYARD = 12,
  KEY_THIEVES_GUILD = 14,
  KEY_TAVERN = 22,
  KEY_TOWN_GATE = 24,
  KEY_BLACKSMITH = 25,
};

}  // namespace

DialogTextEntry gDialogTexts[DIALOG_TEXT_COUNT] = {
    {KEY_HERO_SCREEN, 101, ""},   {KEY_HERO_SCREEN, 102, ""},   {KEY_HERO_SCREEN, 103, ""},
    {KEY_HERO_SCREEN, 104, ""},   {KEY_HERO_SCREEN, 105, ""},   {KEY_HERO_SCREEN, 106, ""},
    {KEY_HERO_SCREEN, 107, ""},   {KEY_HERO_SCREEN, 108, ""},   {KEY_HERO_SCREEN, 109, ""},
    {KEY_OVERVIEW, 41, ""},       {KEY_SHIPYARD, 1, ""},        {KEY_SHIPYARD, 2, ""},
    {KEY_THIEVES_GUILD, 800, ""}, {KEY_THIEVES_GUILD, 801, ""}, {KEY_THIEVES_GUILD, 802, ""},
    {KEY_THIEVES_GUILD, 803, ""}, {KEY_THIEVES_GUILD, 804, ""}, {KEY_THIEVES_GUILD, 805, ""},
    {KEY_THIEVES_GUILD, 806, ""}, {KEY_THIEVES_GUILD, 807, ""}, {KEY_THIEVES_GUILD, 604, ""},
    {KEY_THIEVES_GUILD, 605, ""}, {KEY_THIEVES_GUILD, 606, ""}, {KEY_THIEVES_GUILD, 607, ""},
    {KEY_THIEVES_GUILD, 608, ""}, {KEY_THIEVES_GUILD, 609, ""}, {KEY_THIEVES_GUILD, 610, ""},
    {KEY_THIEVES_GUILD, 611, ""}, {KEY_THIEVES_GUILD, 612, ""}, {KEY_THIEVES_GUILD, 620, ""},
    {KEY_THIEVES_GUILD, 621, ""}, {KEY_THIEVES_GUILD, 622, ""}, {KEY_TAVERN, 1, ""},
    {KEY_TAVERN, 3, ""},          {KEY_TOWN_GATE, 1, ""},       {KEY_TOWN_GATE, 2, ""},
    {KEY_BLACKSMITH, 2, ""},
};

// Indexes into the table's lines, counted from 0. The blocks are separated by lines that no row
// uses: 10, 12, 15, 36, 39 and 42.
const int kDialogTextLines[DIALOG_TEXT_COUNT] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,                                               // hero screen
    11,                                                                              // overview
    13, 14,                                                                          // shipyard
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,  // thieves guild
    37, 38,                                                                          // tavern
    40, 41,                                                                          // town gate
    43,                                                                              // blacksmith
};

// A missing table ends the load with TableError's answer. A table that is merely too short still
// succeeds: its absent rows get an empty text and are counted for a single log message.
bool LoadDialogTexts() {
  TTextResource* table = ResourceManager::GetResource(DIALOG_TEXT_TABLE);
  if (!table) return TableError("Text table %s is missing.", DIALOG_TEXT_TABLE);
  // The reference is kept for the run: the texts point into the table, which the orderly exit frees.
  const size_t lineCount = table->lines.size();
  int missing = 0;
  for (int i = 0; i < DIALOG_TEXT_COUNT; ++i) {
    const size_t line = static_cast<size_t>(kDialogTextLines[i]);
    if (line < lineCount && table->lines[line]) {
      gDialogTexts[i].text = table->lines[line];
    } else {
      gDialogTexts[i].text = "";
      ++missing;
    }
  }
  if (missing)
    vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Text table %s has %zu lines: %d dialog texts are empty.\n",
                      DIALOG_TEXT_TABLE, lineCount, missing);
  return true;
}

// The commands travel through the window's linked widgets, so those must be in the list before the
// call. The text pointer itself is the command's value, and nothing is redrawn here.
void SetDialogTextsFromTable(heroWindow* window, int16_t key) {
  if (!window) return;
  for (const DialogTextEntry& entry : gDialogTexts) {
    if (entry.key == key)
      window->SendCommand(WIDGET_CMD_SET_TEXT, entry.widgetId, reinterpret_cast<intptr_t>(entry.text));
  }
}

// Drops the pointers into a loaded table, so that no row refers to it any longer.
void ResetDialogTextsForTests() {
  for (DialogTextEntry& entry : gDialogTexts) entry.text = "";
}
