#pragma once
// What the combat code asks of montages: the combat meta data's type, overrides and custom blends, its first
// combat window of a kind, and the blend-time matrices between animation types.
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayAbilityTargetTypes.h"
#include "Animation/AnimInstance.h"
#include "CustomEnemiesEffects.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "VantrelCombatTypes.h"

class AActor;
class FAlphaBlend;
class UAbilitySystemComponent;
class UAnimInstance;
class UFocusAbilityBase;
class UFocusAttack;
class UGameplayEffect;
class UItemWeaponDataAsset;
class UNPCCombatComponent;
class UOstraAIStub;
class UStaticMesh;
struct FGameplayAttribute;
struct FTimerHandle;
class UAnimMontage;
class UAnimNotify_CombatNotifyState;
class UCombatAnimMetaData;
class UDataTable;
class UWorld;

// Angles are degrees unless named radians; an actor's location is its root's (the origin without one); horizontal
// means X and Y only.
class UCombatBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UCombatBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // --- geometry ---
    // Actor lies ahead of OtherActor's horizontal facing (a positive dot product); false for a missing actor.
    static bool IsActorInFrontOfOtherActor(const AActor* Actor, const AActor* OtherActor);
    // Actor lies to the left of OtherActor's horizontal facing; false for a missing actor.
    static bool IsActorLeftOriented(const AActor* Actor, const AActor* OtherActor);
    // The yaw towards TestActor less Instigator's yaw, in (-180, 180]; 0 for a missing actor.
    static float GetDeltaAngleToTestActor(const AActor* Instigator, const AActor* TestActor);
    // Where TestActor lies between -Angle (0) and +Angle (1) around the Instigator-to-FocusTarget direction, not
    // clamped; for an Angle of about 0: 1 when Angle <= the offset, else 0. 0 for a missing actor.
    static float GetPercentageValueInAngleBounds(const AActor* Instigator, const AActor* FocusTarget, float Angle, const AActor* TestActor);
    // Removes the actors outside the cone of AngleRadians around the direction to FocusTarget (the Instigator's
    // forward without one); nothing without an Instigator.
    static void FilterActorsInCone(const AActor* Instigator, const AActor* FocusTarget, std::vector<AActor*>& Actors, float AngleRadians);
    // The target data's actors ordered right to left as seen from PlayerLocation facing ForwardVectorRef (by the
    // cross product of the forward and the unit direction to each, descending; equal keys keep their order).
    static std::vector<AActor*> GetActorsSortedRightToLeftFromTargetData(const FGameplayAbilityTargetDataHandle& TargetData, const FVector& PlayerLocation,
                                                                         const FVector& ForwardVectorRef);
    // The combat service's nearest aggressive NPC the focus ability may target around ActorOrigin; none without
    // the service or a target.
    static AActor* FindNearestAliveTargetForAbility(const AActor* ActorOrigin, const UFocusAbilityBase* Ability);
    // Room to move the actor by Distance along RelativeDir (in the actor's own frame): its capsule, 20 units shorter
    // at each end so that the floor does not count, swept on the visibility channel ignoring the actor finds no
    // block. True for an actor without capsule; false without an actor or a world.
    static bool CheckSpaceForActor(const AActor* Actor, const FVector& RelativeDir, float Distance);

    // --- hit windows of the montage an NPC plays ---
    // World seconds at which the attack hit window open now, else the next, starts (ends with bEndTime); -1 without
    // a pawn, anim instance, montage or window, and for a paused montage (rate 0).
    static float GetHitWindowTime(const UOstraAIStub* AIStub, bool bEndTime);
    // The same for the montage's first parry-point notify; -1 when none.
    static float GetParryPointNotificationTime(const UOstraAIStub* AIStub);
    // The two NPCs' attack hit windows overlap by more than CoverThreshold of the shorter one (scaled by the
    // difficulty's AttackParryCoverWindowMultiplier) at both ends. False unless both agents have boards, are alive
    // and distinct, neither is in an unblockable attack, and both windows exist.
    static bool AreHitWindowsCover(float CoverThreshold, const UOstraAIStub* Attacker, const UOstraAIStub* Target);

    // --- montages ---
    // The play rate for the montage's animation type from the settings; 1 for other types and without meta data.
    static float GetPlayrateForMontage(const UAnimMontage* AnimMontage, const FMetricsScalingSettings& MetricsScalingSettings);
    // Pauses the montage now and resumes it after Time seconds (0: the combat configuration's BlockStopSwordTime),
    // once, through Timer (cleared first); nothing resumes when the anim instance is gone by then.
    // The factor that makes the montage's root motion cover its type's metric (the montage's own custom scale, when
    // 0 or more, replaces the metric): metric over the largest axis of its translation (of the "Random_" section
    // playing, when one does), times the montage's custom multiplier (1 when negative); the multiplier alone for
    // a metric of 0 or a translation of about 0.
    static float GetRootMotionScalingFromMontage(const UAnimInstance* AnimInstance, const UAnimMontage* AnimMontage,
                                                 const FMetricsScalingSettings& MetricsScalingSettings);
    static void PauseMontageOnTime(FTimerHandle& Timer, UAnimInstance* AnimInstance, UAnimMontage* MontageToPause, float Time);

    // --- conversions ---
    // "OstraAI.Direction.Left/Right/Top/Bottom" to the swing direction; None for any other tag.
    static EWeaponSwingDirection ComboTagToAttackSwingDirection(const FGameplayTag& InTag);
    // The mirrored direction's tag: Left gives Right, Right Left, Bottom Top, every other Bottom.
    static FGameplayTag GetReflectDamageDirectionTag(EWeaponSwingDirection SwingDirection);
    // The first "OstraAI.Direction" tag of the attack action the agent's board runs; empty without one.
    static FGameplayTag GetAttackDirectionTag(const UOstraAIStub* Stub);
    static bool AreInstantCombosEnabled() { return true; }
    // The SuccessChance of the focus attack class's default object; 0 without a class. Target is not read.
    static float GetFocusAttackSuccessChance(TSubclassOf<UFocusAttack> FocusAttack, const AActor* Target);
    // The weapon's mesh when it is loaded, else the BaseMesh of its weapon class's default object when that class is
    // loaded; none otherwise. Loads nothing.
    static UStaticMesh* GetWeaponStaticMesh(const UItemWeaponDataAsset* Weapon);
    // Sets the attribute's base value on the actor's ability system; nothing without one.
    // Shifts the active effect's start time by the seconds; nothing without the ability system.
    static void ModifyGameplayEffectStartTime(UAbilitySystemComponent* EffectOwnerASC, FActiveGameplayEffectHandle Handle, float StartTimeDiff);
    static void SetAttributeValue(AActor* AttributeOwner, const FGameplayAttribute& AttributeToSet, float AttributeValue);

    // --- routines of the focus abilities and of the combat code ---
    // The first local player's view holds the actor's root location, edges included; false without a player
    // controller, a viewport, or when the point is behind the camera.
    static bool IsActorOnScreen(const UObject* WorldContext, const AActor* Actor);
    // Applies (bEnabled) or removes by EffectsTag the entries' effects on the NPC, only for the entries whose
    // identification tag its ability system carries.
    static void ToggleCustomEnemyEffects(const std::vector<FCustomEnemiesEffects>& Entries, bool bEnabled, const UNPCCombatComponent* NPC);
    // Adds the NPC component's owner to the targets unless it is there already.
    static void CollectAggressiveNPCOwners(std::vector<AActor*>& OutTargets, const UNPCCombatComponent* NPC);
    // Loads the effect class asynchronously and then applies it, at level 1, to the component's own ability system;
    // nothing when the component is gone by then or the class is no gameplay effect.
    static void ApplyEffectClassWhenLoaded(const TSoftClassPtr<UGameplayEffect>& EffectClass, UCombatComponentBase* CombatComponent);

    // The montage's first combat meta data (of that class or a subclass); null without one.
    static const UCombatAnimMetaData* GetCombatMetaData(const UAnimMontage* Montage);
    // Its animation type; the empty tag without a montage or meta data.
    static FGameplayTag GetTagFromMontageData(const UAnimMontage* MontageToPlay);
    // The overrides; -1 without meta data (and as left at their defaults).
    static float GetCustomRootMotionMultiplayer(const UAnimMontage* MontageToPlay);
    static float GetCustomRootMotionScaleFromMontageData(const UAnimMontage* MontageToPlay);
    // The meta data's blend-in after a montage of the previous type; OutBlend is untouched without one.
    static bool GetCustomBlendForMontage(const UAnimMontage* MontageToPlay, const FGameplayTag& PreviousAnimTag, FAlphaBlend& OutBlend);
    // Its further tags hold "Combat.AdditiveHit" (or one below it).
    static bool IsAdditiveHit(const UAnimMontage* MontageToPlay);
    // The first combat window of the type over the montage's whole length; null when none.
    static UAnimNotify_CombatNotifyState* GetFirstNotify(ECombatNotifyType CombatNotifyType, const UAnimMontage* AnimMontage);
    // Seconds from the Old type's row (named by its tag's last part) to the New type's column: -1 without the row (also
    // for an empty Old, a missing matrix), 0 without the column. Columns compare ignoring case.
    static float GetBlendTimeForTags(const FGameplayTag& Old, const FGameplayTag& New, const UDataTable* BlendTimeMatrix);

    // Plays the montage with the blend-in of the world's matrices from the playing montage's type (none:
    // "Animation.NoAnimation") to its own: the global time, replaced by the custom matrix's when that is 0 or more,
    // written into the montage as a hermite-cubic blend; its own custom blend for the previous type replaces the whole
    // blend-in. A montage with "Random_" sections (ignoring case) starts in one of them. Answers the play's result;
    // 0 without an anim instance. The blend-in stays on the montage asset until the next play writes it.
    static float PlayMontageWithBlend(UAnimInstance* AnimInstance, const TSoftObjectPtr<UDataTable>& CustomBlendTimesMatrix, UAnimMontage* MontageToPlay,
                                      float InPlayRate, EMontagePlayReturnType ReturnValueType, float InTimeToStartMontageAt, bool bStopAllMontages);
    // Stops the montage (every montage when none) with the matrices' blend-out towards OutTag's type, else its own.
    static void StopMontageWithBlend(UAnimInstance* AnimInstance, const TSoftObjectPtr<UDataTable>& CustomBlendTimesMatrix, const FGameplayTag& OutTag,
                                     UAnimMontage* Montage = nullptr);
};

// "Animation.Attack" -> "Attack"; empty for the empty tag.
FString GetTagLastNamePart(const FGameplayTag& Tag);
// The world's global blend-time matrix and the custom one the reference names among the combat configuration's (by
// asset path, the combat service's loaded table at the same position); null when missing.
void ResolveBlendTimeMatrices(const UWorld* World, const TSoftObjectPtr<UDataTable>& CustomBlendTimesMatrix, const UDataTable*& OutGlobal, const UDataTable*& OutCustom);
