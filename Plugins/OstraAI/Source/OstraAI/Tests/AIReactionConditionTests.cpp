// The reaction condition kinds, one table: each kind at the edges of its test and with the stubs it reads missing.
#include "AIAgentFixture.h"
#include "AIStubsInRangeFixture.h"
#include "OstraAIControllers.h"
#include "OstraAITags.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Reactions/OstraAIReactionConditions.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Core/Box.h"
#include "Framework/BlockingVolume.h"
#include "Framework/BoxComponent.h"
#include "Framework/MovementComponent.h"
#include "Object/ClassRegistration.h"

#include <cmath>
#include <functional>
#include <optional>

namespace
{
// Packs a condition of the given type into an instanced struct, so that rows with different types
// fit one table. The type cannot be deduced from a lambda and is named at the call.
template <typename TCondition>
FInstancedStruct Condition(std::function<void(TCondition&)> Setup = {})
{
    TCondition Made;
    // An empty std::function throws when called, so without a Setup the condition keeps its
    // defaults. Rows that pass none therefore test the default values.
    if (Setup)
    {
        Setup(Made);
    }
    return FInstancedStruct::Make(Made);
}

// A point at the distance from the origin, at the angle (degrees) left of +X.
FVector AtAngle(double Distance, double Degrees)
{
    // The divisor is the number of degrees in one radian.
    const double Radians = Degrees / 57.29577951308232;
    // Positive angles turn towards +Y: 300 at 44 degrees is about (216, 208, 0), and 300 at 180
    // degrees is about (-300, 0, 0).
    return FVector(Distance * std::cos(Radians), Distance * std::sin(Radians), 0.0);
}
} // namespace

class AIReactionConditionTest : public AIAgentTest
{
protected:
    UAgentTestStub* Agent(uint32 Id, const FVector& Location)
    {
        UAgentTestStub* Stub = MakeStub(Id);
        // The pawn is given and placed before the stub is registered, so the stub is registered
        // with its body already at the location.
        GivePawn(Stub)->SetActorLocation(Location);
        AI()->RegisterStub(Stub);
        return Stub;
    }
};

