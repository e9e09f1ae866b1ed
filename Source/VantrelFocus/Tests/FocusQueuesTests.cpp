/*
 * Drives the focus abilities subsystem through its queues of montages and sequences, and checks
 * what plays, which gameplay tags are held and which events the AI service records. The fixture
 * spawns a player with a running ability and an NPC with an agent. A test then queues requests,
 * ticks frames so that montage loads can complete, and ends the current entry to let the next one
 * start. Sequences start inside the enqueue call, so most of their tests finish them by hand. The
 * picking tests at list level need no world and run without the fixture.
 */
#include "AIDoubles.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "ActorStubDoubles.h"
#include "PresentationDoubles.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityLevelSequence.h"
#include "FocusAbilityTestTypes.h"
#include "OstraAIPayloads.h"
#include "OstraAITags.h"
#include "VantrelFocusTags.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematics/LevelSequence.h"
#include "Content/AssetRegistry.h"
#include "Core/Random.h"
#include "Framework/PlayerController.h"
#include "Framework/WorldSettings.h"
#include "VantrelCharacterTags.h"

#include <gmock/gmock.h>

#include <set>

namespace
{
// A montage of one second, found under its path as a loaded asset.
UAnimMontage* MakeMontage(const char* Path)
{
    auto* Sequence = NewObject<UAnimSequence>();
    Sequence->SequenceLength = 1.0f;
    auto* Montage = NewObject<UAnimMontage>(nullptr, UAnimMontage::StaticClass(), FName(Path));
    Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 1.0f}}});
    Montage->SequenceLength = 1.0f;
    return Montage;
}


// The player with a focus ability running, and two NPCs with meshes and AI agents; the AI service records.
class FocusQueuesTest : public FFocusMapTest
{
public:
    void SetUp() override
    {
        // The doubles go in before the base set-up and come out after the base teardown, so the
        // world lives entirely while they are installed. AI() relies on this when it casts the AI
        // service to the recording class.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass(), UTestCinematics::StaticClass()}, {UOstraAISubsystem::StaticClass(), UCinematicSubsystem::StaticClass()});
        FFocusMapTest::SetUp();
        // The class default object outlives a single test, so it is reset here and again in
        // TearDown. Otherwise a setting made by one test would carry over to the next.
        GetMutableDefault<UFocusTestAbility>()->Reset();
        for (const char* Path : {"/Game/Anims/AM_Player", "/Game/Anims/AM_Player2", "/Game/Anims/AM_Target", "/Game/Anims/AM_Target2", "/Game/Anims/AM_Dash"})
        {
            Montages[Path] = MakeMontage(Path);
        }
        // The player stands at the origin and the NPC 500 units along X. Tests that check a
        // direction from the NPC to the player therefore expect a yaw of 180.
        Player = Spawn(FVector(0.0, 0.0, 0.0));
        World()->GetFirstPlayerController()->Possess(Player);
        Npc = Spawn(FVector(500.0, 0.0, 0.0));
        Agent = NewObject<UTestAIStub>(World());
        // Agent and NPC are linked both ways: the agent knows its pawn, and the component added to
        // the pawn leads back to the agent.
        Agent->Pawn = Npc;
        UTestStubComponent::AddTo(*Npc, Agent);
        Handle = Player->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UFocusTestAbility::StaticClass()));
        // The ability has to be running before any test body starts, because Ability() reads the
        // primary instance of this handle's spec and dereferences it unchecked.
        ASSERT_TRUE(Player->AbilitySystem->TryActivateAbility(Handle));
        // This resets the spec's primary instance. The reset at the start of SetUp went to the
        // class default, which is a different object.
        Ability()->Reset();
    }
    void TearDown() override
    {
        GetMutableDefault<UFocusTestAbility>()->Reset();
        FFocusMapTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    AFocusTestCharacter* Spawn(const FVector& Location)
    {
        auto* Actor = World()->SpawnActor<AFocusTestCharacter>();
        Actor->SetActorLocation(Location);
        // The character is both owner and avatar of its ability system. The anim class set next
        // gives its mesh an anim instance, which the montage checks read through Anim().
        Actor->AbilitySystem->InitAbilityActorInfo(Actor, Actor);
        Actor->FindComponentByClass<USkeletalMeshComponent>()->SetAnimInstanceClass(UAnimInstance::StaticClass());
        return Actor;
    }
    static UAnimInstance* Anim(const AActor* Actor) { return Actor->FindComponentByClass<USkeletalMeshComponent>()->GetAnimInstance(); }
    UTestAISubsystem* AI() const { return Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>()); }
    // The cast is unchecked and holds only because SetUp granted this handle from
    // UFocusTestAbility. The spec is looked up on each call, so no pointer to the instance is
    // kept.
    UFocusTestAbility* Ability() const { return static_cast<UFocusTestAbility*>(Player->AbilitySystem->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance()); }
    // Builds a request with a single target. The target's montage goes in twice, as the enemy half
    // of the pair and in the target's own record. The result is a copy, so a test can change
    // fields before it queues the request.
    FPlayFocusAbilityMontageParameters Request(const char* PlayerMontage, const char* TargetMontage, AActor* Target)
    {
        FPlayFocusAbilityMontageParameters Made;
        Made.MontagePair.AssignedBramMontage = Soft(PlayerMontage);
        Made.MontagePair.AssignedEnemyMontage = Soft(TargetMontage);
        FTargetActorData Data;
        Data.TargetActor = Target;
        Data.TargetMontage = Soft(TargetMontage);
        Made.TargetActorsData.push_back(Data);
        Made.TaggedPlayerActor = Player;
        Made.bShouldRotateToTarget = true;
        return Made;
    }
    // Ends the player's montage as its end would, and lets the queue move on.
    void EndPlayerMontage()
    {
        // A blend-out time of zero stops the montage at once. The two frames after it let the
        // queue notice the end, then load and start the next request, which the checks behind this
        // call count on.
        Anim(Player)->Montage_Stop(0.0f);
        Loop.TickFrames(2);
    }
    // Lists the tags in the order the service recorded them and leaves the record as it is, so a
    // second call also returns the earlier events.
    std::vector<FString> ReportedTags() const
    {
        std::vector<FString> Tags;
        for (const auto& Reported : AI()->Reported)
        {
            Tags.push_back(Reported.Event.EventTag.ToString());
        }
        return Tags;
    }
    // The lookup inserts a null entry for a path that SetUp did not load. A misspelt path
    // therefore gives a null montage, not an error at this point.
    UAnimMontage* M(const char* Path) { return Montages[Path]; }
    TSoftObjectPtr<UAnimMontage> Soft(const char* Path) { return TSoftObjectPtr<UAnimMontage>(M(Path)); }

    std::map<FString, UAnimMontage*> Montages;
    AFocusTestCharacter* Player = nullptr;
    AFocusTestCharacter* Npc = nullptr;
    UTestAIStub* Agent = nullptr;
    FGameplayAbilitySpecHandle Handle;
};
} // namespace

