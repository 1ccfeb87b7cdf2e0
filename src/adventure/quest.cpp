#include "adventure/quest.h"

#include <climits>
#include <cstdio>
#include <memory>

#include "base/byte_reader.h"
#include "base/gz_stream.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/herotables.h"
#include "shell/utils.h"

namespace {

std::unique_ptr<RandomPool> gQuestMessagePool;

void Put32(uint8_t* out, int32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

int32_t Get32(const uint8_t* in) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

bool Refuse(std::string* error, const char* what, int64_t value) {
  if (error) {
    char text[120];
    snprintf(text, sizeof text, "quest: %s %lld is out of range", what, static_cast<long long>(value));
    *error = text;
  }
  return false;
}

// The ids and amounts a reward of the kind names; the experience, spell-point and amount fields are
// 32-bit counts that must not be negative, the changes of morale, luck and primary skills signed bytes.
bool CheckReward(const type_quest& q, std::string* error) {
  auto in = [&](int64_t v, int64_t low, int64_t high, const char* what) {
    return (v >= low && v <= high) || Refuse(error, what, v);
  };
  switch (q.rewardKind) {
    case -1:
      return true;
    case QUEST_REWARD_EXPERIENCE:
    case QUEST_REWARD_SPELL_POINTS:
      return in(q.rewardValue, 0, INT32_MAX, "reward amount");
    case QUEST_REWARD_MORALE:
    case QUEST_REWARD_LUCK:
      return in(q.rewardValue, 0, 255, "reward change");
    case QUEST_REWARD_RESOURCE:
      return in(q.rewardValue, 0, RESOURCE_COUNT - 1, "reward resource") &&
             in(q.rewardAmount, 0, INT32_MAX, "reward amount");
    case QUEST_REWARD_PRIMARY_SKILL:
      return in(q.rewardValue, 0, PRIMARY_SKILL_COUNT - 1, "reward skill") &&
             in(q.rewardAmount, 0, 255, "reward change");
    case QUEST_REWARD_SECONDARY_SKILL:
      return in(q.rewardValue, 0, SECONDARY_SKILL_COUNT - 1, "reward skill") &&
             in(q.rewardAmount, 1, 3, "reward skill level");
    case QUEST_REWARD_ARTIFACT:
      return in(q.rewardValue, 0, ARTIFACT_COUNT - 1, "reward artifact");
    case QUEST_REWARD_SPELL:
      return in(q.rewardValue, 0, SPELL_COUNT - 1, "reward spell");
    case QUEST_REWARD_CREATURES:
      return in(q.rewardValue, 0, CREATURE_KIND_COUNT - 1, "reward creature") &&
             in(q.rewardAmount, 0, 65535, "reward count");
    default:
      return Refuse(error, "reward kind", q.rewardKind);
  }
}

}  // namespace

void type_quest::PickRandomMessage() {
  if (!gQuestMessagePool || gQuestMessagePool->Remaining() == 0)
    gQuestMessagePool = std::make_unique<RandomPool>(0, QUEST_MESSAGE_COUNT - 1);
  messageNumber = static_cast<uint8_t>(gQuestMessagePool->Draw());
}

void ResetQuestMessagePoolForTests() {
  gQuestMessagePool.reset();
}

void type_quest::Serialize(uint8_t out[QUEST_SAVED_SIZE]) const {
  Put32(out, wantedArtifact);
  Put32(out + 4, rewardKind);
  Put32(out + 8, rewardValue);
  Put32(out + 12, rewardAmount);
  out[16] = done;
  out[17] = completingPlayer;
  out[18] = visitedPlayers;
  out[19] = acceptedPlayers;
  out[20] = textSet;
  out[21] = messageNumber;
}

bool type_quest::Deserialize(const uint8_t in[QUEST_SAVED_SIZE], std::string* error) {
  type_quest q;
  q.wantedArtifact = Get32(in);
  q.rewardKind = Get32(in + 4);
  q.rewardValue = Get32(in + 8);
  q.rewardAmount = Get32(in + 12);
  q.done = in[16];
  q.completingPlayer = in[17];
  q.visitedPlayers = in[18];
  q.acceptedPlayers = in[19];
  q.textSet = in[20];
  q.messageNumber = in[21];
  if (q.wantedArtifact < -1 || q.wantedArtifact >= ARTIFACT_COUNT)
    return Refuse(error, "wanted artifact", q.wantedArtifact);
  if (!CheckReward(q, error)) return false;
  if (q.done > 1) return Refuse(error, "done flag", q.done);
  if (q.completingPlayer > 7 && q.completingPlayer != 255)
    return Refuse(error, "completing player", q.completingPlayer);
  if (q.textSet >= QUEST_TEXT_SETS) return Refuse(error, "text set", q.textSet);
  if (q.messageNumber >= QUEST_MESSAGE_COUNT) return Refuse(error, "message number", q.messageNumber);
  *this = q;
  return true;
}

int WriteQuests(GzWriter& out, const std::vector<type_quest>& quests) {
  if (quests.size() > INT16_MAX) {
    out.Fail("more quests than a saved game holds");
    return -1;
  }
  if (!out.WriteU16(static_cast<uint32_t>(quests.size()))) return -1;
  for (const type_quest& quest : quests) {
    uint8_t bytes[QUEST_SAVED_SIZE];
    quest.Serialize(bytes);
    if (!out.WriteBytes(bytes, sizeof bytes)) return -1;
  }
  return 0;
}

int ReadQuests(GzReader& in, std::vector<type_quest>& quests) {
  int16_t count;
  if (!in.ReadI16(count, "quest count")) return -1;
  quests.clear();
  for (int i = 0; i < count; ++i) {
    uint8_t bytes[QUEST_SAVED_SIZE];
    if (!in.ReadBytes(bytes, sizeof bytes, "quest")) return -1;
    type_quest quest;
    std::string error;
    if (!quest.Deserialize(bytes, &error)) {
      in.Fail(error);
      return -1;
    }
    quests.push_back(quest);
  }
  return 0;
}
