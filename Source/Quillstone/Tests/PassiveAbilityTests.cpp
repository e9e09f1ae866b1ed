/*
 * Runs passive and focus abilities on live ability systems and checks when they switch on and what
 * they report. Each test spawns its own actors and grants or applies what it needs, with the actor
 * info set or the player possessed first, because a passive reacts to the grant itself. The small
 * classes at the top stand in for game content: an ability that counts its activations, an actor
 * with a bare ability system, and a focus ability with known properties at two levels.
 */
#include "Abilities/PassiveGameplayAbility.h"
#include "Abilities/PassiveSupportFocusAbility.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "FocusAbilityBase.h"
#include "EngineTestFixture.h"
#include "VantrelAIGameplayEffect_Invulnerability.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/Actor.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
// Counts its activations and ends at once.
class UPassiveTestAbility : public UPassiveGameplayAbility
{
    QS_CLASS(UPassiveTestAbility, UPassiveGameplayAbility)
public:
    // Counts and does nothing more. It does not call EndAbility, so the instance stays active
    // until the test ends it.
    void ActivateAbility(FGameplayAbilitySpecHandle, const FGameplayAbilityActorInfo*, const FGameplayEventData*) override { ++Activations(); }
    static int32& Activations()
    {
        // One count for the whole process, shared by all instances, so a test has to reset it
        // before relying on it.
        static int32 Count = 0;
        return Count;
    }
};

class APassiveTestActor : public AActor
{
    QS_CLASS(APassiveTestActor, AActor)
public:
    APassiveTestActor() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// A focus ability whose level 2 has two effects naming one property.
class UPassiveTestFocusAbility : public UFocusAbilityBase
{
    QS_CLASS(UPassiveTestFocusAbility, UFocusAbilityBase)
public:
    UPassiveTestFocusAbility()
    {
        // Index 0 holds level 1. At level 2 the effects are read in order: Bonus is 2, then 3 from
        // the second effect, and Range stays at 300.
        Levels.resize(2);
        Levels[0].FocusAbilityGameplayEffects.resize(1);
        Levels[0].FocusAbilityGameplayEffects[0].CustomPropertiesMap = {{"Bonus", 1.0f}};
        Levels[1].FocusAbilityGameplayEffects.resize(2);
        Levels[1].FocusAbilityGameplayEffects[0].CustomPropertiesMap = {{"Bonus", 2.0f}, {"Range", 300.0f}};
        Levels[1].FocusAbilityGameplayEffects[1].CustomPropertiesMap = {{"Bonus", 3.0f}};
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UPassiveTestAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UPassiveTestFocusAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(APassiveTestActor, "QuillstoneTests")

namespace
{
using PassiveAbilityTest = FEngineTest;

TEST_F(PassiveAbilityTest, APassiveActivatesOnGrantAndAgainOnlyForANewAvatar)
{
    UPassiveTestAbility::Activations() = 0;
    auto* Owner = World()->SpawnActor<APassiveTestActor>();
    // Owner is its own avatar here. This comes before the grant, which needs an avatar to activate
    // the passive on.
    Owner->AbilitySystem->InitAbilityActorInfo(Owner, Owner);
    const FGameplayAbilitySpecHandle Handle = Owner->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UPassiveTestAbility::StaticClass(), 1));
    EXPECT_EQ(UPassiveTestAbility::Activations(), 1);
    const FGameplayAbilitySpec* Spec = Owner->AbilitySystem->FindAbilitySpecFromHandle(Handle);
    ASSERT_NE(Spec, nullptr);
    ASSERT_NE(Spec->GetPrimaryInstance(), nullptr);
    EXPECT_TRUE(Spec->GetPrimaryInstance()->IsActive());
    // Once it has ended, a new avatar switches it on again.
    Spec->GetPrimaryInstance()->EndAbility();
    auto* Other = World()->SpawnActor<APassiveTestActor>();
    // The owner stays the same and only the avatar changes, which is enough to raise the count
    // from 1 to 2.
    Owner->AbilitySystem->InitAbilityActorInfo(Owner, Other);
    EXPECT_EQ(UPassiveTestAbility::Activations(), 2);
}

TEST_F(PassiveAbilityTest, TheAIInvulnerabilityGrantsItsTagWhileActive)
{
    // The class default object serves as the effect, so these checks cover what its constructor
    // sets up.
    const auto* Effect = GetDefault<UVantrelAIGameplayEffect_Invulnerability>();
    EXPECT_EQ(Effect->DurationPolicy, EGameplayEffectDurationType::Infinite);
    ASSERT_EQ(Effect->GEComponents.size(), 1u);
    EXPECT_EQ(Effect->GEComponents[0]->GetFName(), FName("TargetTagsComponent"));
    auto* Target = World()->SpawnActor<APassiveTestActor>();
    Target->AbilitySystem->InitAbilityActorInfo(Target, Target);
    const FActiveGameplayEffectHandle Handle = Target->AbilitySystem->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Effect));
    EXPECT_TRUE(Target->AbilitySystem->HasMatchingGameplayTag(TAG_Effect_Invulnerability));
    // An infinite effect does not run out, so removing it by its handle is what takes the tag
    // away.
    Target->AbilitySystem->RemoveActiveGameplayEffect(Handle);
    EXPECT_FALSE(Target->AbilitySystem->HasMatchingGameplayTag(TAG_Effect_Invulnerability));
}

TEST_F(PassiveAbilityTest, ASupportAbilityReadsTheSupportedAbilitysPropertiesAtThePlayersLevelTheLaterEntryWinning)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    // The player is possessed before the ability is granted, so the ability starts out on a
    // character that has a controller.
    World()->GetFirstPlayerController()->Possess(Player);
    UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent();
    const FGameplayAbilitySpecHandle Handle = Abilities->GiveAbility(FGameplayAbilitySpec(UPassiveSupportFocusAbility::StaticClass()));
    auto* Support = Cast<UPassiveSupportFocusAbility>(Abilities->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
    ASSERT_NE(Support, nullptr);
    EXPECT_TRUE(Support->GetCustomPropertiesOfSupportAbility().empty()) << "no supported ability";
    Support->SourceActiveAbility = UPassiveTestFocusAbility::StaticClass();
    // Level 1 has a single effect, which gives Bonus 1 and no Range.
    EXPECT_EQ(Support->GetCustomPropertiesOfSupportAbility(), (std::map<FString, float>{{"Bonus", 1.0f}})) << "not granted: level 1";

    // Granting the supported ability at level 2 changes the answer without touching Support, so
    // the level is looked up on each call and not stored.
    Abilities->GiveAbility(FGameplayAbilitySpec(UPassiveTestFocusAbility::StaticClass(), 2));
    const std::map<FString, float> Expected{{"Bonus", 3.0f}, {"Range", 300.0f}};
    EXPECT_EQ(Support->GetCustomPropertiesOfSupportAbility(), Expected);
    // With null as the first argument the result is an empty map, even for an ability class that
    // has properties.
    EXPECT_TRUE(UPassiveSupportFocusAbility::GetCustomPropertiesOfAbility(nullptr, UPassiveTestFocusAbility::StaticClass()).empty());

    Support->AbilityType = EFocusAbilityType::Magic;
    // Asked through the interface, the ability reports the type set on this instance.
    EXPECT_EQ(Cast<IFocusAbilityInterface>(Support)->GetFocusAbilityType(), EFocusAbilityType::Magic);
}
} // namespace
