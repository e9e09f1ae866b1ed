// The defender's answer to an attack: the defence decided, the response action, the reaction montages of both
// sides and the times written; the reactions to special attacks and to hits from abilities.
#include "Animation/CombatAnimMetaData.h"
#include "CombatExchangeFixture.h"
#include "Core/MessageLog.h"
#include "Data/CombatAction.h"
#include "Framework/World.h"
#include "Settings/CombatConfig.h"
#include "CombatTestHelpers.h"

#include <gmock/gmock.h>

namespace
{
// Puts one distinct montage in each reaction list of the two fighters, so a test can tell which
// list a reaction was drawn from by comparing the active montage with a member. The lists belong
// to the configurations the base fixture made, and a test may replace or empty them after SetUp.
class CombatDefenseTest : public CombatExchangeTest
{
protected:
    // The base SetUp has to run first: it makes the fighters, their animation configurations and
    // the combat config that MakeMontage reads for its slot name.
    void SetUp() override
    {
        CombatExchangeTest::SetUp();
        // Moves the clock on before a test records anything, so the times compared with Now() are
        // taken after a full second of ticking.
        Frame(1.0f);
        // The defender's own reactions are chosen mirrored (a Left swing is seen from its Right), the attacker's
        // plain.
        const FGameplayTagQuery Mirrored = FGameplayTagQuery::MakeQuery_MatchTag(Tag("Combat.ActionDirection.Right"));
        // Direction is the only thing these queries ask for, so a reaction picked from the wrong
        // side's view finds no match, and the test sees no montage instead of a plausible one.
        const FGameplayTagQuery Plain = FGameplayTagQuery::MakeQuery_MatchTag(Tag("Combat.ActionDirection.Left"));
        Hit = MakeMontage(Mirrored, {}, nullptr, "Animation.Hit");
        BlockMontage = MakeMontage(Mirrored, {}, nullptr, "Animation.Block");
        ParryMontage = MakeMontage(Mirrored, {}, nullptr, "Animation.Parry");
        AttackParryMontage = MakeMontage(Plain, {}, nullptr, "Animation.Parry");
        Defender.Animations->Hits.AnimMontages = {Hit};
        Defender.Animations->Blocks.AnimMontages = {BlockMontage};
        Defender.Animations->Parries.AnimMontages = {ParryMontage};
        Defender.Animations->AttackParryReacts.AnimMontages = {AttackParryMontage};
        BlockReact = MakeMontage(Plain, {}, nullptr, "Animation.BlockReaction");
        // A parry and an attack-parry both draw the attacker's reaction from ParryReacts, so this
        // one montage is expected for either.
        ParryReact = MakeMontage(Plain, {}, nullptr, "Animation.ParryReaction");
        Attacker.Animations->BlockReacts.AnimMontages = {BlockReact};
        Attacker.Animations->ParryReacts.AnimMontages = {ParryReact};
    }
    // Runs one exchange from the defender's side and returns the response that ReactToHit fills in
    // through its last argument. Montages, states and times can be checked as soon as it returns,
    // without ticking a frame.
    FAttackData React(const FAttackData& Attack)
    {
        FAttackData Response;
        // The notify window takes its direction from the attack, so the two descriptions of the
        // same swing cannot disagree.
        Defender.Combat->ReactToHit(Window(Attack.Direction), Attack, Response);
        return Response;
    }
    // Narrowed to float because the activity times are compared as floats. After SetUp no test
    // here ticks a frame, so the value stays the same for a whole test and exact equality holds.
    float Now() const { return float(World()->GetTimeSeconds()); }