TEST_F(FocusQueuesTest, MontageRequestsPlayInTheirOrderAndTheModeEndsWithNothingLeftBehind)
{
    Focus()->SetAbilityModeActors({Player, Npc});
    Focus()->EnqueueMontage(Request("/Game/Anims/AM_Player", "/Game/Anims/AM_Target", Npc));
    Focus()->EnqueueMontage(Request("/Game/Anims/AM_Player2", "/Game/Anims/AM_Target2", Npc));
    EXPECT_FALSE(Focus()->IsAnyVatsMontagePlaying()) << "loads complete on a later frame";
    // Both requests still wait, as the first leaves the queue only once its montages are loaded.
    ASSERT_EQ(Focus()->MontagesToPlay.size(), 2u);
    // The tag is held once although two requests name the NPC, so it does not count requests. It
    // must stay on until the last of them is done.
    EXPECT_EQ(Npc->AbilitySystem->GetTagCount(TAG_Character_State_TargetedByFocusAbility), 1);
    Loop.TickFrames(2);
    // The first request has left the queue and become the current one, which takes the size from 2
    // to 1.
    EXPECT_EQ(Focus()->MontagesToPlay.size(), 1u);
    ASSERT_NE(Focus()->CurrentMontageParameters, nullptr);
    EXPECT_TRUE(Focus()->CurrentMontageParameters->Data.bMontagesLoaded);
    EXPECT_NE(Focus()->CurrentMontageParameters->Data.LoadedBramMontage, nullptr);
    ASSERT_TRUE(Focus()->IsAnyVatsMontagePlaying());
    EXPECT_TRUE(Anim(Player)->Montage_IsPlaying(M("/Game/Anims/AM_Player")));
    EXPECT_TRUE(Anim(Npc)->Montage_IsPlaying(M("/Game/Anims/AM_Target")));
    EXPECT_EQ(Agent->CombatServiceRestarts, 1) << "the reaction restarts the agent's combat";
    EXPECT_NEAR(Npc->GetActorRotation().Yaw, 180.0, 0.01) << "the target faces the player";
    EndPlayerMontage();
    EXPECT_TRUE(Anim(Player)->Montage_IsPlaying(M("/Game/Anims/AM_Player2")));
    // Going from one montage to the next is not the end of the mode, so no exit event may be
    // recorded yet.
    EXPECT_TRUE(AI()->Reported.empty());

    EndPlayerMontage();
    EXPECT_FALSE(Focus()->IsAnyVatsMontagePlaying());
    EXPECT_EQ(Focus()->CurrentMontageParameters, nullptr);
    // The count returns to 0 only after the second montage. A tag left over here would mark the
    // NPC as targeted with no ability running.
    EXPECT_EQ(Npc->AbilitySystem->GetTagCount(TAG_Character_State_TargetedByFocusAbility), 0);
    EXPECT_EQ(Player->AbilitySystem->GetTagCount(TAG_Character_State_TargetedByFocusAbility), 0);
    EXPECT_THAT(ReportedTags(), testing::ElementsAre("OstraAI.Event.ExitedVats")) << "once per ability mode";
    EXPECT_TRUE(Focus()->GetAbilityModeComponents().empty());
    EXPECT_EQ(Focus()->InputComponent, nullptr);
}

