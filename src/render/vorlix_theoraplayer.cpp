#include "render/vorlix_theoraplayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/log.h"
#include "platform/ticks.h"
#include "render/renderhooks.h"

namespace {

// The waits for the decoder's worker and the decoding thread's idle step: real time, whatever the tick
// source, since they wait on another thread and not on the game's clock.
constexpr uint32_t kPollMs = 10;

std::atomic<bool> gKeepUpWarned{false};

void Lock(SDL_mutex* lock) {
  VORLIX_ASSERT_TEXT(SDL_LockMutex(lock) == 0, "success");
}

void Unlock(SDL_mutex* lock) {
  VORLIX_ASSERT_TEXT(SDL_UnlockMutex(lock) == 0, "success");
}

void LogFailure(THEORA_player* player, const std::string& reason) {
  vorlix_logMessage(2, "THEORA_new: Failed to start decoding '%s'!\n", player->fileName.c_str());
  vorlix_logMessage(3, "Video '%s' refused: %s\n", player->fileName.c_str(), reason.c_str());
}

// Steps 2 to 4 of a start: waits for the headers, the first frame and the first sound, and describes the
// stream in info. Every wait ends when the worker stops, so a bad file never holds the caller.
bool WaitForFirstItems(THEORA_player* p, THEORA_StreamInfo& info, std::string& reason) {
  THEORAPLAY_Decoder* d = p->decoder;
  while (!theoraplay_isInitialized(d) && theoraplay_isDecoding(d)) SDL_Delay(kPollMs);
  if (!theoraplay_isInitialized(d)) {
    reason = theoraplay_errorText(d);
    if (reason.empty()) reason = "the decoder stopped before its headers";
    return false;
  }
  info.hasVideo = theoraplay_hasVideoStream(d);
  info.hasAudio = theoraplay_hasAudioStream(d);
  info.audioFrequency = theoraplay_audioRate(d);
  info.audioChannels = theoraplay_audioChannels(d);
  if (info.hasVideo) {
    while (!(p->heldFrame = theoraplay_getVideo(d))) {
      if (!theoraplay_isDecoding(d)) {
        p->heldFrame = theoraplay_getVideo(d);
        break;
      }
      SDL_Delay(kPollMs);
    }
    if (!p->heldFrame) {
      reason = theoraplay_errorText(d);
      if (reason.empty()) reason = "a video stream without frames";
      return false;
    }
  }
  if (info.hasAudio) {
    while (!(p->heldAudio = theoraplay_getAudio(d))) {
      if (info.hasVideo && theoraplay_availableVideo(d) >= VIDEO_QUEUE_MAX) break;
      if (!theoraplay_isDecoding(d)) {
        p->heldAudio = theoraplay_getAudio(d);
        break;
      }
      SDL_Delay(kPollMs);
    }
  }
  info.frameWidth = p->heldFrame ? static_cast<int>(p->heldFrame->width) : 0;
  info.frameHeight = p->heldFrame ? static_cast<int>(p->heldFrame->height) : 0;
  info.fps = p->heldFrame ? p->heldFrame->fps : 0;
  return true;
}

// A restart describes the same file into a copy: the mixer's thread reads the player's own description.
bool StartDecoding(THEORA_player* p, THEORA_StreamInfo& info) {
  std::string reason;
  p->decoder = theoraplay_openFile(p->fileName.c_str(), p->videoSerial, p->audioSerial);
  if (!p->decoder) {
    reason = "the file does not open";
  } else if (WaitForFirstItems(p, info, reason)) {
    return true;
  }
  LogFailure(p, reason);
  theoraplay_freeFrame(p->heldFrame);
  theoraplay_freeAudio(p->heldAudio);
  p->heldFrame = nullptr;
  p->heldAudio = nullptr;
  theoraplay_stop(p->decoder);
  p->decoder = nullptr;
  return false;
}

// Hands the held packet to the audio list (or frees it while audio is off).
void ReleaseHeldAudio(THEORA_player* p) {
  THEORAPLAY_AudioPacket* packet = p->heldAudio;
  p->heldAudio = nullptr;
  if (!packet) return;
  if (p->audioEnabled)
    THEORA_queueAudio(p, packet);
  else
    theoraplay_freeAudio(packet);
}

bool NothingMore(THEORA_player* p) {
  THEORAPLAY_Decoder* d = p->decoder;
  if (!d) return !p->heldFrame;
  return !p->heldFrame && theoraplay_availableAudio(d) == 0 && theoraplay_availableVideo(d) == 0 &&
         !theoraplay_isDecoding(d);
}

int16_t ToSample(float x) {
  if (x != x) return 0;  // a damaged stream's NaN is silence
  if (x < -1.0f) return -32768;
  if (x > 1.0f) return 32767;
  return static_cast<int16_t>(x * 32767.0f);
}

void FreeAudioList(THEORA_player* p) {
  THEORA_AudioItem* item = p->audioHead;
  while (item) {
    THEORA_AudioItem* next = item->next;
    theoraplay_freeAudio(item->packet);
    delete item;
    item = next;
  }
  p->audioHead = p->audioTail = nullptr;
  p->resamplePhase = 0;
}

// Frees the head of the audio list (under the player lock).
void DropAudioHead(THEORA_player* p) {
  THEORA_AudioItem* item = p->audioHead;
  p->audioHead = item->next;
  item->next = nullptr;
  theoraplay_freeAudio(item->packet);
  delete item;
  if (!p->audioHead) p->audioTail = nullptr;
}

// A packet the hook can read a frame from: one or two channels, a rate, a frame not yet played.
bool PlayablePacket(const THEORA_AudioItem* item) {
  const THEORAPLAY_AudioPacket* packet = item->packet;
  return packet && packet->samples && packet->channels >= 1 && packet->channels <= THEORA_MAX_AUDIO_CHANNELS &&
         packet->freq > 0 && item->consumed < packet->frames;
}

// Moves the hook on by one source frame, freeing a packet once it is used up.
void StepSource(THEORA_player* p) {
  while (p->audioHead && !PlayablePacket(p->audioHead)) DropAudioHead(p);
  if (p->audioHead && ++p->audioHead->consumed >= p->audioHead->packet->frames) DropAudioHead(p);
}

}  // namespace

