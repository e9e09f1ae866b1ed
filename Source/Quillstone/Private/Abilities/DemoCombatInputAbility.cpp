/*
 * Connects the player's input tags to the combat component. When an avatar is set, each input tag
 * gets a listener that passes the tag's count to a small handler, which toggles hand-to-hand mode,
 * queues a light attack or sets the block. A positive count is a press and zero is a release. The
 * same step attaches listeners that log the component's state, stance, activation and attacks.
 */
#include "Abilities/DemoCombatInputAbility.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimMontage.h"
#include "Components/PlayerCombatComponent.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "VantrelPlayerTags.h"

QS_IMPLEMENT_CLASS(UDemoCombatInputAbility, "Quillstone")

QS_DECLARE_LOG_CATEGORY(LogDemoCombat);
QS_DEFINE_LOG_CATEGORY(LogDemoCombat, Log);

namespace
{
template <typename E> FString EnumName(E Value) { return StaticEnum<E>()->GetNameStringByValue(int64(Value)); }
} // namespace

void UDemoCombatInputAbility::OnHandToHandInput(UPlayerCombatComponent& Combat, int32 Count)
{
    // Without this test letting go of the key would toggle the mode straight back.
    if (Count <= 0)
    {
        return;
    }
    Combat.ToggleHandToHand();
    // The toggle can lead either way; weapons are spawned only when it left the component active
    // in fistfight mode.
    if (Combat.IsActive() && Combat.IsInFistfightMode())
    {
        Combat.SpawnHandToHandWeapons();
        QS_LOG(LogDemoCombat, Display, "Player combat mode: %s, %d weapons", EnumName(Combat.GetCombatMode()).c_str(), int32(Combat.GetWeaponState().SpawnedWeapons.size()));
    }
}

void UDemoCombatInputAbility::OnLightAttackInput(UPlayerCombatComponent& Combat, int32 Count)
{
    if (Count > 0)
    {
        Combat.QueueAttack(FGameplayTagContainer());
    }
}

// The block follows the key while it is held, so here the release matters as much as the press: a
// count of 0 drops the desired block.
void UDemoCombatInputAbility::OnBlockInput(UPlayerCombatComponent& Combat, int32 Count) { Combat.SetDesiredBlockState(Count > 0); }

void UDemoCombatInputAbility::OnAvatarSet(const FGameplayAbilityActorInfo* ActorInfo, const FGameplayAbilitySpec& Spec)
{
    UAbilitySystemComponent* AbilitySystem = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr;
    AActor* Avatar = ActorInfo ? ActorInfo->AvatarActor.Get() : nullptr;
    UPlayerCombatComponent* Combat = Avatar ? Avatar->FindComponentByClass<UPlayerCombatComponent>() : nullptr;
    // The null tests come first, so a null ability system is never looked up in Bound. Wiring the
    // same one twice would run the handlers twice, and one press would toggle hand-to-hand on and
    // off again.
    if (!AbilitySystem || !Combat || Bound[AbilitySystem])
    {
        return;
    }
    Bound[AbilitySystem] = true;
    TWeakObjectPtr<UPlayerCombatComponent> WeakCombat(Combat);
    const std::pair<FGameplayTag, void (*)(UPlayerCombatComponent&, int32)> Inputs[] = {
        {TAG_Player_Input_HandToHand, &OnHandToHandInput}, {TAG_Player_Input_LightAttack, &OnLightAttackInput}, {TAG_Player_Input_Block, &OnBlockInput}};
    for (const auto& [Tag, Handler] : Inputs)
    {
        // Handler is copied into the lambda because Inputs is a local array that is gone by the
        // time a tag changes.
        AbilitySystem->RegisterGameplayTagEvent(Tag).AddWeakLambda(Combat, [WeakCombat, Handler](FGameplayTag, int32 Count) {
            if (UPlayerCombatComponent* Target = WeakCombat.Get())
            {
                Handler(*Target, Count);
            }
        });
    }
    // The log of the demo: the component's state changes, stances and performed attacks.
    auto LastState = std::make_shared<ECombatState>(Combat->GetCurrentState());
    // The event brings only the new state. The previous one lives in a shared value owned by the
    // lambda, since the local variable does not outlast this call.
    Combat->Events.OnCombatStateChangedNative.AddWeakLambda(Combat, [LastState](ECombatState NewState) {
        QS_LOG(LogDemoCombat, Display, "Player combat state: %s -> %s", EnumName(*LastState).c_str(), EnumName(NewState).c_str());
        *LastState = NewState;
    });
    Combat->Events.OnCombatStanceChanged.AddWeakLambda(Combat, [](EWeaponAnimationType Type) {
        QS_LOG(LogDemoCombat, Display, "Player combat stance: %s", EnumName(Type).c_str());
    });
    Combat->OnComponentActivated.AddWeakLambda(Combat, [](UActorComponent*, bool) {
        QS_LOG(LogDemoCombat, Display, "Player combat component: active");
    });
    Combat->OnComponentDeactivated.AddWeakLambda(Combat, [](UActorComponent*) {
        QS_LOG(LogDemoCombat, Display, "Player combat component: inactive");
    });
    Combat->Events.OnAttackPerformedNative.AddWeakLambda(Combat, [](const FAttackData& Attack) {
        QS_LOG(LogDemoCombat, Display, "Player attack: direction %s, type %s, montage %s", EnumName(Attack.Direction).c_str(), EnumName(Attack.AttackType).c_str(),
               Attack.PlayedAttackMontage ? Attack.PlayedAttackMontage->GetName().c_str() : "none");
    });
}
