// The game's reaction conditions at the edges of their rules and with the services they read missing.
#include "AI/Reactions/QuillstoneAIReactionConditions.h"
#include "AI/Reactions/QuillstoneAIReactionsController.h"
#include "CommunityRow.h"
#include "ActorStubDoubles.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "Object/ClassRegistration.h"
#include "OstraAISettings.h"
#include "OstraFormationGroup.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Reactions/OstraAIHandledSituations.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Core/ConsoleManager.h"
#include "EngineTestFixture.h"
#include "FactsDB.h"
#include "GuardAreaDoubles.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "AI/QuillstoneAIActionPointConditions.h"
#include "Actors/ActionPoint.h"
#include "SkyCreatorWeatherPreset.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"

#include <gtest/gtest.h>

namespace
{
FDayTime At(uint8 Hour, uint8 Minute = 0, uint8 Second = 0) { return FDayTime{Hour, Minute, Second}; }
} // namespace

// The function needs no world, so this is a plain test over a table. A start later than the end
// means a span over midnight: for 22 to 6, both 23 and 5 lie inside and 12 does not. Equal bounds
// make an empty span and not a whole day.
TEST(QuillstoneAIReactionConditions, TheTimeOfDayLiesStrictlyBetweenItsBoundsAlsoOverMidnight)
{
    const struct
    {
        FDayTime From, To, Now;
        bool bBetween;
    } Cases[] = {
        {At(0), At(0), At(12), false},          // the defaults hold at no time
        {At(22), At(6), At(23), true},          // over midnight, before it
        {At(22), At(6), At(5), true},           // over midnight, after it
        {At(22), At(6), At(22), false},         // both bounds are exclusive
        {At(22), At(6), At(6), false},
        {At(22), At(6), At(12), false},
        {At(8), At(17), At(8, 0, 1), true},     // a second counts
        {At(8), At(17), At(16, 59, 59), true},
        {At(8), At(17), At(17), false},
        {At(22), At(4), At(23, 30), true},      // the night watch
        {At(22), At(4), At(1), true},
        {At(22), At(4), At(12), false},
        {At(5), At(5), At(5), false},           // equal bounds hold at no time
        {At(5), At(5), At(17), false},
    };
    for (const auto& Case : Cases)
    {
        // The fields are eight bits wide and would be printed as characters, so they are widened
        // for the message.
        EXPECT_EQ(QuillstoneIsTimeBetween(Case.From, Case.To, Case.Now), Case.bBetween)
            << int32(Case.From.Hour) << " to " << int32(Case.To.Hour) << " at " << int32(Case.Now.Hour) << ":" << int32(Case.Now.Minute) << ":" << int32(Case.Now.Second);
    }
}

// Each kind is asked with every argument null and without a fixture that starts the game. The
// answers fall into two groups: kinds that still apply their inversion, and kinds that answer
// false whatever the inversion says.
TEST(QuillstoneAIReactionConditions, WithoutTheAIOrTheServicesTheyReadTheKindsGiveTheirStatedAnswers)
{
    const FGameplayTag None;
    FQuillstoneAIReactionCondition_NoEnemiesNearby NoEnemies;
    EXPECT_TRUE(NoEnemies.Check(nullptr, nullptr, nullptr, nullptr, None)) << "no AI, no enemies";
    // Here the missing AI counts as a real answer, no enemies, so the inversion turns it into
    // false.
    NoEnemies.bInvert = true;
    EXPECT_FALSE(NoEnemies.Check(nullptr, nullptr, nullptr, nullptr, None));
    EXPECT_FALSE(FQuillstoneAIReactionCondition_IsIntFactCheck().Check(nullptr, nullptr, nullptr, nullptr, None));
    EXPECT_FALSE(FQuillstoneAIReactionCondition_IsNight().Check(nullptr, nullptr, nullptr, nullptr, None));
    FQuillstoneAIReactionCondition_TimeIsBetween Time;
    // The default bounds hold at no time, so with a clock the inverted condition would be true.
    // The false below can therefore come only from the missing clock.
    Time.bInvert = true;
    EXPECT_FALSE(Time.Check(nullptr, nullptr, nullptr, nullptr, None)) << "no clock: false, even inverted";
    FQuillstoneAIReactionCondition_IsInstigatorInsideArea Inside;
    Inside.bInvert = true;
    EXPECT_FALSE(Inside.Check(nullptr, nullptr, nullptr, nullptr, None)) << "no instigator: false, even inverted";
    // Content that sets no distance relies on this default, so changing it would alter existing
    // conditions.
    EXPECT_EQ(FQuillstoneAIReactionCondition_NoEnemiesNearby().Distance, 1000.0f);
}

