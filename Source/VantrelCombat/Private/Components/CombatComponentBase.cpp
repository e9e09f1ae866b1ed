#include "Components/CombatComponentBase.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UCombatComponentBase, "VantrelCombat")
QS_IMPLEMENT_CLASS(UPlayerCombatComponent, "VantrelCombat")

bool UCombatComponentBase::IsNewAIEnabled() const
{
    if (!bNewAIEnabledKnown)
    {
        bNewAIEnabled = UOstraAISubsystem::BP_IsNewAIEnabledForPawn(Cast<APawn>(GetOwner()));
        bNewAIEnabledKnown = true;
    }
    return bNewAIEnabled;
}


FVector UPlayerCombatComponent::GetFacingDirection() const
{
    const AActor* Owner = GetOwner();
    return Owner ? Owner->GetActorForwardVector() : FVector::ForwardVector();
}
