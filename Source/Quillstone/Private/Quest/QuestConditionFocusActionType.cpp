/*
 * Lets a quest wait on the player's focus mode, its charged action slots or an event of a focus
 * action. BeginEvaluation binds the delegate that PauseUntil selects, the handlers narrow down
 * what arrives, and Trigger records it in bTriggered and wakes the owner. EvaluateCondition
 * honours that flag first and otherwise reads the live state, for the kinds that have one.
 * OnReEvaluateCondition reaches the same Trigger by polling on a timer. EndEvaluation takes down
 * bindings, timer and flag together, so the next wait starts from nothing.
 */
#include "Quest/Conditions/QuestConditionFocusActionType.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "CombatFocusComponent.h"
#include "FocusAbilityBase.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PlayerAttributeSet.h"
#include "Quest/Conditions/QuestConditionCheck.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuestConditionFocusActionType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PauseUntil);
    QS_PROPERTY(C, AllowedAbilities);
    QS_PROPERTY(C, bFullyCharged);
    QS_PROPERTY(C, ChargedSlots);
    C.template Function<&UQuestConditionFocusActionType::OnConditionTriggered>("OnConditionTriggered");
    C.template Function<&UQuestConditionFocusActionType::OnReEvaluateCondition>("OnReEvaluateCondition");
})

namespace
{
// Each binding is identified by the object and one of these names. Create and Remove must use the
// same name, or EndEvaluation leaves the binding in place.
const FName ConditionTriggeredName("OnConditionTriggered");
const FName FocusActionName("OnFocusAction");
const FName FocusTargetChangedName("OnFocusTargetChanged");

// The ability system of the focus component's character; null without one.
UAbilitySystemComponent* AbilitiesOf(const UCombatFocusComponent& Focus)
{
    const auto* Character = Cast<AQuillstoneCharacterBase>(Focus.GetOwner());
    return Character ? Character->GetAbilitySystemComponent() : nullptr;
}
} // namespace

UCombatFocusComponent* UQuestConditionFocusActionType::FindFocus() const
{
    UWorld* World = QuestConditionWorld(*this);
    APawn* Player = World ? UGameplayStatics::GetPlayerPawn(World, 0) : nullptr;
    return Player ? Player->FindComponentByClass<UCombatFocusComponent>() : nullptr;
}

float UQuestConditionFocusActionType::ChargedSlotsThreshold(const UAbilitySystemComponent& Abilities) const
{
    // The unlocked count is read at each call, so a slot unlocked during the wait raises the bar.
    // With 3 slots unlocked and ChargedSlots at 2, the threshold is 3 when bFullyCharged is set
    // and 2 otherwise.
    return bFullyCharged ? Abilities.GetNumericAttribute(UPlayerAttributeSet::GetUnlockedActionSlotsAttribute()) : ChargedSlots;
}

bool UQuestConditionFocusActionType::EvaluateCondition() const
{
    // Once triggered, the condition holds until EndEvaluation, even if focus mode has flipped back
    // or the slots have been spent by the time the owner asks.
    if (bTriggered)
    {
        return true;
    }
    const UCombatFocusComponent* Focus = FindFocus();
    if (!Focus)
    {
        return false;
    }
    switch (PauseUntil)
    {
    // Focus mode is the component's activation.
    case EFocusActionConditionType::StartFocusMode: return Focus->IsActive();
    case EFocusActionConditionType::EndFocusMode: return !Focus->IsActive();
    case EFocusActionConditionType::ChargedActionSlots:
    {
        const UAbilitySystemComponent* Abilities = AbilitiesOf(*Focus);
        return Abilities && Abilities->GetNumericAttribute(UPlayerAttributeSet::GetChargedActionSlotsAttribute()) >= ChargedSlotsThreshold(*Abilities);
    }
    // The remaining kinds are momentary events with no state to read, so only bTriggered can
    // satisfy them.
    default: return false;
    }
}