namespace
{
// The AI world service runs over a quest-service double whose facts the test sets.
class QuillstoneAIFactConditionTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The console switch and the service double are in place before the base fixture starts
        // the game, because the test then finds the AI service and the double on the running game
        // instance.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        // Taken down in the reverse order: the game ends while its service double is still
        // installed, and the switch goes back to 0 last for the tests that follow.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    }
};
} // namespace

// The condition compares its own value with the fact, in that order. With a value of 3, Greater
// passes for a fact of 2, since 3 > 2, and fails for a fact of 5.
TEST_F(QuillstoneAIFactConditionTest, TheValueStandsOnTheLeftOfTheFact)
{
    ASSERT_NE(UOstraAISubsystem::Get(), nullptr);
    // The facts are written to the double's own database, and the condition finds them through the
    // game's quest service.
    UFactsDB* Facts = GameInstance()->GetSubsystem<UTestQuestSystem>()->GetFactsDB();
    ASSERT_NE(Facts, nullptr);
    using enum FQuillstoneAIReactionCondition_ValueCheckType;
    const struct
    {
        FQuillstoneAIReactionCondition_ValueCheckType CheckType;
        int32 Fact;
        bool bPasses;
    } Cases[] = {
        {Greater, 2, true}, {Greater, 5, false}, {Greater, 3, false}, {GreaterEqual, 3, true}, {Less, 5, true},
        {LessEqual, 2, false}, {Equal, 3, true}, {Equal, 2, false},
    };
    FQuillstoneAIReactionCondition_IsIntFactCheck Check;
    Check.Value = 3;
    EXPECT_FALSE(Check.Check(nullptr, nullptr, nullptr, nullptr, FGameplayTag())) << "no fact named";
    Check.FactTag = TAG_OstraAI_Event_Pain;
    // The fact has not been written yet and reads 0, so 3 > 0 passes. This has to come before the
    // loop, which gives the fact a value.
    Check.CheckType = Greater;
    EXPECT_TRUE(Check.Check(nullptr, nullptr, nullptr, nullptr, FGameplayTag())) << "an unknown fact reads 0";
    for (const auto& Case : Cases)
    {
        // Each round overwrites the same fact, so the cases do not depend on their order.
        Facts->FactSetInt(TAG_OstraAI_Event_Pain, Case.Fact);
        Check.CheckType = Case.CheckType;
        EXPECT_EQ(Check.Check(nullptr, nullptr, nullptr, nullptr, FGameplayTag()), Case.bPasses) << int32(Case.CheckType) << " against " << Case.Fact;
    }

    // The older kind puts the fact on the left.
    FQuillstoneAIReactionCondition_IsIntFactGreaterThan Greater_;
    // The sides are the other way round here: a fact of 5 passes because 5 > 3, while a Greater
    // check of the newer kind with the same numbers fails. The comparison is strict, so a fact of
    // 3 fails. Swapping one kind for the other in content would turn its meaning around.
    Greater_.Value = 3;
    EXPECT_FALSE(Greater_.Check(nullptr, nullptr, nullptr, nullptr, FGameplayTag())) << "no fact named";
    Greater_.FactTag = TAG_OstraAI_Event_Pain;
    for (const auto& [Fact, bPasses] : {std::pair{5, true}, std::pair{3, false}, std::pair{2, false}})
    {
        Facts->FactSetInt(TAG_OstraAI_Event_Pain, Fact);
        EXPECT_EQ(Greater_.Check(nullptr, nullptr, nullptr, nullptr, FGameplayTag()), bPasses) << Fact;
    }
}

