#include "support/sample_media.h"

#include <strings.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>

#include "adventure/ambientsounds.h"
#include "adventure/visitobject.h"
#include "combat/battlestack.h"
#include "combat/spell.h"
#include "frontend/campaignshows.h"
#include "game/creature.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "support/mp3_writer.h"
#include "support/ogg_writer.h"
#include "support/sample_battle_art.h"
#include "support/sample_data.h"
#include "support/snd_writer.h"
#include "support/wav_writer.h"

namespace fs = std::filesystem;

namespace {

// Encoding takes a while: each distinct file is made once per process.
const std::string& Cached(const std::string& key, std::string (*make)(const std::string& key)) {
  static std::mutex lock;
  static std::map<std::string, std::string> made;
  std::lock_guard<std::mutex> guard(lock);
  auto it = made.find(key);
  if (it == made.end()) it = made.emplace(key, make(key)).first;
  return it->second;
}

// The key of a clip of one dim colour throughout: a video that texts are written over.
constexpr const char* kDimClip = " dim";

// A clip of a flat colour per frame: width x height, 8 frames at 8 per second, with a tone. The colours are
// bright, so that a video's place on a screen is seen to play and told apart from a black box. A dim clip
// keeps the first colour at a fifth in every frame: the texts drawn over it read, and a picture of them is
// the same whichever frame it catches.
std::string MakeClip(const std::string& key) {
  int width = 64, height = 48;
  sscanf(key.c_str(), "%dx%d", &width, &height);
  OggClipSpec spec;
  spec.width = width;
  spec.height = height;
  spec.frames = 8;
  spec.fpsNumerator = 8;
  spec.toneHz = 330;
  spec.audioRate = 22050;
  if (key.find(kDimClip) != std::string::npos) {
    spec.colour = [](int) {
      const uint32_t rgb = SampleVideoFrameRgb(0);
      return YuvFromRgb((((rgb >> 16) & 0xFF) / 5) << 16 | (((rgb >> 8) & 0xFF) / 5) << 8 | (rgb & 0xFF) / 5);
    };
  } else {
    spec.colour = [](int frame) { return YuvFromRgb(SampleVideoFrameRgb(frame)); };
  }
  return BuildOggClip(spec);
}

std::string MakeTrack(const std::string&) {
  return BuildSilentMp3(2.0);
}

// The frame size of a catalogue name: the full-window logos wide, the cropped campaign and endgame
// videos tall enough to keep a picture after their crops, the score screen's video as large as the game
// area it plays in unscaled (dimmed: the score is written over it).
std::string ClipSize(int kind) {
  if (kind >= 50) return "160x90";
  if (std::string(gVideoCatalogue[kind].name) == "hsanim") return std::string("800x600") + kDimClip;
  const type_video_entry& e = gVideoCatalogue[kind];
  if (e.cropTop + e.cropBottom > 0) return "96x" + std::to_string(e.cropTop + e.cropBottom + 32);
  return "64x48";
}

}  // namespace

uint32_t SampleVideoFrameRgb(int frame) {
  static const uint32_t colours[] = {0xE0B040, 0x40A0E0, 0xE05050, 0x60D060};
  return colours[static_cast<size_t>(frame) % std::size(colours)];
}

