/*
 * Makes registered stubs react to the instigator when it hits a creature of a supported type. The
 * initialisation of the player stub binds to the instigator's combat component, the hit handler
 * filters by creature type, and Deinitialize unbinds.
 */
#include "AI/Reactions/Processors/QuillstoneAISituationProcessor_StubHitFarmAnimal.h"

#include "Components/CombatComponentBase.h"
#include "Creatures/CreatureInterface.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"

QS_IMPLEMENT_CLASS(UQuillstoneAISituationProcessor_StubHitFarmAnimal, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SupportedCreatureTypes);
    QS_PROPERTY(C, Instigator);
})

void UQuillstoneAISituationProcessor_StubHitFarmAnimal::OnPlayerStubInitialized(UOstraAIStub* Stub)
{
    // Keeps a second call from binding twice, which would double the reactions to each hit. A
    // failed attempt leaves the handle unset, so a later call can try again.
    if (HitHandle.IsValid())
    {
        return;
    }
    const UOstraAISubsystem* AI = GetAI();
    InstigatorPtr = AI ? AI->FindStubWithTag(Instigator) : nullptr;
    const AActor* Actor = InstigatorPtr.IsValid() ? InstigatorPtr->GetActor() : nullptr;
    if (UCombatComponentBase* Combat = Actor ? Actor->FindComponentByClass<UCombatComponentBase>() : nullptr)
    {
        HitHandle = Combat->Events.OnCreatureHit.AddUObject(this, &UQuillstoneAISituationProcessor_StubHitFarmAnimal::OnInstigatorHitActor);
        BoundCombat = Combat;
    }
}

void UQuillstoneAISituationProcessor_StubHitFarmAnimal::Deinitialize()
{
    if (UCombatComponentBase* Combat = BoundCombat.Get())
    {
        Combat->Events.OnCreatureHit.Remove(HitHandle);
    }
    HitHandle.Reset();
    BoundCombat.Reset();
}

void UQuillstoneAISituationProcessor_StubHitFarmAnimal::OnInstigatorHitActor(UOstraAIStub* AttackingStub, AActor* HitActor)
{
    const auto* Creature = Cast<ICreatureInterface>(HitActor);
    // A target that is not a creature gets no type and is rejected below, before the configured
    // list is asked.
    const FName Type = Creature ? Creature->GetCreatureType() : NAME_None;
    if (Type.IsNone() || !SupportedCreatureTypes.Contains(Type))
    {
        return;
    }
    std::vector<const UOstraAIStub*> Candidates;
    for (const auto& [Stub, Registered] : RegisteredReactions)
    {
        // The creature that was hit may itself be registered; it is left out.
        if (Stub && Stub->GetActor() != HitActor)
        {
            Candidates.push_back(Stub);
        }
    }
    // The keys were copied first because an attempt may change the registrations.
    for (const UOstraAIStub* Stub : Candidates)
    {
        TryReactTo(Stub, InstigatorPtr.Get());
    }
}
