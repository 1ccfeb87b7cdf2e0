/*
 * Scrolls the credits text up the screen until it has passed the top or the player ends it. The
 * file's bytes become display lines that fit the width, the lines are drawn once onto equally tall
 * page bitmaps, and the loop then copies the one or two pages in view over a saved, darkened copy
 * of the screen. ShowCredits draws the menu's backdrop before and after that scroll. Without a
 * font, a screen or text the scroll returns at once.
 */
#include "frontend/creditsshow.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/files.h"
#include "render/bitmap16.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/textresource.h"
#include "render/videomgr_linux.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "shell/maindriver.h"
#include "shell/winmgr.h"

namespace {

constexpr int32_t kKeyF4 = 0x4000003D;
constexpr int32_t kKeyF5 = 0x4000003E;
constexpr uint16_t kPageKey = 1;
constexpr int32_t kTextColour = 284;
// The height a page aims for in pixels, not in text rows. It is cut to whole rows, so a font 20
// high gives 51 rows and pages of 1020.
constexpr int32_t kPageLines = 1024;

std::string ReadCreditsFile() {
  char cwd[4096];
  const std::string path = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/data/credits.txt";
  const std::string found = FindFileCaseInsensitive(path);
  std::string bytes;
  if (!ReadWholeFile(found.empty() ? path : found, bytes)) return "";
  return bytes;
}

// Hands the bitmap back so that the call can wrap a new one; width and height both 0 count as a
// failed allocation too.
Bitmap16Bit* MadeOrExit(Bitmap16Bit* b) {
  if (!b || (b->Width == 0 && b->Height == 0)) {
    fputs("Out of memory!\n", stderr);
    ExitGame("Out of memory!");
  }
  return b;
}

}  // namespace

