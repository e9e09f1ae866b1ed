// The game's reactions controller: its suppression, its voice-set limits and the player's crime alarms, over the AI
// service's double with a recording cinematic service, police system and facts database; and the bundled catch step
// of a chase.
#include "QuillstoneAIReactionsFixture.h"
#include "ActorStubDoubles.h"
#include "Components/PlayerCombatComponent.h"
#include "LogicTree/Nodes/OstraAILogicNode_BlueprintBased.h"
#include "VantrelAIStub.h"

// An agent of the game's kind, on a board the test fills.
class UChaserTestStub : public TTestActorStub<UVantrelAIStub>
{
    QS_CLASS(UChaserTestStub, UVantrelAIStub)
public:
    // Assigns the inherited board pointer directly, so the caller must also point the board's
    // AIStub back at this agent, as the chase test below does.
    void UseBoard(UOstraAIBoard* Board) { AIBoard = Board; }
};

QS_IMPLEMENT_CLASS(AReactionTestCharacter, "QuillstoneTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(AReactionTestCreature, "QuillstoneTests", [](auto& C) { C.template Interface<ICreatureInterface>(); })
QS_IMPLEMENT_CLASS(UAlarmTestStub, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UChaserTestStub, "QuillstoneTests")

namespace
{
using QuillstoneAIReactionsControllerTest = QuillstoneAIReactionsTest;
FGameplayTag Tag(const char* Name) { return ReactionTestTag(Name); }
} // namespace

// Hidden gameplay and a running cinematic are each enough to suppress reactions. Each cause is
// undone before the next is set, so a passing check can be traced to one cause.
TEST_F(QuillstoneAIReactionsControllerTest, ReactionsAreSuppressedDuringCinematicsAndHiddenGameplayAndSpawnMontagesBlockEverySituation)
{
    auto* Visibility = GameInstance()->GetSubsystem<UGameplayVisibilitySubsystem>();
    ASSERT_NE(Visibility, nullptr);
    ASSERT_TRUE(Visibility->IsGameplayVisible());
    EXPECT_FALSE(Reactions->AreReactionsSuppressed());
    Visibility->PushVisibilityBlocker(FName("Menu"));
    EXPECT_TRUE(Reactions->AreReactionsSuppressed()) << "gameplay hidden";
    Visibility->PopVisibilityBlocker(FName("Menu"));
    Cinematics()->bCinematicRunning = true;
    EXPECT_TRUE(Reactions->AreReactionsSuppressed());
    Cinematics()->bCinematicRunning = false;

    UAlarmTestStub* Npc = Place(3, FVector(100, 0, 0));
    const FGameplayTag Situation = Tag("OstraAI.Situation.Player.HitCivilian");
    // The montage state is read from the pawn's ability system, so an agent without a pawn has
    // nothing to block it and the situation goes through.
    EXPECT_FALSE(Reactions->IsSituationBlocked(Npc, Situation)) << "no pawn";
    auto* Pawn = World()->SpawnActor<AReactionTestCharacter>();
    Npc->Pawn = Pawn;
    EXPECT_FALSE(Reactions->IsSituationBlocked(Npc, Situation));
    Pawn->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_PlayingSpawnMontage);
    EXPECT_TRUE(Reactions->IsSituationBlocked(Npc, Situation));
    Pawn->AbilitySystem->RemoveLooseGameplayTag(TAG_Character_State_PlayingSpawnMontage);
    // The filter is keyed by the number Npc was placed with. The montage tag is already gone here,
    // so the block that follows can come from the filter alone.
    Reactions->SetStubSituationFilter(3, EOstraAISituationsFilterMode::BlockAll, FGameplayTagContainer());
    EXPECT_TRUE(Reactions->IsSituationBlocked(Npc, Situation)) << "the plug-in's filters still decide";

    EXPECT_FALSE(Reactions->IsStubInDialogue(Npc));
    // Dialogue membership is held by pawn, not by agent; the controller has to go from the agent
    // to its pawn to find it.
    Cinematics()->InAnyDialogue.insert(Pawn);
    EXPECT_TRUE(Reactions->IsStubInDialogue(Npc));
}

