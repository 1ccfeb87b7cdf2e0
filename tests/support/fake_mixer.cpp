/*
 * Plays no sound. The constructor fills gSoundMixer with the functions below, so code that plays
 * through that table changes the fields of the live FakeMixer, where a test reads them. They are
 * free functions and reach the object through gFakeMixer, so only one object can be live at a
 * time. Samples and fades don't end by themselves: the test ends them with EndChannel and EndFade.
 */
#include "support/fake_mixer.h"

#include <cstring>

#include "render/soundmgr_linux.h"

FakeMixer* gFakeMixer = nullptr;

namespace {

// Goes on rising from one FakeMixer to the next; start numbers are only compared with each other.
int gOrder = 0;
// Music tokens: the file of each, by address.
std::map<Mix_Music*, std::string> gMusicFiles;

FakeMixer& M() {
  return *gFakeMixer;
}

// No channel is valid until AllocateChannels has run, and its count must stay within the 16
// entries of channels.
bool ValidChannel(int c) {
  return c >= 0 && c < M().allocated;
}

int OpenAudio(int, Uint16, int, int) {
  if (M().openFails) {
    SDL_SetError("no device in this test");
    return -1;
  }
  ++M().opened;
  // An open after one finished close records 1; one that overtakes that close records 0.
  M().closedWhenOpened = M().closed;
  return 0;
}
int QuerySpec(int* frequency, Uint16* format, int* channels) {
  *frequency = 44100;
  *format = AUDIO_S16SYS;
  *channels = 2;
  return 1;
}
void CloseAudio() {
  // The wait comes before the count rises, so a close still draining is not counted as done.
  if (M().closeMs > 0) SDL_Delay(static_cast<Uint32>(M().closeMs));
  M().closedOn = std::this_thread::get_id();
  ++M().closed;
}
int AllocateChannels(int count) {
  M().allocated = count;
  return count;
}
int GroupChannel(int channel, int tag) {
  if (!ValidChannel(channel)) return 0;
  M().channels[channel].tag = tag;
  return 1;
}
// Both ends belong to the range. With 14 channels, 12 to 15 tags 12 and 13 and returns 2.
int GroupChannels(int from, int to, int tag) {
  int n = 0;
  for (int c = from; c <= to; ++c) n += GroupChannel(c, tag);
  return n;
}
int GroupAvailable(int tag) {
  for (int c = 0; c < M().allocated; ++c)
    if (M().channels[c].tag == tag && !M().channels[c].playing) return c;
  return -1;
}
// The smallest start number wins: of channels 2 and 5, started as 7 and 4, it returns 5. A group
// with nothing playing gives -1.
int GroupOldest(int tag) {
  int oldest = -1;
  for (int c = 0; c < M().allocated; ++c) {
    const FakeChannel& ch = M().channels[c];
    if (ch.tag == tag && ch.playing && (oldest < 0 || ch.started < M().channels[oldest].started)) oldest = c;
  }
  return oldest;
}
Mix_Chunk* LoadWav(SDL_RWops* source, int freeSource) {
  char head[4] = {};
  const bool riff = source && SDL_RWread(source, head, 1, 4) == 4 && memcmp(head, "RIFF", 4) == 0;
  // A source handed over by the caller is closed on failure too, so this comes before the early
  // return.
  if (source && freeSource) SDL_RWclose(source);
  if (!riff) {
    SDL_SetError("not a RIFF file");
    return nullptr;
  }
  ++M().decoded;
  return new Mix_Chunk{1, nullptr, 0, 128};
}
void FreeChunk(Mix_Chunk* chunk) {
  M().freedChunks.push_back(chunk);
  delete chunk;
}
int PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) {
  // Unlike in SDL_mixer, -1 does not pick a free channel here; the caller must name one.
  if (!ValidChannel(channel) || !chunk) return -1;
  FakeChannel& c = M().channels[channel];
  c.playing = true;
  c.paused = false;
  c.started = ++gOrder;
  c.chunk = chunk;
  c.loops = loops;
  c.ticks = ticks;
  return channel;
}
int Playing(int channel) {
  return ValidChannel(channel) && M().channels[channel].playing ? 1 : 0;
}
void Pause(int channel) {
  for (int c = 0; c < M().allocated; ++c)
    if ((channel == -1 || c == channel) && M().channels[c].playing) M().channels[c].paused = true;
}
void Resume(int channel) {
  for (int c = 0; c < M().allocated; ++c)
    if (channel == -1 || c == channel) M().channels[c].paused = false;
}
int HaltChannel(int channel) {
  for (int c = 0; c < M().allocated; ++c)
    if (channel == -1 || c == channel) M().channels[c].playing = false;
  return 0;
}
int Volume(int channel, int volume) {
  if (!ValidChannel(channel)) return 0;
  const int old = M().channels[channel].volume;
  if (volume >= 0) M().channels[channel].volume = volume;
  return old;
}
Mix_Music* LoadMusic(const char* file) {
  // One heap byte gives each loaded track an address of its own, even when two come from the same
  // file.
  auto* token = reinterpret_cast<Mix_Music*>(new char);
  gMusicFiles[token] = file;
  M().loadedMusic.push_back(file);
  return token;
}
void FreeMusic(Mix_Music* music) {
  if (!music) return;
  if (M().playingMusic == music) M().playingMusic = nullptr;
  M().freedMusic.push_back(gMusicFiles[music]);
  gMusicFiles.erase(music);
  delete reinterpret_cast<char*>(music);
}
int FadeInMusic(Mix_Music* music, int loops, int ms) {
  M().calls.push_back("fadeIn " + gMusicFiles[music] + " " + std::to_string(loops) + " " + std::to_string(ms));
  M().playingMusic = music;
  M().musicFading = false;
  M().musicPaused = false;
  return 0;
}
int FadeOutMusic(int ms) {
  M().calls.push_back("fadeOut " + std::to_string(ms));
  // The track still counts as playing until EndFade, so PlayingMusic returns 1 during the fade.
  if (M().playingMusic) M().musicFading = true;
  return M().playingMusic ? 1 : 0;
}
// As in SDL_mixer, the paused state belongs to the music stream, not to a track: halting leaves it, and
// only a resume or a new track clears it.
int HaltMusic() {
  M().calls.push_back("haltMusic");
  M().playingMusic = nullptr;
  M().musicFading = false;
  return 0;
}
int PlayingMusic() {
  return M().playingMusic ? 1 : 0;
}
int PausedMusic() {
  return M().musicPaused ? 1 : 0;
}
void PauseMusic() {
  M().calls.push_back("pauseMusic");
  M().musicPaused = true;
}
void ResumeMusic() {
  M().calls.push_back("resumeMusic");
  M().musicPaused = false;
}
int VolumeMusic(int volume) {
  const int old = M().musicVolume;
  if (volume >= 0) M().musicVolume = volume;
  return old;
}
void HookMusic(void (*mix)(void*, Uint8*, int), void* data) {
  M().hook = mix;
  M().hookData = data;
}

}  // namespace

