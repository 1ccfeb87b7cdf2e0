/*
 * Runs the visit to a quest giver who wants one artifact and pays one reward, and stores the quest
 * records in saved games. QuestHandler finds the record through the cell's objectData and calls
 * Visit, which goes through Complete or straight to Finish and from there to GiveReward. A record
 * keeps one player bit mask for visits and one for acceptance, while its done flag ends the quest
 * for everybody. The texts come from a shared table that has to be loaded first; until then they
 * read as empty strings.
 */
#include "adventure/quest.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

#include "adventure/creaturevisits.h"
#include "adventure/treasureobjects.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "ai/aiartifacts.h"
#include "base/byte_reader.h"
#include "base/gz_stream.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/tablerows.h"
#include "render/resourcemanager.h"
#include "render/textresource.h"
#include "shell/dialoghooks.h"
#include "shell/normaldialog.h"
#include "shell/utils.h"
#include "shell/winmgr.h"

namespace {

// Shared by the quests, so successive picks draw from one pool; it is created on the first pick.
std::unique_ptr<RandomPool> gQuestMessagePool;
// Borrowed pointers into the text table's lines, null until KeepSeerHutTexts fills them.
const char* gSeerHutTexts[SEER_HUT_TEXT_LINES] = {};

// Picture kinds of the reward, by reward kind 1..10 (the resource's own kind for 5, 30 + the skill for 6).
constexpr int32_t kRewardPictures[] = {17, 34, 14, 11, -1, 30, 20, 8, 9, 21};
constexpr int32_t kPictureArtifact = 8;
constexpr int32_t kMaxSpellPoints = 999;
constexpr int kMaxPrimarySkill = 99;

// Writes the low byte first on any machine: 258 becomes 2, 1, 0, 0. The unsigned cast makes
// negative values shift as plain bit patterns, so -1 becomes four bytes of 255 and Get32 restores
// it.
void Put32(uint8_t* out, int32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

int32_t Get32(const uint8_t* in) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

// The result is false in every case, so a check can report and fail in one return statement. A
// null error pointer just skips the message.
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
  // Refuse runs only when the range test fails, and the && chains below stop there, so the message
  // names the first bad field.
  auto in = [&](int64_t v, int64_t low, int64_t high, const char* what) {
    return (v >= low && v <= high) || Refuse(error, what, v);
  };
  switch (q.rewardKind) {
    case QUEST_REWARD_EXPERIENCE:
    case QUEST_REWARD_SPELL_POINTS:
      return in(q.rewardValue, 0, INT32_MAX, "reward amount");
    case QUEST_REWARD_MORALE:
    case QUEST_REWARD_LUCK:
      // The signed change is held as its byte pattern: 254 passes here and GiveReward's int8_t
      // cast turns it into -2.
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
      // The count is limited to 16 bits because GetRewardAmount packs it into one half of a 32-bit
      // number.
      return in(q.rewardValue, 0, CREATURE_KIND_COUNT - 1, "reward creature") &&
             in(q.rewardAmount, 0, 65535, "reward count");
    default:
      return Refuse(error, "reward kind", q.rewardKind);
  }
}

}  // namespace

void type_quest::PickRandomMessage() {
  // An exhausted pool is replaced by a full one, so Draw is not called on an empty pool.
  if (!gQuestMessagePool || gQuestMessagePool->Remaining() == 0)
    gQuestMessagePool = std::make_unique<RandomPool>(0, QUEST_MESSAGE_COUNT - 1);
  messageNumber = static_cast<uint8_t>(gQuestMessagePool->Draw());
}

void ResetQuestMessagePoolForTests() {
  gQuestMessagePool.reset();
}

// Fixed layout: four 32-bit numbers at offsets 0, 4, 8 and 12, then six single bytes at 16 to 21.
// Deserialize reads the same offsets, so the two have to change together, and a change breaks
// existing saves.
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

// Fills a local record and assigns it at the end, so a refused record leaves this object
// untouched. The two player masks are not checked, since any byte is a possible mask.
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
  if (q.done > 1) return Refuse(error, "done flag", q.done);
  // The map reader makes a quest without a wanted artifact or without a reward done at once; such a
  // record comes back from a saved game as it went in, and only so.
  const bool doneAtOnce = q.done == 1 && (q.wantedArtifact == -1 || q.rewardKind == -1);
  // -1 passes only for a record done at once. With done 0 and artifact -1, doneAtOnce is false and
  // the range test refuses it; with done 1 the same -1 is accepted, and the reward is still
  // checked unless its kind is -1 too.
  if ((q.wantedArtifact != -1 || !doneAtOnce) && (q.wantedArtifact < 0 || q.wantedArtifact >= ARTIFACT_COUNT))
    return Refuse(error, "wanted artifact", q.wantedArtifact);
  if ((q.rewardKind != -1 || !doneAtOnce) && !CheckReward(q, error)) return false;
  // Finish stores the player index as a byte, so 255 is what an index of -1 turns into.
  if (q.completingPlayer > 7 && q.completingPlayer != 255)
    return Refuse(error, "completing player", q.completingPlayer);
  if (q.textSet >= QUEST_TEXT_SETS) return Refuse(error, "text set", q.textSet);
  if (q.messageNumber >= QUEST_MESSAGE_COUNT) return Refuse(error, "message number", q.messageNumber);
  *this = q;
  return true;
}

