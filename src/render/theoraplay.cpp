#include "render/theoraplay.h"

#include <ogg/ogg.h>
#include <pthread.h>
#include <vorbis/codec.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "base/log.h"

namespace {
struct Worker;
}

// The context of one decoder. The fields under "guarded" belong to the lock.
struct THEORAPLAY_Decoder {
  std::atomic<bool> threadRunning{false};
  std::mutex lock;
  std::condition_variable roomFreed;  // a frame or packet was taken: the worker may go on
  std::atomic<bool> halt{false};
  // The worker thread running this decoder and the number of its job (see Worker).
  Worker* worker = nullptr;
  uint64_t job = 0;

  THEORAPLAY_Io* io = nullptr;
  long videoSerial = -1;
  long audioSerial = -1;
  unsigned maxFrames = VIDEO_QUEUE_MAX;
  THEORAPLAY_VideoFormat format = THEORAPLAY_VIDFMT_YV12;
  uint8_t* (*convert)(const th_info&, const th_ycbcr_buffer, THEORAPLAY_VideoFrame&) = nullptr;

  // guarded
  bool initialized = false;
  unsigned videoFrames = 0;
  uint32_t audioMs = 0;
  unsigned audioPackets = 0;
  bool hasVideo = false;
  bool hasAudio = false;
  int audioChannels = 0;  // from the Vorbis identification header
  int audioRate = 0;
  bool waitingForRoom = false;  // the worker waits on full queues
  bool decodeError = false;
  std::string errorText;
  THEORAPLAY_VideoFrame* videoHead = nullptr;
  THEORAPLAY_VideoFrame* videoTail = nullptr;
  THEORAPLAY_AudioPacket* audioHead = nullptr;
  THEORAPLAY_AudioPacket* audioTail = nullptr;

  // The worker's own codec state.
  ogg_sync_state sync{};
};

namespace {

constexpr long kFeedBytes = 4096;

long FileRead(THEORAPLAY_Io* io, void* buffer, long length) {
  FILE* file = static_cast<FILE*>(io->userdata);
  const size_t n = fread(buffer, 1, static_cast<size_t>(length), file);
  if (n == 0 && ferror(file)) return -1;
  return static_cast<long>(n);
}

void FileClose(THEORAPLAY_Io* io) {
  fclose(static_cast<FILE*>(io->userdata));
  delete io;
}

// The codec state of one run of the worker, released in every way out.
struct Codecs {
  ogg_stream_state videoStream{};
  ogg_stream_state audioStream{};
  bool videoStreamOpen = false;
  bool audioStreamOpen = false;
  th_info info{};
  th_comment comment{};
  th_setup_info* setup = nullptr;
  th_dec_ctx* theora = nullptr;
  int theoraHeaders = 0;
  vorbis_info vinfo{};
  vorbis_comment vcomment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  bool dspOpen = false;
  bool blockOpen = false;
  int vorbisHeaders = 0;

  Codecs() {
    th_info_init(&info);
    th_comment_init(&comment);
    vorbis_info_init(&vinfo);
    vorbis_comment_init(&vcomment);
  }
  ~Codecs() {
    if (theora) th_decode_free(theora);
    if (setup) th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    if (blockOpen) vorbis_block_clear(&block);
    if (dspOpen) vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&vcomment);
    vorbis_info_clear(&vinfo);
    if (videoStreamOpen) ogg_stream_clear(&videoStream);
    if (audioStreamOpen) ogg_stream_clear(&audioStream);
  }
  Codecs(const Codecs&) = delete;
  Codecs& operator=(const Codecs&) = delete;
};

void Fail(THEORAPLAY_Decoder* ctx, const std::string& why) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  if (ctx->errorText.empty()) ctx->errorText = why;
}

// Waits while the queues are full (see AUDIO_QUEUE_MAX_MS) and no halt is asked.
void WaitForRoom(THEORAPLAY_Decoder* ctx) {
  std::unique_lock<std::mutex> guard(ctx->lock);
  for (;;) {
    if (ctx->halt) return;
    const bool videoFull = ctx->videoFrames >= ctx->maxFrames;
    const bool audioFull = ctx->audioMs >= AUDIO_QUEUE_MAX_MS && (ctx->videoFrames > 0 || !ctx->hasVideo);
    if (!videoFull && !audioFull) {
      ctx->waitingForRoom = false;
      return;
    }
    ctx->waitingForRoom = true;
    ctx->roomFreed.wait_for(guard, std::chrono::milliseconds(10));
  }
}