namespace
{
// The AI world service with the game's reactions controller, the player's agent (id 1) and an NPC agent, both with
// boards.
class QuillstoneAIReactionKindTest : public FEngineTest
{
protected:
    // The order matters. The switches are set before the game starts, the controller class is
    // changed in the settings, and the map is then loaded again so that the service comes up with
    // that class. The agents are made last, since they belong to the new world.
    void SetUp() override
    {
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FConsoleManager::Get().ProcessLine("ov.ai.Registration 1");
        FEngineTest::SetUp();
        ChangeDefaults<UOstraAISettings>()->ReactionControllerClass = TSoftClassPtr<UOstraAIReactionsController>(UQuillstoneAIReactionsController::StaticClass());
        ReloadMap();
        Reactions = UQuillstoneAIReactionsController::Get();
        Player = MakeStub(1);
        Npc = MakeStub(3);
        Foe = MakeStub(5);
        // Only the player's agent is registered with the service. The other two are known to the
        // conditions just through the arguments of a check or through the boards.
        UOstraAISubsystem::Get()->RegisterStub(Player);
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FConsoleManager::Get().ProcessLine("ov.ai.Registration 0");
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    }
    // Makes an agent with an empty definition and its own board. The board needs its link back to
    // the agent, as both are made by hand here. The agent is not registered by this method.
    UTestAIStub* MakeStub(uint32 Id)
    {
        auto* Stub = NewObject<UTestAIStub>(World());
        Stub->UseDefinition(NewObject<UOstraAIDef>(Stub));
        Stub->Id = Id;
        Stub->Board = NewObject<UOstraAIBoard>(Stub);
        Stub->Board->AIStub = Stub;
        return Stub;
    }
    // The NPC is always the owner and the foe the instigator, so a test changes the answer by
    // changing these two, their boards or the services, not the arguments.
    bool Passes(const FOstraAIReactionCondition& Kind, const FOstraAIHandledSituations* Entry = nullptr) const
    {
        return Kind.Check(Npc, Entry, Foe, nullptr, FGameplayTag());
    }

    UQuillstoneAIReactionsController* Reactions = nullptr;
    UTestAIStub* Player = nullptr;
    UTestAIStub* Npc = nullptr;
    UTestAIStub* Foe = nullptr;
};
} // namespace

// The controller's cached values are set by hand and no frame is run afterwards, so they stand as
// written when the conditions read them.
TEST_F(QuillstoneAIReactionKindTest, TheFramesCachedValuesAndTheRunningCountsDecideTheControllerKinds)
{
    ASSERT_NE(Reactions, nullptr);
    ASSERT_EQ(UOstraAISubsystem::Get()->FindPlayerStub(), Player);
    FOstraAIHandledSituations Entry;
    // The entry tells the limiting condition which reaction it is about. The running reactions are
    // counted by the same struct type that is added below.
    Entry.Reaction = FInstancedStruct::Make(FOstraAIParams_Reaction_ChaseAndCatch());
    FQuillstoneAIReactionCondition_Limited Limited;
    EXPECT_FALSE(Passes(Limited, &Entry)) << "a limit of 0 never passes";
    Limited.Limit = 1;
    EXPECT_TRUE(Passes(Limited, &Entry));
    // One reaction of this type now runs. A limit of 1 is used up by it, while a limit of 2 leaves
    // room for one more.
    Reactions->AddRunningReaction(FOstraAIParams_Reaction_ChaseAndCatch::StaticStruct(), Foe);
    EXPECT_FALSE(Passes(Limited, &Entry));
    Limited.Limit = 2;
    EXPECT_TRUE(Passes(Limited, &Entry));

    const FQuillstoneAIReactionCondition_CorvantAlertIsHigh AlertHigh;
    EXPECT_FALSE(Passes(AlertHigh));
    Reactions->CachedAlertStage = EAlertStage::High;
    EXPECT_TRUE(Passes(AlertHigh));

    const FQuillstoneAIReactionCondition_IsCombatModeActive CombatMode;
    EXPECT_FALSE(Passes(CombatMode));
    Reactions->bCachedPlayerInCombat = true;
    EXPECT_TRUE(Passes(CombatMode)) << "the cached flag while the player's agent is not in combat";
    // Once the player's agent itself is in combat, the cached flag no longer decides, although it
    // is still true. The answer now depends on the agent's attackers.
    Player->bInCombat = true;
    EXPECT_FALSE(Passes(CombatMode)) << "in combat without a targetable attacker";
    Player->Board->Aggression.AddAttacker(Foe);
    EXPECT_TRUE(Passes(CombatMode));
    Foe->bTargetable = false;
    EXPECT_FALSE(Passes(CombatMode));
    // The attacker is made targetable again, so the tag added next is the only thing that can turn
    // the answer to false.
    Foe->bTargetable = true;
    Player->Board->AddTag(TAG_OstraAI_CharacterState_PassiveCombat);
    EXPECT_FALSE(Passes(CombatMode)) << "the player fights passively";
}

