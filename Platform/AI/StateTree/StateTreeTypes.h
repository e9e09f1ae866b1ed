#pragma once
// What state trees, their nodes and their holders share: run statuses, transition triggers and targets, the
// transition a state is entered or left by, and events.
#include "Object/InstancedStruct.h"
#include "Tags/GameplayTagContainer.h"

// Stored in a byte (0 Running, 1 Failed, 2 Succeeded, 3 Stopped, 4 Unset).
QS_ENUM(EStateTreeRunStatus, uint8, Running, Failed, Succeeded, Stopped, Unset)

QS_ENUM(EStateTreeTransitionTrigger, uint8, OnStateCompleted, OnStateSucceeded, OnStateFailed, OnEvent, OnTick)

// Where a transition leads: a state by name, the state after this one in the tree's list, or the end of the tree.
QS_ENUM(EStateTreeTransitionType, uint8, GotoState, NextState, Succeeded, Failed)

// The transition a state is entered or left by ("None" names the start or the end of the tree).
struct FStateTreeTransitionResult
{
    FName SourceState;
    FName TargetState;
    // The status of the state being left (Running when none completed it), or the status the tree ends with.
    EStateTreeRunStatus CurrentRunStatus = EStateTreeRunStatus::Running;
};

struct FStateTreeEvent
{
    QS_STRUCT(FStateTreeEvent)
    FGameplayTag Tag;
    FInstancedStruct Payload;
    FName Origin;
    // Seconds until the event is delivered; the holder moves it on (FStateTreeInstanceData::AdvanceEventDelays).
    float Delay = 0.0f;
};

// What a state tree answers about one datum its schema asks the holder for.
struct FStateTreeExternalDataDesc
{
    FName Name;
    const UClass* Class = nullptr;
};