void QueueFrame(THEORAPLAY_Decoder* ctx, THEORAPLAY_VideoFrame* frame) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  if (ctx->videoTail)
    ctx->videoTail->next = frame;
  else
    ctx->videoHead = frame;
  ctx->videoTail = frame;
  ++ctx->videoFrames;
}

void QueueAudio(THEORAPLAY_Decoder* ctx, THEORAPLAY_AudioPacket* packet) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  if (ctx->audioTail)
    ctx->audioTail->next = packet;
  else
    ctx->audioHead = packet;
  ctx->audioTail = packet;
  ++ctx->audioPackets;
  ctx->audioMs += static_cast<uint32_t>(static_cast<uint64_t>(packet->frames) * 1000 / packet->freq);
}

uint32_t Milliseconds(double ms) {
  if (!(ms > 0)) return 0;
  return ms >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(ms);
}

// Pages of the header section: the first page of each stream (its identification header) is a
// beginning-of-stream page; every stream starts before any data. Answers whether the headers are whole.
bool ReadHeaders(THEORAPLAY_Decoder* ctx, Codecs& c) {
  ogg_page page;
  ogg_packet packet;
  bool inBos = true;
  while (inBos) {
    const int got = ogg_sync_pageout(&ctx->sync, &page);
    if (got == 0) {
      const int fed = theoraplay_feedPage(ctx);
      if (fed < 0) return Fail(ctx, "read error"), false;
      if (fed == 0) return Fail(ctx, c.videoStreamOpen || c.audioStreamOpen ? "cut short in its headers"
                                                                            : "not an Ogg stream"),
                    false;
      continue;
    }
    if (got < 0) continue;  // bytes skipped before the next page
    if (!ogg_page_bos(&page)) {
      // The first data page: hand it to its stream and go on with the headers that follow.
      if (c.videoStreamOpen) ogg_stream_pagein(&c.videoStream, &page);
      if (c.audioStreamOpen) ogg_stream_pagein(&c.audioStream, &page);
      inBos = false;
      break;
    }
    ogg_stream_state test;
    if (ogg_stream_init(&test, ogg_page_serialno(&page)) != 0) return Fail(ctx, "out of memory"), false;
    ogg_stream_pagein(&test, &page);
    const long serial = ogg_page_serialno(&page);
    if (ogg_stream_packetout(&test, &packet) == 1) {
      if (!c.videoStreamOpen && (ctx->videoSerial == -1 || ctx->videoSerial == serial) &&
          th_decode_headerin(&c.info, &c.comment, &c.setup, &packet) >= 0) {
        c.videoStream = test;
        c.videoStreamOpen = true;
        c.theoraHeaders = 1;
        continue;
      }
      if (!c.audioStreamOpen && (ctx->audioSerial == -1 || ctx->audioSerial == serial) &&
          vorbis_synthesis_headerin(&c.vinfo, &c.vcomment, &packet) >= 0) {
        c.audioStream = test;
        c.audioStreamOpen = true;
        c.vorbisHeaders = 1;
        continue;
      }
    }
    ogg_stream_clear(&test);
  }
  if (!c.videoStreamOpen && !c.audioStreamOpen) return Fail(ctx, "no Theora or Vorbis stream"), false;

  while ((c.videoStreamOpen && c.theoraHeaders < 3) || (c.audioStreamOpen && c.vorbisHeaders < 3)) {
    bool progress = false;
    while (c.videoStreamOpen && c.theoraHeaders < 3) {
      const int got = ogg_stream_packetout(&c.videoStream, &packet);
      if (got == 0) break;
      if (got < 0 || th_decode_headerin(&c.info, &c.comment, &c.setup, &packet) <= 0)
        return Fail(ctx, "damaged Theora headers"), false;
      ++c.theoraHeaders;
      progress = true;
    }
    while (c.audioStreamOpen && c.vorbisHeaders < 3) {
      const int got = ogg_stream_packetout(&c.audioStream, &packet);
      if (got == 0) break;
      if (got < 0 || vorbis_synthesis_headerin(&c.vinfo, &c.vcomment, &packet) != 0)
        return Fail(ctx, "damaged Vorbis headers"), false;
      ++c.vorbisHeaders;
      progress = true;
    }
    if (progress) continue;
    if (ogg_sync_pageout(&ctx->sync, &page) > 0) {
      if (c.videoStreamOpen) ogg_stream_pagein(&c.videoStream, &page);
      if (c.audioStreamOpen) ogg_stream_pagein(&c.audioStream, &page);
      continue;
    }
    const int fed = theoraplay_feedPage(ctx);
    if (fed < 0) return Fail(ctx, "read error"), false;
    if (fed == 0) return Fail(ctx, "cut short in its headers"), false;
  }
  return true;
}

