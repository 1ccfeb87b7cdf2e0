/*
 * Plays one catalogue video at a time: a main part, then an optional loop part, each with its own
 * player, texture and decoding thread. A decoding thread passes frames through OnVideoFrame into a
 * one-frame slot and blocks while that slot is full; UpdateVideoFrame empties it into the texture
 * and either leaves the picture to the overlay or draws it onto the screen bitmap. OpenVideo
 * creates the lock and conditions behind the slot before starting a part, and CloseVideo destroys
 * them after stopping both. AdvanceVideo has to be called regularly, because it makes the step
 * from the main part to the loop.
 */
#include "render/videomgr_linux.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/filenames.h"
#include "base/files.h"
#include "base/log.h"
#include "base/port_config.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/eventmessage.h"
#include "render/renderhooks.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/vorlix_texture.h"

// The crops of the campaign videos: 92 rows at the top and at the bottom.
#define CAMPAIGN(name) {name, "", false, 92, 92, 0, 0}
#define PLAIN(name) {name, "", false, 0, 0, 0, 0}

// Indexed directly by the video kind, so the position of an entry is its meaning: inserting or
// removing one shifts every kind after it. An empty loop name means there is no second part.
const type_video_entry gVideoCatalogue[VIDEO_CATALOGUE_SIZE] = {
    PLAIN("win3"),
    {"losecstl", "losecslp", false, 0, 0, 0, 0},
    {"rtstart", "rtloop", false, 0, 0, 0, 0},
    PLAIN("surrender"),
    {"defendall", "defendloop", false, 0, 0, 0, 0},
    {"lbstart", "lbloop", false, 0, 0, 0, 0},
    PLAIN("tavern"),
    PLAIN("cgood1"),
    PLAIN("cgood2"),
    PLAIN("cgood3"),
    PLAIN("cneutral"),
    PLAIN("cevil1"),
    PLAIN("cevil2"),
    PLAIN("csecret"),
    PLAIN("testing"),
    {"qrxlogo", "", true, 0, 0, 0, 0},
    {"blvlogo", "", true, 0, 0, 0, 0},
    {"z8intro", "", true, 0, 0, 0, 0},
    {"endgame", "", false, 52, 66, 0, 0},
    PLAIN("credits"),
    PLAIN("losegame"),
    {"hsanim", "hsloop", false, 0, 0, 0, 0},
    PLAIN("pgtrnlft"),
    PLAIN("pgtrnrgh"),
    CAMPAIGN("good1a"),
    CAMPAIGN("good1b"),
    CAMPAIGN("good1c"),
    CAMPAIGN("neutrala"),
    CAMPAIGN("neutralb"),
    CAMPAIGN("neutralc"),
    CAMPAIGN("neutralc"),
    CAMPAIGN("evil1a"),
    CAMPAIGN("evil1b"),
    CAMPAIGN("evil1c"),
    CAMPAIGN("good2a"),
    CAMPAIGN("good2b"),
    CAMPAIGN("good2c"),
    CAMPAIGN("good2d"),
    CAMPAIGN("good3a"),
    CAMPAIGN("good3b"),
    CAMPAIGN("good3c"),
    CAMPAIGN("evil2a"),
    CAMPAIGN("evil2b"),
    CAMPAIGN("evil2c"),
    PLAIN("evil2d"),
    CAMPAIGN("secreta"),
    CAMPAIGN("secretb"),
    CAMPAIGN("secretc"),
    {"evil2ap1", "evil2ap2", true, 92, 92, 0, 0},
    PLAIN("progressbar"),
    {"TAVRUNE_HD25_6sec", "", true, 0, 0, 0, 0},
    {"TAVRUNE_HD25_3sec", "", true, 0, 0, 0, 0},
    {"vorlix", "", true, 0, 0, 0, 0},
};

#undef CAMPAIGN
#undef PLAIN

