#pragma once
// The reaction an agent runs, as its board's current-reaction slot holds it.
#include "Core/Math.h"
#include "Object/InstancedStruct.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <memory>

class UOstraAIStub;
class UOstraAISituationProcessor;
struct FOstraAIHandledSituations;
struct FOstraAILogicTree_ExecutionContext;

struct FOstraAIRunningReactionContext
{
    QS_STRUCT(FOstraAIRunningReactionContext)
    // World seconds of the start, renewed when the same entry is signalled again.
    double LastSignalTime = -99.0;
    TWeakObjectPtr<UOstraAIStub> Instigator;
    // The reaction parameter record started.
    FInstancedStruct Params;
    FInstancedStruct OverridenReaction;
    FGameplayTag Situation;
    FVector Origin;
    FGameplayTag SignalSituation;
    bool bShouldAbortCommunityBehavior = false;
    bool bRestoreAfterBehaviorChange = false;
    bool bResumed = false;
    int32 RandomReactionIndex = -1;
    UOstraAISituationProcessor* Processor = nullptr;
    // Not reflected: the entry the reaction came from and the coroutine that runs it.
    const FOstraAIHandledSituations* HandledSituations = nullptr;
    std::weak_ptr<FOstraAILogicTree_ExecutionContext> Execution;
};
