/*
 * Turns the state of input actions into gameplay tags on the pawn's ability system, and zeroes
 * traversal input while a blocking tag is present. The tag modifier leaves the value alone in
 * ModifyRaw; its tags change later, when PostEvaluateActionInstance hands it the evaluated value.
 * ProcessInputStack fills the weak ability system pointer that this step and OnActionInstanceReset
 * share. bTagsApplied remembers whether a modifier's tags are on, so that adds and removals stay
 * paired.
 */
#include "Input/QSGameplayTagInputModifier.h"
#include "Input/UQSBlockTraversalInputModifier.h"
#include "Input/VantrelPlayerInput.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Input/EnhancedPlayerInput.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UQSGameplayTagInputModifier, "VantrelSystem", [](auto& C) {
    QS_PROPERTY(C, GameplayTags);
    QS_PROPERTY(C, Threshold);
})
QS_IMPLEMENT_CLASS(UUQSBlockTraversalInputModifier, "VantrelSystem")
QS_IMPLEMENT_CLASS(UVantrelPlayerInput, "VantrelSystem", [](auto& C) { C.Config("Input"); })

namespace
{
UAbilitySystemComponent* PawnAbilitySystem(const APlayerController* PC)
{
    APawn* Pawn = PC ? PC->GetPawn() : nullptr;
    return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Pawn);
}

// The first axis for boolean and 1-D values, the length for 2-D and 3-D values.
double HeldMagnitude(const FInputActionValue& Value)
{
    const EInputActionValueType Type = Value.GetValueType();
    if (Type == EInputActionValueType::Boolean || Type == EInputActionValueType::Axis1D)
    {
        return std::abs(Value.GetAxis3D().X);
    }
    return Value.GetMagnitude();
}
} // namespace

// --- tag modifier --------------------------------------------------------------------------------------------

FInputActionValue UQSGameplayTagInputModifier::ModifyRaw(const UEnhancedPlayerInput*, const FInputActionValue& CurrentValue, float)
{
    return CurrentValue;
}

void UQSGameplayTagInputModifier::ApplyInputTags(UAbilitySystemComponent& AbilitySystem, const FInputActionValue& Value)
{
    // The comparison is strict and ignores the sign of a 1-D value. With a threshold of 0.5, an
    // input of -0.8 is held and one of exactly 0.5 is not.
    const bool bHeld = double(Threshold) < HeldMagnitude(Value);
    // Only a change of the held state goes further, so an action that triggers on every frame adds
    // its tags once. While the disabled tag is present bTagsApplied keeps its value too, and the
    // next call compares afresh.
    if (bHeld == bTagsApplied || AbilitySystem.GetTagCount(TAG_Player_Input_Disabled) > 0)
    {
        return;
    }
    AActor* Owner = AbilitySystem.GetOwner();
    // The loop runs over a copy, so a handler started by the gameplay event can change
    // GameplayTags without breaking the iteration.
    for (const FGameplayTag& Tag : FGameplayTagContainer(GameplayTags))
    {
        FGameplayEventData Payload;
        Payload.Instigator = Owner;
        Payload.Target = Owner;
        // The event goes out before the tag count changes, on press and on release alike. A
        // listener run by this call does not yet see the tag added on a press, and still sees it
        // on a release.
        AbilitySystem.HandleGameplayEvent(Tag, &Payload);
        if (bHeld)
        {
            AbilitySystem.AddLooseGameplayTag(Tag);
        }
        else
        {
            AbilitySystem.RemoveLooseGameplayTag(Tag);
        }
    }
    bTagsApplied = bHeld;
}

// Unlike ApplyInputTags, this sends no gameplay events and does not look at the disabled tag, so a
// reset can take the tags back while input is disabled.
void UQSGameplayTagInputModifier::ClearInputTags(UAbilitySystemComponent& AbilitySystem)
{
    if (!bTagsApplied)
    {
        return;
    }
    for (const FGameplayTag& Tag : FGameplayTagContainer(GameplayTags))
    {
        AbilitySystem.RemoveLooseGameplayTag(Tag);
    }
    bTagsApplied = false;
}

// --- traversal block -----------------------------------------------------------------------------------------

FInputActionValue UUQSBlockTraversalInputModifier::ModifyRaw(const UEnhancedPlayerInput* PlayerInput, const FInputActionValue& CurrentValue, float)
{
    // A length below 0.0001 (1e-8 squared) counts as no input, which spares the ability system
    // lookup for idle actions.
    if (CurrentValue.GetAxis3D().SizeSquared() < 1e-8)
    {
        return CurrentValue;
    }
    const UAbilitySystemComponent* AbilitySystem = PawnAbilitySystem(PlayerInput ? PlayerInput->GetOuterAPlayerController() : nullptr);
    if (AbilitySystem &&
        (AbilitySystem->HasMatchingGameplayTag(TAG_Player_Input_BlockTraversal) || AbilitySystem->HasMatchingGameplayTag(TAG_Player_Input_Disabled)))
    {
        // Either tag is enough to block. The zero is an Axis3D value whatever type came in.
        return FInputActionValue(EInputActionValueType::Axis3D, FVector());
    }
    return CurrentValue;
}

// --- player input --------------------------------------------------------------------------------------------

void UVantrelPlayerInput::ProcessInputStack(const std::vector<UInputComponent*>& Stack, float DeltaTime, bool bGamePaused)
{
    // Looked up only while the weak pointer is empty or stale, and before the base class call, so
    // that code run during that pass finds it set.
    if (!CachedAbilitySystemComponent.IsValid())
    {
        CachedAbilitySystemComponent = PawnAbilitySystem(GetOuterAPlayerController());
    }
    UEnhancedPlayerInput::ProcessInputStack(Stack, DeltaTime, bGamePaused);
}

bool UVantrelPlayerInput::PostEvaluateActionInstance(FInputActionInstance& Instance)
{
    UAbilitySystemComponent* AbilitySystem = CachedAbilitySystemComponent.Get();
    const ETriggerEvent Event = Instance.GetTriggerEvent();
    // Other trigger events leave the tags as they are. The result is true on every path, with or
    // without an ability system.
    if (!AbilitySystem || (Event != ETriggerEvent::Triggered && Event != ETriggerEvent::Canceled && Event != ETriggerEvent::Completed))
    {
        return true;
    }
    // A released input is zero whatever its last value.
    const FInputActionValue Value =
        Event == ETriggerEvent::Triggered ? Instance.GetValue() : FInputActionValue(Instance.GetValue().GetValueType(), FVector());
    for (UInputModifier* Modifier : Instance.GetModifiers())
    {
        if (auto* TagModifier = Cast<UQSGameplayTagInputModifier>(Modifier))
        {
            TagModifier->ApplyInputTags(*AbilitySystem, Value);
        }
    }
    return true;
}

// Goes through ClearInputTags rather than ApplyInputTags, since a reset carries no value to
// compare with the threshold.
void UVantrelPlayerInput::OnActionInstanceReset(FInputActionInstance& Instance)
{
    UAbilitySystemComponent* AbilitySystem = CachedAbilitySystemComponent.Get();
    if (!AbilitySystem)
    {
        return;
    }
    for (UInputModifier* Modifier : Instance.GetModifiers())
    {
        if (auto* TagModifier = Cast<UQSGameplayTagInputModifier>(Modifier))
        {
            TagModifier->ClearInputTags(*AbilitySystem);
        }
    }
}
