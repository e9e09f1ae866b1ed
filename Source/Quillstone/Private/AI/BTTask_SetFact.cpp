/*
 * Writes a configured value to the quest system's facts database under a tag, failing if the
 * database cannot be reached.
 */
#include "AI/Legacy/Tasks/BTTask_SetFact.h"
#include "AI/BehaviorTreeComponent.h"
#include "FactsDB.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Object/ClassRegistration.h"
#include "QuestSystemInterface.h"

QS_IMPLEMENT_CLASS(UBTTask_SetFact, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, FactTag);
    QS_PROPERTY(C, bIsIntFact);
    QS_PROPERTY(C, Value);
    QS_PROPERTY(C, bValue);
})

EBTNodeResult UBTTask_SetFact::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    const auto* Quests = GetSubsystem<UQuestSystemInterface>(&OwnerComp);
    UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
    if (!Facts)
    {
        return EBTNodeResult::Failed;
    }
    // The database receives an integer in both cases. With bIsIntFact set, a Value of 7 is stored
    // as 7 and bValue is ignored; without it, bValue is stored as 1 or 0.
    Facts->FactSetInt(FactTag, bIsIntFact ? Value : (bValue ? 1 : 0));
    return EBTNodeResult::Succeeded;
}
