#include "Characters/QSPlayerMovementComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilityTags.h"

QS_IMPLEMENT_CLASS(UQSPlayerMovementComponent, "Quillstone")

void UQSPlayerMovementComponent::BeginPlay()
{
    UQuillstoneCharacterMovement::BeginPlay();
    PlayerCharacter = Cast<AQuillstonePlayerCharacter>(GetOwner());
    UpdateInAirTag();
}

void UQSPlayerMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    if (AActor* Owner = GetOwner())
    {
        if (auto* ClawRide = Owner->FindComponentByClass<UQSCharacterClawRideComponent>())
        {
            ClawRide->UpdateClawRide(DeltaTime);
        }
    }
    UQuillstoneCharacterMovement::TickComponent(DeltaTime, TickType);
}

bool UQSPlayerMovementComponent::CanAttemptJump() const
{
    const AActor* Owner = GetOwner();
    const auto* AntiGrav = Owner ? Owner->FindComponentByClass<UQSCharacterAntiGravComponent>() : nullptr;
    return UQuillstoneCharacterMovement::CanAttemptJump() && !(AntiGrav && AntiGrav->GetAntiGravModeEnabled());
}

void UQSPlayerMovementComponent::OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode)
{
    UQuillstoneCharacterMovement::OnMovementModeChanged(PreviousMovementMode, PreviousCustomMode);
    UpdateInAirTag();
}

void UQSPlayerMovementComponent::UpdateInAirTag()
{
    AQuillstonePlayerCharacter* Player = PlayerCharacter.Get();
    UAbilitySystemComponent* Abilities = Player ? Player->FindComponentByClass<UAbilitySystemComponent>() : nullptr;
    if (!Abilities)
    {
        return;
    }
    const bool bOnGround = MovementMode == EMovementMode::MOVE_Walking || MovementMode == EMovementMode::MOVE_NavWalking;
    const bool bTagged = Abilities->GetTagCount(TAG_Traversal_InAir) > 0;
    // One count of the tag, whatever the number of changes.
    if (bOnGround && bTagged)
    {
        Abilities->RemoveLooseGameplayTag(TAG_Traversal_InAir);
    }
    else if (!bOnGround && !bTagged)
    {
        Abilities->AddLooseGameplayTag(TAG_Traversal_InAir);
    }
}
