// Artifacts lying on the map (type 5): free, for a price, for a secondary skill, behind guards, or
// announced by a map message with a guard army; and the artifact that lowers every visitor's morale
// (type 108). A full backpack stops a type 5 visit before any question, battle or payment, so nothing
// is paid or fought for an artifact that could not be carried.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/treasureobjects.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "ai/aiartifacts.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "shell/normaldialog.h"

using namespace treasure;

namespace {

// Row numbers handed to AdventureEventText. The kGeneralRow constants below go to GeneralText
// instead, so the two sets must not be mixed.
enum : int {
  kRowBackpackFull = 2,
  kRowNeedsWisdom = 3,
  kRowNeedsLeadership = 4,
  kRowPayGold = 5,
  kRowPayGoldAndResource3 = 6,
  kRowPayGoldAndResource5 = 7,
  kRowGuardsBeaten = 8,
  kRowGuardsDeclined = 11,
  kRowCannotPay = 12,
  kRowPaymentDeclined = 13,
  kRowPenaltyQuestion = 161,
  kRowPenaltyArtifact = 162,
  kRowPenaltyGone = 163,
};
constexpr int kGeneralRowGuardQuestion = 421;
constexpr int kGeneralRowLastJoin = 142;
constexpr int kGeneralRowSeveralKinds = 44;
constexpr int kQuantityForm = 2;
constexpr uint32_t kAnnouncedBit = 31;
constexpr int kArtifactIdMask = 127;
constexpr int kMoraleDown = 16;
constexpr int32_t kPenaltyMorale = -3;

DialogPicture ArtifactPicture(int artifact) {
  return {PICTURE_ARTIFACT, artifact};
}

// Keeps the low seven bits of the subtype, so the result lies in 0..127; a subtype of 135 would
// give artifact 7. Callers still check it with ValidArtifact.
int CellArtifact(const type_map_cell& cell) {
  return cell.subtype & kArtifactIdMask;
}

// Where a creature kind outside the table gets no name.
const char* GuardName(int32_t kind, int32_t count) {
  return IsCreatureKind(kind) ? GetCreatureName(kind, count) : "";
}

using GuardStacks = std::vector<std::pair<int32_t, int32_t>>;  // kind, count

// The guards of a record merged by kind, a negative count taken as none.
GuardStacks MergedGuards(const type_map_guarded_message& record) {
  GuardStacks stacks;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int32_t kind = record.guardKinds[slot];
    // An empty slot; the kinds that remain keep the order in which they first appear.
    if (kind == -1) continue;
    const int32_t count = std::max(record.guardCounts[slot], 0);
    // A kind met again adds to its first stack: slots of kind 5 x 10, kind 7 x 3 and kind 5 x 4
    // become 5 x 14 and 7 x 3.
    auto same = std::find_if(stacks.begin(), stacks.end(), [kind](const auto& s) { return s.first == kind; });
    if (same != stacks.end()) {
      same->second += count;
    } else {
      stacks.emplace_back(kind, count);
    }
  }
  return stacks;
}

// The question before a fight for an artifact: the first stack's quantity word, the guards named one
// after another, and the one kind's name or the word for several kinds. Guards of one kind fill the same
// three places, so that the row reads whole for the plain guarded artifact as for the announced one.
std::string GuardQuestion(const GuardStacks& stacks) {
  if (stacks.empty()) return "";
  // The first name goes in without a quantity, because its quantity word is a separate argument of
  // the row. Later stacks carry their own: three kinds read as the first name, a comma, the second
  // quantity and name, the joining text, then the third quantity and name.
  std::string names = GuardName(stacks[0].first, stacks[0].second);
  for (size_t i = 1; i < stacks.size(); ++i) {
    names += i + 1 == stacks.size() ? GeneralText(kGeneralRowLastJoin) : ", ";
    names += GetQuantityText(stacks[i].second, kQuantityForm);
    names += " ";
    names += GuardName(stacks[i].first, stacks[i].second);
  }
  const std::string third = stacks.size() == 1 ? GuardName(stacks[0].first, stacks[0].second)
                                               : GeneralText(kGeneralRowSeveralKinds);
  return FormatRow(GeneralText(kGeneralRowGuardQuestion),
                   {GetQuantityText(stacks[0].second, kQuantityForm), names.c_str(), third.c_str()});
}

}  // namespace

