#pragma once
// The owner of a logic-tree service's coroutines: the MAIN coroutine and those started beside it. This is the least
// the execution contexts need (their lookup by name, creation and the tick of the running ones); coroutine starts
// by node, injects and the removal rules beyond completion come with the coroutines themselves. Game thread only.
#include "LogicTree/OstraAILogicTreeTypes.h"

#include <memory>
#include <vector>

struct FOstraAILogicNode;
struct FOstraAILogicTree_ExecutionContext;
struct FOstraAIService_LogicTree;

struct FOstraAILogicTree_ProcessingInstance
{
    // The coroutine that runs the service's phases and behaviours.
    static FName MainCoroutineName();

    FOstraAILogicTree_ProcessingInstance() = default;
    FOstraAILogicTree_ProcessingInstance(const FOstraAILogicTree_ProcessingInstance&) = delete;
    FOstraAILogicTree_ProcessingInstance& operator=(const FOstraAILogicTree_ProcessingInstance&) = delete;
    ~FOstraAILogicTree_ProcessingInstance();

    // A new coroutine of that name, replacing one of the same name (stopped first when it runs); not started.
    std::shared_ptr<FOstraAILogicTree_ExecutionContext> CreateCoroutine(FName CoroutineName, EOstraAILogicTree_CoroutineScope CoroutineScope,
                                                                        const FOstraAILogicNode* Owner);
    std::shared_ptr<FOstraAILogicTree_ExecutionContext> FindCoroutine(FName CoroutineName) const;
    FOstraAILogicTree_ExecutionContext* GetMainContext() const;
    // Ticks every running coroutine, then drops the completed and stopped ones but MAIN.
    void Tick(float DeltaSeconds);
    // Stops every running coroutine and drops them all.
    void Teardown();

    EOstraAILogicTree_Processing_Mode Mode = EOstraAILogicTree_Processing_Mode::Executor;
    int32 Id = -1;
    FName Name;
    // The service that owns the instance; null for a host that runs contexts without one.
    FOstraAIService_LogicTree* Service = nullptr;
    std::vector<std::shared_ptr<FOstraAILogicTree_ExecutionContext>> Coroutines;
    int32 NextCoroutineId = 0;
};
