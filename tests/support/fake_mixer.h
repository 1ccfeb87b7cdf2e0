// A recording twin of SDL_mixer for the sound manager's tests: 14 channels with their group tags, the
// order in which they started, volumes, pause states; chunks made from any "RIFF" bytes; music tracks as
// tokens whose fades end when the test says so. Installed into gSoundMixer for the object's life.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

struct FakeChannel {
  int tag = -1;
  bool playing = false;
  bool paused = false;
  int started = 0;  // start order, larger is newer
  Mix_Chunk* chunk = nullptr;
  int loops = 0;
  int ticks = -1;
  int volume = 128;
};

class FakeMixer {
 public:
  explicit FakeMixer(bool openFails = false);
  ~FakeMixer();
  FakeMixer(const FakeMixer&) = delete;
  FakeMixer& operator=(const FakeMixer&) = delete;

  // The music that fades out ends now (and the mixer plays nothing).
  void EndFade();
  // A channel's sample ends.
  void EndChannel(int channel);
  // The file a music token was loaded from.
  std::string MusicFile(Mix_Music* music) const;

  FakeChannel channels[16];
  int allocated = 0;
  int opened = 0;
  int closed = 0;
  // The thread the last close ran on, how long a close takes (SDL lets the device drain that long), and
  // the count of closes done when the device last opened.
  std::thread::id closedOn;
  int closeMs = 0;
  int closedWhenOpened = -1;
  int decoded = 0;  // chunks made
  std::vector<Mix_Chunk*> freedChunks;
  std::vector<std::string> loadedMusic;  // files, in load order
  std::vector<std::string> freedMusic;   // files of freed tracks
  std::vector<std::string> calls;        // music calls: "fadeOut 800", "fadeIn <file> <loops> 800", "halt", ...
  Mix_Music* playingMusic = nullptr;
  bool musicFading = false;
  bool musicPaused = false;
  int musicVolume = 128;
  void (*hook)(void*, Uint8*, int) = nullptr;
  void* hookData = nullptr;
  bool openFails = false;
};

extern FakeMixer* gFakeMixer;
