// The reaction set's getters: which direction each one looks up, and that a set without a match never falls back on
// the stored per-direction montages.
#include "Animation/AnimSequence.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/CombatAnimations.h"
#include "Data/CombatAction.h"
#include "VantrelCombatTags.h"

#include <gtest/gtest.h>

namespace
{
// Builds a montage whose meta data carries a query for one direction tag. That query is what ties
// the montage to a swing direction when a set holds several of them.
UAnimMontage* MontageFor(FGameplayTag DirectionTag)
{
    auto* Montage = NewObject<UAnimMontage>(GetTransientPackage());
    Montage->SlotAnimTracks.push_back({FName("DefaultSlot"), {FAnimSegment{NewObject<UAnimSequence>(Montage), 0.0f, 0.0f, 1.0f, 1.0f, 1}}});
    auto* Meta = NewObject<UCombatAnimMetaData>(Montage);
    Meta->TagQuery = FGameplayTagQuery::MakeQuery_MatchTag(DirectionTag);
    Montage->MetaData.push_back(Meta);
    return Montage;
}

TEST(ReactionSets, TheDefendersAnimationsMirrorALeftSwingAndTheAttackersReactionsDoNot)
{
    UAnimMontage* Left = MontageFor(TAG_Combat_ActionDirection_Left);
    UAnimMontage* Right = MontageFor(TAG_Combat_ActionDirection_Right);
    auto* Reactions = NewObject<UCombatReactionAnimationSet>(GetTransientPackage());
    // Each call makes a separate set holding both montages. With Left and Right on offer
    // everywhere, the montage that comes back tells which direction the getter looked up.
    auto Set = [&] {
        auto* Made = NewObject<UBlockAnimationSet>(Reactions);
        Made->SetAnimations({Left, Right});
        return Made;
    };
    Reactions->BlockAnimationSet = Set();
    Reactions->ParryAnimationSet = Set();
    Reactions->HitAnimationSet = Set();
    Reactions->BlockReactionsAnimationSet = Set();
    Reactions->ParryReactionsAnimationSet = Set();
    FCombatNotifyData Notify;
    // Left is a side with an opposite, so a mirrored lookup and a direct one give different
    // montages.
    Notify.ActionDirection = EWeaponSwingDirection::Left;
    auto* Action = NewObject<UCombatAction>(GetTransientPackage());
    Action->AttackStrength = EAttackStrength::Strong;

    using FGetter = UAnimMontage* (UCombatReactionAnimationSet::*)(FGameplayTagContainer, const FCombatNotifyData&, const UCombatAction*) const;
    // The getters share one signature, so a single loop can call them through member pointers.
    // Block, parry and hit play on the defender, who faces the attacker and sees a left swing come
    // from the right. The two reactions play on the attacker and keep Left. The call needs its
    // inner parentheses because ->* binds more loosely than a function call.
    const std::pair<FGetter, UAnimMontage*> Cases[] = {
        {&UCombatReactionAnimationSet::GetBlockAnimation, Right}, {&UCombatReactionAnimationSet::GetParryAnimation, Right},
        {&UCombatReactionAnimationSet::GetHitAnimation, Right},   {&UCombatReactionAnimationSet::GetBlockReaction, Left},
        {&UCombatReactionAnimationSet::GetParryReaction, Left},
    };
    int32 Index = 0;
    for (const auto& [Getter, Expected] : Cases)
    {
        EXPECT_EQ((Reactions->*Getter)(FGameplayTagContainer(), Notify, Action), Expected) << "getter " << Index++;
    }
}

TEST(ReactionSets, AReactionSetWithoutAMatchAnswersNoneEvenWithAStoredMontage)
{
    auto* Reactions = NewObject<UCombatReactionAnimationSet>(GetTransientPackage());
    // The set is not empty despite its name: it holds a Top montage. A Left swing therefore meets
    // a set that exists and has content but offers no match, which is a different case from having
    // no set at all.
    auto* Empty = NewObject<UBlockAnimationSet>(Reactions);
    Empty->SetAnimations({MontageFor(TAG_Combat_ActionDirection_Top)});
    Reactions->BlockReactionsAnimationSet = Empty;
    Reactions->ParryReactionsAnimationSet = Empty;
    // These stored montages fit the swing exactly, so a getter that fell back on them would return
    // something other than null and fail the checks below.
    Reactions->BlockReactions[EWeaponSwingDirection::Left] = MontageFor(TAG_Combat_ActionDirection_Left);
    Reactions->ParryReactions[EWeaponSwingDirection::Left] = MontageFor(TAG_Combat_ActionDirection_Left);
    FCombatNotifyData Notify;
    Notify.ActionDirection = EWeaponSwingDirection::Left;
    // The action is null here, so both reaction getters must cope without one, at least on the
    // path where nothing matches.
    EXPECT_EQ(Reactions->GetBlockReaction(FGameplayTagContainer(), Notify, nullptr), nullptr);
    EXPECT_EQ(Reactions->GetParryReaction(FGameplayTagContainer(), Notify, nullptr), nullptr);
    // Whether a set is assigned decides the source, not whether it finds a match. With the set
    // gone, the same swing that gave null now gives the stored Left montage.
    Reactions->BlockReactionsAnimationSet = nullptr;
    EXPECT_EQ(Reactions->GetBlockReaction(FGameplayTagContainer(), Notify, nullptr), Reactions->BlockReactions[EWeaponSwingDirection::Left])
        << "without the set, the stored montage";
}
} // namespace