TEST_F(AIReactionConditionTest, EachKindPassesExactlyAtItsEdges)
{
    // The three places serve many rows. Other stands 500 ahead, right on the edge of the distance
    // rows. Player hangs 40 straight above the owner, so its vertical and its full distance are
    // both 40.
    UAgentTestStub* Owner = Agent(3, FVector(0.0, 0.0, 0.0));
    UAgentTestStub* Other = Agent(5, FVector(500.0, 0.0, 0.0));
    // The player's stub, for the attitudes that exist so far.
    UAgentTestStub* Player = Agent(1, FVector(0.0, 0.0, 40.0));
    ASSERT_NE(Other->GetAIBoard(), nullptr);
    // One specific tag is put on the board, so the rows can ask for it and for its parent
    // TAG_OstraAI_Action_Attack.
    Other->GetAIBoard()->AddTag(TAG_OstraAI_Action_Attack_Melee);
    FOstraAIRunningReactionContext Running;
    Running.Situation = TAG_OstraAI_Action_Attack_Melee;
    // The running reaction is written to the board by hand, with no processor or task behind it.
    // The situation has to be set first, since the instanced struct holds a copy of Running.
    Other->GetAIBoard()->CurrentReaction = FInstancedStruct::Make(Running);
    // Sets what the owner thinks of the player, which is why the attitude rows pass Player as the
    // instigator. Other keeps the default attitude and serves as the neutral agent.
    AI()->GetFactionsController()->SetAttitudeTowardsPlayer(Owner, EOstraAIAttitude::Hostile);

    // Serves two kinds of row: NotIgnoringStealing fails because of it, and OwnerHasTag finds it
    // through its parent tag.
    Owner->GetAIBoard()->AddTag(TAG_OstraAI_Flag_IgnoreStealing);
    // With false as the second argument a missing tag gives an invalid tag instead of an error,
    // hence the check that follows.
    const FGameplayTag FlagParent = FGameplayTag::RequestGameplayTag(FName("OstraAI.Flag"), false);
    ASSERT_TRUE(FlagParent.IsValid());
    using FFront = FOstraAIReactionCondition_InstigatorInFront;
    using FCloser = FOstraAIReactionCondition_InstigatorIsCloserThan;
    using FTargetCloser = FOstraAIReactionCondition_AbilityTargetIsCloserThan;
    using FHasTag = FOstraAIReactionCondition_InstigatorHasTag;
    using FReacts = FOstraAIReactionCondition_InstigatorReactsToSituation;
    using FRelation = FOstraAIReactionCondition_RelationCheck;
    // One row holds a condition, the place of the other agent, the two stubs handed to Check and
    // the answer expected. The owner is the same in all rows.
    struct FCase
    {
        const char* What;
        FInstancedStruct Kind;
        // Where the other agent stands for the case (the owner at the origin faces +X).
        FVector OtherAt;
        // Null is a case of its own here, and the kinds answer it differently:
        // InstigatorIsCloserThan passes without an instigator, AbilityTargetIsCloserThan fails
        // without a target.
        const UOstraAIStub* Instigator;
        const UOstraAIStub* Target;
        bool bPasses;
    };
    // Used where the place does not matter, and as the exact edge of 500. At that edge the
    // instigator's distance test fails and the ability target's passes, so one is strict and the
    // other inclusive.
    const FVector Ahead(500.0, 0.0, 0.0);
    // The accepted angle is the whole cone, half of it to either side: 90 accepts 44 degrees and
    // refuses 46, and the default 160 accepts 79 and refuses 81. A cone of 359 accepts even a
    // point straight behind, though half of it is 179.5.
    const FCase Cases[] = {
        {"in front: 44 degrees of a 90 degree cone", Condition<FFront>([](FFront& C) { C.AcceptedAngle = 90.0f; }), AtAngle(300.0, 44.0), Other, nullptr, true},
        {"in front: 46 degrees of a 90 degree cone", Condition<FFront>([](FFront& C) { C.AcceptedAngle = 90.0f; }), AtAngle(300.0, -46.0), Other, nullptr, false},
        {"in front: behind, with 359 degrees", Condition<FFront>([](FFront& C) { C.AcceptedAngle = 359.0f; }), AtAngle(300.0, 180.0), Other, nullptr, true},
        {"in front: 79 degrees of the default 160", Condition<FFront>(), AtAngle(300.0, 79.0), Other, nullptr, true},
        {"in front: 81 degrees of the default 160", Condition<FFront>(), AtAngle(300.0, 81.0), Other, nullptr, false},
        {"closer than: exactly at 500", Condition<FCloser>([](FCloser& C) { C.Distance = 500.0f; }), Ahead, Other, nullptr, false},
        {"closer than: at 499", Condition<FCloser>([](FCloser& C) { C.Distance = 500.0f; }), FVector(499.0, 0.0, 0.0), Other, nullptr, true},
        {"closer than: no instigator", Condition<FCloser>([](FCloser& C) { C.Distance = 500.0f; }), Ahead, nullptr, nullptr, true},
        {"target closer than: exactly at 500", Condition<FTargetCloser>([](FTargetCloser& C) { C.Distance = 500.0f; }), Ahead, nullptr, Other, true},
        {"target closer than: no target", Condition<FTargetCloser>([](FTargetCloser& C) { C.Distance = 500.0f; }), Ahead, nullptr, nullptr, false},
        {"hostile: no instigator", Condition<FOstraAIReactionCondition_InstigatorIsHostile>(), Ahead, nullptr, nullptr, false},
        {"not friendly: no instigator", Condition<FOstraAIReactionCondition_InstigatorIsNotFriendly>(), Ahead, nullptr, nullptr, true},
        {"hostile: towards the player set hostile", Condition<FOstraAIReactionCondition_InstigatorIsHostile>(), Ahead, Player, nullptr, true},
        {"not hostile: towards the player set hostile", Condition<FOstraAIReactionCondition_InstigatorIsNotHostile>(), Ahead, Player, nullptr, false},
        {"not hostile: a neutral agent", Condition<FOstraAIReactionCondition_InstigatorIsNotHostile>(), Ahead, Other, nullptr, true},
        {"has tag: exactly the tag", Condition<FHasTag>([](FHasTag& C) { C.Tag = TAG_OstraAI_Action_Attack_Melee; }), Ahead, Other, nullptr, true},
        {"has tag: a parent is not the tag", Condition<FHasTag>([](FHasTag& C) { C.Tag = TAG_OstraAI_Action_Attack; }), Ahead, Other, nullptr, false},
        {"has tag: inverted",
         Condition<FHasTag>([](FHasTag& C) {
             // The board carries the melee tag. Its parent is no exact match, so the plain test
             // fails and the inversion turns that into a pass.
             C.Tag = TAG_OstraAI_Action_Attack;
             C.bInvert = true;
         }),
         Ahead, Other, nullptr, true},
        {"has tag: no instigator, even inverted",
         Condition<FHasTag>([](FHasTag& C) {
             // A missing instigator is settled before the inversion is applied, so the answer
             // stays false with bInvert set.
             C.Tag = TAG_OstraAI_Action_Attack;
             C.bInvert = true;
         }),
         Ahead, nullptr, nullptr, false},
        {"reacts: the running situation listed", Condition<FReacts>([](FReacts& C) { C.Situations.AddTag(TAG_OstraAI_Action_Attack_Melee); }), Ahead, Other, nullptr,
         true},
        {"reacts: only a parent of it listed", Condition<FReacts>([](FReacts& C) { C.Situations.AddTag(TAG_OstraAI_Action_Attack); }), Ahead, Other, nullptr, false},
        {"reacts: inverted",
         Condition<FReacts>([](FReacts& C) {
             // The running situation is the melee tag and the list holds its parent. That does not
             // count as listed, so the inverted test passes.
             C.Situations.AddTag(TAG_OstraAI_Action_Attack);
             C.bInvert = true;
         }),
         Ahead, Other, nullptr, true},
        {"reacts: no instigator, even inverted", Condition<FReacts>([](FReacts& C) { C.bInvert = true; }), Ahead, nullptr, nullptr, false},
        {"vertically closer: no instigator", Condition<FOstraAIReactionCondition_InstigatorIsVerticallyCloserThan>(), Ahead, nullptr, nullptr, true},
        {"vertically closer: 40 below 50",
         Condition<FOstraAIReactionCondition_InstigatorIsVerticallyCloserThan>([](auto& C) { C.Distance = 50.0f; }), Ahead, Player, nullptr, true},
        {"vertically closer: 40 against 40",
         Condition<FOstraAIReactionCondition_InstigatorIsVerticallyCloserThan>([](auto& C) { C.Distance = 40.0f; }), Ahead, Player, nullptr, false},
        {"dead: no instigator counts as dead", Condition<FOstraAIReactionCondition_InstigatorIsDead>(), Ahead, nullptr, nullptr, true},
        {"dead: a live agent", Condition<FOstraAIReactionCondition_InstigatorIsDead>(), Ahead, Other, nullptr, false},
        {"has a hostile: none", Condition<FOstraAIReactionCondition_HasAnyHostile>(), Ahead, nullptr, nullptr, false},
        {"not from a transport: no instigator", Condition<FOstraAIReactionCondition_IsNotFromTransport>([](auto& C) {
             // The default looks at the owner, as the next row shows by passing with no
             // instigator. Here the instigator is asked for, and as it is null the condition
             // fails.
             C.CheckTarget = EOstraAIReactionCondition_CheckTarget::Instigator;
         }),
         Ahead, nullptr, nullptr, false},
        {"not from a transport: the owner", Condition<FOstraAIReactionCondition_IsNotFromTransport>(), Ahead, nullptr, nullptr, true},
        {"from a transport: the owner", Condition<FOstraAIReactionCondition_IsFromTransport>(), Ahead, nullptr, nullptr, false},
        {"in sight: not sensed", Condition<FOstraAIReactionCondition_InstigatorInSight>(), Ahead, Other, nullptr, false},
        {"player in sight: not sensed", Condition<FOstraAIReactionCondition_IsPlayerInSight>(), Ahead, nullptr, nullptr, false},
        {"player in sight: not sensed, inverted", Condition<FOstraAIReactionCondition_IsPlayerInSight>([](auto& C) { C.bInvert = true; }), Ahead, nullptr, nullptr,
         true},
        {"player near the instigator: 40 away", Condition<FOstraAIReactionCondition_IsPlayerNearInstigator>(), Ahead, Owner, nullptr, true},
        {"drawn weapon: none drawn", Condition<FOstraAIReactionCondition_InstigatorHasDrawnWeapon>(), Ahead, Other, nullptr, false},
        {"not following a spline: none to follow", Condition<FOstraAIReactionCondition_IsNotFollowingSpline>(), Ahead, nullptr, nullptr, true},
        {"not following a spline: inverted", Condition<FOstraAIReactionCondition_IsNotFollowingSpline>([](auto& C) { C.bInvert = true; }), Ahead, nullptr, nullptr,
         false},
        {"owner has tag: a parent of its flag", Condition<FOstraAIReactionCondition_OwnerHasTag>([&](auto& C) { C.Tag = FlagParent; }), Ahead, nullptr, nullptr, true},
        {"owner has tag: inverted", Condition<FOstraAIReactionCondition_OwnerHasTag>([&](auto& C) {
             // Unlike the instigator's tag test this one accepts a parent: the owner carries the
             // stealing flag, which lies below FlagParent. The inversion therefore fails.
             C.Tag = FlagParent;
             C.bInvert = true;
         }),
         Ahead, nullptr, nullptr, false},
        {"not ignoring stealing: the owner ignores it", Condition<FOstraAIReactionCondition_NotIgnoringStealing>(), Ahead, nullptr, nullptr, false},
        {"not in sight: not sensed", Condition<FOstraAIReactionCondition_InstigatorNotInSight>(), Ahead, Other, nullptr, true},
        {"player closer than: 40 below 5000", Condition<FOstraAIReactionCondition_PlayerCloserThan>(), Ahead, nullptr, nullptr, true},
        {"player closer than: 40 against 40", Condition<FOstraAIReactionCondition_PlayerCloserThan>([](auto& C) { C.Distance = 40.0f; }), Ahead, nullptr, nullptr, false},
        {"player closer than: 40 against 40, inverted", Condition<FOstraAIReactionCondition_PlayerCloserThan>([](auto& C) {
             // Player is exactly 40 away, and 40 is not closer than 40.
             C.Distance = 40.0f;
             // The inversion does not pass at the edge either. Exactly at the distance both forms
             // answer false, so it is not a plain negation of the row above.
             C.bInvert = true;
         }),
         Ahead, nullptr, nullptr, false},
        {"signalled by: another situation", Condition<FOstraAIReactionCondition_SignaledBySituation>([](auto& C) { C.Situation = TAG_OstraAI_Action_Attack; }), Ahead,
         nullptr, nullptr, false},
        {"signalled by: inverted", Condition<FOstraAIReactionCondition_SignaledBySituation>([](auto& C) {
             // The loop hands Check an empty signalling tag, which differs from the situation
             // named here.
             C.Situation = TAG_OstraAI_Action_Attack;
             C.bInvert = true;
         }),
         Ahead, nullptr, nullptr, true},
        {"situation not blocked: none named", Condition<FOstraAIReactionCondition_SituationNotBlocked>(), Ahead, nullptr, nullptr, false},
        {"situation not blocked: no filter", Condition<FOstraAIReactionCondition_SituationNotBlocked>([](auto& C) { C.Situation = TAG_OstraAI_Action_Attack; }), Ahead,
         nullptr, nullptr, true},
        {"relation: the owner is hostile to the player, not friendly", Condition<FRelation>(), Ahead, Player, nullptr, false},
        {"relation: hostile as asked", Condition<FRelation>([](auto& C) { C.Attitude = EOstraAIAttitude::Hostile; }), Ahead, Player, nullptr, true},
        {"relation: inverted", Condition<FRelation>([](auto& C) { C.bInvert = true; }), Ahead, Player, nullptr, true},
        {"relation: the stub against itself, even inverted", Condition<FRelation>([](auto& C) {
             // Asks how the owner stands towards itself. There is no relation to judge, so the
             // answer is false before bInvert is looked at.
             C.CheckTarget = EOstraAIReactionCondition_CheckTarget::Owner;
             C.bInvert = true;
         }),
         Ahead, Player, nullptr, false},
        {"relation: no instigator, even inverted", Condition<FRelation>([](auto& C) { C.bInvert = true; }), Ahead, nullptr, nullptr, false},
        {"relation: the player's view of the instigator", Condition<FRelation>([](auto& C) {
             // Turns the view round: the player judges the instigator. The hostility set above is
             // the owner's towards the player and has no part in it.
             C.Checker = EOstraAIReactionCondition_CheckTarget::Player;
             C.Attitude = EOstraAIAttitude::Neutral;
         }),
         Ahead, Other, nullptr, true},
        {"in combat: a calm instigator", Condition<FOstraAIReactionCondition_IsInCombatCheck>(), Ahead, Other, nullptr, false},
        {"in combat: no instigator gives the inversion", Condition<FOstraAIReactionCondition_IsInCombatCheck>([](auto& C) { C.bInvert = true; }), Ahead, nullptr,
         nullptr, true},
    };
    for (const FCase& Case : Cases)
    {
        // The rows share one agent, so it is placed anew for each. Owner and Player stay where
        // they are, and the distances measured to them rely on that.
        Other->GetPawn()->SetActorLocation(Case.OtherAt);
        // The struct holds a derived condition and is read through its base, so the virtual Check
        // of the stored type answers.
        const auto& Kind = Case.Kind.Get<FOstraAIReactionCondition>();
        // The handled situations are null and the signalling tag is empty in all rows; the
        // conditions in the table have to cope with both.
        EXPECT_EQ(Kind.Check(Owner, nullptr, Case.Instigator, Case.Target, FGameplayTag()), Case.bPasses) << Case.What;
    }
    // The rows at 79 and 81 degrees rest on this default, so a changed default shows up here by
    // its value.
    EXPECT_EQ(FFront().AcceptedAngle, 160.0f);
}

