#pragma once
// A pawn whose animation keeps ticking while unseen at the request of the AI code (a spline walk, the crowd): each
// requester holds one option under its name and the pawn applies the most-ticking option of all. The humanoid NPC
// implements it; the AI modules reach it through this interface.
#include "Animation/SkinnedMeshComponent.h"
#include "Core/Name.h"
#include "Object/Object.h"

class UVantrelVisAnimTickTarget : public UInterface
{
    QS_CLASS(UVantrelVisAnimTickTarget, UInterface)
};

class IVantrelVisAnimTickTarget
{
    QS_INTERFACE(UVantrelVisAnimTickTarget)
public:
    virtual ~IVantrelVisAnimTickTarget() = default;
    // Sets the requester's option (added when missing).
    virtual void RequestVisAnimTick(FName Requester, EVisibilityBasedAnimTickOption Option) = 0;
    // Withdraws the requester; one that asked nothing changes nothing.
    virtual void ResetVisAnimTick(FName Requester) = 0;
};
