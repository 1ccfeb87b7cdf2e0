// The video player glue over the decoder front end (theoraplay.h): THEORA_new starts decoding a file and
// waits until its first frame and first sound are there; the SDL thread "Decoding thread" then releases
// each frame at its presentation time (the game's pause time taken off) to the frame callback, and moves
// the sound into the player's audio list 2000 ms ahead of the clock; the mixer's music hook
// (THEORA_audioCallback) plays that list as signed 16-bit stereo at the mixer's rate, converting by
// frames from the stream's own rate and channel count (mono or stereo). A looping player starts the file
// again when it ends.
//
// Threads and locks:
// - The game thread creates, starts, stops and deletes a player; stop order: the stop flag, join the
//   decoding thread, then halt and join the decoder's worker.
// - The decoding thread calls the frame callback; the callback may wait (the one-frame hand-over of the
//   video manager) but must return once the player's stop flag is set and its owner is closing.
// - The player lock guards the audio list and the resampling phase: the decoding thread appends, the
//   mixer's audio thread takes.
// - Time is the tick source's (platform/ticks.h); the waits for the decoder are real 10 ms sleeps, so a
//   virtual clock in tests moves the video only when the test moves it.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "render/theoraplay.h"

// The hook's output: signed 16-bit stereo, at this rate unless the mixer opened another.
constexpr int THEORA_OUTPUT_FREQUENCY = 44100;
// The most channels of video sound the hook plays (mono is played on both sides).
constexpr int THEORA_MAX_AUDIO_CHANNELS = 2;
// How far ahead of the clock the sound is moved into the player's list.
constexpr uint32_t THEORA_AUDIO_AHEAD_MS = 2000;

// What the video learns of the stream.
struct THEORA_StreamInfo {
  bool hasAudio = false;
  bool hasVideo = false;
  int frameWidth = 0;
  int frameHeight = 0;
  double fps = 0;
  // The sound stream's rate and channel count, from its header (0 without sound): known even when its
  // first packet comes after the first frames.
  int audioFrequency = 0;
  int audioChannels = 0;
};

// Called on the decoding thread with each frame as it falls due; the callee owns the frame.
using THEORA_FrameCallback = void (*)(void* userData, THEORAPLAY_VideoFrame* frame);

struct THEORA_AudioItem {
  THEORAPLAY_AudioPacket* packet;
  int32_t consumed;  // frames already played
  THEORA_AudioItem* next;
};

struct THEORA_player {
  std::string fileName;
  THEORAPLAY_Decoder* decoder = nullptr;
  THEORAPLAY_VideoFrame* heldFrame = nullptr;  // the next to show
  THEORAPLAY_AudioPacket* heldAudio = nullptr;
  THEORA_StreamInfo info;
  SDL_Thread* thread = nullptr;
  THEORA_FrameCallback frameCallback = nullptr;
  void* userData = nullptr;
  THEORA_AudioItem* audioHead = nullptr;
  THEORA_AudioItem* audioTail = nullptr;
  SDL_mutex* lock = nullptr;
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};
  std::atomic<bool> loop{false};
  std::atomic<bool> audioEnabled{false};
  // The rate the hook writes at (the mixer's), set before the hook is installed.
  int outputFrequency = THEORA_OUTPUT_FREQUENCY;
  // Where the hook stands between two source frames, in units of 1 / outputFrequency of a source frame.
  uint32_t resamplePhase = 0;
  // When the held frame falls due, in unpaused ticks (vorlix_getUnpausedTicks); -1 when no frame is
  // held. Written by the decoding thread, read by the game thread's modal loops to wait for it.
  std::atomic<int64_t> nextFrameDue{-1};
  // The time of the last packet moved into the audio list (decoding thread); -1 before the first.
  int64_t audioMovedUpTo = -1;
  long videoSerial = -1;
  long audioSerial = -1;

  // Sets the stop flag, joins the decoding thread and stops the decoder; clears running.
  void stopThread();
  // Frees the held frame and packet, stops the decoder and destroys the player lock.
  void freeItems();
};

// Starts decoding the file and waits for its first frame (with video) and its first sound (with audio).
// Null after "THEORA_new: Failed to start decoding '%s'!\n" (mask 2) and a line with the reason (mask 3)
// when the file does not open or the decoder refuses it. The kind and serial are the caller's marks.
THEORA_player* THEORA_new(int kind, const char* path, int serial, THEORA_StreamInfo* info);
// Decodes the same file again from its start; false (after the log lines) when that fails.
bool THEORA_restart(THEORA_player* player);
void THEORA_delete(THEORA_player* player);
// Starts the decoding thread; false when SDL can't make it.
bool THEORA_startThread(THEORA_player* player);

// The decoding thread's body.
int THEORA_decodingThread(void* player);
// Appends a packet to the audio list (under the player lock).
void THEORA_queueAudio(THEORA_player* player, THEORAPLAY_AudioPacket* packet);
// Moves queued packets into the audio list (or frees them while audio is off) until the queue is empty
// or a packet at or past time + 2000 ms was moved (by this call or an earlier one).
void THEORA_takeAudio(THEORA_player* player, uint32_t timeMs);
// The mixer's music hook (audio thread): fills the buffer from the audio list; silence while paused.
void THEORA_audioCallback(void* player, Uint8* stream, int length);
// Whether the hook can play the stream's sound: a known rate and one or two channels.
bool THEORA_canPlayAudio(const THEORA_StreamInfo& info);
// Halts unless the mixer plays signed 16-bit samples in native order.
void THEORA_checkAudioFormat(const SDL_AudioSpec* spec);