std::vector<std::string> CreditsDisplayLines(const std::string& fileBytes, font& f) {
  std::vector<std::string> out;
  if (fileBytes.empty()) return out;
  TTextResource table("credits.txt", static_cast<int32_t>(fileBytes.size()), fileBytes.data());
  if (table.lines.size() < 2 || !table.lines[1]) return out;
  const std::string text = table.lines[1];
  size_t start = 0;
  for (size_t lf = text.find('\n'); lf != std::string::npos; start = lf + 1, lf = text.find('\n', start)) {
    std::string line = text.substr(start, lf - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (!line.empty() && f.GetLineWidth(line.c_str()) > CREDITS_WIDTH) line.pop_back();
    out.push_back(line);
  }
  return out;
}

bool EndsFrontEndShow(const EventMessage& msg) {
  if (msg.type == INPUT_KEY_DOWN) return msg.subtype != kKeyF4 && msg.subtype != kKeyF5;
  return msg.type == INPUT_LEFT_DOWN || msg.type == INPUT_RIGHT_DOWN;
}

void ShowCreditsScroll() {
  font* f = ResourceManager::GetFont("medfont.fnt");
  if (!f || !gpWindowManager || !gpWindowManager->screenBitmap) {
    if (f) ResourceManager::Release(f);
    return;
  }
  const std::vector<std::string> lines = CreditsDisplayLines(ReadCreditsFile(), *f);
  if (lines.empty()) {
    ResourceManager::Release(f);
    return;
  }
  const int32_t h = std::max<int32_t>(1, f->Height());
  const int32_t perPage = std::max<int32_t>(1, kPageLines / h);
  const int32_t pageHeight = h * perPage;
  const int32_t total = h * static_cast<int32_t>(lines.size()) + pageHeight;
  // The empty page first, then the text's pages.
  const size_t textPages = (lines.size() + static_cast<size_t>(perPage) - 1) / static_cast<size_t>(perPage);
  std::vector<std::unique_ptr<Bitmap16Bit>> pages;
  for (size_t k = 0; k <= textPages; ++k) {
    pages.emplace_back(MadeOrExit(new Bitmap16Bit("CreditsWait/textBitmap", CREDITS_WIDTH, pageHeight)));
    Bitmap16Bit& page = *pages.back();
    page.FillRect(0, 0, CREDITS_WIDTH, pageHeight, kPageKey);
    page.FillTextureRect(0, 0, CREDITS_WIDTH, pageHeight, 0, 0);
    if (k == 0) continue;
    for (int32_t row = 0; row < perPage; ++row) {
      const size_t i = (k - 1) * static_cast<size_t>(perPage) + static_cast<size_t>(row);
      if (i >= lines.size()) break;
      f->DrawText(lines[i].c_str(), &page, 0, row * h, CREDITS_WIDTH, h, kTextColour,
                  FONT_CENTRE | FONT_MIDDLE, -1);
    }
  }
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  const int32_t x0 = (vorlix_getEnlargedWidth() - 800) / 2 + 10;
  const int32_t shownWidth = std::min<int32_t>(CREDITS_WIDTH, screen->Width - x0);
  const int32_t shownHeight = std::min<int32_t>(CREDITS_HEIGHT, screen->Height - 10);
  // Each frame starts again from this copy; darkening the same screen pixels over and over would
  // make them ever blacker.
  std::unique_ptr<Bitmap16Bit> saved(
      MadeOrExit(new Bitmap16Bit("CreditsWait/saveBitmap", CREDITS_WIDTH, CREDITS_HEIGHT)));
  screen->CopyClippedTo(x0, 10, shownWidth, shownHeight, saved.get(), 0, 0, 0);
  // Input queued before the show, such as the click that opened it, could end it at once.
  if (gpInputManager) gpInputManager->FlushInputMessages();

  // Starting half a page in shortens the wait: with pages of 1020 the first line starts 510 pixels
  // below the area's top.
  int32_t y = pageHeight / 2;
  for (bool last = false; !last;) {
    IdleTick();
    vorlix_processSystemEvents();
    EventMessage msg{};
    if (gpInputManager) gpInputManager->GetInputMessage(msg);
    if (EndsFrontEndShow(msg)) break;
    saved->CopyClippedTo(0, 0, shownWidth, shownHeight, screen, x0, 10, 0);
    screen->DarkenRect(x0, 10, shownWidth, shownHeight);
    y += 2;
    last = y > total;
    const size_t k = static_cast<size_t>(y / pageHeight);
    const int32_t offset = y % pageHeight, rest = pageHeight - offset;
    // The last frame can lie past the pages: 51 lines at 51 rows make two pages and a total of
    // 2040, and the scroll ends at 2042, where k is 2.
    if (k < pages.size()) {
      // The area spans two pages: at offset 700 of 1020, 320 pixel rows come from page k and the
      // other 260 from the top of page k + 1.
      if (rest < shownHeight) {
        pages[k]->CopyClippedTo(0, offset, shownWidth, rest, screen, x0, 10, kPageKey);
        if (k + 1 < pages.size())
          pages[k + 1]->CopyClippedTo(0, 0, shownWidth, std::min(shownHeight - rest, pageHeight), screen, x0,
                                      10 + rest, kPageKey);
      } else {
        pages[k]->CopyClippedTo(0, offset, shownWidth, shownHeight, screen, x0, 10, kPageKey);
      }
    }
    gpWindowManager->UpdateScreenRegion(x0, 10, CREDITS_WIDTH, CREDITS_HEIGHT);
    UpdateVideoFrame(false);
    SDL_Delay(30);
  }
  ResourceManager::Release(f);
}

void ShowCredits() {
  DrawVideoFrame();
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  auto backdrop = [&] {
    if (screen && mainBack && mainBack->Width)
      mainBack->CopyClippedTo(0, 0, mainBack->Width, mainBack->Height, screen,
                              (vorlix_getEnlargedWidth() - mainBack->Width) / 2, 0, 0);
  };
  backdrop();
  ShowCreditsScroll();
  DrawVideoFrame();
  backdrop();
}
