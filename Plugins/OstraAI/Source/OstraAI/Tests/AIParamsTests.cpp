// The parameter kinds: their descriptions, the tags an action request takes from them, the reaction names, distances
// and marks, and the reaction limits that read the AI world service.
#include "AIAgentFixture.h"
#include "Object/ClassRegistration.h"
#include "OstraAIControllers.h"
#include "OstraAISettings.h"
#include "OstraAITags.h"
#include "Params/OstraAIParams.h"
#include "Params/OstraAIParams_Reaction.h"
#include "GuardAreaInterface.h"

#include <gmock/gmock.h>

namespace
{
// Keeps the container's own order, so that a comparison with ElementsAre checks the order of the
// tags as well as their presence.
std::vector<FString> TagNames(const FGameplayTagContainer& Tags)
{
    std::vector<FString> Names;
    for (const FGameplayTag& Tag : Tags)
    {
        Names.push_back(Tag.ToString());
    }
    return Names;
}
} // namespace

// Calls GetDescription through base pointers, so the text must come from the overrides. Values set
// here show up in it: the direction tag ending in Left and the duration 1.5 become "Left 1.5s".
TEST(AIParams, KindsDescribeThemselvesByTheirFields)
{
    FOstraAIParams_Block Block;
    Block.Direction = FGameplayTag::RequestGameplayTag("OstraAI.Direction.Left");
    Block.Duration = 1.5f;
    FOstraAIParams_Task_MoveToRange Range;
    // Range and Keep differ in one flag. With it off, the suffix is missing but the space before
    // it stays, so the expected text ends in a blank.
    FOstraAIParams_Task_MoveToRange Keep;
    Keep.bKeepMovingUntilTargetIsReallyReached = true;
    FOstraAIParams_MoveToPreferredRangeNodes Nodes;
    Nodes.PrioritisedAlias = FName("Flank");
    FOstraAIParams_Task_MoveTowardGuardArea Guard;
    FOstraAIParams_AdditionalTags Additional;
    Additional.Tags.AddTag(TAG_OstraAI_Action_Attack);

    // Named variables rather than temporaries, because the table stores their addresses and the
    // loop reads them later.
    const FOstraAIParams Default1;
    const FOstraAIParams_Wait Default2;
    const FOstraAIParams_DashToRange Default3;
    const FOstraAIParams_Task_MoveBehindPlayer Default4;
    const FOstraAIParams_Task_MoveToOrbit Default5;
    const FOstraAIParams_Task_MoveToSelectedAttackRange Default6;
    const FOstraAIParams_Task_UseCustomIdleBehaviorLogicTask Default7;
    const FOstraAIParams_Reaction Default8;
    const FOstraAIParams_Reaction_HideFromFight Default9;
    const std::pair<const FOstraAIParams*, FString> Cases[] = {
        {&Default1, ""},
        {&Default2, "Wait 1 sec"},
        {&Block, "Defense.Guard: Left 1.5s"},
        {&Default3, "Dash To Range 300..500"},
        {&Range, "Move To Range 300..500 "},
        {&Keep, "Move To Range 300..500 (Keep Moving Until Target Is Reached)"},
        {&Default4, "Move Behind Player To Range 300..500"},
        {&Default5, "Move To Orbit (Duration: 100s)"},
        {&Default6, "Move To Selected Attack Range"},
        {&Guard, "Move Toward Guard Area: Timeout(3,5)"},
        {&Default7, "AIBoard.CustomIdleBehaviorLogicTask"},
        {&Nodes, "Move To Preferred Range Nodes: 0.5s, 5s, 60 degrees, prioritise Flank"},
        {&Additional, "OstraAI.Action.Attack"},
        {&Default8, ""},
        {&Default9, "Hide from Fight"},
    };
    for (const auto& [Params, Expected] : Cases)
    {
        // The struct's name goes into the failure message to tell which kind failed; kinds that
        // report the base struct show the base's name there.
        EXPECT_EQ(Params->GetDescription(), Expected) << Params->GetScriptStruct()->GetName();
    }
}

