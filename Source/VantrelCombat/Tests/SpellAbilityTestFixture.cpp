/*
 * Builds the hero that the spell tests share. Its constructor gives it a root and an ability
 * system holding the base and the character-development attributes; SetUp then spawns it and lets
 * the first player controller possess it. The attribute helper writes through that hero, so it
 * works only after SetUp has run.
 */
#include "SpellAbilityTestFixture.h"
#include "CharDevAttributeSet.h"
#include "CharacterBaseAttributeSet.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ASpellTestHero, "VantrelCombatTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(USpellTestEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(USpellUnderTest, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UCombatAbilityUnderTest, "VantrelCombatTests")

ASpellTestHero::ASpellTestHero()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterBase"));
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharDevAttributeSet>("CharDevAttributeSet"));
}

void SpellAbilityTest::SetUp()
{
    CombatWorldTest::SetUp();
    Hero = World()->SpawnActor<ASpellTestHero>();
    World()->GetFirstPlayerController()->Possess(Hero);
}

void SpellAbilityTest::SetAttribute(const FGameplayAttribute& Which, float Value) const { Hero->AbilitySystem->SetNumericAttributeBase(Which, Value); }

FGameplayAbilityTargetDataHandle SpellAbilityTest::TargetsOf(const std::vector<AActor*>& Actors)
{
    FGameplayAbilityTargetDataHandle Handle;
    // All actors go into one entry, so a handler that reads only Get(0) sees the whole list.
    Handle.Add(FGameplayAbilityTargetData::MakeActorArray(Actors));
    return Handle;
}