namespace {

constexpr int32_t kEscapeKey = 27;

THEORA_video* gVideo1 = nullptr;  // the main part
THEORA_video* gVideo2 = nullptr;  // the loop part
// Atomic because OnVideoFrame compares it on the decoding thread while the playing side changes
// it. Null means that no video is open.
std::atomic<THEORA_video*> gCurrent{nullptr};
int gCurrentKind = -1;
bool gModalUpdate = false;
// Says that a frame waits to be shown. It is raised with the hand-off lock held, but
// UpdateVideoFrame clears it without the lock, hence the atomic.
std::atomic<bool> gFrameReady{false};
// Pauses nest: two PauseVideo calls need two ResumeVideo calls before the picture returns.
int gPauseCount = 0;
// Guards the pendingFrame and handOffClosed of both parts. It exists only while a video is open,
// so code that can run outside that time tests it for null first.
SDL_mutex* gHandOffLock = nullptr;
SDL_cond* gHandOffFree = nullptr;
SDL_cond* gFrameHanded = nullptr;  // a frame was handed over: the modal loops wake for it

void LockHandOff() {
  VORLIX_ASSERT_TEXT(SDL_LockMutex(gHandOffLock) == 0, "success");
}

void UnlockHandOff() {
  VORLIX_ASSERT_TEXT(SDL_UnlockMutex(gHandOffLock) == 0, "success");
}

void SetOverlayFrom(THEORA_video* v) {
  vorlix_setVideoOverlay(v->textureYUV, v->x, v->y, v->width, v->height, v->doubled, v->cropTop, v->cropBottom,
                         v->cropLeft, v->cropRight, v->fill);
}

// A missing volume hook counts as sound off, and so does a volume of zero.
bool SoundOnForVideo() {
  return !gNoSound && !gSoundOff && gRenderHooks.soundVolume && gRenderHooks.soundVolume() > 0;
}

bool IsSkipRequest(const EventMessage& msg) {
  return (msg.type == INPUT_KEY_DOWN && msg.subtype == kEscapeKey) || msg.type == INPUT_LEFT_DOWN ||
         msg.type == INPUT_RIGHT_DOWN;
}

// The source and destination of an in-screen frame: the frame less its crops (doubled for the HD page
// turns), onto the video's place on the HD screen. False when the crops leave nothing.
bool FrameRects(const THEORA_video* v, SDL_Rect& src, SDL_Rect& dst) {
  // Crops are given in undoubled pixels, so they are scaled up to cut the source, while the source
  // size is scaled down to place it. A 640 x 480 video with crops of 92 and 92 leaves 480 - 184 =
  // 296 source rows, drawn 592 high at an HD factor of 2.
  const int r = v->doubled ? 2 : 1;
  const int f = vorlix_hdFactor;
  src = {v->cropLeft * r, v->cropTop * r, v->width - (v->cropLeft + v->cropRight) * r,
         v->height - (v->cropTop + v->cropBottom) * r};
  dst = {v->x * f, v->y * f, (v->width / r - v->cropRight - v->cropLeft) * f,
         (v->height / r - v->cropBottom - v->cropTop) * f};
  return src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0;
}

}  // namespace

bool VideoPlayingHook() {
  return AdvanceVideo();
}

// AdvanceVideo is asked before the ready flag, so the change to the loop part happens even when no
// frame is waiting. Videos opened without modal update are left alone here.
void ModalVideoStep() {
  if (gModalUpdate && AdvanceVideo() && gFrameReady) UpdateVideoFrame(true);
}

// --- THEORA_video ---------------------------------------------------------------------------------

THEORA_video::THEORA_video(int x_, int y_, int width_, int height_, int cropTop_, int cropBottom_,
                           int cropLeft_, int cropRight_, bool fill_, bool doubled_)
    : width(width_),
      height(height_),
      x(x_),
      y(y_),
      cropTop(cropTop_),
      cropBottom(cropBottom_),
      cropLeft(cropLeft_),
      cropRight(cropRight_),
      fill(fill_),
      doubled(doubled_) {}