// The owner's combat and its formation are changed one at a time, because starting and stopping a
// fight depend on both. The first block runs without a formation, the second with a plain one.
TEST_F(QuillstoneAIReactionKindTest, TheTransportKindsReadTheOwnersFormation)
{
    const FQuillstoneTransport_ReactionCondition_CanTransportStartCombat Start;
    const FQuillstoneTransport_ReactionCondition_CanTransportStopCombat Stop;
    FQuillstoneAIReactionCondition_Transport_IsInState Paused;
    Paused.State = EOstraFormationState::Paused;
    FQuillstoneAIReactionCondition_Transport_IsInState NotPaused = Paused;
    NotPaused.bInvert = true;
    FQuillstoneAIReactionCondition_Transport_IsDefeated Defeated;
    // Inverted on purpose: a condition that merely negated a missing transport would answer true
    // here.
    Defeated.bInvert = true;
    EXPECT_FALSE(Passes(Paused));
    EXPECT_FALSE(Passes(NotPaused)) << "no formation: false, even inverted";
    EXPECT_FALSE(Passes(Defeated)) << "no transport: false, even inverted";
    // Without a formation only the owner's own combat counts, so the two kinds are opposites: out
    // of combat it may start, in combat it may stop.
    EXPECT_TRUE(Passes(Start)) << "out of combat";
    EXPECT_FALSE(Passes(Stop)) << "out of combat, no formation";
    Npc->bInCombat = true;
    EXPECT_FALSE(Passes(Start)) << "in combat, no formation";
    EXPECT_TRUE(Passes(Stop));

    auto* Formation = NewObject<UOstraFormationGroup>(World());
    Npc->Board->Formation = Formation;
    Formation->FormationState = EOstraFormationState::Paused;
    EXPECT_TRUE(Passes(Paused));
    EXPECT_FALSE(Passes(NotPaused));
    // The owner is still in combat here and the formation is paused.
    EXPECT_FALSE(Passes(Start)) << "the plain formation starts no combat";
    // Out of combat with a paused formation there is nothing to stop. When only the formation's
    // state changes to fighting, the same owner may stop, so either side's combat is enough.
    Npc->bInCombat = false;
    EXPECT_FALSE(Passes(Stop));
    Formation->FormationState = EOstraFormationState::InCombat;
    EXPECT_TRUE(Passes(Stop)) << "out of combat while the formation fights";
}

// Rain is the world state's current preset's rain amount above 0; without a preset the answer is false, inverted or
// not.
TEST_F(QuillstoneAIReactionKindTest, ItRainsWhileTheCurrentWeatherPresetHasSomeRain)
{
    UWorldStateSystemInterface* WorldState = GameInstance()->GetSubsystem<UWorldStateSystemInterface>();
    ASSERT_NE(WorldState, nullptr);
    FQuillstoneAIReactionCondition_IsRaining Raining;
    FQuillstoneAIReactionCondition_IsRaining Dry;
    // The inverted twin is checked beside the plain one throughout: with a preset the two are
    // opposites, without one both are false.
    Dry.bInvert = true;
    EXPECT_FALSE(Passes(Raining));
    EXPECT_FALSE(Passes(Dry)) << "no preset: false, even inverted";
    EXPECT_FALSE(Raining.Check(nullptr, nullptr, nullptr, nullptr, FGameplayTag())) << "no owner";

    auto* Preset = NewObject<USkyCreatorWeatherPreset>(World());
    WorldState->ChangeWeather(Preset, 0.0f, 0.0f, 0.0f, FName("Test"), false);
    // The preset counts as the current one right after the call, so the checks below need no frame
    // to pass.
    ASSERT_EQ(WorldState->GetWeatherPreset(), Preset);
    // The middle value shows that there is no threshold: an amount of 0.01 is already rain.
    for (const float Rain : {0.0f, 0.01f, 1.0f})
    {
        // The preset is changed in place after it was handed over, so the condition must read the
        // amount at each check and not keep an earlier one.
        Preset->WeatherFXSettings.RainAmount = Rain;
        EXPECT_EQ(Passes(Raining), Rain > 0.0f) << Rain;
        EXPECT_EQ(Passes(Dry), Rain <= 0.0f) << Rain;
    }
}

