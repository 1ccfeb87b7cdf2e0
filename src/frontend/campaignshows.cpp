/*
 * Plays the front end's videos in blocking loops that pump system events and idle work themselves,
 * so the caller gets control back only when a show is over or skipped. PlayCampaignVideo takes the
 * video and the narration number from the progress record, opens the video and hands over to
 * PlayCampaignNarration, which paces speech and text by the tick counter and not by video frames.
 * The small helpers turn the sample's byte length, the text's height and the language's lead into
 * a scroll rate, while NarrationTextScroll holds the position. Whoever opened a video closes it,
 * not the narration.
 */
#include "frontend/campaignshows.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/port_config.h"
#include "frontend/campaignfile.h"
#include "frontend/creditsshow.h"
#include "game/game.h"
#include "game/texttables.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "shell/autopilot.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/sideareas.h"
#include "shell/winmgr.h"

namespace {

constexpr int32_t kVideoY = 92;
constexpr int32_t kIntroX = 80;
constexpr int32_t kIntroY = 187;
constexpr int32_t kNarrationColour = 287;
constexpr uint32_t kWaitStepMs = 10;
constexpr int kLanguages = 7;
constexpr int kPolish = 5;
constexpr uint32_t kLostGameMusicMs = 20000;

const char* const kNarrationSamples[NARRATION_COUNT] = {
    "g1a", "g1b", "g1c", "g2a", "g2b", "g2c", "g2d", "n1a", "n1b", "n1c_d", "g3a", "g3b",
    "g3c", "e1a", "e1b", "e1c", "e2a", "e2b", "e2c", "e2d", "s1a", "s1b",   "s1c", "e2Ae"};

// The 800-pixel show is centred on a screen that may be wider: a width of 1066 gives 133.
int32_t ScreenLeft() {
  return (vorlix_getEnlargedWidth() - 800) / 2;
}

bool SoundPlays() {
  return !gNoSound && !gSoundOff;
}

void SilenceAll() {
  if (!SoundPlays()) return;
  gSoundMixer.haltChannel(-1);
  StopMusic();
}

// A bitmap counts as failed when the pointer is null or both its sides are 0; one side of 0 alone
// is let through.
Bitmap16Bit* MadeOrExit(Bitmap16Bit* b) {
  if (!b || (b->Width == 0 && b->Height == 0)) {
    fputs("Out of memory!\n", stderr);
    ExitGame("Out of memory!");
  }
  return b;
}

// Without an input manager the zeroed message comes back, so the wait loops need no check of their
// own.
EventMessage NextMessage() {
  EventMessage msg{};
  if (gpInputManager) gpInputManager->GetInputMessage(msg);
  return msg;
}

void Flush() {
  if (gpInputManager) gpInputManager->FlushInputMessages();
}

// The narration's text beneath the video: the rows the scroll shows now, into the screen's pixels and
// picture.
void DrawNarrationText(Bitmap16Bit& text, const NarrationTextScroll& scroll, Bitmap16Bit& screen) {
  int32_t from = 0, rows = 0, to = 0;
  scroll.ShownRows(text.Height, from, rows, to);
  const int32_t width = std::min(NARRATION_TEXT_WIDTH, text.Width);
  if (rows > 0)
    text.CopyClippedTo(0, from, width, rows, &screen, ScreenLeft() + NARRATION_TEXT_X, NARRATION_TEXT_Y + to,
                       0);
}

}  // namespace

const char* NarrationSampleName(int narration) {
  return narration >= 0 && narration < NARRATION_COUNT ? kNarrationSamples[narration] : nullptr;
}

// The lead shortens the time the text has to scroll, so it runs faster than the speech: Polish
// narration 7 takes 50 seconds off. A language or narration out of range gives 0.
int32_t NarrationLeadSeconds(int language, int narration) {
  // Only the Polish narrations run longer than their texts.
  static const int32_t kPolishLeads[NARRATION_COUNT] = {25, 32, 0,  0, 0,   0, 0, 50, 0, 0, 0, 0,
                                                        0,  22, 74, 0, 125, 0, 0, 0,  0, 0, 0, 0};
  if (language < 0 || language >= kLanguages || narration < 0 || narration >= NARRATION_COUNT) return 0;
  return language == kPolish ? kPolishLeads[narration] : 0;
}

