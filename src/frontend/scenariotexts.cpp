/*
 * Fills three global arrays with pointers to the lines of text tables, through one template that
 * takes the number of lines from the array's own size.
 */
#include "frontend/scenariotexts.h"

#include <algorithm>

#include "game/tablerows.h"
#include "render/resourcemanager.h"
#include "render/textresource.h"

const char* gVictoryTexts[VICTORY_TEXT_COUNT] = {};
const char* gLossTexts[LOSS_TEXT_COUNT] = {};
const char* gTurnDurationTexts[TURN_DURATION_TEXT_COUNT] = {};

namespace {

// The first count lines of the table into texts; the table stays cached for the texts' sake.
template <int count>
bool KeepLines(const char* name, const char* (&texts)[count]) {
  TTextResource* table = ResourceManager::GetResource(name);
  if (!table) return TableError("Text table %s is missing.", name);
  // Checked before anything is copied, so a short table leaves the array untouched; only this path
  // gives the table back.
  if (!NeedLines(name, table->lines, count)) {
    ResourceManager::Release(table);
    return false;
  }
  std::copy_n(table->lines.begin(), count, texts);
  return true;
}

}  // namespace

bool LoadVictoryConditionTexts() {
  return KeepLines("vcdesc.txt", gVictoryTexts);
}

bool LoadLossConditionTexts() {
  return KeepLines("lcdesc.txt", gLossTexts);
}

bool LoadTurnDurationTexts() {
  return KeepLines("turndur.txt", gTurnDurationTexts);
}

// The pointers lead into cached tables, so they must not be used once the cache has been emptied.
void ForgetScenarioTextsForTests() {
  std::fill(std::begin(gVictoryTexts), std::end(gVictoryTexts), nullptr);
  std::fill(std::begin(gLossTexts), std::end(gLossTexts), nullptr);
  std::fill(std::begin(gTurnDurationTexts), std::end(gTurnDurationTexts), nullptr);
}
