#include "Court/CourtEntry.h"
#include "Court/CourtSubsystem.h"
#include "FactsDB.h"
#include "Quest.h"
#include "QuestSystemInterface.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UCourtEntry, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, DisplayName);
    QS_PROPERTY(C, Description);
    QS_PROPERTY(C, Allegiance);
    QS_PROPERTY(C, TileIcon);
    QS_PROPERTY(C, DetailsPortrait);
    QS_PROPERTY(C, EntryTag);
    QS_PROPERTY(C, DefaultStatus);
    QS_PROPERTY(C, RevealThreshold);
})
QS_IMPLEMENT_CLASS(UCompoundCourtEntry, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, TargetQuest);
    QS_PROPERTY(C, Children);
    QS_PROPERTY(C, ChildEntryFactThreshold);
    QS_PROPERTY(C, ThresholdFactTag);
    QS_PROPERTY(C, AlliedFactTag);
})
QS_IMPLEMENT_CLASS(UEncounterCourtEntry, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, EncounterTag);
    QS_PROPERTY(C, MaxCompletionCount);
})
QS_IMPLEMENT_CLASS(UMultipleActivityCourtEntry, "VantrelQuest", [](auto& C) { QS_PROPERTY(C, EntrySubTagsToQuests); })

ECourtEntryStatus UCourtEntry::GetCourtEntryStatus(const UObject* WorldContextObj) const
{
    const UWorld* World = WorldContextObj ? WorldContextObj->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
    if (!Facts)
    {
        return ECourtEntryStatus::Revealed;
    }
    return ECourtEntryStatus(uint8(Facts->FactGetInt(EntryTag)));
}

ECourtEntryPowerState UCourtEntry::GetCourtEntryPowerState(const UObject* WorldContextObj) const
{
    // The thresholds are single-precision constants compared with the double power level.
    constexpr float FullThreshold = 0.67f;
    constexpr float LowThreshold = 0.34f;
    if (GetCourtEntryStatus(WorldContextObj) == ECourtEntryStatus::Hidden)
    {
        return ECourtEntryPowerState::Full;
    }
    if (GetCourtEntryStatus(WorldContextObj) == ECourtEntryStatus::Resolved)
    {
        return ECourtEntryPowerState::Depleted;
    }
    if (GetPowerLevel(WorldContextObj) >= double(FullThreshold))
    {
        return ECourtEntryPowerState::Full;
    }
    if (GetPowerLevel(WorldContextObj) < double(LowThreshold))
    {
        return ECourtEntryPowerState::Low;
    }
    return ECourtEntryPowerState::Mid;
}

QS_IMPLEMENT_CLASS(UCourtSubsystem, "VantrelQuest")