// Sets up the decoders from whole headers; refuses what the player can't show before any frame memory
// is asked for.
bool SetUpDecoders(THEORAPLAY_Decoder* ctx, Codecs& c) {
  if (c.videoStreamOpen) {
    if (c.info.pixel_fmt != TH_PF_420) return Fail(ctx, "unsupported picture format (not 4:2:0)"), false;
    if (c.info.frame_width > VIDEO_MAX_SIDE || c.info.frame_height > VIDEO_MAX_SIDE ||
        c.info.pic_width < 2 || c.info.pic_height < 2 || c.info.pic_width > VIDEO_MAX_SIDE ||
        c.info.pic_height > VIDEO_MAX_SIDE) {
      char text[96];
      snprintf(text, sizeof text, "frame of %ux%u refused", c.info.frame_width, c.info.frame_height);
      return Fail(ctx, text), false;
    }
    c.theora = th_decode_alloc(&c.info, c.setup);
    if (!c.theora) return Fail(ctx, "the Theora decoder refused the headers"), false;
    th_setup_free(c.setup);
    c.setup = nullptr;
  }
  if (c.audioStreamOpen) {
    if (c.vinfo.channels < 1 || c.vinfo.channels > 8 || c.vinfo.rate < 1 || c.vinfo.rate > 192000)
      return Fail(ctx, "unsupported Vorbis channels or rate"), false;
    if (vorbis_synthesis_init(&c.dsp, &c.vinfo) != 0) return Fail(ctx, "the Vorbis decoder refused"), false;
    c.dspOpen = true;
    if (vorbis_block_init(&c.dsp, &c.block) != 0) return Fail(ctx, "the Vorbis decoder refused"), false;
    c.blockOpen = true;
  }
  return true;
}

// Moves every sample run the Vorbis decoder can give into the audio queue. False on a failure.
bool DecodeAudio(THEORAPLAY_Decoder* ctx, Codecs& c, uint64_t& samplePosition) {
  for (;;) {
    if (ctx->halt) return true;
    float** pcm = nullptr;
    const int frames = vorbis_synthesis_pcmout(&c.dsp, &pcm);
    if (frames > 0) {
      const int channels = c.vinfo.channels;
      auto* packet = new (std::nothrow) THEORAPLAY_AudioPacket{};
      float* samples = new (std::nothrow) float[static_cast<size_t>(frames) * channels];
      if (!packet || !samples) {
        delete packet;
        delete[] samples;
        return Fail(ctx, "out of memory"), false;
      }
      for (int f = 0; f < frames; ++f)
        for (int ch = 0; ch < channels; ++ch) samples[static_cast<size_t>(f) * channels + ch] = pcm[ch][f];
      const uint64_t ms = samplePosition * 1000 / static_cast<uint64_t>(c.vinfo.rate);
      packet->playms = ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
      packet->granulems = packet->playms;
      packet->channels = channels;
      packet->freq = static_cast<int32_t>(c.vinfo.rate);
      packet->frames = frames;
      packet->samples = samples;
      samplePosition += static_cast<uint64_t>(frames);
      vorbis_synthesis_read(&c.dsp, frames);
      QueueAudio(ctx, packet);
      WaitForRoom(ctx);
      continue;
    }
    ogg_packet packet;
    const int got = ogg_stream_packetout(&c.audioStream, &packet);
    if (got == 0) return true;
    if (got < 0) continue;  // a hole in the data: go on with the next packet
    if (vorbis_synthesis(&c.block, &packet) == 0) vorbis_synthesis_blockin(&c.dsp, &c.block);
  }
}