THEORA_video::~THEORA_video() {
  if (player) THEORA_delete(player);
  player = nullptr;
  theoraplay_freeFrame(pendingFrame);
  pendingFrame = nullptr;
  if (textureYUV) {
    vorlix_lockRenderer();
    Vorlix__Texture::deleteTexture(textureYUV);
    vorlix_unlockRenderer();
    textureYUV = nullptr;
  }
}

// The size given to the constructor is replaced by the file's own frame size when there is a
// picture. After a false return there is no player, and CreateVideo deletes the object.
bool THEORA_video::Open(int kind, const char* path, int serial) {
  player = THEORA_new(kind, path, serial, &info);
  if (!player) return false;
  vorlix_logMessage(3, "Opening video %s\n", path);
  if (info.hasAudio && info.hasVideo)
    vorlix_logMessage(3, "Theora system stream (audio/video)\n");
  else if (info.hasAudio)
    vorlix_logMessage(3, "Theora audio stream\n");
  else
    vorlix_logMessage(3, "Theora video stream\n");
  if (info.hasVideo) {
    vorlix_logMessage(3, "\tVideo %dx%d resolution\n", info.frameWidth, info.frameHeight);
    width = info.frameWidth;
    height = info.frameHeight;
    vorlix_lockRenderer();
    if (textureYUV) Vorlix__Texture::deleteTexture(textureYUV);
    textureYUV =
        vorlix_createTexture(SDL_PIXELFORMAT_YV12, SDL_TEXTUREACCESS_STREAMING, width, height, "textureYUV");
    VORLIX_ASSERT(textureYUV != NULL);
    // UploadFrame checks each frame against this size, since the texture is made once for the
    // whole file.
    textureWidth = width;
    textureHeight = height;
    vorlix_unlockRenderer();
  }
  return true;
}

// Also connects the player to OnVideoFrame, so it must be called after Open and before Start;
// called without a player it only moves the picture.
void THEORA_video::SetPosition(int newX, int newY) {
  x = newX;
  y = newY;
  if (!player) return;
  player->frameCallback = OnVideoFrame;
  player->userData = this;
}

void THEORA_video::SetFlag(bool loop) {
  if (player) player->loop = loop;
}

// Sound is decided anew at each start, so a restarted video follows the current sound settings. It
// is hooked up only for a stereo mixer with a positive rate and a stream the player accepts.
void THEORA_video::Start() {
  if (!player) return;
  player->audioEnabled = false;
  if (SoundOnForVideo() && info.hasAudio) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    gSoundMixer.querySpec(&frequency, &format, &channels);
    SDL_AudioSpec spec{};
    spec.format = format;
    spec.freq = frequency;
    spec.channels = static_cast<Uint8>(channels);
    if (spec.format != AUDIO_S16SYS) THEORA_checkAudioFormat(&spec);
    if (!THEORA_canPlayAudio(info) || channels != 2 || frequency <= 0) {
      // The video still plays, silent: better than sound at the wrong speed.
      vorlix_logMessage(3, "Video sound of %d channels at %d Hz not played (the mixer plays %d at %d Hz)\n",
                        info.audioChannels, info.audioFrequency, channels, frequency);
    } else {
      player->outputFrequency = frequency;
      // Audio on before the hook: the hook may run at once on the mixer's thread.
      player->audioEnabled = true;
      gSoundMixer.hookMusic(THEORA_audioCallback, player);
    }
  }
  paused = false;
  if (!THEORA_startThread(player)) vorlix_logMessage(3, "Decoding thread not started: %s\n", SDL_GetError());
}

// A looping player counts as playing even when its thread is not running, so AdvanceVideo stays
// true for it until the flag is cleared or the video is closed.
bool THEORA_video::IsPlaying() {
  return player && (player->running || player->loop);
}

// The decoding thread is not told. It stalls by itself: UpdateVideoFrame takes no frame from a
// paused part, so the slot stays full and OnVideoFrame blocks on the next one.
void THEORA_video::Pause() {
  paused = true;
  vorlix_setVideoOverlay(nullptr, 0, 0, 0, 0, false, 0, 0, 0, 0, fill);
}