// The product is made in 64 bits because bytes times 1000 passes the 32-bit range above 2147483
// bytes, about 195 seconds of speech. 220500 bytes give 20000 ms.
int32_t NarrationDurationMs(int32_t waveBytes) {
  return waveBytes <= 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(waveBytes) * 1000 / 11025);
}

// A text 400 high over 20000 ms gives 400 * 1000 / 20000 = 20 pixels a second; a lead of 5 seconds
// leaves 15000 ms and gives 26. The result stays within 1 to 1000, so the caller can divide 1000
// by it and still get a step of at least 1 ms.
int32_t NarrationScrollRate(int32_t textHeight, int32_t durationMs, int32_t leadSeconds) {
  const int64_t time = static_cast<int64_t>(durationMs) - 1000 * static_cast<int64_t>(leadSeconds);
  if (time <= 0) return 1;
  const int64_t rate = static_cast<int64_t>(textHeight) * 1000 / time;
  return rate < 1 ? 1 : static_cast<int32_t>(std::min<int64_t>(rate, 1000));
}

// The lead runs down to 0 before the scroll starts. A text 200 high stops at scroll 124; one of 76
// rows or fewer never scrolls after its lead.
void NarrationTextScroll::Step() {
  if (lead > 0)
    --lead;
  else if (scroll < textHeight - NARRATION_TEXT_TAIL)
    ++scroll;
}

// With a lead of 20 and a bitmap 220 high, rows 0 to 61 go to window row 20. At scroll 124 rows
// 124 to 205 fill all 82 rows of the window. A lead above 82 makes the count negative, which the
// last line turns into 0.
void NarrationTextScroll::ShownRows(int32_t bitmapHeight, int32_t& sourceRow, int32_t& rows,
                                    int32_t& targetRow) const {
  if (lead > 0) {
    sourceRow = 0;
    targetRow = lead;
    rows = std::min(NARRATION_TEXT_HEIGHT - lead, bitmapHeight);
  } else {
    sourceRow = std::min(scroll, bitmapHeight);
    targetRow = 0;
    rows = std::min(NARRATION_TEXT_HEIGHT, bitmapHeight - sourceRow);
  }
  rows = std::max(rows, 0);
}

bool SkipsFramedVideo(const EventMessage& msg) {
  if (msg.type == INPUT_KEY_DOWN) return msg.subtype == kKeyEscape;
  return msg.type == INPUT_LEFT_DOWN || msg.type == INPUT_RIGHT_DOWN;
}

void PlayCampaignVideo(int interlude) {
  SilenceAll();
  if (gpMouseManager) gpMouseManager->HideMouseCursor();
  // Stays in force when the campaign or scenario is out of range: no video is opened then, and the
  // interlude's narration runs without a picture.
  int narration = NARRATION_INTERLUDE;
  if (interlude) {
    OpenVideo(VIDEO_CAMPAIGN_INTERLUDE, ScreenLeft(), kVideoY, 0, 0, true, false, false);
  } else {
    const type_campaign_progress& progress = gpGame->campaign;
    const int c = progress.currentCampaign, s = progress.currentScenario;
    if (c >= 0 && c < CAMPAIGN_CATALOGUE_COUNT && s >= 0) {
      OpenVideo(gCampaignCatalogue[c].firstVideo + s, ScreenLeft(), kVideoY, 0, 0, true, false, false);
      narration = gCampaignCatalogue[c].textBase + s;
    }
  }
  PlayCampaignNarration(narration);
  CloseVideo();
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
}

