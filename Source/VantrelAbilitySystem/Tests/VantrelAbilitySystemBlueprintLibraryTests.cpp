/*
 * Checks the static library functions that answer questions about active effects, effect specs,
 * montage sections and bone transforms. Most tests pair a real answer with the neutral one given
 * for a stale handle, a null pointer or an empty spec. Small actor, effect and ability classes
 * supply the data, and their class default objects serve as the expected results. Tests that need
 * a running world use the engine fixture; the others work on objects and class defaults alone.
 */
#include "VantrelAbilitySystemBlueprintLibrary.h"
#include "VantrelPersistentGEComponent.h"
#include "EngineTestFixture.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Animation/AnimMontage.h"
#include "Core/Random.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
// Carries an ability system and nothing else, enough to own an effect or to act as an effect's
// source.
class ALibraryTestActor : public AActor
{
    QS_CLASS(ALibraryTestActor, AActor)
public:
    ALibraryTestActor() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

class ULibraryTestPersistentEffect : public UGameplayEffect
{
    QS_CLASS(ULibraryTestPersistentEffect, UGameplayEffect)
public:
    // The order of the two components matters: the persistent one is added second, and a test
    // below expects to find it at index 1.
    ULibraryTestPersistentEffect()
    {
        DurationPolicy = EGameplayEffectDurationType::HasDuration;
        DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(10.0f));
        AddComponent<UAssetTagsGameplayEffectComponent>();
        AddComponent<UVantrelPersistentGEComponent>();
    }
};

// Has no behaviour of its own. Only its class is used, as the ability named in an effect context.
class ULibraryTestAbility : public UGameplayAbility
{
    QS_CLASS(ULibraryTestAbility, UGameplayAbility)
};

// Adds nothing to its parent, so a match that accepted parent classes could not be explained by
// any difference in content.
class ULibraryTestDerivedEffect : public ULibraryTestPersistentEffect
{
    QS_CLASS(ULibraryTestDerivedEffect, ULibraryTestPersistentEffect)
};
} // namespace

QS_IMPLEMENT_CLASS(ALibraryTestActor, "VantrelAbilitySystemTests")
QS_IMPLEMENT_CLASS(ULibraryTestPersistentEffect, "VantrelAbilitySystemTests")
QS_IMPLEMENT_CLASS(ULibraryTestAbility, "VantrelAbilitySystemTests")
QS_IMPLEMENT_CLASS(ULibraryTestDerivedEffect, "VantrelAbilitySystemTests")

