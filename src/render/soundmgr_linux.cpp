/*
 * Plays samples and music through the function table gSoundMixer and keeps the state around them
 * in file-level variables. PlaySample takes a decoded chunk from gSampleCache, or decodes and
 * stores it, picks a channel of the sample's group and records volume and serial for that channel.
 * Music changes in two steps: PlayMusic loads the next track and starts the fade-out, and
 * UpdateMusic starts that track once the mixer is quiet. The device opens in the soundManager
 * constructor, Open makes the manager active, and Close frees tracks and chunks before it lets the
 * device go.
 */
#include "render/soundmgr_linux.h"

#include <unistd.h>

#include <cstdio>
#include <thread>

#include "base/filenames.h"
#include "base/files.h"
#include "base/log.h"
#include "base/random.h"
#include "platform/ticks.h"
#include "render/renderhooks.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/sndarchive.h"

soundManager* gpSoundManager = nullptr;
std::atomic<bool> gSoundOff{false};
bool gNoSound = true;
uint8_t gAudioUnavailable = 0;
bool gSoundOverride = false;
bool gKeepSamples = false;
sample* gpButtonSample = nullptr;
SampleCache gSampleCache;

namespace {

constexpr int kOutputFrequency = 44100;
constexpr int kOutputChannels = 2;
// At 44100 Hz a chunk of 1024 sample frames lasts about 23 ms.
constexpr int kChunkSize = 1 << 10;
constexpr int kWaitDefaultMs = 4000;
constexpr int kTimedSampleDefaultMs = 10000;
// The general text shown when the main sound archive can't be opened.
constexpr int kSoundArchiveText = 664;

const char* TerrainTrack(int code) {
  return TerrainMusicName(code);
}

// True from a successful openAudio until CloseDevice, so the device is closed once even when Close
// and the destructor both get there.
bool gDeviceOpen = false;
// Volumes before the player's setting is applied, so that ApplySoundVolume can scale them afresh
// when the setting changes.
int gChannelVolume[SOUND_CHANNELS] = {};
// The serial of the sample each channel last started, so that a caller can tell its own sound from one
// that took the channel over since.
uint64_t gChannelSample[SOUND_CHANNELS] = {};
Mix_Music* gMusicCurrent = nullptr;
// The track waiting for UpdateMusic. It may be the same pointer as gMusicCurrent when a track is
// to start again, so code that frees either one compares the two first.
Mix_Music* gMusicNext = nullptr;
// Changes as soon as PlayMusic accepts a new name, so during a fade-out it already names the
// waiting track.
std::string gMusicName;
int gMusicLoops = 0;

bool Active() {
  return (gpSoundManager && gpSoundManager->active) || gSoundOverride;
}

// The settings of the preferences, 0 to 9 (0 is silent).
int SoundSetting() {
  return gRenderHooks.soundVolume ? gRenderHooks.soundVolume() : 0;
}
int MusicSetting() {
  return gRenderHooks.musicVolume ? gRenderHooks.musicVolume() : 0;
}

// Asked before sound is started. Halting and freeing look at gNoSound or gDeviceOpen instead, so
// that stopping still works after gSoundOff is set.
bool Silent() {
  return gNoSound || gSoundOff;
}

bool ValidChannel(int channel) {
  return channel >= 0 && channel < SOUND_CHANNELS;
}

void InitMixerChannels() {
  gSoundMixer.allocateChannels(SOUND_CHANNELS);
  gSoundMixer.groupChannel(1, 0);
  gSoundMixer.groupChannels(2, 5, 1);
  gSoundMixer.groupChannels(6, 13, 2);
  // Chunks are decoded into the format of the open device, so none are carried over from an
  // earlier one.
  gSampleCache.Clear();
}

void FreeTracks() {
  if (gMusicNext && gMusicNext != gMusicCurrent) gSoundMixer.freeMusic(gMusicNext);
  if (gMusicCurrent) gSoundMixer.freeMusic(gMusicCurrent);
  gMusicNext = nullptr;
  gMusicCurrent = nullptr;
  gMusicName.clear();
}

bool gCloseOnItsOwnThread = false;
std::thread gCloser;

void CloseDevice() {
  if (gDeviceOpen) {
    // Assigning to a std::thread that is still joinable ends the program, so with a thread not yet
    // joined the close runs in place.
    if (gCloseOnItsOwnThread && !gCloser.joinable())
      gCloser = std::thread(gSoundMixer.closeAudio);
    else
      gSoundMixer.closeAudio();
  }
  gDeviceOpen = false;
  gNoSound = true;
}

bool Readable(const std::string& path) {
  return access(path.c_str(), R_OK) == 0;
}

// Wait loops of the samples: the system step and the idle tick on each pass.
void WaitWhilePlaying(int channel, int timeout) {
  if (Silent() || !ValidChannel(channel)) return;
  // The signed difference below stays right when the tick counter wraps: with the clock at
  // 4294967290 and a timeout of 10 the deadline is 4, and the difference of -10 still reads as
  // time left.
  const uint32_t deadline = vorlix_getTicks() + static_cast<uint32_t>(timeout);
  while (gSoundMixer.playing(channel) && static_cast<int32_t>(vorlix_getTicks() - deadline) < 0) {
    RenderSystemEvents();
    RenderIdleTick();
    vorlix_sleep(10);
  }
}

// With gKeepSamples set the sample is neither halted nor released. Without a device only the halt
// is skipped; the sample is still released.
void HaltAndRelease(sample* s, int channel) {
  if (!s || gKeepSamples) return;
  if (!gNoSound && ValidChannel(channel)) gSoundMixer.haltChannel(channel);
  ResourceManager::Release(s);
}

}  // namespace