// An agent that reacts to exactly the situations the test lists.
class UAlertTestStub : public UAgentTestStub
{
    QS_CLASS(UAlertTestStub, UAgentTestStub)
public:
    // Matches exactly, so a stub that lists the parent tag does not react to the melee situation;
    // one of the rows below depends on that.
    bool HasReactionForSituation(const FGameplayTag& Situation) const override { return Reacts.HasTagExact(Situation); }
    // Written directly by the test, before each check.
    FGameplayTagContainer Reacts;
};
QS_IMPLEMENT_CLASS(UAlertTestStub, "OstraAITests")

namespace
{
using AIAlertConditionTest = TStubsInRangeTest<AIReactionConditionTest>;

// The owner can alert when some agent of the faction within the distance is calm, runs no reaction and reacts to
// the situation; the owner itself counts among them.
TEST_F(AIAlertConditionTest, AnOwnerCanAlertACalmAgentOfTheFactionNearbyThatReactsToTheSituation)
{
    const FGameplayTag Faction = TAG_OstraAI_Faction_Player;
    const FGameplayTag Situation = TAG_OstraAI_Action_Attack_Melee;
    // Set on the shared definition before the stubs are made from it, so owner and ally both
    // belong to the faction.
    Definition->FactionTag = Faction;
    auto* Stranger = NewObject<UOstraAIDef>(World());
    // The stranger's definition has a board class as well, so its row fails because of the faction
    // and not for want of a board.
    Stranger->AIBoardClass = UOstraAIBoard::StaticClass();
    Stranger->FactionTag = TAG_OstraAI_Transport;
    const auto MakeAlertStub = [&](uint32 Id) {
        // The id goes into the object's name, which keeps the names of the stubs apart.
        auto* Made = NewObject<UAlertTestStub>(World(), UAlertTestStub::StaticClass(), FName(QS::Printf("Alert%u", Id)));
        Made->Id = Id;
        Made->UseDefinition(Definition);
        return Made;
    };
    UAlertTestStub* Owner = Place(MakeAlertStub(3), FVector(0.0, 0.0, 0.0));
    // The ally stands 1000 from the owner, inside the 5000 of most rows and outside the 900 of the
    // second.
    UAlertTestStub* Ally = Place(MakeAlertStub(5), FVector(1000.0, 0.0, 0.0));
    ASSERT_NE(Ally->GetAIBoard(), nullptr);
    FOstraAIRunningReactionContext Running;
    // Gives the context a reaction, so that the board shows the ally as busy once a row copies
    // Running there.
    Running.Params = FInstancedStruct::Make(FOstraAIParams_Reaction_Alerted());

    struct FCase
    {
        const char* What;
        // Changes one thing about the ally or the owner after the loop has restored the common
        // start, so a row shows the effect of that change alone.
        std::function<void()> Change;
        float Distance;
        bool bAlerts;
    };
    const FCase Cases[] = {
        {"a calm ally that reacts", [] {}, 5000.0f, true},
        {"the ally beyond the distance", [] {}, 900.0f, false},
        {"the ally in combat", [&] { Ally->GetAIBoard()->Combat.bInCombat = true; }, 5000.0f, false},
        {"the ally already reacting", [&] { Ally->GetAIBoard()->CurrentReaction = FInstancedStruct::Make(Running); }, 5000.0f, false},
        {"the ally reacting to other situations", [&] { Ally->Reacts = FGameplayTagContainer(TAG_OstraAI_Action_Attack); }, 5000.0f, false},
        {"the ally of another faction", [&] { Ally->UseDefinition(Stranger); }, 5000.0f, false},
        {"only the owner reacts",
         [&] {
             // The ally stops reacting and the owner begins to. The check still passes, which
             // shows that the owner counts as one of the agents it could alert.
             Ally->Reacts.Reset();
             Owner->Reacts.AddTag(Situation);
         },
         5000.0f, true},
    };
    for (const FCase& Case : Cases)
    {
        // Undoes whatever the previous row changed. Without this the combat flag, the reaction or
        // the other definition would carry over, and later rows would fail for the wrong reason.
        Owner->Reacts.Reset();
        Ally->Reacts = FGameplayTagContainer(Situation);
        Ally->UseDefinition(Definition);
        // The board is fetched after UseDefinition and not held in a pointer across it, so the
        // reset reaches the board the ally has now.
        Ally->GetAIBoard()->Combat.bInCombat = false;
        Ally->GetAIBoard()->CurrentReaction.Reset();
        // Has to come after the resets, which would otherwise wipe out the change.
        Case.Change();
        FOstraAIReactionCondition_IsAbleToAlert Alert;
        Alert.Faction = Faction;
        Alert.Situation = Situation;
        Alert.Distance = Case.Distance;
        EXPECT_EQ(Alert.Check(Owner, nullptr, nullptr, nullptr, FGameplayTag()), Case.bAlerts) << Case.What;
        // Here the inversion is a plain negation, in contrast to PlayerCloserThan: it gives the
        // opposite answer in each row.
        Alert.bInvert = true;
        EXPECT_EQ(Alert.Check(Owner, nullptr, nullptr, nullptr, FGameplayTag()), !Case.bAlerts) << Case.What << ", inverted";
    }
    EXPECT_EQ(FOstraAIReactionCondition_IsAbleToAlert().Distance, 5000.0f);
}
} // namespace

