// The front end's screens over the shell's test art with a game state: the managers open on the shared
// screen, the general text table read, a fresh game in gpGame, and the maps and games folders emptied
// before and after. Maps are written into the working folder's "data/maps/EN", saved games into the user
// folder's "pref/games".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/text_compare.h"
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
#include "support/bitmap8_writer.h"
#include "support/bitmap_writer.h"
#include "support/def_writer.h"
#include "support/sample_bitmaps.h"
#include "support/sample_hd.h"
#include "support/saved_games.h"
#include "support/scenario_files.h"
#include "support/sheet_writer.h"
#include "support/shell_art.h"
#include "support/widget_art.h"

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
  // The selection screen's art as plain stand-ins: the tests look at what it does, not at its pictures.
  void AddArt(ExtraArt& art) override {
    ShellArtTest::AddArt(art);
    AddPlainSprites(art, {{"scnrmpsz.def", 5}, {"itgflags.def", 8}, {"scnrvict.def", 12}, {"scnrloss.def", 4},
                          {"scsmbut.def", 4},  {"scmdbut.def", 4},  {"sclgbut.def", 4},   {"scxlbut.def", 4},
                          {"scalbut.def", 4},  {"scbutt1.def", 4},  {"scbutt2.def", 4},   {"scbutt3.def", 4},
                          {"scbutt4.def", 4},  {"scbutt5.def", 4},  {"gspbut3.def", 4},   {"gspbut4.def", 4},
                          {"gspbut5.def", 4},  {"gspbut6.def", 4},  {"gspbut7.def", 4},   {"gspbutt.def", 4},
                          {"scnrbeg.def", 4},  {"scnrlod.def", 4},  {"scnrsav.def", 4},   {"scnrback.def", 4},
                          {"SlideBuV.def", 5},  {"gspbut2.def", 4}});
    // The advanced options page: the flags, handicap plates, arrows, turn slider and the rows' pictures.
    for (const char* letter : {"r", "b", "y", "g", "o", "p", "t", "s"})
      AddPlainSprites(art, {{ToUpperAscii(std::string("AOFLGB") + letter + ".DEF"), 3},
                            {std::string("adopb2") + letter + ".def", 3}});
    AddPlainSprites(art, {{"adoplfa.def", 3}, {"adoprta.def", 3}, {"SlideBuH.def", 5}, {"ScnrStar.def", 18},
                          {"itpa.def", 18}});
    // The lobby's chat panel.
    AddPlainPictures(art, {"CHATPLUG.pcx", "ircentry.pcx"});
    // The high scores' window and name dialog, built but not drawn by the tests of their rules (the windows
    // that run and draw are tested on the sample set's art).
    AddPlainSprites(art, {{"HiScCam.def", 4}, {"HiScExt.def", 4}, {"HiScRes.def", 4}, {"HiScSta.def", 4},
                          {"mubchck.def", 4}});
    // The multiplayer window and its dialogs.
    AddPlainSprites(art, {{"muBhot.def", 4}, {"mubonl.def", 4}, {"muBsrch.def", 4}, {"mubcanc.def", 4},
                          {"muGstat.def", 3}});
    ExtraArt words;
    AddPlainSprites(words, {{"muBhost.def", 4}, {"muBjoin.def", 4}});
    art.locSprites = words.dataSprites;
    art.locSpriteSheets = words.spriteSheets;
    AddPlainPictures(art, {"GSelPop1.pcx", "gsstrip.pcx", "SCSelBck.pcx", "HighName.pcx", "hiscore.pcx",
                           "hiscore2.pcx", "mupopup.pcx", "mumap.pcx", "MuDialog.pcx", "muhotsea.pcx",
                           "AdvOptBk.pcx", "hpsrand0.pcx", "hpsrand1.pcx", "hpsrand6.pcx", "adoprpnl.pcx",
                           "adopbpnl.pcx", "adopypnl.pcx", "adopgpnl.pcx", "adopopnl.pcx", "adopppnl.pcx",
                           "adoptpnl.pcx", "adopspnl.pcx"});
    for (const char* name : {"gamselb0.pcx", "gamselb1.pcx"}) {
      std::vector<uint32_t> rgb(static_cast<size_t>(8 * 6), 0x203040);
      art.dataBitmaps.push_back({name, BuildBitmap24Entry(8, 6, rgb)});
      const std::string sheet = ToUpperAscii(std::string(name).substr(0, std::strlen(name) - 4));
      SheetPicture picture;
      picture.width = 8 * vorlix_hdFactor;
      picture.height = 6 * vorlix_hdFactor;
      picture.argb.assign(static_cast<size_t>(picture.width) * picture.height, 0xFF203040u);
      const SheetImage image(sheet, picture);
      art.bitmapSheets.push_back(BuildSheetEntry(sheet, {image}, "DXT1", SheetPageSize({image})));
    }
  }
  // Plain sprites of 16 x 16 frames, one colour a frame, with their HD sheets.
  static void AddPlainSprites(ExtraArt& art, const std::vector<std::pair<std::string, int>>& sprites) {
    for (const auto& [name, frames] : sprites) {
      const std::string sheet = ToUpperAscii(name.substr(0, name.size() - 4));
      DefSpec def;
      def.type = 71;
      def.width = 16;
      def.height = 16;
      def.palette = WidgetArtPalette();
      DefGroupSpec group;
      for (int i = 0; i < frames; ++i) {
        DefFrameSpec frame;
        frame.name = sheet.substr(0, 6) + std::to_string(i) + ".pcx";
        frame.format = 1;
        frame.stored = {16, 16, std::vector<uint8_t>(256, static_cast<uint8_t>(100 + i))};
        group.frames.push_back(frame);
      }
      def.groups = {group};
      art.dataSprites.push_back({name, BuildDefEntry(def)});
      art.spriteSheets.push_back(BuildDefSheet(sheet, def, vorlix_hdFactor));
    }
  }
  // Plain 8-bit pictures of 20 x 20, with their HD sheets.
  static void AddPlainPictures(ExtraArt& art, const std::vector<std::string>& pictures) {
    const std::vector<uint8_t> pixels(20 * 20, 200);
    std::map<std::string, std::vector<SheetImage>> sheets;
    for (const std::string& name : pictures) {
      art.dataBitmaps.push_back({name, BuildBitmap8Entry(20, 20, pixels, WidgetArtPalette())});
      const std::string image = ToUpperAscii(name.substr(0, name.size() - 4));
      sheets[vorlix_bitmapSheetName(image.c_str(), false, false)].push_back(
          SheetImage(image, ArtPicture(20, 20, pixels, WidgetArtPalette(), vorlix_hdFactor)));
    }
    for (const auto& [sheet, images] : sheets)
      art.bitmapSheets.push_back(BuildSheetEntry(sheet, images, "DXT5", 256));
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