const char* TerrainMusicName(int code) {
  static const char* const tracks[] = {"Water", "Grass", "Snow", "Swamp", "Lava",
                                       "Sand",  "Dirt",  "Rough", "Underground"};
  // Code 2 is the first name and code 10 the ninth: code 5 gives tracks[3], "Swamp".
  return code >= 2 && code <= 10 ? tracks[code - 2] : nullptr;
}

int CurrentMusicTrack() {
  for (int code = 2; code <= 10; ++code)
    if (HasCurrentMusic() && CurrentMusicName() == TerrainMusicName(code)) return code;
  return -1;
}

// --- The mixer table ----------------------------------------------------------------------------

SoundMixer SdlSoundMixer() {
  // The pointers start uninitialised, so a call added to the table needs its own line here.
  SoundMixer m;
  m.openAudio = Mix_OpenAudio;
  m.querySpec = Mix_QuerySpec;
  m.closeAudio = Mix_CloseAudio;
  m.allocateChannels = Mix_AllocateChannels;
  m.groupChannel = Mix_GroupChannel;
  m.groupChannels = Mix_GroupChannels;
  m.groupAvailable = Mix_GroupAvailable;
  m.groupOldest = Mix_GroupOldest;
  m.loadWav = Mix_LoadWAV_RW;
  m.freeChunk = Mix_FreeChunk;
  m.playChannelTimed = Mix_PlayChannelTimed;
  m.playing = Mix_Playing;
  m.pause = Mix_Pause;
  m.resume = Mix_Resume;
  m.haltChannel = Mix_HaltChannel;
  m.volume = Mix_Volume;
  m.loadMusic = Mix_LoadMUS;
  m.freeMusic = Mix_FreeMusic;
  m.fadeInMusic = Mix_FadeInMusic;
  m.fadeOutMusic = Mix_FadeOutMusic;
  m.haltMusic = Mix_HaltMusic;
  m.playingMusic = Mix_PlayingMusic;
  m.pausedMusic = Mix_PausedMusic;
  m.pauseMusic = Mix_PauseMusic;
  m.resumeMusic = Mix_ResumeMusic;
  m.volumeMusic = Mix_VolumeMusic;
  m.hookMusic = Mix_HookMusic;
  return m;
}

SoundMixer gSoundMixer = SdlSoundMixer();

// --- The sample cache ---------------------------------------------------------------------------

const SampleCacheEntry* SampleCache::Find(uint64_t key) {
  for (SampleCacheEntry& e : entries) {
    // Empty slots have key 0, so without the second test a lookup of 0 would hit one of them.
    if (e.key == key && key != 0) {
      e.stamp = nextStamp++;
      return &e;
    }
  }
  return nullptr;
}

