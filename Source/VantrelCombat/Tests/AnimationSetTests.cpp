// Animation sets answer the first montage whose combat meta data's query matches; the attack selection adds the
// direction and the strengths from the requested one down; chosen montages may swap in a random variant.
#include "Animation/AnimSequence.h"
#include "Animation/AnimationSets.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/CombatAnimations.h"
#include "Core/Random.h"
#include "Data/CombatAction.h"
#include "Object/ClassRegistration.h"
#include "VantrelCombatTags.h"

#include <gmock/gmock.h>

namespace
{
// Records the tag containers it is searched with.
class UCountingAnimationSet : public UAnimationSet
{
    QS_CLASS(UCountingAnimationSet, UAnimationSet)
public:
    UAnimMontage* GetAnimation(const FGameplayTagContainer& Tags) const override
    {
        // Stores how many tags the search was given and then defers to the real lookup, so
        // counting does not alter which montage is chosen.
        Searches.push_back(Tags.Num());
        return UAnimationSet::GetAnimation(Tags);
    }
    // Mutable because GetAnimation is const and still has to record.
    mutable std::vector<int32> Searches;
};

// Builds a montage with one slot and one segment that plays a sequence of its own. The query goes
// into combat meta data unless bMeta is false, in which case Query is ignored; random sequences go
// into a separate meta data object, added only if there are any.
UAnimMontage* MakeMontage(const FGameplayTagQuery& Query, std::vector<UAnimSequenceBase*> RandomSequences = {}, bool bMeta = true)
{
    auto* Montage = NewObject<UAnimMontage>(GetTransientPackage());
    auto* Own = NewObject<UAnimSequence>(Montage);
    // The single segment gives a random variant something to replace: its AnimReference is what
    // the variant test reads.
    Montage->SlotAnimTracks.push_back({FName("DefaultSlot"), {FAnimSegment{Own, 0.0f, 0.0f, 1.0f, 1.0f, 1}}});
    if (bMeta)
    {
        auto* Meta = NewObject<UCombatAnimMetaData>(Montage);
        Meta->TagQuery = Query;
        // The query's meta data is added first, so it sits at index 0, where a later test looks
        // for it.
        Montage->MetaData.push_back(Meta);
    }
    if (!RandomSequences.empty())
    {
        auto* Level = NewObject<UCombatAnimAttackLevelData>(Montage);
        Level->RandomAnimationSequences = std::move(RandomSequences);
        Montage->MetaData.push_back(Level);
    }
    return Montage;
}
} // namespace

QS_IMPLEMENT_CLASS(UCountingAnimationSet, "VantrelCombatTests")

TEST(AnimationSets, TheFirstMontageWhoseQueryMatchesWins)
{
    auto* Set = NewObject<UBlockAnimationSet>(GetTransientPackage());
    // Its query argument is dropped because bMeta is false. Standing first in the set, this
    // montage would win if one without meta data counted as a match.
    UAnimMontage* NoMeta = MakeMontage(FGameplayTagQuery::MakeQuery_MatchTag(TAG_Combat_ActionDirection_Left), {}, false);
    UAnimMontage* Left = MakeMontage(FGameplayTagQuery::MakeQuery_MatchTag(TAG_Combat_ActionDirection_Left));
    UAnimMontage* AlsoLeft = MakeMontage(FGameplayTagQuery::MakeQuery_MatchTag(TAG_Combat_ActionDirection_Left));
    Set->SetAnimations({NoMeta, Left, AlsoLeft});
    EXPECT_EQ(Set->GetAnimation(FGameplayTagContainer(TAG_Combat_ActionDirection_Left)), Left);
    EXPECT_EQ(Set->GetAnimation(FGameplayTagContainer(TAG_Combat_ActionDirection_Right)), nullptr);
    EXPECT_EQ(Set->GetAnimation(FGameplayTagContainer()), nullptr);
    Set->SetAnimations({});
    // An empty set must answer null here, as there is no index to draw.
    EXPECT_EQ(Set->GetRandomAnimation(), nullptr);
}

