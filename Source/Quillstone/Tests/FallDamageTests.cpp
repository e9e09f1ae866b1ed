// Fall damage: the effect's level is the fall height, and the landing animation is chosen by it.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/Components/FallDamageComponent.h"
#include "Characters/Components/FallDamageConfig.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Characters/Components/WoundType.h"
#include "Conditions/OstraLocomotionConditionSet.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Object/ClassRegistration.h"
#include "OstraCharacterMovement.h"
#include "VantrelCharacterTags.h"

#include <gtest/gtest.h>

namespace
{
// The infinite duration keeps each applied effect in the active list, which is where
// LastDamageLevel looks for it. An instant effect would be gone by the time a test asks for its
// level.
class UFallTestDamage : public UGameplayEffect
{
    QS_CLASS(UFallTestDamage, UGameplayEffect)
public:
    UFallTestDamage() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};
// Damage that kills.
class UFallTestDeadlyDamage : public UFallTestDamage
{
    QS_CLASS(UFallTestDeadlyDamage, UFallTestDamage)
public:
    // The dead tag granted on application is what makes a landing deadly. Everything else, the
    // infinite duration included, comes from UFallTestDamage.
    UFallTestDeadlyDamage() { AddComponent<UTargetTagsGameplayEffectComponent>()->GrantedTags.AddTag(TAG_Character_State_Dead); }
};
} // namespace

QS_IMPLEMENT_CLASS(UFallTestDamage, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UFallTestDeadlyDamage, "QuillstoneTests")

namespace
{
using B = FFloatRangeBound;

class FallDamageTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // The character comes first because the anim instance is created inside its mesh and the
        // component is added to it. The tests read the current montage straight from Anim, so it
        // must be the instance the mesh really uses.
        Character = World()->SpawnActor<AQuillstonePlayerCharacter>();
        Anim = NewObject<UAnimInstance>(Character->GetMesh());
        Character->GetMesh()->SetAnimInstance(Anim);
        Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = 1.0f;
        Config = NewObject<UFallDamageConfig>(World());
        Config->DamageEffect = UFallTestDamage::StaticClass();
        Config->DeathAnimation = Montage();
        FallDamage = Cast<UFallDamageComponent>(Character->AddComponentByClass(UFallDamageComponent::StaticClass()));
        // The config is assigned after the component was added, and the tests go on changing its
        // fields later. This works only as long as the component reads the config when a landing
        // happens and keeps no copy from the moment it was attached.
        FallDamage->FallDamageConfig = Config;
        FallDamage->OnFallDeath.AddLambda([this] { ++FallDeaths; });
    }
    // Each call makes a new montage, so comparing pointers is enough to tell which set, or the
    // death animation, was played. Sharing one montage between sets would make the expectations
    // pass for the wrong set.
    UAnimMontage* Montage() const
    {
        auto* Made = NewObject<UAnimMontage>(World());
        Made->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 1.0f}}});
        Made->SequenceLength = 1.0f;
        return Made;
    }
    // Zero animations give a set that can match a height but has nothing to play. With a
    // condition, the set gets a bare condition set, which the range test relies on not being met.
    FFallAnimationSet Set(FFloatRange Range, bool bWithCondition = false, int32 Animations = 1) const
    {
        FFallAnimationSet Made;
        Made.Range = Range;
        Made.LocomotionCondition = bWithCondition ? NewObject<UOstraLocomotionConditionSet>(World()) : nullptr;
        for (int32 Index = 0; Index < Animations; ++Index)
            Made.Animations.push_back(Montage());
        return Made;
    }
    // Falls from one height to the other and lands walking.
    void Fall(double From, double To) const
    {
        // The order matters: the component learns of a fall through movement mode changes, so the
        // start height must be in place before the switch to falling and the end height before the
        // switch to walking. Fall(1300, 1000) is therefore a fall of 300. Moving the character
        // after either switch would measure from or to the wrong place.
        UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
        Character->SetActorLocation(FVector(0, 0, From));
        Movement->SetMovementMode(EMovementMode::MOVE_Falling);
        Character->SetActorLocation(FVector(0, 0, To));
        Movement->SetMovementMode(EMovementMode::MOVE_Walking);
    }
    // The level of the last damage effect applied; none without one.
    std::optional<float> LastDamageLevel() const
    {
        // The test effects never expire, so they pile up over several falls in one test. The last
        // handle is taken as the newest one, which holds while handles are listed in the order of
        // application.
        const auto Handles = Character->GetAbilitySystemComponent()->GetActiveEffectsOfClass(UFallTestDamage::StaticClass());
        if (Handles.empty())
            return std::nullopt;
        return Character->GetAbilitySystemComponent()->GetActiveGameplayEffect(Handles.back())->GetLevel();
    }

    AQuillstonePlayerCharacter* Character = nullptr;
    UAnimInstance* Anim = nullptr;
    UAnimSequence* Sequence = nullptr;
    UFallDamageConfig* Config = nullptr;
    UFallDamageComponent* FallDamage = nullptr;
    int32 FallDeaths = 0;
};
} // namespace