bool THEORA_video::IsPaused() {
  return paused;
}

void THEORA_video::Resume() {
  paused = false;
  SetOverlayFrom(this);
  // A frame handed over while paused is still waiting, and the decoding thread with it: show it now.
  if (gHandOffLock) {
    LockHandOff();
    // The flag has to be raised again because UpdateVideoFrame may have cleared it during the
    // pause without taking the frame.
    if (pendingFrame) gFrameReady = true;
    UnlockHandOff();
  }
}

void THEORA_video::Stop() {
  if (gHandOffLock) {
    LockHandOff();
    // Closing the slot comes before stopping the thread: a thread blocked in OnVideoFrame wakes,
    // sees the flag, frees its own frame and returns. Otherwise it would wait for room that nobody
    // makes any more.
    handOffClosed = true;
    theoraplay_freeFrame(pendingFrame);
    pendingFrame = nullptr;
    SDL_CondBroadcast(gHandOffFree);
    UnlockHandOff();
  }
  if (player) player->stopThread();
}

// Stop leaves the slot closed, and a closed slot makes OnVideoFrame drop every frame, so it is
// reopened before the new start. If the player can't restart, the part stays stopped.
void THEORA_video::Restart() {
  if (!player) return;
  Stop();
  if (gHandOffLock) {
    LockHandOff();
    handOffClosed = false;
    UnlockHandOff();
  }
  if (THEORA_restart(player)) Start();
}

void THEORA_video::UploadFrame() {
  if (!gHandOffLock) return;
  LockHandOff();
  // The lock is released during the upload, yet the frame stays valid: the slot remains occupied,
  // so the decoding thread can't replace it until it is cleared below.
  THEORAPLAY_VideoFrame* frame = pendingFrame;
  UnlockHandOff();
  // The slot can be empty although the ready flag was set, for instance when the flag was raised
  // for the main part and AdvanceVideo has since moved to the loop.
  if (!frame) return;
  if (textureYUV) {
    const int texture_width = textureWidth;
    const int texture_height = textureHeight;
    VORLIX_ASSERT_TEXT(frame->width == static_cast<uint32_t>(texture_width), "frame->width == texture_width");
    VORLIX_ASSERT_TEXT(frame->height == static_cast<uint32_t>(texture_height),
                       "frame->height == texture_height");
    vorlix_lockRenderer();
    // The pitch is one row of the Y plane, width bytes without padding. The V and U planes follow
    // in the same buffer, so a 1280 x 720 frame holds 1280 * 720 * 3 / 2 = 1382400 bytes.
    textureYUV->update(nullptr, frame->pixels, static_cast<int>(frame->width));
    // Until this is set the texture has no picture, and DrawVideoFrame skips it.
    frameShown = true;
    vorlix_showVideoOverlay();
    vorlix_unlockRenderer();
  }
  LockHandOff();
  theoraplay_freeFrame(pendingFrame);
  pendingFrame = nullptr;
  SDL_CondBroadcast(gHandOffFree);
  UnlockHandOff();
}

// --- The module -----------------------------------------------------------------------------------

std::string GetVideoFilePath(const char* name) {
  return GetDataFilePath(name);
}

