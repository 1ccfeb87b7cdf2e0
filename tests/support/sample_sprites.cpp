#include "support/sample_multiplayer_art.h"
#include "support/sample_options_art.h"
#include "support/sample_scores_art.h"
#include "support/sample_sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "render/bitmaphd.h"
#include "support/at_once.h"
#include "support/sample_adventure_art.h"
#include "support/sample_battle_art.h"
#include "support/sample_bitmaps.h"
#include "support/sample_dialogs.h"
#include "support/sample_heroscreen_art.h"
#include "support/sample_trade_art.h"
#include "support/sample_overview.h"
#include "support/sample_quickview_art.h"
#include "support/sample_viewworld_art.h"
#include "support/sample_map_sprites.h"
#include "support/sample_shell_art.h"
#include "support/sample_spellbook_art.h"
#include "support/sample_town_art.h"
#include "support/sheet_writer.h"
#include "support/sample_creature_window.h"
#include "support/sample_recruit_art.h"
#include "support/sample_altar_windows.h"
#include "support/sample_campaigns.h"
#include "support/sample_selection_art.h"
#include "support/sample_market_art.h"
#include "support/sample_town_shops.h"
#include "support/sample_town_windows.h"
#include "support/sample_town_commands.h"

void ShadedBall(Canvas8& c, int cx, int cy, int r, uint8_t ramp, int light, int slope) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) {
      const int dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy <= r * r)
        c.Set(x, y, ArtShade(ramp, std::clamp(light - (dx + dy) * slope / std::max(r, 1), 0, 31)));
    }
}

namespace {

DefFrameSpec Frame(const std::string& name, int format, const Canvas8& c, int fullW = 0, int fullH = 0,
                   int x = 0, int y = 0) {
  DefFrameSpec f;
  f.name = name;
  f.format = format;
  f.stored = c.p;
  f.fullWidth = fullW;
  f.fullHeight = fullH;
  f.croppedX = x;
  f.croppedY = y;
  return f;
}

DefSpec Sprite(uint32_t type, uint32_t w, uint32_t h, std::vector<DefGroupSpec> groups) {
  DefSpec d;
  d.type = type;
  d.width = w;
  d.height = h;
  d.palette = SampleArtPalette();
  d.groups = std::move(groups);
  return d;
}

Canvas8 MissingCard() {
  Canvas8 c(32, 32);
  c.Fill(2, 2, 28, 28, ArtShade(ART_GREY, 18));
  for (int i = 4; i < 28; ++i) {
    c.Fill(i - 1, i - 1, 3, 2, ArtShade(ART_RED, 26));
    c.Fill(30 - i, i - 1, 3, 2, ArtShade(ART_RED, 26));
  }
  c.Shadow(2, 2, 1);
  return c;
}

// The pointer: a gold arrow, with a gem on it over a widget.
Canvas8 Arrow(bool overWidget) {
  Canvas8 c(32, 32);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x <= y * 3 / 5; ++x) c.Set(x + 1, y + 1, ArtShade(ART_GOLD, 28 - y / 2));
  c.Fill(5, 14, 4, 12, ArtShade(ART_GOLD, 14));
  if (overWidget) c.Fill(4, 8, 4, 4, ArtShade(ART_RED, 28));
  c.Shadow(2, 2, 1);
  return c;
}

// The spell cursor: a four-pointed spark that turns and pulses over its frames (the set animates).
Canvas8 Spark(int frame) {
  Canvas8 c(32, 32);
  const int reach = 9 + (frame % 3) * 2;
  const bool diagonal = frame % 2 == 1;
  for (int i = -reach; i <= reach; ++i) {
    const int shade = 30 - std::abs(i);
    if (diagonal) {
      c.Fill(15 + i, 15 + i, 2, 2, ArtShade(ART_BLUE, shade));
      c.Fill(15 + i, 15 - i, 2, 2, ArtShade(ART_BLUE, shade));
    } else {
      c.Fill(15 + i, 15, 2, 2, ArtShade(ART_BLUE, shade));
      c.Fill(15, 15 + i, 2, 2, ArtShade(ART_BLUE, shade));
    }
  }
  c.Fill(13, 13, 6, 6, ArtShade(ART_GOLD, 30));
  c.Shadow(2, 2, 1);
  return c;
}