TEST(AIParams, AnAttackListsItsTagsInOrderAndABlockItsDirection)
{
    FOstraAIParams_Attack Attack;
    // With no direction set, the list holds the action tag alone; no empty tag is added in its
    // place.
    EXPECT_THAT(TagNames(Attack.GetTags()), testing::ElementsAre("OstraAI.Action.Attack"));
    Attack.Direction = FGameplayTag::RequestGameplayTag("OstraAI.Direction.Left");
    Attack.AdditionalTags.AddTag(TAG_OstraAI_Action_Generic_Wait);
    Attack.bUnblockable = true;
    Attack.bNoIndicator = true;
    // The order is action, direction, additional tags, then the marks for unblockable and no
    // indicator, whatever order the fields were set in.
    EXPECT_THAT(TagNames(Attack.GetTags()),
                testing::ElementsAre("OstraAI.Action.Attack", "OstraAI.Direction.Left", "OstraAI.Action.Generic.Wait",
                                     "OstraAI.Action.Attribute.Unblockable", "OstraAI.Action.Attribute.NoIndicator"));

    FOstraAIParams_Block Block;
    Block.Direction = FGameplayTag::RequestGameplayTag("OstraAI.Direction.Left");
    EXPECT_THAT(TagNames(Block.GetTags()), testing::ElementsAre("OstraAI.Action.Defense.Block", "OstraAI.Direction.Left"));
    EXPECT_THAT(TagNames(FOstraAIParams_Wait().GetTags()), testing::ElementsAre("OstraAI.Action.Generic.Wait"));
    // A plain move contributes no tags at all, unlike the wait above.
    EXPECT_TRUE(FOstraAIParams_MoveTo().GetTags().IsEmpty());
}

// GetScriptStruct can't tell these two kinds from the base, so code that picks a kind by its
// struct sees them as plain parameters. The other kinds checked here report their own struct.
TEST(AIParams, TwoKindsReportTheBaseAsTheirStruct)
{
    EXPECT_EQ(FOstraAIParams_CustomGuard().GetScriptStruct(), FOstraAIParams::StaticStruct());
    EXPECT_EQ(FOstraAIParams_Task_MoveToOrbit().GetScriptStruct(), FOstraAIParams::StaticStruct());
    EXPECT_EQ(FOstraAIParams_Task_MoveToRange().GetScriptStruct(), FOstraAIParams_Task_MoveToRange::StaticStruct());
    EXPECT_EQ(FOstraAIParams_Reaction_RunAway().GetScriptStruct(), FOstraAIParams_Reaction_RunAway::StaticStruct());
    EXPECT_TRUE(FOstraAIParams_DashToRange::StaticStruct()->IsChildOf(FOstraAIParams_DashTo::StaticStruct()));
    // The orbit move is not a child of the task struct despite its name, so an IsChildOf test for
    // tasks passes it by.
    EXPECT_FALSE(FOstraAIParams_Task_MoveToOrbit::StaticStruct()->IsChildOf(FOstraAIParams_Task::StaticStruct()));
}

TEST(AIParams, TheDefaultsAreTheTunedOnes)
{
    const FOstraAIParams_MoveTo Move;
    EXPECT_EQ(Move.AcceptanceRadius, 50.0f);
    // Four flags in one expectation: a failure says that one of them is off, but not which.
    EXPECT_TRUE(Move.bReachTestIncludesAgentRadius && Move.bAllowPartialPath && Move.bRequireNavigableEndLocation && Move.bProjectGoalLocation);
    EXPECT_FALSE(Move.bDontStopMovementOnRelease);
    const FOstraAIParams_DashToRange Dash;
    // Half open: with the default range of 300..500, a distance of 300 lies inside and 500 lies
    // outside.
    EXPECT_EQ(Dash.Range.LowerBound.Type, ERangeBoundTypes::Inclusive);
    EXPECT_EQ(Dash.Range.UpperBound.Type, ERangeBoundTypes::Exclusive);
    EXPECT_EQ(Dash.ArcAngle, 45.0f);
    EXPECT_EQ(Dash.MaxDashNumbers, 4.0f);
    // An open lower bound means that an attack has no minimum distance by default.
    EXPECT_EQ(FOstraAIParams_Attack().AttackRange.LowerBound.Type, ERangeBoundTypes::Open);
    EXPECT_EQ(FOstraAIParams_Follower().MaxDistanceThenTeleport, 3000.0f);
}