// Returns null for an empty name, which is how an entry without a loop part ends up with none, and
// also for a name that is not plain or a file that does not open. The caller owns the result.
video* CreateVideo(int kind, const char* name, int x, int y, int width, int height, int cropTop, int cropBottom,
                   int cropLeft, int cropRight, bool fill, bool doubled) {
  if (!name || !*name) return nullptr;
  // The name is joined to a data folder: only a plain file name stays inside it.
  if (!AcceptPlainFileName("Video", name)) return nullptr;
  std::string path;
  // These two are looked up in the language folder under the current folder; the others come from
  // the video data folder and must be readable.
  if (strstr(name, "endgame") || strstr(name, "z8intro")) {
    path = GetCurrentFolder() + "/" + vorlix_getLocFolder() + name + ".ogv";
  } else {
    path = GetVideoFilePath((std::string("video/") + name + ".ogv").c_str());
    if (access(path.c_str(), R_OK) != 0) return nullptr;
  }
  auto* v = new THEORA_video(x, y, width, height, cropTop, cropBottom, cropLeft, cropRight, fill, doubled);
  if (!v->Open(kind, path.c_str(), -1)) {
    delete v;
    return nullptr;
  }
  v->SetPosition(x, y);
  return v;
}

// Any open video is closed first, which also resets the pause count. The loop flag goes to the
// loop part if there is one, else to the main part. When the main part can't be opened nothing is
// current, and AdvanceVideo returns false at once.
void OpenVideo(int kind, int x, int y, int width, int height, bool loop, bool modalUpdate, bool fill) {
  CloseVideo();
  gModalUpdate = modalUpdate;
  gCurrentKind = kind;
  VORLIX_ASSERT(gVideo1 == NULL);
  if (kind < 0 || kind >= VIDEO_CATALOGUE_SIZE) return;
  const type_video_entry& entry = gVideoCatalogue[kind];
  std::string name = entry.name;
  bool doubled = false;
  // Page turns exist in two sizes, so the left one becomes pgtrnlft_HD or pgtrnlft_SD according to
  // the mode at this moment.
  if (kind == VIDEO_PAGE_TURN_LEFT || kind == VIDEO_PAGE_TURN_RIGHT) {
    doubled = vorlix_isHDMode();
    name += doubled ? "_HD" : "_SD";
  }
  gVideo1 = static_cast<THEORA_video*>(CreateVideo(kind, name.c_str(), x, y, width, height, entry.cropTop,
                                                   entry.cropBottom, entry.cropLeft, entry.cropRight, fill, doubled));
  if (!gVideo1) {
    gVideo2 = nullptr;
    gCurrent = nullptr;
    return;
  }
  VORLIX_ASSERT(gVideo2 == NULL);
  gVideo2 = static_cast<THEORA_video*>(CreateVideo(kind, entry.loopName, x, y, width, height, entry.cropTop,
                                                   entry.cropBottom, entry.cropLeft, entry.cropRight, fill, doubled));
  (gVideo2 ? gVideo2 : gVideo1)->SetFlag(loop);
  // Must precede Start: OnVideoFrame throws away frames of a part that is not current, and also
  // those that arrive before the lock exists.
  gCurrent = gVideo1;
  SetOverlayFrom(gVideo1);
  gHandOffLock = SDL_CreateMutex();
  VORLIX_ASSERT(gHandOffLock != NULL);
  gHandOffFree = SDL_CreateCond();
  VORLIX_ASSERT(gHandOffFree != NULL);
  gFrameHanded = SDL_CreateCond();
  VORLIX_ASSERT(gFrameHanded != NULL);
  gVideo1->Start();
}

// May be called with nothing open; then it only resets the flags and the pause count. The last
// kind is kept.
void CloseVideo() {
  if (gCurrent) {
    vorlix_setVideoOverlay(nullptr, 0, 0, 0, 0, false, 0, 0, 0, 0, false);
    gCurrent = nullptr;
    // The hook holds a pointer to a player, so it is removed before the players are deleted.
    gSoundMixer.hookMusic(nullptr, nullptr);
    for (THEORA_video* v : {gVideo1, gVideo2}) {
      if (!v) continue;
      v->Stop();
      delete v;
    }
    gVideo1 = gVideo2 = nullptr;
    // Destroyed only after both parts were stopped, because a decoding thread may be waiting on
    // them until then.
    if (gHandOffFree) SDL_DestroyCond(gHandOffFree);
    if (gFrameHanded) SDL_DestroyCond(gFrameHanded);
    if (gHandOffLock) SDL_DestroyMutex(gHandOffLock);
    gHandOffFree = nullptr;
    gFrameHanded = nullptr;
    gHandOffLock = nullptr;
  }
  gModalUpdate = false;
  gFrameReady = false;
  gPauseCount = 0;
}