// The same rain rule is checked through the action point's context. Two things can be missing
// here, the point and the weather, and they are supplied one after the other.
TEST_F(QuillstoneAIReactionKindTest, AnActionPointsRainConditionReadsTheSameWeatherAndTheReactionOnlyOneTheUsersReaction)
{
    FActionPointCondition_Context Context;
    FQuillstoneAIActionPointCondition_IsRaining Raining;
    FQuillstoneAIActionPointCondition_IsRaining Dry;
    Dry.bInvert = true;
    EXPECT_FALSE(Raining.Test(Context)) << "no point";
    EXPECT_FALSE(Dry.Test(Context)) << "no point, even inverted";
    // The point alone is not enough: with no preset set yet, even the inverted condition stays
    // false.
    Context.ActionPoint = World()->SpawnActor<AActionPoint>();
    EXPECT_FALSE(Dry.Test(Context)) << "no weather, even inverted";
    auto* Preset = NewObject<USkyCreatorWeatherPreset>(World());
    GameInstance()->GetSubsystem<UWorldStateSystemInterface>()->ChangeWeather(Preset, 0.0f, 0.0f, 0.0f, FName("Test"), false);
    for (const float Rain : {0.0f, 0.5f})
    {
        Preset->WeatherFXSettings.RainAmount = Rain;
        EXPECT_EQ(Raining.Test(Context), Rain > 0.0f) << Rain;
        EXPECT_EQ(Dry.Test(Context), Rain <= 0.0f) << Rain;
    }
    const FQuillstoneAIActionPointCondition_ReactionOnly ReactionOnly;
    EXPECT_FALSE(ReactionOnly.Test(Context));
    // This condition follows the flag in the context alone; the point and the weather set above
    // are left as they were.
    Context.bIsReacting = true;
    EXPECT_TRUE(ReactionOnly.Test(Context));
}

// A row counts as crowd when it has exactly one phase and that phase is a crowd one. Two crowd
// phases do not count, which is easy to miss when rows are extended.
TEST_F(QuillstoneAIReactionKindTest, ACrowdNPCsRowHasOneCrowdPhase)
{
    FQuillstoneAIReactionCondition_IsCrowd Crowd;
    FQuillstoneAIReactionCondition_IsCrowd NotCrowd;
    NotCrowd.bInvert = true;
    EXPECT_FALSE(Passes(Crowd)) << "no row";
    // An owner without a row is a valid owner that is simply not crowd, so the inversion applies.
    // With no owner at all, the check below is false in either form.
    EXPECT_TRUE(Passes(NotCrowd));
    EXPECT_FALSE(NotCrowd.Check(nullptr, nullptr, nullptr, nullptr, FGameplayTag())) << "no owner: false, even inverted";

    // From here on the row exists, so the first case tests a row with no phases and not a missing
    // row.
    Npc->bHasCommunityRow = true;
    auto Phase = [](ECommunityBehavior Behavior) {
        FCommunityPhase Made;
        Made.CommunityBehavior = Behavior;
        return Made;
    };
    struct FCase
    {
        const char* What;
        std::vector<FCommunityPhase> Phases;
        bool bCrowd;
    };
    for (const FCase& Case : {FCase{"no phase", {}, false}, FCase{"one crowd phase", {Phase(ECommunityBehavior::Crowd)}, true},
                              FCase{"one default phase", {Phase(ECommunityBehavior::Default)}, false},
                              FCase{"two phases", {Phase(ECommunityBehavior::Crowd), Phase(ECommunityBehavior::Crowd)}, false}})
    {
        Npc->CommunityRow.Phases = Case.Phases;
        EXPECT_EQ(Passes(Crowd), Case.bCrowd) << Case.What;
        // With an owner present, the inverted condition is the exact opposite in each case.
        EXPECT_EQ(Passes(NotCrowd), !Case.bCrowd) << Case.What;
    }
}