TEST_F(FallDamageTest, TheFirstSetWhoseRangeHoldsTheHeightPlaysAndTheDamageLevelIsTheHeight)
{
    struct FCase
    {
        const char* What;
        double From;
        double To;
        int32 PlayedSet; // -1: nothing plays
    };
    // Sets: a conditioned one over everything (never matched here), [0, 300), [300, 600], then below 0.
    const FCase Cases[] = {
        {"300 cm falls into the second range", 1300, 1000, 2},
        {"599 cm too", 1599, 1000, 2},
        {"299 cm into the first", 1299, 1000, 1},
        {"800 cm is outside every range", 1800, 1000, -1},
        {"ending higher than the start gives a negative height", 1000, 1050, 3},
    };
    // The bounds decide the edge cases: 300 is excluded from set 1 and included in set 2, so a
    // height of exactly 300 belongs to set 2 and 299 to set 1. Set 0 spans every height and stands
    // first, so if its condition were ignored it would win in every case.
    Config->LandingAnimations = {Set({B::Open(), B::Open()}, true), Set({B::Inclusive(0), B::Exclusive(300)}),
                                 Set({B::Inclusive(300), B::Inclusive(600)}), Set({B::Open(), B::Exclusive(0)})};
    for (const FCase& Case : Cases)
    {
        // Without the stop, the montage of the previous case could still be active. The 800 cm
        // case, which expects nothing to play, would then see the one from the 299 cm case.
        Anim->StopAllMontages(0.0f);
        Fall(Case.From, Case.To);
        // Damage is expected in every case, even where no animation plays or the height is
        // negative: from 1000 to 1050 the level is -50. The fallback of -1 equals none of the
        // heights used, so a missing effect cannot pass as a match.
        EXPECT_FLOAT_EQ(LastDamageLevel().value_or(-1.0f), float(Case.From - Case.To)) << Case.What;
        const UAnimMontage* Expected = Case.PlayedSet >= 0 ? Config->LandingAnimations[size_t(Case.PlayedSet)].Animations[0] : nullptr;
        EXPECT_EQ(Anim->GetCurrentActiveMontage(), Expected) << Case.What;
    }
    EXPECT_EQ(FallDeaths, 0);
}

TEST_F(FallDamageTest, ADeadlyLandingPlaysTheDeathMontageInsteadAndRaisesFallDeath)
{
    Config->DamageEffect = UFallTestDeadlyDamage::StaticClass();
    // This set accepts any height and has an animation, so it would play on an ordinary landing.
    // Seeing the death montage proves that it took the landing's place.
    Config->LandingAnimations = {Set({B::Open(), B::Open()})};
    Fall(1800, 1000);
    EXPECT_EQ(Anim->GetCurrentActiveMontage(), Config->DeathAnimation);
    EXPECT_EQ(FallDeaths, 1);
}