int SampleCache::AcquireSlot() {
  if (count == SAMPLE_CACHE_CAPACITY) {
    int oldest = -1;
    for (int i = 0; i < SAMPLE_CACHE_CAPACITY; ++i)
      if (oldest < 0 || entries[i].stamp <= entries[oldest].stamp) oldest = i;
    // Mix_FreeChunk first stops a channel still playing the chunk, so the mixer isn't left reading
    // freed memory.
    if (entries[oldest].chunk) gSoundMixer.freeChunk(entries[oldest].chunk);
    entries[oldest] = SampleCacheEntry{};
    --count;
    return oldest;
  }
  for (int i = 0; i < SAMPLE_CACHE_CAPACITY; ++i)
    if (entries[i].key == 0) return i;
  return -1;
}

// The slot has to come from AcquireSlot: a filled one would lose its chunk and be counted twice.
// The cache owns the chunk from here on, and a null chunk is a valid entry.
void SampleCache::Store(int slot, uint64_t key, Mix_Chunk* chunk) {
  entries[slot].key = key;
  entries[slot].chunk = chunk;
  entries[slot].stamp = nextStamp++;
  ++count;
}

void SampleCache::Clear() {
  for (SampleCacheEntry& e : entries) {
    if (e.chunk) gSoundMixer.freeChunk(e.chunk);
    e = SampleCacheEntry{};
  }
  count = 0;
  nextStamp = 1;
}

// --- The manager ----------------------------------------------------------------------------------

soundManager::soundManager() {
  for (int& v : gChannelVolume) v = 0;
  for (uint64_t& serial : gChannelSample) serial = 0;
  gMusicCurrent = nullptr;
  gMusicNext = nullptr;
  if (gAudioUnavailable) {
    gNoSound = true;
    return;
  }
  // A close still running on gCloser has to end before the device is opened again.
  FinishAudioClose();
  if (gSoundMixer.openAudio(kOutputFrequency, AUDIO_S16SYS, kOutputChannels, kChunkSize) != 0) {
    vorlix_logMessage(3, "Couldn't open audio: %s\n", SDL_GetError());
    gNoSound = true;
    return;
  }
  gDeviceOpen = true;
  gNoSound = false;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  gSoundMixer.querySpec(&frequency, &format, &channels);
}

// The device opens in the constructor, so a manager that was never opened still has one to close
// here.
soundManager::~soundManager() {
  if (open) Close();
  CloseDevice();
}

void BeginAudioCloseOnItsOwnThread() {
  gCloseOnItsOwnThread = true;
}

void FinishAudioClose() {
  if (gCloser.joinable()) gCloser.join();
  gCloseOnItsOwnThread = false;
}

int soundManager::Open(int priorityValue) {
  OpenBase(MANAGER_TYPE_SOUND, priorityValue, "soundManager");
  if (!gNoSound) {
    active = 1;
    InitMixerChannels();
  }
  return 0;
}

// The order matters: playback halts first, tracks and chunks are freed next, and the device goes
// last. CloseDevice may hand the close to another thread, and no mixer call may follow it then.
void soundManager::Close() {
  if (!open) return;
  if (gDeviceOpen) {
    gSoundMixer.haltChannel(-1);
    gSoundMixer.haltMusic();
  }
  FreeTracks();
  gSampleCache.Clear();
  CloseDevice();
  open = MANAGER_CLOSED;
}

int soundManager::ProcessMessage(EventMessage&) {
  return MSG_NOT_HANDLED;
}

// --- Sound archives -------------------------------------------------------------------------------

std::string GetSoundArchivePath(const char* name) {
  return GetDataFilePath(name);
}

bool OpenSoundArchives() {
  std::string error;
  if (!gSoundArchive.Open(GetSoundArchivePath("ardent.snd"), error)) {
    fprintf(stderr, "%s\n", error.c_str());
    const char* text = gRenderHooks.generalText ? gRenderHooks.generalText(kSoundArchiveText) : nullptr;
    fprintf(stderr, "Message: %s\n", text && *text ? text : "Unable to open the sound archive ardent.snd.");
    return false;
  }
  const std::string language = GetCurrentFolder() + "/" + ResourceManager::LocFolder() + "ardentcd.snd";
  const std::string found = FindFileCaseInsensitive(language);
  // The language archive is looked for first so that its absence passes without a log line; one
  // that exists but fails to open is logged, and the answer stays true.
  if (Readable(language) || !found.empty()) {
    if (!gSoundArchiveLoc.Open(language, error)) vorlix_logMessage(3, "%s\n", error.c_str());
  }
  return true;
}

void CloseSoundArchives() {
  gSoundArchive.Close();
  gSoundArchiveLoc.Close();
}