    UAnimMontage* Hit = nullptr;
    UAnimMontage* BlockMontage = nullptr;
    UAnimMontage* ParryMontage = nullptr;
    UAnimMontage* AttackParryMontage = nullptr;
    UAnimMontage* BlockReact = nullptr;
    UAnimMontage* ParryReact = nullptr;
};

TEST_F(CombatDefenseTest, TheDefenceDecidesTheResponseAndTheReactionsOfBothSides)
{
    // Unblockable can be said by the action or by the single attack. This action covers the first
    // way, and the bAttackUnblockable column covers the second with an ordinary Swing.
    UCombatAction* Unblockable = MakeAction(ECombatActionType::Offensive);
    Unblockable->IsUnblockable = true;
    Defender.Combat->OmniBlockAction = OmniBlock;
    // One exchange: the planted decision, the circumstances that may overrule it, and the outcome
    // expected on both sides. The checks on times and events are derived from these columns, so a
    // new row needs no further expectations.
    struct FCase
    {
        const char* Name;
        EDefenseType Decision;
        UCombatAction* Action;
        bool bAttackUnblockable;
        bool bAttackerBehind;
        EOffenseType OwnOffense;
        EWeaponType OwnType;
        EOffenseType AttackerOffense;
        EWeaponType AttackerType;
        // NoneAction means the hit went through. The loop then expects a hit reaction time in
        // place of a defence time.
        UCombatAction* Expected;
        UAnimMontage* DefenderPlays;
        // Null also means the attacker's attack is not finished by the exchange; a montage here
        // means it is finished exactly once.
        UAnimMontage* AttackerPlays;
    };
    const auto W = EOffenseType::Weapon;
    const auto U = EOffenseType::Unarmed;
    const auto Sword = EWeaponType::Sword;
    const auto Fist = EWeaponType::Fist;
    // The weapon rows show a decision being overruled: bare hands neither block nor parry a sword,
    // and an attack-parry holds for fists against fists but not for a sword against fists or fists
    // against claws. Keep the successful attack-parry last, because the latch checked after the
    // loop is read from the state that row leaves.
    const FCase Cases[] = {
        {"an unblockable action", EDefenseType::Block, Unblockable, false, false, W, Sword, W, Sword, NoneAction, Hit, nullptr},
        {"an unblockable attack", EDefenseType::Parry, Swing, true, false, W, Sword, W, Sword, NoneAction, Hit, nullptr},
        {"an attacker behind", EDefenseType::Block, Swing, false, true, W, Sword, W, Sword, NoneAction, Hit, nullptr},
        {"no defence", EDefenseType::None, Swing, false, false, W, Sword, W, Sword, NoneAction, Hit, nullptr},
        {"a block", EDefenseType::Block, Swing, false, false, W, Sword, W, Sword, Block, BlockMontage, BlockReact},
        {"a parry", EDefenseType::Parry, Swing, false, false, W, Sword, W, Sword, Parry, ParryMontage, ParryReact},
        {"an omni-block", EDefenseType::OmniBlock, Swing, false, false, W, Sword, W, Sword, OmniBlock, BlockMontage, BlockReact},
        {"bare hands blocking a sword", EDefenseType::Block, Swing, false, false, U, Fist, W, Sword, NoneAction, Hit, nullptr},
        {"bare hands parrying a sword", EDefenseType::Parry, Swing, false, false, U, Fist, W, Sword, NoneAction, Hit, nullptr},
        {"a sword attack-parrying fists", EDefenseType::AttackParry, Swing, false, false, W, Sword, U, Fist, NoneAction, Hit, nullptr},
        {"fists attack-parrying claws", EDefenseType::AttackParry, Swing, false, false, U, Fist, U, EWeaponType::Claw, NoneAction, Hit, nullptr},
        {"fists attack-parrying fists", EDefenseType::AttackParry, Swing, false, false, U, Fist, U, Fist, AttackParry, AttackParryMontage, ParryReact},
    };
    for (const FCase& Case : Cases)
    {
        // The same two fighters serve every row, so a montage still active from the row before
        // would be mistaken for this row's reaction.
        Defender.Anim->StopAllMontages(0.0f);
        Attacker.Anim->StopAllMontages(0.0f);
        Defender.Combat->SetCurrentState(ECombatState::Idle);
        // The attacker has to be in an attack for a block or parry to finish it, which is what
        // AttackerFinished counts.
        Attacker.Combat->SetCurrentState(ECombatState::Active);
        // Default times read -1000, which marks a time as not written. Without the reset a row
        // would see the stamps of the one before, all with the same Now().
        Defender.Combat->SetActivityTimes({});
        // The decision is planted, so the rows test what follows from it and not how it is
        // reached.
        Defender.Combat->Defense = Case.Decision;
        Defender.Weapon->OffenseType = Case.OwnOffense;
        Defender.Weapon->WeaponType = Case.OwnType;
        Attacker.Weapon->OffenseType = Case.AttackerOffense;
        Attacker.Weapon->WeaponType = Case.AttackerType;
        // The defender stands at X 100 and the attacker at the origin. Yaw 180 looks down negative
        // X at the attacker; yaw 0 looks away and puts the attacker behind.
        Defender.Character->SetActorRotation(FRotator(0.0, Case.bAttackerBehind ? 0.0 : 180.0, 0.0));
        int32 AttackerFinished = 0;
        const FDelegateHandle Finished = Attacker.Combat->Events.OnAttackFinishedNative.AddLambda([&](const FAttackData&) { ++AttackerFinished; });
        std::vector<EDefenseType> Defended;
        const FDelegateHandle DefendedHandle = Defender.Combat->Events.OnDefended.AddLambda([&](EDefenseType D) { Defended.push_back(D); });

        FAttackData Attack = AttackOf(Case.Action);
        Attack.bIsUnblockable = Case.bAttackUnblockable;
        const FAttackData Response = React(Attack);

        EXPECT_EQ(Response.Action, Case.Expected) << Case.Name;
        EXPECT_EQ(Response.Instigator, Defender.Combat) << Case.Name;
        EXPECT_EQ(Response.Target, Attacker.Combat) << Case.Name;
        EXPECT_EQ(Defender.Anim->GetCurrentActiveMontage(), Case.DefenderPlays) << Case.Name;
        EXPECT_EQ(Attacker.Anim->GetCurrentActiveMontage(), Case.AttackerPlays) << Case.Name;
        EXPECT_EQ(AttackerFinished, Case.AttackerPlays ? 1 : 0) << Case.Name;
        const bool bDefended = Case.Expected != NoneAction;
        // These three circumstances settle the exchange before a decision is announced. A decision
        // of None is still announced, and so is one the weapons overrule: bare hands blocking a
        // sword give one OnDefended call and a NoneAction response.
        const bool bDecided = !Case.Action->IsUnblockable && !Case.bAttackUnblockable && !Case.bAttackerBehind;
        EXPECT_EQ(Defended.size(), bDecided ? 1u : 0u) << Case.Name;
        // Exactly one of the defence time and the hit reaction time is written per exchange; the
        // other must keep its -1000.
        EXPECT_EQ(Defender.Combat->GetActivityTimes().LastDefenseTime, bDefended ? Now() : -1000.0f) << Case.Name;
        EXPECT_EQ(Defender.Combat->GetActivityTimes().LastHitReactionTime, bDefended ? -1000.0f : Now()) << Case.Name;
        // An omni-block counts as a block reaction, while a parry and an attack-parry leave this
        // time alone.
        const bool bBlockReaction = Case.Expected == Block || Case.Expected == OmniBlock;
        EXPECT_EQ(Defender.Combat->GetActivityTimes().LastBlockReactionTime, bBlockReaction ? Now() : -1000.0f) << Case.Name;
        // Both lambdas hold references to locals of this pass, so they must be removed before the
        // pass ends. Left bound, they would be called in the next row with dead references.
        Attacker.Combat->Events.OnAttackFinishedNative.Remove(Finished);
        Defender.Combat->Events.OnDefended.Remove(DefendedHandle);
    }
    EXPECT_TRUE(Defender.Combat->GetCounterLatches().bRespondedWithAttackParry) << "the attack-parry arms the parry stun";
}

// The stub flag on the attacker takes away only the attacker's montage; the defender's response is
// still the Block it would give anyone.
TEST_F(CombatDefenseTest, AnAttackerRunByTheStubAIPlaysNoReactionOfOurs)
{
    Defender.Combat->Defense = EDefenseType::Block;
    Attacker.Combat->bStub = true;
    EXPECT_EQ(React(AttackOf(Swing)).Action, Block);
    EXPECT_EQ(Attacker.Anim->GetCurrentActiveMontage(), nullptr);
}

// The picker starts with the tag of the attack's own strength, tries the whole list, then adds the
// next lower strength and tries again. Order in the list therefore matters only among montages
// that match at the same step.
TEST_F(CombatDefenseTest, ReactionMontagesCountTheStrengthDownAndKeepTheTagsTheyAdded)
{
    // The first montage wants a light attack, the second a medium one: a strong attack meets the medium one first.
    UAnimMontage* Light = MakeMontage(FGameplayTagQuery::MakeQuery_MatchTag(Tag("Combat.AttackStrength.Light")));
    FGameplayTagContainer MediumFromRight;
    MediumFromRight.AddTag(Tag("Combat.AttackStrength.Medium"));
    // Asking for Right as well makes the last argument of PickReactionMontage visible: a Left
    // swing satisfies this query only when mirrored.
    MediumFromRight.AddTag(Tag("Combat.ActionDirection.Right"));
    UAnimMontage* Medium = MakeMontage(FGameplayTagQuery::MakeQuery_MatchAllTags(MediumFromRight));
    FGameplayTagContainer StrongAndMedium;
    StrongAndMedium.AddTag(Tag("Combat.AttackStrength.Strong"));
    StrongAndMedium.AddTag(Tag("Combat.AttackStrength.Medium"));
    UAnimMontage* Accumulated = MakeMontage(FGameplayTagQuery::MakeQuery_MatchAllTags(StrongAndMedium));
    FAnimMontageSet Set;
    Set.AnimMontages = {Light, Medium};
    FAttackData Strong = AttackOf(MakeAction(ECombatActionType::Offensive, EAttackStrength::Strong));
    // Mirrored, the tags go from Strong and Right to Strong, Medium and Right, where Medium
    // matches. Plain, the direction stays Left, so Medium fails at each step and Light matches
    // once its tag is added.
    EXPECT_EQ(UCombatComponentBase::PickReactionMontage(Set, {}, Window(EWeaponSwingDirection::Left), Strong, true), Medium) << "mirrored";
    EXPECT_EQ(UCombatComponentBase::PickReactionMontage(Set, {}, Window(EWeaponSwingDirection::Left), Strong, false), Light) << "plain";
    // Accumulated needs Strong and Medium together. If each step replaced the previous tag it
    // could never match, and Light would be returned instead.
    Set.AnimMontages = {Accumulated, Light};
    EXPECT_EQ(UCombatComponentBase::PickReactionMontage(Set, {}, Window(), Strong, true), Accumulated) << "tags accumulate";
    Set.AnimMontages = {Medium};
    EXPECT_EQ(UCombatComponentBase::PickReactionMontage(Set, {}, Window(), AttackOf(nullptr), true), nullptr) << "no strength, no direction match";
}

// The grab event goes to the attacker's ability system and names the defender as its target. The
// response is NoneAction, yet the defender's hit reaction time is still written.
TEST_F(CombatDefenseTest, AGrabAnswersNothingAfterTheAttackerReceivedTheGrabEvent)
{
    UCombatAction* Grab = MakeAction(ECombatActionType::Offensive);
    Grab->SpecialAttackType = ESpecialAttackType::Grab;
    std::vector<AActor*> Targets;
    Attacker.Character->AbilitySystem->GenericGameplayEventCallbacks(Tag("Abilities.Grab")).AddLambda([&](const FGameplayEventData* Event) {
        // A missing payload is recorded as null, so the check below fails with a readable
        // difference instead of crashing in the callback.
        Targets.push_back(Event ? Event->Target.Get() : nullptr);
    });
    EXPECT_EQ(React(AttackOf(Grab)).Action, NoneAction);
    EXPECT_THAT(Targets, testing::ElementsAre(Defender.Character));
    EXPECT_EQ(Defender.Combat->GetActivityTimes().LastHitReactionTime, Now());
}

TEST_F(CombatDefenseTest, ASpecialAttackWithoutAnimationConfigurationFallsBackWithItsMessage)
{
    UCombatAction* Shadowstep = MakeAction(ECombatActionType::Offensive);
    Shadowstep->SpecialAttackType = ESpecialAttackType::Shadowstep;
    // Emptying the whole map leaves no configuration under whatever weapon animation type the
    // defender reports.
    Defender.Combat->CombatAnimationConfigs.clear();
    EXPECT_EQ(React(AttackOf(Shadowstep)).Action, NoneAction);
    // The count can be exact because the base SetUp clears the message log.
    EXPECT_EQ(FMessageLog::Count("VantrelCombat", "MissingResponseAction"), 1);
    const auto Entries = FMessageLog::GetEntries();
    // An assertion, not an expectation: back() on an empty list is undefined, so the test has to
    // stop here.
    ASSERT_FALSE(Entries.empty());
    EXPECT_EQ(Entries.back().Text, "No Response for special attack type Shadowstep, falling back to default");

    // With a configuration the reaction comes from the type's list.
    Defender.Combat->CombatAnimationConfigs[Defender.Combat->GetCurrentWeaponAnimationType()] = Defender.Animations;
    // The montage has an empty query, and the test expects it to be picked all the same.
    UAnimMontage* Dodge = MakeMontage(FGameplayTagQuery());
    Defender.Animations->SpecialAttackReactions[ESpecialAttackType::Shadowstep].Reactions = {Dodge};
    React(AttackOf(Shadowstep));
    EXPECT_EQ(Defender.Anim->GetCurrentActiveMontage(), Dodge);
}

// The same swing lands twice. With the tag set and the defender in Active, the first plays nothing
// and leaves the state alone; the second plays only because its montage has been marked additive.
TEST_F(CombatDefenseTest, DuringAnAttackThatDisablesReactionsOnlyAnAdditiveHitPlays)
{
    Defender.Character->AbilitySystem->AddLooseGameplayTag(Tag("Combat.DisableReactionsDuringAttacks"));
    Defender.Combat->SetCurrentState(ECombatState::Active);
    React(AttackOf(Swing));
    EXPECT_EQ(Defender.Anim->GetCurrentActiveMontage(), nullptr);
    EXPECT_EQ(Defender.Combat->GetCurrentState(), ECombatState::Active);

    // MakeMontage adds the combat metadata as the first entry, so index 0 is the one that holds
    // the tags.
    Cast<UCombatAnimMetaData>(Hit->MetaData[0])->AdditionalMontageTags.AddTag(Tag("Combat.AdditiveHit"));
    React(AttackOf(Swing));
    EXPECT_EQ(Defender.Anim->GetCurrentActiveMontage(), Hit);
    EXPECT_EQ(Defender.Combat->GetCurrentState(), ECombatState::Active) << "an additive hit leaves the attack running";
}

// Listeners hear finished, then ended, then interrupted, and the order is part of what is checked.
// Afterwards the defender is in Hitstun with an empty CurrentAttack.
TEST_F(CombatDefenseTest, AHitEndingTheDefendersOwnAttackAnnouncesTheInterruption)
{
    std::vector<FString> Events;
    Defender.Combat->Events.OnAttackFinishedNative.AddLambda([&](const FAttackData&) { Events.push_back("finished"); });
    Defender.Combat->Events.OnAttackEnded.AddLambda([&](const FAttackData&) { Events.push_back("ended"); });
    Defender.Combat->Events.OnAttackInterruptedEvent.AddLambda([&] { Events.push_back("interrupted"); });
    Defender.Combat->SetCurrentState(ECombatState::Startup);
    Defender.Combat->CurrentAttack = AttackOf(Swing);
    React(AttackOf(Swing));
    EXPECT_THAT(Events, testing::ElementsAre("finished", "ended", "interrupted"));
    EXPECT_EQ(Defender.Combat->GetCurrentState(), ECombatState::Hitstun);
    EXPECT_TRUE(Defender.Combat->CurrentAttack.IsEmpty());

    // Without a hit montage the attack ends the same way.
    Events.clear();
    Defender.Animations->Hits.AnimMontages.clear();
    // Only the state is set again; CurrentAttack is still empty from the first hit. The three
    // events therefore follow from being in an attack state, not from the attack data.
    Defender.Combat->SetCurrentState(ECombatState::Active);
    React(AttackOf(Swing));
    EXPECT_THAT(Events, testing::ElementsAre("finished", "ended", "interrupted"));
}

TEST_F(CombatDefenseTest, ACustomHitOnSomeoneNotBlockingIsNeverBlockedOrParried)
{
    Defender.Animations->Hits.AnimMontages = {MakeMontage(FGameplayTagQuery::MakeQuery_MatchTag(Tag("Combat.ActionDirection.Top")), {}, nullptr, "Animation.Hit")};
    EXPECT_EQ(Defender.Combat->ReactToCustomHit({}, Attacker.Character, EWeaponSwingDirection::None, true, 10.0f), EDefenseType::None);
    EXPECT_EQ(Defender.Combat->GetActivityTimes().LastHitReactionTime, Now()) << "the hit reaction played";

    // Blocking with the guard that answers a Left swing: inside the parry window a parry, after it a block.
    Defender.Combat->SetCurrentState(ECombatState::Blocking);
    Defender.Combat->BlockingDirection = EBlockingDirection::Right;
    // The guard is stamped as raised at this very moment, so the time since the change is 0. That
    // lies inside a window of 10 and gives a parry, but not inside a window of 0, which gives a
    // block.
    CombatTestHelpers::EditDefenceMemory(*Defender.Combat, [&](FCombatDefenceMemory& R) { R.BlockingDirectionChangeTimes[EBlockingDirection::Right] = Now(); });
    EXPECT_EQ(Defender.Combat->ReactToCustomHit({}, Attacker.Character, EWeaponSwingDirection::Left, true, 10.0f), EDefenseType::Parry);
    // Blocking is set again before each further call, so the result does not depend on the state
    // the previous reaction left.
    Defender.Combat->SetCurrentState(ECombatState::Blocking);
    EXPECT_EQ(Defender.Combat->ReactToCustomHit({}, Attacker.Character, EWeaponSwingDirection::Left, true, 0.0f), EDefenseType::Block);
    Defender.Combat->SetCurrentState(ECombatState::Blocking);
    // Guard and window are the ones that gave a parry above; only the flag differs.
    EXPECT_EQ(Defender.Combat->ReactToCustomHit({}, Attacker.Character, EWeaponSwingDirection::Left, false, 10.0f), EDefenseType::None) << "unblockable";
}
} // namespace
