#pragma once
// An AI agent whose answers the test sets, and an actor-stub component that holds it.
#include "ActorStubComponent.h"
#include "OstraAIStub.h"
#include "Framework/Pawn.h"
#include "Tags/GameplayTagContainer.h"

class UTestAIStub : public UOstraAIStub
{
    QS_CLASS(UTestAIStub, UOstraAIStub)
public:
    bool HasAIDefinition() const override { return bHasDefinition; }
    APawn* GetSpawnedPawn() const override { return Pawn.Get(); }
    // Only the player's stub gets the set attitude.
    EOstraAIAttitude GetAttitudeTowards(const UOstraAIStub* Other) const override
    {
        return Other && Other == TowardsPlayer.Get() ? AttitudeTowardsPlayer : EOstraAIAttitude::Neutral;
    }
    bool HasTag(const FGameplayTag& Tag) const override { return Tags.HasTag(Tag); }
    bool bHasDefinition = true;
    TWeakObjectPtr<APawn> Pawn;
    TWeakObjectPtr<const UOstraAIStub> TowardsPlayer;
    EOstraAIAttitude AttitudeTowardsPlayer = EOstraAIAttitude::Neutral;
    FGameplayTagContainer Tags;
};

class UTestStubComponent : public UActorStubComponent
{
    QS_CLASS(UTestStubComponent, UActorStubComponent)
public:
    UActorStub* GetStub() const override { return Stub; }
    UActorStub* Stub = nullptr;

    // Gives the actor a stub component holding the stub.
    static UTestStubComponent* AddTo(AActor& Actor, UActorStub* Stub)
    {
        auto* Component = Cast<UTestStubComponent>(Actor.AddComponentByClass(StaticClass()));
        Component->Stub = Stub;
        return Component;
    }
};