// Sorts a visit by the artifact's condition. The ask flag means there is a player to talk to: with
// it the handlers show dialogs and wait for answers, without it they decide silently, asking
// ComputerWantsObject where there is a price or a fight.
void advManager::VisitArtifact(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  if (BackpackFull(hero)) {
    if (ask) Show(AdventureEventText(kRowBackpackFull));
    return;
  }
  if (!ValidArtifact(CellArtifact(cell))) return;
  // Looked at before the condition, since with this bit set objectData leads to a message record
  // through GuardRecordOf and its low bits are not a condition.
  if (Field(cell.objectData, kAnnouncedBit, 1)) {
    VisitArtifactWithEvent(hero, cell, position, ask);
    return;
  }
  switch (SignedField(cell.objectData, 0, 4)) {
    case 0:
      VisitArtifactPlain(hero, cell, position, ask);
      break;
    case 1:
      // The last two numbers are the price: 2000 gold and no resource here, 2500 gold with 3 of a
      // resource for condition 4, 3000 gold with 5 for condition 5.
      VisitArtifactForPayment(hero, cell, position, kRowPayGold, 2000, 0, ask);
      break;
    case 2:
      VisitArtifactNeedingSkill(hero, cell, position, SKILL_WISDOM, kRowNeedsWisdom, ask);
      break;
    case 3:
      VisitArtifactNeedingSkill(hero, cell, position, SKILL_LEADERSHIP, kRowNeedsLeadership, ask);
      break;
    case 4:
      VisitArtifactForPayment(hero, cell, position, kRowPayGoldAndResource3, 2500, 3, ask);
      break;
    case 5:
      VisitArtifactForPayment(hero, cell, position, kRowPayGoldAndResource5, 3000, 5, ask);
      break;
    case 6:
      VisitArtifactGuarded(hero, cell, position, ask);
      break;
    default:
      LogBadVisitIndex("artifact condition", SignedField(cell.objectData, 0, 4));
      break;
  }
}

void advManager::VisitArtifactPlain(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  const int artifact = CellArtifact(cell);
  if (ask) Show(ArtifactEventText(artifact), {ArtifactPicture(artifact)});
  GiveArtifactFromCell(hero, position, ask);
}

void advManager::VisitArtifactNeedingSkill(type_hero& hero, type_map_cell& cell, uint32_t position, int skill,
                                           int row, bool ask) {
  const int artifact = CellArtifact(cell);
  // Any level of the skill is enough. Without it the artifact stays on the map, and a computer
  // player just moves on.
  if (hero.GetSkillLevel(skill) > 0) {
    if (ask) Show(ArtifactEventText(artifact), {ArtifactPicture(artifact)});
    GiveArtifactFromCell(hero, position, ask);
  } else if (ask) {
    Show(FormatRow(AdventureEventText(row), {ArtifactName(artifact)}));
  }
}

void advManager::VisitArtifactForPayment(type_hero& hero, type_map_cell& cell, uint32_t position, int row,
                                         int32_t gold, int32_t resourceAmount, bool ask) {
  const int artifact = CellArtifact(cell);
  const int32_t resource = SignedField(cell.objectData, 12, 4);
  // The resource number from the cell indexes the player's resources further down, so a bad one
  // ends the visit here. A price in gold alone does not look at it.
  if (resourceAmount >= 1 && !ValidResource(resource)) return;
  if (ask) {
    const std::string resourceName = resourceAmount >= 1 ? ResourceNameLower(resource) : std::string();
    const std::string text =
        resourceAmount >= 1
            ? FormatRow(AdventureEventText(row), {ArtifactName(artifact), resourceName.c_str()})
            : FormatRow(AdventureEventText(row), {ArtifactName(artifact)});
    // The question comes before the check of funds, so a player who agrees but is too poor gets
    // the cannot-pay text, and one who refuses gets the declined text.
    if (!Ask(text, {ArtifactPicture(artifact)})) {
      Show(AdventureEventText(kRowPaymentDeclined));
      return;
    }
  } else if (!ComputerWantsObject(hero, position)) {
    return;
  }
  type_player* player = hero.GetPlayer();
  // Both parts of the price are checked before either is taken, so a player short of the resource
  // loses no gold. A hero without a player counts as unable to pay.
  const bool canPay = player && player->resources[kGold] >= gold &&
                      (resourceAmount < 1 || player->resources[resource] >= resourceAmount);
  if (!canPay) {
    if (ask) Show(AdventureEventText(kRowCannotPay));
    return;
  }
  player->resources[kGold] -= gold;
  if (resourceAmount >= 1) player->resources[resource] -= resourceAmount;
  GiveArtifactFromCell(hero, position, ask);
}

