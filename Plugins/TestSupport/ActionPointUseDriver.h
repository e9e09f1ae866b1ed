#pragma once
// Drives a use of an action point the way the game's frames do, for the tests of the use task and of its game hooks.
#include "AI/BehaviorTreeComponent.h"
#include "Animation/AnimNotify.h"
#include "Animation/SkeletalMeshComponent.h"
#include "BehaviorTree/BTTask_BaseUseActionPoint.h"
#include "Framework/EngineLoop.h"

#include <cmath>

namespace ActionPointUseDriver
{
// Frames of 0.1 s (the loop's fixed step must be 0.1 s), the tree's tasks ticked after each.
inline void Run(FEngineLoop& Loop, UBehaviorTreeComponent& Tree, float Seconds)
{
    for (int32 Frame = 0; Frame < int32(std::lround(Seconds / 0.1f)); ++Frame)
    {
        Loop.Tick();
        Tree.TickTasks(0.1f);
    }
}

// The slot montage's loop-end notify, as the mesh plays it.
inline void LoopEnd(UBTTask_BaseUseActionPoint& Task, USkeletalMeshComponent* Mesh)
{
    FBranchingPointNotifyPayload Payload;
    Payload.SkelMeshComponent = Mesh;
    Task.OnNotify(FName("LoopEnd"), Payload);
}
} // namespace ActionPointUseDriver