// Decodes every waiting Theora packet into queued frames, waiting while the queue is full.
bool DecodeVideo(THEORAPLAY_Decoder* ctx, Codecs& c) {
  const double fps = c.info.fps_denominator ? static_cast<double>(c.info.fps_numerator) /
                                                  static_cast<double>(c.info.fps_denominator)
                                            : 0.0;
  for (;;) {
    if (ctx->halt) return true;
    ogg_packet packet;
    const int got = ogg_stream_packetout(&c.videoStream, &packet);
    if (got == 0) return true;
    if (got < 0) continue;
    ogg_int64_t granule = 0;
    const int decoded = th_decode_packetin(c.theora, &packet, &granule);
    if (decoded != 0 && decoded != TH_DUPFRAME) continue;
    th_ycbcr_buffer image;
    if (th_decode_ycbcr_out(c.theora, image) != 0) continue;
    auto* frame = new (std::nothrow) THEORAPLAY_VideoFrame{};
    if (!frame) return Fail(ctx, "out of memory"), false;
    const ogg_int64_t number = granule >= 0 ? th_granule_frame(c.theora, granule) : 0;
    // The frame number times 1000 over the rate, so that whole milliseconds come out whole.
    frame->playms = fps > 0 && number > 0 ? Milliseconds(static_cast<double>(number) * 1000.0 / fps) : 0;
    frame->granulems = granule > 0 ? Milliseconds(th_granule_time(c.theora, granule) * 1000.0) : 0;
    frame->fps = fps;
    frame->format = ctx->format;
    frame->pixels = ctx->convert(c.info, image, *frame);
    if (!frame->pixels) {
      delete frame;
      return Fail(ctx, "a frame could not be converted"), false;
    }
    QueueFrame(ctx, frame);
    WaitForRoom(ctx);
  }
}

void DecodeLoop(THEORAPLAY_Decoder* ctx) {
  Codecs c;
  if (!ReadHeaders(ctx, c) || !SetUpDecoders(ctx, c)) return;
  {
    std::lock_guard<std::mutex> guard(ctx->lock);
    ctx->initialized = true;
    ctx->hasVideo = c.videoStreamOpen;
    ctx->hasAudio = c.audioStreamOpen;
    ctx->audioChannels = c.audioStreamOpen ? c.vinfo.channels : 0;
    ctx->audioRate = c.audioStreamOpen ? static_cast<int>(c.vinfo.rate) : 0;
  }
  uint64_t samplePosition = 0;
  while (!ctx->halt) {
    if (c.audioStreamOpen && !DecodeAudio(ctx, c, samplePosition)) return;
    if (c.videoStreamOpen && !DecodeVideo(ctx, c)) return;
    if (ctx->halt) return;
    ogg_page page;
    const int got = ogg_sync_pageout(&ctx->sync, &page);
    if (got > 0) {
      if (c.videoStreamOpen) ogg_stream_pagein(&c.videoStream, &page);
      if (c.audioStreamOpen) ogg_stream_pagein(&c.audioStream, &page);
      continue;
    }
    if (got < 0) continue;
    const int fed = theoraplay_feedPage(ctx);
    if (fed < 0) return Fail(ctx, "read error");
    if (fed == 0) return;  // the end of the file
  }
}

void theoraplay_threadEntry(THEORAPLAY_Decoder* ctx) {
  DecodeLoop(ctx);
  {
    std::lock_guard<std::mutex> guard(ctx->lock);
    ctx->decodeError = !ctx->halt && !ctx->errorText.empty();
  }
  ctx->threadRunning = false;
}

// The decoders' worker threads, kept for the process and used again: a looping video starts its decoder
// anew at every loop, and a kept thread is made and ended once instead of at every start (under the
// address sanitizer, which maps and unmaps each thread's own memory, that cost several times the decoding
// of a short file). A worker runs one decoder at a time; a start takes an idle one and makes a new one only
// when all are busy, so decoders run side by side as before. At the process's exit the reaper below ends
// and joins every worker, so none outlives the program's static state or the codec libraries. Worker
// records are never freed: a decoder stopped after the reaper ran still finds its worker's counts.
struct Worker {
  std::mutex lock;
  std::condition_variable changed;
  std::thread thread;  // set once by the start that made the worker, joined only by the reaper
  // guarded by lock
  THEORAPLAY_Decoder* decoder = nullptr;  // the job to run, null while idle
  uint64_t started = 0;                   // the number of the last job handed over
  uint64_t finished = 0;                  // the number of the last job done
  bool quit = false;                      // the reaper asks the worker to end once idle
};

