/*
 * Logs how the player's focus mode is used and what each focus ability does to its target. Three
 * sources feed it: the focus component's script events, the focus subsystem's ability start and
 * finish, and a gameplay tag on the other actors. Watch visits the world's actors and gives each
 * one either the component listener or the tag handler. Charges at entry and health at ability
 * start are kept between events, so that later lines can print the difference.
 */
#include "FocusLog.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatFocusComponent.h"
#include "Core/Log.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityBase.h"
#include "Framework/Actor.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/WeakObjectPtr.h"
#include "PlayerAttributeSet.h"
#include "VantrelCharacterTags.h"

#include <map>
#include <memory>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneFocus);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneFocus, Log);

namespace
{
FString NameOf(const AActor* Actor) { return Actor ? Actor->GetName() : FString("none"); }

UAbilitySystemComponent* AbilitiesOf(const AActor* Actor) { return Actor ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true) : nullptr; }

// An actor without an ability system, or no actor at all, reads as 0, so callers can print the
// result without a check.
float ActorHealth(const AActor* Actor)
{
    const UAbilitySystemComponent* Abilities = AbilitiesOf(Actor);
    return Abilities ? Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) : 0.0f;
}

float Charges(const AActor* Actor)
{
    const UAbilitySystemComponent* Abilities = AbilitiesOf(Actor);
    return Abilities ? Abilities->GetNumericAttribute(UPlayerAttributeSet::GetChargedActionSlotsAttribute()) : 0.0f;
}

FString AbilityName(const UFocusAbilityBase* Ability) { return Ability ? Ability->GetName().ToString() : FString("none"); }

// The component's events are script delegates, bound by object and function name: one listener for the run.
struct FFocusComponentListener
{
    // Gives the delegates an identity for this plain struct, which is no UObject: its own address.
    // The listener therefore has to outlive its bindings, which the static in FollowFocusComponent
    // provides.
    FDelegateOwner GetDelegateOwner() const
    {
        FDelegateOwner Owner;
        Owner.Object = this;
        return Owner;
    }

    void OnEntered()
    {
        // Used without a null check here and in the other handlers, since the events come from the
        // component that Focus points to.
        const UCombatFocusComponent* Component = Focus.Get();
        // What the plan's execution spent is measured from the charges focus mode opened with.
        ChargesAtEntry = Charges(Component->GetOwner());
        QS_LOG(LogQuillstoneFocus, Display, "Focus mode entered: mode %s, target %s, %.0f charges",
               StaticEnum<EFocusAbilitiesMode>()->GetNameStringByValue(int64(Component->GetCurrentFocusAbilitiesMode())).c_str(),
               NameOf(Component->GetTargetedActor()).c_str(), ChargesAtEntry);
    }
    void OnExited() { QS_LOG(LogQuillstoneFocus, Display, "Focus mode left"); }
    void OnTargetingStarted()
    {
        // SlowmoAmount is the part of normal speed taken away, so 0.95 is logged as a dilation of
        // 0.0500.
        QS_LOG(LogQuillstoneFocus, Display, "Focus targeting started: requested time dilation %.4f", 1.0f - Focus.Get()->SlowmoAmount);
    }
    void OnTargetingEnded() { QS_LOG(LogQuillstoneFocus, Display, "Focus targeting ended"); }
    void OnSubmitted(UFocusAbilityBase* Ability)
    {
        QS_LOG(LogQuillstoneFocus, Display, "Focus action submitted: %s on %s", AbilityName(Ability).c_str(), NameOf(Focus.Get()->GetTargetedActor()).c_str());
    }
    void OnExecutionStarted()
    {
        const UCombatFocusComponent* Component = Focus.Get();
        // Spent is the difference from the charges at entry: entering with 3 and having 1 now logs
        // "2 charges spent, 1 left". It depends on OnEntered having run first.
        const float Left = Charges(Component->GetOwner());
        QS_LOG(LogQuillstoneFocus, Display, "Focus plan execution started: %d actions, %.0f charges spent, %.0f left", int32(Component->PlannedActions.size()),
               ChargesAtEntry - Left, Left);
    }

    TWeakObjectPtr<UCombatFocusComponent> Focus;
    // Written by OnEntered and read by OnExecutionStarted; it keeps its value until focus mode is
    // entered again.
    float ChargesAtEntry = 0.0f;
};

void FollowFocusComponent(UCombatFocusComponent& Focus)
{
    static FFocusComponentListener Listener;
    // Set before the bindings, as the handlers read it. The listener is shared by the whole run,
    // so a later call, as after a map load, points it at the new component.
    Listener.Focus = &Focus;
    using FVoid = TScriptDelegate<void()>;
    Focus.OnFocusModeEnteredDelegate.Add(FVoid::Create(&Listener, FName("OnEntered"), &FFocusComponentListener::OnEntered));
    Focus.OnFocusModeExitedDelegate.Add(FVoid::Create(&Listener, FName("OnExited"), &FFocusComponentListener::OnExited));
    Focus.OnCombatFocusStart.Add(FVoid::Create(&Listener, FName("OnTargetingStarted"), &FFocusComponentListener::OnTargetingStarted));
    Focus.OnCombatFocusEnd.Add(FVoid::Create(&Listener, FName("OnTargetingEnded"), &FFocusComponentListener::OnTargetingEnded));
    Focus.OnActionSubmitted.Add(TScriptDelegate<void(UFocusAbilityBase*)>::Create(&Listener, FName("OnSubmitted"), &FFocusComponentListener::OnSubmitted));
    Focus.OnPlanExecutionStartedDelegate.Add(FVoid::Create(&Listener, FName("OnExecutionStarted"), &FFocusComponentListener::OnExecutionStarted));
}