std::vector<std::string> SampleSoundNames() {
  std::vector<std::string> names = {"default.wav", "button.wav", "newday.wav", "chat.wav", "playexit.wav", "sysmsg.wav",
          "timeover.wav", "playcome.wav", "newweek.wav", "newmonth.wav",
          // The hero's steps by the terrain under it, and the step of a flying hero.
          "horse00.wav", "horse01.wav", "horse02.wav", "horse03.wav", "horse04.wav", "horse05.wav",
          "horse06.wav", "horse07.wav", "horse08.wav", "horse09.wav", "horse10.wav",
          // The puzzle map's sound.
          "Obelisk.wav",
          // Digging, and the grail's fanfare.
          "DIGSOUND.82M", "UltimateArtifact.wav",
          // A building raised in a town, and a hero hired at its tavern.
          "buildtwn.82M",
          // A hero's fanfare as it gains a level.
          "nwherolv.82m"};
  // The map's ambient loops, short: they repeat while a sound source is near the view.
  for (int sound = 0; sound < AMBIENT_SOUND_COUNT; ++sound) names.push_back(AmbientSoundName(sound));
  // The objects' arrival sounds; the archive knows a name once whatever its case.
  auto known = [&names](const std::string& name) {
    for (const std::string& n : names)
      if (strcasecmp(n.c_str(), name.c_str()) == 0) return true;
    return false;
  };
  for (int type = 0; type < VISIT_OBJECT_TYPES; ++type) {
    for (bool guarded : {false, true}) {
      const char* name = ObjectArrivalSoundName(type, guarded);
      if (name && !known(name)) names.push_back(name);
    }
  }
  // The adventure spells' sounds, the view spells', the teleporters' and the fade of a boat left behind.
  for (const char* name : {"SummBoat.wav", "ScutBoat.wav", "Visions.wav", "Disguise.wav", "FlySpell.wav",
                           "WatrWalk.wav", "Telptout.wav", "view.wav", "telptout.wav", "killfade.82M"})
    if (!known(name)) names.push_back(name);
  // A battle opens with one of eight sounds.
  for (int i = 0; i < 8; ++i) names.push_back("battle0" + std::to_string(i) + ".wav");
  // A siege's drawbridge going up and down, and the walls hit or missed by the attacker's catapult.
  names.push_back("drawbrg.82M");
  for (const char* name : {"WallHit.82m", "WallMiss.82m"})
    if (!known(name)) names.push_back(name);
  // Every creature that comes to a battle moves, strikes, shoots, winces, dies and defends with sounds of its
  // own (and a few start and end their moves with two more): those the sample set draws in battle, and
  // those it draws only as the dwellings show them that computer kingdoms still bring to their battles: the
  // first two factions' upgrades (the odd kinds), the sample towns' third and fourth dwellings' creatures
  // (32, 34), built in the first week, and the risen dead's third kind (60), which their kingdom on
  // Borderland goes home to recruit.
  std::vector<int> fighting = SampleBattleCreatureKinds();
  for (int kind = 1; kind < 32; kind += 2) fighting.push_back(kind);
  fighting.insert(fighting.end(), {32, 34, 60});
  for (int kind : fighting) {
    const std::string prefix = gCreatureTable[kind].soundPrefix;
    std::vector<const char*> endings = {"move", "attk", "wnce", "shot", "kill", "dfnd"};
    if (HasExtraMoveSounds(kind)) endings.insert(endings.end(), {"ext1", "ext2"});
    for (const char* ending : endings) {
      const std::string name = prefix + ending + ".82M";
      if (!known(name)) names.push_back(name);
    }
  }
  // What a hero picks up, a battle's spoils and the dead risen for a necromancer.
  for (int draw = 0; draw < PICKUP_SAMPLE_COUNT; ++draw) {
    const std::string name = PickupSampleName(draw);
    if (!known(name)) names.push_back(name);
  }
  // A stack's good and bad morale and its good luck in battle, and what a turn's start may drain or
  // regenerate.
  for (const char* name : {"GoodMrle.wav", "BadMrle.wav", "goodluck.82M", "ManaDrai.wav", "Regener.wav"})
    if (!known(name)) names.push_back(name);
  // Every battle spell a hero casts plays its own sound.
  for (int spell = 10; spell < SPELL_HERO_SPELLS; ++spell) {
    const char* name = gSpellTable[spell].castSound;
    if (name && !known(name)) names.push_back(name);
  }
  return names;
}

std::vector<std::string> SampleMusicNames() {
  std::vector<std::string> names = {"MainMenu", "WinScenario", "WinBattle", "LoseCombat", "DefendCastle",
                                    "CstleTown", "Rampart", "TowerTown", "InfernoTown", "NecroTown", "Dungeon", "StrongHold", "FortressTown",
                                    "Water", "Grass", "Snow", "Swamp", "Lava", "Sand", "Dirt", "Rough",
                                    "Underground"};
  for (int i = 1; i <= 4; ++i) names.push_back("Combat0" + std::to_string(i));
  for (int i = 0; i < 3; ++i) names.push_back("AITheme" + std::to_string(i));
  return names;
}

bool WriteSampleMedia(const std::string& root, const std::vector<std::string>& languages, std::string& error) {
  const fs::path data = fs::path(root) / "data";
  // Samples are named in the archive without their extension; each has a pitch of its own.
  std::vector<SoundFixtureEntry> sounds;
  int n = 0;
  for (const std::string& name : SampleSoundNames()) {
    const std::string base = name.substr(0, name.find('.'));
    sounds.push_back({base, ToneWav(120, name == "default.wav" ? 0.0 : 300.0 + 60.0 * n++)});
  }
  // The campaign narrations, each a second and a half of its own pitch.
  for (int narration = 0; narration < NARRATION_COUNT; ++narration)
    sounds.push_back({NarrationSampleName(narration), ToneWav(1500, 200.0 + 10.0 * narration)});
  if (!WriteSampleFile((data / "ardent.snd").string(), BuildSoundArchive(sounds), error)) return false;
  for (const std::string& language : languages) {
    const std::string archive = BuildSoundArchive({{"langsample", ToneWav(80, 500)}});
    if (!WriteSampleFile((data / "LOC" / language / "ardentcd.snd").string(), archive, error)) return false;
  }
  for (const std::string& name : SampleMusicNames())
    if (!WriteSampleFile((data / "mp3" / (name + ".mp3")).string(), Cached("track", MakeTrack), error))
      return false;
  for (int kind = 0; kind < VIDEO_CATALOGUE_SIZE; ++kind) {
    const type_video_entry& e = gVideoCatalogue[kind];
    const std::string& clip = Cached(ClipSize(kind), MakeClip);
    std::vector<std::string> names = {e.name};
    if (kind == VIDEO_PAGE_TURN_LEFT || kind == VIDEO_PAGE_TURN_RIGHT) names = {std::string(e.name) + "_HD", std::string(e.name) + "_SD"};
    if (*e.loopName) names.push_back(e.loopName);
    for (const std::string& name : names) {
      if (name == "endgame" || name == "z8intro") {
        for (const std::string& language : languages)
          if (!WriteSampleFile((data / "LOC" / language / (name + ".ogv")).string(), clip, error)) return false;
      } else if (!WriteSampleFile((data / "video" / (name + ".ogv")).string(), clip, error)) {
        return false;
      }
    }
  }
  return true;
}
