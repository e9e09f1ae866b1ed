#pragma once
// The characters, abilities and effects of the focus-ability tests: a character with the game's attribute sets
// and a creature type, a targetable one, a focus ability whose kind and hooks the test sets, and a cooldown
// effect whose duration is set by the caller.
#include "Cinematic/CinematicCharacter.h"
#include "Components/CombatFaceHolder.h"
#include "Creatures/CreatureInterface.h"
#include "FocusAbilityBase.h"
#include "FocusAbilityTargetable.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "CharDevAttributeSet.h"
#include "Framework/Character.h"
#include "PlayerAttributeSet.h"

#include "EngineTestFixture.h"
#include "FocusAbilitiesSubsystem.h"
#include "Object/Class.h"

#include <ostream>
#include <vector>

class USkeletalMeshComponent;

// Failures name the outcome.
inline void PrintTo(EAbilityActivationOutcome Outcome, std::ostream* Out) { *Out << StaticEnum<EAbilityActivationOutcome>()->GetNameStringByValue(int64(Outcome)); }

class AFocusTestCharacter : public ACharacter, public IAbilitySystemInterface, public ICreatureInterface
{
    QS_CLASS(AFocusTestCharacter, ACharacter)
public:
    AFocusTestCharacter();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    FName GetCreatureType() const override { return CreatureType; }

    UAbilitySystemComponent* AbilitySystem = nullptr;
    UPlayerAttributeSet* Attributes = nullptr;
    UCharDevAttributeSet* CharDev = nullptr;
    FName CreatureType = FName("Human");
};

// A cinematic character of the fight with a face mesh of its own; it notes its cinematic calls and switches of
// its focus layers as "start", "stop", "layers on" and "layers off".
class AFocusTestCinematicCharacter : public ACinematicCharacter, public IAbilitySystemInterface, public ICombatFaceHolder
{
    QS_CLASS(AFocusTestCinematicCharacter, ACinematicCharacter)
public:
    AFocusTestCinematicCharacter();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAnimInstance* GetFaceAnimInstance() const override;
    void StartCinematic() override;
    void StopCinematic() override;
    void SetFocusAnimLayersActive(bool bActive) override { Calls.push_back(bActive ? "layers on" : "layers off"); }

    UAbilitySystemComponent* AbilitySystem = nullptr;
    USkeletalMeshComponent* FaceMesh = nullptr;
    std::vector<FString> Calls;
};

// Answers the focus system as the test sets it.
class AFocusTestTargetable : public AFocusTestCharacter, public IFocusAbilityTargetable
{
    QS_CLASS(AFocusTestTargetable, AFocusTestCharacter)
public:
    bool IsValidFocusTarget() const override { return bValidFocusTarget; }
    void SetIsFocusTargeted(bool) override {}
    bool CanDisplayFocusAbilityHpBar() const override { return true; }
    bool CanBeTargetedByAbilityType(EFocusAbilityType) const override { return bTargetableByAbilities; }
    bool IsBossCharacter() const override { return bBoss; }
    void EnablePostProcessMode(bool, int32) override {}
    void DisablePostProcessMode() override {}
    void GetTargetPromptLocation(FVector& OutLocation) const override { OutLocation = GetActorLocation(); }
    uint8 GetTargetPriority() const override { return 0; }

    bool bTargetableByAbilities = true;
    bool bBoss = false;
    bool bValidFocusTarget = true;
};

// A focus ability of the kind the test names, with the kinds' hooks answering as the test sets them.
class UFocusTestAbility : public UFocusAbilityBase
{
    QS_CLASS(UFocusTestAbility, UFocusAbilityBase)
public:
    EFocusAbilityType GetFocusAbilityType() const override { return Type; }
    bool IsRequiredItemEquipped(const AActor*) const override { return bWeaponEquipped; }
    bool IsAbilityPassive() const override { return bPassive; }
    float GetCooldownMultiplier(const UAbilitySystemComponent*) const override { return CooldownMultiplier; }
    bool GetShouldNotifyNpcsAboutAbilityStarted() const override { return bNotifyNpcs; }
    bool CheckActivationCost(AActor*, AActor*, const UAbilitySystemComponent*, EAbilityActivationOutcome& Outcome, EAbilityCostOutcomeMask& CostMask) const override
    {
        if (bCostsMet)
        {
            return true;
        }
        Outcome = EAbilityActivationOutcome::NotEnoughResources;
        CostMask = EAbilityCostOutcomeMask::NotEnoughHealth;
        return false;
    }
    // Back to the state of a fresh class default object.
    void Reset();

    EFocusAbilityType Type = EFocusAbilityType::Combat;
    bool bWeaponEquipped = true;
    bool bCostsMet = true;
    bool bPassive = false;
    float CooldownMultiplier = 1.0f;
    bool bNotifyNpcs = true;
};

// A duration effect of "ActiveFocusAbility.Cooldown.Duration" seconds.
class UFocusTestCooldownEffect : public UGameplayEffect
{
    QS_CLASS(UFocusTestCooldownEffect, UGameplayEffect)
public:
    UFocusTestCooldownEffect();
};

// The engine on the focus test map (system world settings, a player start) with the focus test content.
class FFocusMapTest : public FEngineTest
{
public:
    FString GetMapUrl() const override { return "/Game/Maps/FocusMap"; }
    void SetUp() override;
    void TearDown() override;
    UFocusAbilitiesSubsystem* Focus() const { return World()->GetSubsystem<UFocusAbilitiesSubsystem>(); }
};