TEST_F(AIReactionConditionTest, AnOwnerIsUnderARoofOnlyWhenAllFiveLinesUpwardsHitWithin2000)
{
    UAgentTestStub* Owner = Agent(3, FVector(0.0, 0.0, 0.0));
    // Puts a square slab 40 thick over the origin. Height is its middle, so its underside lies 20
    // lower.
    const auto Roof = [this](double Height, double HalfWidth) {
        auto* Volume = World()->SpawnActorDeferred<ABlockingVolume>(nullptr, FTransform(FVector(0.0, 0.0, Height)));
        // Spawning is deferred so that the box has its size before FinishSpawning completes the
        // actor.
        Volume->BrushComponent->SetBoxExtent(FVector(HalfWidth, HalfWidth, 20.0));
        Volume->FinishSpawning(FTransform(FVector(0.0, 0.0, Height)));
        return Volume;
    };
    FOstraAIReactionCondition_IsUnderRoof UnderRoof;
    FOstraAIReactionCondition_IsUnderRoof Inverted;
    Inverted.bInvert = true;
    // Runs the check afresh on each call, so it sees the roofs that stand at that moment.
    const auto Covered = [&] { return UnderRoof.Check(Owner, nullptr, nullptr, nullptr, FGameplayTag()); };
    EXPECT_FALSE(Covered()) << "the open sky";
    EXPECT_TRUE(Inverted.Check(Owner, nullptr, nullptr, nullptr, FGameplayTag()));

    // The slab reaches 50 to either side. The line straight up hits it, but those that start 100
    // out pass beside it, and one miss is enough to fail.
    AActor* Narrow = Roof(500.0, 50.0);
    EXPECT_FALSE(Covered()) << "a beam above the head, but not 100 cm around it";
    // Removed so that the next roof is judged alone.
    Narrow->Destroy();
    // The underside is at 2100 - 20 = 2080, above the end of the lines at 2000. Its width of 500
    // to either side rules out a miss at the edge as the cause.
    AActor* High = Roof(2100.0, 500.0);
    EXPECT_FALSE(Covered()) << "a roof beyond 2000";
    High->Destroy();
    Roof(500.0, 500.0);
    EXPECT_TRUE(Covered());
    EXPECT_FALSE(Inverted.Check(Owner, nullptr, nullptr, nullptr, FGameplayTag()));
    EXPECT_FALSE(Inverted.Check(nullptr, nullptr, nullptr, nullptr, FGameplayTag())) << "no owner: false, even inverted";
}

