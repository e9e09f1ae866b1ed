#pragma once
// What scripts ask of the quest journal: a quest asset by its id, and whether a quest is running or finished in the
// quest runtime's journal.
#include "Core/Guid.h"
#include "Object/BlueprintFunctionLibrary.h"

class UQuest;
class UQuestJournalInterface;

class UQuestJournalBlueprintLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UQuestJournalBlueprintLibrary, UBlueprintFunctionLibrary)
public:
    // Null without a journal service or for an id no quest has.
    static UQuest* GetQuestByID(const UQuestJournalInterface* QuestJournalInterface, const FGuid& InGuid);
    // The journal holds a running instance made from the asset.
    static bool IsQuestActive(const UObject* InWorldContextObject, const UQuest* InQuestAsset);
    // A finished quest has the asset's id (and, when bSuccessfulOnly, succeeded).
    static bool IsQuestFinished(const UObject* InWorldContextObject, const UQuest* InQuestAsset, bool bSuccessfulOnly);
};