// The limit is a sliding window over recorded start times per voice set, not a cooldown after the
// latest start. A request made with the limit switched off neither consults nor adds to those
// times.
TEST_F(QuillstoneAIReactionsControllerTest, AVoiceSetStartsNoMoreOftenThanItsLimitWithinItsWindow)
{
    UAlarmTestStub* Npc = Place(3, FVector(100, 0, 0));
    auto* Pawn = World()->SpawnActor<AReactionTestCharacter>();
    Npc->Pawn = Pawn;
    const FGameplayTag Limited = Tag("OstraAI.Event.Pain");
    const FGameplayTag Free = Tag("OstraAI.Event.Death");
    auto* Config = NewObject<UOstraAIProjectReactionsConfig>(Reactions);
    // The pair is the number of starts allowed, then the window in seconds: two starts within 10
    // s.
    Config->VoiceSetOverrides[Limited] = {2, 10.0f};
    Reactions->LoadedReactionsConfig = Config;

    int32 Finished = 0;
    const auto Request = [&](const FGameplayTag& VoiceSet, bool bLimit) {
        Reactions->RequestVoiceSet(Npc, VoiceSet, bLimit, TDelegate<void()>::CreateLambda([&Finished] { ++Finished; }));
    };
    Request(Limited, true);
    Loop.TickSeconds(4.0f);
    Request(Limited, true);
    Request(Limited, true);
    ASSERT_EQ(Cinematics()->VoiceSetRequests.size(), 2u) << "the third within 10 s is refused";
    EXPECT_EQ(Cinematics()->VoiceSetRequests[0].Priority, 3);
    EXPECT_EQ(Cinematics()->VoiceSetRequests[0].Character, Pawn);
    // The clock now stands at 10.5 s. The start at 0 s is 10.5 s old and has dropped out, the one
    // at 4 s is 6.5 s old and still counts, so one of the two places is free again.
    Loop.TickSeconds(6.5f);
    Request(Limited, true);
    EXPECT_EQ(Cinematics()->VoiceSetRequests.size(), 3u) << "the first start left the window";
    for (int32 Repeat = 0; Repeat < 4; ++Repeat)
    {
        Request(Free, false);
    }
    EXPECT_EQ(Cinematics()->VoiceSetRequests.size(), 7u) << "unlimited";
    EXPECT_EQ(Reactions->VoiceSetStartTimes.count(Free), 0u) << "nor recorded";
    // Eight requests were made and seven started, yet the callback has not run once. Being turned
    // down by the limit does not call it, unlike the refusal by the cinematic service further
    // down.
    EXPECT_EQ(Finished, 0);

    // The same voice set played freely a moment ago because its requests skipped the limit; with
    // the limit applied, an allowance of 0 refuses even the first start.
    Config->VoiceSetOverrides[Free] = {0, 10.0f};
    Request(Free, true);
    EXPECT_EQ(Cinematics()->VoiceSetRequests.size(), 7u) << "a limit below 1 plays nothing";
    Cinematics()->bStartVoiceSets = false;
    Request(Limited, false);
    EXPECT_EQ(Finished, 1) << "a refused request finishes at once";
    Cinematics()->bStartVoiceSets = true;

    // A missing configuration must not mean unlimited: the controller falls back to the defaults
    // of the configuration class.
    Reactions->LoadedReactionsConfig = nullptr;
    const FGameplayTag Other = Tag("OstraAI.Event.AttackHit");
    Request(Other, true);
    Request(Other, true);
    // The total goes from 7 to 9: the recording service also lists the request it refused, and of
    // the two for Other the first passes while the second falls within the 2 s window.
    EXPECT_EQ(Cinematics()->VoiceSetRequests.size(), 9u) << "without a configuration the class defaults limit: 1 per 2 s";

    auto* Definition = NewObject<UQuadrupedNPCDefinition>(Npc);
    Definition->bEnableReactionsVO = false;
    Npc->Definition = Definition;
    Request(Free, false);
    // Clearing the definition lifts the voice ban, so the next refusal is due to the plain pawn,
    // which is no cinematic character.
    Npc->Definition = nullptr;
    Npc->Pawn = World()->SpawnActor<APawn>();
    Request(Free, false);
    Reactions->RequestVoiceSet(Npc, FGameplayTag(), false, {});
    EXPECT_EQ(Cinematics()->VoiceSetRequests.size(), 9u) << "no reaction voice, no cinematic character, no tag";
}