// The owner at the origin (eyes 64 above it), the other agent 500 ahead; each case puts one box between them or
// none. The instigator's sweep starts at the owner's eyes, the ability target's at its location; both sweep a 5 cm
// sphere and ignore the two pawns.
TEST_F(AIReactionConditionTest, AVisibilitySweepPassesOnlyWhenNothingButThePawnsLiesWithinFiveOfItsLine)
{
    UAgentTestStub* Owner = Agent(3, FVector(0.0, 0.0, 0.0));
    UAgentTestStub* Other = Agent(5, FVector(500.0, 0.0, 0.0));
    // The low wall in the table passes below the eyes because they are at 64, so a changed eye
    // height is to fail here and not in a puzzling row.
    ASSERT_EQ(Owner->GetPawn()->GetPawnViewLocation(), FVector(0.0, 0.0, 64.0));
    struct FCase
    {
        const char* What;
        // Without a value no volume is spawned, which gives the row with a free line.
        std::optional<FBox> Wall;
        bool bInstigatorSeen;
        bool bTargetSeen;
    };
    // The low wall stands at 55 to 65 ahead with its top at 20: the line from the eyes is still
    // far above it there, while the one from the owner's location at height 0 runs into it. The
    // posts test the radius of 5: a side 3 away is touched, one 7 away is not.
    const FCase Cases[] = {
        {"nothing between them", std::nullopt, true, true},
        {"a wall across both lines", FBox(FVector(240.0, -200.0, -200.0), FVector(260.0, 200.0, 200.0)), false, false},
        {"a low wall under the eye line", FBox(FVector(55.0, -200.0, -20.0), FVector(65.0, 200.0, 20.0)), true, false},
        {"a post 3 beside the lines", FBox(FVector(240.0, 3.0, -200.0), FVector(260.0, 23.0, 200.0)), false, false},
        {"a post 7 beside the lines", FBox(FVector(240.0, 7.0, -200.0), FVector(260.0, 27.0, 200.0)), true, true},
    };
    const FOstraAIReactionCondition_InstigatorInVisibilityLineTrace Instigator;
    const FOstraAIReactionCondition_AbilityTargetInVisibilityLineTrace Target;
    for (const FCase& Case : Cases)
    {
        AActor* Wall = nullptr;
        if (Case.Wall)
        {
            // The volume is described by centre and half size. The wall from (240, -200, -200) to
            // (260, 200, 200) becomes the centre (250, 0, 0) with the extent (10, 200, 200).
            const FTransform At(Case.Wall->GetCenter());
            auto* Volume = World()->SpawnActorDeferred<ABlockingVolume>(nullptr, At);
            // The size has to be set between the deferred spawn and FinishSpawning, as with the
            // roofs.
            Volume->BrushComponent->SetBoxExtent(Case.Wall->GetExtent());
            Volume->FinishSpawning(At);
            Wall = Volume;
        }
        // The instigator is the third argument and the ability target the fourth, so the same
        // agent is passed in a different place for each kind.
        EXPECT_EQ(Instigator.Check(Owner, nullptr, Other, nullptr, FGameplayTag()), Case.bInstigatorSeen) << Case.What;
        EXPECT_EQ(Target.Check(Owner, nullptr, nullptr, Other, FGameplayTag()), Case.bTargetSeen) << Case.What;
        // Without the agent a kind looks at, it sees nothing.
        EXPECT_FALSE(Instigator.Check(Owner, nullptr, nullptr, Other, FGameplayTag())) << Case.What;
        // Other is passed in the place this kind does not read. Even with a free line the answer
        // is false, so neither kind falls back on the other's stub.
        EXPECT_FALSE(Target.Check(Owner, nullptr, Other, nullptr, FGameplayTag())) << Case.What;
        if (Wall)
        {
            // The next row must find its own wall and no other.
            Wall->Destroy();
        }
    }
}

