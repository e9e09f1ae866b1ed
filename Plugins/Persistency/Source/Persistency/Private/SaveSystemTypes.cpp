#include "SaveSystemTypes.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FPlaythroughId, "Persistency", [](auto& S) { S.Property("Value", &FPlaythroughId::Value); })

QS_IMPLEMENT_STRUCT(FUISaveInfo, "Persistency", [](auto& S) {
    S.Property("Name", &FUISaveInfo::Name);
    S.Property("bHasMetadata", &FUISaveInfo::bHasMetadata);
    S.Property("DisplayName", &FUISaveInfo::DisplayName);
    S.Property("Date", &FUISaveInfo::Date);
    S.Property("bHasValidDate", &FUISaveInfo::bHasValidDate);
    S.Property("Day", &FUISaveInfo::Day);
    S.Property("SaveType", &FUISaveInfo::SaveType);
    S.Property("QuestID", &FUISaveInfo::QuestID);
    S.Property("PlayTime", &FUISaveInfo::PlayTime);
    S.Property("ActiveQuests", &FUISaveInfo::ActiveQuests);
    S.Property("Source", &FUISaveInfo::Source);
    S.Property("SourceLocation", &FUISaveInfo::SourceLocation);
    S.Property("WasSavingLocked", &FUISaveInfo::WasSavingLocked);
    S.Property("GameVersion", &FUISaveInfo::GameVersion);
    S.Property("SaveVersion", &FUISaveInfo::SaveVersion);
    S.Property("PlaythroughId", &FUISaveInfo::PlaythroughId);
    S.Property("NewGamePlusCounter", &FUISaveInfo::NewGamePlusCounter);
})

bool MatchesSaveTypeFilter(ESaveType Type, ESaveGameTypeFilter Filter)
{
    switch (Filter)
    {
    case ESaveGameTypeFilter::All: return true;
    case ESaveGameTypeFilter::AllExceptDebug: return Type != ESaveType::Debug;
    case ESaveGameTypeFilter::ManualOnly: return Type == ESaveType::Manual;
    case ESaveGameTypeFilter::QuicksaveOnly: return Type == ESaveType::Quick;
    case ESaveGameTypeFilter::HonorModeSingleSlotOnly: return Type == ESaveType::HonorMode;
    }
    return false;
}

void FSaveMetadataMap::Add(ESaveMetadataKey Key, SaveMetadataValue Value)
{
    for (FEntry& Entry : Entries)
    {
        if (Entry.first == Key)
        {
            Entry.second = std::move(Value);
            return;
        }
    }
    Entries.emplace_back(Key, std::move(Value));
}

const SaveMetadataValue* FSaveMetadataMap::Find(ESaveMetadataKey Key) const
{
    for (const FEntry& Entry : Entries)
    {
        if (Entry.first == Key)
        {
            return &Entry.second;
        }
    }
    return nullptr;
}
