/*
 * Registers the reflected fields of two save structs, tests a save's type against a list filter,
 * and implements a small key-value metadata store. The store is a flat sequence searched from the
 * front; Add replaces an existing key in place, and Find stops at the first match.
 */
#include "SaveSystemTypes.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FPlaythroughId, "Persistency", [](auto& S) { QS_PROPERTY(S, Value); })

QS_IMPLEMENT_STRUCT(FUISaveInfo, "Persistency", [](auto& S) {
    // The struct's Thumbnail is not registered here; RequestSaveThumbnailTexture fills it at run
    // time.
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, bHasMetadata);
    QS_PROPERTY(S, DisplayName);
    QS_PROPERTY(S, Date);
    QS_PROPERTY(S, bHasValidDate);
    QS_PROPERTY(S, Day);
    QS_PROPERTY(S, SaveType);
    QS_PROPERTY(S, QuestID);
    QS_PROPERTY(S, PlayTime);
    QS_PROPERTY(S, ActiveQuests);
    QS_PROPERTY(S, Source);
    QS_PROPERTY(S, SourceLocation);
    QS_PROPERTY(S, WasSavingLocked);
    QS_PROPERTY(S, GameVersion);
    QS_PROPERTY(S, SaveVersion);
    QS_PROPERTY(S, PlaythroughId);
    QS_PROPERTY(S, NewGamePlusCounter);
})

bool MatchesSaveTypeFilter(ESaveType Type, ESaveGameTypeFilter Filter)
{
    // A filter value without a case falls through to false, so a new enumerator matches no save
    // until it gets one.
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
            // Points at the stored value itself, so a later Add of the same key changes what the
            // caller sees.
            return &Entry.second;
        }
    }
    return nullptr;
}