// --- Samples --------------------------------------------------------------------------------------

int PlaySample(sample* s, int duration) {
  if (Silent() || !Active() || SoundSetting() == 0 || !s || s->volume == 0) return -1;
  const SampleCacheEntry* cached = gSampleCache.Find(s->serial);
  Mix_Chunk* chunk = cached ? cached->chunk : nullptr;
  if (!cached) {
    // The source only refers to the sample's bytes, and loadWav decodes them into the chunk's own
    // memory and frees the source. The sample can therefore be released while its chunk is still
    // playing.
    SDL_RWops* source = s->length > 0 ? SDL_RWFromConstMem(s->data.data(), s->length) : nullptr;
    chunk = source ? gSoundMixer.loadWav(source, 1) : nullptr;
    if (!chunk) fprintf(stderr, "Unable to load WAV: %s\n", SDL_GetError());
    const int slot = gSampleCache.AcquireSlot();
    if (slot < 0) VORLIX_HALT();
    gSampleCache.Store(slot, s->serial, chunk);
  }
  if (!chunk) return -1;
  int channel = gSoundMixer.groupAvailable(s->group);
  if (channel == -1) {
    if (s->group == 2) return -1;
    channel = gSoundMixer.groupOldest(s->group);
  }
  // Also catches the -1 that groupOldest gives when it finds no channel.
  if (!ValidChannel(channel)) return -1;
  // The mixer counts repeats after the first playing: a play count of 3 gives 2, a count of 1
  // gives 0, and 0 or less gives -1, which is endless.
  const int loops = s->playCount > 0 ? s->playCount - 1 : -1;
  if (gSoundMixer.playChannelTimed(channel, chunk, loops, duration > 0 ? duration : -1) < 0) return -1;
  // A sample started during a pause is held at once and begins to sound when SetAudioPaused
  // resumes the channels.
  if (gpSoundManager && gpSoundManager->paused) gSoundMixer.pause(channel);
  gChannelVolume[channel] = s->volume;
  gChannelSample[channel] = s->serial;
  s->channel = channel;
  gSoundMixer.volume(channel, SoundSetting() == 0 ? 0 : MixerVolume(s->volume, 0));
  return channel;
}

// Overwrites the sample's own group, volume and play count. The manager is made active just for
// this call and then gets its former value back, whether or not a channel was found; the no-sound
// flags and a sound setting of 0 still keep the click silent.
int PlayButtonClick(sample* s) {
  if (!s) return -1;
  s->group = 2;
  s->volume = 64;
  s->playCount = 1;
  if (!gpSoundManager) return PlaySample(s, -1);
  const int32_t wasActive = gpSoundManager->active;
  gpSoundManager->active = 1;
  const int channel = PlaySample(s, -1);
  gpSoundManager->active = wasActive;
  return channel;
}

void StopSample(sample* s, int channel) {
  HaltAndRelease(s, channel);
}

// The sample comes back even when nothing plays and the channel is -1, so the caller has to
// release it in that case too.
sample* PlaySampleNamed(const char* name, int* channel) {
  sample* s = ResourceManager::GetSample(name);
  int played = -1;
  if (s) {
    s->group = 1;
    played = PlaySample(s, -1);
  }
  if (channel) *channel = played;
  return s;
}

std::string PickupSampleName(int draw) {
  char name[32];
  // The remainder picks the number: a draw of 9 gives 9 % 7 + 1 = 3 and the name "pickup03.82M".
  snprintf(name, sizeof name, "pickup%02d.82M", draw % PICKUP_SAMPLE_COUNT + 1);
  return name;
}

void PlaySampleNamedUnheld(const char* name) {
  if (sample* s = PlaySampleNamed(name, nullptr)) ResourceManager::Release(s);
}

sample* PlaySampleNamedTimed(int duration, const char* name, int* channel) {
  if (channel) *channel = -1;
  // Checked before the sample is fetched, so a silent game leaves the caller nothing to release. A
  // sample that finds no free channel is still returned, with channel -1.
  if (Silent() || !Active() || SoundSetting() == 0) return nullptr;
  sample* s = ResourceManager::GetSample(name);
  if (!s) return nullptr;
  s->group = 2;
  const int played = PlaySample(s, duration > 0 ? duration : kTimedSampleDefaultMs);
  if (channel) *channel = played;
  return s;
}