TEST_F(FocusQueuesTest, ARequestWhoseTargetsAreGoneFinishesAtOnceAndTheNextPlays)
{
    AFocusTestCharacter* Gone = Spawn(FVector(0.0, 500.0, 0.0));
    Focus()->EnqueueMontage(Request("/Game/Anims/AM_Player", "/Game/Anims/AM_Target", Gone));
    Focus()->EnqueueMontage(Request("/Game/Anims/AM_Player2", "/Game/Anims/AM_Target", Npc));
    // The target is destroyed after its request was accepted but before any frame has run. The
    // request thus enters the queue with a live target and has none by the time it would play.
    Gone->Destroy();
    Loop.TickFrames(2);
    // The same two frames cover both steps: the first request is dropped without a wait for a
    // montage to end, and the second one loads and starts.
    EXPECT_TRUE(Anim(Player)->Montage_IsPlaying(M("/Game/Anims/AM_Player2")));
    EndPlayerMontage();
    EXPECT_FALSE(Focus()->IsAbilitySequenceOrMontagePlaying());
}

TEST_F(FocusQueuesTest, TargetsWaitingForTheEventReactOnlyThenAndAfterTheirOffset)
{
    // The NPC is given full health because a target at 0 health is not told of the ability, and
    // this test expects a start event.
    Npc->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    Npc->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 100.0f);
    FPlayFocusAbilityMontageParameters OnEvent = Request("/Game/Anims/AM_Player", "/Game/Anims/AM_Target", Npc);
    // With this flag the player's montage starts without the target's reaction, which is held back
    // until PlayTargetReactionsOnEvent is called.
    OnEvent.bPlayTargetMontageOnEvent = true;
    Focus()->EnqueueMontage(OnEvent);
    Loop.TickFrames(2);
    // After the two frames in which a plain request would already show its reaction, neither the
    // target's montage nor the restart of its combat has happened.
    EXPECT_FALSE(Anim(Npc)->Montage_IsPlaying(M("/Game/Anims/AM_Target")));
    EXPECT_EQ(Agent->CombatServiceRestarts, 0);
    // No frame is ticked between this call and the checks, so the reaction has to start inside the
    // call. It cannot depend on a new load that completes later.
    Focus()->PlayTargetReactionsOnEvent();
    EXPECT_TRUE(Anim(Npc)->Montage_IsPlaying(M("/Game/Anims/AM_Target")));
    EXPECT_EQ(Agent->CombatServiceRestarts, 1);
    EXPECT_THAT(ReportedTags(), testing::ElementsAre("OstraAI.Event.StartedVats"));
}

TEST_F(FocusQueuesTest, TheTargetsHearTheAbilityStartAndTheAgentsAroundThePlayerThatItStartedOnAnother)
{
    // Makes an agent, with a pawn if one is given. Without a pawn the Health argument is ignored
    // and the agent has neither a character nor attributes, which is enough for a bystander.
    const auto Agented = [this](AFocusTestCharacter* Pawn, float Health) {
        auto* Made = NewObject<UTestAIStub>(World());
        if (Pawn)
        {
            Made->Pawn = Pawn;
            UTestStubComponent::AddTo(*Pawn, Made);
            Pawn->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
            Pawn->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), Health);
        }
        return Made;
    };
    UTestAIStub* PlayerAgent = Agented(Player, 100.0f);
    Npc->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    Npc->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 100.0f);
    AFocusTestCharacter* Downed = Spawn(FVector(0.0, 300.0, 0.0));
    UTestAIStub* DownedAgent = Agented(Downed, 0.0f);
    AFocusTestCharacter* Skipping = Spawn(FVector(0.0, -300.0, 0.0));
    UTestAIStub* SkippingAgent = Agented(Skipping, 100.0f);
    AFocusTestCharacter* Dead = Spawn(FVector(300.0, 300.0, 0.0));
    UTestAIStub* DeadAgent = Agented(Dead, 100.0f);
    // This agent is marked dead while its pawn keeps 100 health. It checks the dead flag apart
    // from the case of zero health that Downed covers.
    DeadAgent->bPawnDead = true;
    UTestAIStub* Bystander = Agented(nullptr, 0.0f);
    UTestAIStub* Untargetable = Agented(nullptr, 0.0f);
    Untargetable->Tags.AddTag(TAG_OstraAI_CharacterState_Untargetable);
    // The agents around the player come from the player's own agent. DeadAgent is not among them,
    // so only the target list could make it hear anything.
    PlayerAgent->Surroundings = {Agent, DownedAgent, SkippingAgent, Bystander, Untargetable};

    std::vector<FTargetActorData> Targets(4);
    Targets[0].TargetActor = Npc;
    Targets[1].TargetActor = Downed;
    Targets[2].TargetActor = Skipping;
    // A target that skips its reaction gets no start event, yet it must not be taken for a
    // bystander either, although its agent is in the surroundings.
    Targets[2].bShouldSkipReaction = true;
    Targets[3].TargetActor = Dead;
    // Returns each event with the agent that received it and empties the record, so each check
    // below sees only the events of the call just before it.
    const auto Heard = [this] {
        std::vector<std::pair<const UOstraAIStub*, FString>> Events;
        for (const auto& Reported : AI()->Reported)
        {
            Events.emplace_back(Reported.Stub.Get(), Reported.Event.EventTag.ToString());
        }
        AI()->Reported.clear();
        return Events;
    };
    using Event = std::pair<const UOstraAIStub*, FString>;
    // A living target is told; one at 0 health is not, so it hears of the other's ability like any bystander; one
    // that reacts with an ability counts as told; a dead one and an untargetable bystander hear nothing.
    Focus()->NotifyTargetsOfAbilityStart(Targets, Player, false);
    // The target's event comes first, then the surroundings in their listed order. Agent has been
    // told, Downed hears of another's ability, Skipping counts as told, Bystander hears, and
    // Untargetable is passed over. That leaves three events.
    EXPECT_THAT(Heard(), testing::ElementsAre(Event{Agent, "OstraAI.Event.StartedVats"}, Event{DownedAgent, "OstraAI.Event.StartedVatsForOther"},
                                              Event{Bystander, "OstraAI.Event.StartedVatsForOther"}));
    // With the last argument true the target is told to prepare instead of that the ability
    // started. Only its own event is checked, since the call may also reach agents that are no
    // targets this time.
    Focus()->NotifyTargetsOfAbilityStart({Targets[0]}, Player, true);
    EXPECT_THAT(Heard(), testing::Contains(Event{Agent, "OstraAI.Event.PrepareForVats"}));
    // Turning this off silences the bystanders only. The same four targets as before now give one
    // event, the one for the living target.
    Ability()->bNotifyNpcs = false;
    Focus()->NotifyTargetsOfAbilityStart(Targets, Player, false);
    EXPECT_THAT(Heard(), testing::ElementsAre(Event{Agent, "OstraAI.Event.StartedVats"}));
}

