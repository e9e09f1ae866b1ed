#pragma once
// A simple focus action of the plan: once activated it waits for the combat focus component's target event,
// dashes the player at the target when it stands farther than the attack distance, makes the target NPC
// aggressive towards the player and rolls success or failure, which the designer's two events handle (ending the
// ability too). Game thread only.
#include "Abilities/GameplayAbility.h"
#include "Object/WeakObjectPtr.h"

class AActor;
class UAbilitySystemComponent;
class UAnimMontage;
class UCurveFloat;

class UFocusAttack : public UGameplayAbility
{
    QS_CLASS(UFocusAttack, UGameplayAbility)
public:
    // Starts waiting for "Player.Focus.Target" (that tag exactly, every time it comes).
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    // The target arrived: attack it at once when it is within MaxAttackDistance, else dash and attack after the
    // dash. A target without an ability system cancels the ability (what follows still runs).
    void OnTargetReceived(FGameplayEventData Payload);
    // The target NPC turns aggressive towards the player; then one draw of the shared generator in [0, 1):
    // below SuccessChance OnSuccess, else OnFailure.
    void Perform();

    // Outcomes; nothing by default.
    virtual void OnSuccess() {}
    virtual void OnFailure() {}

    // World units at or below which the attack needs no dash; also how far short of the target the dash stops.
    float MaxAttackDistance = 0.0f;
    // Chance, 0 to 1, of OnSuccess.
    float SuccessChance = 0.0f;
    // Played by the player while dashing.
    UAnimMontage* DashForwardMontage = nullptr;
    // Shapes the dash movement; without one the player does not move (the dash still takes its time).
    UCurveFloat* DashCurve = nullptr;
    // World units per second; the dash takes the distance beyond MaxAttackDistance over it (at once for 0 or
    // less).
    float DashSpeed = 0.0f;
    // The received target.
    AActor* TargetActor = nullptr;
    TWeakObjectPtr<UAbilitySystemComponent> TargetAbilitySystemComponent;

private:
    TWeakObjectPtr<AActor> Avatar;
};
