/*
 * Builds the fight the focus ability tests run in: a possessed hero, a focus service reading a
 * config made for the test, and NPC targets spawned on request. SetUp brings up the base world
 * first, then joins the hero's ability system, combat component and player stub by hand.
 * SpawnTarget wires an NPC the same way and can turn it against the hero, so it needs a finished
 * SetUp. AppliedTo records applied effect specs in a map the whole fixture shares, and TearDown
 * empties that map before the world goes.
 */
#include "CombatFocusActivationFixture.h"
#include "CharDevAttributeSet.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PlayerAttributeSet.h"
#include "VampireAttributeSet.h"
#include "VantrelFocusConfig.h"

QS_IMPLEMENT_CLASS(ACombatFocusTestCharacter, "VantrelCombatTests", [](auto& C) {
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<ICreatureInterface>();
    C.template Interface<IFocusAbilityTargetable>();
    C.template Interface<IFocusAbilityHpBarProvider>();
})
QS_IMPLEMENT_CLASS(UCombatFocusTestPlayerCombat, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UCombatFocusTestNpcCombat, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UCombatFocusTestAbility, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UCombatFocusTestEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UCombatFocusTestPeriodicEffect, "VantrelCombatTests")

ACombatFocusTestCharacter::ACombatFocusTestCharacter()
{
    // The hero and the NPC targets are both this class, so both carry the same three attribute
    // sets.
    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UPlayerAttributeSet>("Player"));
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharDevAttributeSet>("CharDev"));
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UVampireAttributeSet>("Vampire"));
}

UCombatFocusTestPeriodicEffect::UCombatFocusTestPeriodicEffect()
{
    DurationPolicy = EGameplayEffectDurationType::HasDuration;
    Period = FScalableFloat(0.5f);
}

void CombatFocusAbilityTest::SetUp()
{
    CombatWorldTest::SetUp();
    FocusConfig = NewObject<UVantrelFocusConfig>(World());
    if (UFocusAbilitiesSubsystem* Subsystem = Focus())
    {
        Subsystem->Config = FocusConfig;
    }
    Hero = World()->SpawnActor<ACombatFocusTestCharacter>();
    // Possession comes before the actor info is initialised, so the ability system is set up for a
    // hero that already has its controller.
    World()->GetFirstPlayerController()->Possess(Hero);
    Hero->AbilitySystem->InitAbilityActorInfo(Hero, Hero);
    HeroCombat = Cast<UCombatFocusTestPlayerCombat>(Hero->AddComponentByClass(UCombatFocusTestPlayerCombat::StaticClass()));
    // The component is added at run time, so its links to the ability system and the combat
    // subsystem are set here by hand.
    HeroCombat->ParentAbilitySystemComponent = Hero->AbilitySystem;
    HeroCombat->CombatSubsystem = Combat();
    PlayerStub->Pawn = Hero;
}

void CombatFocusAbilityTest::TearDown()
{
    // The keys are raw pointers to ability systems owned by the world's actors, so the map is
    // emptied while they still exist.
    Applied.clear();
    CombatWorldTest::TearDown();
}

FCombatFocusTarget CombatFocusAbilityTest::SpawnTarget(const FVector& Offset, bool bAggressive)
{
    FCombatFocusTarget Target;
    Target.Character = World()->SpawnActor<ACombatFocusTestCharacter>(nullptr, FTransform(FRotator(), Offset));
    Target.Character->AbilitySystem->InitAbilityActorInfo(Target.Character, Target.Character);
    // The maximum is raised first so that health is not set above it.
    SetAttribute(Target.Character->AbilitySystem, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    SetAttribute(Target.Character->AbilitySystem, UCharacterBaseAttributeSet::GetHealthAttribute(), 100.0f);
    Target.Combat = Cast<UCombatFocusTestNpcCombat>(Target.Character->AddComponentByClass(UCombatFocusTestNpcCombat::StaticClass()));
    Target.Combat->ParentAbilitySystemComponent = Target.Character->AbilitySystem;
    Target.Stub = NewObject<UTestAIStub>(World());
    Target.Stub->Pawn = Target.Character;
    Target.Stub->Location = Offset;
    Target.Combat->AIStub = Target.Stub;
    if (bAggressive)
    {
        Target.Combat->AggresiveTowards = Hero;
        Target.Combat->SetAttitude(ECharacterAttitude::Aggressive);
        // The subsystem is told last, when both the attitude and its object are in place.
        Combat()->OnNPCAttitudeChanged(Target.Combat);
    }
    return Target;
}

void CombatFocusAbilityTest::SetTargets(UFocusAbilityBase* Ability, const std::vector<AActor*>& Targets) const
{
    FGameplayAbilityTargetDataHandle Data;
    // All targets go into one actor array, so they are found under index 0 of the cache.
    Data.Add(FGameplayAbilityTargetData::MakeActorArray(Targets));
    Ability->SetTargetDataCache(Data);
}

void CombatFocusAbilityTest::SetAttribute(UAbilitySystemComponent* AbilitySystem, const FGameplayAttribute& Attribute, float Value)
{
    AbilitySystem->SetNumericAttributeBase(Attribute, Value);
}

std::vector<FGameplayEffectSpec>& CombatFocusAbilityTest::AppliedTo(UAbilitySystemComponent* AbilitySystem)
{
    // The first call for an ability system creates its entry and binds one listener; later calls
    // find the entry and do not bind again. Effects applied before the first call are not
    // recorded. The returned reference stays good while other systems are added, because map nodes
    // do not move.
    if (Applied.find(AbilitySystem) == Applied.end())
    {
        Applied[AbilitySystem];
        AbilitySystem->OnGameplayEffectAppliedDelegateToSelf.AddLambda(
            [this, AbilitySystem](UAbilitySystemComponent*, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle) { Applied[AbilitySystem].push_back(Spec); });
    }
    return Applied[AbilitySystem];
}
