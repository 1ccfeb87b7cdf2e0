// Draws test pictures through the real screen layer and shader renderer, presents them in HD and in SD
// and saves each presented frame as PNG, so that what the screen shows can be looked at:
//
//   ardent_screenshot <folder> [window width] [window height] [HD factor]
//
// Writes the sample data set into <folder> and works there. The first picture shows the renderer's
// draws: <folder>/screen_hd.png and screen_sd.png. The second shows the 16-bit bitmaps and the HD
// assets drawn from the sample data set: the credits backdrop, the default bitmap's sheet frame plain,
// mirrored and turned, fills, outlines, darkening and colorizing, the flags, spell effects, a depth-sorted
// batch and HD font glyphs: <folder>/assets_hd.png and assets_sd.png. The third shows the sample art
// through the game's own drawing: 8-bit and 24-bit bitmaps, DEF sprites of every encoding with their
// blitters (plain, mirrored, flipped, outlined, shadowed, translucent, in a player colour and with a
// player flag) and bitmap fonts with highlights and alignment: <folder>/art_hd.png and art_sd.png. Runs
// under the offscreen video driver unless SDL_VIDEODRIVER names another.
#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/PakManager.h"
#include "render/bitmap16.h"
#include "render/bitmap24.h"
#include "render/bitmap816.h"
#include "render/csprite.h"
#include "render/cspriteframe.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_batch.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_namesets.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "shell/vorlix.h"
#include "support/sample_data.h"
#include "tool_graphics.h"

namespace {

int PresentUntilDone(void* done) {
  while (!static_cast<std::atomic<bool>*>(done)->load()) vorlix_presentFrame();
  return 0;
}

// A 32 x 32 sprite: a red and yellow quartered disc on transparency, with an arrow to show turns.
Vorlix__Texture* MakeSprite() {
  std::vector<uint32_t> pixels(32 * 32, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int dx = x - 16, dy = y - 16;
      if (dx * dx + dy * dy < 14 * 14) pixels[y * 32 + x] = (x < 16) == (y < 16) ? 0xFFD02020 : 0xFFF0D030;
      if (y >= 4 && y < 8 && x >= 8 && x < 26) pixels[y * 32 + x] = 0xFF2040E0;    // arrow shaft, top
      if (x >= 22 && x < 28 && y >= 2 && y < 10) pixels[y * 32 + x] = 0xFF2040E0;  // arrow head, right
    }
  }
  Vorlix__Texture* t =
      vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 32, 32, "sprite");
  t->update(nullptr, pixels.data(), 32 * 4);
  return t;
}

Vorlix__Texture* MakeBeamStrip() {
  std::vector<uint32_t> pixels(4 * 32);
  for (int y = 0; y < 32; ++y) {
    const int d = y < 16 ? y : 31 - y;
    for (int x = 0; x < 4; ++x) pixels[y * 4 + x] = static_cast<uint32_t>(d * 16) << 24 | 0x00A0E0FF;
  }
  Vorlix__Texture* t =
      vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 32, "beam");
  t->update(nullptr, pixels.data(), 4 * 4);
  return t;
}