// A button face of 64 x 30: its frame 0 up, 1 pressed, 2 disabled, 3 lit; mark is a check or a cross.
Canvas8 Button(bool check, int state) {
  Canvas8 c(64, 30);
  const uint8_t ramp = state == 2 ? ART_GREY : check ? ART_GREEN : ART_RED;
  const int lift = state == 1 ? -6 : state == 3 ? 4 : 0, shift = state == 1 ? 1 : 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool rim = x < 2 || y < 2 || x > 61 || y > 27;
      c.Set(x, y, rim ? ArtShade(ART_GOLD, 20 + lift) : ArtShade(ART_BROWN, 10 + y / 4 + lift));
    }
  for (int i = 0; i < 14; ++i) {
    if (check) {
      const int x = 24 + i, y = i < 5 ? 14 + i : 19 - (i - 5);
      c.Fill(x + shift, y + shift, 2, 3, ArtShade(ramp, 28 + lift));
    } else {
      c.Fill(25 + i + shift, 8 + i + shift, 2, 2, ArtShade(ramp, 28 + lift));
      c.Fill(38 - i + shift, 8 + i + shift, 2, 2, ArtShade(ramp, 28 + lift));
    }
  }
  return c;
}

// Piece n of the dialog border: corners 0 to 3, left and right edges 4 and 5, top and bottom 6 and 7.
Canvas8 BorderPiece(int n, uint8_t ramp) {
  Canvas8 c(64, 64);
  const bool left = n == 0 || n == 2 || n == 4, right = n == 1 || n == 3 || n == 5;
  const bool top = n == 0 || n == 1 || n == 6, bottom = n == 2 || n == 3 || n == 7;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool band = (left && x < 8) || (right && x >= 56) || (top && y < 8) || (bottom && y >= 56);
      const bool line = (left && x == 9) || (right && x == 54) || (top && y == 9) || (bottom && y == 54);
      if (band) c.Set(x, y, ArtShade(ramp, 14 + (x + y) % 6));
      if (line) c.Set(x, y, ArtShade(ART_GOLD, 27));
    }
  return c;
}

// A mine: a dark mouth in a hill of stone, its shadow (code 4) and faint shadow (code 1) to the right, a
// selection ring (code 5).
Canvas8 Mine(bool open) {
  Canvas8 c(64, 32);
  for (int y = 6; y < 30; ++y) {
    const int half = (y - 4) * 5 / 4;
    for (int x = 30 - half; x < 30 + half; ++x) c.Set(x, y, ArtShade(ART_GREY, 8 + ArtNoise(x, y, 5) / 32));
  }
  c.Fill(24, 18, 12, 12, open ? ArtShade(ART_BROWN, 2) : ArtShade(ART_BROWN, 12));
  c.Ring(5);
  c.Shadow(4, 1, 4);
  c.Shadow(6, 1, 1);
  return c;
}

Canvas8 Town() {
  Canvas8 c(96, 64);
  c.Fill(10, 30, 76, 30, ArtShade(ART_SAND, 18));
  for (int t = 0; t < 3; ++t) {
    c.Fill(14 + t * 28, 14, 12, 18, ArtShade(ART_SAND, 24));
    for (int y = 0; y < 10; ++y) c.Fill(20 + t * 28 - y / 2 - 1, 4 + y, y + 2, 1, ArtShade(ART_RED, 20));
  }
  c.Fill(42, 44, 12, 16, ArtShade(ART_BROWN, 6));
  c.Ring(5);
  c.Shadow(5, 2, 4);
  return c;
}

// A creature of pose p: a round body on legs, with its outline codes around it and shadows below.
Canvas8 Creature(int pose) {
  Canvas8 c(48, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const int dx = x - 24, dy = y - 20 + (pose % 2);
      if (dx * dx + dy * dy < 180) c.Set(x, y, ArtShade(ART_GREEN, 14 + (dx + dy) / 4));
    }
  c.Fill(16 + pose, 32, 4, 10, ArtShade(ART_BROWN, 12));
  c.Fill(28 - pose, 32, 4, 10, ArtShade(ART_BROWN, 12));
  c.Fill(20, 14, 3, 3, ArtShade(ART_GREY, 31));
  c.Fill(27, 14, 3, 3, ArtShade(ART_GREY, 31));
  c.Ring(5);
  c.Shadow(3, 3, 6);
  c.Shadow(5, 4, 7);
  c.Shadow(7, 5, 4);
  return c;
}

Canvas8 Grass() {
  Canvas8 c(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) c.Set(x, y, ArtShade(ART_GREEN, 6 + ArtNoise(x, y, 21) / 24));
  return c;
}

// A tile whose right half lies in shade: literals with runs of the darkening codes 1 to 4 beside them.
Canvas8 ShadedTile() {
  Canvas8 c = Grass();
  for (int y = 0; y < 32; ++y)
    for (int x = 16; x < 32; ++x) c.Set(x, y, static_cast<uint8_t>(1 + (x + y) / 16 % 4));
  return c;
}

