#pragma once
// The situation of the instigator's attack hitting a farm animal: every registered agent but the animal's own reacts.
// Binds to the instigator's combat component when the player's agent initialises; game thread.
#include "Core/Delegate.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "Tags/GameplayTagContainer.h"
#include "Creatures/CreatureTypes.h"

class AActor;
class UCombatComponentBase;

class UQuillstoneAISituationProcessor_StubHitFarmAnimal : public UOstraAISituationProcessor
{
    QS_CLASS(UQuillstoneAISituationProcessor_StubHitFarmAnimal, UOstraAISituationProcessor)
public:
    // The creature types that count as farm animals.
    FCreatureTypeContainer SupportedCreatureTypes;
    // The tag that names the instigator.
    FGameplayTag Instigator;

    void Deinitialize() override;
    void OnPlayerStubInitialized(UOstraAIStub* Stub) override;
    // The instigator's attack hit the actor; only the actor counts.
    virtual void OnInstigatorHitActor(UOstraAIStub* AttackingStub, AActor* HitActor);

    TWeakObjectPtr<UOstraAIStub> InstigatorPtr;

protected:
    TWeakObjectPtr<UCombatComponentBase> BoundCombat;
    FDelegateHandle HitHandle;
};