void WaitForSample(int timeout, sample* s, int channel) {
  // A timeout of 0 doesn't wait at all, and channel -1 skips the wait; the sample is released
  // either way.
  WaitWhilePlaying(channel, timeout < 0 ? kWaitDefaultMs : timeout);
  HaltAndRelease(s, channel);
}

void WaitForChannel(int channel) {
  WaitWhilePlaying(channel, kWaitDefaultMs);
}

// --- Volumes --------------------------------------------------------------------------------------

float ScaleVolume(int volume, int code) {
  const int setting = code == VOLUME_CODE_MUSIC ? MusicSetting() : SoundSetting();
  int r = 0;
  // Setting 5 and volume 64 give 6 * 64 / 10 = 38, and setting 9 leaves 127 as it is. The lower
  // limit keeps a sound faintly audible while the setting isn't 0, even at volume 0; setting 0
  // skips all this and stays at 0.
  if (setting >= 1 && setting <= 10) {
    r = (setting + 1) * volume / 10;
    if (r < 1) r = 1;
    if (r > 127) r = 127;
  }
  return static_cast<float>(r) / 127.0f;
}

int MixerVolume(int volume, int code) {
  // The fraction is cut off: 38 of 127 becomes 38.3 and then 38, while a full 127 reaches the
  // mixer's maximum of 128.
  return static_cast<int>(ScaleVolume(volume, code) * 128.0f);
}

void SetChannelVolume(int channel, int volume) {
  if (Silent() || !Active() || !ValidChannel(channel)) return;
  gSoundMixer.volume(channel, MixerVolume(volume, 0));
  gChannelVolume[channel] = volume;
}

void ApplySoundVolume() {
  if (Silent()) return;
  for (int channel = 0; channel < SOUND_CHANNELS; ++channel) {
    if (SoundSetting() == 0) {
      gSoundMixer.volume(channel, 0);
      gChannelVolume[channel] = 0;
    } else if (gSoundMixer.playing(channel)) {
      // Setting 0 also clears the stored volumes, so a channel still playing when the setting
      // rises again has 0 here and is scaled from 1 instead.
      gSoundMixer.volume(channel, MixerVolume(gChannelVolume[channel] > 0 ? gChannelVolume[channel] : 1, 0));
    }
  }
}

void ApplyMusicVolume() {
  // ResumeMusic does more than set the volume: with no current track it picks one, so raising the
  // setting from 0 brings music back.
  if (Active() && gpSoundManager) gpSoundManager->ResumeMusic();
}

bool ChannelPlaysSample(int channel, const sample* s) {
  if (!s || Silent() || !ValidChannel(channel)) return false;
  // The serial stays after the sound has ended, so the mixer has to be asked as well.
  return gChannelSample[channel] == s->serial && gSoundMixer.playing(channel);
}

int GetChannelVolume(int channel) {
  return ValidChannel(channel) ? gChannelVolume[channel] : 0;
}

// --- Music ----------------------------------------------------------------------------------------

void soundManager::PlayMusic(const char* name, int loops, bool haltSamples) {
  if (Silent() || !Active() || MusicSetting() == 0 || gAudioUnavailable || !name) return;
  // The name is joined to the music folder: only a plain file name stays inside it; another changes
  // nothing.
  if (!AcceptPlainFileName("Music", name)) return;
  if (haltSamples && !gKeepSamples) gSoundMixer.haltChannel(-1);
  const int mixerLoops = loops != 0 ? loops - 1 : -1;
  if (gMusicName != name) {
    gMusicName = name;
    const std::string path = GetDataFilePath((std::string("mp3/") + name + ".mp3").c_str());
    if (Readable(path)) {
      // A waiting track that never started is replaced and freed here. When it is also the current
      // one it must not be freed, as the mixer may still be playing it.
      if (gMusicNext != gMusicCurrent) {
        if (gMusicCurrent && gSoundMixer.pausedMusic()) gSoundMixer.haltMusic();
        if (gMusicNext) gSoundMixer.freeMusic(gMusicNext);
      }
      gMusicNext = gSoundMixer.loadMusic(path.c_str());
      if (!gMusicNext) vorlix_logMessage(3, "Music '%s' not loaded: %s\n", path.c_str(), SDL_GetError());
    }
  } else {
    // A track of this name already waiting to start stays the next one; only the playing one starts again.
    if (!gMusicNext) gMusicNext = gMusicCurrent;
    // With the same loop count the playing track isn't faded out; being the next track as well, it
    // starts again from UpdateMusic once it ends.
    if (mixerLoops == gMusicLoops) return;
  }
  // Returns at once while the fade runs on; UpdateMusic starts the next track after the old one
  // has gone quiet.
  gSoundMixer.fadeOutMusic(MUSIC_FADE_MS);
  gMusicLoops = mixerLoops;
}