TEST_F(FallDamageTest, BlockedLandingsEmptySetsAndMissingEffectsPlayNothingOrDamageNothing)
{
    // Both sets match any height and only the second has an animation, so playing it would mean
    // the search went on past the empty one.
    Config->LandingAnimations = {Set({B::Open(), B::Open()}, false, 0), Set({B::Open(), B::Open()})};
    Fall(1100, 1000);
    EXPECT_EQ(Anim->GetCurrentActiveMontage(), nullptr) << "the first matching set is empty; later ones are not looked at";

    // With the empty set gone, the remaining one would play on any landing, so silence after the
    // next fall can only come from the block.
    Config->LandingAnimations.erase(Config->LandingAnimations.begin());
    Cast<UOstraCharacterMovement>(Character->GetCharacterMovement())->SetLandingStateBlocked(true);
    Fall(1100, 1000);
    EXPECT_EQ(Anim->GetCurrentActiveMontage(), nullptr) << "a blocked landing";

    Cast<UOstraCharacterMovement>(Character->GetCharacterMovement())->SetLandingStateBlocked(false);
    Config->DamageEffect = nullptr;
    // Effects from the earlier falls would otherwise stay active and give LastDamageLevel an old
    // level, hiding whether this fall applied one.
    Character->GetAbilitySystemComponent()->RemoveActiveEffects(FGameplayEffectQuery());
    Fall(1100, 1000);
    EXPECT_EQ(LastDamageLevel(), std::nullopt);
    EXPECT_EQ(Anim->GetCurrentActiveMontage(), Config->LandingAnimations[0].Animations[0]) << "no damage, the animation still plays";
}

TEST_F(FallDamageTest, AnOwnerThatIsNotAGameCharacterBindsNothing)
{
    AActor* Plain = World()->SpawnActor<AActor>();
    auto* Component = Cast<UFallDamageComponent>(Plain->AddComponentByClass(UFallDamageComponent::StaticClass()));
    EXPECT_EQ(Component->OwnerCharacter.Get(), nullptr);
    // There is no expectation on this call: the test passes if a mode change with a null character
    // and no bound owner returns without touching either.
    Component->OnMovementModeChanged(nullptr, EMovementMode::MOVE_Falling, 0);
}

TEST(FallDamageContent, ConfigsAndWoundTypesLoadFromTheirDocuments)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
    const auto* Config = FContentLoader::LoadObject<UFallDamageConfig>(FSoftObjectPath("/Game/Characters/DA_TestFallDamage"));
    const auto* Wound = FContentLoader::LoadObject<UWoundType>(FSoftObjectPath("/Game/Characters/DA_TestWoundType"));
    // The root is shared by the whole process. It is cleared before the first ASSERT, because a
    // failed ASSERT leaves the test and would leave the test root set for the tests that follow.
    FAssetRegistry::Get().ClearContentRoot();
    ASSERT_NE(Config, nullptr);
    EXPECT_EQ(Config->DamageEffect.Get(), UGameplayEffect::StaticClass());
    ASSERT_EQ(Config->LandingAnimations.size(), 2u);
    EXPECT_TRUE(Config->LandingAnimations[0].Range.Contains(0.0f));
    EXPECT_FALSE(Config->LandingAnimations[0].Range.Contains(300.0f));
    EXPECT_TRUE(Config->LandingAnimations[1].Range.Contains(1.0e6f));
    EXPECT_FALSE(Config->LandingAnimations[1].Range.Contains(299.0f));
    ASSERT_NE(Wound, nullptr);
    EXPECT_EQ(Wound->InflictingTag, FGameplayTag(TAG_Character_Wound_Inflict));
    EXPECT_EQ(Wound->HealAllTag, FGameplayTag(TAG_Character_Wound_HealAll));
    EXPECT_FALSE(Wound->MitigatingTag.IsValid());
    ASSERT_EQ(Wound->FullEffects.size(), 1u);
    EXPECT_TRUE(Wound->bCanAffectHuman);
    EXPECT_TRUE(Wound->bCanAffectVampire);
    // The value is read at a level because it is a scalable number. The fraction shows that it is
    // not rounded to a whole stack count on loading.
    EXPECT_FLOAT_EQ(Wound->MaxStacks.GetValueAtLevel(1.0f), 2.5f);
}