TEST_F(AIReactionConditionTest, AnInstigatorMovesIntoTheOwnersDirectionWithinTheAngleAndAboveTheSpeed)
{
    UAgentTestStub* Owner = Agent(3, FVector(0.0, 0.0, 0.0));
    UAgentTestStub* Other = Agent(5, FVector(500.0, 0.0, 0.0));
    // The velocity is written to the pawn's movement component, so the pawn has to have one; the
    // check stops the test before the loop uses the pointer.
    UMovementComponent* Movement = Other->GetPawn()->FindComponentByClass<UMovementComponent>();
    ASSERT_NE(Movement, nullptr);
    struct FCase
    {
        const char* What;
        FVector Velocity;
        // Works as the largest deviation from the direct line to the owner: 44 degrees off pass
        // with 45, and 46 do not.
        float MinimalAngle;
        bool bMoving;
    };
    // Seen from the other agent at +500 the owner lies in the direction of 180 degrees. A velocity
    // at 136 degrees is thus 180 - 136 = 44 off, and one at 134 is 46 off.
    const FCase Cases[] = {
        {"straight at the owner", FVector(-100.0, 0.0, 0.0), 90.0f, true},
        {"at 5 cm/s, below the default speed", FVector(-5.0, 0.0, 0.0), 90.0f, false},
        {"away from the owner", FVector(100.0, 0.0, 0.0), 90.0f, false},
        {"44 degrees off within 45", AtAngle(100.0, 136.0), 45.0f, true},
        {"46 degrees off beyond 45", AtAngle(100.0, 134.0), 45.0f, false},
    };
    for (const FCase& Case : Cases)
    {
        // No tick follows, so the agent stays at 500 and the condition judges exactly this
        // velocity.
        Movement->Velocity = Case.Velocity;
        FOstraAIReactionCondition_InstigatorMovingIntoMyDirection Moving;
        Moving.MinimalAngle = Case.MinimalAngle;
        // A separate kind, not an inverted flag, so it needs the same angle set and is expected to
        // give the opposite answer in each row.
        FOstraAIReactionCondition_InstigatorNotMovingIntoMyDirection NotMoving;
        NotMoving.MinimalAngle = Case.MinimalAngle;
        EXPECT_EQ(Moving.Check(Owner, nullptr, Other, nullptr, FGameplayTag()), Case.bMoving) << Case.What;
        EXPECT_EQ(NotMoving.Check(Owner, nullptr, Other, nullptr, FGameplayTag()), !Case.bMoving) << Case.What;
    }
    // Without an instigator there is no movement to judge, and the answer is false.
    EXPECT_FALSE(FOstraAIReactionCondition_InstigatorMovingIntoMyDirection().Check(Owner, nullptr, nullptr, nullptr, FGameplayTag()));
}