void PauseVideo() {
  // The count rises even with no video open, but opening one sets it back to zero, so a pause does
  // not carry over to a later video.
  if (gPauseCount++ == 0 && gCurrent) gCurrent.load()->Pause();
}

void ResumeVideo() {
  if (gPauseCount <= 0) return;
  if (--gPauseCount == 0 && gCurrent) gCurrent.load()->Resume();
}

// Returns whether there is still something to play. When the main part has ended it makes the loop
// part current before starting it, so that its first frames are not dropped. The finished main
// part stays allocated until CloseVideo.
bool AdvanceVideo() {
  THEORA_video* current = gCurrent;
  if (!current) return false;
  if (current->IsPlaying()) return true;
  if (current == gVideo1 && gVideo2) {
    gCurrent = gVideo2;
    SetOverlayFrom(gVideo2);
    gVideo2->Start();
    return true;
  }
  return false;
}

// Called by the player for each frame, which it then owns: the frame goes into the slot or is
// freed here. Blocking while the slot is full limits the thread to the pace of the display.
void OnVideoFrame(void* target, THEORAPLAY_VideoFrame* frame) {
  auto* v = static_cast<THEORA_video*>(target);
  if (!gHandOffLock) {
    theoraplay_freeFrame(frame);
    return;
  }
  LockHandOff();
  while (v->pendingFrame && !v->handOffClosed) SDL_CondWait(gHandOffFree, gHandOffLock);
  // Tested after the wait, since the part may have been stopped or replaced in the meantime.
  if (v->handOffClosed || gCurrent.load() != v) {
    UnlockHandOff();
    theoraplay_freeFrame(frame);
    return;
  }
  v->pendingFrame = frame;
  gFrameReady = true;
  SDL_CondBroadcast(gFrameHanded);
  UnlockHandOff();
}

void WaitForVideoFrame() {
  THEORA_video* v = gCurrent;
  if (!v || !v->player || !gHandOffLock || gFrameReady) return;
  // Until the held frame falls due, sleep through the tick source (a virtual clock in tests moves to the
  // frame's time, never past it); the step bounds how late a skip request or the video's end is seen.
  const int64_t due = v->player->nextFrameDue;
  const int64_t now = RenderUnpausedTicks();
  if (due > now && !RenderPaused()) {
    vorlix_sleep(static_cast<uint32_t>(std::min<int64_t>(due - now, kVideoWaitStepMs)));
    return;
  }
  // Due, or no frame known yet, or paused: the decoding thread acts next, on its own clock.
  LockHandOff();
  // The flag is tested again under the lock. OnVideoFrame raises it and signals under the same
  // lock, so a frame arriving just before the wait is not missed.
  if (!gFrameReady) SDL_CondWaitTimeout(gFrameHanded, gHandOffLock, kVideoWaitStepMs);
  UnlockHandOff();
}

void UpdateVideoFrame(bool updateScreen) {
  // Cleared before the upload, not after: emptying the slot lets the next frame in at once, and a
  // later clear would wipe out that frame's signal.
  if (!gFrameReady.exchange(false)) return;
  THEORA_video* v = gCurrent;
  if (!v || v->IsPaused()) return;
  v->UploadFrame();
  if (v->fill) {
    const SDL_Rect empty = {0, 0, 0, 0};
    QueueScreenRects(empty, true);
    return;
  }
  DrawVideoFrame();
  SDL_Rect src, dst;
  if (updateScreen && gRenderHooks.updateScreenRegion && FrameRects(v, src, dst)) {
    const int f = vorlix_hdFactor;
    // The hook takes unscaled screen coordinates: at an HD factor of 2, a dst.x of 200 is passed
    // as 100.
    gRenderHooks.updateScreenRegion(dst.x / f, dst.y / f, dst.w / f, dst.h / f);
  }
}