void soundManager::PlayTerrainMusic(int terrain) {
  if (const char* track = TerrainTrack(terrain)) PlayMusic(track, 0, false);
}

void soundManager::ResumeMusic() {
  if (Silent()) return;
  if (gMusicCurrent) {
    if (gSoundMixer.playingMusic()) gSoundMixer.volumeMusic(MixerVolume(127, VOLUME_CODE_MUSIC));
    return;
  }
  if (gRenderHooks.battleRunning && gRenderHooks.battleRunning()) {
    char name[16];
    // The remainder gives 1 to 4: a draw of 6 makes 6 % 4 + 1 = 3, "Combat03".
    snprintf(name, sizeof name, "Combat%02d", gCosmeticRandom.Next() % 4 + 1);
    PlayMusic(name, 0, true);
  } else if (const char* track = TerrainTrack(gRenderHooks.mapMusicTerrain ? gRenderHooks.mapMusicTerrain() : 0)) {
    PlayMusic(track, 0, false);
  }
}

void UpdateMusic() {
  if (Silent() || !gMusicNext || MusicSetting() == 0 || gAudioUnavailable) return;
  if (gSoundMixer.playingMusic() || gSoundMixer.pausedMusic()) return;
  // Set before the start because the fade-in climbs to this volume.
  gSoundMixer.volumeMusic(MixerVolume(127, VOLUME_CODE_MUSIC));
  gSoundMixer.fadeInMusic(gMusicNext, gMusicLoops, MUSIC_FADE_MS);
  // When a track starts again both pointers are equal, and freeing the old one would free the
  // track just started.
  if (gMusicCurrent && gMusicCurrent != gMusicNext) {
    if (gSoundMixer.pausedMusic()) gSoundMixer.haltMusic();
    gSoundMixer.freeMusic(gMusicCurrent);
  }
  gMusicCurrent = gMusicNext;
  gMusicNext = nullptr;
}

void StopMusic() {
  if (!gNoSound && gMusicCurrent && gSoundMixer.playingMusic()) {
    // A paused track doesn't advance, so a fade-out on it wouldn't finish; it is halted instead.
    if (gSoundMixer.pausedMusic())
      gSoundMixer.haltMusic();
    else
      gSoundMixer.fadeOutMusic(MUSIC_FADE_MS);
  }
  if (gNoSound) {
    // Without a device the tracks were freed when it closed.
    gMusicNext = gMusicCurrent = nullptr;
    gMusicName.clear();
    return;
  }
  // Mix_FreeMusic waits until a track that is fading out has ended, so this call can block for the
  // length of the fade.
  FreeTracks();
}

const std::string& CurrentMusicName() {
  return gMusicName;
}
bool HasNextMusic() {
  return gMusicNext != nullptr;
}
bool HasCurrentMusic() {
  return gMusicCurrent != nullptr;
}

// --- Pause ----------------------------------------------------------------------------------------

void SetAudioPaused(bool paused) {
  // The flag is kept even without a device; PlaySample reads it to hold samples that start during
  // the pause.
  if (gpSoundManager) gpSoundManager->paused = paused ? 1 : 0;
  if (gNoSound) return;
  if (paused) {
    gSoundMixer.pause(-1);
    gSoundMixer.pauseMusic();
  } else {
    gSoundMixer.resume(-1);
    gSoundMixer.resumeMusic();
  }
}

void ResetSoundForTests() {
  FinishAudioClose();
  // The chunks are freed through the table that is still in place, so this has to come before
  // gSoundMixer is set back below.
  gSampleCache.Clear();
  gMusicCurrent = gMusicNext = nullptr;
  gMusicName.clear();
  gMusicLoops = 0;
  for (int& v : gChannelVolume) v = 0;
  for (uint64_t& serial : gChannelSample) serial = 0;
  gDeviceOpen = false;
  gNoSound = true;
  gSoundOff = false;
  gSoundOverride = false;
  gKeepSamples = false;
  gpButtonSample = nullptr;
  gSoundMixer = SdlSoundMixer();
}