TEST(AnimationSets, AStrongAttackSearchesWithOneToFourStrengthsThenAll)
{
    auto* Set = NewObject<UCountingAnimationSet>(GetTransientPackage());
    FGameplayTagContainer Tags;
    // The set holds no montages, so every search fails and the whole sequence of attempts can be
    // seen. The direction None is searched as Top, as the tag check below shows.
    EXPECT_EQ(Set->SelectAnimationForAttack(Tags, EWeaponSwingDirection::None, EAttackStrength::Strong), nullptr);
    // The direction tag plus one to four strength tags, then once more with all.
    EXPECT_THAT(Set->Searches, testing::ElementsAre(2, 3, 4, 5, 5));
    EXPECT_TRUE(Tags.HasTagExact(TAG_Combat_ActionDirection_Top));
    // The caller's container is extended in place and still holds the weakest strength after the
    // failed search.
    EXPECT_TRUE(Tags.HasTagExact(TAG_Combat_AttackStrength_Unarmed));

    // A query asking for a light attack from the left matches on the third search.
    FGameplayTagContainer Wanted;
    Wanted.AddTag(TAG_Combat_ActionDirection_Left);
    Wanted.AddTag(TAG_Combat_AttackStrength_Light);
    UAnimMontage* Light = MakeMontage(FGameplayTagQuery::MakeQuery_MatchAllTags(Wanted));
    Set->SetAnimations({Light});
    Set->Searches.clear();
    // A new container is needed: the old one already holds every strength tag, so the light attack
    // would match too early.
    FGameplayTagContainer Fresh;
    EXPECT_EQ(Set->SelectAnimationForAttack(Fresh, EWeaponSwingDirection::Left, EAttackStrength::Strong), Light);
    // The first two containers lack the light tag. The third has it and matches, so the fourth
    // strength and the closing search are never tried.
    EXPECT_EQ(Set->Searches.size(), 3u);
}

TEST(AnimationSets, AChosenMontageTakesOneOfTwoOrMoreRandomSequences)
{
    auto* A = NewObject<UAnimSequence>(GetTransientPackage());
    auto* B = NewObject<UAnimSequence>(GetTransientPackage());
    const FGameplayTagQuery Any = FGameplayTagQuery::MakeQuery_MatchTag(TAG_Combat_ActionDirection_Top);
    UAnimMontage* Two = MakeMontage(Any, {A, B});
    UAnimMontage* One = MakeMontage(Any, {A});
    // Remembered before the lookup, because a swap would overwrite the reference inside the
    // montage itself.
    UAnimSequenceBase* OwnOfOne = One->SlotAnimTracks[0].AnimSegments[0].AnimReference;
    auto* Set = NewObject<UBlockAnimationSet>(GetTransientPackage());
    std::set<UAnimSequenceBase*> Seen;
    // A fixed seed makes the 32 picks the same on each run, so seeing both variants does not
    // depend on luck.
    FMath::SRand(7);
    for (int32 Pick = 0; Pick < 32; ++Pick)
    {
        Set->SetAnimations({Two});
        Set->GetAnimation(FGameplayTagContainer(TAG_Combat_ActionDirection_Top));
        Seen.insert(Two->SlotAnimTracks[0].AnimSegments[0].AnimReference);
    }
    // The montage's own sequence must not turn up: with two variants, one of them always replaces
    // it.
    EXPECT_THAT(Seen, testing::UnorderedElementsAre(A, B));
    Set->SetAnimations({One});
    Set->GetAnimation(FGameplayTagContainer(TAG_Combat_ActionDirection_Top));
    EXPECT_EQ(One->SlotAnimTracks[0].AnimSegments[0].AnimReference, OwnOfOne);
}

TEST(AnimationSets, ReactionsMirrorTheDefendersDirectionAndFallBackOnStoredMontages)
{
    auto* Reactions = NewObject<UCombatReactionAnimationSet>(GetTransientPackage());
    auto* Hits = NewObject<UBlockAnimationSet>(Reactions);
    UAnimMontage* RightHit = MakeMontage(FGameplayTagQuery::MakeQuery_MatchTag(TAG_Combat_ActionDirection_Right));
    Hits->SetAnimations({RightHit});
    Reactions->HitAnimationSet = Hits;
    FCombatNotifyData Notify;
    // The attack comes from the left, and the set holds just a montage for the right, so a hit is
    // found only if the direction is mirrored before the search.
    Notify.ActionDirection = EWeaponSwingDirection::Left;
    auto* Action = NewObject<UCombatAction>(GetTransientPackage());
    EXPECT_EQ(Reactions->GetHitAnimation(FGameplayTagContainer(), Notify, Action), RightHit);
    // No block set has been assigned and nothing is stored yet, so the answer is null.
    EXPECT_EQ(Reactions->GetBlockAnimation(FGameplayTagContainer(), Notify, Action), nullptr);
    UAnimMontage* Stored = MakeMontage(FGameplayTagQuery());
    // Stored under the notify's own direction, Left, and found with it: the stored montages are
    // looked up without mirroring, unlike the animation sets.
    Reactions->BlockReactions[EWeaponSwingDirection::Left] = Stored;
    EXPECT_EQ(Reactions->GetBlockReaction(FGameplayTagContainer(), Notify, Action), Stored);
    Notify.ActionDirection = EWeaponSwingDirection::Top;
    EXPECT_EQ(Reactions->GetBlockReaction(FGameplayTagContainer(), Notify, Action), nullptr);
    EXPECT_EQ(UCombatReactionAnimationSet::GetMirroredReaction(EWeaponSwingDirection::Right), EWeaponSwingDirection::Left);
    // Left and right swap, whereas Bottom answers itself.
    EXPECT_EQ(UCombatReactionAnimationSet::GetMirroredReaction(EWeaponSwingDirection::Bottom), EWeaponSwingDirection::Bottom);
}