THEORA_player* THEORA_new(int /*kind*/, const char* path, int /*serial*/, THEORA_StreamInfo* info) {
  auto* p = new THEORA_player();
  p->fileName = path ? path : "";
  p->lock = SDL_CreateMutex();
  VORLIX_ASSERT(p->lock != NULL);
  p->videoSerial = -1;
  p->audioSerial = -1;
  if (!StartDecoding(p, p->info)) {
    p->freeItems();
    delete p;
    return nullptr;
  }
  if (info) *info = p->info;
  return p;
}

bool THEORA_restart(THEORA_player* p) {
  p->audioMovedUpTo = -1;
  theoraplay_stop(p->decoder);
  p->decoder = nullptr;
  theoraplay_freeFrame(p->heldFrame);
  theoraplay_freeAudio(p->heldAudio);
  p->heldFrame = nullptr;
  p->heldAudio = nullptr;
  THEORA_StreamInfo again;
  return StartDecoding(p, again);
}

void THEORA_player::stopThread() {
  if (thread) {
    stop = true;
    SDL_WaitThread(thread, nullptr);
    thread = nullptr;
    theoraplay_stop(decoder);
    decoder = nullptr;
  }
  running = false;
}

void THEORA_player::freeItems() {
  theoraplay_freeFrame(heldFrame);
  theoraplay_freeAudio(heldAudio);
  heldFrame = nullptr;
  heldAudio = nullptr;
  theoraplay_stop(decoder);
  decoder = nullptr;
  FreeAudioList(this);
  if (lock) SDL_DestroyMutex(lock);
  lock = nullptr;
}

void THEORA_delete(THEORA_player* player) {
  VORLIX_ASSERT(player);
  player->stopThread();
  player->freeItems();
  delete player;
}

bool THEORA_startThread(THEORA_player* p) {
  p->stop = false;
  p->running = true;
  p->thread = SDL_CreateThread(THEORA_decodingThread, "Decoding thread", p);
  if (!p->thread) p->running = false;
  return p->thread != nullptr;
}

