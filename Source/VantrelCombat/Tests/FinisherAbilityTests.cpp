/*
 * Checks the finisher ability and the level sequence director that acts on the running focus
 * ability. The finisher tests call its methods directly on a granted instance. The director tests
 * first make an ability current in the focus service, since the director finds its ability there,
 * and then look at the hits or severed limbs that its triggers leave behind. Each of them also
 * fires a trigger with no current ability, which must have no effect.
 */
#include "SpellAbilityTestFixture.h"
#include "FocusAbilities/FinisherAbilityBase.h"
#include "FocusAbilities/FocusAbilityLevelSequenceDirector.h"
#include "Appearance/AppearanceComponent.h"
#include "FocusAbilityLevelSequence.h"
#include "Object/ClassRegistration.h"
#include "VantrelCharacterTags.h"

#include <gmock/gmock.h>

namespace
{
// Adds nothing of its own, so the tests see the behaviour of the base class.
class UFinisherUnderTest : public UFinisherAbilityBase
{
    QS_CLASS(UFinisherUnderTest, UFinisherAbilityBase)
};
} // namespace

QS_IMPLEMENT_CLASS(UFinisherUnderTest, "VantrelCombatTests")

namespace
{
int32 FinisherTags(const AActor* Actor)
{
    const UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true);
    // A count shows a tag that was added twice, which a yes or no would hide. The -1 keeps an
    // actor without an ability system apart from one that has no tag.
    return AbilitySystem ? AbilitySystem->GetTagCount(TAG_Character_State_TargetedByFinisherAbility) : -1;
}

using FinisherTest = SpellAbilityTest;

TEST_F(FinisherTest, TheFinisherTagMarksEveryTargetWithAnAbilitySystemButNeverTheAvatar)
{
    UFinisherUnderTest* Finisher = Grant<UFinisherUnderTest>();
    ACombatTestPawn* First = SpawnNpc(FVector(200.0, 0.0, 0.0)).Pawn;
    ACombatTestPawn* Second = SpawnNpc(FVector(300.0, 0.0, 0.0)).Pawn;
    auto* Prop = World()->SpawnActor<AActor>();
    // The prop has no ability system and stands before Second, so a loop that stopped at it would
    // leave Second untagged.
    FGameplayAbilityTargetDataHandle Targets = TargetsOf({Hero, First, Prop, Second});
    // Only the first entry counts.
    Targets.Add(FGameplayAbilityTargetData::MakeActorArray({Player}));

    Finisher->ToggleFinisherTagOnTarget(Targets, true);
    EXPECT_EQ(FinisherTags(First), 1);
    EXPECT_EQ(FinisherTags(Second), 1);
    EXPECT_EQ(FinisherTags(Hero), 0);
    EXPECT_EQ(FinisherTags(Player), 0);
    Finisher->ToggleFinisherTagOnTarget(Targets, false);
    // One removal must bring the count from 1 back to 0.
    EXPECT_EQ(FinisherTags(First), 0);
    EXPECT_EQ(FinisherTags(Second), 0);
    // An empty handle has no first entry to read. Nothing is expected afterwards; the call just
    // has to return.
    Finisher->ToggleFinisherTagOnTarget(FGameplayAbilityTargetDataHandle(), true);
}

TEST_F(FinisherTest, TheFinishersSequenceIsItsOwnWhenItIsAFocusAbilitySequence)
{
    UFinisherUnderTest* Finisher = Grant<UFinisherUnderTest>();
    // No sequence is set yet, so the answer is null.
    EXPECT_EQ(Finisher->GetLevelSequenceForTarget(Player, true), nullptr);
    auto* Sequence = NewObject<UFocusAbilityLevelSequence>(World(), UFocusAbilityLevelSequence::StaticClass(), FName("LS_Finisher"));
    Finisher->FinisherSequence = Sequence;
    EXPECT_EQ(Finisher->GetLevelSequenceForTarget(Player, false), Sequence);

    auto* Plain = NewObject<ULevelSequence>(World(), ULevelSequence::StaticClass(), FName("LS_Plain"));
    // A plain level sequence gives null, so callers must be ready for that even when the soft
    // pointer is set.
    EXPECT_EQ(GetFocusAbilityLevelSequence(TSoftObjectPtr<ULevelSequence>(Plain)), nullptr);
    EXPECT_EQ(GetFocusAbilityLevelSequence(TSoftObjectPtr<ULevelSequence>(Sequence)), Sequence);
    // Any creature, no charge slot, no kind.
    EXPECT_TRUE(Finisher->IsCreatureAllowedByAbility(Player));
    EXPECT_FALSE(Finisher->ShouldBeDisplayedInChargeSlot());
    EXPECT_EQ(Finisher->GetFocusAbilityType(), EFocusAbilityType::None);
}

TEST_F(FinisherTest, TheDirectorsHitReachesOnlyARunningCombatAbilityWithItsCachedTargets)
{
    auto* Director = NewObject<UFocusAbilityLevelSequenceDirector>(World());
    // No ability is current yet, and the trigger must cope with that.
    Director->OnHitTrigger();

    UCombatAbilityUnderTest* Ability = Grant<UCombatAbilityUnderTest>();
    Ability->SetTargetDataCache(TargetsOf({Player, Hero}));
    Focus()->SetCurrentFocusAbility(Ability);
    Director->OnHitTrigger();
    // Each hit is recorded as its number of targets: one hit on the two cached ones gives a single
    // 2.
    EXPECT_THAT(Ability->Hits, testing::ElementsAre(2u));
    Director->OnPlayBloodEffectsOnWeaponTrigger();
    // The blood effects trigger must not count as a hit, so the size stays 1.
    EXPECT_EQ(Ability->Hits.size(), 1u);

    Focus()->SetCurrentFocusAbility(nullptr);
    Director->OnHitTrigger();
    // The ability still has its cached targets, but it is no longer current, so no second hit
    // arrives.
    EXPECT_EQ(Ability->Hits.size(), 1u);
}

TEST_F(FinisherTest, TheDirectorCutsTheLimbOfTheRunningAbilitysMainTarget)
{
    auto* Director = NewObject<UFocusAbilityLevelSequenceDirector>(World());
    ACombatTestPawn* Victim = SpawnNpc(FVector(200.0, 0.0, 0.0)).Pawn;
    auto* Appearance = Cast<UAppearanceComponent>(Victim->AddComponentByClass(UAppearanceComponent::StaticClass()));
    ASSERT_NE(Appearance, nullptr);
    UCombatAbilityUnderTest* Ability = Grant<UCombatAbilityUnderTest>();
    // The victim is the sole cached target, which makes it the main one.
    Ability->SetTargetDataCache(TargetsOf({Victim}));

    Director->DismemberLimb(EDismemberLimb::Head, FDismembermentForceParams());
    EXPECT_TRUE(Appearance->DismemberedLimbs.empty()) << "no running ability";
    Focus()->SetCurrentFocusAbility(Ability);
    Director->DismemberLimb(EDismemberLimb::LeftHand, FDismembermentForceParams());
    // The two calls name different limbs, so a head cut that was kept and carried out late would
    // show up here.
    EXPECT_THAT(Appearance->DismemberedLimbs, testing::ElementsAre(EDismemberLimb::LeftHand));
}
} // namespace