// Water whose shades the river's HD phases move along.
Canvas8 River() {
  Canvas8 c(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool water = std::abs(x - 16 - static_cast<int>(4 * std::sin(y / 5.0))) < 8;
      c.Set(x, y, water ? ArtShade(ART_BLUE, 12 + (x + y) % 11) : 0);
    }
  return c;
}

// The player-colour entries of a picture: 32 from 224, which a player colour replaces with its own.
constexpr uint8_t kPlayerColourEntries = 224;
// The colour the dialog border's sprite is bound to before a colour is given (its first sheet's).
constexpr int kBorderColour = 1;

// A palette with the player colour's 32 colours of "Players.pal" in its player-colour entries.
PaletteColours InPlayerColour(PaletteColours palette, int colour) {
  const PaletteColours players = SamplePlayersPalette();
  for (int k = 0; k < 32; ++k)
    palette[static_cast<size_t>(kPlayerColourEntries + k)] = players[static_cast<size_t>(colour * 32 + k)];
  return palette;
}

std::vector<SampleSprite> MakeSprites() {
  std::vector<SampleSprite> s;
  s.push_back({"default.def", Sprite(71, 32, 32, {{0, {Frame("DEFAULT0.pcx", 1, MissingCard())}}})});
  // The plain set: the arrow and the busy arrow, then (up to the spells' targets at 41 and 42) arrows.
  std::vector<DefFrameSpec> plain = {Frame("CRDEFLT0.pcx", 1, Arrow(false)), Frame("CRDEFLT1.pcx", 1, Arrow(true))};
  for (int f = 2; f <= 42; ++f)
    plain.push_back(Frame("CRDEFLT" + std::to_string(f) + ".pcx", 1, Arrow(f == 41 || f == 42)));
  s.push_back({"crdeflt.def", Sprite(70, 32, 32, {{0, plain}})});
  // The battle set: a frame for every cursor mode (0..22), the attack arrows 7..14 marked.
  std::vector<DefFrameSpec> combat;
  for (int f = 0; f <= 22; ++f) combat.push_back(Frame("CRCMB" + std::to_string(f) + ".pcx", 1, Arrow(f >= 7 && f <= 14)));
  s.push_back({"crcombat.def", Sprite(70, 32, 32, {{0, combat}})});
  std::vector<DefFrameSpec> spark;
  for (int f = 0; f < 6; ++f) spark.push_back(Frame("CRSPELL" + std::to_string(f) + ".pcx", 1, Spark(f)));
  s.push_back({"crspell.def", Sprite(70, 32, 32, {{0, spark}})});
  for (const bool check : {true, false}) {
    const std::string base = check ? "IOKAY" : "ICANCEL";
    std::vector<DefFrameSpec> frames;
    for (int state = 0; state < 4; ++state)
      frames.push_back(Frame(base + std::to_string(state) + ".pcx", 1, Button(check, state)));
    s.push_back({check ? "iOkay.def" : "iCancel.def", Sprite(71, 64, 30, {{0, frames}})});
  }
  std::vector<DefFrameSpec> pieces;
  for (int n = 0; n < 8; ++n)
    pieces.push_back(Frame("DIALGBOX" + std::to_string(n) + ".pcx", 1, BorderPiece(n, kPlayerColourEntries)));
  s.push_back({"dialgbox.def", Sprite(71, 64, 64, {{0, pieces}})});
  s.back().def.palette = InPlayerColour(s.back().def.palette, kBorderColour);
  s.push_back(
      {"smine.def",
       Sprite(67, 64, 32, {{0, {Frame("SMINE0.pcx", 3, Mine(false)), Frame("SMINE1.pcx", 3, Mine(true))}}})});
  s.push_back({"stown.def", Sprite(67, 96, 64, {{0, {Frame("STOWN0.pcx", 3, Town())}}})});
  std::vector<DefGroupSpec> poses;
  for (uint32_t g = 0; g < 3; ++g) {
    std::vector<DefFrameSpec> frames;
    for (int i = 0; i < (g == 2 ? 1 : 2); ++i)
      frames.push_back(Frame("SCRTR" + std::to_string(g) + std::to_string(i) + ".pcx", 1,
                             Creature(static_cast<int>(g) * 2 + i), 64, 56, 8, 4));
    poses.push_back({g, frames});
  }
  s.push_back({"scrtr.def", Sprite(66, 64, 56, poses)});
  s.push_back(
      {"stile.def",
       Sprite(69, 32, 32, {{0, {Frame("STILE00.pcx", 0, Grass()), Frame("STILE01.pcx", 2, ShadedTile())}}})});
  s.push_back({"clrrvr.def", Sprite(69, 32, 32, {{0, {Frame("CLRRVR00.pcx", 2, River())}}})});
  for (SampleSprite& shell : ShellSampleSprites()) s.push_back(std::move(shell));
  AddSampleDialogSprites(s);
  AddSampleCreatureWindowSprites(s);
  AddSampleQuickViewSprites(s);
  AddSampleHeroScreenSprites(s);
  AddSampleTradeSprites(s);
  AddSampleOverviewSprites(s);
  AddSampleViewWorldSprites(s);
  AddSampleSpellbookSprites(s);
  AddSampleBattleSprites(s);
  for (SampleSprite& object : SampleMapSprites()) s.push_back(std::move(object));
  for (SampleSprite& town : SampleTownSprites()) s.push_back(std::move(town));
  AddSampleTownWindowSprites(s);
  AddSampleGarrisonWindowSprites(s);
  AddSampleAltarWindowSprites(s);
  AddSampleTownShopSprites(s);
  AddSampleMarketSprites(s);
  AddSampleCampaignSprites(s);
  AddSampleSelectionSprites(s);
  AddSampleScoresSprites(s);
  AddSampleOptionsSprites(s);
  AddSampleMultiplayerSprites(s);
  for (SampleSprite& art : SampleAdventureSprites()) {
    // The command buttons' rims are in the player-colour entries: stored in the colour their SD picture
    // starts with, as the border is.
    if (art.name.size() == 10 && art.name.compare(0, 3, "iam") == 0 && art.name <= "iam011.def")
      art.def.palette = InPlayerColour(art.def.palette, kBorderColour);
    s.push_back(std::move(art));
  }
  // Last: it adds only the buttons no other window has brought.
  AddSampleRecruitSprites(s);
  return s;
}

