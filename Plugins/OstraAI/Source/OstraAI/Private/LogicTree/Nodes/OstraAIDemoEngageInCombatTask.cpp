// Demo content until the game's reactions exist: the designers' engage-in-combat task, which the bundled demo NPCs'
// logic tree carries as its "Reaction_EngageInCombat" task (a blueprint-based task node naming this class, its
// "Params" an engage-in-combat parameter record). It starts the agent's combat behaviours and ends at once, successful
// when the fight started. Only content names it, so it has no header.
#include "LogicTree/Nodes/OstraAILogicNode_BlueprintBased.h"
#include "OstraAICombatBlueprintFunctionLibrary.h"
#include "Object/ClassRegistration.h"

class UDemoEngageInCombatTask : public UOstraAILogicNode_Task_BlueprintBase
{
    QS_CLASS(UDemoEngageInCombatTask, UOstraAILogicNode_Task_BlueprintBase)
public:
    void OnBeginExecute() override
    {
        const bool bStarted = UOstraAICombatBlueprintFunctionLibrary::StartCombatBehaviors(Links.Stub);
        FinishExecute(bStarted ? EOstraAILogicTree_TaskRunStatus::Succeeded : EOstraAILogicTree_TaskRunStatus::Failed);
    }
    FString GetLabel() const override { return "Engage In Combat"; }
};
QS_IMPLEMENT_CLASS(UDemoEngageInCombatTask, "OstraAI")