TEST(AIParams, ReactionsNameThemselvesAndGiveTheirDistanceAndMarks)
{
    FOstraAIParams_Reaction_VoiceOver Voice;
    Voice.ActivationDistance = 700.0f;
    FOstraAIParams_Reaction_InvestigateDeadBody Body;
    // Two different distances, to show which one counts: the expected activation distance is 900,
    // the suspicion range, not the 50 of the approach.
    Body.SuspicionRange = 900.0f;
    Body.ApproachDistance = 50.0f;
    FOstraAIParams_Reaction_PersuadeToStopForbiddenAction Persuade;
    FOstraAIParams_Reaction_GoToSituationOrigin Origin;
    Origin.ActivationDistance = 300.0f;
    FOstraAIParams_Reaction_AlertGuard Alert;
    // The search distance does not feed the activation distance, which stays 0 for this kind.
    Alert.SearchDistance = 800.0f;
    FOstraAIParams_Reaction Base;
    // The three marks stand for blocking the character's availability, reporting to the actor's
    // stub and being interruptible by a cutscene. The base has none of them, and of the kinds
    // listed the persuasion alone has all three.
    struct FCase
    {
        const FOstraAIParams_Reaction* Params;
        const char* Name;
        float Distance;
        bool bBlocks, bReports, bCutscene;
    };
    const FCase Cases[] = {
        {&Base, "Reaction_Unknown", 0.0f, false, false, false},
        {&Voice, "Reaction_VoiceOver", 700.0f, false, true, false},
        {&Body, "Reaction_InvestigateDeadBody", 900.0f, true, true, false},
        {&Persuade, "Reaction_PersuadeToStopForbiddenAction", 0.0f, true, true, true},
        {&Origin, "Reaction_GoToSituationOrigin", 300.0f, false, true, false},
        {&Alert, "Reaction_AlertGuard", 0.0f, true, true, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Case.Params->GetReactionName().ToString(), Case.Name);
        EXPECT_EQ(Case.Params->GetActivationDistance(), Case.Distance) << Case.Name;
        EXPECT_EQ(Case.Params->BlocksCharacterAvailability(), Case.bBlocks) << Case.Name;
        EXPECT_EQ(Case.Params->ReportsToActorStub(), Case.bReports) << Case.Name;
        EXPECT_EQ(Case.Params->IsInteruptableByCutscene(), Case.bCutscene) << Case.Name;
    }
    // Made once: the same name every time.
    EXPECT_EQ(Voice.GetReactionName(), FOstraAIParams_Reaction_VoiceOver().GetReactionName());
}

// Counts the chases the test says run.
class UChaseCountingReactions : public UOstraAIReactionsController
{
    QS_CLASS(UChaseCountingReactions, UOstraAIReactionsController)
public:
    int32 CountRunningReactions(const UScriptStruct* ParamsKind) const override
    {
        // Other kinds count as 0, so a limit that asked about the wrong struct would never be
        // reached.
        return ParamsKind == FOstraAIParams_Reaction_ChaseAndCatch::StaticStruct() ? Chases : 0;
    }
    // Static, because the test sets the class in the settings and never holds the instance. The
    // value outlives a test, so it has to be put back to 0.
    static inline int32 Chases = 0;
};
QS_IMPLEMENT_CLASS(UChaseCountingReactions, "OstraAITests")

TEST_F(AIAgentTest, AChaseIsRefusedOnceThreeRunAndWithoutReactions)
{
    // The limit concerns the world and not the agents, which is why null is passed for both of
    // them throughout.
    const FOstraAIParams_Reaction_ChaseAndCatch Chase;
    EXPECT_TRUE(Chase.CanReact(nullptr, nullptr));
    // The settings name the controller's class, and the map is reloaded so that the world picks up
    // the new choice.
    ChangeDefaults<UOstraAISettings>()->ReactionControllerClass = TSoftClassPtr<UOstraAIReactionsController>(UChaseCountingReactions::StaticClass());
    ReloadMap();
    // Two running chases leave room for a third; at three the next one is refused.
    UChaseCountingReactions::Chases = 2;
    EXPECT_TRUE(Chase.CanReact(nullptr, nullptr));
    UChaseCountingReactions::Chases = 3;
    EXPECT_FALSE(Chase.CanReact(nullptr, nullptr));
    // Back to 0 before the controller is taken away, so that the last refusal can't come from the
    // count.
    UChaseCountingReactions::Chases = 0;
    ChangeDefaults<UOstraAISettings>()->ReactionControllerClass = TSoftClassPtr<UOstraAIReactionsController>();
    ReloadMap();
    EXPECT_FALSE(Chase.CanReact(nullptr, nullptr));
}