std::string SheetBase(const std::string& defName) {
  std::string base = defName.substr(0, defName.size() - 4);
  for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return base;
}

// The river's HD phases: the water's shades moved on by the phase.
PakFixtureEntry RiverSheet(const DefSpec& def, int f) {
  const IndexedPicture& p = def.groups[0].frames[0].stored;
  std::vector<SheetImage> phases;
  for (int phase = 0; phase < 11; ++phase) {
    IndexedPicture moved = p;
    for (uint8_t& i : moved.indexes)
      if (i >= ArtShade(ART_BLUE, 12) && i <= ArtShade(ART_BLUE, 22))
        i = ArtShade(ART_BLUE, 12 + (i - ArtShade(ART_BLUE, 12) + phase) % 11);
    phases.emplace_back("CLRRVR00_" + std::to_string(phase),
                        ArtPicture(p.width, p.height, moved.indexes, def.palette, f));
  }
  return BuildSheetEntry("CLRRVR", phases, "DXT1", SheetPageSize(phases));
}

}  // namespace

const std::vector<SampleSprite>& SampleSprites() {
  static const std::vector<SampleSprite> sprites = MakeSprites();
  return sprites;
}

void AddSampleSprites(std::vector<LodFixtureEntry>& dataSprites,
                      std::vector<LodFixtureEntry>& languageSprites) {
  for (const SampleSprite& s : SampleSprites()) {
    LodFixtureEntry entry{s.name, BuildDefEntry(s.def), 1, true};
    (s.localized ? languageSprites : dataSprites).push_back(entry);
    // A sprite missing from a language archive shows the default of that archive.
    if (s.name == "default.def") languageSprites.push_back(entry);
  }
}

void AddSampleSpriteSheets(std::vector<PakStoredEntry>& common, std::vector<PakStoredEntry>& localized,
                           int f) {
  // The sheets are made at once, each in its place: they are the largest part of the data set.
  PakEntriesAtOnce sheets;
  for (const SampleSprite& s : SampleSprites()) {
    const std::string base = SheetBase(s.name);
    if (base == "CLRRVR") {
      sheets.Add(common, [&s, f] { return StorePakEntry(RiverSheet(s.def, f)); });
    } else if (base == "DIALGBOX" || (base.size() == 6 && base.compare(0, 3, "IAM") == 0 && base <= "IAM011")) {
      // A sheet for each player colour: the border's band in the colour's entries of "Players.pal", as
      // the SD picture shows it once the colour is given to the sprite.
      for (int colour = 0; colour < PLAYER_COLOUR_COUNT; ++colour)
        sheets.Add(common, [&s, base, colour, f] {
          DefSpec tinted = s.def;
          tinted.palette = InPlayerColour(s.def.palette, colour);
          return StoreDefSheet(base + PlayerColourSuffix(colour), tinted, f);
        });
    } else if (s.localized) {
      sheets.Add(localized, [&s, base, f] { return StoreDefSheet(base, s.def, f); });
    } else {
      sheets.Add(common, [&s, base, f] {
        return StoreDefSheet(base, s.def, f, s.def.type == 66 || s.def.type == 67);
      });
    }
  }
  sheets.Make(kThreadsPerWriter);
}