TEST_F(FocusQueuesTest, ATargetToldOfTheAbilityWaitsWithItsMontageUnlessItsReactionAlreadyPlays)
{
    // A configuration is created only if the subsystem has none. The casts to void give both
    // branches the same type, so the choice can stand as a statement.
    Focus()->GetConfig() ? void() : void(Focus()->Config = NewObject<UVantrelFocusConfig>(Focus()));
    FWaitingReactionMontageSet Waiting;
    // The waiting montage is offered to the creature name listed here. The NPC has to match it, or
    // the first half of the test would find nothing playing.
    Waiting.Allowed.Creatures = {FName("Human")};
    Waiting.WaitingMontage = Soft("/Game/Anims/AM_Target2");
    Focus()->Config->WaitingForHitMontages = {Waiting};
    std::vector<FTargetActorData> Targets(1);
    Targets[0].TargetActor = Npc;
    Focus()->NotifyTargetsOfAbilityStart(Targets, Player, false);
    EXPECT_FALSE(Anim(Npc)->IsAnyMontagePlaying()) << "the wait loads first";
    Loop.TickFrames(1);
    // One frame is enough for the load, and the target now holds its waiting pose until a real
    // reaction comes.
    EXPECT_TRUE(Anim(Npc)->Montage_IsPlaying(M("/Game/Anims/AM_Target2")));

    Focus()->EnqueueMontage(Request("/Game/Anims/AM_Player", "/Game/Anims/AM_Target", Npc));
    // The reaction replaces the waiting montage. It must be playing before the second notice, or
    // that notice would only repeat the first case.
    Loop.TickFrames(2);
    ASSERT_TRUE(Anim(Npc)->Montage_IsPlaying(M("/Game/Anims/AM_Target")));
    // The target is told again in the middle of its reaction. The frame after it gives a waiting
    // montage time to load and start, so the two checks would catch one that cut the reaction off.
    Focus()->NotifyTargetsOfAbilityStart(Targets, Player, false);
    Loop.TickFrames(1);
    EXPECT_TRUE(Anim(Npc)->Montage_IsPlaying(M("/Game/Anims/AM_Target")));
    EXPECT_FALSE(Anim(Npc)->Montage_IsPlaying(M("/Game/Anims/AM_Target2")));
    EndPlayerMontage();
}

TEST_F(FocusQueuesTest, AReactionLoadActsOnlyOnTheRecordItWasMadeFor)
{
    Focus()->RequestReactionMontages(Request("/Game/Anims/AM_Player", "/Game/Anims/AM_Target", Npc));
    // The second request replaces the first one's record while the first load is still under way.
    // Both loads then complete within the two frames.
    Focus()->RequestReactionMontages(Request("/Game/Anims/AM_Player", "/Game/Anims/AM_Target2", Npc));
    Loop.TickFrames(2);
    // Two loads but one event: the load for the replaced record finds that the record is no longer
    // its own and reports nothing. Acting on it would send the target two exits.
    ASSERT_EQ(AI()->Reported.size(), 1u);
    // GetPtr gives null when the payload holds another type, so the check after it also proves the
    // type of the payload.
    const auto* Payload = AI()->Reported[0].Event.Payload.GetPtr<FOstraAI_ExitedVats_Payload>();
    ASSERT_NE(Payload, nullptr);
    EXPECT_EQ(Payload->ExitMontage.Get(), M("/Game/Anims/AM_Target2")) << "the newer record gets its exit montage";
    // The record is released once it has been used, so a later completion has nothing left to act
    // on.
    EXPECT_EQ(Focus()->ReactionMontageParameters, nullptr);
}

