#pragma once
// What a caller hands a dialogue to start it: extra startup tasks, where its graph starts, its arbitration and
// the actors, owner and world it runs with.
#include "Core/Guid.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <vector>

class AActor;
class UDialogueStartupTaskBase;
class UObject;

// Where a running dialogue stands, to resume it later: its active response node and that node's line.
struct FDialogueResumePoint
{
    FGuid NodeGuid;
    FGuid LineId;
    bool operator==(const FDialogueResumePoint&) const = default;
};

struct FDialoguePlaybackParams
{
    // Handed over to the dialogue, which becomes their outer.
    std::vector<UDialogueStartupTaskBase*> StartupTasks;
    FName StartInputName;
    // A gameplay dialogue's arbitration: the higher priority wins, an interruptible one may be stopped.
    int32 Priority = 0;
    bool bIsInterruptible = false;
    // The graph starts at StartInputName instead of its default entry.
    bool bStartAtCustomInput = false;
    // Offered to a gameplay dialogue for its speakers.
    std::vector<TWeakObjectPtr<AActor>> Participants;
    // Owns the root flow; unset: the world's cinematic subsystem.
    TWeakObjectPtr<UObject> FlowOwner;
    // Whose world runs the dialogue; unset or gone: the engine's game world.
    TWeakObjectPtr<UObject> WorldContext;
    // The node and line the graph starts at, when set.
    std::shared_ptr<const FDialogueResumePoint> StartPoint;
    // The origin of a cinematic dialogue's node sequences.
    TWeakObjectPtr<AActor> PlaybackRootOverride;
};