// While one alarm runs, further crimes are dropped whole: they change neither the last tag nor the
// end time, and they alert nobody. The tag outlives the alarm, which the chase restart relies on.
TEST_F(QuillstoneAIReactionsControllerTest, HittingACivilianStartsAFiveSecondAlarmThatNoSecondCrimeRestarts)
{
    UAlarmTestStub* Civilian = Place(3, FVector(300, 0, 0));
    Civilian->Tags.AddTag(TAG_OstraAI_Def_IsCivilian);
    UAlarmTestStub* Carter = Place(5, FVector(400, 0, 0));
    Carter->Tags.AddTag(TAG_OstraAI_Def_IsCivilian);
    // The transport tag wins over the civilian tag, so an agent carrying both raises no alarm when
    // hit.
    Carter->Tags.AddTag(TAG_OstraAI_Transport);

    HitCivilian(Carter);
    EXPECT_FALSE(Reactions->IsAlarmRunning()) << "a transport member is no civilian here";
    HitCivilian(Civilian);
    ASSERT_TRUE(Reactions->IsAlarmRunning()) << "without risk of punishment too";
    EXPECT_EQ(Reactions->LastAlarmTag, TAG_OstraAI_Event_Alarm_HitCivilian);

    auto* Hen = World()->SpawnActor<AReactionTestCreature>();
    Hen->CreatureType = FName("Hen");
    // With the risk set, hitting the hen would start an alarm of its own, as the end of this test
    // shows. Here the running alarm is what holds it back.
    Player->bAtRiskOfPunishment = true;
    Reactions->OnHitDetected(Player, Hen);
    Steal(true, true);
    EXPECT_EQ(Reactions->LastAlarmTag, TAG_OstraAI_Event_Alarm_HitCivilian) << "a second crime within 5 s starts nothing";
    EXPECT_EQ(PoliceSquads(), 0) << "and alerts nobody";

    Loop.TickSeconds(6.0f);
    EXPECT_FALSE(Reactions->IsAlarmRunning());
    // The first report comes one interval after the start and not at once, so they fall at 0.25,
    // 0.5 and so on up to 5.0 s: 5 / 0.25 = 20.
    EXPECT_EQ(AlarmReports(TAG_OstraAI_Event_Alarm_HitCivilian), 20) << "every 0.25 s for 5 s";
    EXPECT_EQ(Reactions->LastAlarmTag, TAG_OstraAI_Event_Alarm_HitCivilian) << "kept after the end";

    // Animals differ from civilians here: hitting a civilian raised the alarm without any risk of
    // punishment, while a farm animal needs the risk as well.
    Player->bAtRiskOfPunishment = false;
    Reactions->OnHitDetected(Player, Hen);
    EXPECT_FALSE(Reactions->IsAlarmRunning()) << "a hen hit without risk of punishment";
    Hen->CreatureType = FName("Wolf");
    Player->bAtRiskOfPunishment = true;
    Reactions->OnHitDetected(Player, Hen);
    Reactions->OnHitDetected(Civilian, Hen);
    EXPECT_FALSE(Reactions->IsAlarmRunning()) << "no farm animal, or not the player's hit";
    Hen->CreatureType = FName("Hen");
    Reactions->OnHitDetected(Player, Hen);
    EXPECT_TRUE(Reactions->IsAlarmRunning());
    EXPECT_EQ(Reactions->LastAlarmTag, TAG_OstraAI_Event_Alarm_HitAnimal);
}

// Steal takes the risk of punishment first and whether extra police may come second. Either being
// without risk or being in combat turns the theft into a sticky-hands count, one per theft, hence
// 2.
TEST_F(QuillstoneAIReactionsControllerTest, ATheftInCombatOrWithoutRiskCountsStickyHandsAndAlertsNobody)
{
    Steal(false, true);
    Player->bInCombat = true;
    Steal(true, true);
    EXPECT_EQ(StickyHands(), 2);
    EXPECT_FALSE(Reactions->IsAlarmRunning());
    EXPECT_EQ(PoliceSquads(), 0);
}