struct WorkerPool {
  std::mutex lock;
  // guarded by lock
  std::vector<Worker*> idle;
  std::vector<Worker*> all;
  bool closed = false;            // the process is ending: no new job and no new worker
  WorkerPool* parents = nullptr;  // in a forked child, the pool it inherited (kept, never used)
};

// A child made by fork has none of the parent's threads (the tests' death tests fork): it starts with a
// pool of its own, empty and unlocked, and makes its own workers.
WorkerPool* gPool = nullptr;
std::once_flag gPoolMade;

WorkerPool& Pool() {
  std::call_once(gPoolMade, [] {
    gPool = new WorkerPool();
    pthread_atfork(nullptr, nullptr, [] {
      auto* own = new WorkerPool();
      own->parents = gPool;
      gPool = own;
    });
  });
  return *gPool;
}

void WorkerLoop(Worker* w) {
  for (;;) {
    THEORAPLAY_Decoder* ctx;
    uint64_t job;
    {
      std::unique_lock<std::mutex> guard(w->lock);
      w->changed.wait(guard, [w] { return w->decoder != nullptr || w->quit; });
      if (!w->decoder) return;
      ctx = w->decoder;
      job = w->started;
    }
    theoraplay_threadEntry(ctx);
    // From here on the decoder belongs to its owner again (theoraplay_stop may free it at once): only the
    // worker's own state is touched.
    {
      std::lock_guard<std::mutex> guard(w->lock);
      w->decoder = nullptr;
      w->finished = job;
      w->changed.notify_all();
    }
    WorkerPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (!pool.closed) pool.idle.push_back(w);
  }
}

// Ends every worker when the process exits (after main, with the static state of this file still whole):
// an idle worker leaves its wait; a busy one, whose decoder's owner never stopped it, is halted first.
struct WorkerReaper {
  WorkerReaper() { Pool(); }
  ~WorkerReaper() {
    WorkerPool& pool = Pool();
    std::vector<Worker*> all;
    {
      std::lock_guard<std::mutex> guard(pool.lock);
      pool.closed = true;
      pool.idle.clear();
      all = pool.all;
    }
    for (Worker* w : all) {
      std::lock_guard<std::mutex> guard(w->lock);
      w->quit = true;
      if (THEORAPLAY_Decoder* ctx = w->decoder) {
        std::lock_guard<std::mutex> decoderGuard(ctx->lock);
        ctx->halt = true;
        ctx->roomFreed.notify_all();
      }
      w->changed.notify_all();
    }
    for (Worker* w : all)
      if (w->thread.joinable()) w->thread.join();
  }
};
WorkerReaper reaper;

// Hands the decoder to an idle worker, or to a new one; false when no thread can be made or the process
// is ending.
bool StartWorker(THEORAPLAY_Decoder* ctx) {
  Worker* w = nullptr;
  WorkerPool& pool = Pool();
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.closed) return false;
    if (!pool.idle.empty()) {
      w = pool.idle.back();
      pool.idle.pop_back();
    }
  }
  if (!w) {
    w = new (std::nothrow) Worker();
    if (!w) return false;
    std::lock_guard<std::mutex> guard(pool.lock);
    try {
      pool.all.reserve(pool.all.size() + 1);
      w->thread = std::thread(WorkerLoop, w);
    } catch (...) {
      delete w;
      return false;
    }
    pool.all.push_back(w);
  }
  std::lock_guard<std::mutex> guard(w->lock);
  if (w->quit) return false;  // the reaper ended it after it was taken
  w->decoder = ctx;
  ctx->worker = w;
  ctx->job = ++w->started;
  w->changed.notify_all();
  return true;
}