TEST_F(FocusQueuesTest, AHitThatAppliedNothingGivesTheCooldownBack)
{
    int32 Canceled = 0;
    Focus()->OnAbilityHitCanceled.AddLambda([&Canceled] { ++Canceled; });
    // The ability names the tag of its cooldown here, and the effect below grants the same tag.
    // The two have to agree for the cancelled hit to find the effect it should remove.
    Ability()->CooldownTags.AddTag(TAG_Character_Debuff_AbilityCooldown);
    FGameplayEffectSpec Spec(GetDefault<UFocusTestCooldownEffect>());
    Spec.DynamicGrantedTags.AddTag(TAG_Character_Debuff_AbilityCooldown);
    // The duration is handed over by tag and is 10 seconds. That is far longer than the two frames
    // ticked below, so the tag can be gone at the end only because the cancel removed it.
    Spec.SetSetByCallerMagnitude(FGameplayTag::RequestGameplayTag(FName("ActiveFocusAbility.Cooldown.Duration")), 10.0f);
    Player->AbilitySystem->ApplyGameplayEffectSpecToSelf(Spec);
    Focus()->EnqueueMontage(Request("/Game/Anims/AM_Player", "/Game/Anims/AM_Target", Npc));
    Loop.TickFrames(2);

    // Once an effect has been applied, the hit counts and the cancel does nothing: no broadcast,
    // so the counter stays at 0.
    Ability()->bAnyEffectApplied = true;
    Focus()->CancelAbilityHit(Ability());
    EXPECT_EQ(Canceled, 0);
    // The same call with nothing applied broadcasts once and gives the cooldown back. The counter
    // goes from 0 to 1 and the tag disappears.
    Ability()->bAnyEffectApplied = false;
    Focus()->CancelAbilityHit(Ability());
    EXPECT_EQ(Canceled, 1);
    EXPECT_FALSE(Player->AbilitySystem->HasMatchingGameplayTag(TAG_Character_Debuff_AbilityCooldown));
}

TEST_F(FocusQueuesTest, TheDashPairIsQueuedBeforeTheMainMontage)
{
    Ability()->CurrentMontagePair.AssignedBramMontage = Soft("/Game/Anims/AM_Player");
    Ability()->CurrentMontagePair.AssignedEnemyMontage = Soft("/Game/Anims/AM_Target");
    Focus()->GetConfig() ? void() : void(Focus()->Config = NewObject<UVantrelFocusConfig>(Focus()));
    Focus()->Config->BramDashForwardMontage.BramMontage = Soft("/Game/Anims/AM_Dash");
    // At 2100 units from the player the target is beyond the working distance, so a dash has to
    // come first.
    Npc->SetActorLocation(FVector(2100.0, 0.0, 0.0));
    FGameplayAbilityTargetDataHandle Targets;
    Targets.Add(FGameplayAbilityTargetData::MakeActorArray({Npc}));
    // The targets are stored in the ability as well as passed to the call, so both sources name
    // the same NPC.
    Ability()->SetTargetDataCache(Targets);
    Ability()->PlayAbilitySequences(Targets, true);
    ASSERT_EQ(Focus()->MontagesToPlay.size(), 2u);
    // The back of the container is the next entry to play: the dash sits there and starts first.
    // Code that reads this queue from the front would see the last request instead.
    EXPECT_EQ(Focus()->MontagesToPlay.back().MontageType, EFocusAttackSequenceType::Dash);
    Loop.TickFrames(2);
    EXPECT_TRUE(Anim(Player)->Montage_IsPlaying(M("/Game/Anims/AM_Dash")));
    EXPECT_FALSE(Anim(Npc)->IsAnyMontagePlaying()) << "a dash plays no reaction";
    // The end of the dash hands over to the main pair, and only now does the NPC react.
    EndPlayerMontage();
    EXPECT_TRUE(Anim(Player)->Montage_IsPlaying(M("/Game/Anims/AM_Player")));
    EXPECT_TRUE(Anim(Npc)->Montage_IsPlaying(M("/Game/Anims/AM_Target")));

    // Within the working distance there is no dash.
    EndPlayerMontage();
    Npc->SetActorLocation(FVector(500.0, 0.0, 0.0));
    // At 500 units the same call adds the main montage alone. The queue was empty after the last
    // end, so a size of 1 means that no dash was added.
    Ability()->PlayAbilitySequences(Targets, true);
    EXPECT_EQ(Focus()->MontagesToPlay.size(), 1u);
}

TEST_F(FocusQueuesTest, APairWithoutAPlayerMontageSendsASequenceRequestInstead)
{
    // Only the enemy half of the pair is set. Without a montage for the player there is nothing to
    // put in the montage queue, whatever the target has.
    Ability()->CurrentMontagePair.AssignedEnemyMontage = Soft("/Game/Anims/AM_Target");
    FGameplayAbilityTargetDataHandle Targets;
    Targets.Add(FGameplayAbilityTargetData::MakeActorArray({Npc}));
    Ability()->PlayAbilitySequences(Targets, true);
    EXPECT_TRUE(Focus()->MontagesToPlay.empty());
    EXPECT_FALSE(Focus()->IsAnyVatsMontagePlaying());
    // Without a sequence the request is skipped and the mode ends at once.
    EXPECT_EQ(Focus()->CurrentSequenceParameters, nullptr);
    EXPECT_EQ(Npc->AbilitySystem->GetTagCount(TAG_Character_State_TargetedByFocusAbility), 0);
}

