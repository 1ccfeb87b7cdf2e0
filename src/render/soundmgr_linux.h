// The sound manager over SDL_mixer (gpSoundManager): samples on 14 mixer channels in three groups, a
// cache of 15 decoded chunks, volumes scaled by the player's sound and music settings (the
// preferences), and music tracks ("mp3/<name>.mp3" under the data folder) switched with 800 ms fades.
// The sound archives ("ardent.snd" in the data folder, "ardentcd.snd" in the language folder; see
// sndarchive.h) open at start-up and close at the orderly exit.
//
// Without an audio device (none at start-up, or it failed to open) the no-sound flag is set and every
// operation here returns at once: the game runs silently. gSoundOff is set by the orderly exit: from
// then on no sample or music starts.
//
// Threads: everything here runs on the game thread; SDL_mixer mixes on its own audio thread. Video
// sound goes through the mixer's music hook (videomgr_linux.h), not through these channels.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "render/basemanager.h"

class sample;

constexpr int SOUND_CHANNELS = 14;
constexpr int SAMPLE_CACHE_CAPACITY = 15;
constexpr int MUSIC_FADE_MS = 800;
// ScaleVolume's code for the music setting; any other code takes the sound setting.
constexpr int VOLUME_CODE_MUSIC = 101;
// Channel groups: 0 holds channel 1, 1 channels 2 to 5, 2 channels 6 to 13; channel 0 is never chosen.
constexpr int SAMPLE_GROUP_COUNT = 3;

class soundManager : public baseManager {
 public:
  // Opens the audio device (44100 Hz, signed 16-bit, stereo, 1024-sample chunks) unless start-up found
  // none; a failure logs "Couldn't open audio: %s\n" and leaves the game silent.
  soundManager();
  ~soundManager() override;
  // Type 16, "soundManager"; unless silent: active, channels grouped. Answers 0.
  int Open(int priority) override;
  // When open: halts every channel and the music, frees the tracks and the sample cache, closes the
  // device; silent from then on.
  void Close() override;
  int ProcessMessage(EventMessage& msg) override;

  // Plays the track "mp3/<name>.mp3" (loops 0: endless), fading the one playing out; with haltSamples
  // every sample channel stops first (unless the keep-samples flag is set). A name that is not a plain
  // file name is refused with a log line and changes nothing.
  void PlayMusic(const char* name, int loops, bool haltSamples);
  // The terrain's theme (codes 2 to 10), endless; other codes play nothing.
  void PlayTerrainMusic(int terrain);
  // Re-applies the music volume to the track playing; with none, the battle theme in a battle, else the
  // terrain theme of the adventure map.
  void ResumeMusic();

  int32_t active = 0;  // samples and music play only while set (or while gSoundOverride is)
  uint8_t paused = 0;  // set while the game is paused
};

extern soundManager* gpSoundManager;
// The orderly exit's flag: set, nothing more starts.
extern std::atomic<bool> gSoundOff;
// The orderly exit's close of the audio device. After BeginAudioCloseOnItsOwnThread, the close of the
// sound manager (or its destruction) hands Mix_CloseAudio to a thread of its own and goes on: SDL lets
// the device drain for two chunks' time (about 46 ms) before its audio thread ends, whatever was halted,
// and the exit tears the graphics down meanwhile. Nothing may call the mixer or SDL's audio between that
// close and FinishAudioClose, which waits for the thread and closes as before from then on; call it
// before SDL shuts down. Game thread. Opening the device again waits for a close under way.
void BeginAudioCloseOnItsOwnThread();
void FinishAudioClose();
// Set when there is no audio device or it failed to open, and after the manager closed.
extern bool gNoSound;
// Set by start-up when it found no audio device: the manager then opens none.
extern uint8_t gAudioUnavailable;
// Plays samples and music while the manager is inactive (game code outside the sound manager sets it).
extern bool gSoundOverride;
// While set, StopSample, WaitForSample and PlayMusic leave the samples playing.
extern bool gKeepSamples;
// The button-click sample "button.wav", kept from start-up to the orderly exit (the buttons play it).
extern sample* gpButtonSample;

// --- Sound archives ---------------------------------------------------------------------------------

// Opens "ardent.snd" (required; when it is missing or fails its checks, "Message: %s\n" with general
// text 664 on standard error and false) and "ardentcd.snd" of the language folder (optional; a damaged
// one is logged and left closed).
bool OpenSoundArchives();
void CloseSoundArchives();
// The current folder + "/data/" + name (GetDataFilePath of base/files.h).
std::string GetSoundArchivePath(const char* name);

// --- Samples --------------------------------------------------------------------------------------

// Plays the sample on a free channel of its group (the oldest of groups 0 and 1 when none is free;
// group 2 gives up), its play count times (0 or less: until stopped), for at most duration ms (-1: no
// limit). Answers the channel, or -1 when nothing plays.
int PlaySample(sample* s, int duration);
// The buttons' click: group 2, volume 64, played once, sounding even while the manager is inactive.
int PlayButtonClick(sample* s);
// Halts the sample's channel and releases the sample (unless the keep-samples flag is set).
void StopSample(sample* s, int channel);
// Gets the sample by name and plays it in group 1; answers the sample (the caller releases it) and its
// channel through channel.
sample* PlaySampleNamed(const char* name, int* channel);
// The pick-up samples, "pickup01" to "pickup07": one of them plays as a hero picks something up, as a
// battle's spoils are told and as the dead rise for a necromancer. Which one is cosmetic: the draw, any
// value not below 0, comes from the cosmetic stream and picks the sample's name.
constexpr int PICKUP_SAMPLE_COUNT = 7;
std::string PickupSampleName(int draw);
// Plays the named sample in group 1 that nobody waits for or stops, and gives the resource back at once:
// the mixer plays the decoded chunk the cache holds, so the sound plays on.
void PlaySampleNamedUnheld(const char* name);
// Gets the sample by name and plays it in group 2 for duration ms (-1: 10000); null when silent.
sample* PlaySampleNamedTimed(int duration, const char* name, int* channel);
// Waits while the channel plays, at most timeout ms (negative: 4000), keeping the program alive; then
// halts the channel and releases the sample when one is given (unless the keep-samples flag is set).
void WaitForSample(int timeout, sample* s, int channel);
void WaitForChannel(int channel);

