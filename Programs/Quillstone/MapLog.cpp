#include "MapLog.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "OpenWorldContent.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneMap);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneMap, Log);

namespace
{
TWeakObjectPtr<UOpenWorldJournalInterface> GWatchedMapJournal;

void LogMapPointState(const UOpenWorldJournalInterface& Journal, const FGuid& Guid, EMappinState State)
{
    // Authored points only: the quest starts' pins are the quest log's.
    const FOpenWorldContentMappin* Record = Journal.FindMappinRecord(Guid);
    if (!Record || GetMappinTypeGroup(MappinTypeFromName(Record->MappinType.ToString())) == EMappinGroupType::QuestStart)
    {
        return;
    }
    const FString Name = Record->Name.empty() ? Guid.ToString() : Record->Name;
    if (State == EMappinState::Regular)
    {
        QS_LOG(LogQuillstoneMap, Display, "Map: discovered %s", Name.c_str());
    }
    else if (State == EMappinState::Completed)
    {
        QS_LOG(LogQuillstoneMap, Display, "Map: completed %s", Name.c_str());
    }
    else
    {
        QS_LOG(LogQuillstoneMap, Display, "Map: %s %s", Name.c_str(), StaticEnum<EMappinState>()->GetNameStringByValue(int64(State)).c_str());
    }
}
} // namespace

void QuillstoneMapLog::Watch(UWorld* World)
{
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    UOpenWorldJournalInterface* Journal = GameInstance ? GameInstance->GetSubsystem<UOpenWorldJournalInterface>() : nullptr;
    if (!Journal || GWatchedMapJournal.Get() == Journal)
    {
        return;
    }
    GWatchedMapJournal = Journal;
    Journal->OnMappinStateChangedDelegate.AddWeakLambda(Journal, [Journal](const FGuid& Guid, EMappinState State) { LogMapPointState(*Journal, Guid, State); });
}