TEST_F(FocusQueuesTest, EachSequenceLeavesNoActorsBehindWhenTheNextOneReplacesIt)
{
    // Each request gets its own sequence with an empty movie scene. No frames are ticked in this
    // test, so the sequences advance only through the explicit finish calls.
    const auto MakeRequest = [this]() {
        FPlayFocusAbilitySequenceParameters Made;
        Made.Sequence = NewObject<UFocusAbilityLevelSequence>(World());
        Made.Sequence->MovieScene = NewObject<UMovieScene>(Made.Sequence);
        Made.TaggedTargetActor = Npc;
        Made.TaggedPlayerActor = Player;
        return Made;
    };
    Focus()->SetAbilityModeActors({Player, Npc});
    Focus()->EnqueueSequence(MakeRequest());
    Focus()->EnqueueSequence(MakeRequest());
    // The first sequence started inside the enqueue call, so its actors exist already. Weak
    // pointers are kept because they turn invalid once the actors are destroyed, while raw ones
    // would dangle.
    TWeakObjectPtr<AActor> FirstSequenceActor = Focus()->SequenceActor;
    TWeakObjectPtr<AActor> FirstOrigin = Focus()->TransformOriginActor;
    ASSERT_TRUE(FirstSequenceActor.IsValid());
    EXPECT_TRUE(Focus()->GetIsInFocusAbilityCinematicMode());
    EXPECT_EQ(Npc->AbilitySystem->GetTagCount(TAG_Character_State_TargetedByFocusAbility), 1);

    // Finishing the first sequence starts the second in the same call. The old sequence actor and
    // the old origin must both be gone, or each queued sequence would leave a pair of actors in
    // the world.
    Focus()->OnSequenceFromQueueFinished();
    EXPECT_FALSE(FirstSequenceActor.IsValid());
    EXPECT_FALSE(FirstOrigin.IsValid());
    TWeakObjectPtr<AActor> SecondSequenceActor = Focus()->SequenceActor;
    ASSERT_TRUE(SecondSequenceActor.IsValid());

    Focus()->OnSequenceFromQueueFinished();
    EXPECT_FALSE(SecondSequenceActor.IsValid());
    EXPECT_EQ(Focus()->SequenceActor, nullptr);
    EXPECT_FALSE(Focus()->GetIsInFocusAbilityCinematicMode());
    // The last finish also brings the world's time back to normal speed. If it did not, play would
    // go on at the sequence's rate.
    EXPECT_FLOAT_EQ(World()->GetWorldSettings()->CinematicTimeDilation, 1.0f);
    EXPECT_EQ(Npc->AbilitySystem->GetTagCount(TAG_Character_State_TargetedByFocusAbility), 0);
    EXPECT_THAT(ReportedTags(), testing::IsEmpty()) << "no montage record: no target to tell";
}

TEST_F(FocusQueuesTest, ThePositionerPutsTheBoundsCentreOnTheFoundSpot)
{
    FPlayFocusAbilitySequenceParameters Made;
    Made.Sequence = NewObject<UFocusAbilityLevelSequence>(World());
    Made.Sequence->MovieScene = NewObject<UMovieScene>(Made.Sequence);
    // The centre lies halfway between the corners: (-100 + 300) / 2 = 100 on X, 0 on Y and (0 +
    // 200) / 2 = 100 on Z. Taking it from the root at X 1000 gives an origin of (900, 0, -100).
    Made.Sequence->SequenceBounds = FBox(FVector(-100.0, -50.0, 0.0), FVector(300.0, 50.0, 200.0));
    Made.RootTransform = FTransform(FRotator(), FVector(1000.0, 0.0, 0.0));
    Made.TaggedTargetActor = Npc;
    Made.TaggedPlayerActor = Player;
    Focus()->SetAbilityModeActors({Player, Npc});
    Focus()->EnqueueSequence(Made);
    ASSERT_NE(Focus()->TransformOriginActor, nullptr);
    // Nothing is in the way: the spot is the root, and the centre (100, 0, 100) of the bounds lands on it.
    EXPECT_TRUE(Focus()->TransformOriginActor->GetActorLocation().Equals(FVector(900.0, 0.0, -100.0), 1e-3));
    ASSERT_NE(Focus()->GetCurrentSequenceParameters(), nullptr);
    // The flag stays off although the origin differs from the root. Shifting by the centre of the
    // bounds does not count as a move; the spot itself was not changed.
    EXPECT_FALSE(Focus()->GetCurrentSequenceParameters()->bSequenceMoved);
    Focus()->OnSequenceFromQueueFinished();
}