// Waits until the worker has done the decoder's job.
void WaitForWorker(THEORAPLAY_Decoder* ctx) {
  Worker* w = ctx->worker;
  if (!w) return;
  std::unique_lock<std::mutex> guard(w->lock);
  w->changed.wait(guard, [w, ctx] { return w->finished >= ctx->job; });
  ctx->worker = nullptr;
}

template <typename T>
void FreeList(T* item, void (*free)(T*)) {
  while (item) {
    T* next = item->next;
    item->next = nullptr;
    free(item);
    item = next;
  }
}

}  // namespace

int theoraplay_feedPage(THEORAPLAY_Decoder* ctx) {
  char* buffer = ogg_sync_buffer(&ctx->sync, kFeedBytes);
  if (!buffer) return -1;
  const long n = ctx->io->read(ctx->io, buffer, kFeedBytes);
  if (n < 0 || n > kFeedBytes) return -1;
  if (n == 0) return 0;
  ogg_sync_wrote(&ctx->sync, n);
  return 1;
}

uint8_t* theoraplay_copyYV12Planes(const th_ycbcr_buffer planes, uint32_t pictureX, uint32_t pictureY,
                                   uint32_t width, uint32_t height) {
  pictureX &= ~1u;
  pictureY &= ~1u;
  width &= ~1u;
  height &= ~1u;
  if (width == 0 || height == 0) return nullptr;
  // Every row read must lie inside its plane.
  const auto fits = [](const th_img_plane& p, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    return p.data && p.width >= 0 && p.height >= 0 && p.stride >= p.width &&
           static_cast<uint64_t>(x) + w <= static_cast<uint64_t>(p.width) &&
           static_cast<uint64_t>(y) + h <= static_cast<uint64_t>(p.height);
  };
  const uint32_t cw = width / 2, ch = height / 2;
  if (!fits(planes[0], pictureX, pictureY, width, height) ||
      !fits(planes[1], pictureX / 2, pictureY / 2, cw, ch) || !fits(planes[2], pictureX / 2, pictureY / 2, cw, ch))
    return nullptr;
  const size_t lumaBytes = static_cast<size_t>(width) * height;
  const size_t chromaBytes = static_cast<size_t>(cw) * ch;
  auto* out = new (std::nothrow) uint8_t[lumaBytes + 2 * chromaBytes];
  if (!out) return nullptr;
  uint8_t* dst = out;
  const auto copy = [&dst](const th_img_plane& p, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    for (uint32_t row = 0; row < h; ++row) {
      memcpy(dst, p.data + static_cast<ptrdiff_t>(y + row) * p.stride + x, w);
      dst += w;
    }
  };
  copy(planes[0], pictureX, pictureY, width, height);
  copy(planes[2], pictureX / 2, pictureY / 2, cw, ch);  // V (Cr) before U (Cb)
  copy(planes[1], pictureX / 2, pictureY / 2, cw, ch);
  return out;
}

uint8_t* theoraplay_convertYV12(const th_info& info, const th_ycbcr_buffer planes, THEORAPLAY_VideoFrame& frame) {
  frame.width = info.pic_width & ~1u;
  frame.height = info.pic_height & ~1u;
  return theoraplay_copyYV12Planes(planes, info.pic_x, info.pic_y, info.pic_width, info.pic_height);
}

THEORAPLAY_Decoder* theoraplay_openFile(const char* path, long videoSerial, long audioSerial) {
  FILE* file = fopen(path, "rb");
  if (!file) return nullptr;
  auto* io = new (std::nothrow) THEORAPLAY_Io{FileRead, FileClose, file};
  if (!io) {
    fclose(file);
    return nullptr;
  }
  return theoraplay_start(io, videoSerial, audioSerial);
}

THEORAPLAY_Decoder* theoraplay_start(THEORAPLAY_Io* io, long videoSerial, long audioSerial) {
  auto* ctx = new (std::nothrow) THEORAPLAY_Decoder();
  if (!ctx) {
    io->close(io);
    return nullptr;
  }
  ctx->io = io;
  ctx->videoSerial = videoSerial;
  ctx->audioSerial = audioSerial;
  ctx->maxFrames = VIDEO_QUEUE_MAX;
  ctx->format = THEORAPLAY_VIDFMT_YV12;
  ctx->convert = theoraplay_convertYV12;
  ogg_sync_init(&ctx->sync);
  ctx->threadRunning = true;
  if (!StartWorker(ctx)) {
    ctx->threadRunning = false;
    ogg_sync_clear(&ctx->sync);
    io->close(io);
    delete ctx;
    return nullptr;
  }
  return ctx;
}