TEST_F(QuillstoneAIReactionsControllerTest, AWitnessedTheftTurnsTheAreasGuardsAndTheRespondersAndOnlyNobodyCallsThePolice)
{
    auto* Area = World()->SpawnActor<AGuardArea>();
    Area->bAggroMembersWhenStealingIsNoticed = true;
    UAlarmTestStub* Guard = Place(3, FVector(500, 0, 0));
    Guard->Board->Combat.GuardArea = Area;
    // The vertical range is 1200, so a height of 1201 leaves this guard out although it belongs to
    // the same area as the other.
    UAlarmTestStub* High = Place(5, FVector(0, 300, 1201));
    High->Board->Combat.GuardArea = Area;
    UAlarmTestStub* Responder = Place(7, FVector(0, -300, 0));
    FOstraAIHandledSituations Hostile;
    Hostile.Priority = 10;
    Hostile.Reaction = FInstancedStruct::Make(FOstraAIParams_Reaction_SetInstigatorAsHostile());
    Register("OstraAI.Situation.Player.StoleItem", Responder, Hostile);
    FOstraAIHandledSituations Running;
    // Busy is in a reaction of priority 20 while its entry for the theft has 10, so the entry
    // cannot interrupt it. The context keeps a pointer to Running, which therefore has to live
    // until the theft has been handled.
    Running.Priority = 20;
    FOstraAIRunningReactionContext Context;
    Context.HandledSituations = &Running;
    UAlarmTestStub* Busy = Place(9, FVector(0, 400, 0));
    Busy->Board->CurrentReaction = FInstancedStruct::Make(Context);
    Register("OstraAI.Situation.Player.StoleItem", Busy, Hostile);

    ASSERT_TRUE(Area->IsInside(FVector(0, 0, 0)));
    Steal(true, true);
    EXPECT_TRUE(Reactions->IsAlarmRunning());
    EXPECT_EQ(Reactions->LastAlarmTag, TAG_OstraAI_Event_Alarm_ItemStolen);
    // Turning a guard takes three marks: the attitude towards the player, an entry among the
    // board's hostiles, and the flag that forces combat.
    EXPECT_EQ(AI->GetFactionsController()->GetAttitude(Guard, Player), EOstraAIAttitude::Hostile);
    EXPECT_TRUE(Guard->Board->HasHostile(Player));
    EXPECT_TRUE(Guard->Board->HasTag(TAG_OstraAI_Flag_ForceCombat));
    EXPECT_FALSE(High->Board->HasTag(TAG_OstraAI_Flag_ForceCombat)) << "1 cm beyond the vertical range";
    EXPECT_TRUE(Responder->Board->HasTag(TAG_OstraAI_Flag_ForceCombat));
    EXPECT_FALSE(Busy->Board->HasTag(TAG_OstraAI_Flag_ForceCombat)) << "its running reaction outranks the entry";
    // The police stay away because a guard and a responder have already answered, although this
    // theft allowed extra police.
    EXPECT_EQ(PoliceSquads(), 0);
    EXPECT_EQ(StickyHands(), 0);
}

TEST_F(QuillstoneAIReactionsControllerTest, WithNobodyAnsweringTheTheftThePoliceIsAskedOnceWhenExtraPoliceMayCome)
{
    // This agent has no guard area and no registered reaction to theft, so its presence does not
    // count as an answer.
    UAlarmTestStub* Bystander = Place(3, FVector(500, 0, 0));
    Steal(true, false);
    EXPECT_EQ(PoliceSquads(), 0) << "no extra police here";
    // Waits out the 5 s alarm of the previous theft; while it ran, the next theft would be ignored
    // and the police count would prove nothing.
    Loop.TickSeconds(5.5f);
    Steal(true, true);
    EXPECT_EQ(PoliceSquads(), 1);
    Loop.TickSeconds(5.5f);
    Bystander->Tags.AddTag(TAG_OstraAI_Def_IsPolice);
    Steal(true, true);
    EXPECT_EQ(PoliceSquads(), 1) << "the police answer themselves";
}

