// The sound manager: volume scaling, channel groups, the sample cache, the music state machine with its
// fades, the audio pause, the device's absence, and the sound archives. Most tests run on the recording
// twin of the mixer (so that fades end when the test says); a few run SDL_mixer itself under the dummy
// audio driver.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "adventure/advmgr.h"
#include "base/files.h"
#include "base/random.h"
#include "combat/combatmgr.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/sndarchive.h"
#include "render/soundmgr_linux.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "shell/preferences.h"
#include "shell/renderanswers.h"
#include "shell/shellhooks.h"
#include "support/fake_mixer.h"
#include "support/shell_fixture.h"
#include "support/snd_writer.h"
#include "support/virtual_clock.h"
#include "support/wav_writer.h"

namespace {

const std::string kWav = ToneWav(50, 440);

class SoundTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    savedPrefs = gPrefs;
    gPrefs.soundVolume = 9;
    gPrefs.musicVolume = 9;
    mixer = std::make_unique<FakeMixer>();
    manager = std::make_unique<soundManager>();
    gpSoundManager = manager.get();
    ASSERT_EQ(manager->Open(-1), 0);
  }
  void TearDown() override {
    samples.clear();
    if (manager) manager->Close();
    manager.reset();
    gpSoundManager = nullptr;
    ResetSoundForTests();
    mixer.reset();
    gPrefs = savedPrefs;
    gMusicTerrain = 0;
    vorlix_resetEventStateForTests();
    ShellTest::TearDown();
  }
  // An unnamed-count sample owned by the test.
  sample* Make(const std::string& bytes = kWav, int group = 0) {
    samples.push_back(std::make_unique<sample>("s.wav", reinterpret_cast<const uint8_t*>(bytes.data()),
                                               static_cast<int32_t>(bytes.size())));
    samples.back()->group = group;
    return samples.back().get();
  }
  void WriteMusic(const std::string& name) {
    std::filesystem::create_directories("data/mp3");
    std::ofstream("data/mp3/" + name + ".mp3") << "a track";
  }
  static std::string Track(const std::string& name) { return GetDataFilePath(("mp3/" + name + ".mp3").c_str()); }

  Preferences savedPrefs;
  std::unique_ptr<FakeMixer> mixer;
  std::unique_ptr<soundManager> manager;
  std::vector<std::unique_ptr<sample>> samples;
};

TEST_F(SoundTest, ScalesVolumesBySettings) {
  struct Case {
    int setting, volume, code, mixerVolume;
  };
  const Case cases[] = {
      {10, 100, 0, 110},  // (10 + 1) x 100 / 10 = 110, x 128 / 127 truncated
      {1, 4, 0, 1},       // 2 x 4 / 10 = 0, raised to 1
      {0, 127, 0, 0},     // silent
      {-1, 127, 0, 0},    // out of range: silent
      {9, 127, 0, 128},   // capped at 127: full
      {5, 64, 0, 38},     // 6 x 64 / 10 = 38
      {10, 127, VOLUME_CODE_MUSIC, 128},
      {1, 127, VOLUME_CODE_MUSIC, 25},  // 2 x 127 / 10 = 25
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "setting " << c.setting << " volume " << c.volume << " code " << c.code);
    (c.code == VOLUME_CODE_MUSIC ? gPrefs.musicVolume : gPrefs.soundVolume) = c.setting;
    EXPECT_EQ(MixerVolume(c.volume, c.code), c.mixerVolume);
    EXPECT_LE(ScaleVolume(c.volume, c.code), 1.0f);
  }
}