void theoraplay_stop(THEORAPLAY_Decoder* ctx) {
  if (!ctx) return;
  {
    // Under the lock, so that a worker between its look at the flag and its wait cannot miss the wake-up.
    std::lock_guard<std::mutex> guard(ctx->lock);
    ctx->halt = true;
  }
  ctx->roomFreed.notify_all();
  WaitForWorker(ctx);
  ogg_sync_clear(&ctx->sync);
  if (ctx->io) ctx->io->close(ctx->io);
  FreeList(ctx->videoHead, theoraplay_freeFrame);
  FreeList(ctx->audioHead, theoraplay_freeAudio);
  delete ctx;
}

bool theoraplay_isDecoding(THEORAPLAY_Decoder* ctx) {
  return ctx && ctx->threadRunning;
}

bool theoraplay_isInitialized(THEORAPLAY_Decoder* ctx) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  return ctx->initialized;
}

bool theoraplay_hasVideoStream(THEORAPLAY_Decoder* ctx) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  return ctx->hasVideo;
}

bool theoraplay_hasAudioStream(THEORAPLAY_Decoder* ctx) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  return ctx->hasAudio;
}

int theoraplay_audioChannels(THEORAPLAY_Decoder* ctx) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  return ctx->audioChannels;
}

int theoraplay_audioRate(THEORAPLAY_Decoder* ctx) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  return ctx->audioRate;
}

bool theoraplay_isWaitingForRoom(THEORAPLAY_Decoder* ctx) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  return ctx->waitingForRoom;
}

bool theoraplay_decodingError(THEORAPLAY_Decoder* ctx) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  return ctx->decodeError;
}

std::string theoraplay_errorText(THEORAPLAY_Decoder* ctx) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  return ctx->errorText;
}

unsigned theoraplay_availableVideo(THEORAPLAY_Decoder* ctx) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  return ctx->videoFrames;
}

unsigned theoraplay_availableAudio(THEORAPLAY_Decoder* ctx) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  return ctx->audioPackets;
}

uint32_t theoraplay_queuedAudioMs(THEORAPLAY_Decoder* ctx) {
  std::lock_guard<std::mutex> guard(ctx->lock);
  return ctx->audioMs;
}

THEORAPLAY_VideoFrame* theoraplay_getVideo(THEORAPLAY_Decoder* ctx) {
  THEORAPLAY_VideoFrame* frame;
  {
    std::lock_guard<std::mutex> guard(ctx->lock);
    frame = ctx->videoHead;
    if (!frame) return nullptr;
    ctx->videoHead = frame->next;
    if (!ctx->videoHead) ctx->videoTail = nullptr;
    --ctx->videoFrames;
  }
  frame->next = nullptr;
  ctx->roomFreed.notify_all();
  return frame;
}

THEORAPLAY_AudioPacket* theoraplay_getAudio(THEORAPLAY_Decoder* ctx) {
  THEORAPLAY_AudioPacket* packet;
  {
    std::lock_guard<std::mutex> guard(ctx->lock);
    packet = ctx->audioHead;
    if (!packet) return nullptr;
    ctx->audioHead = packet->next;
    if (!ctx->audioHead) ctx->audioTail = nullptr;
    --ctx->audioPackets;
    const uint32_t ms = static_cast<uint32_t>(static_cast<uint64_t>(packet->frames) * 1000 / packet->freq);
    ctx->audioMs = ctx->audioMs > ms ? ctx->audioMs - ms : 0;
  }
  packet->next = nullptr;
  ctx->roomFreed.notify_all();
  return packet;
}

void theoraplay_freeFrame(THEORAPLAY_VideoFrame* item) {
  if (!item) return;
  VORLIX_ASSERT(item->next == NULL);
  delete[] item->pixels;
  delete item;
}

void theoraplay_freeAudio(THEORAPLAY_AudioPacket* item) {
  if (!item) return;
  VORLIX_ASSERT(item->next == NULL);
  delete[] item->samples;
  delete item;
}