// Needs no fixture: the parameter structs are built on their own, without a world. The numbers are
// compared exactly, so a changed default has to be changed here as well.
TEST(AIReactionParamDefaults, TheSixReactionKindsStartWithTheirAuthoredDefaults)
{
    // Turns a vector into a standard pair, which the test library can compare and print by its two
    // numbers.
    auto Pair = [](const FVector2D& V) { return std::pair<double, double>{V.X, V.Y}; };
    using FPair = std::pair<double, double>;
    const FOstraAIParams_Reaction_PauseFormation Pause;
    EXPECT_EQ(Pair(Pause.ObserveDelay), FPair(0.5, 1.5));
    EXPECT_EQ(Pair(Pause.VoiceSetRepeatableTimer), FPair(8.0, 15.0));
    EXPECT_EQ(Pair(Pause.AggressionTimer), FPair(2.0, 5.0));
    EXPECT_EQ(Pair(Pause.CombatTimer), FPair(15.0, 25.0));
    EXPECT_EQ(Pair(Pause.MovementTimer), FPair(5.0, 10.0));
    EXPECT_EQ(Pause.AproachDistance, 250.0f);

    const FOstraAIParams_Reaction_PersuadeIntruderToLeaveGuardArea Persuade;
    // This interval has float members Min and Max instead of a vector, so it is compared as a pair
    // of floats and not through Pair.
    EXPECT_EQ(std::make_pair(Persuade.WarningInterval.Min, Persuade.WarningInterval.Max), std::make_pair(5.0f, 7.0f));
    EXPECT_EQ(Persuade.TimeToAttack, 10.0f);
    EXPECT_EQ(Persuade.FollowDistance, 250.0f);
    EXPECT_EQ(Persuade.ModifierMaxTime, 10.0f);
    // The numbers are the floats 0.8 and 0.9 widened to double. Written as 0.8 and 0.9 the exact
    // comparison would fail.
    EXPECT_EQ(Pair(Persuade.ModifierGuardArea), FPair(0.800000011920929, 0.8999999761581421));
    // 0.5 has an exact binary form and needs no such digits; 0.7 does not, and appears as its
    // float value widened.
    EXPECT_EQ(Pair(Persuade.ModifierGuard), FPair(0.5, 0.699999988079071));

    EXPECT_EQ(FOstraAIParams_Reaction_ChaseAndCatch().DialogueInput, FName("Start"));

    const FOstraAIParams_Reaction_PersuadeToStopForbiddenAction Forbidden;
    EXPECT_EQ(Pair(Forbidden.VoiceOverTime), FPair(5.0, 10.0));
    EXPECT_EQ(Forbidden.RepeatitionsNumber, 1);
    EXPECT_TRUE(Forbidden.bDrawWeaponOnStart);
    // One check for four flags that are off: it fails as soon as one of them is true, but does not
    // say which.
    EXPECT_FALSE(Forbidden.bStartCombatIfRepeated || Forbidden.bDrawWeapon || Forbidden.bFollow);
    EXPECT_EQ(Forbidden.DrawWeaponAfterTime, 5.0f);
    EXPECT_EQ(Forbidden.DrawWeaponAfterRepetitions, 0);
    EXPECT_EQ(Forbidden.StartCombatTimer, 10.0f);
    EXPECT_EQ(Forbidden.ReactionStopTimer, 10.0f);
    EXPECT_EQ(Forbidden.FollowDistance, 250.0f);

    const FOstraAIParams_Reaction_GoToSituationOrigin GoTo;
    EXPECT_EQ(GoTo.ActivationDistance, 2000.0f);
    // The getter is checked beside the field, so that both report the same distance.
    EXPECT_EQ(GoTo.GetActivationDistance(), 2000.0f);
    EXPECT_EQ(GoTo.StopDistance, 500.0f);
    // The range is tested by what it contains: 500, which is also the stop distance, lies inside
    // and 800 outside.
    EXPECT_TRUE(GoTo.KeepDistance.Contains(500.0f) && !GoTo.KeepDistance.Contains(800.0f));
    EXPECT_EQ(GoTo.EndReactionAfter, 2.0f);
    EXPECT_EQ(Pair(GoTo.VoiceOverTime), FPair(5.0, 10.0));

    const FOstraAIParams_Reaction_RunAway Run;
    EXPECT_EQ(Run.ActivationDistance, 500.0f);
    EXPECT_EQ(Pair(Run.VoiceSetRepeatableTimer), FPair(2.0, 10.0));
    EXPECT_EQ(Run.DistanceThreshold, 200.0f);
    // Tested in the same way: 1200 belongs to the range and 1500 does not.
    EXPECT_TRUE(Run.DistanceRange.Contains(1200.0f) && !Run.DistanceRange.Contains(1500.0f));
    EXPECT_EQ(Run.DeactivationTimeout, 10.0f);
    EXPECT_EQ(Run.RememberFor, 300.0f);
    EXPECT_EQ(Run.MaxRunAwayDistance, 7500.0f);
    EXPECT_FALSE(Run.bPanicking);
}
