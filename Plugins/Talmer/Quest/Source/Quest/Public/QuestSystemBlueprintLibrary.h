#pragma once
// Designers' calls into the quest system. Each one does nothing, or answers null, without a quest system.
#include "Object/BlueprintFunctionLibrary.h"
#include "Object/SubclassOf.h"
#include "QuestSketch.h"

class UFactsDB;
class UJournal;
class UQuestSystemInterface;

class UQuestSystemBlueprintLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UQuestSystemBlueprintLibrary, UBlueprintFunctionLibrary)
public:
    // Queues the start of a top-level sketch of the class (see UQuestSystemInterface::StartSketch).
    static void StartSketch(UQuestSystemInterface* QuestSystemInterface, TSubclassOf<UQuestSketch> QuestClass, UObject* OwnerInfo);
    static UJournal* GetJournal(UQuestSystemInterface* QuestSystemInterface);
    static UFactsDB* GetFactsDB(UQuestSystemInterface* QuestSystemInterface);
};
