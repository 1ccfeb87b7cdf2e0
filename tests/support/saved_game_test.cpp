/*
 * Holds a running game for a test and carries it to and from save bytes, either back into that
 * game or into a throwaway one whose sections are logged. A fresh game must exist before building,
 * saving or loading, since all three go through its pointer.
 */
#include "support/saved_game_test.h"

#include <memory>

#include "support/map_fixture.h"

void SavedGameTest::SetUp() {
  GameTest::SetUp();
}

void SavedGameTest::FreshGame() {
  game = std::make_unique<type_game>();
  gpGame = game.get();
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
  gInCampaign = 0;
  gVisibilityMap.clear();
}

void SavedGameTest::Build(const FullGameSpec& spec) {
  BuildFullGame(*game, spec);
}

std::string SavedGameTest::Saved() {
  std::string bytes;
  EXPECT_TRUE(SaveGameBytes(*game, bytes));
  return bytes;
}

int SavedGameTest::Load(const std::string& bytes, std::string* error) {
  gzFile stream = OpenBytesAsGz(bytes);
  if (!stream) return -2;
  int result = game->ReadGame(stream, error);
  gzclose(stream);
  return result;
}

std::vector<type_save_section> SavedGameTest::Sections(const std::string& bytes, std::string* error) {
  std::vector<type_save_section> sections;
  gzFile stream = OpenBytesAsGz(bytes);
  if (!stream) return sections;
  auto separate = std::make_unique<type_game>();
  type_saved_globals globals;
  std::string why;
  // A read that fails part way may already have logged sections, so they are dropped; the reason
  // still reaches error.
  if (ReadSavedGame(stream, *separate, globals, why, &sections) < 0) sections.clear();
  gzclose(stream);
  if (error) *error = why;
  return sections;
}

type_save_section SavedGameTest::Section(const std::vector<type_save_section>& sections, const std::string& name) {
  for (const type_save_section& section : sections) {
    if (section.name == name) return section;
  }
  // ADD_FAILURE marks the test failed but lets it run on, hence the empty section returned below.
  ADD_FAILURE() << "no section " << name;
  return type_save_section{};
}

void ExpectSameBytes(const std::string& actual, const std::string& expected, const char* what) {
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  EXPECT_TRUE(actual == expected) << what << ": " << actual.size() << " bytes against " << expected.size()
                                  << ", the first difference at offset " << at;
}