void DrawScene() {
  const int f = vorlix_hdFactor, width = vorlix_getEnlargedWidth();
  // The SD picture: bands of 16-bit colour with the same layout as the HD one.
  for (int i = 0; i < 8; ++i) {
    SDL_Rect band = {0, i * 75, width, 75};
    SDL_FillRect(vorlix_screenSurface, &band,
                 static_cast<uint16_t>((i * 4) << 11 | (20 + i * 4) << 5 | (31 - i * 3)));
  }
  SDL_Rect frame = {40, 40, width - 80, 520};
  SDL_FillRect(vorlix_screenSurface, &frame, 0x8410);

  vorlix_lockRenderer();
  Vorlix__Texture* sprite = MakeSprite();
  Vorlix__Texture* beam = MakeBeamStrip();
  vorlix_setRenderTarget(backbufferTex);
  Vorlix__DrawOptions fill;
  for (int i = 0; i < 8; ++i) {
    fill.color = 0xFF000000u | static_cast<uint32_t>(i * 32) << 16 | static_cast<uint32_t>(80 + i * 20) << 8 |
                 static_cast<uint32_t>(250 - i * 24);
    fill.noBlend = 1;
    SDL_Rect band = {0, i * 75 * f, width * f, 75 * f};
    vorlix_drawTexture(nullptr, nullptr, &band, &fill, false, false, false);
  }
  fill.color = 0xC0303030;
  fill.noBlend = 0;
  SDL_Rect panel = {40 * f, 40 * f, (width - 80) * f, 520 * f};
  vorlix_drawTexture(nullptr, nullptr, &panel, &fill, false, false, false);
  fill.color = 0xFFFFFFFF;
  fill.outlineRectangle = 1;
  vorlix_drawTexture(nullptr, nullptr, &panel, &fill, false, false, false);

  struct Cell {
    int32_t flags;
    bool mirrorX, mirrorY, turn;
    int colorMode;
  };
  const Cell cells[] = {
      {PROGRAM_TEX, false, false, false, 0},
      {PROGRAM_TEX, true, false, false, 0},
      {PROGRAM_TEX, false, true, false, 0},
      {PROGRAM_TEX, false, false, true, 0},
      {PROGRAM_TEX | PROGRAM_OUTLINE, false, false, false, 0},
      {PROGRAM_TEX, false, false, false, 1},
      {PROGRAM_TEX, false, false, false, 2},
      {PROGRAM_TEX, false, false, false, 3},
      {PROGRAM_TEX | PROGRAM_COLORIZE, false, false, false, 0},
  };
  int x = 70;
  for (const Cell& c : cells) {
    Vorlix__DrawOptions options;
    options.programFlags = c.flags;
    options.color = 0xFF00FF80;
    options.value1 = 0.55f;
    options.value2 = 0.9f;
    vorlix_colorMode = c.colorMode;
    vorlix_hue = c.colorMode == 2 ? 0.2f : 0.33f;
    vorlix_hueAdjust = 1.0f;
    vorlix_saturationAdjust = -1;
    vorlix_valueAdjust = -1;
    SDL_Rect dst = {x * f, 80 * f, 64 * f, 64 * f};
    vorlix_drawTexture(sprite, nullptr, &dst, &options, c.mirrorX, c.mirrorY, c.turn);
    x += 80;
  }
  vorlix_colorMode = 0;
  vorlix_drawBeam(120 * f, 200 * f, 120 * f, 520 * f, -12 * f, 12 * f, false, beam);
  vorlix_drawBeam(200 * f, 360 * f, (width - 80) * f, 360 * f, -12 * f, 12 * f, true, beam);
  vorlix_endShaderRendering();
  Vorlix__Texture::deleteTexture(sprite);
  Vorlix__Texture::deleteTexture(beam);
  vorlix_unlockRenderer();
  UpdateScreenRect({0, 0, width, 600});
}

void SwitchMode(bool hd) {
  std::atomic<bool> done{false};
  SDL_Thread* presenter = SDL_CreateThread(PresentUntilDone, "presenter", &done);
  vorlix_switchHDSD(hd, true);
  done = true;
  SDL_WaitThread(presenter, nullptr);
}

// HD glyphs of a text in the HD font, onto backbufferTex at (x, y) in SD pixels.
void DrawHDText(const char* fontName, const char* text, int x, int y, uint32_t colour) {
  const int f = vorlix_hdFactor;
  Vorlix__FontInfo* font = vorlix_getFont(fontName);
  Vorlix__DrawOptions options;
  options.programFlags = FONT_SHADER;
  options.color = colour;
  options.shadow = 1;
  int pen = x * f;
  vorlix_lockRenderer();
  // Made by the first glyph drawn: null here, the draws would fill their rectangles with the colour.
  Vorlix__Texture* glyphs = vorlix_fontTexture(*font, true);
  vorlix_setRenderTarget(backbufferTex);
  for (const char* c = text; *c; ++c) {
    const Vorlix__GlyphInfo& g = font->glyphs[static_cast<uint8_t>(*c)];
    if (!g.present) continue;
    const int P = font->padding, w = g.values[5] + 2 * P, h = g.values[6] + 2 * P;
    const SDL_Rect src = {g.values[7], g.values[8], w, h}, dst = {pen - P, y * f - P, w, h};
    vorlix_drawTexture(glyphs, &src, &dst, &options, false, false, false);
    pen += g.values[9];
  }
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
}

