/*
 * Keeps three tables of pointers to lines of text resources and looks names and remarks up in them
 * by index. A loader gets its resources, has the line counts checked and copies the pointers, so a
 * loaded resource must stay referenced while the tables are in use.
 */
#include "adventure/objecttexts.h"

#include "render/resourcemanager.h"
#include "render/textresource.h"

namespace {

const char* gCreatureGenerator1[CREATURE_GENERATOR_1_NAMES];
const char* gCreatureGenerator4[CREATURE_GENERATOR_4_NAMES];
const char* gExtraInfo[EXTRA_INFO_LINES];

// Copies pointers, not text. The callers check the line count with NeedLines first, as this loop
// reads N lines without a test of its own.
template <int N>
void Keep(const TextLines& lines, const char* (&table)[N]) {
  for (int i = 0; i < N; ++i) table[i] = lines[static_cast<size_t>(i)];
}

// N comes from the table itself, so the bound follows its declared size; a null entry, as before
// loading, also gives "".
template <int N>
const char* Line(const char* (&table)[N], int index) {
  if (index < 0 || index >= N || !table[index]) return "";
  return table[index];
}

// A table whose lines the run keeps: a failed read gives its reference back, so the cache may drop it.
// A missing one has had the resource manager's message; the start-up log names it too.
TTextResource* GetLines(const char* name) {
  TTextResource* text = ResourceManager::GetResource(name);
  if (!text) TableError("Text table %s is missing.", name);
  return text;
}

}  // namespace

// Both inputs are checked before either table is written, so a short second one leaves both as
// they were.
bool FillCreatureGeneratorNames(const TextLines& oneCreature, const TextLines& fourCreatures) {
  if (!NeedLines("crgen1.txt", oneCreature, CREATURE_GENERATOR_1_NAMES)) return false;
  if (!NeedLines("crgen4.txt", fourCreatures, CREATURE_GENERATOR_4_NAMES)) return false;
  Keep(oneCreature, gCreatureGenerator1);
  Keep(fourCreatures, gCreatureGenerator4);
  return true;
}

bool FillExtraInfoText(const TextLines& lines) {
  if (!NeedLines("xtrainfo.txt", lines, EXTRA_INFO_LINES)) return false;
  Keep(lines, gExtraInfo);
  return true;
}

bool LoadCreatureGeneratorNames() {
  TTextResource* one = GetLines("crgen1.txt");
  if (!one) return false;
  TTextResource* four = GetLines("crgen4.txt");
  if (!four) {
    ResourceManager::Release(one);
    return false;
  }
  // On success both references are kept on purpose, because the tables now point into these lines;
  // each failure path releases what was obtained.
  if (FillCreatureGeneratorNames(one->lines, four->lines)) return true;
  ResourceManager::Release(four);
  ResourceManager::Release(one);
  return false;
}

bool LoadExtraInfoText() {
  TTextResource* text = GetLines("xtrainfo.txt");
  if (!text) return false;
  if (FillExtraInfoText(text->lines)) return true;
  ResourceManager::Release(text);
  return false;
}

const char* CreatureGeneratorName(int subtype) {
  return Line(gCreatureGenerator1, subtype);
}

const char* FourCreatureGeneratorName(int subtype) {
  return Line(gCreatureGenerator4, subtype);
}

const char* ExtraInfoText(int line) {
  return Line(gExtraInfo, line);
}

void ClearObjectTextsForTests() {
  // The loop variable is a reference to the pointer, so the table entry itself is cleared and not
  // a copy.
  for (const char*& text : gCreatureGenerator1) text = nullptr;
  for (const char*& text : gCreatureGenerator4) text = nullptr;
  for (const char*& text : gExtraInfo) text = nullptr;
}
