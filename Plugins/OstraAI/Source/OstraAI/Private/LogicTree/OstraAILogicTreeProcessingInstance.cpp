#include "LogicTree/OstraAILogicTreeProcessingInstance.h"

#include "LogicTree/OstraAILogicTreeExecutionContext.h"

#include <algorithm>

FName FOstraAILogicTree_ProcessingInstance::MainCoroutineName()
{
    static const FName Main("MAIN");
    return Main;
}

FOstraAILogicTree_ProcessingInstance::~FOstraAILogicTree_ProcessingInstance() { Teardown(); }

std::shared_ptr<FOstraAILogicTree_ExecutionContext> FOstraAILogicTree_ProcessingInstance::CreateCoroutine(FName CoroutineName,
                                                                                                          EOstraAILogicTree_CoroutineScope CoroutineScope,
                                                                                                          const FOstraAILogicNode* Owner)
{
    if (const auto Existing = FindCoroutine(CoroutineName))
    {
        if (Existing->RunStatus == EOstraAILogicTree_ExecutionContextRunStatus::Running)
        {
            Existing->Stop();
        }
        Coroutines.erase(std::find(Coroutines.begin(), Coroutines.end(), Existing));
    }
    auto Context = std::make_shared<FOstraAILogicTree_ExecutionContext>(this);
    Context->Name = CoroutineName;
    Context->Id = NextCoroutineId++;
    Context->Scope = CoroutineScope;
    Context->OwnerNode = Owner;
    Coroutines.push_back(Context);
    return Context;
}

std::shared_ptr<FOstraAILogicTree_ExecutionContext> FOstraAILogicTree_ProcessingInstance::FindCoroutine(FName CoroutineName) const
{
    for (const auto& Context : Coroutines)
    {
        if (Context->Name == CoroutineName)
        {
            return Context;
        }
    }
    return nullptr;
}

FOstraAILogicTree_ExecutionContext* FOstraAILogicTree_ProcessingInstance::GetMainContext() const
{
    return FindCoroutine(MainCoroutineName()).get();
}

void FOstraAILogicTree_ProcessingInstance::Tick(float DeltaSeconds)
{
    // A snapshot: a tick may start or stop coroutines.
    const auto Running = Coroutines;
    for (const auto& Context : Running)
    {
        if (Context->RunStatus == EOstraAILogicTree_ExecutionContextRunStatus::Running)
        {
            Context->Tick(DeltaSeconds);
        }
    }
    std::erase_if(Coroutines, [](const auto& Context) {
        const auto Status = Context->RunStatus;
        return Context->Name != MainCoroutineName() &&
               (Status == EOstraAILogicTree_ExecutionContextRunStatus::Completed || Status == EOstraAILogicTree_ExecutionContextRunStatus::Stopped);
    });
}

void FOstraAILogicTree_ProcessingInstance::Teardown()
{
    const auto All = Coroutines;
    for (const auto& Context : All)
    {
        if (Context->RunStatus == EOstraAILogicTree_ExecutionContextRunStatus::Running)
        {
            Context->Stop();
        }
    }
    Coroutines.clear();
}