// Draws the last uploaded picture and needs no new frame, so it can be repeated when the screen
// beneath was redrawn. Filling videos are left to the overlay.
void DrawVideoFrame() {
  THEORA_video* v = gCurrent;
  if (!v || v->IsPaused() || v->fill || !v->textureYUV || !v->frameShown) return;
  Bitmap16Bit* screen = gRenderHooks.screenBitmap ? gRenderHooks.screenBitmap() : nullptr;
  if (!screen || !screen->texture) return;
  SDL_Rect src, dst;
  if (!FrameRects(v, src, dst)) return;
  vorlix_lockRenderer();
  VORLIX_ASSERT_TEXT(
      vorlix_renderer->setRenderTarget(screen->texture->getSDLTexture(), 0) == 0,
      "SDL_SetRenderTarget(vorlix_renderer, gpWindowManager->screenBitmap->GetTexture()->getSDLTexture(), 0) == "
      "0");
  VORLIX_ASSERT_TEXT(vorlix_renderer->copy(v->textureYUV->getSDLTexture(), &src, &dst) == 0,
                     "SDL_RenderCopy(vorlix_renderer, ((THEORA_video*)current)->textureYUV->getSDLTexture(), &src, "
                     "&dst) == 0");
  vorlix_unlockRenderer();
}

// Blocks until the video ends or is skipped, and returns false only for a skip. A video that can't
// be opened never enters the loop and returns true.
bool PlayVideoModal(int kind, int x, int y, int width, int height, bool fill) {
  const bool pageTurn = kind == VIDEO_PAGE_TURN_LEFT || kind == VIDEO_PAGE_TURN_RIGHT;
  // The file and its doubling are chosen once, when the page turn opens, so the mode must not
  // change while it plays.
  if (pageTurn) vorlix_switchHDSDLocked = true;
  OpenVideo(kind, x, y, width, height, false, true, fill);
  if (gRenderHooks.hideMouseCursor) gRenderHooks.hideMouseCursor();
  bool skipped = false;
  const bool skippable = kind != VIDEO_UNSKIPPABLE_LOGO && !(fill && vorlix_config.firstLaunch);
  while (AdvanceVideo()) {
    RenderIdleTick();
    RenderSystemEvents();
    EventMessage msg{};
    if (gRenderHooks.nextInputMessage) gRenderHooks.nextInputMessage(msg);
    // Input is taken from the queue even when skipping is not allowed, so clicks made during such
    // a video are used up.
    if (IsSkipRequest(msg) && skippable) {
      skipped = true;
      break;
    }
    if (gFrameReady)
      UpdateVideoFrame(true);
    else
      WaitForVideoFrame();
  }
  CloseVideo();
  // Both through the window manager; without one they do nothing.
  if (skipped && kind >= 0 && kind < VIDEO_CATALOGUE_SIZE && gVideoCatalogue[kind].fadeWhenSkipped &&
      gRenderHooks.fadeOut)
    gRenderHooks.fadeOut();
  if (gRenderHooks.updateScreenRegion) gRenderHooks.updateScreenRegion(x, y, width, height);
  if (gRenderHooks.showMouseCursor) gRenderHooks.showMouseCursor();
  if (pageTurn) vorlix_switchHDSDLocked = false;
  return !skipped;
}

THEORA_video* GetCurrentVideo() {
  return gCurrent;
}
THEORA_video* GetMainVideoPart() {
  return gVideo1;
}
THEORA_video* GetLoopVideoPart() {
  return gVideo2;
}
// Keeps the last kind asked for, even after closing or a failed open; it is -1 before the first.
int GetCurrentVideoKind() {
  return gCurrentKind;
}
bool IsVideoFrameReady() {
  return gFrameReady;
}
bool IsVideoModalUpdate() {
  return gModalUpdate;
}
int GetVideoPauseCount() {
  return gPauseCount;
}