TEST(FocusReactionPickTest, EveryEntryIsUsedOnceBeforeAnyRepeatsAtAnyListLength)
{
    std::vector<FReactionMontageSet> Three(3);
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Three[size_t(Index)].Montage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath(QS::Printf("/Game/Anims/AM_Hit%d", Index)));
    }
    std::vector<int32> Used;
    // A fixed seed makes the run repeatable. The counts do not depend on it, since positions
    // already used are left out of the draw.
    FMath::SRand(7);
    // Entries are told apart by their address in the list, so the list must not be resized while
    // this set is in use.
    std::set<const FReactionMontageSet*> Picked;
    for (int32 Round = 0; Round < 3; ++Round)
    {
        Picked.insert(UFocusAbilitiesSubsystem::PickReactionMontage(Three, Used));
    }
    EXPECT_EQ(Picked.size(), 3u);
    // The third pick leaves the list of used positions full. It is cleared by the next pick, which
    // then adds its own, so the size goes from 3 to 1.
    EXPECT_EQ(Used.size(), 3u);
    // All used: the list starts over.
    EXPECT_NE(UFocusAbilitiesSubsystem::PickReactionMontage(Three, Used), nullptr);
    EXPECT_EQ(Used.size(), 1u);

    // A list with a single entry has no choice to make. The pick returns that entry and leaves the
    // used positions untouched.
    const std::vector<FReactionMontageSet> One(Three.begin(), Three.begin() + 1);
    Used.clear();
    EXPECT_EQ(UFocusAbilitiesSubsystem::PickReactionMontage(One, Used), &One.front());
    EXPECT_TRUE(Used.empty());

    // Positions past 255 are reached and none is drawn twice.
    std::vector<FReactionMontageSet> Many(300);
    for (size_t Index = 0; Index < Many.size(); ++Index)
    {
        Many[Index].Montage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath(QS::Printf("/Game/Anims/AM_Many%d", int32(Index))));
    }
    Used.clear();
    std::set<const FReactionMontageSet*> ManyPicked;
    // There are as many rounds as entries, so a single repeat would leave the set at 299 or fewer.
    for (size_t Round = 0; Round < Many.size(); ++Round)
    {
        ManyPicked.insert(UFocusAbilitiesSubsystem::PickReactionMontage(Many, Used));
    }
    EXPECT_EQ(ManyPicked.size(), 300u);
}

TEST(FocusMontagePairTest, EnemyMontagesAreEachDrawnOnceBeforeAnyRepeats)
{
    FFocusCreatureMontagePair Pair;
    Pair.bUseArrayOfEnemyMontages = true;
    for (int32 Index = 0; Index < 3; ++Index)
    {
        FTaggedMontage Entry;
        Entry.TaggedMontage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath(QS::Printf("/Game/Anims/AM_Enemy%d", Index)));
        // Each entry has its own tag and path, and the path is what the draws below are compared
        // by.
        Entry.MontageTag = GetStunMontageSetTag(Index);
        Pair.EnemyMontages.push_back(Entry);
    }
    FMath::SRand(3);
    std::set<FString> Drawn;
    for (int32 Round = 0; Round < 3; ++Round)
    {
        // No target is passed, so the draw works from the pair's own list alone. The pair itself
        // remembers which entries are left.
        Drawn.insert(Pair.AssignEnemyMontage(nullptr).ToString());
    }
    EXPECT_EQ(Drawn.size(), 3u);
    // This list counts down, unlike the used positions of the reaction pick. Three draws empty it,
    // and the fourth fills it with 3 and takes 1, which leaves 2.
    EXPECT_TRUE(Pair.AvailableIndexes.empty());
    Pair.AssignEnemyMontage(nullptr);
    EXPECT_EQ(Pair.AvailableIndexes.size(), 2u) << "refilled, then one drawn";

    // With the array switched off, the single montage is returned as it is, and the entries still
    // in the array play no part.
    Pair.bUseArrayOfEnemyMontages = false;
    Pair.EnemyMontage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/Anims/AM_Plain"));
    EXPECT_EQ(Pair.AssignEnemyMontage(nullptr), Pair.EnemyMontage);
}

TEST_F(FocusQueuesTest, OnlyADialogueThatTakesTheScreenAbortsTheSequences)
{
    const auto MakeRequest = [this]() {
        FPlayFocusAbilitySequenceParameters Made;
        Made.Sequence = NewObject<UFocusAbilityLevelSequence>(World());
        Made.Sequence->MovieScene = NewObject<UMovieScene>(Made.Sequence);
        Made.TaggedTargetActor = Npc;
        return Made;
    };
    Focus()->SetAbilityModeActors({Player, Npc});
    // The first request starts at once and the second one waits, so a single entry in the queue
    // means that nothing has been aborted.
    Focus()->EnqueueSequence(MakeRequest());
    Focus()->EnqueueSequence(MakeRequest());
    UCinematicSubsystem* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    Dialogue->PlaybackMode = EDialoguePlaybackMode::CinematicGameplay;
    // The event is broadcast by hand, which reaches the handler that the running sequence bound to
    // the cinematics service.
    Cinematics->OnPlaybackStarted.Broadcast(Dialogue, false);
    EXPECT_EQ(Focus()->SequencesToPlay.size(), 1u) << "a dialogue alongside play changes nothing";
    EXPECT_NE(Focus()->SequenceActor, nullptr);

    // The actor is remembered before the second broadcast, because the subsystem drops its own
    // pointer when it aborts.
    TWeakObjectPtr<AActor> SequenceActor = Focus()->SequenceActor;
    Dialogue->PlaybackMode = EDialoguePlaybackMode::Cutscene;
    Cinematics->OnPlaybackStarted.Broadcast(Dialogue, false);
    // The abort has to empty the queue as well as stop the current sequence. Otherwise the waiting
    // one would start underneath the cutscene.
    EXPECT_TRUE(Focus()->SequencesToPlay.empty());
    EXPECT_EQ(Focus()->CurrentSequenceParameters, nullptr);
    EXPECT_FALSE(SequenceActor.IsValid());
    EXPECT_EQ(Npc->AbilitySystem->GetTagCount(TAG_Character_State_TargetedByFocusAbility), 0);
    // The finish unbound the handler: a later dialogue finds nothing to stop.
    Cinematics->OnPlaybackStarted.Broadcast(Dialogue, false);
    EXPECT_FALSE(Focus()->GetIsInFocusAbilityCinematicMode());
}