TEST_F(SoundTest, GroupsChooseTheirChannels) {
  EXPECT_EQ(PlaySample(Make(kWav, 0), -1), 1);
  // Group 1: channels 2 to 5, then the oldest playing one is taken over.
  for (int expected : {2, 3, 4, 5, 2, 3}) EXPECT_EQ(PlaySample(Make(kWav, 1), -1), expected);
  // Group 2: channels 6 to 13, then nothing.
  for (int expected = 6; expected <= 13; ++expected) EXPECT_EQ(PlaySample(Make(kWav, 2), -1), expected);
  sample* late = Make(kWav, 2);
  EXPECT_EQ(PlaySample(late, -1), -1);
  EXPECT_EQ(late->channel, -1);
  EXPECT_FALSE(mixer->channels[0].playing) << "channel 0 is never chosen";
  // A channel freed by its sample's end is free again.
  mixer->EndChannel(9);
  EXPECT_EQ(PlaySample(late, -1), 9);
  EXPECT_EQ(late->channel, 9);
}

TEST_F(SoundTest, PlayCountAndDurationReachTheMixer) {
  struct Case {
    int playCount, duration, loops, ticks;
  };
  const Case cases[] = {{1, -1, 0, -1}, {3, -1, 2, -1}, {0, -1, -1, -1}, {-2, -1, -1, -1}, {1, 500, 0, 500},
                        {2, 0, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "play count " << c.playCount << " duration " << c.duration);
    sample* s = Make(kWav, 1);
    s->playCount = c.playCount;
    const int channel = PlaySample(s, c.duration);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(mixer->channels[channel].loops, c.loops);
    EXPECT_EQ(mixer->channels[channel].ticks, c.ticks);
  }
}

