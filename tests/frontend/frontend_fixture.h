// The front end's screens over the shell's test art with a game state: the managers open on the shared
// screen, the general text table read, a fresh game in gpGame, and the maps and games folders emptied
// before and after. Maps are written into the working folder's "data/maps/EN", saved games into the user
// folder's "pref/games".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/selectionwindow.h"
#include "game/game.h"
#include "game/savegame.h"
#include "render/bitmap16.h"
#include "render/vorlix_hdassets.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/sideareas.h"
#include "shell/vorlix.h"
#include "support/sample_hd.h"
#include "support/saved_games.h"
#include "support/scenario_files.h"
#include "support/shell_art.h"

class FrontEndTest : public ShellArtTest {
 protected:
  void SetUp() override {
    ShellArtTest::SetUp();
    OpenManagers();
    ASSERT_TRUE(LoadGeneralText());
    gpGame = &game;
    SetCurrentPlayer(0);
    std::string error;
    ASSERT_TRUE(WriteMenuHdAssets(".", error)) << error;
    // The menu's backdrop with its borders, which the menus draw under their windows.
    mainBack = new Bitmap16Bit("credits.pcx", 8, 8);
    vorlix_loadMenuBorders();
    ClearFolders();
  }
  void TearDown() override {
    ClearFolders();
    vorlix_releaseMenuBorders();
    delete mainBack;
    mainBack = nullptr;
    ReleaseSideAreaArt();
    gDialogHooks = DialogHooks{};
    gSelectionWindow = nullptr;
    gCampaignListFlag = 0;
    gNoSavedGamesNotice = 0;
    gGameType = 0;
    gInCampaign = 0;
    ResetGameGlobalsForTests();
    ShellArtTest::TearDown();
  }
  static std::string MapsFolder() { return "data/maps/EN"; }
  static std::string GamesFolder() { return std::string(vorlix_getUserFolder()) + "/pref/games"; }
  static void ClearFolders() {
    std::error_code ec;
    std::filesystem::remove_all(MapsFolder(), ec);
    std::filesystem::remove_all(GamesFolder(), ec);
  }
  // A map of the header alone, named and sized, in the maps folder.
  static void WriteMap(const std::string& file, MapHeaderSpec header) {
    std::string error;
    ASSERT_TRUE(WriteHeaderOnlyMap(MapsFolder() + "/" + file, header, error)) << error;
  }
  static MapHeaderSpec Header(const std::string& name, uint32_t size) {
    MapHeaderSpec h = FourwaysHeader();
    h.name = name;
    h.size = size;
    return h;
  }
  // The running game saved under the file name in the games folder, on a map of 36 (the game made new at
  // the first save, its day kept).
  void WriteSave(const std::string& file) {
    if (game.map.cells.empty()) {
      const int32_t day = game.day;
      game.ResetForNewGame();
      game.day = day;
      game.header.formatId = MAP_FORMAT_ID;
      game.header.mapSize = 36;
      game.map.Allocate(36, false);
    }
    std::string bytes;
    ASSERT_TRUE(SaveGameBytes(game, bytes));
    std::filesystem::create_directories(GamesFolder());
    std::ofstream(GamesFolder() + "/" + file, std::ios::binary) << GzipBytes(bytes);
  }
  // The file names of the rows of the view, in order.
  static std::vector<std::string> RowFiles(const TSingleSelectionWindow& window) {
    std::vector<std::string> files;
    for (int32_t row = 0; row < static_cast<int32_t>(window.rowIndex.size()); ++row)
      files.push_back(window.RowEntry(row)->setup.mapFileName);
    return files;
  }

  type_game game;
};
