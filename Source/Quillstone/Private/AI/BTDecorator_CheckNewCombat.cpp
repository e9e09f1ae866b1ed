/*
 * Passes when the stub is in combat or when the pawn's ability system carries one of the
 * configured tags. The combat answer comes first and needs no ability system; otherwise the
 * ability system is looked up once and kept in the condition memory for later evaluations.
 */
#include "AI/Legacy/Decorators/BTDecorator_CheckNewCombat.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"

QS_IMPLEMENT_CLASS(UBTDecorator_CheckNewCombat, "Quillstone", [](auto& C) { QS_PROPERTY(C, HasAnyTags); })

UObject* UBTDecorator_CheckNewCombat::GetCachedObject(AAIController*, APawn* Pawn, UActorStubComponent*, UOstraAIStub*) const
{
    return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Pawn, true);
}

bool UBTDecorator_CheckNewCombat::EvaluateStubCondition(UBehaviorTreeComponent&, AAIController* Controller, APawn* Pawn, UActorStubComponent* StubComponent,
                                                        UOstraAIStub* Stub, FStubConditionMemory& Memory) const
{
    if (Stub && Stub->IsInCombat())
    {
        return true;
    }
    // The lookup is repeated only when the remembered object is no longer usable. If the new one
    // is not usable either, the memory is emptied so that the next evaluation tries again.
    if (!IsCachedObjectUsable(Controller, Pawn, StubComponent, Stub, Memory.CachedObject.Get()))
    {
        Memory.CachedObject = GetCachedObject(Controller, Pawn, StubComponent, Stub);
        if (!IsCachedObjectUsable(Controller, Pawn, StubComponent, Stub, Memory.CachedObject.Get()))
        {
            Memory.CachedObject.Reset();
            return false;
        }
    }
    const auto* Abilities = Cast<UAbilitySystemComponent>(Memory.CachedObject.Get());
    // An empty tag set matches nothing, which leaves combat as the sole way to pass.
    return Abilities && !HasAnyTags.IsEmpty() && Abilities->HasAnyMatchingGameplayTags(HasAnyTags);
}

FString UBTDecorator_CheckNewCombat::GetConditionDescription() const
{
    return HasAnyTags.IsEmpty() ? FString("Stub.IsInCombat()") : FString("Stub.IsInCombat() or has ANY tags");
}