TEST_F(SoundTest, PlaysNothingWhenSilencedOrInactive) {
  struct Case {
    const char* what;
    void (*set)(sample* s);
    bool plays;
  };
  const Case cases[] = {
      {"normal", [](sample*) {}, true},
      {"inactive", [](sample*) { gpSoundManager->active = 0; }, false},
      {"inactive but overridden",
       [](sample*) {
         gpSoundManager->active = 0;
         gSoundOverride = true;
       },
       true},
      {"sound setting 0", [](sample*) { gPrefs.soundVolume = 0; }, false},
      {"volume 0", [](sample* s) { s->volume = 0; }, false},
      {"no device", [](sample*) { gNoSound = true; }, false},
      {"exiting", [](sample*) { gSoundOff = true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sample* s = Make(kWav, 1);
    c.set(s);
    EXPECT_EQ(PlaySample(s, -1) >= 0, c.plays);
    gpSoundManager->active = 1;
    gSoundOverride = false;
    gPrefs.soundVolume = 9;
    gNoSound = false;
    gSoundOff = false;
  }
  EXPECT_EQ(PlaySample(nullptr, -1), -1);
}

TEST_F(SoundTest, ChannelVolumesFollowTheSetting) {
  sample* s = Make(kWav, 1);
  s->volume = 100;
  const int channel = PlaySample(s, -1);
  EXPECT_EQ(GetChannelVolume(channel), 100);
  EXPECT_EQ(mixer->channels[channel].volume, MixerVolume(100, 0));
  gPrefs.soundVolume = 3;
  ApplySoundVolume();
  EXPECT_EQ(mixer->channels[channel].volume, 4 * 100 / 10 * 128 / 127);
  SetChannelVolume(channel, 50);
  EXPECT_EQ(GetChannelVolume(channel), 50);
  EXPECT_EQ(mixer->channels[channel].volume, MixerVolume(50, 0));
  gPrefs.soundVolume = 0;
  ApplySoundVolume();
  EXPECT_EQ(mixer->channels[channel].volume, 0);
  EXPECT_EQ(GetChannelVolume(channel), 0);
  // A stored 0 comes back at the least volume when the setting returns.
  gPrefs.soundVolume = 9;
  ApplySoundVolume();
  EXPECT_EQ(mixer->channels[channel].volume, 1);
}

TEST_F(SoundTest, TheCacheKeepsTheFifteenLastPlayed) {
  std::vector<sample*> s;
  for (int i = 0; i < 16; ++i) s.push_back(Make(kWav, 1));
  std::vector<const Mix_Chunk*> chunks;
  for (int i = 0; i < 15; ++i) {
    PlaySample(s[static_cast<size_t>(i)], -1);
    chunks.push_back(mixer->channels[s[static_cast<size_t>(i)]->channel].chunk);
  }
  EXPECT_EQ(mixer->decoded, 15);
  EXPECT_EQ(gSampleCache.Count(), SAMPLE_CACHE_CAPACITY);
  // Playing the first again is a hit and makes the second the least recently played.
  PlaySample(s[0], -1);
  EXPECT_EQ(mixer->decoded, 15);
  const Mix_Chunk* second = chunks[1];
  PlaySample(s[15], -1);
  EXPECT_EQ(mixer->decoded, 16);
  ASSERT_EQ(mixer->freedChunks.size(), 1u);
  EXPECT_EQ(mixer->freedChunks[0], second);
  PlaySample(s[1], -1);
  EXPECT_EQ(mixer->decoded, 17) << "the evicted sample is decoded again";
}

TEST_F(SoundTest, ANewSampleWhereAFreedOneLayIsNotTakenForIt) {
  alignas(sample) unsigned char storage[sizeof(sample)];
  sample* first = new (storage) sample("a.wav", reinterpret_cast<const uint8_t*>(kWav.data()),
                                       static_cast<int32_t>(kWav.size()));
  first->group = 1;
  const int channel = PlaySample(first, -1);
  const Mix_Chunk* firstChunk = mixer->channels[channel].chunk;
  first->~sample();
  const std::string other = ToneWav(80, 880);
  sample* second = new (storage) sample("b.wav", reinterpret_cast<const uint8_t*>(other.data()),
                                        static_cast<int32_t>(other.size()));
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(storage));
  second->group = 1;
  const int again = PlaySample(second, -1);
  EXPECT_EQ(mixer->decoded, 2);
  EXPECT_NE(mixer->channels[again].chunk, firstChunk);
  second->~sample();
}

TEST_F(SoundTest, AWaveThatDoesNotDecodeIsSilent) {
  sample* s = Make("not a wave file", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(PlaySample(s, -1), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Unable to load WAV: not a RIFF file"), std::string::npos);
  EXPECT_EQ(gSampleCache.Count(), 1) << "the slot is filled";
  sample* empty = Make("", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(PlaySample(empty, -1), -1);
  testing::internal::GetCapturedStderr();
}

TEST_F(SoundTest, AWaveThatFailedIsAHitAndEvictsNothing) {
  sample* good = Make(kWav, 1);
  ASSERT_GE(PlaySample(good, -1), 0);
  sample* bad = Make("not a wave file", 1);
  testing::internal::CaptureStderr();
  for (int play = 0; play < SAMPLE_CACHE_CAPACITY + 1; ++play) EXPECT_EQ(PlaySample(bad, -1), -1);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed.find("Unable to load WAV"), printed.rfind("Unable to load WAV")) << "reported once:\n"
                                                                                      << printed;
  EXPECT_EQ(gSampleCache.Count(), 2);
  EXPECT_TRUE(mixer->freedChunks.empty()) << "the good chunk stays cached";
  ASSERT_GE(PlaySample(good, -1), 0);
  EXPECT_EQ(mixer->decoded, 1);
}

TEST_F(SoundTest, TheButtonClickSoundsWhileTheManagerIsInactive) {
  sample* click = Make(kWav, 0);
  click->volume = 127;
  click->playCount = 0;
  manager->active = 0;
  const int channel = PlayButtonClick(click);
  EXPECT_GE(channel, 6) << "group 2";
  EXPECT_EQ(click->group, 2);
  EXPECT_EQ(click->volume, 64);
  EXPECT_EQ(mixer->channels[channel].loops, 0);
  EXPECT_EQ(mixer->channels[channel].volume, MixerVolume(64, 0));
  EXPECT_EQ(manager->active, 0) << "the active flag is put back";
  EXPECT_EQ(PlaySample(Make(kWav, 1), -1), -1);
}

TEST_F(SoundTest, TheGamePausePausesChannelsAndMusicThroughTheHook) {
  InstallSoundHooks();
  WriteMusic("Grass");
  manager->PlayMusic("Grass", 0, false);
  UpdateMusic();
  const int channel = PlaySample(Make(kWav, 1), -1);
  VirtualClock clock;
  vorlix_enterPause();
  vorlix_processSystemEvents();
  EXPECT_EQ(manager->paused, 1);
  EXPECT_TRUE(mixer->channels[channel].paused);
  EXPECT_TRUE(mixer->musicPaused);
  // A sample started while paused is paused at once.
  const int later = PlaySample(Make(kWav, 1), -1);
  EXPECT_TRUE(mixer->channels[later].paused);
  vorlix_leavePause();
  vorlix_processSystemEvents();
  EXPECT_EQ(manager->paused, 0);
  EXPECT_FALSE(mixer->channels[channel].paused);
  EXPECT_FALSE(mixer->musicPaused);
  gShellHooks = ShellHooks{};
}

TEST_F(SoundTest, MusicSwitchesTracksWithFades) {
  for (const char* name : {"Grass", "Snow"}) WriteMusic(name);
  // From silence: the track is loaded as the next one and starts once nothing plays.
  manager->PlayMusic("Grass", 0, false);
  EXPECT_TRUE(HasNextMusic());
  EXPECT_FALSE(HasCurrentMusic());
  EXPECT_EQ(mixer->calls, (std::vector<std::string>{"fadeOut 800"}));
  UpdateMusic();
  EXPECT_EQ(mixer->calls.back(), "fadeIn " + Track("Grass") + " -1 800");
  EXPECT_EQ(CurrentMusicName(), "Grass");
  EXPECT_EQ(mixer->musicVolume, MixerVolume(127, VOLUME_CODE_MUSIC));
  // The same track with the same loops: nothing happens.
  mixer->calls.clear();
  manager->PlayMusic("Grass", 0, false);
  EXPECT_TRUE(mixer->calls.empty());
  // Other loops: the track fades out and starts again with them, loaded only once.
  manager->PlayMusic("Grass", 3, false);
  EXPECT_EQ(mixer->calls, (std::vector<std::string>{"fadeOut 800"}));
  UpdateMusic();
  EXPECT_EQ(mixer->calls.size(), 1u) << "nothing starts while the old track fades out";
  mixer->EndFade();
  UpdateMusic();
  EXPECT_EQ(mixer->calls.back(), "fadeIn " + Track("Grass") + " 2 800");
  EXPECT_EQ(mixer->loadedMusic.size(), 1u);
  EXPECT_TRUE(mixer->freedMusic.empty());
  // Another track: it waits for the fade, then replaces the old one, which is freed.
  manager->PlayMusic("Snow", 0, false);
  mixer->EndFade();
  UpdateMusic();
  EXPECT_EQ(mixer->calls.back(), "fadeIn " + Track("Snow") + " -1 800");
  EXPECT_EQ(mixer->freedMusic, (std::vector<std::string>{Track("Grass")}));
  // A track whose file is missing: no new track; the playing one still fades out.
  mixer->calls.clear();
  manager->PlayMusic("Lava", 0, false);
  EXPECT_FALSE(HasNextMusic());
  EXPECT_EQ(mixer->calls, (std::vector<std::string>{"fadeOut 800"}));
  // Stopping frees every track and forgets the name.
  StopMusic();
  EXPECT_FALSE(HasCurrentMusic());
  EXPECT_EQ(CurrentMusicName(), "");
  EXPECT_EQ(mixer->freedMusic.size(), 2u);
}

// Music and the game pause: a track asked for while paused waits for the resume (a fade-in would unpause
// the mixer's music), and paused music is halted when stopped, since a paused fade never ends.
TEST_F(SoundTest, MusicWaitsOutTheGamePause) {
  InstallSoundHooks();
  VirtualClock clock;
  WriteMusic("Grass");
  vorlix_enterPause();
  vorlix_processSystemEvents();
  ASSERT_TRUE(mixer->musicPaused);
  manager->PlayMusic("Grass", 0, false);
  UpdateMusic();
  EXPECT_EQ(mixer->playingMusic, nullptr) << "no fade-in while paused";
  EXPECT_TRUE(mixer->musicPaused);
  vorlix_leavePause();
  vorlix_processSystemEvents();
  UpdateMusic();
  EXPECT_EQ(mixer->calls.back(), "fadeIn " + Track("Grass") + " -1 800");
  // Stopped while paused: halted at once rather than faded.
  vorlix_enterPause();
  vorlix_processSystemEvents();
  mixer->calls.clear();
  StopMusic();
  EXPECT_EQ(mixer->calls, (std::vector<std::string>{"haltMusic"}));
  vorlix_leavePause();
  vorlix_processSystemEvents();
  // Stopped while it plays: faded out.
  manager->PlayMusic("Grass", 0, false);
  UpdateMusic();
  mixer->calls.clear();
  StopMusic();
  EXPECT_EQ(mixer->calls, (std::vector<std::string>{"fadeOut 800"}));
  gShellHooks = ShellHooks{};
}

// A track asked for again before it has started (two computer turns in a row choosing the same theme)
// stays the one that starts; the playing track is not put in its place, and every track loaded is freed.
TEST_F(SoundTest, ATrackAskedForAgainBeforeItStartsIsKept) {
  for (const char* name : {"Grass", "Snow"}) WriteMusic(name);
  manager->PlayMusic("Grass", 0, false);
  UpdateMusic();
  manager->PlayMusic("Snow", 0, false);
  manager->PlayMusic("Snow", 0, false);
  EXPECT_EQ(mixer->loadedMusic.size(), 2u) << "loaded once";
  mixer->EndFade();
  UpdateMusic();
  EXPECT_EQ(mixer->calls.back(), "fadeIn " + Track("Snow") + " -1 800");
  EXPECT_EQ(CurrentMusicName(), "Snow");
  StopMusic();
  EXPECT_EQ(mixer->freedMusic, (std::vector<std::string>{Track("Grass"), Track("Snow")}));
}

// A track's name is joined to the music folder: a name that would reach a file elsewhere is refused,
// said in the log, and changes nothing (the playing track goes on, no sample stops).
TEST_F(SoundTest, MusicNamesThatLeaveTheMusicFolderAreRefused) {
  WriteMusic("Grass");
  std::ofstream("data/outside.mp3") << "not a track of the game";
  manager->PlayMusic("Grass", 0, false);
  UpdateMusic();
  const int channel = PlaySample(Make(kWav, 1), -1);
  const std::string absolute = std::filesystem::absolute("data/outside").string();
  for (const std::string& name : {std::string("../outside"), absolute, std::string("..\\outside")}) {
    SCOPED_TRACE(name);
    mixer->calls.clear();
    testing::internal::CaptureStdout();
    manager->PlayMusic(name.c_str(), 0, true);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Music names '" + name + "', not a plain file name: refused"), std::string::npos) << log;
    EXPECT_TRUE(mixer->calls.empty());
    EXPECT_FALSE(HasNextMusic());
    EXPECT_EQ(CurrentMusicName(), "Grass");
    EXPECT_TRUE(mixer->channels[channel].playing) << "no sample stops";
  }
  for (const std::string& loaded : mixer->loadedMusic) EXPECT_EQ(loaded, Track("Grass"));
}

TEST_F(SoundTest, MusicWaitsForItsSettingAndHaltsSamplesWhenAsked) {
  WriteMusic("Grass");
  const int channel = PlaySample(Make(kWav, 1), -1);
  gPrefs.musicVolume = 0;
  manager->PlayMusic("Grass", 0, true);
  EXPECT_TRUE(mixer->loadedMusic.empty());
  EXPECT_TRUE(mixer->channels[channel].playing);
  gPrefs.musicVolume = 9;
  gKeepSamples = true;
  manager->PlayMusic("Grass", 0, true);
  EXPECT_TRUE(mixer->channels[channel].playing) << "kept samples";
  gKeepSamples = false;
  StopMusic();
  manager->PlayMusic("Grass", 0, true);
  EXPECT_FALSE(mixer->channels[channel].playing);
}

TEST_F(SoundTest, TerrainAndBattleThemes) {
  const char* const tracks[] = {"Water", "Grass", "Snow", "Swamp", "Lava", "Sand", "Dirt", "Rough", "Underground"};
  for (int code = 0; code <= 11; ++code) {
    SCOPED_TRACE(code);
    StopMusic();
    mixer->loadedMusic.clear();
    for (const char* t : tracks) WriteMusic(t);
    manager->PlayTerrainMusic(code);
    if (code >= 2 && code <= 10) {
      ASSERT_EQ(mixer->loadedMusic.size(), 1u);
      EXPECT_EQ(mixer->loadedMusic[0], Track(tracks[code - 2]));
    } else {
      EXPECT_TRUE(mixer->loadedMusic.empty());
    }
  }
  // With no track, ResumeMusic plays the map's terrain, or a battle theme while a battle runs.
  StopMusic();
  mixer->loadedMusic.clear();
  gMusicTerrain = 9;
  manager->ResumeMusic();
  ASSERT_EQ(mixer->loadedMusic.size(), 1u);
  EXPECT_EQ(mixer->loadedMusic[0], Track("Rough"));
  StopMusic();
  for (int i = 1; i <= 4; ++i) WriteMusic("Combat0" + std::to_string(i));
  combatManager combat;
  combat.battleRunning = 1;
  gpCombatManager = &combat;
  gCosmeticRandom.Seed(7);
  RandomSource copy(7);
  const int expected = copy.Next() % 4 + 1;
  const uint32_t rule = gRandom.State();
  const int channel = PlaySample(Make(kWav, 1), -1);
  manager->ResumeMusic();
  gpCombatManager = nullptr;
  EXPECT_EQ(mixer->loadedMusic.back(), Track("Combat0" + std::to_string(expected)));
  EXPECT_EQ(gRandom.State(), rule) << "the theme is a cosmetic draw";
  EXPECT_FALSE(mixer->channels[channel].playing) << "battle themes halt the samples";
}

TEST_F(SoundTest, ClosingFreesEverythingAndSilences) {
  WriteMusic("Grass");
  manager->PlayMusic("Grass", 0, false);
  UpdateMusic();
  PlaySample(Make(kWav, 1), -1);
  manager->Close();
  EXPECT_EQ(mixer->closed, 1);
  EXPECT_EQ(gSampleCache.Count(), 0);
  EXPECT_EQ(mixer->freedChunks.size(), 1u);
  EXPECT_EQ(mixer->freedMusic, (std::vector<std::string>{Track("Grass")}));
  EXPECT_TRUE(gNoSound);
  EXPECT_EQ(PlaySample(Make(kWav, 1), -1), -1);
  manager.reset();
  EXPECT_EQ(mixer->closed, 1) << "the device closes once";
}

// The orderly exit closes the device on a thread of its own while it goes on; whoever opens it again, and
// the end of the exit, wait for that close.
TEST_F(SoundTest, TheExitsCloseOfTheDeviceRunsBesideItAndIsWaitedFor) {
  mixer->closeMs = 30;
  BeginAudioCloseOnItsOwnThread();
  PlaySample(Make(kWav, 1), -1);
  manager->Close();
  EXPECT_EQ(mixer->freedChunks.size(), 1u) << "the samples go at once, before the device";
  EXPECT_TRUE(gNoSound);
  FinishAudioClose();
  EXPECT_EQ(mixer->closed, 1);
  EXPECT_NE(mixer->closedOn, std::this_thread::get_id());
  manager.reset();
  EXPECT_EQ(mixer->closed, 1) << "the device closes once";

  // A device opened again while its close runs opens after it.
  manager = std::make_unique<soundManager>();
  gpSoundManager = manager.get();
  ASSERT_EQ(manager->Open(-1), 0);
  BeginAudioCloseOnItsOwnThread();
  manager->Close();
  manager = std::make_unique<soundManager>();
  gpSoundManager = manager.get();
  ASSERT_EQ(manager->Open(-1), 0);
  EXPECT_EQ(mixer->closedWhenOpened, 2);

  // Once the exit's close is over, closes are the caller's again.
  manager->Close();
  EXPECT_EQ(mixer->closed, 3);
  EXPECT_EQ(mixer->closedOn, std::this_thread::get_id());
}

TEST_F(SoundTest, WithoutADeviceTheGameRunsSilently) {
  manager->Close();
  manager.reset();
  // No audio at start-up: the device is not even tried.
  gAudioUnavailable = 1;
  const int opened = mixer->opened;
  manager = std::make_unique<soundManager>();
  gpSoundManager = manager.get();
  EXPECT_EQ(mixer->opened, opened);
  EXPECT_TRUE(gNoSound);
  EXPECT_EQ(manager->Open(-1), 0);
  EXPECT_EQ(manager->active, 0);
  EXPECT_EQ(PlaySample(Make(kWav, 1), -1), -1);
  manager.reset();
  gAudioUnavailable = 0;
  // A device that fails to open.
  mixer.reset();
  mixer = std::make_unique<FakeMixer>(true);
  testing::internal::CaptureStdout();
  manager = std::make_unique<soundManager>();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Couldn't open audio: no device in this test"),
            std::string::npos);
  gpSoundManager = manager.get();
  manager->Open(-1);
  EXPECT_TRUE(gNoSound);
  manager->PlayMusic("Grass", 0, false);
  UpdateMusic();
  EXPECT_TRUE(mixer->loadedMusic.empty());
}

// --- Samples by name and the sound archives ---------------------------------------------------------

class SoundArchiveTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ResourceManager::SetLocFolder("data/LOC/EN/");
  }
  void TearDown() override {
    ResourceManager::ResetForTests();
    SoundTest::TearDown();
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

TEST_F(SoundArchiveTest, OpensTheMainArchiveAndTheLanguageOne) {
  const std::string good = BuildSoundArchive({{"button", kWav}, {"default", kWav}});
  std::string damaged = good;
  damaged[0] = 100;  // a count the file can't hold
  struct Case {
    const char* what;
    const char* main;
    const char* language;
    bool opens;
    bool languageOpen;
    const char* stderrText;
  };
  const Case cases[] = {
      {"no main archive", nullptr, "good", false, false, "Message: "},
      {"a damaged main archive", "damaged", nullptr, false, false, "100 entries do not fit"},
      {"no language archive", "good", nullptr, true, false, ""},
      {"a damaged language archive", "good", "damaged", true, false, ""},
      {"both", "good", "good", true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("data");
    const auto bytes = [&](const char* which) { return std::string(which) == "good" ? good : damaged; };
    if (c.main) Write("data/ardent.snd", bytes(c.main));
    if (c.language) Write("data/LOC/EN/ardentcd.snd", bytes(c.language));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(OpenSoundArchives(), c.opens);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(c.stderrText), std::string::npos);
    EXPECT_EQ(gSoundArchive.IsOpen(), c.opens);
    EXPECT_EQ(gSoundArchiveLoc.IsOpen(), c.languageOpen);
    CloseSoundArchives();
    EXPECT_FALSE(gSoundArchive.IsOpen());
    EXPECT_FALSE(gSoundArchiveLoc.IsOpen());
  }
}

TEST_F(SoundArchiveTest, NamedSamplesPlayAndWaitOnTheClock) {
  Write("data/ardent.snd", BuildSoundArchive({{"newday", kWav}, {"default", kWav}}));
  Write("data/LOC/EN/ardentcd.snd", BuildSoundArchive({{"speech", kWav}}));
  ASSERT_TRUE(OpenSoundArchives());
  int channel = -1;
  sample* s = PlaySampleNamed("newday.wav", &channel);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->group, 1);
  EXPECT_GE(channel, 2);
  EXPECT_LE(channel, 5);
  sample* speech = PlaySampleNamedTimed(-1, "speech.wav", &channel);
  ASSERT_NE(speech, nullptr) << "from the language archive";
  EXPECT_EQ(speech->group, 2);
  EXPECT_EQ(mixer->channels[channel].ticks, 10000);
  // Waiting: the channel plays on, so the wait lasts its 4000 ms (on the virtual clock), then the channel
  // is halted and the sample released.
  VirtualClock clock;
  const size_t cached = ResourceManager::CachedCount();
  WaitForSample(-1, speech, channel);
  EXPECT_GE(clock.SleptMilliseconds(), 4000u);
  EXPECT_LT(clock.SleptMilliseconds(), 4020u);
  EXPECT_FALSE(mixer->channels[channel].playing);
  EXPECT_EQ(ResourceManager::CachedCount(), cached - 1);
  // A time-out of its own: the wait lasts that long.
  sample* timed = PlaySampleNamedTimed(-1, "speech.wav", &channel);
  ASSERT_NE(timed, nullptr);
  const uint32_t start = clock.SleptMilliseconds();
  WaitForSample(1500, timed, channel);
  EXPECT_GE(clock.SleptMilliseconds() - start, 1500u);
  EXPECT_LT(clock.SleptMilliseconds() - start, 1520u);
  EXPECT_FALSE(mixer->channels[channel].playing);
  // A channel that ends early ends the wait.
  sample* again = PlaySampleNamed("newday.wav", &channel);
  ResourceManager::Release(again);
  mixer->EndChannel(channel);
  const uint32_t before = clock.SleptMilliseconds();
  WaitForChannel(channel);
  EXPECT_EQ(clock.SleptMilliseconds(), before);
  // Kept samples are left playing and held.
  const int kept = PlaySample(s, -1);
  gKeepSamples = true;
  StopSample(s, kept);
  EXPECT_TRUE(mixer->channels[kept].playing);
  gKeepSamples = false;
  StopSample(s, kept);
  EXPECT_FALSE(mixer->channels[kept].playing);
  CloseSoundArchives();
}

// --- SDL_mixer itself, on the dummy audio driver ---------------------------------------------------

class RealMixerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    savedPrefs = gPrefs;
    gPrefs.soundVolume = 9;
    gPrefs.musicVolume = 9;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  }
  void TearDown() override {
    ResetSoundForTests();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gPrefs = savedPrefs;
    ShellTest::TearDown();
  }
  Preferences savedPrefs;
};