// The same four kinds are asked first without an area, then with one shared by the owner and a
// second guard. The distances come last and build on the reactions set before them.
TEST_F(QuillstoneAIReactionKindTest, TheGuardAreaKindsReadTheOwnersAreaAndItsOtherMembers)
{
    using FNotPlayed = FQuillstoneAIReactionCondition_GuardArea_ReactionNotPlayedByOtherGuard;
    using FClosest = FQuillstoneAIReactionCondition_GuardArea_IsTheClosestGuard;
    using FInside = FQuillstoneAIReactionCondition_GuardArea_InvestigatorInsideArea;
    using FRestricted = FQuillstoneAIReactionCondition_GuardArea_IsRestricted;
    // The condition is taken by value, so a temporary can be passed in and an altered copy comes
    // back.
    auto Inverted = [](auto Kind) {
        Kind.bInvert = true;
        return Kind;
    };
    // Without an area the kinds do not agree. The first two let the reaction through in both
    // forms, so NPCs outside guard areas are not held back by them. The other two treat the
    // missing area as a plain no and apply the inversion.
    EXPECT_TRUE(Passes(FNotPlayed()));
    EXPECT_TRUE(Passes(Inverted(FNotPlayed()))) << "no area: true, even inverted";
    EXPECT_TRUE(Passes(FClosest()));
    EXPECT_TRUE(Passes(Inverted(FClosest()))) << "no area: true, even inverted";
    EXPECT_FALSE(Passes(FInside()));
    EXPECT_TRUE(Passes(Inverted(FInside()))) << "no area gives the inversion";
    EXPECT_FALSE(Passes(FRestricted()));
    EXPECT_TRUE(Passes(Inverted(FRestricted())));

    auto* Area = NewObject<UQuillstoneTestGuardArea>(World());
    UTestAIStub* Guard = MakeStub(7);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // Membership is entered in two places: the area on each agent's own board, and the agent in
    // the service's list for that area. An agent added to only one of them would be set up by
    // halves.
    for (UTestAIStub* Member : {Npc, Guard})
    {
        Member->Board->Combat.GuardArea = Area;
        AI->AddGuardAreaMember(Area, Member);
    }
    EXPECT_TRUE(Passes(FRestricted()));
    Area->bRestricted = false;
    EXPECT_FALSE(Passes(FRestricted()));
    EXPECT_FALSE(Passes(FInside()));
    Area->bInside = true;
    EXPECT_TRUE(Passes(FInside()));
    EXPECT_FALSE(Passes(Inverted(FInside())));

    EXPECT_TRUE(Passes(FNotPlayed())) << "the other guard runs no reaction";
    FOstraAIRunningReactionContext Running;
    Running.Instigator = Foe;
    // The reaction is put on the other guard's board, not the owner's, since the condition asks
    // what the other members are doing.
    Guard->Board->CurrentReaction = FInstancedStruct::Make(Running);
    EXPECT_FALSE(Passes(FNotPlayed())) << "the other guard reacts to this instigator";
    EXPECT_TRUE(Passes(Inverted(FNotPlayed())));
    // After the change the context is wrapped and stored again, so the board gets the new
    // instigator. The other guard still reacts, but to someone else, and that does not count.
    Running.Instigator = Player;
    Guard->Board->CurrentReaction = FInstancedStruct::Make(Running);
    EXPECT_TRUE(Passes(FNotPlayed())) << "to another instigator";
    // An empty struct stands for no running reaction, which clears the guard before the distance
    // checks.
    Guard->Board->CurrentReaction = FInstancedStruct();

    // The owner 300 from the instigator, the other guard 100: nearer only once the instigator's board lists it as
    // an observer, or when that is not asked.
    Foe->SetStubLocationAndYaw(FVector(0, 0, 0), 0.0f);
    Npc->SetStubLocationAndYaw(FVector(300, 0, 0), 0.0f);
    Guard->SetStubLocationAndYaw(FVector(100, 0, 0), 0.0f);
    EXPECT_TRUE(Passes(FClosest())) << "the nearer guard does not see the instigator";
    FClosest Unseen;
    // With this switch off, distance alone decides: the guard at 100 is nearer than the owner at
    // 300, whether or not it sees the instigator.
    Unseen.bCheckOnlyIfGuardSeesInstigator = false;
    EXPECT_FALSE(Passes(Unseen));
    // The default form asks the instigator's board who observes it. Once the guard is listed
    // there, its 100 against the owner's 300 counts.
    Foe->Board->Observers.push_back(Guard);
    EXPECT_FALSE(Passes(FClosest()));
    EXPECT_TRUE(Passes(Inverted(FClosest())));
    Guard->SetStubLocationAndYaw(FVector(300, 0, 0), 0.0f);
    EXPECT_TRUE(Passes(FClosest())) << "as near is not nearer";
    // The guard is moved back to 100 so that it is the nearer one again. The true below is then
    // owed to the owner's own reaction and not to equal distances.
    Guard->SetStubLocationAndYaw(FVector(100, 0, 0), 0.0f);
    // The stored context still names the player as instigator, so a running reaction of the owner
    // counts here even though it is not about the foe being checked.
    Npc->Board->CurrentReaction = FInstancedStruct::Make(Running);
    EXPECT_TRUE(Passes(FClosest())) << "the owner already reacts";
    FClosest Always;
    // With the exception switched off, the owner's running reaction no longer helps and the nearer
    // guard wins again.
    Always.bIgnoreIfAlreadyExecuted = false;
    EXPECT_FALSE(Passes(Always));
    Npc->Board->CurrentReaction = FInstancedStruct();
}
