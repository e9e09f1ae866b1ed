#pragma once
// The built-in tasks and conditions of the high-level tree.
#include "OstraHLTreeExecution.h"
#include "OstraHLTreeNodeBase.h"
#include "Core/Color.h"
#include "Core/Math.h"

class AActor;

struct FOstraHLTreeTaskBase : FOstraHLTreeNodeBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeTaskBase, FOstraHLTreeNodeBase)
    enum EFlags : uint8
    {
        StateChangeOnReselect = 1 << 0,
        CallTick = 1 << 1,
        CallTickOnlyOnEvents = 1 << 2,
        CopyBoundPropertiesOnTick = 1 << 3,
        CopyBoundPropertiesOnExit = 1 << 4,
        TaskEnabled = 1 << 6,
    };
    uint8 TaskFlags = StateChangeOnReselect | CallTick | CopyBoundPropertiesOnTick | CopyBoundPropertiesOnExit | TaskEnabled;

    virtual EOstraHLTreeRunStatus EnterState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition) const { return EOstraHLTreeRunStatus::Running; }
    virtual void ExitState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition) const {}
    virtual void StateCompleted(FOstraHLTreeExecutionContext& Context, EOstraHLTreeRunStatus CompletionStatus,
                                const FOstraHLTreeActiveStates& CompletedActiveStates) const
    {
    }
    virtual EOstraHLTreeRunStatus Tick(FOstraHLTreeExecutionContext& Context, float DeltaTime) const { return EOstraHLTreeRunStatus::Running; }
};

struct FOstraHLTreeTaskCommonBase : FOstraHLTreeTaskBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeTaskCommonBase, FOstraHLTreeTaskBase)
};

struct FOstraHLTreeDelayTaskInstanceData
{
    QS_STRUCT(FOstraHLTreeDelayTaskInstanceData)
    // Seconds, and the most the draw departs from them either way.
    float Duration = 1.0f;
    float RandomDeviation = 0.0f;
    bool bRunForever = false;
    // Seconds left (not stored).
    float RemainingTime = 0.0f;
};

// Succeeds once a drawn time has passed, or runs for ever.
struct FOstraHLTreeDelayTask : FOstraHLTreeTaskCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeDelayTask, FOstraHLTreeTaskCommonBase)
    EOstraHLTreeRunStatus EnterState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition) const override;
    EOstraHLTreeRunStatus Tick(FOstraHLTreeExecutionContext& Context, float DeltaTime) const override;
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeDelayTaskInstanceData::StaticStruct(); }
};

struct FOstraHLTreeDebugTextTaskInstanceData
{
    QS_STRUCT(FOstraHLTreeDebugTextTaskInstanceData)
    AActor* ReferenceActor = nullptr;
};

// Runs while its state is active; nothing is drawn in a headless game.
struct FOstraHLTreeDebugTextTask : FOstraHLTreeTaskCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeDebugTextTask, FOstraHLTreeTaskCommonBase)
    FString Text;
    FColor TextColor{255, 255, 255, 255};
    float FontScale = 1.0f;
    FVector Offset;
    bool bEnabled = true;

    // Succeeded when disabled; Failed when neither the owner nor the reference actor is in a world.
    EOstraHLTreeRunStatus EnterState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition) const override;
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeDebugTextTaskInstanceData::StaticStruct(); }
};

// A uniform fraction in [0, 1] from the shared 15-bit generator.
float OstraHLTreeRandomFraction();