TEST_F(AIAgentTest, SettingThePlayerHostileNeedsAPlayerAgentNotHostileYet)
{
    const FOstraAIParams_Reaction_SetPlayerAsHostile Hostile;
    UAgentTestStub* Npc = MakeStub(7);
    GivePawn(Npc);
    AI()->RegisterStub(Npc);
    // Refused although the agent itself is registered with a pawn, because there is no player
    // agent yet.
    EXPECT_FALSE(Hostile.CanReact(Npc, nullptr));
    // Id 1 makes this stub the player's agent; registering it is what turns the answer to true.
    UAgentTestStub* Player = MakeStub(1);
    GivePawn(Player);
    AI()->RegisterStub(Player);
    EXPECT_TRUE(Hostile.CanReact(Npc, nullptr));
    // Once the attitude is hostile there is nothing left to change, so the reaction is refused.
    AI()->GetFactionsController()->SetAttitudeTowardsPlayer(Npc, EOstraAIAttitude::Hostile);
    EXPECT_FALSE(Hostile.CanReact(Npc, nullptr));
}

namespace
{
// An area around the origin, 1000 cm wide each way (the containment test is the interface's own).
class UParamsTestGuardArea : public UObject, public IGuardAreaInterface
{
    QS_CLASS(UParamsTestGuardArea, UObject)
public:
    AActor* GetGuardAreaActor() override { return nullptr; }
    // Strict comparisons: a point with X at exactly 1000 is outside, one at 999 is inside. Height
    // is ignored.
    bool IsInside(const FVector& Location) const override { return std::abs(Location.X) < 1000.0 && std::abs(Location.Y) < 1000.0; }
    bool IsInsideCombatBuffer(const FVector& Location) const override { return IsInside(Location); }
    // Clamps X and Y on their own and keeps Z. An outside point lands on the border, so (5900, 0,
    // 0) gives (1000, 0, 0), while a point inside comes back unchanged.
    FVector GetClosestEdgePoint(const FVector& Location) const override { return FVector(std::clamp(Location.X, -1000.0, 1000.0), std::clamp(Location.Y, -1000.0, 1000.0), Location.Z); }
    FVector GetClosestCombatBufferEdgePoint(const FVector& Location) const override { return GetClosestEdgePoint(Location); }
    UBoxComponent* GetSoftGuardAreaCollisionComponent() const override { return nullptr; }
    bool IsEnabled() const override { return true; }
    bool IsRestricted() const override { return false; }
    bool ShouldAggroMembersWhenStealingIsNoticed() const override { return false; }
    float GetReactionTimeOverride() const override { return -1.0f; }
};
} // namespace
QS_IMPLEMENT_CLASS(UParamsTestGuardArea, "OstraAITests", [](auto& C) { C.template Interface<IGuardAreaInterface>(); })

class AIReactionAvailabilityTest : public AIAgentTest
{
protected:
    void SetUp() override
    {
        AIAgentTest::SetUp();
        GiveServices();
        // Agent 1 is the player's, as in the test above; 3 and 5 are the two characters that the
        // reactions run between.
        for (uint32 Id : {1u, 3u, 5u})
        {
            Agents[Id] = MakeStub(Id);
            GivePawn(Agents[Id]);
            AI()->RegisterStub(Agents[Id]);
        }
        Owner = Agents[3];
        Other = Agents[5];
    }
    // Keyed by id, so a test can reach the player's agent as Agents[1].
    std::map<uint32, UAgentTestStub*> Agents;
    UAgentTestStub* Owner = nullptr;
    UAgentTestStub* Other = nullptr;
};