void UQuestConditionFocusActionType::BeginEvaluation(FQuestRunContext&, UQuestGraphInstance*)
{
    // A repeated call while bound does nothing. When no focus component is found, bBound stays
    // false and a later call can try again.
    UCombatFocusComponent* Focus = bBound ? nullptr : FindFocus();
    if (!Focus)
    {
        return;
    }
    bBound = true;
    BoundFocus = Focus;
    const auto Triggered = TScriptDelegate<void()>::Create(this, ConditionTriggeredName, &ThisClass::OnConditionTriggered);
    const auto Action = TScriptDelegate<void(UFocusAbilityBase*)>::Create(this, FocusActionName, &ThisClass::OnFocusAction);
    using enum EFocusActionConditionType;
    switch (PauseUntil)
    {
    case StartFocusMode: Focus->OnCombatFocusStart.AddUnique(Triggered); break;
    case EndFocusMode: Focus->OnCombatFocusEnd.AddUnique(Triggered); break;
    case PlanExecutionStarted: Focus->OnPlanExecutionStartedDelegate.AddUnique(Triggered); break;
    case SpentActionSlots: Focus->OnActionCostApplied.AddUnique(Triggered); break;
    case ActionCanceled: Focus->OnActionCancelled.AddUnique(Action); break;
    case ActionSubmitted: Focus->OnActionSubmitted.AddUnique(Action); break;
    case ActionExecuted: Focus->OnActionExecuted.AddUnique(Action); break;
    case FocusTargetChanged:
        Focus->OnFocusTargetChanged.AddUnique(TScriptDelegate<void(AActor*)>::Create(this, FocusTargetChangedName, &ThisClass::OnFocusTargetChanged));
        break;
    case ChargedActionSlots:
    {
        // The charge count belongs to the character's ability system, not to the focus component,
        // so this binding needs its own weak pointer and handle for EndEvaluation.
        if (UAbilitySystemComponent* Abilities = AbilitiesOf(*Focus))
        {
            ChargedSlotsHandle = Abilities->GetGameplayAttributeValueChangeDelegate(UPlayerAttributeSet::GetChargedActionSlotsAttribute())
                                     .AddUObject(this, &ThisClass::OnChargedSlotsChanged);
            BoundAbilities = Abilities;
        }
        break;
    }
    }
}

void UQuestConditionFocusActionType::EndEvaluation(FQuestRunContext&)
{
    if (UCombatFocusComponent* Focus = BoundFocus.Get())
    {
        // Removal covers each delegate BeginEvaluation might have chosen, so it doesn't depend on
        // PauseUntil still having the value it had then.
        for (auto* Delegate : {&Focus->OnCombatFocusStart, &Focus->OnCombatFocusEnd, &Focus->OnPlanExecutionStartedDelegate, &Focus->OnActionCostApplied})
        {
            Delegate->Remove(this, ConditionTriggeredName);
        }
        for (auto* Delegate : {&Focus->OnActionCancelled, &Focus->OnActionSubmitted, &Focus->OnActionExecuted})
        {
            Delegate->Remove(this, FocusActionName);
        }
        Focus->OnFocusTargetChanged.Remove(this, FocusTargetChangedName);
    }
    if (UAbilitySystemComponent* Abilities = BoundAbilities.Get())
    {
        Abilities->GetGameplayAttributeValueChangeDelegate(UPlayerAttributeSet::GetChargedActionSlotsAttribute()).Remove(ChargedSlotsHandle);
    }
    // The timer has to be cleared in the world that set it, which is why PollWorld is kept. A
    // timer left running could trigger the condition after its wait has ended.
    if (UWorld* World = PollWorld.Get())
    {
        World->GetTimerManager().ClearTimer(PollTimer);
    }
    PollTimer.Invalidate();
    PollWorld.Reset();
    BoundFocus.Reset();
    BoundAbilities.Reset();
    ChargedSlotsHandle.Reset();
    bBound = false;
    // Without this the next wait would be satisfied at once by the previous wait's event.
    bTriggered = false;
}

void UQuestConditionFocusActionType::Trigger()
{
    // The flag is set before the wake, because the owner may evaluate the condition straight away
    // and has to find it true.
    bTriggered = true;
    WakeConditionOwner(*this);
}

void UQuestConditionFocusActionType::OnConditionTriggered() { Trigger(); }

void UQuestConditionFocusActionType::OnFocusTargetChanged(AActor*) { Trigger(); }

void UQuestConditionFocusActionType::OnFocusAction(UFocusAbilityBase* InAbility)
{
    const UClass* Class = InAbility ? InAbility->GetClass() : nullptr;
    // Classes are compared for equality, so an ability derived from a listed class doesn't count.
    // An empty list accepts any action, even a null one.
    const auto Listed = [Class](const TSubclassOf<UFocusAbilityBase>& Allowed) { return Allowed.Get() == Class; };
    if (AllowedAbilities.empty() || (Class && std::ranges::any_of(AllowedAbilities, Listed)))
    {
        Trigger();
    }
}

void UQuestConditionFocusActionType::OnChargedSlotsChanged(const FOnAttributeChangeData& Data)
{
    const UAbilitySystemComponent* Abilities = BoundAbilities.Get();
    // Only the new value counts, not the direction of the change: with a threshold of 2, going
    // from 1 to 2 triggers, and so does dropping from 3 to 2.
    if (Abilities && Data.NewValue >= ChargedSlotsThreshold(*Abilities))
    {
        Trigger();
    }
}

void UQuestConditionFocusActionType::OnReEvaluateCondition()
{
    if (EvaluateCondition())
    {
        Trigger();
        return;
    }
    // The first poll looks the world up and later ones stay with it, so that EndEvaluation can
    // find the timer. Without a world the polling stops here.
    UWorld* World = PollWorld.IsValid() ? PollWorld.Get() : QuestConditionWorld(*this);
    if (World)
    {
        PollWorld = World;
        // The timer fires once and each failed check sets it anew, so polling ends by itself after
        // a success.
        World->GetTimerManager().SetTimer(PollTimer, this, &ThisClass::OnReEvaluateCondition, PollInterval, false);
    }
}
