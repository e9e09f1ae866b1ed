#pragma once
// The player's project settings (configuration file "Game"): read once at start-up into the class default object,
// never written by the game.
#include "Abilities/GameplayEffect.h"
#include "Core/Name.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UCharacterAbilityConfig;
class UAnimInstance;
class UActorComponent;
class UAppearanceBase;
class UGameplayEffect;
class UOstraCharacterMovementProfile;
class UPlayerInputConfig;

class UPlayerConfigSettings : public UDeveloperSettings
{
    QS_CLASS(UPlayerConfigSettings, UDeveloperSettings)
public:
    // The input configuration; the player controller takes it when it is loaded and of this class.
    TSoftObjectPtr<UPlayerInputConfig> PlayerInputConfig;
    // Abilities granted to the player at start-up, beside those of its own ability configuration (none: nothing more).
    TSoftObjectPtr<UCharacterAbilityConfig> PlayerAbilityConfig;
    // The look a player character without its own default appearance is dressed in.
    TSoftObjectPtr<UAppearanceBase> DefaultPlayerAppearance;
    // The anim layer a player character without its own default layer links with its locomotion instance.
    TSoftClassPtr<UAnimInstance> DefaultPlayerAnimLayer;
    // The movement profile a player character without its own default profile pushes first.
    TSoftObjectPtr<UOstraCharacterMovementProfile> DefaultPlayerMovementProfile;
    // Applied while the player sprints, and once when a sprint ends.
    TSubclassOf<UGameplayEffect> SprintCostEffect;
    TSubclassOf<UGameplayEffect> SprintJustEndedEffect;
    // Components every player character is given beside its own, once each (a content class brings its settings):
    // the demo's traversal and motion warping. None: nothing more.
    std::vector<TSoftClassPtr<UActorComponent>> PlayerComponentClasses;
    // The motion-warping target and the notify that ends a traversal transition.
    FName TransitionWarpTargetName = FName("TransitionTarget");
    FName TransitionEndNotifyName = FName("TransitionEnd");
    // How many segments the blood bar has.
    FScalableFloat BloodSegments;
    TSubclassOf<UGameplayEffect> BloodFatigueEffect;
    bool CancelAbilitiesOnBloodFatigue = false;
    // Tags that interrupt focus mode.
    FGameplayTagContainer FocusInterruptingTags;
    // The tag that stands for each montage slot while a montage plays in it.
    std::map<FName, FGameplayTag> MontageSlotTags;
    // The combat indicator is drawn at NearScale up to NearDistance from the camera and at FarScale from
    // FarDistance on (units), linearly in between.
    float CombatIndicatorNearDistance = 300.0f;
    float CombatIndicatorFarDistance = 2000.0f;
    float CombatIndicatorNearScale = 1.0f;
    float CombatIndicatorFarScale = 0.3f;

    // The combat indicator's scale at Distance units from the camera; a far distance not beyond the near one gives
    // the near scale (no division by zero).
    float GetCombatIndicatorScale(float Distance) const;
};
