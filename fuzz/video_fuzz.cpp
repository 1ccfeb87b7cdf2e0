// The video opener from arbitrary bytes: the decoder over the bytes in memory, run to its end (every
// frame and packet taken), then the player's start over the same bytes as a file, which must answer
// (a player or none) without waiting past the decoder.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "render/theoraplay.h"
#include "render/vorlix_theoraplayer.h"
#include "scratch_folder.h"

namespace {

struct Memory {
  const uint8_t* data;
  size_t size;
  size_t at;
};

long Read(THEORAPLAY_Io* io, void* buffer, long length) {
  auto* m = static_cast<Memory*>(io->userdata);
  const size_t n = std::min(static_cast<size_t>(length), m->size - m->at);
  memcpy(buffer, m->data + m->at, n);
  m->at += n;
  return static_cast<long>(n);
}

void Close(THEORAPLAY_Io* io) {
  delete static_cast<Memory*>(io->userdata);
  delete io;
}

const std::string& ScratchFile() {
  static const std::string path = [] {
    std::string name = (fuzzsupport::ScratchFolder() / "video_fuzz_XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    return name;
  }();
  return path;
}

// The readers log every refusal on the console: a line and a flush for each input, which cost more than
// many of the readings. The fuzzer's own output goes to the standard error and stays.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

// A short sleep while the decoder's thread works: giving the processor up with a yield came straight back
// on a busy machine, and the spinning poll cost as much processor time as the decoding.
void Pause() {
  std::this_thread::sleep_for(std::chrono::microseconds(50));
}

}  // namespace

// The player's start polls the decoder every 10 ms with SDL_Delay (render/vorlix_theoraplayer.cpp), a wait
// on the decoder's thread that ran a hundred times longer than the decoding of most inputs. Here a poll
// only pauses briefly: the player still waits for exactly the same states.
extern "C" void SDL_Delay(Uint32) {
  Pause();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* io = new THEORAPLAY_Io{Read, Close, new Memory{data, size, 0}};
  THEORAPLAY_Decoder* decoder = theoraplay_start(io, -1, -1);
  if (!decoder) return 0;
  for (;;) {
    while (THEORAPLAY_VideoFrame* frame = theoraplay_getVideo(decoder)) theoraplay_freeFrame(frame);
    while (THEORAPLAY_AudioPacket* packet = theoraplay_getAudio(decoder)) theoraplay_freeAudio(packet);
    if (!theoraplay_isDecoding(decoder) && theoraplay_availableVideo(decoder) == 0 &&
        theoraplay_availableAudio(decoder) == 0)
      break;
    Pause();
  }
  theoraplay_stop(decoder);

  FILE* file = fopen(ScratchFile().c_str(), "wb");
  if (!file) return 0;
  fwrite(data, 1, size, file);
  fclose(file);
  THEORA_StreamInfo info;
  if (THEORA_player* player = THEORA_new(0, ScratchFile().c_str(), -1, &info)) THEORA_delete(player);
  return 0;
}
