#pragma once
// Reacts when the tagged instigator bumps into an agent: through a hit on the instigator's capsule, or through the
// bypassing's "bumped" event, whose payload names the bumped agent. The bumped agent senses the instigator first.
// The capsule is bound at the first registration that finds instigator and capsule, and let go when the last agent
// leaves. Game thread only.
#include "OstraAITagListenerHandle.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "Core/Delegate.h"

class AActor;
class UCapsuleComponent;
class UPrimitiveComponent;
struct FHitResult;

class UOstraAISituationProcessor_StubBumpedMe : public UOstraAISituationProcessor
{
    QS_CLASS(UOstraAISituationProcessor_StubBumpedMe, UOstraAISituationProcessor)
public:
    void Initialize() override;
    void Deinitialize() override;
    void OnStubRegistered(UOstraAIStub* Stub) override;
    void OnStubUnregistered(UOstraAIStub* Stub) override;

    // The tag that names the instigator.
    FGameplayTag Instigator;
    TWeakObjectPtr<UCapsuleComponent> InstigatorCapsule;
    TWeakObjectPtr<UOstraAIStub> InstigatorPtr;

    // The capsule's hit event.
    void OnHit(UPrimitiveComponent* HitComp, AActor* OtherActor, UPrimitiveComponent* OtherComp, FVector NormalImpulse, const FHitResult& Hit);
    // The agent was bumped: it senses the instigator, then tries its entries (when registered).
    void HandleBumpedStub(UOstraAIStub* Bumped);

private:
    FOstraAITagListenerHandle BumpListener;
    FDelegateHandle HitHandle;
};
