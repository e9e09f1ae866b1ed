#pragma once
// One dash of an AI-driven character: a montage, picked at random from its dash configuration, whose root motion is
// warped (the warp target "DashAbility") onto the event's location or onto a point relative to a target character.
// The warp window is a motion-warping notify state that the dash inserts into the montage between the chosen
// frames and removes again at every end of the ability, cancelled ones included, so the shared asset never keeps it.
#include "Core/Math.h"
#include "Data/EnemyConfig.h"
#include "Framework/TimerManager.h"
#include "OstraAIActionAbility.h"

class AQuillstoneCharacterBase;
class UAbilityTask_PlayMontageAndWait;
class UAnimMontage;
class UAnimNotifyState_MotionWarping;
class UMotionWarpingComponent;
class UQSAbilityTask_Tick;
class URootMotionModifier;

class UDashAbility : public UOstraAIActionAbility
{
    QS_CLASS(UDashAbility, UOstraAIActionAbility)
public:
    UDashAbility();

    TWeakObjectPtr<AQuillstoneCharacterBase> InstigatorCharacter;
    TWeakObjectPtr<AQuillstoneCharacterBase> TargetCharacter;
    // The warp window made for this dash (inserted into Montage while the ability runs).
    UAnimNotifyState_MotionWarping* AnimNotifyClass = nullptr;
    UAnimMontage* Montage = nullptr;
    UQSAbilityTask_Tick* TickTask = nullptr;
    UAbilityTask_PlayMontageAndWait* WaitTaskForMontage = nullptr;

    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    void EndAbility(bool bWasCancelled = false) override;

    void OnMontageFished();
    void OnMontageInterrupted();
    void OnRootMotionModifierActivate(UMotionWarpingComponent* Component, URootMotionModifier* Modifier);
    void OnRootMotionModifierDeactivate(UMotionWarpingComponent* Component, URootMotionModifier* Modifier);
    void TickDash(float DeltaTime);

    // The montage index for Count montages and a draw of the shared generator (0 to 32767): min(int(r × Count),
    // Count − 1) with r = Draw / 32767, moved on by one (wrapping) when it repeats LastIndex and Count > 1.
    // INDEX_NONE without montages.
    static int32 ChooseMontageIndex(int32 Count, int32 LastIndex, int32 Draw);
    // The config the dash uses: an override handed with the event (the AI's kind for an AI-driven character, an
    // attack pattern's for any other), else the character's own: for a character without AI, its NPC combat
    // component's enemy configuration's; no montages without one.
    static FDashConfig ChooseDashConfig(const AQuillstoneCharacterBase& Instigator, const UObject* OptionalObject);

    // --- read by tests ---
    int32 GetMontageIndex() const { return MontageIndex; }
    int32 GetNotifyIndex() const { return NotifyIndex; }
    bool IsWarpActive() const { return bWarpActive; }

private:
    void UpdateWarpTarget(const FVector& Location, const FRotator& Rotation) const;
    UMotionWarpingComponent* GetWarping() const;

    bool bHasTargetData = false;
    bool bWarpActive = false;
    int32 MontageIndex = INDEX_NONE;
    int32 NotifyIndex = INDEX_NONE;
    // The index used by this character's last dash (one ability instance per character).
    int32 LastMontageIndex = INDEX_NONE;
    bool bDontFollowPlayerCameraDuringDash = false;
    // This dash stopped the instigator's camera following; its end restores it.
    bool bCameraFollowingStopped = false;
    // Inside EndAbility (the window's end may ask for it again).
    bool bEnding = false;
    bool bDisablePlayerRotationTowardsCharacter = false;
    float ExtraDelayBeforeReenablingPlayerRotation = 0.0f;
    FVector2D DesiredOffset;
    FVector RelativeDestination;
    FVector TargetLocation;
    FTransform TargetTransform;
    FTimerHandle RotationTimer;
};
