/*
 * Supplies the actors and the world for the cue tests. Service doubles go in before the base
 * fixture's set-up and come out after its tear-down, so the world meets the doubles for its whole
 * life. Characters and props create their ability system in the constructor, which lets a test
 * reach it right after the spawn. Effect checks filter the world's spawn records by system and
 * turn parameter sets into text that can be compared.
 */
#include "CueTestFixture.h"
#include "AIDoubles.h"
#include "CharacterBaseAttributeSet.h"
#include "FocusAbilitiesSubsystem.h"
#include "GamepadVibrationDouble.h"
#include "QuestSystemDouble.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCueTestCombat, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UCueTestAttributeSet, "VantrelCombatTests", [](auto& C) { QS_PROPERTY(C, Essence); })
QS_IMPLEMENT_CLASS(ACueTestCharacter, "VantrelCombatTests", [](auto& C) {
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<ICreatureInterface>();
    C.template Interface<ICombatComponentGetterInterface>();
})
QS_IMPLEMENT_CLASS(ACueTestProp, "VantrelCombatTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

EDefenseType UCueTestCombat::ReactToCustomHit(FGameplayTagContainer Tags, AActor* Caster, EWeaponSwingDirection InHitDirection, bool bIsBlockable, float ParryWindow)
{
    // A null caster is written as "none". With no tags, a null caster, direction 0, not blockable
    // and a window of 0.25, the entry ends in "caster none dir 0 blockable 0 parry 0.25".
    // Temporary strings live until the end of the whole statement, so their c_str pointers hold
    // during formatting.
    Reactions.push_back(QS::Printf("%s caster %s dir %d blockable %d parry %g", Tags.ToStringSimple().c_str(), Caster ? Caster->GetName().c_str() : "none",
                                   int32(InHitDirection), int32(bIsBlockable), ParryWindow));
    return EDefenseType::None;
}

ACueTestCharacter::ACueTestCharacter()
{
    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCueTestAttributeSet>("CueTestSet"));
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterBase"));
    Combat = CreateDefaultSubobject<UCueTestCombat>("Combat");
}

ACueTestProp::ACueTestProp()
{
    // The root gives the prop a location. No attribute set is added here, so a test that needs
    // attributes must add one itself.
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
}

void CueWorldTest::SetUp()
{
    std::vector<const UClass*> Replaced = {UOstraAISubsystem::StaticClass(), UQuestSystemInterface::StaticClass()};
    if (!WithFocusService())
    {
        // Listed as replaced while no double stands in for it, which is how the world ends up
        // without the service.
        Replaced.push_back(UFocusAbilitiesSubsystem::StaticClass());
    }
    FServiceDoubles::Install({UTestAISubsystem::StaticClass(), UTestQuestSystem::StaticClass(), UTestGamepadVibration::StaticClass()}, Replaced);
    FEngineTest::SetUp();
    // Checks that the replacement took effect both ways. A fatal failure in SetUp keeps the test
    // body from running.
    ASSERT_EQ(Focus() != nullptr, WithFocusService());
}

void CueWorldTest::TearDown()
{
    FEngineTest::TearDown();
    // Reverse order of SetUp: the world is torn down while its doubles are still installed.
    FServiceDoubles::Uninstall();
}

ACueTestCharacter* CueWorldTest::SpawnCreature(FName CreatureType, const FVector& Location)
{
    auto* Character = World()->SpawnActor<ACueTestCharacter>(nullptr, FTransform(FRotator(), Location));
    // Set after the spawn, so code that runs during the spawn still sees the default name.
    Character->CreatureType = CreatureType;
    return Character;
}

UFocusAbilitiesSubsystem* CueWorldTest::Focus() const { return World()->GetSubsystem<UFocusAbilitiesSubsystem>(); }

std::vector<const FNiagaraSpawnRecord*> CueWorldTest::SpawnsOf(const UNiagaraSystem* System) const
{
    std::vector<const FNiagaraSpawnRecord*> Result;
    for (const FNiagaraSpawnRecord* Record : Spawns())
    {
        // Matches by pointer, so two systems with equal content stay apart. The result borrows the
        // records and keeps their order.
        if (Record->System == System)
        {
            Result.push_back(Record);
        }
    }
    return Result;
}

std::vector<FString> CueWorldTest::Describe(const std::vector<FNiagaraParameterSet>& Sets)
{
    std::vector<FString> Lines;
    for (const FNiagaraParameterSet& Set : Sets)
    {
        Lines.push_back(Set.Describe());
    }
    return Lines;
}
