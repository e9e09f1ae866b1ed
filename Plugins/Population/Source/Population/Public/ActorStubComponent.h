#pragma once
// Binds an actor to its actor stub. Declared with the binding the characters use, the routine's request for a new
// community object and the hand-over of the actor's place: from BeginPlay to EndPlay every move of the actor's root
// writes its location and yaw into the bound stub's record. The binding's life cycle (resolution, release) waits until
// the population exists.
#include "CommunityTypes.h"
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

class UActorStub;
class UCommunitySystemInterface;

class UActorStubComponent : public UActorComponent
{
    QS_CLASS(UActorStubComponent, UActorComponent)
public:
    // Takes the world's community system, and lets it go.
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // The bound stub; null while unbound or once the stub is gone.
    virtual UActorStub* GetStub() const { return Stub.Get(); }
    void SetStub(UActorStub* InStub) { Stub = InStub; }
    // The routine wants another object of the kind (see UActorStub::RequestNewCommunityObject); false without a stub.
    virtual bool RequestNewCommunityObject(ECommunityObjectType Kind);
    // The NPC needs a new assignment (its object went away): the stub's RequestNewAssignment, neither keeping nor
    // forcing; 0 without a stub.
    virtual uint8 OnNewAssignmentNeeded();

    // The world's community system between BeginPlay and EndPlay.
    UCommunitySystemInterface* CommunitySystem = nullptr;

private:
    TWeakObjectPtr<UActorStub> Stub;
    // The binding to the root's transform updates between BeginPlay and EndPlay.
    FDelegateHandle TransformUpdatedHandle;
};
