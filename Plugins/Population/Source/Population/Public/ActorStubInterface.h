#pragma once
// The hooks the population calls on a pawn it spawned for an actor stub, in the order the population's spawning
// meets them: collisions are relaxed while the pawn is placed, the pawn is bound to its stub, and pawns are
// blocked again later or let through now.
#include "Core/CoreTypes.h"
#include "Object/Object.h"

class UActorStub;

class UActorStubInterface : public UInterface
{
    QS_CLASS(UActorStubInterface, UInterface)
};

class IActorStubInterface
{
    QS_INTERFACE(UActorStubInterface)
public:
    virtual ~IActorStubInterface() = default;
    // The pawn is being placed among others: it lets what it would block pass for the time being.
    virtual void RelaxCollisionsForSpawning() = 0;
    // The pawn now stands for the stub (never null); follows RelaxCollisionsForSpawning when that was sent.
    virtual void OnAssignedToStub(UActorStub* Stub) = 0;
    // The pawn is to block pawns again once none overlaps it; answers whether its AI agent is in combat.
    virtual bool BlockPawnsLater() = 0;
    // The pawn lets pawns pass now; answers whether its AI agent is in combat.
    virtual bool LetPawnsPassNow() = 0;
    // Appends the pawn's lines to the population's debug text.
    virtual void AppendDebugText(FString& InOutText) const = 0;
    // The AI started and stopped the pawn's combat behaviours; a pawn that shows nothing of it ignores them.
    virtual void OnCombatBehaviorsStarted() {}
    virtual void OnCombatBehaviorsStopped() {}
};