namespace
{
using AbilityLibraryTest = FEngineTest;
using Library = UVantrelAbilitySystemBlueprintLibrary;

TEST_F(AbilityLibraryTest, ActiveEffectQuestionsAnswerTheEffectAndNeutrallyForAStaleHandle)
{
    auto* Owner = World()->SpawnActor<ALibraryTestActor>();
    Owner->AbilitySystem->InitAbilityActorInfo(Owner, Owner);
    // Differs from the neutral answer of 1, so the later check can tell a value that was read from
    // a fallback.
    Owner->CustomTimeDilation = 0.5f;
    FGameplayEffectContextHandle Context = Owner->AbilitySystem->MakeEffectContext();
    // The spec leads to its ability through this class, and the library answers with that class's
    // default object.
    Context.Get()->AbilityClass = ULibraryTestAbility::StaticClass();
    const FGameplayEffectSpec Spec(GetDefault<ULibraryTestPersistentEffect>(), Context, 1.0f);
    const FActiveGameplayEffectHandle Handle = Owner->AbilitySystem->ApplyGameplayEffectSpecToSelf(Spec);
    Loop.TickSeconds(2.0);
    EXPECT_EQ(Library::GetActiveEffectHandleOwnerActor(Handle), Owner);
    EXPECT_EQ(Library::GetActiveEffectHandleOwnerActorTimeDilation(Handle), 0.5f);
    EXPECT_EQ(Library::GetActiveGameplayEffectTotalDuration(Handle), 10.0f);
    // The expected value subtracts the whole world time, so it holds only for an effect applied at
    // world time zero. After about two seconds, roughly eight of the ten are left.
    EXPECT_NEAR(Library::GetActiveGameplayEffectRemainingDuration(Owner, Handle), 10.0f - World()->GetTimeSeconds(), 1e-4);
    EXPECT_FALSE(Library::IsEffectInhibited(Owner->AbilitySystem, Handle));
    EXPECT_EQ(Library::GetAbilityByEffectSpec(Spec), GetDefault<ULibraryTestAbility>());
    EXPECT_EQ(Library::GetDurationPolicyByEffectSpec(Spec), EGameplayEffectDurationType::HasDuration);

    // From here on the handle is stale. Durations become 0 and tags empty, while time dilation for
    // a default handle becomes 1, which leaves a multiplication unchanged.
    Owner->AbilitySystem->RemoveActiveGameplayEffect(Handle);
    EXPECT_EQ(Library::GetActiveGameplayEffectTotalDuration(Handle), 0.0f);
    EXPECT_EQ(Library::GetActiveGameplayEffectRemainingDuration(Owner, Handle), 0.0f);
    EXPECT_TRUE(Library::GetActiveEffectHandleAssetTags(Handle).IsEmpty());
    EXPECT_EQ(Library::GetActiveEffectHandleOwnerActorTimeDilation(FActiveGameplayEffectHandle()), 1.0f);
    EXPECT_FALSE(Library::IsEffectInhibited(nullptr, Handle));
    EXPECT_EQ(Library::GetAbilityByEffectSpec(FGameplayEffectSpec()), nullptr);
    EXPECT_EQ(Library::GetDurationPolicyByEffectSpec(FGameplayEffectSpec()), EGameplayEffectDurationType::Instant);
}

TEST_F(AbilityLibraryTest, AnActiveEffectMatchesOnlyItsExactClassAndTheGivenSource)
{
    auto* Owner = World()->SpawnActor<ALibraryTestActor>();
    auto* Source = World()->SpawnActor<AActor>();
    FGameplayEffectContextHandle Context = Owner->AbilitySystem->MakeEffectContext();
    Context.AddSourceObject(Source);
    // Built by hand and never applied, so the match depends only on the spec's definition and on
    // the source object in its context.
    FActiveGameplayEffect Effect;
    Effect.Spec = FGameplayEffectSpec(GetDefault<ULibraryTestDerivedEffect>(), Context, 1.0f);

    const TSubclassOf<UGameplayEffect> Derived = ULibraryTestDerivedEffect::StaticClass();
    const TSubclassOf<UGameplayEffect> Parent = ULibraryTestPersistentEffect::StaticClass();
    // Without a source argument the source is not compared; with one it must be the same object.
    EXPECT_TRUE(Library::DoesActiveEffectMatch(Effect, Derived));
    EXPECT_TRUE(Library::DoesActiveEffectMatch(Effect, Derived, Source));
    EXPECT_FALSE(Library::DoesActiveEffectMatch(Effect, Derived, Owner)) << "another source";
    EXPECT_FALSE(Library::DoesActiveEffectMatch(Effect, Parent)) << "a parent class is not the class";
    EXPECT_FALSE(Library::DoesActiveEffectMatch(Effect, TSubclassOf<UGameplayEffect>()));
    EXPECT_FALSE(Library::DoesActiveEffectMatch(FActiveGameplayEffect(), Derived)) << "no definition";
}

TEST(AbilityLibraryStaticTest, ThePersistentComponentIsFoundAmongTheEffectsComponents)
{
    const auto* Found = Library::GetGameplayEffectPersistentComponent(ULibraryTestPersistentEffect::StaticClass());
    ASSERT_NE(Found, nullptr);
    // The lookup returns the component held by the class default object itself, not a copy, so the
    // pointers must be equal.
    EXPECT_EQ(Found, GetDefault<ULibraryTestPersistentEffect>()->GEComponents[1]);
    EXPECT_EQ(Library::GetGameplayEffectPersistentComponent(UGameplayEffect::StaticClass()), nullptr);
    EXPECT_EQ(Library::GetGameplayEffectPersistentComponent(nullptr), nullptr);
}

TEST(AbilityLibraryStaticTest, RandomSectionsFollowTheSharedGenerator)
{
    auto* Montage = NewObject<UAnimMontage>();
    // A montage without sections and a null montage both give the none name.
    EXPECT_TRUE(Library::GetRandomSectionNameFromMontage(Montage).IsNone());
    EXPECT_TRUE(Library::GetRandomSectionNameFromMontage(nullptr).IsNone());
    Montage->CompositeSections.push_back({FName("Only")});
    EXPECT_EQ(Library::GetRandomSectionNameFromMontage(Montage), FName("Only"));
    Montage->CompositeSections.push_back({FName("Second")});
    Montage->CompositeSections.push_back({FName("Third")});
    FMath::SRand(11);
    std::vector<FName> Expected;
    for (int32 I = 0; I < 8; ++I)
    {
        // Repeats the expected choice by hand. The mask leaves 0 to 32767, which is scaled to 0 to
        // 3 and truncated: 16384 gives 1.5, so index 1, "Second". The top value 32767 gives
        // exactly 3, one past the end, and the minimum brings it back to 2.
        const int32 R = FMath::Rand() & 0x7FFF;
        Expected.push_back(Montage->CompositeSections[size_t(std::min(int32(float(R) / 32767.0f * 3.0f), 2))].SectionName);
    }
    // The same seed replays the same numbers. The library must draw exactly one per call, or the
    // names drift apart from the expected list.
    FMath::SRand(11);
    for (const FName& Name : Expected)
    {
        EXPECT_EQ(Library::GetRandomSectionNameFromMontage(Montage), Name);
    }
}

TEST_F(AbilityLibraryTest, TheBoneTransformIsIdentityWithoutWhatItNeeds)
{
    auto* Montage = NewObject<UAnimMontage>();
    // With no mesh to pose, the answer is the identity transform rather than a failure.
    EXPECT_TRUE(Library::GetBoneWorldTransformFromMontage(nullptr, Montage, FName("camera_04"), 0.0).Equals(FTransform::Identity()));
    // A factor of 1 means no compensation, both for a null argument and for the bare test world.
    EXPECT_EQ(Library::GetTargetSlowMotionForCompensation(nullptr), 1.0f);
    EXPECT_EQ(Library::GetTargetSlowMotionForCompensation(World()), 1.0f);
}
} // namespace