FakeMixer::FakeMixer(bool fails) : openFails(fails) {
  gFakeMixer = this;
  SoundMixer m;
  m.openAudio = OpenAudio;
  m.querySpec = QuerySpec;
  m.closeAudio = CloseAudio;
  m.allocateChannels = AllocateChannels;
  m.groupChannel = GroupChannel;
  m.groupChannels = GroupChannels;
  m.groupAvailable = GroupAvailable;
  m.groupOldest = GroupOldest;
  m.loadWav = LoadWav;
  m.freeChunk = FreeChunk;
  m.playChannelTimed = PlayChannelTimed;
  m.playing = Playing;
  m.pause = Pause;
  m.resume = Resume;
  m.haltChannel = HaltChannel;
  m.volume = Volume;
  m.loadMusic = LoadMusic;
  m.freeMusic = FreeMusic;
  m.fadeInMusic = FadeInMusic;
  m.fadeOutMusic = FadeOutMusic;
  m.haltMusic = HaltMusic;
  m.playingMusic = PlayingMusic;
  m.pausedMusic = PausedMusic;
  m.pauseMusic = PauseMusic;
  m.resumeMusic = ResumeMusic;
  m.volumeMusic = VolumeMusic;
  m.hookMusic = HookMusic;
  gSoundMixer = m;
}

FakeMixer::~FakeMixer() {
  // Frees the tokens still loaded. The real table goes back before gFakeMixer is cleared, since
  // the functions above follow that pointer.
  for (auto& [token, file] : gMusicFiles) delete reinterpret_cast<char*>(token);
  gMusicFiles.clear();
  gSoundMixer = SdlSoundMixer();
  gFakeMixer = nullptr;
}

// Without a running fade the music plays on, so a track started by FadeInMusic after the fade out
// is not cut off.
void FakeMixer::EndFade() {
  if (musicFading) playingMusic = nullptr;
  musicFading = false;
}

void FakeMixer::EndChannel(int channel) {
  channels[channel].playing = false;
}

std::string FakeMixer::MusicFile(Mix_Music* music) const {
  auto it = gMusicFiles.find(music);
  return it == gMusicFiles.end() ? std::string() : it->second;
}