TEST_F(FocusQueuesTest, TheTeleportQueryFindsWhereTheTargetIsLeftForTheSequenceThatAsked)
{
    const UObject* AskedQuerier = nullptr;
    // The runner answers queries in place of the real system. It holds a reference to a local
    // variable, so it has to be replaced or cleared before the test ends.
    FEnvQueryRequest::SetRunner([&AskedQuerier](const UEnvQuery&, const UObject& Querier, const std::map<FName, float>&) {
        AskedQuerier = &Querier;
        return std::optional<FVector>(FVector(700.0, 50.0, 0.0));
    });
    // The content of the query does not matter, as the runner supplies the answer. Setting it only
    // makes the ability ask.
    Ability()->AlternateTeleportAfterSequenceQuery = NewObject<UEnvQuery>(World());
    const auto MakeRequest = [this]() {
        FPlayFocusAbilitySequenceParameters Made;
        Made.Sequence = NewObject<UFocusAbilityLevelSequence>(World());
        // Long enough to outlast the frames below.
        Made.Sequence->Initialize();
        Made.RootTransform = FTransform(FRotator(), FVector(1000.0, 0.0, 0.0));
        Made.TaggedTargetActor = Npc;
        Made.TaggedPlayerActor = Player;
        return Made;
    };
    Focus()->SetAbilityModeActors({Player, Npc});
    Focus()->EnqueueSequence(MakeRequest());
    ASSERT_NE(Focus()->GetCurrentSequenceParameters(), nullptr);
    EXPECT_FALSE(Focus()->GetCurrentSequenceParameters()->bRunTeleportQuery) << "cleared while the query runs";
    // The direction runs from the NPC at X 500 to the player at the origin. Normalizing makes a
    // yaw of -180 count as 180.
    EXPECT_NEAR(FRotator::NormalizeAxis(Focus()->GetCurrentSequenceParameters()->DirectionToPlayer.Yaw), 180.0, 1e-3);
    // The answer is delivered by this tick, not by the enqueue call. Between the two the sequence
    // plays without a known place to leave the target.
    World()->Tick(ELevelTick::LEVELTICK_All, 0.01f);
    EXPECT_EQ(AskedQuerier, Npc);
    ASSERT_NE(Focus()->GetCurrentSequenceParameters(), nullptr);
    EXPECT_TRUE(Focus()->GetCurrentSequenceParameters()->bRunTeleportQuery) << "a leave location was found";
    EXPECT_EQ(Focus()->GetCurrentSequenceParameters()->LeaveLocation, FVector(700.0, 50.0, 0.0));

    // The first sequence's answer comes after the next sequence took over (whose own query finds nothing): dropped.
    Focus()->OnSequenceFromQueueFinished();
    ASSERT_EQ(Focus()->GetCurrentSequenceParameters(), nullptr);
    int32 Calls = 0;
    FEnvQueryRequest::SetRunner([&Calls](const UEnvQuery&, const UObject&, const std::map<FName, float>&) {
        // The first call, made for the first sequence, gets a location, and the second gets none.
        // A location of (1, 2, 3) in the second sequence would betray an answer that reached the
        // wrong one.
        return ++Calls == 1 ? std::optional<FVector>(FVector(1.0, 2.0, 3.0)) : std::nullopt;
    });
    // The finish before this ended the mode, so its actors have to be set again for the next run.
    Focus()->SetAbilityModeActors({Player, Npc});
    Focus()->EnqueueSequence(MakeRequest());
    Focus()->EnqueueSequence(MakeRequest());
    // The first sequence ends before any tick, so its question is still open when the second one
    // becomes current and asks its own. The tick below then settles both.
    Focus()->OnSequenceFromQueueFinished();
    ASSERT_NE(Focus()->GetCurrentSequenceParameters(), nullptr);
    World()->Tick(ELevelTick::LEVELTICK_All, 0.01f);
    FEnvQueryRequest::SetRunner({});
    EXPECT_EQ(Calls, 2);
    EXPECT_FALSE(Focus()->GetCurrentSequenceParameters()->bRunTeleportQuery);
    EXPECT_EQ(Focus()->GetCurrentSequenceParameters()->LeaveLocation, FVector());
    // Each finish either starts the next sequence or ends the mode, so the loop stops once the
    // queue has run dry.
    while (Focus()->GetCurrentSequenceParameters())
    {
        Focus()->OnSequenceFromQueueFinished();
    }
}
