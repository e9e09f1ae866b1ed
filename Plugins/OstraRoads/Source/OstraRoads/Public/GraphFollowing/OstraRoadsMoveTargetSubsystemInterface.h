#pragma once
// The world's move targets (see OstraRoadsMoveTarget.h): requested by road followers at the start of a road path,
// advanced every frame while the roads configuration's bUseMoveTargets is on, destroyed when the path ends.
// Identifiers start at 1; a destroyed one is reused by the next request that asks for a new target. Game thread
// only; a record pointer stays valid until the next request or destroy.
#include "Framework/Subsystems.h"
#include "GraphFollowing/OstraRoadsMoveTarget.h"

class UOstraRoadsMoveTargetSubsystemInterface : public UTickableWorldSubsystem
{
    QS_CLASS(UOstraRoadsMoveTargetSubsystemInterface, UTickableWorldSubsystem)
public:
    // The target's identifier, or -1 when the request is refused (nothing changed): no path, or a start index
    // outside it, or no lane piece there (unless bKeepPath).
    virtual int32 RequestMoveTarget(const FOstraRoadsMoveTargetRequest& Request) = 0;
    // Adds a binding to the identifier's delegate (also before its target exists); answers its handle.
    virtual FDelegateHandle RegisterDelegate(int32 MoveTargetId, FOstraRoadsMoveTargetDelegate::FDelegate Delegate) = 0;
    // Removes the binding; an identifier without bindings is ignored.
    virtual void UnregisterMoveTargetDelegate(int32 MoveTargetId, FDelegateHandle Handle) = 0;
    // Removes the target, frees its identifier and gives back its crossing tickets; nothing for an unknown one.
    virtual void DestroyMoveTarget(int32 MoveTargetId) = 0;
    // Null for an identifier without a target.
    virtual const FOstraRoadsMoveTarget* GetMoveTarget(int32 MoveTargetId) const = 0;
    virtual FOstraRoadsMoveTarget* GetMoveTargetMutable(int32 MoveTargetId) = 0;
    // Paused from any state; Moving again from any state. Nothing for an unknown identifier.
    virtual void PauseMoveTarget(int32 MoveTargetId) = 0;
    virtual void ResumeMoveTarget(int32 MoveTargetId) = 0;
    // The path point at the start of the target's current piece; -1 for an unknown identifier.
    virtual int32 GetMoveTargetCurrentStartIndex(int32 MoveTargetId) const = 0;
};