TEST_F(QuillstoneAIReactionsControllerTest, AQuestInteractionEndsTheAlarmAndStopsTheChasesAndDeinitializeClearsItsTimers)
{
    UAlarmTestStub* Chaser = Place(3, FVector(500, 0, 0));
    // Chases are recognised by the parameter type of the running reaction. The other agent runs a
    // different type and must keep its reaction.
    BoardOf(Chaser)->RunningReactionParamsType = FOstraAIParams_Reaction_ChaseAndCatch::StaticStruct();
    UAlarmTestStub* Other = Place(5, FVector(600, 0, 0));
    BoardOf(Other)->RunningReactionParamsType = FOstraAIParams_Reaction_SetInstigatorAsHostile::StaticStruct();
    UAlarmTestStub* Civilian = Place(7, FVector(300, 0, 0));
    Civilian->Tags.AddTag(TAG_OstraAI_Def_IsCivilian);

    HitCivilian(Civilian);
    Loop.TickSeconds(1.0f);
    FOstraAIEvent Quest;
    Quest.EventTag = TAG_OstraAI_QuestInteraction_Started;
    Reactions->OnEvent(Quest);
    EXPECT_FALSE(Reactions->IsAlarmRunning());
    EXPECT_EQ(BoardOf(Chaser)->ReactionStops, 1);
    EXPECT_EQ(BoardOf(Other)->ReactionStops, 0);
    const int32 Reports = AlarmReports(TAG_OstraAI_Event_Alarm_HitCivilian);
    Loop.TickSeconds(1.0f);
    EXPECT_EQ(AlarmReports(TAG_OstraAI_Event_Alarm_HitCivilian), Reports);

    HitCivilian(Civilian);
    ASSERT_TRUE(Reactions->IsAlarmRunning()) << "the old end timer did not cut the new alarm short";
    Reactions->Deinitialize();
    EXPECT_FALSE(Reactions->IsAlarmRunning());
    // The alarm was ended before its first 0.25 s interval had passed, so a report appearing
    // during this second would mean that a timer had survived Deinitialize.
    Loop.TickSeconds(1.0f);
    EXPECT_EQ(AlarmReports(TAG_OstraAI_Event_Alarm_HitCivilian), Reports);
}

// The combat state is a cached copy refreshed by Tick, so it can lag behind the player until the
// next one. Both directions are checked because a copy that only ever switched on would pass the
// first half.
TEST_F(QuillstoneAIReactionsControllerTest, TheTickWritesTheAlertStageHighWithoutACourtAndThePlayersCombat)
{
    Player->bInCombat = true;
    Reactions->Tick(0.1f);
    EXPECT_EQ(Reactions->CachedAlertStage, EAlertStage::High);
    EXPECT_TRUE(Reactions->bCachedPlayerInCombat);
    Player->bInCombat = false;
    Reactions->Tick(0.1f);
    EXPECT_FALSE(Reactions->bCachedPlayerInCombat);
}

