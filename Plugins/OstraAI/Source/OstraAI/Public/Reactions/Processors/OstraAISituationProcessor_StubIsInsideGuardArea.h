#pragma once
// Reacts when the tagged instigator is inside a guard area that has members: the instigator's capsule overlaps tell
// which enabled areas it may be in; about every 0.3 s each of them whose shape holds the instigator marks its board
// inside and makes the area's registered members react to it; the others mark it outside. The capsule is bound at
// the first registration that finds instigator and capsule, and let go when the last agent leaves. Game thread only.
#include "Reactions/OstraAISituationProcessor.h"
#include "Core/Delegate.h"

#include <vector>

class AActor;
class UCapsuleComponent;
class UPrimitiveComponent;
struct FHitResult;

class UOstraAISituationProcessor_StubIsInsideGuardArea : public UOstraAISituationProcessor
{
    QS_CLASS(UOstraAISituationProcessor_StubIsInsideGuardArea, UOstraAISituationProcessor)
public:
    void Initialize() override { StartPeriodicCheck(DrawSpreadPeriod(0.25f)); }
    void Deinitialize() override { StopPeriodicCheck(); }
    // The preconditions are not consulted.
    void OnPeriodicCheck() override;
    void OnStubRegistered(UOstraAIStub* Stub) override;
    void OnStubUnregistered(UOstraAIStub* Stub) override;

    // The tag that names the instigator.
    FGameplayTag Instigator;
    TWeakObjectPtr<UCapsuleComponent> InstigatorCapsule;
    TWeakObjectPtr<UOstraAIStub> InstigatorPtr;
    // The guard-area components the capsule overlaps (gone ones leave at the next check).
    std::vector<TWeakObjectPtr<UPrimitiveComponent>> OverlappedAreas;

    // The capsule's overlap events.
    void OnOverlapBegin(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex,
                        bool bFromSweep, const FHitResult& SweepResult);
    void OnOverlapEnd(UPrimitiveComponent* InOverlappedComponent, AActor* InOtherActor, UPrimitiveComponent* InOtherComp, int32 InOtherBodyIndex);

private:
    void Unbind();
    FDelegateHandle BeginHandle;
    FDelegateHandle EndHandle;
};