void DrawAssets() {
  const int f = vorlix_hdFactor, width = vorlix_getEnlargedWidth();
  Bitmap16Bit* screen = screenBitmap;
  screen->FillRect(0, 0, width, 600, 0x0000);
  Bitmap16Bit* credits = Bitmap16Bit::LoadCredits();
  credits->CopyClippedTo(0, 0, 800, 600, screen, (width - 800) / 2, 0, 0);
  delete credits;

  // The default bitmap (its frame stored turned on the sample sheet) through the bitmap, then the frame
  // itself mirrored each way.
  Bitmap16Bit* card = ResourceManager::GetBitmap16("dfault24.pcx");
  const int left = (width - 800) / 2 + 40;
  card->CopyClippedTo(0, 0, card->Width, card->Height, screen, left, 40, 0);
  Vorlix__DrawOptions plain;
  plain.programFlags = TEX_SHADER;
  const SDL_Rect frame = {0, 0, card->Width * f, card->Height * f};
  for (int i = 1; i < 4; ++i) {
    const SDL_Rect dst = {(left + i * 80) * f, 40 * f, card->Width * f, card->Height * f};
    vorlix_drawSheetFrame(card->bitmapSheetInfo,
                          card->bitmapSheetRef->getSheetTexture(card->bitmapSheetInfo.sheetId), &frame,
                          backbufferTex, &dst, i & 1, i & 2, &plain, false);
  }
  ResourceManager::Release(card);

  // A panel with the bitmap's drawing operations.
  const int px = left, py = 120;
  screen->FillRect(px, py, 320, 120, 0x4208);
  screen->DrawFrameRect(px, py, 320, 120, 0xFFE0);
  screen->FillRect(px + 10, py + 10, 90, 100, 0xF800);
  screen->FillRect(px + 110, py + 10, 90, 100, 0x07E0);
  screen->FillRect(px + 210, py + 10, 100, 100, 0xFFFF);
  screen->DarkenRect(px + 10, py + 60, 300, 50);
  screen->ColorizeRect(px + 210, py + 10, 50, 50, 0x001F);

  // The nine flags, then the spell effects.
  for (int i = 0; i < 9; ++i) {
    Vorlix__Texture* flag = vorlix_getFlagTexture(63 + i);
    const SDL_Rect dst = {(px + 350 + i * 16) * f, 130 * f, 12 * f, 10 * f};
    vorlix_drawTextureTo(flag, nullptr, backbufferTex, &dst, &plain);
  }
  for (int kind : {1, 2, 3, 5})
    vorlix_drawEffect(px + 350, 140 + kind * 18, px + 690, 140 + kind * 18, -4, 4, true, kind, backbufferTex);

  // A depth pass: overlapping flags queued with the lower-address texture last, which stays in front.
  vorlix_beginLayeredRendering(backbufferTex);
  vorlix_batch.depth = true;
  vorlix_batch.idx = 0;
  for (int i = 0; i < 9; ++i) {
    const SDL_Rect dst = {(px + 20 + i * 14) * f, 270 * f, 36 * f, 30 * f};
    vorlix_drawTexture(vorlix_getFlagTexture(63 + i), nullptr, &dst, &plain, false, false, false);
  }
  vorlix_flushLayeredRendering();
  vorlix_endLayeredRendering();

  DrawHDText("BIGFONT.FNT", "ARDENTFALL HD ASSETS", px, 330, 0xFFF0D060);
  DrawHDText("SMALFONT.FNT", "FLAGS, BEAMS, SHEETS, BITMAPS: 0123456789!", px, 370, 0xFFFFFFFF);
  const SDL_Rect shield = {(px + 600) * f, 260 * f, 64 * f, 80 * f};
  vorlix_drawTextureTo(vorlix_switchAnimTex, nullptr, backbufferTex, &shield, &plain);
  UpdateScreenRect({0, 0, width, 600});
}

