/*
 * Links an NPC's AI controller and AI board to its ability system. Combat state and target are
 * kept in the component and passed on to the board while the AI stub is active. While the
 * component is bound to the controller's move events, a requested move sends a combat move event
 * and adds one count of the same tag, and a completed move takes one count away.
 */
#include "Characters/Components/QuillstoneNPCCombatComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "VantrelCombatTags.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"

QS_IMPLEMENT_CLASS(UQuillstoneNPCCombatComponent, "Quillstone", [](auto& C) { C.template Interface<IOstraAICombatStateInterface>(); })

UOstraAIBoard* UQuillstoneNPCCombatComponent::GetActiveBoard() const
{
    const UOstraAIStub* Stub = GetAIStub();
    // Without an active stub there is no board, so the setters still store their value but pass
    // nothing on.
    return Stub && UOstraAISubsystem::IsAIStubActive(Stub) ? Stub->GetAIBoard() : nullptr;
}

void UQuillstoneNPCCombatComponent::SetAICombatState(bool bInCombat)
{
    bAICombatState = bInCombat;
    if (UOstraAIBoard* Board = GetActiveBoard())
    {
        Board->SetInCombat(bInCombat);
    }
}

void UQuillstoneNPCCombatComponent::SetAICombatTarget(const FOstraAICombatTarget& Target)
{
    AICombatTarget = Target;
    if (UOstraAIBoard* Board = GetActiveBoard())
    {
        Board->SetCombatTarget(Target.Stub.Get());
    }
}

namespace
{
// Null when the owner is not a pawn, has no controller or has one of another type; the callers
// then leave the bindings alone.
AQuillstoneAIControllerBase* GameControllerOf(const UActorComponent& Component)
{
    const auto* Pawn = Cast<APawn>(Component.GetOwner());
    return Pawn ? Cast<AQuillstoneAIControllerBase>(Pawn->GetController()) : nullptr;
}
} // namespace

void UQuillstoneNPCCombatComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    AQuillstoneAIControllerBase* Controller = IsActive() ? GameControllerOf(*this) : nullptr;
    if (!Controller)
    {
        return;
    }
    // A valid handle means the delegate is already bound. Binding again on a repeated Activate
    // would count each move twice.
    if (!MoveRequestHandle.IsValid())
    {
        MoveRequestHandle = Controller->OnFollowerMoveRequested.AddUObject(this, &UQuillstoneNPCCombatComponent::OnMoveRequest);
    }
    if (!MoveCompletedHandle.IsValid())
    {
        MoveCompletedHandle = Controller->ReceiveMoveCompleted.AddUObject(this, &UQuillstoneNPCCombatComponent::OnMoveCompleted);
    }
}

void UQuillstoneNPCCombatComponent::Deactivate()
{
    if (MoveRequestHandle.IsValid())
    {
        if (AQuillstoneAIControllerBase* Controller = GameControllerOf(*this))
        {
            Controller->OnFollowerMoveRequested.Remove(MoveRequestHandle);
            Controller->ReceiveMoveCompleted.Remove(MoveCompletedHandle);
            MoveRequestHandle = FDelegateHandle();
            MoveCompletedHandle = FDelegateHandle();
        }
    }
    Super::Deactivate();
}

void UQuillstoneNPCCombatComponent::OnMoveRequest()
{
    UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    if (!Abilities)
    {
        return;
    }
    FGameplayEventData Payload;
    Payload.EventTag = TAG_AI_Behavior_Combat_Move;
    Payload.Instigator = Abilities->GetOwnerActor();
    Payload.Target = Abilities->GetOwnerActor();
    Abilities->HandleGameplayEvent(TAG_AI_Behavior_Combat_Move, &Payload);
    // The tag is counted: two overlapping requests bring it to 2 and the first completion back to
    // 1, so the tag stays until the last move ends.
    Abilities->AddLooseGameplayTag(TAG_AI_Behavior_Combat_Move);
}

void UQuillstoneNPCCombatComponent::OnMoveCompleted(FAIRequestID RequestID, EPathFollowingResult Result)
{
    // A completion without a counted request takes nothing away.
    UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    if (Abilities && Abilities->GetTagCount(TAG_AI_Behavior_Combat_Move) > 0)
    {
        Abilities->RemoveLooseGameplayTag(TAG_AI_Behavior_Combat_Move);
    }
}
