#include "Components/CombatComponentBase.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UCombatComponentBase, "VantrelCombat")
QS_IMPLEMENT_CLASS(UPlayerCombatComponent, "VantrelCombat")

bool UCombatComponentBase::UsesStubAI() const
{
    if (!bUsesStubAIKnown)
    {
        bUsesStubAI = UOstraAISubsystem::BP_IsNewAIEnabledForPawn(Cast<APawn>(GetOwner()));
        bUsesStubAIKnown = true;
    }
    return bUsesStubAI;
}


FVector UPlayerCombatComponent::GetFacingDirection() const
{
    const AActor* Owner = GetOwner();
    return Owner ? Owner->GetActorForwardVector() : FVector::ForwardVector();
}
