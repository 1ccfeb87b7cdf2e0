// The video decoder and the player glue, on clips made with the Theora and Vorbis encoders: what the
// decoder queues, the files it refuses (without hanging), and the decoding thread's clock under a
// virtual clock: frames released on time, late frames dropped, pauses, looping; the music hook's
// conversion. A watchdog ends a test that hangs.
#include "render/theoraplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ticks.h"
#include "render/vorlix_theoraplayer.h"
#include "shell/kblinux.h"
#include "support/ogg_writer.h"
#include "support/shell_fixture.h"
#include "support/test_watchdog.h"
#include "support/virtual_clock.h"

namespace {

class TheoraTest : public ShellTest {
 protected:
  void TearDown() override {
    vorlix_resetEventStateForTests();
    ShellTest::TearDown();
  }
  std::string WriteClip(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
    return name;
  }
  TestWatchdog watchdog{60};
};

// Everything a decoder queues, once its worker has finished.
struct Decoded {
  std::vector<THEORAPLAY_VideoFrame*> frames;
  std::vector<THEORAPLAY_AudioPacket*> audio;
  std::string error;
  bool initialized = false;
  ~Decoded() {
    for (auto* f : frames) theoraplay_freeFrame(f);
    for (auto* a : audio) theoraplay_freeAudio(a);
  }
};

void DecodeAll(const std::string& path, Decoded& out) {
  THEORAPLAY_Decoder* d = theoraplay_openFile(path.c_str(), -1, -1);
  ASSERT_NE(d, nullptr);
  // Keep taking so that the worker never waits on a full queue.
  for (;;) {
    while (THEORAPLAY_VideoFrame* f = theoraplay_getVideo(d)) out.frames.push_back(f);
    while (THEORAPLAY_AudioPacket* a = theoraplay_getAudio(d)) out.audio.push_back(a);
    if (!theoraplay_isDecoding(d) && theoraplay_availableVideo(d) == 0 && theoraplay_availableAudio(d) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  out.initialized = theoraplay_isInitialized(d);
  out.error = theoraplay_errorText(d);
  theoraplay_stop(d);
}

TEST_F(TheoraTest, DecodesEveryFrameAndTheSoundOfAClip) {
  OggClipSpec spec;
  spec.width = 48;
  spec.height = 32;
  spec.frames = 12;
  spec.fpsNumerator = 24;
  spec.fpsDenominator = 2;  // 12 frames a second
  spec.audioRate = 22050;
  spec.audioChannels = 2;
  Decoded d;
  DecodeAll(WriteClip("clip.ogv", BuildOggClip(spec)), d);
  EXPECT_TRUE(d.initialized);
  EXPECT_EQ(d.error, "");
  ASSERT_EQ(d.frames.size(), 12u);
  for (size_t n = 0; n < d.frames.size(); ++n) {
    const THEORAPLAY_VideoFrame* f = d.frames[n];
    EXPECT_EQ(f->width, 48u);
    EXPECT_EQ(f->height, 32u);
    EXPECT_DOUBLE_EQ(f->fps, 12.0);
    EXPECT_EQ(f->playms, static_cast<uint32_t>(n * 1000 / 12)) << "frame " << n;
    // Flat frames: the luma of each names it; the chroma planes (V, then U) hold the neutral 128.
    EXPECT_NEAR(f->pixels[0], FrameGreyLuma(static_cast<int>(n)), 3) << "frame " << n;
    EXPECT_NEAR(f->pixels[48 * 32 + 5], 128, 3);
    EXPECT_NEAR(f->pixels[48 * 32 + 24 * 16 + 5], 128, 3);
  }
  ASSERT_FALSE(d.audio.empty());
  int64_t frames = 0;
  uint32_t lastPlay = 0;
  for (const THEORAPLAY_AudioPacket* a : d.audio) {
    EXPECT_EQ(a->channels, 2);
    EXPECT_EQ(a->freq, 22050);
    EXPECT_EQ(a->playms, static_cast<uint32_t>(frames * 1000 / 22050));
    EXPECT_GE(a->playms, lastPlay);
    lastPlay = a->playms;
    frames += a->frames;
  }
  // One second of sound, as long as the video (the last block may carry the encoder's padding).
  EXPECT_GE(frames, 22050);
  EXPECT_LE(frames, 22050 + 2048);
}

TEST_F(TheoraTest, TheConverterKeepsTheVisiblePictureInYV12Order) {
  // Planes of 8 x 6 (chroma 4 x 3) whose bytes name their place; the picture at (1, 1) of 5 x 5 is
  // taken from (0, 0) and cut to 4 x 4.
  std::vector<unsigned char> y(8 * 6), u(4 * 3), v(4 * 3);
  for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<unsigned char>(i);
  for (size_t i = 0; i < u.size(); ++i) u[i] = static_cast<unsigned char>(100 + i);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<unsigned char>(200 + i);
  th_ycbcr_buffer planes;
  planes[0] = {8, 6, 8, y.data()};
  planes[1] = {4, 3, 4, u.data()};
  planes[2] = {4, 3, 4, v.data()};
  uint8_t* out = theoraplay_copyYV12Planes(planes, 1, 1, 5, 5);
  ASSERT_NE(out, nullptr);
  const std::vector<uint8_t> expected = {0,   1,   2,   3,   8,   9,   10,  11,  16,  17, 18, 19, 24, 25, 26, 27,
                                         200, 201, 204, 205, 100, 101, 104, 105};
  EXPECT_EQ(std::vector<uint8_t>(out, out + expected.size()), expected);
  delete[] out;
  // A picture that reaches past its planes, or one that is empty once cut to even, gives nothing.
  EXPECT_EQ(theoraplay_copyYV12Planes(planes, 4, 0, 6, 4), nullptr);
  EXPECT_EQ(theoraplay_copyYV12Planes(planes, 0, 0, 1, 4), nullptr);
}

// The workers are kept and used again: a decoder held on its full queue does not hold up one started
// after it, and once stopped, its worker decodes the next file whole.
TEST_F(TheoraTest, DecodersRunSideBySideAndAStoppedOnesWorkerServesTheNext) {
  OggClipSpec longer;
  longer.frames = static_cast<int>(VIDEO_QUEUE_MAX) + 10;
  longer.audioRate = 0;
  OggClipSpec shorter = longer;
  shorter.frames = 5;
  const std::string held = WriteClip("held.ogv", BuildOggClip(longer));
  const std::string next = WriteClip("next.ogv", BuildOggClip(shorter));
  THEORAPLAY_Decoder* first = theoraplay_openFile(held.c_str(), -1, -1);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(WaitForCondition([&] { return theoraplay_isWaitingForRoom(first); }));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Decoded d;
    DecodeAll(next, d);
    EXPECT_EQ(d.frames.size(), 5u);
    EXPECT_EQ(d.error, "");
    // The first is still held with a full queue, its worker busy with it.
    EXPECT_TRUE(theoraplay_isDecoding(first));
    EXPECT_EQ(theoraplay_availableVideo(first), VIDEO_QUEUE_MAX);
  }
  theoraplay_stop(first);
  Decoded whole;
  DecodeAll(held, whole);
  EXPECT_EQ(whole.frames.size(), VIDEO_QUEUE_MAX + 10);
  EXPECT_EQ(whole.error, "");
}

// A child made by fork has none of the parent's kept workers: it decodes with workers of its own, and
// its exit ends them with nothing left over.
TEST_F(TheoraTest, AForkedChildDecodesWithWorkersOfItsOwn) {
#if defined(__SANITIZE_THREAD__)
  // The thread checker cannot follow a thread started in the child of a process that had threads: it ends
  // such a child at its first thread. The forked case is the death tests' of the other builds.
  GTEST_SKIP()
      << "a thread started after a fork of a threaded process is not supported by the thread checker";
#endif
  OggClipSpec spec;
  spec.frames = 5;
  spec.audioRate = 0;
  const std::string clip = WriteClip("clip.ogv", BuildOggClip(spec));
  {
    Decoded before;  // leaves an idle worker kept in the parent
    DecodeAll(clip, before);
    ASSERT_EQ(before.frames.size(), 5u);
  }
  EXPECT_EXIT(
      {
        bool whole = false;
        {
          Decoded d;
          DecodeAll(clip, d);
          whole = d.frames.size() == 5 && d.error.empty();
        }
        exit(whole ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Files the player refuses: each start ends with no player, a reason, and no wait past the worker.
TEST_F(TheoraTest, RefusesFilesItCannotPlay) {
  OggClipSpec good;
  good.frames = 4;
  const std::string clip = BuildOggClip(good);
  OggClipSpec yuv444 = good;
  yuv444.headerPixelFormat = 3;
  OggClipSpec huge = good;
  huge.headerFrameSide = 5000;
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"an empty file", "", "not an Ogg stream"},
      {"text", std::string(5000, 'x'), "not an Ogg stream"},
      {"cut in its first page", clip.substr(0, 30), "not an Ogg stream"},
      {"cut in its headers", clip.substr(0, 200), "cut short in its headers"},
      {"4:4:4 pictures", BuildOggClip(yuv444), "unsupported picture format"},
      {"a 5008-pixel frame", BuildOggClip(huge), "frame of 5008x5008 refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteClip("bad.ogv", c.bytes);
    THEORAPLAY_Decoder* d = theoraplay_openFile(path.c_str(), -1, -1);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(WaitForCondition([&] { return !theoraplay_isDecoding(d); }));
    EXPECT_FALSE(theoraplay_isInitialized(d));
    EXPECT_TRUE(theoraplay_decodingError(d));
    EXPECT_NE(theoraplay_errorText(d).find(c.reason), std::string::npos) << theoraplay_errorText(d);
    theoraplay_stop(d);
    testing::internal::CaptureStdout();
    THEORA_StreamInfo info;
    EXPECT_EQ(THEORA_new(0, path.c_str(), -1, &info), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(c.reason), std::string::npos);
  }
  EXPECT_EQ(THEORA_new(0, "no-such.ogv", -1, nullptr), nullptr);
}

TEST_F(TheoraTest, ACutFilePlaysWhatItHoldsAndEnds) {
  OggClipSpec spec;
  spec.frames = 30;
  const std::string clip = BuildOggClip(spec);
  Decoded d;
  DecodeAll(WriteClip("cut.ogv", clip.substr(0, clip.size() * 2 / 3)), d);
  EXPECT_TRUE(d.initialized);
  EXPECT_GT(d.frames.size(), 0u);
  EXPECT_LT(d.frames.size(), 30u);
}

// A recording frame callback.
struct Shown {
  std::mutex lock;
  std::vector<uint32_t> playms;
  size_t Count() {
    std::lock_guard<std::mutex> guard(lock);
    return playms.size();
  }
  std::vector<uint32_t> Times() {
    std::lock_guard<std::mutex> guard(lock);
    return playms;
  }
  static void Callback(void* self, THEORAPLAY_VideoFrame* frame) {
    auto* s = static_cast<Shown*>(self);
    {
      std::lock_guard<std::mutex> guard(s->lock);
      s->playms.push_back(frame->playms);
    }
    theoraplay_freeFrame(frame);
  }
};

class PlayerTest : public TheoraTest {
 protected:
  // Starts a player of a clip of frames at 10 a second on the virtual clock.
  THEORA_player* Start(int frames, int audioRate = 0, bool loop = false) {
    OggClipSpec spec;
    spec.frames = frames;
    spec.audioRate = audioRate;
    THEORA_StreamInfo info;
    THEORA_player* p = THEORA_new(0, WriteClip("clip.ogv", BuildOggClip(spec)).c_str(), -1, &info);
    if (!p) return nullptr;
    p->frameCallback = Shown::Callback;
    p->userData = &shown;
    p->loop = loop;
    EXPECT_TRUE(THEORA_startThread(p));
    Own(p);
    return p;
  }
  // The player that Delete or the fixture's end deletes: a failed assertion must not leave its decoding
  // thread calling back into a recorder that is gone.
  void Own(THEORA_player* p) { owned_ = p; }
  void Delete(THEORA_player* p) {
    THEORA_delete(p);
    if (p == owned_) owned_ = nullptr;
  }
  ~PlayerTest() override {
    if (owned_) THEORA_delete(owned_);
  }
  VirtualClock clock{5000};
  Shown shown;

 private:
  THEORA_player* owned_ = nullptr;
};

TEST_F(PlayerTest, ReleasesFramesWhenTheyFallDueAndDropsLateOnes) {
  THEORA_player* p = Start(10);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(WaitForCondition([&] { return shown.Count() == 1; }));
  EXPECT_EQ(shown.Times()[0], 0u);
  clock.Advance(99);
  clock.Advance(1);
  ASSERT_TRUE(WaitForCondition([&] { return shown.Count() == 2; }));
  // 250 ms later frames 200 and 300 are due and 200 is late by a whole frame: it is skipped.
  clock.Advance(250);
  ASSERT_TRUE(WaitForCondition([&] { return shown.Count() == 3; }));
  EXPECT_EQ(shown.Times(), (std::vector<uint32_t>{0, 100, 300}));
  // Far behind: straight to the newest late frame.
  clock.Advance(500);
  ASSERT_TRUE(WaitForCondition([&] { return shown.Count() == 4; }));
  EXPECT_EQ(shown.Times().back(), 800u);
  clock.Advance(100);
  ASSERT_TRUE(WaitForCondition([&] { return !p->running; })) << "the last frame shown, the player ends";
  EXPECT_EQ(shown.Times().back(), 900u);
  Delete(p);
}

TEST_F(PlayerTest, AGamePauseDelaysEveryLaterFrameWithoutDroppingOne) {
  THEORA_player* p = Start(5);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(WaitForCondition([&] { return shown.Count() == 1; }));
  vorlix_enterPause();
  clock.Advance(5000);
  vorlix_leavePause();
  EXPECT_EQ(vorlix_getTotalPausedTime(), 5000u);
  clock.Advance(100);
  ASSERT_TRUE(WaitForCondition([&] { return shown.Count() == 2; }));
  clock.Advance(100);
  ASSERT_TRUE(WaitForCondition([&] { return shown.Count() == 3; }));
  EXPECT_EQ(shown.Times(), (std::vector<uint32_t>{0, 100, 200}));
  Delete(p);
}

TEST_F(PlayerTest, ALoopingPlayerStartsAgainFromItsFirstFrame) {
  THEORA_player* p = Start(3, 0, true);
  ASSERT_NE(p, nullptr);
  // Once the last frame is shown the file starts again at once: its first frame needs no time to pass,
  // so the loop's first frame may already be there when the last one is counted.
  for (size_t n = 1; n <= 6; ++n) {
    ASSERT_TRUE(WaitForCondition([&] { return shown.Count() >= n; })) << n;
    if (n != 3) clock.Advance(100);
  }
  EXPECT_EQ(shown.Times(), (std::vector<uint32_t>{0, 100, 200, 0, 100, 200}));
  EXPECT_TRUE(p->running);
  Delete(p);
}

TEST_F(PlayerTest, StreamsOfOneKindStartAndEnd) {
  // Video alone: no wait for sound.
  THEORA_player* p = Start(2, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->info.hasVideo);
  EXPECT_FALSE(p->info.hasAudio);
  EXPECT_EQ(p->info.audioFrequency, 0);
  Delete(p);
  // Sound alone: no frames; the player ends once all the sound is in its list.
  OggClipSpec spec;
  spec.frames = 0;
  spec.audioRate = 44100;
  spec.audioSeconds = 0.5;
  THEORA_StreamInfo info;
  p = THEORA_new(0, WriteClip("sound.ogv", BuildOggClip(spec)).c_str(), -1, &info);
  ASSERT_NE(p, nullptr);
  Own(p);
  EXPECT_FALSE(info.hasVideo);
  EXPECT_TRUE(info.hasAudio);
  EXPECT_EQ(info.audioFrequency, 44100);
  const size_t shownBefore = shown.Count();
  p->frameCallback = Shown::Callback;
  p->userData = &shown;
  p->audioEnabled = true;
  ASSERT_TRUE(THEORA_startThread(p));
  ASSERT_TRUE(WaitForCondition([&] { return !p->running; }));
  int64_t frames = 0;
  for (THEORA_AudioItem* item = p->audioHead; item; item = item->next) frames += item->packet->frames;
  EXPECT_GE(frames, 22050);
  EXPECT_LE(frames, 22050 + 2048);
  EXPECT_EQ(shown.Count(), shownBefore);
  Delete(p);
}

// Video sound of every common shape, decoded from real clips and pulled through the hook: it lasts as
// long as it was recorded, and its left side stays left.
TEST_F(PlayerTest, VideoSoundKeepsItsLengthAndItsSidesInEveryFormat) {
  struct Case {
    int rate;
    int channels;
  };
  const Case cases[] = {{44100, 2}, {44100, 1}, {22050, 2}, {22050, 1}, {48000, 2}, {11025, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    OggClipSpec spec;
    spec.frames = 0;
    spec.audioRate = c.rate;
    spec.audioChannels = c.channels;
    spec.audioSeconds = 0.5;
    spec.toneOnFirstChannelOnly = true;
    THEORA_StreamInfo info;
    THEORA_player* p = THEORA_new(0, WriteClip("sound.ogv", BuildOggClip(spec)).c_str(), -1, &info);
    ASSERT_NE(p, nullptr);
    Own(p);
    EXPECT_EQ(info.audioFrequency, c.rate);
    EXPECT_EQ(info.audioChannels, c.channels);
    EXPECT_TRUE(THEORA_canPlayAudio(info));
    p->audioEnabled = true;
    ASSERT_TRUE(THEORA_startThread(p));
    ASSERT_TRUE(WaitForCondition([&] { return !p->running; })) << "all the sound is in the player's list";
    // Four output frames a call, until the list is empty (the last call's unfilled rest is silence).
    int64_t outFrames = 0;
    double leftEnergy = 0, rightEnergy = 0;
    while (p->audioHead) {
      int16_t frames[8];
      THEORA_audioCallback(p, reinterpret_cast<Uint8*>(frames), sizeof frames);
      outFrames += 4;
      for (int f = 0; f < 4; ++f) {
        leftEnergy += std::abs(frames[2 * f]);
        rightEnergy += std::abs(frames[2 * f + 1]);
      }
    }
    // Half a second at 44100 Hz, and at most the encoder's last block of padding more.
    EXPECT_GE(outFrames, 22050 - 64);
    EXPECT_LE(outFrames, 22050 + 2048 * 44100 / c.rate + 64);
    if (c.channels == 1)
      EXPECT_EQ(leftEnergy, rightEnergy) << "mono on both sides";
    else
      EXPECT_LT(rightEnergy, leftEnergy / 50) << "the silent right side stays silent";
    Delete(p);
  }
}

// A sound track whose first packet comes after the first 30 frames in the file: the player starts
// without it (the wait for the first sound gives up once the frame queue is full, where the decoder
// stops to wait for room), and still knows the sound's format from its header.
TEST_F(PlayerTest, ASoundTrackThatStartsLateInTheFileTakesItsFormatFromTheHeader) {
  OggClipSpec spec;
  spec.frames = 45;
  spec.audioRate = 22050;
  spec.audioChannels = 1;
  spec.audioPagesLater = 4.0;
  THEORA_StreamInfo info;
  THEORA_player* p = THEORA_new(0, WriteClip("late.ogv", BuildOggClip(spec)).c_str(), -1, &info);
  ASSERT_NE(p, nullptr);
  Own(p);
  EXPECT_EQ(p->heldAudio, nullptr) << "the fixture's sound must come late";
  EXPECT_TRUE(info.hasAudio);
  EXPECT_EQ(info.audioFrequency, 22050);
  EXPECT_EQ(info.audioChannels, 1);
  // The decoder keeps at most 30 frames ahead: it waits for room rather than decode the file whole.
  ASSERT_TRUE(WaitForCondition(
      [&] { return theoraplay_isWaitingForRoom(p->decoder) || !theoraplay_isDecoding(p->decoder); }));
  EXPECT_TRUE(theoraplay_isDecoding(p->decoder));
  EXPECT_EQ(theoraplay_availableVideo(p->decoder), VIDEO_QUEUE_MAX);
  Delete(p);
}

// The sound is moved into the player's list 2 s ahead of the clock, and no further however often the
// decoding thread looks: the clock here counts its readings, so the test sees the thread go round.
std::atomic<uint32_t> gLeadNow{5000};
std::atomic<uint32_t> gLeadReads{0};

TEST_F(PlayerTest, SoundIsMovedTwoSecondsAheadOfTheClock) {
  OggClipSpec spec;
  spec.frames = 0;
  spec.audioRate = 22050;
  spec.audioSeconds = 6;
  THEORA_StreamInfo info;
  THEORA_player* p = THEORA_new(0, WriteClip("long.ogv", BuildOggClip(spec)).c_str(), -1, &info);
  ASSERT_NE(p, nullptr);
  Own(p);
  gLeadNow = 5000;
  vorlix_setTickSource([] {
    ++gLeadReads;
    return gLeadNow.load();
  });
  p->audioEnabled = true;
  ASSERT_TRUE(THEORA_startThread(p));
  const auto lastTwo = [&] {
    SDL_LockMutex(p->lock);
    uint32_t before = 0, last = 0;
    for (THEORA_AudioItem* item = p->audioHead; item; item = item->next) {
      before = last;
      last = item->packet->playms;
    }
    SDL_UnlockMutex(p->lock);
    return std::make_pair(before, last);
  };
  // Moved up to the first packet at or past the lead; then the thread goes round many times more.
  const auto settledAt = [&](uint32_t lead) {
    if (!WaitForCondition([&] { return lastTwo().second >= lead; })) return false;
    const uint32_t reads = gLeadReads;
    return WaitForCondition([&] { return gLeadReads >= reads + 20; });
  };
  ASSERT_TRUE(settledAt(2000));
  EXPECT_LT(lastTwo().first, 2000u);
  EXPECT_GT(theoraplay_availableAudio(p->decoder), 0u) << "the rest waits in the decoder";
  gLeadNow += 1500;
  ASSERT_TRUE(settledAt(3500));
  EXPECT_LT(lastTwo().first, 3500u);
  Delete(p);
}

// The music hook over a hand-made audio list.
class AudioHookTest : public TheoraTest {
 protected:
  void SetUp() override {
    TheoraTest::SetUp();
    player.lock = SDL_CreateMutex();
    player.info.hasAudio = true;
    player.audioEnabled = true;
  }
  void TearDown() override {
    player.freeItems();
    TheoraTest::TearDown();
  }
  void Queue(const std::vector<float>& samples, int channels, int frequency) {
    auto* packet = new THEORAPLAY_AudioPacket{};
    packet->channels = channels;
    packet->freq = frequency;
    packet->frames = static_cast<int32_t>(samples.size()) / channels;
    packet->samples = new float[samples.size()];
    std::copy(samples.begin(), samples.end(), packet->samples);
    THEORA_queueAudio(&player, packet);
    player.info.audioFrequency = frequency;
  }
  std::vector<int16_t> Pull(int bytes) {
    std::vector<int16_t> out(static_cast<size_t>(bytes) / 2, 7);
    THEORA_audioCallback(&player, reinterpret_cast<Uint8*>(out.data()), bytes);
    return out;
  }
  THEORA_player player;
};

TEST_F(AudioHookTest, ConvertsAndClipsSamples) {
  Queue({1.5f, -2.0f, 0.5f, -0.5f, 1.0f, -1.0f}, 2, 44100);
  EXPECT_EQ(Pull(16), (std::vector<int16_t>{32767, -32768, 16383, -16383, 32767, -32767, 0, 0}));
  EXPECT_EQ(player.audioHead, nullptr) << "the used-up packet is freed";
  EXPECT_EQ(player.audioTail, nullptr);
}

TEST_F(AudioHookTest, TakesWhatTheBufferHoldsAndKeepsTheRest) {
  // At 44100 stereo a buffer of n bytes takes n / 4 frames; the rest of the packet waits for the next call.
  Queue({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, 2, 44100);
  EXPECT_EQ(Pull(8), (std::vector<int16_t>{3276, 6553, 9830, 13106}));
  ASSERT_NE(player.audioHead, nullptr);
  EXPECT_EQ(player.audioHead->consumed, 2);
  EXPECT_EQ(Pull(8), (std::vector<int16_t>{16383, 19660, 0, 0}));
}

// The output is stereo at the mixer's 44100 Hz whatever the stream: frames (not samples) are converted,
// by the stream's own rate and channel count.
TEST_F(AudioHookTest, ConvertsByFramesFromTheStreamsRateAndChannels) {
  struct Case {
    const char* what;
    int channels;
    int frequency;
    std::vector<float> samples;
    int bytes;
    std::vector<int16_t> out;
  };
  const Case cases[] = {
      {"mono is played on both sides", 1, 44100, {0.1f, 0.2f}, 8, {3276, 3276, 6553, 6553}},
      {"stereo at half the rate repeats whole frames", 2, 22050, {0.1f, 0.2f, 0.3f, 0.4f}, 16,
       {3276, 6553, 3276, 6553, 9830, 13106, 9830, 13106}},
      {"mono at half the rate", 1, 22050, {0.1f, 0.2f}, 16, {3276, 3276, 3276, 3276, 6553, 6553, 6553, 6553}},
      {"twice the rate skips every other frame", 2, 88200, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}, 8,
       {3276, 6553, 16383, 19660}},
      {"the list running dry leaves silence", 2, 22050, {0.1f, 0.2f}, 12, {3276, 6553, 3276, 6553, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Queue(c.samples, c.channels, c.frequency);
    EXPECT_EQ(Pull(c.bytes), c.out);
    EXPECT_EQ(player.audioHead, nullptr) << "the packet is used up";
  }
  // 48000 Hz: 441 output frames take 480 source frames.
  std::vector<float> ramp;
  for (int f = 0; f < 481; ++f) ramp.insert(ramp.end(), {f / 1000.0f, -f / 1000.0f});
  Queue(ramp, 2, 48000);
  Pull(441 * 4);
  ASSERT_NE(player.audioHead, nullptr);
  EXPECT_EQ(player.audioHead->consumed, 480);
}

TEST_F(AudioHookTest, IsSilentWhileTheGameIsPaused) {
  Queue({0.5f, 0.5f}, 2, 44100);
  VirtualClock clock;
  vorlix_enterPause();
  EXPECT_EQ(Pull(4), (std::vector<int16_t>{0, 0}));
  EXPECT_EQ(player.audioHead->consumed, 0);
  vorlix_leavePause();
  EXPECT_EQ(Pull(4), (std::vector<int16_t>{16383, 16383}));
}

}  // namespace