// --- Volumes --------------------------------------------------------------------------------------

// volume (0..127) scaled by the music setting (code VOLUME_CODE_MUSIC) or the sound setting, in [0, 1].
float ScaleVolume(int volume, int code);
// The mixer volume (0..128) of ScaleVolume.
int MixerVolume(int volume, int code);
void SetChannelVolume(int channel, int volume);
// Every playing channel again at its stored volume under the sound setting (all 0 at setting 0).
void ApplySoundVolume();
void ApplyMusicVolume();
// Whether the channel still plays the sample (the last one started on it, and not ended); false while
// silent. A looping sound's owner asks before halting, so that it never cuts a sound that took the
// channel over.
bool ChannelPlaysSample(int channel, const sample* s);
// The volume last given to a channel (0..127).
int GetChannelVolume(int channel);

// --- Music ----------------------------------------------------------------------------------------

// The idle tick's music step: fades in the next track once nothing plays.
void UpdateMusic();
void StopMusic();
// The theme of a terrain code 2 to 10 ("Water" ... "Underground"), null for any other code.
const char* TerrainMusicName(int code);
// The terrain code 2 to 10 of the terrain theme playing, -1 when another track or none plays.
int CurrentMusicTrack();
// The current track's name ("" with none).
const std::string& CurrentMusicName();
bool HasNextMusic();
bool HasCurrentMusic();

// The audio pause of the event timer (the shell's audio-pause hook, installed by the shell:
// shell/renderanswers.h): marks the manager paused and pauses every channel and the music, or undoes it.
void SetAudioPaused(bool paused);

// --- The sample cache -----------------------------------------------------------------------------

struct SampleCacheEntry {
  uint64_t key = 0;  // the sample's serial number; 0 is empty
  Mix_Chunk* chunk = nullptr;
  int32_t stamp = 0;
};

// Decoded chunks by sample, least recently played evicted. Keyed by the sample's serial number, never
// by its address: a new sample that reuses a freed one's memory is a different key.
class SampleCache {
 public:
  // The entry of the key, its stamp refreshed; null on a miss. A WAV that failed to decode keeps its
  // entry with a null chunk: it is a hit, so it is neither decoded nor reported again, nor given a
  // second slot that would evict a good chunk.
  const SampleCacheEntry* Find(uint64_t key);
  // A slot for a new chunk: the first empty one, else the one with the smallest stamp (the last of
  // equals), whose chunk is freed.
  int AcquireSlot();
  void Store(int slot, uint64_t key, Mix_Chunk* chunk);
  // Frees every chunk.
  void Clear();
  int Count() const { return count; }
  const SampleCacheEntry& Entry(int slot) const { return entries[slot]; }

 private:
  SampleCacheEntry entries[SAMPLE_CACHE_CAPACITY];
  int count = 0;
  int32_t nextStamp = 1;
};

extern SampleCache gSampleCache;

// --- The mixer --------------------------------------------------------------------------------------

// The SDL_mixer calls of the sound manager and the video player, behind one table so that a test can
// put a recording twin in place of the real mixer (SDL_mixer's own functions by default).
struct SoundMixer {
  int (*openAudio)(int frequency, Uint16 format, int channels, int chunkSize);
  int (*querySpec)(int* frequency, Uint16* format, int* channels);
  void (*closeAudio)();
  int (*allocateChannels)(int count);
  int (*groupChannel)(int channel, int tag);
  int (*groupChannels)(int from, int to, int tag);
  int (*groupAvailable)(int tag);
  int (*groupOldest)(int tag);
  Mix_Chunk* (*loadWav)(SDL_RWops* source, int freeSource);
  void (*freeChunk)(Mix_Chunk* chunk);
  int (*playChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks);
  int (*playing)(int channel);
  void (*pause)(int channel);
  void (*resume)(int channel);
  int (*haltChannel)(int channel);
  int (*volume)(int channel, int volume);
  Mix_Music* (*loadMusic)(const char* file);
  void (*freeMusic)(Mix_Music* music);
  int (*fadeInMusic)(Mix_Music* music, int loops, int ms);
  int (*fadeOutMusic)(int ms);
  int (*haltMusic)();
  int (*playingMusic)();
  int (*pausedMusic)();
  void (*pauseMusic)();
  void (*resumeMusic)();
  int (*volumeMusic)(int volume);
  void (*hookMusic)(void (*mix)(void* data, Uint8* stream, int length), void* data);
};
extern SoundMixer gSoundMixer;
// SDL_mixer's own table.
SoundMixer SdlSoundMixer();

// Puts the sound module back to its start (no device, empty cache, no tracks, flags clear, SDL_mixer's
// table). Tests only; the manager must be closed or gone.
void ResetSoundForTests();