void advManager::VisitArtifactGuarded(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  const int artifact = CellArtifact(cell);
  // Layout of objectData for a guarded artifact: condition in bits 0 to 3, creature kind in 4 to
  // 11, count in 16 to 30, announced bit at 31. For example 0x001400A6 is condition 6, kind 10,
  // count 20.
  const int32_t kind = SignedField(cell.objectData, 4, 8);
  const int32_t count = static_cast<int32_t>(Field(cell.objectData, 16, 15));
  if (!IsCreatureKind(kind)) {
    LogBadVisitIndex("guard creature kind", kind);
    return;
  }
  // Nobody guards it: no question and no fight, it lies free for the taking.
  if (count <= 0) {
    VisitArtifactPlain(hero, cell, position, ask);
    return;
  }
  if (ask) {
    ClearBottomPanelRequest();
    if (!Ask(GuardQuestion({{kind, count}}))) {
      Show(AdventureEventText(kRowGuardsDeclined));
      return;
    }
  } else if (!ComputerWantsObject(hero, position)) {
    return;
  }
  // The artifact's guard count stays as it is whatever the battle leaves.
  int32_t guards = count;
  // Any result other than 0 ends the visit with the artifact still lying there; level-ups, message
  // and artifact follow a result of 0 alone.
  if (FightGuards(&hero, kind, &guards, position, -1, 0, 0) != 0) return;
  RunLevelUps(hero);
  if (ask)
    Show(FormatRow(AdventureEventText(kRowGuardsBeaten), {ArtifactName(artifact)}),
         {ArtifactPicture(artifact)});
  GiveArtifactFromCell(hero, position, ask);
}

void advManager::VisitArtifactWithEvent(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  const int artifact = CellArtifact(cell);
  const type_map_guarded_message* record = GuardRecordOf(cell.objectData);
  // Without its record the object does nothing and stays where it is.
  if (!record) return;
  if (HasGuards(*record)) {
    if (ask) {
      ClearBottomPanelRequest();
      // The record's own message replaces the built question when there is one. Refusing ends the
      // visit without a further text, unlike the plain guarded artifact.
      const std::string question =
          record->message.empty() ? GuardQuestion(MergedGuards(*record)) : record->message;
      if (!Ask(question)) return;
    } else if (!ComputerWantsObject(hero, position)) {
      return;
    }
    // The battle is fought with a local army built from the record, so losses among the guards are
    // not written back here.
    type_army guards = GuardArmy(*record);
    if (!FightGuardArmy(hero, guards)) return;
    RunLevelUps(hero);
    if (ask) {
      Show(FormatRow(AdventureEventText(kRowGuardsBeaten), {ArtifactName(artifact)}),
           {ArtifactPicture(artifact)});
    }
  } else if (ask) {
    Show(record->message.empty() ? std::string(ArtifactEventText(artifact)) : record->message,
         {ArtifactPicture(artifact)});
  }
  GiveArtifactFromCell(hero, position, ask);
}

// Last step of the type 5 visits. It finds the cell again by position and takes the artifact
// number from it, so it must run while the object is still there; the object is removed once the
// hero has the artifact. Level-ups run after that.
void advManager::GiveArtifactFromCell(type_hero& hero, uint32_t position, bool /*ask*/) {
  if (!gpGame) return;
  type_map_cell* cell = gpGame->map.GetCell(position);
  if (!cell) return;
  // The object stays where the artifact could not be carried.
  if (!GiveArtifact(hero, CellArtifact(*cell), -1)) return;
  RemoveObject(*cell, position);
  RunLevelUps(hero);
}

// Layout of objectData here: bit 0 says the artifact is still there, one visitor bit per player
// starts at bit 5 (player 2 has bit 7), and the artifact number is in bits 13 to 20.
void advManager::VisitArtifactWithMoralePenalty(type_hero& hero, type_map_cell& cell, bool ask) {
  if (ask) {
    if (!Ask(AdventureEventText(kRowPenaltyQuestion))) return;
  } else {
    // A computer player skips the place once its visitor bit is set or when its hero's backpack is
    // full. The owner is range-checked first because it chooses the bit.
    const bool visited =
        hero.owner >= 0 && hero.owner < MAX_PLAYERS && Field(cell.objectData, 5 + hero.owner, 1);
    if (visited || BackpackFull(hero)) return;
  }
  const int32_t artifact = SignedField(cell.objectData, 13, 8);
  // A full backpack leads to the same text as an artifact already taken, but bit 0 stays set, so a
  // later visit can still find it.
  if (Field(cell.objectData, 0, 1) && !BackpackFull(hero) && ValidArtifact(artifact)) {
    if (ask)
      Show(FormatRow(AdventureEventText(kRowPenaltyArtifact), {ArtifactName(artifact)}),
           {ArtifactPicture(artifact)});
    hero.AddArtifact({artifact, -1});
    if (!IsHumanPlayer(hero.owner)) AIEquipArtifactsFromBackpack(hero);
    // Clearing the bit makes the artifact a single gift, whoever comes next.
    cell.objectData = WithField(cell.objectData, 0, 1, 0);
  } else if (ask) {
    Show(AdventureEventText(kRowPenaltyGone), {{kMoraleDown, 0}, {kMoraleDown, 0}, {kMoraleDown, 0}});
  }
  MarkVisitorBits(cell, hero);
  // Reached whether or not an artifact was handed over. The flag keeps the morale loss from being
  // added again to a hero who already carries it.
  if (!(hero.flags & HERO_BIT_ARTIFACT_PENALTY))
    TakeHeroStateBonus(hero, HERO_BIT_ARTIFACT_PENALTY, kPenaltyMorale, 0);
}