void FollowFocusService(UFocusAbilitiesSubsystem& Service)
{
    // Shared by the two handlers below and owned by them together, so it lives as long as either
    // binding does. The ability is the key, which lets several abilities run at once without
    // mixing up their health values.
    auto HealthBefore = std::make_shared<std::map<const UFocusAbilityBase*, std::pair<FString, float>>>();
    TWeakObjectPtr<UFocusAbilitiesSubsystem> Weak(&Service);
    Service.OnCombatFocusAbilityStarted.AddWeakLambda(&Service, [HealthBefore](UFocusAbilityBase* Ability) {
        // The plan turns the focus target to the action's main target before it activates the ability.
        const AActor* Owner = Ability ? Ability->GetAvatarActorFromActorInfo() : nullptr;
        const UCombatFocusComponent* Focus = Owner ? Owner->FindComponentByClass<UCombatFocusComponent>() : nullptr;
        // The target at the start is the one the focus component holds, while the finish handler
        // asks the ability for its main target. The two health values belong together only if both
        // name the same actor.
        const AActor* Target = Focus ? Focus->GetTargetedActor() : nullptr;
        (*HealthBefore)[Ability] = {NameOf(Target), ActorHealth(Target)};
        QS_LOG(LogQuillstoneFocus, Display, "Focus ability started: %s on %s, health %.1f", AbilityName(Ability).c_str(), NameOf(Target).c_str(), ActorHealth(Target));
    });
    Service.OnCombatFocusAbilityFinished.AddWeakLambda(&Service, [HealthBefore](UFocusAbilityBase* Ability) {
        const AActor* Target = Ability ? Ability->GetMainTarget() : nullptr;
        const auto Before = HealthBefore->find(Ability);
        // A finish without a recorded start prints 0.0 as the health before.
        const float Start = Before != HealthBefore->end() ? Before->second.second : 0.0f;
        // Stays 0 when no ability was passed, as the lookup below is then skipped.
        float CooldownSeconds = 0.0f;
        if (Ability)
        {
            Ability->GetRemainingCooldown(Ability->GetAvatarActorFromActorInfo(), CooldownSeconds);
        }
        QS_LOG(LogQuillstoneFocus, Display, "Focus ability finished: %s on %s, health %.1f -> %.1f, cooldown left %.1f s", AbilityName(Ability).c_str(),
               NameOf(Target).c_str(), Start, ActorHealth(Target), CooldownSeconds);
        // Removed once reported, so the map holds only running abilities and a later one at the
        // same address does not meet an old value.
        HealthBefore->erase(Ability);
    });
}

// Ability mode marks each target with "Character.State.TargetedByFocusAbility" while it lasts.
void FollowAbilityMode(AActor& Actor)
{
    UAbilitySystemComponent* Abilities = AbilitiesOf(&Actor);
    if (!Abilities)
    {
        return;
    }
    // Copied into the handler, which then needs no access to the actor when the tag changes.
    const FString Name = Actor.GetName();
    // The count tells the direction: above 0 the tag is present and the line says "entered" and
    // "has"; at 0 it is gone and the line says "left" and "lost".
    Abilities->RegisterGameplayTagEvent(TAG_Character_State_TargetedByFocusAbility).AddWeakLambda(Abilities, [Name](FGameplayTag Tag, int32 Count) {
        QS_LOG(LogQuillstoneFocus, Display, "Ability mode %s: %s %s %s", Count > 0 ? "entered" : "left", Name.c_str(), Count > 0 ? "has" : "lost",
               Tag.ToString().c_str());
    });
}
} // namespace

void QuillstoneFocusLog::Watch(UWorld* World)
{
    if (!World)
    {
        return;
    }
    // A world without this service still gets its actors followed below.
    if (UFocusAbilitiesSubsystem* Service = World->GetSubsystem<UFocusAbilitiesSubsystem>())
    {
        FollowFocusService(*Service);
    }
    // Covers the actors that exist at the time of the call. One with a focus component is followed
    // as the user of focus mode and gets no tag handler; the rest are followed as possible
    // targets, and FollowAbilityMode drops those without an ability system.
    World->ForEachActor(AActor::StaticClass(), [](AActor* Actor) {
        if (auto* Focus = Actor->FindComponentByClass<UCombatFocusComponent>())
        {
            FollowFocusComponent(*Focus);
        }
        else
        {
            FollowAbilityMode(*Actor);
        }
    });
}
