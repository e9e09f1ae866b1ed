#pragma once
// Two fighters facing each other on characters with meshes, anim instances and right-hand weapons: the attacker at
// the origin looking along +X, the defender 100 units ahead looking back. The tests set what each fighter's kind
// would decide (defence type, stub-AI routing, critical hits) and read what the exchange recorded.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/CombatAnimations.h"
#include "CombatTestFixture.h"
#include "Creatures/CreatureInterface.h"
#include "Framework/Character.h"
#include "NPCCombatComponent.h"
#include "Weapons/WeaponBase.h"

#include <gtest/gtest.h>

class UCombatAction;
class UCombatConfig;

// A fighter whose kind's decisions the test sets; the base's state and defence rules hold.
class UExchangeFighter : public TBaseRulesCombat<UNPCCombatComponent>
{
    QS_CLASS(UExchangeFighter, UNPCCombatComponent)
public:
    // The speeds and the reached actors a test stages rather than moves the fighter for.
    using UNPCCombatComponent::HitWindow;
    using UNPCCombatComponent::Pose;
    // The blend back after a targeting pause, which no content sets.
    using UNPCCombatComponent::TargetingPauseBlendOutSettings;
    bool UsesStubAI() const override { return bStub; }
    EDefenseType GetDefenseTypeForAttack(const FCombatNotifyData&, const FAttackData&) const override { return Defense; }
    UCombatComponentBase* GetTargetedEnemy() const override { return Targeted; }
    bool IsCriticalHitAgainst(UCombatComponentBase*, const FGameplayTagContainer&) const override { return bCritical; }
    bool IsInstantKillAgainst(UCombatComponentBase*, const FGameplayTagContainer&) const override { return bInstantKill; }
    void HitCreature(AActor* OtherActor, const FVector& ImpactPoint) override
    {
        CreaturesHit.push_back(OtherActor);
        UNPCCombatComponent::HitCreature(OtherActor, ImpactPoint);
    }
    UCombatAction* GetOmniBlockAction() const override { return OmniBlockAction ? OmniBlockAction : UNPCCombatComponent::GetOmniBlockAction(); }
    void ReactToHit(const FCombatNotifyData& AnimData, const FAttackData& AttackData, FAttackData& Response) override
    {
        ++Reactions;
        UNPCCombatComponent::ReactToHit(AnimData, AttackData, Response);
    }

    UAnimMontage* PickTauntMontage() override { return TauntMontage; }

    bool bStub = false;
    UAnimMontage* TauntMontage = nullptr;
    UCombatAction* OmniBlockAction = nullptr;
    EDefenseType Defense = EDefenseType::None;
    UCombatComponentBase* Targeted = nullptr;
    bool bCritical = false;
    bool bInstantKill = false;
    int32 Reactions = 0;
    std::vector<AActor*> CreaturesHit;
};

class AExchangeCharacter : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(AExchangeCharacter, ACharacter)
public:
    AExchangeCharacter();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// An actor without a combat component that is a creature; its ability system carries what the test adds.
class AExchangeCreature : public AActor, public IAbilitySystemInterface, public ICreatureInterface
{
    QS_CLASS(AExchangeCreature, AActor)
public:
    AExchangeCreature();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    FName GetCreatureType() const override { return FName("Wolf"); }
    bool IgnoresHits() const override { return bIgnoresHits; }
    void OnWeaponHit(FGameplayTag Kind, FGameplayTag Sound) override { WeaponHits.push_back(Kind); }
    UAbilitySystemComponent* AbilitySystem = nullptr;
    bool bIgnoresHits = false;
    std::vector<FGameplayTag> WeaponHits;
};

// Records the impacts it is told of.
class AExchangeWeapon : public AWeaponBase
{
    QS_CLASS(AExchangeWeapon, AWeaponBase)
public:
    void NotifyAttackImpact(const FAttackData&, const FAttackData& Response, const FVector&, bool bOnCreature) override { Impacts.push_back(bOnCreature); }
    FGameplayTagContainer GetWeaponGameplayTags() const override { return OwnTags; }
    std::vector<bool> Impacts;
    FGameplayTagContainer OwnTags;
};

struct FExchangeSide
{
    AExchangeCharacter* Character = nullptr;
    UExchangeFighter* Combat = nullptr;
    UAnimInstance* Anim = nullptr;
    AExchangeWeapon* Weapon = nullptr;
    UCombatAnimationConfig* Animations = nullptr;
};

class CombatExchangeTest : public CombatWorldTest
{
protected:
    void SetUp() override;
    // Runs before the fighters begin play, for configuration their BeginPlay reads.
    virtual void ArrangeConfig() {}

    FExchangeSide MakeSide(const FVector& Location, float Yaw, bool bPossessed);
    UCombatAction* MakeAction(ECombatActionType Type, EAttackStrength Strength = EAttackStrength::Light);
    // A montage of one second on the combat slot, with root motion, whose meta data selects it by the query and
    // names its animation type; AttackHit windows as (start, duration) pairs.
    UAnimMontage* MakeMontage(const FGameplayTagQuery& Query, std::vector<std::pair<float, float>> HitWindows = {}, UCombatAction* WindowAction = nullptr,
                              const char* Type = "Animation.Attack", float Length = 1.0f);
    // The attacker's attack on the defender as its notify window and record.
    FCombatNotifyData Window(EWeaponSwingDirection Direction = EWeaponSwingDirection::Left) const;
    FAttackData AttackOf(UCombatAction* Action, EWeaponSwingDirection Direction = EWeaponSwingDirection::Left) const;
    // Opens the attacker's AttackHit window (its state enters Active) with the action.
    void OpenWindow(UCombatAction* Action);
    void CloseWindow();
    void Overlap(AActor* Other, bool bFromHitbox = true);
    void Frame(float DeltaSeconds = 1.0f / 60.0f);
    int32 EffectsOn(const FExchangeSide& Side) const;
    // A registered tag; an unknown name fails the test (an invalid tag would compare equal to any other).
    static FGameplayTag Tag(const char* Name)
    {
        const FGameplayTag Found = FGameplayTag::RequestGameplayTag(FName(Name), false);
        if (!Found.IsValid())
        {
            ADD_FAILURE() << "unknown tag " << Name;
        }
        return Found;
    }

    UCombatConfig* Config = nullptr;
    UCombatAction* NoneAction = nullptr;
    UCombatAction* AttackParry = nullptr;
    UCombatAction* Block = nullptr;
    UCombatAction* Parry = nullptr;
    UCombatAction* OmniBlock = nullptr;
    UCombatAction* Swing = nullptr;
    FExchangeSide Attacker;
    FExchangeSide Defender;
    std::map<const UAbilitySystemComponent*, int32> Applied;
};