TEST_F(QuillstoneAIReactionsControllerTest, AChaserOfTheGamesKindThatSensesThePlayerOverACombatPathRestartsTheLastAlarm)
{
    UAlarmTestStub* Civilian = Place(3, FVector(300, 0, 0));
    Civilian->Tags.AddTag(TAG_OstraAI_Def_IsCivilian);
    HitCivilian(Civilian);
    // Lets the first alarm run out, leaving just its tag. An alarm seen later must then come from
    // the sensing event.
    Loop.TickSeconds(5.5f);
    ASSERT_FALSE(Reactions->IsAlarmRunning());

    // Built by hand because the alarm stubs the other tests place are not of the game's kind.
    // Board and agent are linked both ways, and the agent is registered and marked initialized
    // before an event names it.
    auto* Chaser = NewObject<UChaserTestStub>(World());
    auto* Board = NewObject<UTestAIBoard>(Chaser);
    Board->AIStub = Chaser;
    Chaser->UseBoard(Board);
    Chaser->Id = 9;
    AI->RegisterStub(Chaser);
    Chaser->StubState |= UOstraAIStub::StubStateInitialized;
    FOstraAIEvent Sensed;
    Sensed.EventTag = TAG_OstraAI_Event_SensedListUpdated;
    Sensed.Recipient = Chaser;
    const auto Update = [&] {
        Reactions->OnEvent(Sensed);
        return Reactions->IsAlarmRunning();
    };

    // Three conditions must hold together: the chasing flag, the player among the sensed objects
    // and a combat path to him. Each round below leaves out a different one.
    Board->AddSensedObject(Player);
    AI->PathAnswers[Player] = true;
    EXPECT_FALSE(Update()) << "not chasing";
    Board->Tags.AddTag(TAG_OstraAI_Flag_ChasingPlayer);
    Board->RemoveSensedObject(Player);
    EXPECT_FALSE(Update()) << "the player not sensed";
    Board->AddSensedObject(Player);
    AI->PathAnswers[Player] = false;
    EXPECT_FALSE(Update()) << "no combat path within reach";
    AI->PathAnswers[Player] = true;
    EXPECT_TRUE(Update());
    EXPECT_EQ(Reactions->LastAlarmTag, TAG_OstraAI_Event_Alarm_HitCivilian);
    // The restarted alarm has to end first, or the last check would find it still running.
    Loop.TickSeconds(5.5f);

    UAlarmTestStub* Other = Place(11, FVector(600, 0, 0));
    BoardOf(Other)->Tags.AddTag(TAG_OstraAI_Flag_ChasingPlayer);
    BoardOf(Other)->AddSensedObject(Player);
    Sensed.Recipient = Other;
    EXPECT_FALSE(Update()) << "an agent not of the game's kinds is left alone";
}

TEST_F(QuillstoneAIReactionsControllerTest, DeinitializeLetsGoOfThePlayersHits)
{
    auto* Pawn = World()->SpawnActor<AReactionTestCharacter>();
    // The combat component is in place before the player's initialization is announced, since its
    // hit event is what the controller listens to.
    auto* Combat = Cast<UCombatComponentBase>(Pawn->AddComponentByClass(UPlayerCombatComponent::StaticClass()));
    ASSERT_NE(Combat, nullptr);
    Player->Pawn = Pawn;
    Player->bAtRiskOfPunishment = true;
    Reactions->OnPlayerStubInitialized(Player);
    auto* Hen = World()->SpawnActor<AReactionTestCreature>();
    Hen->CreatureType = FName("Hen");

    // Goes through the component's event instead of calling OnHitDetected, which shows that the
    // subscription exists before its removal is tested.
    Combat->Events.OnCreatureHit.Broadcast(Player, Hen);
    ASSERT_TRUE(Reactions->IsAlarmRunning());
    Reactions->Deinitialize();
    EXPECT_FALSE(Combat->Events.OnCreatureHit.IsBound());
    Combat->Events.OnCreatureHit.Broadcast(Player, Hen);
    EXPECT_FALSE(Reactions->IsAlarmRunning());
}

TEST_F(QuillstoneAIReactionsControllerTest, TheBundledCatchStepOfAChaseHasThePoliceStartTheCaughtDialogueWithTheCatchersPawn)
{
    // The class the demo NPCs' logic tree names for its chase-and-catch task.
    UClass* CatchClass = UClass::FindClass("/Script/Quillstone.DemoCatchPlayerTask");
    // The task is found by its path name, so renaming or moving the class breaks this lookup as
    // well as the logic tree that names it.
    ASSERT_NE(CatchClass, nullptr);
    auto* Catch = Cast<UOstraAILogicNode_Task_BlueprintBase>(NewObject<UObject>(World(), CatchClass));
    ASSERT_NE(Catch, nullptr);
    UAlarmTestStub* Guard = Place(3, FVector(100, 0, 0));
    // No logic tree runs here, so the agent the node would act for is set by hand.
    Catch->Links.Stub = Guard;
    Catch->OnBeginExecute();
    auto* Police = World()->GetSubsystem<UTestPoliceSystem>();
    EXPECT_TRUE(Police->Catchers.empty()) << "an agent without a pawn catches nobody";

    auto* Pawn = World()->SpawnActor<AReactionTestCharacter>();
    Guard->Pawn = Pawn;
    Catch->OnBeginExecute();
    // The catcher handed over is the pawn, not the agent. Comparing the whole list also shows that
    // two executions led to a single catch.
    EXPECT_EQ(Police->Catchers, std::vector<AActor*>{Pawn});
}