TEST_F(RealMixerTest, PlaysSamplesAndLoadsTheSampleMusic) {
  WriteSampleDataHere();
  auto manager = std::make_unique<soundManager>();
  gpSoundManager = manager.get();
  ASSERT_FALSE(gNoSound) << SDL_GetError();
  manager->Open(-1);
  const std::string wav = ToneWav(2000, 440);
  sample s("tone.wav", reinterpret_cast<const uint8_t*>(wav.data()), static_cast<int32_t>(wav.size()));
  s.group = 1;
  s.volume = 100;
  const int channel = PlaySample(&s, -1);
  ASSERT_GE(channel, 2);
  EXPECT_LE(channel, 5);
  EXPECT_TRUE(Mix_Playing(channel));
  EXPECT_EQ(Mix_Volume(channel, -1), MixerVolume(100, 0));
  EXPECT_EQ(Mix_GroupCount(1), 4);
  EXPECT_EQ(Mix_GroupCount(2), 8);
  // Every track of the data set is a stream SDL_mixer plays, under the ".mp3" name the game asks for.
  for (const char* name : {"MainMenu", "Rough", "Combat03"}) {
    SCOPED_TRACE(name);
    Mix_Music* music = Mix_LoadMUS(GetDataFilePath((std::string("mp3/") + name + ".mp3").c_str()).c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3);
    Mix_FreeMusic(music);
  }
  manager->PlayMusic("MainMenu", 0, false);
  UpdateMusic();
  EXPECT_TRUE(Mix_PlayingMusic());
  manager->Close();
  manager.reset();
  gpSoundManager = nullptr;
}

}  // namespace
