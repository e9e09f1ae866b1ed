/*
 * The calls implemented here are turned into text in the shared DoubleCalls list, in the order
 * they arrive, so a test checks strings rather than the state of a real service. The journal's id
 * lookup is the exception: it only reads the pairs the test put into Ids and logs nothing.
 */
#include "ProgressionDoubles.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UTestNewGamePlus, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestChapelSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestOpenWorldJournal, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestCharacterDevelopment, "QSTestDoubles", [](auto& C) { C.TestDouble(); })

void UTestCharacterDevelopment::AddExperience(int32 Amount, bool bNotify)
{
    // 150 with bNotify gives "CharDev.AddExperience 150"; without it the line ends in " quiet".
    DoubleCalls().push_back(QS::Printf("CharDev.AddExperience %d%s", Amount, bNotify ? "" : " quiet"));
}

int32 UTestCharacterDevelopment::AddQuestXP(EQuestExperienceRewardAmount RewardAmount)
{
    DoubleCalls().push_back(QS::Printf("CharDev.AddQuestXP %d", int32(RewardAmount)));
    // An enumerator of value 3 returns 30. The sum is only returned, not passed on to
    // AddExperience.
    return 10 * int32(RewardAmount);
}

void UTestCharacterDevelopment::ReceiveTraitPoints(int32 Value) { DoubleCalls().push_back(QS::Printf("CharDev.ReceiveTraitPoints %d", Value)); }

void UTestCharacterDevelopment::AddMutationCharges(int32 ChargeValue) { DoubleCalls().push_back(QS::Printf("CharDev.AddMutationCharges %d", ChargeValue)); }

void UTestCharacterDevelopment::ReceiveQuestSkillRewards(const std::vector<FQuestSkillReward>& Rewards)
{
    // Only the number of rewards is logged, so an empty list still leaves a line ending in 0.
    DoubleCalls().push_back(QS::Printf("CharDev.ReceiveQuestSkillRewards %d", int32(Rewards.size())));
}

FGuid UTestOpenWorldJournal::GetIdForObjectPath(const FString& ObjectPath) const
{
    // With duplicate paths the first entry wins; an unregistered path gives a default FGuid.
    const auto Found = std::find_if(Ids.begin(), Ids.end(), [&ObjectPath](const auto& Entry) { return QS::EqualsIgnoreCase(Entry.first, ObjectPath); });
    return Found != Ids.end() ? Found->second : FGuid();
}

void UTestOpenWorldJournal::SpawnQuestStart(const FGuid&, EMappinType Kind, const FVector& Location)
{
    DoubleCalls().push_back(QS::Printf("OpenWorldJournal.StartSpot %d %g %g %g", int(Kind), Location.X, Location.Y, Location.Z));
}