#include "CombatBlueprintFunctionLibrary.h"
#include "Content/DataTable.h"

TEST(BlendTimeMatrix, TheOldTypesRowGivesTheNewTypesColumn)
{
    auto* Matrix = NewObject<UDataTable>(GetTransientPackage());
    Matrix->SetRowStruct(FQSBlendTimeMatrixRow::StaticStruct());
    FQSBlendTimeMatrixRow Attack;
    Attack.Block = 0.3f;
    // A real zero in the table looks the same to the caller as a missing column, since both mean a
    // cut. A missing row gives -1 and can be told apart.
    Attack.Hit = 0.0f;
    Matrix->AddRow(FName("attack"), Attack);
    struct FCase
    {
        FGameplayTag Old, New;
        float Expected;
    };
    const FCase Cases[] = {
        {TAG_Animation_Attack, TAG_Animation_Block, 0.3f},
        {TAG_Animation_Attack, TAG_Animation_Hit, 0.0f},
        // No column for these types: an instant cut.
        {TAG_Animation_Attack, TAG_Animation_Pet, 0.0f},
        {TAG_Animation_Attack, FGameplayTag(), 0.0f},
        // No row: unknown.
        {TAG_Animation_Hit, TAG_Animation_Block, -1.0f},
        {FGameplayTag(), TAG_Animation_Block, -1.0f},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetBlendTimeForTags(Case.Old, Case.New, Matrix), Case.Expected)
            << Case.Old.ToString() << " -> " << Case.New.ToString();
    }
    // Without a matrix the answer is -1, the same as for an unknown row.
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetBlendTimeForTags(TAG_Animation_Attack, TAG_Animation_Block, nullptr), -1.0f);
    EXPECT_EQ(GetTagLastNamePart(TAG_Animation_ParryReaction), "ParryReaction");
}

TEST(CombatMontageQueries, MetaDataLeftAtItsDefaultsOverridesNothing)
{
    UAnimMontage* Plain = NewObject<UAnimMontage>(GetTransientPackage());
    UAnimMontage* WithMeta = MakeMontage(FGameplayTagQuery());
    // A negative result means that the montage gives no value of its own, which a scale of zero
    // could not express.
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetCustomRootMotionMultiplayer(WithMeta), -1.0f);
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetCustomRootMotionScaleFromMontageData(Plain), -1.0f);
    EXPECT_FALSE(UCombatBlueprintFunctionLibrary::GetTagFromMontageData(Plain).IsValid());
    // A null montage is accepted and simply is not additive.
    EXPECT_FALSE(UCombatBlueprintFunctionLibrary::IsAdditiveHit(nullptr));
    auto* Meta = Cast<UCombatAnimMetaData>(WithMeta->MetaData[0]);
    Meta->AdditionalMontageTags.AddTag(TAG_Combat_AdditiveHit);
    EXPECT_TRUE(UCombatBlueprintFunctionLibrary::IsAdditiveHit(WithMeta));
    // Starts at a time no entry uses, so the check after the failed lookup can show that the
    // caller's blend was left alone.
    FAlphaBlend Blend(0.7f);
    EXPECT_FALSE(UCombatBlueprintFunctionLibrary::GetCustomBlendForMontage(WithMeta, TAG_Animation_Hit, Blend));
    EXPECT_EQ(Blend.GetBlendTime(), 0.7f);
    // The entry is keyed by the animation being left, so the same montage can blend in differently
    // after a hit than after something else.
    Meta->CustomBlendPerPreviousAnimation[TAG_Animation_Hit] = FAlphaBlend(0.1f);
    EXPECT_TRUE(UCombatBlueprintFunctionLibrary::GetCustomBlendForMontage(WithMeta, TAG_Animation_Hit, Blend));
    EXPECT_EQ(Blend.GetBlendTime(), 0.1f);
}