void PlayCampaignNarration(int narration) {
  // Put back at the end, so a change of the music volume during the show does not outlast it.
  const int32_t keptMusic = gPrefs.musicVolume;
  const int32_t lead = NarrationLeadSeconds(vorlix_config.language, narration);
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  font* f = ResourceManager::GetFont("bigfont.fnt");
  const char* words =
      narration >= 0 && narration < CAMPAIGN_DIALOG_TEXT_COUNT && gCampaignDialogTexts[narration]
          ? gCampaignDialogTexts[narration]
          : "";
  const int32_t h = f ? std::max<int32_t>(1, f->Height()) : 1;
  const int32_t textHeight = f ? h * f->CountLines(words, NARRATION_TEXT_WIDTH) : 0;
  if (screen) screen->FillRect(0, 0, vorlix_getEnlargedWidth(), 600, 0);

  // A text bitmap exists only when font and screen do, so the loop may use the screen and the
  // window manager unchecked wherever it has tested the text.
  const bool textShown = gPrefs.campaignNarration != 0 && f && screen;
  std::unique_ptr<Bitmap16Bit> text;
  if (textShown) {
    // One line taller than the text: the scroll stops with 76 text rows in a window of 82, and the
    // blank line fills the remaining 6. Without it those rows would keep old pixels.
    text.reset(MadeOrExit(new Bitmap16Bit("CampaignWait/textBitmap", NARRATION_TEXT_WIDTH, textHeight + h)));
    text->FillRect(0, 0, NARRATION_TEXT_WIDTH, textHeight + h, 0);
    f->DrawText(words, text.get(), 0, 0, NARRATION_TEXT_WIDTH, textHeight + h, kNarrationColour, FONT_CENTRE,
                -1);
  }
  const char* sampleName = NarrationSampleName(narration);
  sample* spoken = sampleName ? ResourceManager::GetSample(sampleName) : nullptr;
  const int32_t rate =
      NarrationScrollRate(textHeight, NarrationDurationMs(spoken ? spoken->length : 0), lead);
  // At 20 pixels a second a step falls due every 50 ms. Without a sample the duration is 0, the
  // rate 1 and the step a whole second.
  const uint32_t stepMs = static_cast<uint32_t>(std::max<int32_t>(1, 1000 / rate));

  // Drops the clicks and keys that led here, which could otherwise end the show at once.
  Flush();
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(ScreenLeft(), 0, 800, 600);

  NarrationTextScroll scroll(h, textHeight);
  bool running = true, stepDue = true, firstSeen = false, started = false, frameShown = false;
  int channel = -1;
  uint32_t nextStep = 0;
  while (running) {
    // A run without a person sees the show once it is whole: the video's first frame drawn and the text
    // in its window. The first frame of a video takes the software driver a second or more.
    const bool videoOpen = GetCurrentVideo() != nullptr;
    if ((frameShown || !videoOpen) && (!text || scroll.lead <= 0)) AutopilotStage("narration");
    IdleTick();
    vorlix_processSystemEvents();
    // Without a video the text still moves, so that a missing file cannot hold the show for ever.
    if (!videoOpen || AdvanceVideo()) {
      if (videoOpen && IsVideoFrameReady()) {
        UpdateVideoFrame(true);
        frameShown = true;
      }
      if (text) {
        if (stepDue) scroll.Step();
        DrawNarrationText(*text, scroll, *screen);
        // The text is drawn into the screen bitmap on each pass, but its window is sent to the
        // display only when a step has moved it.
        if (stepDue) {
          gpWindowManager->UpdateScreenRegion(ScreenLeft() + NARRATION_TEXT_X, NARRATION_TEXT_Y,
                                              NARRATION_TEXT_WIDTH, NARRATION_TEXT_HEIGHT);
          stepDue = false;
        }
      }
    }
    const uint32_t now = vorlix_getTicks();
    // The signed difference keeps the comparison right when the tick counter wraps past its 32-bit
    // end.
    if (static_cast<int32_t>(now - nextStep) < 0) {
      if (GetCurrentVideo() != nullptr && !IsVideoFrameReady())
        WaitForVideoFrame();
      else
        vorlix_sleep(kWaitStepMs);
    } else {
      bool stepped = true;
      // The first due step only marks the start, the second starts the speech, and from the third
      // on the channel is polled. Polling any earlier would find no channel and end the show
      // before a word is spoken.
      if (!firstSeen) {
        firstSeen = true;
      } else if (!started) {
        if (spoken) channel = PlaySample(spoken, -1);
        started = true;
      } else {
        running = SoundPlays() && channel >= 0 && gSoundMixer.playing(channel);
        // The text holds the show open until its last rows are in the window, even with sound off,
        // no sample, or speech that ended sooner.
        if (!running && text && !scroll.AtEnd()) running = true;
        stepped = running;
      }
      if (stepped && text) stepDue = true;
      // Counted from now and not from the missed time, so a slow pass delays the text instead of
      // making it jump several steps.
      nextStep = now + stepMs;
    }
    if (EndsFrontEndShow(NextMessage())) running = false;
  }
  // The channel must stop before the sample it plays is released below.
  if (SoundPlays() && channel >= 0) gSoundMixer.haltChannel(channel);
  if (spoken) ResourceManager::Release(spoken);
  if (f) ResourceManager::Release(f);
  gPrefs.musicVolume = keptMusic;
}