// CanReact is more than a query for this kind: with bForce set it can change the owner's board and
// attitude. The steps build on each other, so their order matters.
TEST_F(AIReactionAvailabilityTest, AForcedEngagementMakesANeutralInstigatorHostileAndNeedsAReachableHostile)
{
    FOstraAIParams_Reaction_EngageInCombat Engage;
    EXPECT_FALSE(Engage.CanReact(Owner, Other)) << "no hostile";
    EXPECT_FALSE(Engage.CanReact(nullptr, Other));
    Engage.bForce = true;
    // Forcing turns a neutral instigator hostile but leaves a friend alone, and the board must
    // stay untouched after the refusal.
    Owner->SetAttitudeTowards(Other, EOstraAIAttitude::Friendly, true);
    EXPECT_FALSE(Engage.CanReact(Owner, Other)) << "a friend is not made hostile";
    EXPECT_FALSE(Owner->GetAIBoard()->HasHostile(Other));

    Owner->SetAttitudeTowards(Other, EOstraAIAttitude::Neutral, true);
    // The answer is dropped on purpose, as the expectations below look at the side effects: the
    // instigator becomes a hostile and a sensed object on the board, and the attitude changes to
    // match.
    Engage.CanReact(Owner, Other);
    EXPECT_TRUE(Owner->GetAIBoard()->HasHostile(Other));
    EXPECT_TRUE(Owner->GetAIBoard()->HasSensedObject(Other));
    EXPECT_EQ(Owner->GetAttitudeTowards(Other), EOstraAIAttitude::Hostile);

    // The player among the live hostiles is always reachable.
    FOstraAIParams_Reaction_EngageInCombat Plain;
    // Plain has no bForce and gets no instigator, so its answer has to rest on the hostiles
    // already on the board.
    Owner->GetAIBoard()->BP_AddHostile(Agents[1]);
    EXPECT_TRUE(Plain.CanReact(Owner, nullptr));
}

// The first half moves one instigator from not hostile to hostile and then to sensed; the second
// half moves the player away from a guard area.
TEST_F(AIReactionAvailabilityTest, TheAttitudeAndAreaRulesOfTheReactionKinds)
{
    const FOstraAIParams_Reaction_ReactToBloodDrinking Blood;
    const FOstraAIParams_Reaction_SetInstigatorAsHostile Instigator;
    const FOstraAIParams_Reaction_GoToSituationOrigin Origin;
    // Reacting to blood drinking needs an instigator.
    EXPECT_FALSE(Blood.CanReact(Owner, nullptr));
    EXPECT_TRUE(Blood.CanReact(Owner, Other));
    EXPECT_TRUE(Instigator.CanReact(Owner, Other));
    Owner->SetAttitudeTowards(Other, EOstraAIAttitude::Hostile, true);
    EXPECT_TRUE(Blood.CanReact(Owner, Other)) << "hostile but not sensed";
    // Hostility and sensing together end the reaction to blood drinking; hostility alone did not,
    // as the line above shows.
    Owner->GetAIBoard()->AddSensedObject(Other);
    EXPECT_FALSE(Blood.CanReact(Owner, Other));
    EXPECT_FALSE(Instigator.CanReact(Owner, Other));

    EXPECT_TRUE(Origin.CanReact(Owner, Other)) << "no guard area";
    auto* Area = NewObject<UParamsTestGuardArea>(World());
    // The rule on distance applies once the owner's board has a guard area; without one the
    // reaction was allowed.
    Owner->GetAIBoard()->Combat.GuardArea = Area;
    // It is the player's agent that moves, not the owner or the instigator. The area's edge is at
    // X 1000, so 5900 is 4900 away and within the limit.
    Agents[1]->Location = FVector(5900.0, 0.0, 0.0);
    EXPECT_TRUE(Origin.CanReact(Owner, Other)) << "within 5000 of the area's edge";
    // From the same edge this is 5100 away, just past 5000, so the reaction is refused.
    Agents[1]->Location = FVector(6100.0, 0.0, 0.0);
    EXPECT_FALSE(Origin.CanReact(Owner, Other));
}
