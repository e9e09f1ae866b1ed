#include "Characters/QSPlayerMovementComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilityTags.h"

QS_IMPLEMENT_CLASS(UQSPlayerMovementComponent, "Quillstone")

namespace
{
int32 ReadInt(const char* Name)
{
    const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
    return Variable ? Variable->GetInt() : 0;
}
} // namespace

bool UQSPlayerMovementComponent::IsAsyncMovementEnabled() const { return bAsync && ReadInt("ov.movement.async") % 3 != 0 && IsMotionWarpingIdle(); }

bool UQSPlayerMovementComponent::UsesFixedAsyncTimeStep() const
{
    const IConsoleVariable* Step = FConsoleManager::Get().FindVariable("ov.movement.asynctimestep");
    return ReadInt("ov.movement.asyncmode") < 3 && Step && Step->GetFloat() > 0.0f;
}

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