// The sample art: bitmaps, sprites and fonts drawn by the game's own operations into the screen bitmap.
void DrawArt() {
  const int width = vorlix_getEnlargedWidth(), left = (width - 800) / 2;
  Bitmap16Bit* screen = screenBitmap;
  screen->FillRect(0, 0, width, 600, 0x0000);
  ResourceManager::GetBackdrop("DiBoxBck.pcx", screen);
  Bitmap24Bit* mage = ResourceManager::GetBitmap24("TPMage.pcx");
  // A corner of the guild's backdrop.
  mage->DrawTo16Bit(200, 150, screen->pixels, left + 560, 20, screen->Width, screen->Height, screen->pitch);
  mage->DrawToTexture(200, 150, screen->texture, left + 560, 20, screen->Width, screen->Height);
  ResourceManager::Release(mage);
  Bitmap816* box = ResourceManager::GetBitmap8("Box64x30.pcx");
  CSprite* okay = ResourceManager::GetSprite("iOkay.def");
  CSprite* cancel = ResourceManager::GetSprite("iCancel.def");
  for (int i = 0; i < 4; ++i) {
    box->DrawToBitmap(0, 0, box->Width, box->Height, screen, left + 20 + i * 80, 20, true);
    okay->DrawFrame0Plain(i, 0, 0, 64, 30, screen, left + 21 + i * 80, 21, false);
    box->DrawToBitmap(0, 0, box->Width, box->Height, screen, left + 20 + i * 80, 60, true);
    cancel->DrawFrame0Plain(i, 0, 0, 64, 30, screen, left + 21 + i * 80, 61, false);
  }
  ResourceManager::Release(box);
  CSprite* pointer = ResourceManager::GetSprite("crdeflt.def");
  pointer->DrawGroup0Frame(0, screen, left + 350, 20, false);
  pointer->DrawGroup0Frame(1, screen, left + 390, 20, false);
  CSprite* border = ResourceManager::GetSprite("dialgbox.def");
  for (int colour : {1, 0, 3}) {
    border->SelectPlayerColour(colour);
    const int x = left + 20 + (colour == 1 ? 0 : colour == 0 ? 140 : 280);
    border->DrawFrame0Plain(0, 0, 0, 64, 64, screen, x, 110, false);
    border->DrawFrame0Plain(1, 0, 0, 64, 64, screen, x + 64, 110, false);
    border->DrawFrame0Plain(2, 0, 0, 64, 64, screen, x, 174, false);
    border->DrawFrame0Plain(3, 0, 0, 64, 64, screen, x + 64, 174, false);
  }
  border->SelectPlayerColour(1);
  CSprite* marble = ResourceManager::GetSprite("edg.def");
  marble->DrawFrame0Plain(0, 0, 0, 64, 64, screen, left + 440, 110, false);
  CSprite* mine = ResourceManager::GetSprite("smine.def");
  CSprite* town = ResourceManager::GetSprite("stown.def");
  mine->DrawFrame0Shadow(0, 0, 0, 64, 32, screen, left + 20, 260);
  mine->DrawFrame0(0, 0, 0, 64, 32, screen, left + 20, 260, false);
  mine->DrawFrame0Shadow(1, 0, 0, 64, 32, screen, left + 100, 260);
  mine->DrawFrame0Ex(1, 0, 0, 64, 32, screen, left + 100, 260, 0xFFE0, 64);
  town->DrawFrame0Shadow(0, 0, 0, 96, 64, screen, left + 180, 240);
  town->DrawFrame0Ex(0, 0, 0, 96, 64, screen, left + 180, 240, 0, 65);
  town->DrawFrame0Blended(0, screen, left + 290, 240, true, true);
  CSprite* creature = ResourceManager::GetSprite("scrtr.def");
  for (int i = 0; i < 4; ++i)
    creature->DrawFrameWindowed(i / 2, i % 2, 0, 0, 64, 56, screen, left + 400 + i * 70, 240, i == 3,
                                i == 2 ? 0x07E0 : 0);
  CSprite* tiles = ResourceManager::GetSprite("stile.def");
  CSprite* river = ResourceManager::GetSprite("clrrvr.def");
  for (int i = 0; i < 8; ++i) {
    tiles->DrawTile(0, 0, 0, 32, 32, screen, left + 20 + i * 32, 320, i % 2 == 1, i % 4 >= 2);
    tiles->DrawTileShaded(1, 0, 0, 32, 32, screen, left + 20 + i * 32, 352, i % 2 == 1, false);
    gPaletteCycleCounter = i;
    river->DrawTile(0, 0, 0, 32, 32, screen, left + 300 + i * 32, 336, false, false);
  }
  gPaletteCycleCounter = 0;
  const char* fonts[] = {"tiny.fnt", "smalfont.fnt", "medfont.fnt", "bigfont.fnt", "Verd10B.fnt"};
  int y = 400;
  for (const char* name : fonts) {
    font* f = ResourceManager::GetFont(name);
    f->DrawText("ARDENTFALL {HD} AND SD: 0123456789!", screen, left + 20, y, 760, 40, 0x100 | 255,
                name == fonts[1] ? FONT_CENTRE : 0, name == fonts[2] ? 12 : -1);
    y += f->Height() + 6;
    ResourceManager::Release(f);
  }
  for (CSprite* sprite : {okay, cancel, pointer, border, marble, mine, town, creature, tiles, river})
    ResourceManager::ReleaseSprite(sprite);
  UpdateScreenRect({0, 0, width, 600});
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  if (!StartToolGraphics(argc, argv, "ardent_screenshot", folder)) return 2;
  InitGraphicsOnce();
  DrawScene();
  vorlix_requestScreenshot("screen_hd.png");
  vorlix_presentFrame();
  SwitchMode(false);
  vorlix_requestScreenshot("screen_sd.png");
  vorlix_presentFrame();

  vorlix_initLocalizedNameSets();
  const std::string factor = vorlix_hdFactor == 2 ? "x2" : "x3";
  bitmapPAK_com =
      PakManager::open(fopen(("data/bitmap_DXT_com_" + factor + ".pak").c_str(), "rb"), "bitmap_DXT_com");
  spritePAK_com =
      PakManager::open(fopen(("data/sprite_DXT_com_" + factor + ".pak").c_str(), "rb"), "sprite_DXT_com");
  ResourceManager::SetLocFolder(vorlix_getLocFolder());
  ResourceManager::Init();
  vorlix_loadSpriteFlagsInfo();
  SwitchMode(true);
  DrawAssets();
  vorlix_requestScreenshot("assets_hd.png");
  vorlix_presentFrame();
  SwitchMode(false);
  vorlix_requestScreenshot("assets_sd.png");
  vorlix_presentFrame();
  SwitchMode(true);
  DrawArt();
  vorlix_requestScreenshot("art_hd.png");
  vorlix_presentFrame();
  SwitchMode(false);
  vorlix_requestScreenshot("art_sd.png");
  vorlix_presentFrame();
  ResourceManager::ReleaseAll();
  delete bitmapPAK_com;
  bitmapPAK_com = nullptr;
  delete spritePAK_com;
  spritePAK_com = nullptr;
  vorlix_cleanupAlloc(true);
  vorlix_stopPresenting();
  ShutdownGraphics();
  SDL_Quit();
  return 0;
}