void PlayIntroVideo(int kind) {
  Bitmap16Bit* frame = ResourceManager::GetBitmap16("IntroRim.pcx");
  OpenVideo(kind, ScreenLeft() + kIntroX, kIntroY, 0, 0, false, false, false);
  DrawMarbleSideAreas();
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  if (screen && frame && frame->Width > 0)
    frame->CopyClippedTo(0, 0, frame->Width, frame->Height, screen,
                         (vorlix_getEnlargedWidth() - frame->Width) / 2, 0, 0);
  Flush();
  // The whole width is sent, not just the middle 800 pixels, because the side areas were redrawn
  // as well.
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(0, 0, vorlix_getEnlargedWidth(), 600);
  if (gpMouseManager) gpMouseManager->HideMouseCursor();
  while (AdvanceVideo()) {
    IdleTick();
    vorlix_processSystemEvents();
    if (SkipsFramedVideo(NextMessage())) break;
    if (IsVideoFrameReady())
      UpdateVideoFrame(true);
    else
      WaitForVideoFrame();
  }
  CloseVideo();
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
  if (frame) ResourceManager::Release(frame);
}

void PlayLoseGameVideo() {
  OpenVideo(VIDEO_LOST_GAME, ScreenLeft(), 0, 0, 0, false, true, false);
  // Holds for a second and a half while the music is still served. The flush after it throws away
  // input from this time, so an early click does not skip the video.
  for (int i = 0; i < 3; ++i) {
    vorlix_sleep(500);
    UpdateMusic();
  }
  Flush();
  bool skipped = false;
  for (;;) {
    // Drawing comes before advancing, so a frame that is already ready is still shown when the
    // video ends on this pass.
    if (IsVideoFrameReady()) UpdateVideoFrame(true);
    if (!AdvanceVideo()) break;
    IdleTick();
    vorlix_processSystemEvents();
    if (SkipsFramedVideo(NextMessage())) {
      skipped = true;
      break;
    }
    if (!IsVideoFrameReady()) WaitForVideoFrame();
  }
  CloseVideo();
  if (gpWindowManager) gpWindowManager->FadeOut(false);
  // The lost game's music plays on to its end, unless the player skipped the video. A track that loops
  // would hold the show for ever: the wait ends after kLostGameMusicMs.
  const uint32_t start = vorlix_getTicks();
  // The body runs once even after a skip, which serves the music a last time without sleeping.
  do {
    UpdateMusic();
    if (!skipped) vorlix_sleep(kWaitStepMs);
  } while (!skipped && HasCurrentMusic() && gSoundMixer.playingMusic() &&
           vorlix_getTicks() - start < kLostGameMusicMs);
}
