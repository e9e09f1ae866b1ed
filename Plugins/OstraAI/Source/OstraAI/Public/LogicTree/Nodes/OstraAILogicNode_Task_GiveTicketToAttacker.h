#pragma once
// Hands an attack ticket of the agent's to one of its attackers (its hostiles when none attacks), chosen by the
// method; candidates that may only counter-attack are passed over except for the recently-hit choice. A choice that
// already holds the ticket, no choice, or a board without a record of the ticket type fails and changes nothing.
// Otherwise the tickets controller hands it over: the holder gives it back when every ticket of the type is out, the
// choice gives back all it holds, then receives it (failed when the controller grants none or is missing).
#include "Abilities/AttributeSet.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"

#include <vector>

class UOstraAIStub;

QS_ENUM(EGiveTicketToAttacker_SelectionMethod, uint8, Random = 0, Closest = 1, Helper = 2, RecentlyHit = 3, HighestAttribute = 4,
        AlwaysKeepStandardTicketFlag = 5)

struct FOstraAILogicNode_Task_GiveTicketToAttacker : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task_GiveTicketToAttacker, FOstraAILogicNode_Task)
    using EMethod = EGiveTicketToAttacker_SelectionMethod;

    FOstraAILogicNode_Task_GiveTicketToAttacker();
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override;
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;

    // The candidate the method picks for the agent; null for none.
    UOstraAIStub* ChooseAttacker(const UOstraAIStub& Stub, const std::vector<UOstraAIStub*>& Candidates) const;

    FGameplayTag TicketType;
    EMethod SelectionMethod = EMethod::Random;
    FGameplayAttribute AttributeUsedToSelectNextAttacker;
};