int WriteQuests(GzWriter& out, const std::vector<type_quest>& quests) {
  // The count is read back as a signed 16-bit number, so a longer list could not be restored.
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

// Returns 0 on success and -1 on failure. The list is cleared once the count has been read; if a
// later record fails, the ones before it stay in the list, so the caller has to discard it.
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

// --- The giver's texts ---------------------------------------------------------------------------------

bool LoadSeerHutTexts() {
  TTextResource* table = ResourceManager::GetResource("seerhut.txt");
  if (!table) return TableError("Text table %s is missing.", "seerhut.txt");
  // On success the table is not released, because gSeerHutTexts keeps pointing into its lines. A
  // table that is too short was not taken over and can be released at once.
  if (!KeepSeerHutTexts(*table)) {
    ResourceManager::Release(table);
    return false;
  }
  return true;
}

bool KeepSeerHutTexts(const TTextResource& table) {
  // Checked before the first assignment, so a short table changes no line and the loop stays
  // within the table.
  if (!NeedLines("seerhut.txt", table.lines, SEER_HUT_TEXT_LINES)) return false;
  for (int i = 0; i < SEER_HUT_TEXT_LINES; ++i) gSeerHutTexts[i] = table.lines[static_cast<size_t>(i)];
  return true;
}

const char* SeerHutText(int line) {
  if (line < 0 || line >= SEER_HUT_TEXT_LINES || !gSeerHutTexts[line]) return "";
  return gSeerHutTexts[line];
}

const char* QuestGiverName(const type_quest& quest) {
  return SeerHutText(SEER_HUT_NAMES + std::min<int>(quest.messageNumber, QUEST_MESSAGE_COUNT - 1));
}

void ClearSeerHutTextsForTests() {
  for (const char*& line : gSeerHutTexts) line = nullptr;
}

// --- The visit -----------------------------------------------------------------------------------------

namespace {

// A line of the record's text set, formatted with one name ("%s").
std::string QuestLine(const type_quest& quest, int first, const char* name) {
  const int line = first + std::min<int>(quest.textSet, QUEST_TEXT_SETS - 1);
  // Without a name the line is returned as it stands and is not run through the formatter.
  return name ? treasure::FormatRow(SeerHutText(line), {name}) : std::string(SeerHutText(line));
}

const char* WantedName(const type_quest& quest) {
  return treasure::ArtifactName(quest.wantedArtifact);
}

// The box with the reward's picture and amount (none for a kind without a picture).
int32_t AskWithReward(const type_quest& quest, const type_hero& hero, const std::string& text) {
  const DialogPicture reward{quest.GetRewardPicture(), quest.GetRewardAmount(hero)};
  // Preset so that an answer left over from an earlier box is not taken for this one's. Without a
  // window manager the function returns -1 as well, which the callers treat as a refusal.
  if (gpWindowManager) gpWindowManager->result = -1;
  ShowNormalDialog(text.c_str(), DIALOG_MODE_YES_NO, &reward, reward.type >= 0 ? 1 : 0);
  return gpWindowManager ? gpWindowManager->result : -1;
}

void ShowRefusal(const type_quest& quest) {
  treasure::Show(QuestLine(quest, SEER_HUT_REFUSED, nullptr));
}

// Player 3 gives 8. An index out of range gives 0, which marks nobody and matches no acceptance,
// so such a visit gets the offer again.
uint8_t CurrentPlayerBit() {
  return gCurrentPlayerIndex >= 0 && gCurrentPlayerIndex < MAX_PLAYERS
             ? static_cast<uint8_t>(1u << gCurrentPlayerIndex)
             : 0;
}

void QuestHandler(type_hero* hero, type_map_cell* cell, uint32_t /*position*/, bool ask) {
  if (!hero || !cell || !gpGame) return;
  const int32_t index = cell->objectData;
  // The index comes from map data, so a bad one is logged and the visit dropped instead of reading
  // past the list.
  if (index < 0 || static_cast<size_t>(index) >= gpGame->map.quests.size()) {
    LogBadVisitIndex("quest index", index);
    return;
  }
  gpGame->map.quests[static_cast<size_t>(index)].Visit(*hero, ask);
}

}  // namespace

void type_quest::Visit(type_hero& hero, bool human) {
  const uint8_t bit = CurrentPlayerBit();
  // Set before the done test, so a visit to a finished quest counts as well.
  visitedPlayers |= bit;
  if (done) {
    treasure::Show(QuestLine(*this, SEER_HUT_DONE, QuestGiverName(*this)));
    return;
  }
  // For an artifact picture the amount field carries the artifact's id.
  const DialogPicture wanted{kPictureArtifact, wantedArtifact};
  if (acceptedPlayers & bit) {
    if (hero.HasArtifact(wantedArtifact))
      Complete(hero, human);
    else
      treasure::Show(QuestLine(*this, SEER_HUT_REMINDER, WantedName(*this)), {wanted});
    return;
  }
  if (gpWindowManager) gpWindowManager->result = -1;
  const std::string offer = QuestLine(*this, SEER_HUT_OFFER, WantedName(*this));
  ShowNormalDialog(offer.c_str(), DIALOG_MODE_YES_NO, &wanted, 1);
  // Only an explicit No refuses the offer; any other result goes on as an acceptance.
  if (gpWindowManager && gpWindowManager->result == DIALOG_RESULT_NO) {
    ShowRefusal(*this);
    return;
  }
  // Recorded before the artifact is looked for. A hero who then declines to hand it over is not
  // offered the quest again: the player's next visit goes to Complete or to the reminder.
  acceptedPlayers |= bit;
  if (!hero.HasArtifact(wantedArtifact)) {
    treasure::Show(QuestLine(*this, SEER_HUT_ACCEPTED, nullptr));
    return;
  }
  if (AskWithReward(*this, hero, QuestLine(*this, SEER_HUT_ALREADY_CARRIED, WantedName(*this))) ==
      DIALOG_RESULT_YES)
    Finish(hero, human);
  else
    ShowRefusal(*this);
}

void type_quest::Complete(type_hero& hero, bool human) {
  const int32_t answer = AskWithReward(*this, hero, QuestLine(*this, SEER_HUT_HAND_OVER, nullptr));
  // A click on the reward's picture counts as Yes here, while the box in Visit for an artifact
  // already carried accepts Yes alone.
  if (answer == DIALOG_RESULT_YES || answer == DIALOG_RESULT_FIRST_PICTURE)
    Finish(hero, human);
  else
    ShowRefusal(*this);
}

// Marks the quest done before the reward is given, so a reward the hero cannot take is lost and
// the quest stays closed. The artifact goes first, which can free the backpack place an artifact
// reward needs. A spell scroll is the exception and stays with the hero.
void type_quest::Finish(type_hero& hero, bool human) {
  completingPlayer = static_cast<uint8_t>(gCurrentPlayerIndex);
  done = 1;
  if (wantedArtifact != ARTIFACT_SPELL_SCROLL) hero.RemoveArtifact(wantedArtifact);
  GiveReward(hero, human);
}

void type_quest::GiveReward(type_hero& hero, bool human) {
  switch (rewardKind) {
    case QUEST_REWARD_EXPERIENCE: {
      // The amount is the one shown in the reward box, already scaled by the hero's experience
      // factor.
      const int32_t amount = GetRewardAmount(hero);
      if (amount > 0) hero.GainExperience(amount, true, true);
      return;
    }
    case QUEST_REWARD_SPELL_POINTS:
      // Added in 64 bits because the reward may be as large as INT32_MAX, and clamped before
      // narrowing to 16 bits: 990 + 50 ends at 999.
      hero.spellPoints = static_cast<int16_t>(
          std::clamp<int64_t>(static_cast<int64_t>(hero.spellPoints) + rewardValue, 0, kMaxSpellPoints));
      return;
    case QUEST_REWARD_MORALE:
      // A stored 254 counts as -2, so a morale of 3 becomes 1. The clamp keeps the sum within the
      // signed byte.
      hero.tempMorale = static_cast<int8_t>(std::clamp(hero.tempMorale + static_cast<int8_t>(rewardValue), -128, 127));
      return;
    case QUEST_REWARD_LUCK:
      hero.tempLuck = static_cast<int8_t>(std::clamp(hero.tempLuck + static_cast<int8_t>(rewardValue), -128, 127));
      return;
    case QUEST_REWARD_RESOURCE:
      if (treasure::ValidResource(rewardValue)) hero.AddResource(rewardValue, rewardAmount);
      return;
    case QUEST_REWARD_PRIMARY_SKILL:
      if (!treasure::ValidPrimarySkill(rewardValue)) return;
      // 98 + 5 ends at 99, and a negative change stops at 0.
      hero.primarySkill[rewardValue] = static_cast<int8_t>(
          std::clamp(hero.primarySkill[rewardValue] + static_cast<int8_t>(rewardAmount), 0, kMaxPrimarySkill));
      return;
    case QUEST_REWARD_SECONDARY_SKILL: {
      if (!treasure::ValidSecondarySkill(rewardValue)) return;
      const int level = std::clamp(rewardAmount, 1, HERO_MAX_SKILL_LEVEL);
      const int known = hero.GetSkillLevel(rewardValue);
      // The reward names a level to reach, not levels to add: a hero at 1 rewarded with 3 gains 2,
      // and one already at 3 gains nothing. A skill new to the hero needs a free skill slot,
      // otherwise the reward is dropped.
      if (known > 0 && known < level)
        hero.AddSecondarySkill(rewardValue, level - known);
      else if (known == 0 && hero.skillCount < HERO_MAX_SKILLS)
        hero.AddSecondarySkill(rewardValue, level);
      return;
    }
    case QUEST_REWARD_ARTIFACT:
      // With a full backpack the artifact is lost, even if it could have been worn.
      if (!treasure::ValidArtifact(rewardValue) || treasure::BackpackFull(hero)) return;
      // Computer heroes put the new artifact to use at once; a human arranges it personally.
      if (hero.AddArtifact({rewardValue, -1}) && !human) AIEquipArtifactsFromBackpack(hero);
      return;
    case QUEST_REWARD_SPELL:
      if (treasure::ValidSpell(rewardValue) && treasure::MayLearnSpell(hero, rewardValue) &&
          !treasure::KnowsSpell(hero, rewardValue))
        treasure::LearnSpell(hero, rewardValue);
      return;
    case QUEST_REWARD_CREATURES:
      if (!IsCreatureKind(rewardValue)) {
        LogBadVisitIndex("quest creature kind", rewardValue);
        return;
      }
      JoinHeroArmy(hero, rewardValue, rewardAmount & 0xFFFF, human);
      return;
    default:
      return;
  }
}

int32_t type_quest::GetRewardPicture() const {
  // Keeps the table index below within 0..9, as kinds start at 1.
  if (rewardKind < QUEST_REWARD_EXPERIENCE || rewardKind > QUEST_REWARD_CREATURES) return -1;
  if (rewardKind == QUEST_REWARD_RESOURCE) return rewardValue;
  // Skill pictures follow one another from 30, so skill 2 shows picture 32.
  if (rewardKind == QUEST_REWARD_PRIMARY_SKILL) return kRewardPictures[rewardKind - 1] + rewardValue;
  return kRewardPictures[rewardKind - 1];
}

// Gives the number that goes with GetRewardPicture's picture. Its meaning changes with the kind: a
// quantity, an id, or both packed together.
int32_t type_quest::GetRewardAmount(const type_hero& hero) const {
  switch (rewardKind) {
    case QUEST_REWARD_EXPERIENCE: {
      const float gained = static_cast<float>(rewardValue) * hero.GetExperienceFactor();
      // Written as a negated comparison so that NaN is caught too. The limit rounds to 2^31 as a
      // float, and casting such a value to int32_t would be undefined. Below it the fraction is
      // cut off: 1001 at a factor of 1.5 gives 1501.
      if (!(gained < static_cast<float>(INT32_MAX))) return INT32_MAX;
      return gained > 0.0f ? static_cast<int32_t>(gained) : 0;
    }
    case QUEST_REWARD_SPELL_POINTS:
    case QUEST_REWARD_ARTIFACT:
    case QUEST_REWARD_SPELL:
      return rewardValue;
    case QUEST_REWARD_MORALE:
    case QUEST_REWARD_LUCK:
      return static_cast<int8_t>(rewardValue);
    case QUEST_REWARD_RESOURCE:
      return rewardAmount;
    case QUEST_REWARD_PRIMARY_SKILL:
      return static_cast<int8_t>(rewardAmount);
    case QUEST_REWARD_SECONDARY_SKILL:
      // Three consecutive numbers per skill, starting at 3: skill 0 at level 1 gives 3, and skill
      // 4 at level 2 gives 16.
      return 3 * rewardValue + rewardAmount + 2;
    case QUEST_REWARD_CREATURES:
      // Count in the high half, creature kind in the low half: 20 of kind 5 gives 20 * 65536 + 5 =
      // 1310725. Unsigned arithmetic keeps large counts from overflowing the shift.
      return static_cast<int32_t>((static_cast<uint32_t>(rewardAmount) & 0xFFFF) << 16 |
                                  static_cast<uint32_t>(rewardValue));
    default:
      return -1;
  }
}

void InstallQuestHandlers() {
  gObjectVisitHandlers[OBJECT_KIND_QUEST] = QuestHandler;
}