int THEORA_decodingThread(void* arg) {
  auto* p = static_cast<THEORA_player*>(arg);
  uint32_t start = RenderUnpausedTicks();
  if (p->info.hasAudio) {
    ReleaseHeldAudio(p);
    THEORA_takeAudio(p, 0);
  }
  const uint32_t frameLength = p->info.hasVideo && p->heldFrame && p->heldFrame->fps > 0
                                   ? static_cast<uint32_t>(1000.0 / p->heldFrame->fps)
                                   : 0;
  while (!p->stop) {
    if (NothingMore(p)) {
      if (!p->loop || !THEORA_restart(p)) break;
      start = RenderUnpausedTicks();
      if (p->info.hasAudio) ReleaseHeldAudio(p);
      continue;
    }
    while (RenderPaused()) {
      if (p->stop) {
        p->running = false;
        return 0;
      }
      SDL_Delay(kPollMs);
    }
    const uint32_t elapsed = RenderUnpausedTicks() - start;
    if (!p->heldFrame && p->decoder) p->heldFrame = theoraplay_getVideo(p->decoder);
    p->nextFrameDue = p->heldFrame ? static_cast<int64_t>(start) + p->heldFrame->playms : -1;
    if (p->heldFrame && elapsed >= p->heldFrame->playms) {
      // A frame late by a whole frame length or more gives way to the next one, as long as that is late
      // too: the picture catches up with the clock instead of showing every late frame.
      while (frameLength != 0 && elapsed - p->heldFrame->playms >= frameLength) {
        THEORAPLAY_VideoFrame* next = theoraplay_getVideo(p->decoder);
        if (!next) break;
        theoraplay_freeFrame(p->heldFrame);
        p->heldFrame = next;
      }
      THEORAPLAY_VideoFrame* frame = p->heldFrame;
      p->heldFrame = nullptr;
      p->nextFrameDue = -1;
      if (p->frameCallback)
        p->frameCallback(p->userData, frame);
      else
        theoraplay_freeFrame(frame);
    } else {
      if (!p->heldFrame && p->info.hasVideo && theoraplay_isDecoding(p->decoder) &&
          !gKeepUpWarned.exchange(true))
        fprintf(stderr, "WARNING: Playback can't keep up!\n");
      SDL_Delay(kPollMs);
    }
    if (p->info.hasAudio) THEORA_takeAudio(p, elapsed);
  }
  p->nextFrameDue = -1;
  p->running = false;
  return 0;
}

void THEORA_queueAudio(THEORA_player* p, THEORAPLAY_AudioPacket* packet) {
  auto* item = new THEORA_AudioItem{packet, 0, nullptr};
  Lock(p->lock);
  if (p->audioTail)
    p->audioTail->next = item;
  else
    p->audioHead = item;
  p->audioTail = item;
  Unlock(p->lock);
}

void THEORA_takeAudio(THEORA_player* p, uint32_t timeMs) {
  if (!p->decoder) return;
  const uint64_t until = static_cast<uint64_t>(timeMs) + THEORA_AUDIO_AHEAD_MS;
  // A packet that reached the lead has been moved by an earlier call: nothing more until the clock moves.
  if (p->audioMovedUpTo >= 0 && static_cast<uint64_t>(p->audioMovedUpTo) >= until) return;
  while (THEORAPLAY_AudioPacket* packet = theoraplay_getAudio(p->decoder)) {
    const uint32_t playms = packet->playms;
    p->audioMovedUpTo = playms;
    if (p->audioEnabled)
      THEORA_queueAudio(p, packet);
    else
      theoraplay_freeAudio(packet);
    if (playms >= until) break;
  }
}

void THEORA_audioCallback(void* arg, Uint8* stream, int length) {
  memset(stream, 0, static_cast<size_t>(std::max(length, 0)));
  if (RenderPaused()) return;
  auto* p = static_cast<THEORA_player*>(arg);
  VORLIX_ASSERT(p->audioEnabled);
  if (!p->info.hasAudio || p->outputFrequency <= 0) return;
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int outFrames = std::max(length, 0) / static_cast<int>(2 * sizeof(int16_t));
  const uint32_t outRate = static_cast<uint32_t>(p->outputFrequency);
  Lock(p->lock);
  // One output frame at a time from the frame under the phase; the phase steps by the stream's rate, and
  // each whole output rate it gathers moves on one source frame. Equal rates move one frame a frame;
  // 22050 Hz plays each frame twice; 48000 Hz now and then skips one.
  for (int written = 0; written < outFrames; ++written) {
    while (p->audioHead && !PlayablePacket(p->audioHead)) DropAudioHead(p);
    THEORA_AudioItem* item = p->audioHead;
    if (!item) break;
    const THEORAPLAY_AudioPacket* packet = item->packet;
    const float* frame = packet->samples + static_cast<size_t>(item->consumed) * packet->channels;
    out[2 * written] = ToSample(frame[0]);
    out[2 * written + 1] = ToSample(frame[packet->channels - 1]);
    p->resamplePhase += static_cast<uint32_t>(packet->freq);
    while (p->resamplePhase >= outRate) {
      p->resamplePhase -= outRate;
      StepSource(p);
    }
  }
  if (!p->audioHead) p->audioTail = nullptr;
  Unlock(p->lock);
}

bool THEORA_canPlayAudio(const THEORA_StreamInfo& info) {
  return info.hasAudio && info.audioFrequency > 0 && info.audioChannels >= 1 &&
         info.audioChannels <= THEORA_MAX_AUDIO_CHANNELS;
}

void THEORA_checkAudioFormat(const SDL_AudioSpec* spec) {
  VORLIX_ASSERT(spec->format == AUDIO_S16SYS);
}
