/*
 * Exercises how dialogue playback reaches into the rest of the game: vampire hunger effects and
 * their audio, screen fades, quest output pins, user settings, material parameters, doors, combat
 * and the startup tasks that can hold a dialogue back. The fixtures install doubles, bring up the
 * engine and look up the subsystems; the tests then call handlers or broadcast delegates
 * themselves and read the state that results. Waits are stepped by hand, through broadcasts,
 * loading states or ticks of the loop, so the test decides when one ends. Tests that change class
 * defaults clear or restore them at the end, because those objects are shared beyond one world.
 */
#include "EngineTestFixture.h"
#include "ActorStubDoubles.h"
#include "GameFrameworkDoubles.h"
#include "PresentationDoubles.h"
#include "OstraAIDef.h"
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "VantrelVoiceSetTags.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Audio/AkSoundEngine.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "GlobalAudioComponent.h"
#include "VantrelDialogueSettings.h"
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicNodeLevelSequencePlayer.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Dialogue/DialogObjectLibrary.h"
#include "Dialogue/DialogueUtils.h"
#include "Dialogue/QuillstoneDialogueSubsystem.h"
#include "Dialogue/StartupTasks/DisableDoorGameplayLogicStartupTask.h"
#include "Dialogue/StartupTasks/ForceHighestMaterialMipsStartupTask.h"
#include "Dialogue/StartupTasks/SettingsStartupTask.h"
#include "Doors/Door.h"
#include "Framework/MaterialInterface.h"
#include "PersistencySystemInterface.h"
#include "Dialogue/StartupTasks/WaitForLayerBlendingStartupTask.h"
#include "AI/TeleportToActionPointPostDialogueAction.h"
#include "Framework/Engine.h"
#include "Subsystems/CombatSubsystem.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "Tags/GameplayTagsManager.h"
#include "Framework/MaterialParameterCollection.h"
#include "Framework/World.h"
#include "Settings/QuillstoneSettings.h"
#include "OstraGameUserSettings.h"
#include "OstraSettingsDeveloperSettings.h"
#include "OstraLoadingSystem.h"
#include "Quest/QuestNodeCinematicDialogue.h"
#include "SpecialChoices/VampireUrgeSpecialDialogueChoice.h"
#include "StartupTasks/WaitForLoadingScreenStartupTask.h"
#include "StartupTasks/SpawnCommunityActorsStartupTask.h"
#include "SpawnAndWaitUtility.h"
#include "Characters/Components/QSCharacterGapSqueezeComponent.h"
#include "Dialogue/StartupTasks/PlayReturnVoiceLineStartupTask.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Cinematic/BaseActorSelector.h"
#include "PopulationDoubles.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "VampireHungerCachedData.h"
#include "VampireHungerSubsystem.h"
#include "VantrelDialogueSubsystem.h"

#include <gmock/gmock.h>

#include <set>

namespace
{
// GoogleTest builds a new fixture object for every test, so the pointers start null and are filled
// again in SetUp. Tests change public fields of these subsystems directly to reach a state without
// playing a real dialogue graph.
class GameDialogueSubsystems : public FEngineTest
{
protected:
    // Makes the engine create its user settings as UOstraGameUserSettings. The settings and
    // cinematic tests cast GEngine's settings object to that class and stop at an assert when the
    // cast gives null.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    void SetUp() override
    {
        // The doubles go in before the base SetUp brings up the engine, so that they are in place
        // when the world is created. The lookups have to come after it, since they go through
        // World() and GameInstance().
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
        Hub = World()->GetSubsystem<UVantrelDialogueSubsystem>();
        Game = World()->GetSubsystem<UQuillstoneDialogueSubsystem>();
        Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
        Hunger = GameInstance()->GetSubsystem<UVampireHungerSubsystem>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the engine goes down while the doubles are still installed, so
        // whatever runs during the shutdown can still reach them.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // The hub learns from cached data that a dialogue contains an urge choice, so a bare dialogue
    // object with one cached entry is enough to let a build-up start.
    UCinematicDialogue* UrgeDialogue()
    {
        auto* Dialogue = NewObject<UCinematicDialogue>(World());
        FVampireHungerCachedDialogueData Data;
        Data.bHasVampireHungerChoice = true;
        Dialogue->CachedData.CachedData.push_back(FInstancedStruct::Make(Data));
        return Dialogue;
    }
    // TimeToChoice is in seconds, counted from the start of the node to the urge choice. With
    // bReachable false the time is there but must not count, because the choice cannot be reached
    // from this node.
    UCinematicNode* ResponseNode(float TimeToChoice, bool bReachable = true)
    {
        auto* Node = NewObject<UCinematicNode>(World());
        FVampireHungerCachedNodeData Data;
        Data.TimeToVampireHungerChoice = TimeToChoice;
        Data.bIsVampireHungerChoiceReachable = bReachable;
        Node->CachedData.CachedData.push_back(FInstancedStruct::Make(Data));
        return Node;
    }
    // Call this before the hub's start handlers. The tests expect the override and the fear to
    // follow the hunger state that is set when those handlers run.
    void MakeVampire(EVampireHunger Level)
    {
        Hunger->bIsPlayerVampire = true;
        Hunger->VampireHungerLevel = Level;
    }

    // Borrowed pointers: the first three belong to the world, the hunger subsystem to the game
    // instance. None may be used after TearDown.
    UVantrelDialogueSubsystem* Hub = nullptr;
    UQuillstoneDialogueSubsystem* Game = nullptr;
    UCinematicSubsystem* Cinematics = nullptr;
    UVampireHungerSubsystem* Hunger = nullptr;
};

TEST_F(GameDialogueSubsystems, BothExistAndTheLoadingScreenWaitIsADefaultTaskOfEveryMode)
{
    ASSERT_NE(Hub, nullptr);
    ASSERT_NE(Game, nullptr);
    ASSERT_NE(Cinematics, nullptr);
    // A set counts two entries for the same mode once, so a size of 4 means four different modes
    // and not merely four entries.
    std::set<EDialoguePlaybackMode> Modes;
    for (const FDefaultStartupTask& Entry : Cinematics->DefaultStartupTasks)
    {
        if (Cast<UWaitForLoadingScreenStartupTask>(Entry.Task))
        {
            Modes.insert(Entry.Mode);
        }
    }
    EXPECT_EQ(Modes.size(), 4u);
}

TEST_F(GameDialogueSubsystems, DayPhaseChangesAreBlockedOnlyWhileADialogueIsActive)
{
    EXPECT_FALSE(Hub->IsBlockingDayPhaseChange());
    UCinematicDialogue* Dialogue = NewObject<UCinematicDialogue>(World());
    // The field is written without telling the hub, so the changed answer can come only from
    // reading the active dialogue at the time of the call, not from a flag set by a start handler.
    Cinematics->ActiveDialogue = Dialogue;
    EXPECT_TRUE(Hub->IsBlockingDayPhaseChange());
    Cinematics->ActiveDialogue = nullptr;
    EXPECT_FALSE(Hub->IsBlockingDayPhaseChange());

    // The population hears of each start and end.
    auto* Population = World()->GetSubsystem<UPopulationSystemInterface>();
    ASSERT_NE(Population, nullptr);
    // No dialogue is active at this point, so the population's flag follows the start and finish
    // handlers and is independent of the day phase check above.
    Hub->OnDialogueStarted();
    EXPECT_TRUE(Population->IsDialogueInProgress());
    Hub->OnDialogueFinished(Dialogue, false);
    EXPECT_FALSE(Population->IsDialogueInProgress());
}

TEST_F(GameDialogueSubsystems, AHumanPlayerGetsNoHungerOverrideAndNoBuildup)
{
    ASSERT_NE(Hunger, nullptr);
    Hub->OnDialogueStarted();
    EXPECT_FALSE(Hunger->bOverrideHungerEffects);
    // The dialogue has an urge choice and the node reaches it in 12 seconds, so the player not
    // being a vampire is the one condition left that can keep the build-up from starting.
    // MakeVampire is deliberately not called.
    UCinematicDialogue* Dialogue = UrgeDialogue();
    Hub->OnDialoguePlaybackStarted(Dialogue, false);
    Dialogue->OnNodePlaybackStarted.Broadcast(ResponseNode(12.0f));
    EXPECT_FALSE(Hub->bHungerBuildupStarted);
}

TEST_F(GameDialogueSubsystems, TheBuildupKeepsItsDurationAndTakesTheShortestRemainingTime)
{
    ASSERT_NE(Hunger, nullptr);
    MakeVampire(EVampireHunger::High);
    Hub->OnDialogueStarted();
    EXPECT_TRUE(Hunger->bOverrideHungerEffects);
    // The start switches the override on with a value of 0. The build-up later writes its
    // intensity into this same value.
    EXPECT_FLOAT_EQ(Hunger->HungerEffectsOverrideLerpValue, 0.0f);
    UCinematicDialogue* Dialogue = UrgeDialogue();
    Hub->OnDialoguePlaybackStarted(Dialogue, false);
    // The first reachable node sets both the duration and the remaining time to 12. The
    // unreachable 20 changes neither, and the 5 lowers only the remaining time. Keeping 12 as the
    // duration keeps one scale for the whole dialogue, so the intensity does not jump when a
    // shorter path turns up.
    Dialogue->OnNodePlaybackStarted.Broadcast(ResponseNode(12.0f));
    Dialogue->OnNodePlaybackStarted.Broadcast(ResponseNode(20.0f, false));
    Dialogue->OnNodePlaybackStarted.Broadcast(ResponseNode(5.0f));
    EXPECT_TRUE(Hub->bHungerBuildupStarted);
    EXPECT_TRUE(Hub->bHungerFearActive);
    EXPECT_FLOAT_EQ(Hub->HungerBuildupDuration, 12.0f);
    EXPECT_FLOAT_EQ(Hub->HungerTimeToUrgeChoice, 5.0f);

    // The end of the dialogue clears the override and the build-up.
    Hub->OnDialogueFinished(Dialogue, false);
    EXPECT_FALSE(Hunger->bOverrideHungerEffects);
    EXPECT_FALSE(Hub->bHungerBuildupStarted);
    // The duration has to return to 0 as well: a build-up keeps the duration it was first given,
    // so a leftover 12 would set the scale for the next dialogue.
    EXPECT_FLOAT_EQ(Hub->HungerBuildupDuration, 0.0f);
}

TEST_F(GameDialogueSubsystems, TheBuildupGrowsWithTheSequenceTimeTowardsTheShortestRemainingTimeAndNeverFalls)
{
    ASSERT_NE(Hunger, nullptr);
    MakeVampire(EVampireHunger::High);
    UCinematicDialogue* Dialogue = UrgeDialogue();
    // OnDialogueStarted is not called in this test. The hunger lerp value is still expected to
    // follow the intensity below, so that update does not depend on the start handler.
    Hub->OnDialoguePlaybackStarted(Dialogue, false);
    // Each response node plays its sequence at 10 frames a second.
    const auto Playing = [this](UCinematicNode& Node) {
        auto* Player = NewObject<UCinematicNodeLevelSequencePlayer>(World());
        Player->SetFrameRate(FFrameRate(10, 1));
        // The player has to be on the node before the node's start is broadcast, since that is
        // when the hub can begin to listen to its sequence updates.
        Node.SequencePlayer = Player;
        return Player;
    };
    const auto PlayTo = [](UCinematicNodeLevelSequencePlayer& Player, int32 Frame) {
        // Read before the position changes, because the broadcast carries both the new and the
        // previous time. At 10 frames a second, frame 30 stands for 3 seconds of the node.
        const FFrameTime Previous = Player.GetCurrentTime();
        // Nothing ticks the sequence here. The position is moved first and announced second, so a
        // listener gets the same time from the player as from the broadcast's argument.
        Player.SetPlaybackPosition(FFrameTime(Frame));
        Player.OnSequenceUpdated.Broadcast(Player, FFrameTime(Frame), Previous);
    };
    UCinematicNode* First = ResponseNode(12.0f);
    UCinematicNodeLevelSequencePlayer* FirstPlayer = Playing(*First);
    Dialogue->OnNodePlaybackStarted.Broadcast(First);
    PlayTo(*FirstPlayer, 30);
    EXPECT_NEAR(Hub->HungerIntensity, 0.25f, 1e-5f) << "1 - (12 - 3) / 12";

    // After 3 of its 5 seconds this node leaves 2 seconds, measured against the 12 of the first
    // node: 1 - 2 / 12 is about 0.83. Had the duration moved to 5 with the second node, the result
    // would be 1 - 2 / 5 = 0.6.
    UCinematicNode* Second = ResponseNode(5.0f);
    UCinematicNodeLevelSequencePlayer* SecondPlayer = Playing(*Second);
    Dialogue->OnNodePlaybackStarted.Broadcast(Second);
    PlayTo(*SecondPlayer, 30);
    EXPECT_NEAR(Hub->HungerIntensity, 1.0f - 2.0f / 12.0f, 1e-5f) << "1 - (5 - 3) / 12";
    EXPECT_NEAR(Hunger->HungerEffectsOverrideLerpValue, Hub->HungerIntensity, 1e-5f) << "without a curve the intensity itself";
    // Back at frame 10, one second in, 4 seconds remain and the formula gives 1 - 4 / 12, about
    // 0.67. The intensity must hold at 0.83, so that scrubbing back does not weaken the effect.
    PlayTo(*SecondPlayer, 10);
    EXPECT_NEAR(Hub->HungerIntensity, 1.0f - 2.0f / 12.0f, 1e-5f) << "a later, lower value is not taken";
    Hub->OnDialogueFinished(Dialogue, false);
    // Frame 50 is the full 5 seconds and would raise the intensity to 1 if the hub still listened.
    // A value of 0 therefore shows both that the end reset it and that the binding is gone.
    PlayTo(*SecondPlayer, 50);
    EXPECT_FLOAT_EQ(Hub->HungerIntensity, 0.0f) << "unbound with the dialogue";
}

TEST_F(GameDialogueSubsystems, BelowHighHungerTheBuildupStartsButStaysInactive)
{
    MakeVampire(EVampireHunger::Medium);
    UCinematicDialogue* Dialogue = UrgeDialogue();
    Hub->OnDialoguePlaybackStarted(Dialogue, false);
    Dialogue->OnNodePlaybackStarted.Broadcast(ResponseNode(12.0f));
    // Two flags with different meanings: the started flag is set for a vampire at medium hunger
    // too, while the fear flag needs high hunger.
    EXPECT_TRUE(Hub->bHungerBuildupStarted);
    EXPECT_FALSE(Hub->bHungerFearActive);
    // The node's 12 seconds are not taken over while the fear is inactive. The duration stays 0 in
    // this state, so it cannot serve as a divisor unless the fear flag is checked first.
    EXPECT_FLOAT_EQ(Hub->HungerBuildupDuration, 0.0f);
}

TEST_F(GameDialogueSubsystems, TheUrgeChoiceNodeRaisesTheFearAndItsSelectionStopsOrResetsTheBuildup)
{
    ASSERT_NE(Hunger, nullptr);
    UGlobalAudioComponent* Global = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(World());
    ASSERT_NE(Global, nullptr);
    UVantrelDialogueSettings* Settings = GetMutableDefault<UVantrelDialogueSettings>();
    // The three assets are created in memory and compared by pointer or short id below, so the
    // checks do not depend on any sound content being present.
    auto* Rtpc = NewObject<UAkRtpc>(World(), UAkRtpc::StaticClass(), FName("RTPC_TestHungerFear"));
    auto* Stop = NewObject<UAkAudioEvent>(World(), UAkAudioEvent::StaticClass(), FName("Stop_TestHungerFear"));
    auto* Drain = NewObject<UAkAudioEvent>(World(), UAkAudioEvent::StaticClass(), FName("Play_TestDrain"));
    // These are fields of the class defaults, which the hub reads when it needs the assets. Soft
    // pointers to objects already in memory resolve without a load.
    Settings->VampireHungerFearIntensityRtpc = Rtpc;
    Settings->VampireHungerFearIntensityBuildupStopEvent = Stop;
    Settings->VampireHungerDrainNPCEvent = Drain;
    // The drain sound is expected on the player's pawn, so the first controller has to possess one
    // before a choice is selected.
    auto* Pawn = World()->SpawnActor<ACharacter>();
    World()->GetFirstPlayerController()->Possess(Pawn);

    // One selection and what it should leave behind. PickedLine indexes the two lines built below:
    // 1 is the urge and 0 an ordinary line. Intensity is the value expected after the selection,
    // not before it.
    struct FCase
    {
        EVampireHunger Level;
        int32 PickedLine;
        bool bStopPosted;
        float Intensity;
        const char* What;
    };
    // Taking the urge keeps the intensity at 1 at either level, but the stop event belongs to the
    // fear sound and so is posted at high hunger only. Picking the ordinary line at high hunger
    // drops the intensity to 0 and clears the started flag without posting the stop event.
    for (const FCase& Case : {FCase{EVampireHunger::High, 1, true, 1.0f, "the urge taken at high hunger"},
                              FCase{EVampireHunger::Medium, 1, false, 1.0f, "the urge taken below high hunger: no fear, no stop"},
                              FCase{EVampireHunger::High, 0, false, 0.0f, "another line resets the build-up"}})
    {
        MakeVampire(Case.Level);
        UCinematicDialogue* Dialogue = UrgeDialogue();
        Hub->OnDialoguePlaybackStarted(Dialogue, false);
        // Starts the build-up but has no sequence player, so nothing raises the intensity yet. The
        // jump to 1 checked further down has to come from the choice node.
        Dialogue->OnNodePlaybackStarted.Broadcast(ResponseNode(10.0f));

        auto* Choice = NewObject<UCinematicNode_Choice>(Dialogue);
        FVampireHungerCachedNodeData Data;
        Data.bIsVampireUrgeChoice = true;
        Choice->CachedData.CachedData.push_back(FInstancedStruct::Make(Data));
        Choice->Choices.resize(2);
        // The guids differ because a selection is broadcast with the guid of the line as well as
        // its index. Two equal guids would leave it open which line was picked.
        Choice->Choices[0].Guid = FGuid(0, 0, 0, 1);
        Choice->Choices[1].Guid = FGuid(0, 0, 0, 2);
        Choice->Choices[1].SpecialChoice = NewObject<UVampireUrgeSpecialDialogueChoice>(Choice);
        // From no fear: the global component sends a value only when it changes.
        Global->SetAudioRTPC(Rtpc, 0.0f, 0);
        // Counts sets made without a game object, that is, global ones. The count runs on through
        // all three cases, so the test compares the difference around one broadcast.
        const auto FearSets = [&] { return FAkAudioDevice::Get()->GetRTPCSetCount(Rtpc->GetShortID(), AK_INVALID_GAME_OBJECT); };
        const int32 RtpcSetsBefore = FearSets();
        Dialogue->OnNodePlaybackStarted.Broadcast(Choice);
        EXPECT_FLOAT_EQ(Hub->HungerIntensity, 1.0f) << Case.What;
        // The intensity reaches 1 at either hunger level, but the audio parameter is sent only
        // while the fear is active: one set at high hunger, none at medium.
        EXPECT_EQ(FearSets() - RtpcSetsBefore, Case.Level == EVampireHunger::High ? 1 : 0) << Case.What;
        EXPECT_FLOAT_EQ(Hunger->HungerEffectsOverrideLerpValue, 1.0f) << Case.What;

        // The broadcast below carries a guid, an index and a flag but no dialogue or node. The
        // active dialogue and its active node have to be in place first, so that the picked line
        // can be looked up.
        Cinematics->ActiveDialogue = Dialogue;
        Dialogue->ActiveNode = Choice;
        // The drain posts through the sound engine on an emitter at the pawn's root.
        const auto DrainsOnPawn = [&] {
            // The device keeps earlier posts in its list, and their components are held weakly.
            // The validity check has to come before the owner is read.
            return std::count_if(FAkAudioDevice::Get()->GetPosts().begin(), FAkAudioDevice::Get()->GetPosts().end(), [&](const FAkAudioDevice::FPost& Post) {
                return Post.Event == Drain && Post.Component.IsValid() && Post.Component->GetOwner() == Pawn;
            });
        };
        const auto DrainsBefore = DrainsOnPawn();
        // Remembers how many events the global component already has, since starting the build-up
        // may have posted some and the list also carries over from the previous case. Only what
        // lies behind this index was caused by the selection.
        const size_t GlobalBefore = FAkAudioDevice::Get()->GetEventsPostedOn(Global).size();
        Cinematics->OnChoiceSelected.Broadcast(Choice->Choices[size_t(Case.PickedLine)].Guid, Case.PickedLine, true);
        const std::vector<const UAkAudioEvent*> AllGlobal = FAkAudioDevice::Get()->GetEventsPostedOn(Global);
        const std::vector<const UAkAudioEvent*> Posted(AllGlobal.begin() + std::ptrdiff_t(GlobalBefore), AllGlobal.end());
        // Compares the whole slice and not just whether the stop event is in it, so an extra event
        // on the global component would fail the case too.
        EXPECT_EQ(Posted, Case.bStopPosted ? std::vector<const UAkAudioEvent*>{Stop} : std::vector<const UAkAudioEvent*>{}) << Case.What;
        EXPECT_EQ(DrainsOnPawn() - DrainsBefore, Case.PickedLine == 1 ? 1 : 0) << "the drain on the player's pawn: " << Case.What;
        EXPECT_FLOAT_EQ(Hub->HungerIntensity, Case.Intensity) << Case.What;
        EXPECT_EQ(Hub->bHungerBuildupStarted, Case.PickedLine == 1) << Case.What;

        // Bound once: a second selection changes nothing.
        Hub->HungerIntensity = 0.5f;
        Cinematics->OnChoiceSelected.Broadcast(Choice->Choices[0].Guid, 0, false);
        EXPECT_FLOAT_EQ(Hub->HungerIntensity, 0.5f) << Case.What;
        // Cleared before the dialogue is finished, so that the next case does not begin with this
        // dialogue still active.
        Cinematics->ActiveDialogue = nullptr;
        Hub->OnDialogueFinished(Dialogue, false);
    }
    // The settings object outlives this test's world, in which the three assets were created.
    // Emptying the pointers keeps later tests from finding them in the settings.
    Settings->VampireHungerFearIntensityRtpc = TSoftObjectPtr<UAkRtpc>();
    Settings->VampireHungerFearIntensityBuildupStopEvent = TSoftObjectPtr<UAkAudioEvent>();
    Settings->VampireHungerDrainNPCEvent = TSoftObjectPtr<UAkAudioEvent>();
}

TEST_F(GameDialogueSubsystems, TheUrgeChoiceRecordsWhetherItWasForced)
{
    auto* Urge = NewObject<UVampireUrgeSpecialDialogueChoice>(World());
    // The flag travels from the choice object to the hub through the world passed in, without a
    // dialogue. The second call overwrites the first, so the hub's answer concerns the latest urge
    // alone.
    Urge->OnSpecialChoiceSelected(World(), true);
    EXPECT_TRUE(Hub->WasLastVampireUrgeForced());
    Urge->OnSpecialChoiceSelected(World(), false);
    EXPECT_FALSE(Hub->WasLastVampireUrgeForced());
}

TEST_F(GameDialogueSubsystems, FadesReportAtOnceWithoutAnOverlay)
{
    int32 OutFinished = 0;
    int32 InFinished = 0;
    // Requests and answers run in opposite directions: the cinematic side asks through
    // FadeOutHandler and FadeInHandler, and the game answers through these callbacks. A dialogue
    // waiting for a fade continues only on the answer, so it must arrive even with nothing on
    // screen to fade.
    Cinematics->OnFadeOutFinished = TDelegate<void()>::CreateLambda([&] { ++OutFinished; });
    Cinematics->OnFadeInFinished = TDelegate<void()>::CreateLambda([&] { ++InFinished; });

    // No front end: done at once.
    Cinematics->FadeOutHandler.ExecuteIfBound(1.0f);
    EXPECT_EQ(OutFinished, 1);
    Cinematics->FadeInHandler.ExecuteIfBound(1.0f);
    EXPECT_EQ(InFinished, 1);
}

// Keeps what the game asked of it, as "timed <alpha> <duration> <hold>" or "at once <alpha>", always in black.
class URecordingFadeOverlay : public UFadeOverlay
{
    QS_CLASS(URecordingFadeOverlay, UFadeOverlay)
public:
    using UFadeOverlay::StartFade;
    // Accepts the fade by returning true but changes no state and reports nothing, which lets the
    // test send the state changes itself. The using declaration above keeps the base's other
    // StartFade overloads visible, since an override hides them by name.
    bool StartFade(float ToAlpha, float Duration, const FLinearColor& Color, bool bHold) override
    {
        // Alpha 1 over 1.5 seconds with hold gives "timed 1 1.50 hold". Any other colour than
        // black adds a suffix, so a wrong colour fails the comparison of the strings without a
        // check of its own.
        Asked.push_back(QS::Printf("timed %.0f %.2f %s%s", ToAlpha, Duration, bHold ? "hold" : "free", IsBlack(Color) ? "" : " coloured"));
        return true;
    }
    // Silent as well, so a finished callback after an immediate fade on this overlay has to come
    // from the dialogue subsystem.
    void SetManualFade(float Amount, const FLinearColor& Color) override
    {
        Asked.push_back(QS::Printf("at once %.0f%s", Amount, IsBlack(Color) ? "" : " coloured"));
    }
    static bool IsBlack(const FLinearColor& Color) { return Color.R == 0.0f && Color.G == 0.0f && Color.B == 0.0f; }
    std::vector<FString> Asked;
};
} // namespace

// Registered outside the unnamed namespace, which is closed above and opened again below. Both
// blocks are the same namespace within this source file, so the class remains visible to the macro
// and to the tests.
QS_IMPLEMENT_CLASS(URecordingFadeOverlay, "QuillstoneTests")

namespace
{
TEST_F(GameDialogueSubsystems, FadesGoThroughTheFrontEndsOverlayWhoseStatesReachTheCinematicCallbacks)
{
    auto* Frontend = NewObject<UUIFrontend>(GameInstance());
    auto* Overlay = NewObject<URecordingFadeOverlay>(Frontend);
    // The overlay is reached through the front end that the first player's UI manager holds as
    // active. Both links have to be made before a handler runs, or the fades take the path without
    // an overlay.
    Frontend->FadeOverlay = Overlay;
    GameInstance()->GetFirstGamePlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = Frontend;
    int32 OutFinished = 0;
    int32 InFinished = 0;
    int32 Fading = 0;
    Cinematics->OnFadeOutFinished = TDelegate<void()>::CreateLambda([&] { ++OutFinished; });
    Cinematics->OnFadeInFinished = TDelegate<void()>::CreateLambda([&] { ++InFinished; });
    Cinematics->OnFadeInProgress = TDelegate<void()>::CreateLambda([&] { ++Fading; });

    Cinematics->FadeOutHandler.ExecuteIfBound(1.5f);
    EXPECT_EQ(OutFinished, 0) << "a timed fade reports when the overlay says so";
    // The callbacks follow the state that is entered: IsFading calls the progress callback,
    // FadedOut the fade-out one and FadedIn the fade-in one. Faded out means the screen is
    // covered, in line with the alpha of 1 that a fade out asks for.
    Overlay->OnFadeStateChangedNative.Broadcast(EFadeState::FadedIn, EFadeState::IsFading);
    Overlay->OnFadeStateChangedNative.Broadcast(EFadeState::IsFading, EFadeState::FadedOut);
    EXPECT_EQ(Fading, 1);
    EXPECT_EQ(OutFinished, 1);

    Cinematics->FadeInHandler.ExecuteIfBound(0.0f);
    EXPECT_EQ(InFinished, 1) << "no duration: at once";
    // A negative duration is treated like zero: the overlay is set at once and the end is reported
    // without waiting for a state change.
    Cinematics->FadeOutHandler.ExecuteIfBound(-1.0f);
    EXPECT_EQ(OutFinished, 2);
    // The latest request was a fade out, yet entering FadedIn still counts as a finished fade in.
    // The callbacks follow the overlay's state and are not tied to a pending request.
    Overlay->OnFadeStateChangedNative.Broadcast(EFadeState::IsFading, EFadeState::FadedIn);
    EXPECT_EQ(InFinished, 2);
    // The list also fixes the order and shows that the broadcasts above led to no further request
    // to the overlay.
    EXPECT_THAT(Overlay->Asked, testing::ElementsAre("timed 1 1.50 hold", "at once 0", "at once 1"));
}

TEST_F(GameDialogueSubsystems, AFadeAtOnceOnTheRealOverlayIsReportedOnce)
{
    auto* Frontend = NewObject<UUIFrontend>(GameInstance());
    Frontend->FadeOverlay = NewObject<UFadeOverlay>(Frontend);
    GameInstance()->GetFirstGamePlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = Frontend;
    int32 OutFinished = 0;
    int32 InFinished = 0;
    Cinematics->OnFadeOutFinished = TDelegate<void()>::CreateLambda([&] { ++OutFinished; });
    Cinematics->OnFadeInFinished = TDelegate<void()>::CreateLambda([&] { ++InFinished; });

    // Unlike the recording double, the real overlay changes its state here and reports that
    // itself. The subsystem must then stay quiet, or the cinematic side would hear of one fade
    // twice.
    Cinematics->FadeOutHandler.ExecuteIfBound(0.0f);
    EXPECT_EQ(OutFinished, 1) << "the overlay's own report only";
    EXPECT_TRUE(Frontend->FadeOverlay->IsFaded());
    // The overlay is already covered, so its state does not change and it has nothing to report.
    // Without an answer from the subsystem a dialogue would wait here for good.
    Cinematics->FadeOutHandler.ExecuteIfBound(0.0f);
    EXPECT_EQ(OutFinished, 2) << "already covered: reported by the dialogue subsystem";
    Cinematics->FadeInHandler.ExecuteIfBound(0.0f);
    EXPECT_EQ(InFinished, 1);
}

TEST_F(GameDialogueSubsystems, TheQuestDialogueNodeLeavesThroughTheOutputOfTheFinishPin)
{
    auto* Node = NewObject<UQuestNodeCinematicDialogue>(World());
    Node->AddInputPin(FName("In"));
    // Output pins are numbered in the order they are added, after the one the node already has.
    // Agreed thus becomes 1 and Refused 2, the numbers the cases expect.
    Node->AddOutputPin(FName("Agreed"));
    Node->AddOutputPin(FName("Refused"));
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    // Set directly, so the node finds a dialogue that has already ended when it wakes and nothing
    // has to be played.
    Node->DialogueInstance = Dialogue;

    struct FCase
    {
        // The name the dialogue finished with, which is looked up among the node's output pins. A
        // name without a pin gives -1 and a logged message.
        FName Finish;
        std::vector<int32> Result;
        bool bReported;
    };
    // Output 0 is the node's own "Cancelled".
    for (const FCase& Case : {FCase{FName("Refused"), {2}, false}, FCase{FName("Agreed"), {1}, false}, FCase{FName("Left"), {-1}, true}})
    {
        Dialogue->FinishInputName = Case.Finish;
        // Created anew in every pass, so a message logged in one case cannot satisfy or spoil the
        // check of the next. The same goes for the activation, whose results add up over its
        // lifetime.
        FLogCapture Log;
        FQuestNodeActivation Activation(Node, 0);
        FQuestRunContext Context;
        Node->OnWakeUp(Context, nullptr, Activation);
        EXPECT_THAT(std::vector<int32>(Activation.Result.begin(), Activation.Result.end()), testing::ElementsAreArray(Case.Result)) << Case.Finish.ToString();
        EXPECT_EQ(Log.Contains("Mismatch between dialogue output name and quest node output pin! Please refresh quest asset to update pins and reconnect "
                               "them if necessary."),
                  Case.bReported);
    }
}

TEST_F(GameDialogueSubsystems, APendingOutputOfTheQuestDialogueNodeIsTakenFirstAndOnce)
{
    auto* Node = NewObject<UQuestNodeCinematicDialogue>(World());
    Node->AddInputPin(FName("In"));
    Node->AddOutputPin(FName("Agreed"));
    Node->AddOutputPin(FName("Refused"));
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    Dialogue->FinishInputName = FName("Agreed");
    Node->DialogueInstance = Dialogue;
    // Sets up a conflict on purpose: the dialogue finished with Agreed while Refused is still
    // pending, so the result shows which of the two the node looks at first.
    Node->bHasPendingOutput = true;
    Node->PendingOutputName = FName("Refused");
    // A paused dialogue's output keeps the node waiting for the rest of the dialogue.
    Node->bFinishOnPendingOutput = false;

    FQuestRunContext Context;
    FQuestNodeActivation First(Node, 0);
    Node->OnWakeUp(Context, nullptr, First);
    // Output 2 is Refused, the pending name. The -1 behind it names no pin and keeps the node from
    // ending with this output. The flag returns to true afterwards, so staying active applies to
    // one pending output and has to be asked for again.
    EXPECT_THAT(std::vector<int32>(First.Result.begin(), First.Result.end()), testing::ElementsAre(2, -1));
    EXPECT_TRUE(Node->bFinishOnPendingOutput);
    // A second activation starts with an empty result list, so a repeated Refused could not hide
    // among older entries. The pending output is used up by now, and the name the dialogue
    // finished with decides: Agreed, output 1.
    FQuestNodeActivation Second(Node, 0);
    Node->OnWakeUp(Context, nullptr, Second);
    EXPECT_THAT(std::vector<int32>(Second.Result.begin(), Second.Result.end()), testing::ElementsAre(1));
}
} // namespace

namespace
{
// Moves the loading system through its states as its own steps would.
struct FLoadingStates : UOstraLoadingSystem
{
    // No object of this struct is ever created. C++ lets a derived class form a pointer to a
    // protected member only when it is named through that derived class; as the member belongs to
    // the base, the pointer can still be called on any loading system.
    static void Set(UOstraLoadingSystem& Loading, ELoadingScreenState State) { (Loading.*(&FLoadingStates::SetState))(State); }
};

TEST_F(GameDialogueSubsystems, ADialogueStartedDuringTheLoadingScreensHoldWaitsForPostLoad)
{
    UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(World());
    ASSERT_NE(Loading, nullptr);
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    auto* Task = NewObject<UWaitForLoadingScreenStartupTask>(Dialogue);
    int32 Finished = 0;
    // The state has to be set before the task starts, because the task decides at its start
    // whether there is anything to wait for.
    FLoadingStates::Set(*Loading, ELoadingScreenState::Hold);
    Task->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
    EXPECT_EQ(Finished, 0);
    // Moving from Hold to Loading must not end the wait: the loading screen's work is still going
    // on, and PostLoad is the state this wait is meant for.
    FLoadingStates::Set(*Loading, ELoadingScreenState::Loading);
    EXPECT_EQ(Finished, 0);
    FLoadingStates::Set(*Loading, ELoadingScreenState::PostLoad);
    EXPECT_EQ(Finished, 1);
    // Unbound: a later state reports nothing more.
    FLoadingStates::Set(*Loading, ELoadingScreenState::Idle);
    EXPECT_EQ(Finished, 1);

    // A hold that ends in Idle ends the wait too; a cancelled wait hears nothing.
    FLoadingStates::Set(*Loading, ELoadingScreenState::Hold);
    auto* ToIdle = NewObject<UWaitForLoadingScreenStartupTask>(Dialogue);
    ToIdle->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
    auto* Cancelled = NewObject<UWaitForLoadingScreenStartupTask>(Dialogue);
    // Adds 100 and not 1, so a call from the cancelled task would stand out as 102 in place of the
    // expected 2.
    Cancelled->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { Finished += 100; }));
    // Cancelled after it has begun to wait and before the state changes, which is the moment when
    // a binding left behind would still fire.
    Cancelled->CancelTask();
    EXPECT_EQ(Finished, 1);
    FLoadingStates::Set(*Loading, ELoadingScreenState::Idle);
    EXPECT_EQ(Finished, 2);

    // Idle already: at once.
    auto* Ready = NewObject<UWaitForLoadingScreenStartupTask>(Dialogue);
    Ready->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
    EXPECT_EQ(Finished, 3);
}

TEST_F(GameDialogueSubsystems, TheSettingsTaskOverridesUntilTheDialogueEndsAndWithEmptyMapsChangesNothing)
{
    auto* Settings = Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings());
    ASSERT_NE(Settings, nullptr);
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    int32 Finished = 0;
    // Both maps are empty, and the task must still report that it has finished. A task that stays
    // silent would hold back the dialogue that waits for it.
    auto* Empty = NewObject<USettingsStartupTask>(Dialogue);
    Empty->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
    EXPECT_EQ(Finished, 1);

    const EOstraSetting Setting = EOstraSetting::Audio_Volume_Master;
    // Registered further down in this file with a default of 0.5. The registration is a
    // namespace-scope object, so the variable exists before any test body runs.
    const FString Variable = "qs.test.DialogueGrain";
    float Before = -1.0f;
    ASSERT_TRUE(Settings->GetSetting(Setting, Before));
    auto* Task = NewObject<USettingsStartupTask>(Dialogue);
    // Taken relative to the current volume, so the override differs from it whatever value the
    // settings hold. A fixed number might happen to equal it, and the check would prove nothing.
    Task->SettingsOverride[Setting] = Before - 10.0f;
    Task->CVarOverride[Variable] = 3.0f;
    Task->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
    EXPECT_EQ(Finished, 2);
    float During = -1.0f;
    ASSERT_TRUE(Settings->GetSetting(Setting, During));
    EXPECT_FLOAT_EQ(During, Before - 10.0f);
    EXPECT_TRUE(Settings->IsSettingOverrideActive(Setting));
    EXPECT_TRUE(Settings->IsCVarOverrideActive(Variable));
    EXPECT_FLOAT_EQ(FConsoleManager::Get().FindVariable(Variable)->GetFloat(), 3.0f);
    // Finishing the task says only that the startup work is done; the overrides stay in force
    // until this call. It has to give back the volume read at the beginning and the console
    // variable's 0.5.
    Task->OnDialogueEnded();
    float After = -1.0f;
    ASSERT_TRUE(Settings->GetSetting(Setting, After));
    EXPECT_FLOAT_EQ(After, Before);
    EXPECT_FALSE(Settings->IsSettingOverrideActive(Setting));
    EXPECT_FALSE(Settings->IsCVarOverrideActive(Variable));
    EXPECT_FLOAT_EQ(FConsoleManager::Get().FindVariable(Variable)->GetFloat(), 0.5f);
}

TEST_F(GameDialogueSubsystems, TheLayerBlendingWaitIsADefaultTaskOfCinematicAndCutsceneOnly)
{
    std::set<EDialoguePlaybackMode> Modes;
    for (const FDefaultStartupTask& Entry : Cinematics->DefaultStartupTasks)
    {
        if (Cast<UWaitForLayerBlendingStartupTask>(Entry.Task))
        {
            Modes.insert(Entry.Mode);
        }
    }
    // ElementsAre compares in iteration order, which for a set is the order of the enum values.
    // The set also merges repeated entries for one mode.
    EXPECT_THAT(Modes, testing::ElementsAre(EDialoguePlaybackMode::Cinematic, EDialoguePlaybackMode::Cutscene));
}

TEST_F(GameDialogueSubsystems, TheTeleportBackToTheActionPointIsTheOneDefaultActionOfCinematicDialoguesOnly)
{
    for (const EDialoguePlaybackMode Mode :
         {EDialoguePlaybackMode::Cinematic, EDialoguePlaybackMode::Gameplay, EDialoguePlaybackMode::CinematicGameplay, EDialoguePlaybackMode::Cutscene})
    {
        std::vector<const UScriptStruct*> Kinds;
        // Collects just the struct type of each action, which is enough to tell them apart.
        // ElementsAre with a single type then also rules out a second action for the cinematic
        // mode.
        Cinematics->ForEachDefaultPostDialogueAction(Mode, [&Kinds](const FInstancedStruct& Action) { Kinds.push_back(Action.GetScriptStruct()); });
        if (Mode == EDialoguePlaybackMode::Cinematic)
        {
            EXPECT_THAT(Kinds, testing::ElementsAre(FTeleportToActionPointPostDialogueAction::StaticStruct()));
        }
        else
        {
            EXPECT_TRUE(Kinds.empty()) << int32(Mode);
        }
    }
}
} // namespace

namespace
{
TEST_F(GameDialogueSubsystems, ABoolFactBranchIsTrueOnlyAtOneAndPlayersBeyondTheControllersAreNull)
{
    // Facts are keyed by gameplay tags, so the test registers a tag of its own. An invalid tag
    // stops the test here, as the reads below would then say nothing about facts.
    const FGameplayTag Fact = UGameplayTagsManager::Get().AddTag("Test.GameDialogue.Fact", "", EGameplayTagSourceType::DataTable, FName());
    ASSERT_TRUE(Fact.IsValid());
    EXPECT_EQ(UDialogObjectLibrary::BoolFactBranch(World(), Fact), EDialogFunctionReturnValue::OutFalse) << "unknown reads 0";
    // The 2 is the telling case: the branch compares with 1 and does not test for any value other
    // than 0. The loop ends on 0, so the true result after SetBoolFact cannot be left over from an
    // earlier value.
    for (const auto& [Value, Expected] : {std::pair{1, EDialogFunctionReturnValue::OutTrue}, std::pair{2, EDialogFunctionReturnValue::OutFalse},
                                          std::pair{0, EDialogFunctionReturnValue::OutFalse}})
    {
        UDialogObjectLibrary::SetIntFact(World(), Fact, Value);
        EXPECT_EQ(UDialogObjectLibrary::BoolFactBranch(World(), Fact), Expected) << Value;
    }
    UDialogObjectLibrary::SetBoolFact(World(), Fact, true);
    EXPECT_EQ(UDialogObjectLibrary::BoolFactBranch(World(), Fact), EDialogFunctionReturnValue::OutTrue);

    // Valid indices run from 0 to one below the number of controllers, so the count itself is the
    // first index past the end. With one controller, index 1 gives null.
    const int32 Controllers = int32(World()->GetPlayerControllers().size());
    EXPECT_EQ(UDialogueUtils::K2_GetPlayer(World(), Controllers), nullptr);
    EXPECT_EQ(UDialogueUtils::K2_GetPlayer(World(), -1), nullptr);
}
} // namespace

namespace
{
// Each test has a variable of its own, so neither can see what the other leaves behind. The
// default 0.5 differs from the 2 and 3 used as overrides, and the range of 0 to 10 admits both
// without clamping.
TAutoConsoleVariable<float> CVarTestCinematicGrain("qs.test.CinematicGrain", 0.5f, FConsoleVariableRange{0.0, 10.0}, "A console variable that cinematics override in the tests");
TAutoConsoleVariable<float> CVarTestDialogueGrain("qs.test.DialogueGrain", 0.5f, FConsoleVariableRange{0.0, 10.0}, "A console variable that a dialogue's settings task overrides in the tests");

TEST_F(GameDialogueSubsystems, ACinematicHidesPopupsAndOverridesItsConsoleVariablesUntilItEnds)
{
    auto* Settings = Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings());
    ASSERT_NE(Settings, nullptr);
    auto* Manager = GameInstance()->GetFirstGamePlayer()->GetSubsystem<UUIManagerSubsystem>();
    ASSERT_NE(Manager, nullptr);
    // A reference into the class defaults, so assigning to it changes what the subsystem reads.
    // Saved is a copy made before that, and putting it back at the end keeps the test's rule away
    // from other tests.
    auto& Rules = GetMutableDefault<UOstraSettingsDeveloperSettings>()->CinematicModeOptimizations;
    const auto Saved = Rules;
    FOstraCinematicModeCvarDescriptor Grain;
    Grain.CVarName = "qs.test.CinematicGrain";
    Grain.ValueDuringCinematic = 2.0f;
    Grain.ValueOutsideCinematic = 0.5f;
    Rules = {Grain};
    // Both handlers get a null dialogue here, so hiding the popups and applying the rules must not
    // rely on one.
    Game->CinematicModeStarted(nullptr, false);
    EXPECT_FALSE(Manager->ShouldShowPopupWidgets());
    EXPECT_FLOAT_EQ(CVarTestCinematicGrain.GetValueOnGameThread(), 2.0f);
    Game->CinematicModeFinished(nullptr, false);
    EXPECT_TRUE(Manager->ShouldShowPopupWidgets());
    EXPECT_FLOAT_EQ(CVarTestCinematicGrain.GetValueOnGameThread(), 0.5f);
    Rules = Saved;
    // The variable is a namespace-scope object that outlives the test's world, so it is reset to
    // its default and not left with a value set by the cinematic.
    CVarTestCinematicGrain->ResetToDefault();
}

TEST_F(GameDialogueSubsystems, ACinematicSetsTheConfiguredMaterialParametersAndGivesTheirValuesBack)
{
    auto* Collection = NewObject<UMaterialParameterCollection>(World());
    // Three different numbers show where a value comes from: 0.25 is the asset's default, 0.4 is
    // set in the world before the cinematic and 1 is the override.
    Collection->ScalarParameters[FName("Grain")] = 0.25f;
    // This collection appears in no override entry. Its 0.5 shows that a cinematic leaves
    // collections alone that are not configured.
    auto* Unloaded = NewObject<UMaterialParameterCollection>(World());
    Unloaded->ScalarParameters[FName("Grain")] = 0.5f;
    auto& Overrides = GetMutableDefault<UQuillstoneSettings>()->CinematicModeMPCValueOverrides;
    const auto Saved = Overrides;
    Overrides.clear();
    Overrides[TSoftObjectPtr<UMaterialParameterCollection>(Collection)] = FMPCParameterValue{FName("Grain"), 1.0f};
    // A collection that is not in memory is passed over.
    Overrides[TSoftObjectPtr<UMaterialParameterCollection>(FSoftObjectPath("/Game/Missing/MPC_Missing.MPC_Missing"))] = FMPCParameterValue{FName("Grain"), 1.0f};
    const auto Value = [this](UMaterialParameterCollection* Of) { return UKismetMaterialLibrary::GetScalarParameterValue(World(), Of, FName("Grain")); };
    // Written to the world's instance of the collection and not to the asset, as this is the value
    // that has to come back after the cinematic.
    World()->GetParameterCollectionInstance(Collection)->SetScalarParameterValue(FName("Grain"), 0.4f);

    // The start has to read the current value before it writes the override, because afterwards
    // 0.4 could no longer be found anywhere.
    Game->CinematicModeStarted(nullptr, false);
    EXPECT_FLOAT_EQ(Value(Collection), 1.0f);
    EXPECT_FLOAT_EQ(Value(Unloaded), 0.5f);
    Game->CinematicModeFinished(nullptr, false);
    EXPECT_FLOAT_EQ(Value(Collection), 0.4f) << "the value before the cinematic, not the default";
    // A second cinematic remembers afresh.
    Game->CinematicModeStarted(nullptr, false);
    Game->CinematicModeFinished(nullptr, false);
    EXPECT_FLOAT_EQ(Value(Collection), 0.4f);
    Overrides = Saved;
}
} // namespace

namespace
{
TEST_F(GameDialogueSubsystems, ADoorLockedBeforeTheDialogueIsDisabledDuringItAndLockedAfterLoadedOrNot)
{
    auto* Persistency = World()->GetSubsystem<UPersistencySystemInterface>();
    ASSERT_NE(Persistency, nullptr);
    const auto SpawnDoor = [this] {
        FActorSpawnParameters Params;
        Params.Name = FName("DialogueTestDoor");
        // Construction is deferred so that the guid and the locked state are set before
        // FinishSpawning completes the door. Set afterwards, they would come too late for anything
        // that reads them during spawning.
        Params.bDeferConstruction = true;
        auto* Door = Cast<ADoor>(World()->SpawnActor(ADoor::StaticClass(), FTransform(), Params));
        // The guid is the same at every call, so a door spawned later counts as the same
        // persistent door and finds the record of the earlier one.
        Door->PersistentActorGuid = FGuid(0xD00, 1, 2, 3);
        Door->DoorState = EDoorState::Locked;
        Door->FinishSpawning(FTransform());
        return Door;
    };
    for (const bool bUnloadedMeanwhile : {false, true})
    {
        ADoor* Door = SpawnDoor();
        ASSERT_NE(Persistency->GetIdForActor(Door), 0);
        auto* Task = NewObject<UDisableDoorGameplayLogicStartupTask>(NewObject<UCinematicDialogue>(World()));
        // The second entry points to a door that does not exist in memory. It must neither stop
        // the first from being disabled nor keep the task from finishing.
        Task->DoorsToDisable = {TSoftObjectPtr<ADoor>(Door), TSoftObjectPtr<ADoor>(FSoftObjectPath("/Game/Maps/Missing.Missing:PersistentLevel.Door"))};
        int32 Finished = 0;
        Task->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
        EXPECT_EQ(Finished, 1) << "an unloaded entry is passed over";
        EXPECT_EQ(Door->GetDoorState(), EDoorState::Disabled);
        // Taken while the door still exists, since the record has to be looked up by this number
        // after the actor is gone.
        const int32 Id = Persistency->GetIdForActor(Door);
        if (bUnloadedMeanwhile)
        {
            Door->Destroy();
            Loop.TickFrames(1);
        }
        // The task has to give the state back in one of two ways: directly on a door that is still
        // loaded, or in the persistent record of one that was unloaded during the dialogue.
        // Without the second way the door would come back disabled.
        Task->OnDialogueEnded();
        EXPECT_TRUE(Task->SavedDoorStates.empty());
        if (bUnloadedMeanwhile)
        {
            const FDoorPS* Record = Persistency->GetPersistentData<FDoorPS>(Id, false);
            ASSERT_NE(Record, nullptr);
            EXPECT_EQ(Record->DoorState, EDoorState::Locked) << "written into the saved record";
            EXPECT_EQ(SpawnDoor()->GetDoorState(), EDoorState::Locked) << "and the door comes back with it";
        }
        else
        {
            EXPECT_EQ(Door->GetDoorState(), EDoorState::Locked);
            // Removed with a frame to spare before the next pass spawns a door of the same name
            // and guid.
            Door->Destroy();
            Loop.TickFrames(1);
        }
    }
}

TEST_F(GameDialogueSubsystems, MaterialsThatLoadAfterTheStartHaveTheirMipsForcedUntilTheEnd)
{
    // The material gets a package of its own under a content path, so that the soft pointer has a
    // proper asset path to load by.
    auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Materials/M_DialogueTest"));
    auto* Material = NewObject<UMaterialInterface>(Package, UMaterialInterface::StaticClass(), FName("M_DialogueTest"));
    auto* Task = NewObject<UForceHighestMaterialMipsStartupTask>(NewObject<UCinematicDialogue>(World()));
    // The empty first entry must be skipped without affecting the material behind it.
    Task->Materials = {TSoftObjectPtr<UMaterialInterface>(), TSoftObjectPtr<UMaterialInterface>(Material)};
    int32 Finished = 0;
    Task->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
    EXPECT_EQ(Finished, 1) << "the dialogue does not wait for the load";
    EXPECT_FALSE(Material->AreMipLevelsForcedResident()) << "the load completes on a later frame";
    Loop.TickFrames(2);
    EXPECT_TRUE(Material->AreMipLevelsForcedResident());
    // Forced mips keep texture memory in use, so the task has to release them when the dialogue
    // ends and not when its startup work is finished.
    Task->OnDialogueEnded();
    EXPECT_FALSE(Material->AreMipLevelsForcedResident());
}
} // namespace

namespace
{
class GameDialogueCombatCancels : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The second list brings in the recording double and the third names the class it
        // replaces. A lookup by UCinematicSubsystem then returns a UTestCinematics, which collects
        // cancel requests in Cancels.
        InstallGameFrameworkDoubles({}, {UTestCinematics::StaticClass()}, {UCinematicSubsystem::StaticClass()});
        FEngineTest::SetUp();
        // The cast gives null if the double did not take the place of the real subsystem, which is
        // why the tests assert on the pointer first.
        Cinematics = Cast<UTestCinematics>(World()->GetSubsystem<UCinematicSubsystem>());
        Game = World()->GetSubsystem<UQuillstoneDialogueSubsystem>();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestCinematics* Cinematics = nullptr;
    UQuillstoneDialogueSubsystem* Game = nullptr;
};

TEST_F(GameDialogueCombatCancels, TheAICombatEventCancelsTheConcernedCinematicCharactersDialoguesSparingInCombatVoiceSets)
{
    ASSERT_NE(Cinematics, nullptr);
    ASSERT_NE(Game, nullptr);
    auto* Character = World()->SpawnActor<ACinematicCharacter>();
    auto* Plain = World()->SpawnActor<ACharacter>();
    // One recipient that should lead to a cancel and two that should not: a character that is no
    // cinematic character, and a stub without a pawn, which must be passed over quietly.
    for (APawn* Pawn : {static_cast<APawn*>(Character), static_cast<APawn*>(Plain), static_cast<APawn*>(nullptr)})
    {
        auto* Stub = NewObject<UTestAIStub>(World());
        Stub->Pawn = Pawn;
        FOstraAIEvent Event;
        // The event names an AI stub and no actor, so the handler has to go from the stub to its
        // pawn and from there to the cinematic character.
        Event.Recipient = Stub;
        Game->OnAICombatStarted(Event);
    }
    // An assert and not an expectation, because the lines below index the first entry.
    ASSERT_EQ(Cinematics->Cancels.size(), 1u) << "only a cinematic character's dialogues";
    EXPECT_EQ(Cinematics->Cancels[0].Character, Character);
    EXPECT_TRUE(Cinematics->Cancels[0].bOnlyInterruptable);
    EXPECT_EQ(Cinematics->Cancels[0].PriorityThreshold, 3);
    EXPECT_EQ(Cinematics->Cancels[0].ExcludeVoiceSets, FGameplayTagContainer(TAG_VoiceSet_InCombat));

    // Combat starting while the player has no agent in combat cancels nothing.
    Game->OnCombatStarted();
    EXPECT_EQ(Cinematics->Cancels.size(), 1u);
}

// With the AI world service on and the player's agent (id 1) registered.
class GameDialoguePlayerCombat : public GameDialogueCombatCancels
{
protected:
    void SetUp() override
    {
        // The switches are set before the base SetUp, so they are already on when the world and
        // its AI subsystem are created.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FConsoleManager::Get().ProcessLine("ov.ai.Registration 1");
        GameDialogueCombatCancels::SetUp();
    }
    void TearDown() override
    {
        // The world goes down with the switches still on; then they are turned off in the opposite
        // order, so that later tests start with the AI service off.
        GameDialogueCombatCancels::TearDown();
        FConsoleManager::Get().ProcessLine("ov.ai.Registration 0");
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    }
};

TEST_F(GameDialoguePlayerCombat, CombatStartingCancelsThePlayersInterruptibleDialoguesOnlyWhileThePlayersAgentFights)
{
    ASSERT_NE(Cinematics, nullptr);
    auto* Combat = World()->GetSubsystem<UCombatSubsystem>();
    auto* AI = World()->GetSubsystem<UOstraAISubsystem>();
    ASSERT_NE(Combat, nullptr);
    ASSERT_NE(AI, nullptr);
    auto* Player = NewObject<UTestAIStub>(World());
    Player->UseDefinition(NewObject<UOstraAIDef>(Player));
    // The id that marks a stub as the player's. Like the definition and the pawn, it is set before
    // registration, and the assert below confirms that the AI subsystem finds this stub as the
    // player.
    Player->Id = 1;
    Player->Pawn = World()->SpawnActor<ACharacter>();
    AI->RegisterStub(Player);
    ASSERT_EQ(AI->FindPlayerStub(), Player);

    // Broadcast through the combat subsystem instead of calling the handler, so this also checks
    // that the dialogue subsystem has bound itself to the event.
    Combat->OnCombatStarted.Broadcast();
    EXPECT_TRUE(Cinematics->Cancels.empty()) << "the player's agent is not fighting";

    Player->bInCombat = true;
    Combat->OnCombatStarted.Broadcast();
    ASSERT_EQ(Cinematics->Cancels.size(), 1u);
    EXPECT_EQ(Cinematics->Cancels[0].Character, Player->Pawn.Get());
    EXPECT_TRUE(Cinematics->Cancels[0].bOnlyInterruptable);
    EXPECT_EQ(Cinematics->Cancels[0].PriorityThreshold, 3);
    EXPECT_TRUE(Cinematics->Cancels[0].ExcludeVoiceSets.IsEmpty()) << "no voice set is spared";
}
} // namespace

namespace
{
// A participant's selector: the actor it finds (none: not in the world) and the stub it would spawn.
class UHeldParticipantSelector : public UBaseActorSelector
{
    QS_CLASS(UHeldParticipantSelector, UBaseActorSelector)
public:
    // Null stands for a participant that is not in the world. A test can fill in the actor later
    // to act out its arrival.
    UObject* GetSelectedObject() const override { return Actor; }
    uint32 GetStubIdToSpawn() const override { return StubToSpawn; }
    AActor* Actor = nullptr;
    uint32 StubToSpawn = 0;
};

// The layer a character links while it squeezes through a gap, of a layer group of its own.
class UTestSqueezeLayers : public UAnimLayerInterface
{
    QS_CLASS(UTestSqueezeLayers, UAnimLayerInterface)
};
class ITestSqueezeLayers
{
    QS_INTERFACE(UTestSqueezeLayers)
};
// An animation class can be linked as a layer only if it implements an animation layer interface,
// hence the interface pair above. The registration below tells the engine's type system about it.
class UTestSqueezeLayer : public UAnimInstance, public ITestSqueezeLayers
{
    QS_CLASS(UTestSqueezeLayer, UAnimInstance)
};

// A player pawn that plays its reaction line when asked to (or refuses), keeping the completion for the test.
class AReactingPawn : public ACharacter, public ICharacterReactionDialoguePlayer
{
    QS_CLASS(AReactingPawn, ACharacter)
public:
    // The completion is moved into the pawn, so the test decides when the line ends. It is stored
    // even when the pawn refuses, and a further call replaces the one before.
    bool PlayReactionDialogue(FName InputName, TDelegate<void()> OnFinished, bool bForce) override
    {
        Asked.push_back(InputName);
        Completion = std::move(OnFinished);
        return bPlays;
    }
    bool bPlays = true;
    std::vector<FName> Asked;
    TDelegate<void()> Completion;
};
} // namespace

// The classes derive from their interfaces in C++, but the engine's own type system learns of that
// only through the lambda passed to the registration.
QS_IMPLEMENT_CLASS(UHeldParticipantSelector, "QuillstoneTests")
QS_IMPLEMENT_ABSTRACT_CLASS(UTestSqueezeLayers, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestSqueezeLayer, "QuillstoneTests", [](auto& C) { C.template Interface<ITestSqueezeLayers>(); })
QS_IMPLEMENT_CLASS(AReactingPawn, "QuillstoneTests", [](auto& C) { C.template Interface<ICharacterReactionDialoguePlayer>(); })

TEST_F(GameDialogueSubsystems, TheLayerBlendingWaitHoldsACinematicWhileAParticipantsSqueezeLayerIsLinked)
{
    auto* Character = World()->SpawnActor<ACinematicCharacter>();
    // Layers are linked to the mesh's animation instance, so there has to be one before
    // LinkAnimClassLayers is called.
    Character->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Character->GetMesh()));
    auto* Squeeze = Cast<UQSCharacterGapSqueezeComponent>(Character->AddComponentByClass(UQSCharacterGapSqueezeComponent::StaticClass()));
    ASSERT_NE(Squeeze, nullptr);
    Squeeze->SqueezeAnimLayer = UTestSqueezeLayer::StaticClass();
    Character->GetMesh()->LinkAnimClassLayers(UTestSqueezeLayer::StaticClass());
    // Makes sure the layer really is linked. Otherwise the task would have nothing to wait for and
    // the check for a held dialogue would fail for the wrong reason.
    ASSERT_NE(Character->GetMesh()->GetLinkedAnimLayerInstanceByClass(UTestSqueezeLayer::StaticClass()), nullptr);
    // The same character serves both modes with the layer linked at the start of each. The
    // gameplay dialogue finishing at once is therefore due to its mode and not to a layer that is
    // already gone.
    for (const EDialoguePlaybackMode Mode : {EDialoguePlaybackMode::Cinematic, EDialoguePlaybackMode::Gameplay})
    {
        auto* Dialogue = NewObject<UCinematicDialogue>(World());
        Dialogue->PlaybackMode = Mode;
        auto* Selector = NewObject<UHeldParticipantSelector>(Dialogue);
        Selector->Actor = Character;
        FDialogueSequenceActor Participant;
        Participant.SelectActor = Selector;
        Participant.bBindToSpawnedActor = true;
        Dialogue->Spawners.push_back(Participant);
        auto* Task = NewObject<UWaitForLayerBlendingStartupTask>(Dialogue);
        // The task looks at the participants' meshes, so the task that brings participants into
        // the world has to come first.
        EXPECT_THAT(Task->PrerequisiteTaskClasses, testing::ElementsAre(USpawnCommunityActorsStartupTask::StaticClass()));
        EXPECT_THAT(NewObject<UForceHighestMaterialMipsStartupTask>(Dialogue)->PrerequisiteTaskClasses,
                    testing::ElementsAre(USpawnCommunityActorsStartupTask::StaticClass()))
            << "the mips wait for the participants too";
        int32 Finished = 0;
        Task->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
        if (Mode == EDialoguePlaybackMode::Gameplay)
        {
            EXPECT_EQ(Finished, 1) << "a gameplay dialogue does not wait";
            continue;
        }
        Loop.TickSeconds(0.25);
        EXPECT_EQ(Finished, 0) << "the layer is still linked";
        Character->GetMesh()->UnlinkAnimClassLayers(UTestSqueezeLayer::StaticClass());
        Loop.TickSeconds(0.15);
        EXPECT_EQ(Finished, 1);
        // Linked again for the gameplay pass, which would otherwise finish at once for lack of a
        // layer.
        Character->GetMesh()->LinkAnimClassLayers(UTestSqueezeLayer::StaticClass());
    }
}

TEST_F(GameDialogueSubsystems, TheReturnLineTaskWaitsForThePlayersReactionLineAndFinishesAtOnceWhenNoneStarts)
{
    auto* Player = World()->SpawnActor<AReactingPawn>();
    ASSERT_NE(World()->GetFirstPlayerController(), nullptr);
    // The task reaches the reacting pawn through the first player controller, so possession has to
    // come before the first start.
    World()->GetFirstPlayerController()->Possess(Player);
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    int32 Finished = 0;
    const auto Start = [&] {
        auto* Task = NewObject<UPlayReturnVoiceLineStartupTask>(Dialogue);
        Task->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
        return Task;
    };
    UPlayReturnVoiceLineStartupTask* Task = Start();
    EXPECT_FLOAT_EQ(Task->Timeout, 5.0f);
    EXPECT_THAT(Player->Asked, testing::ElementsAre(GetDefault<UQuillstoneSettings>()->DialogueReturnReactionInputName));
    EXPECT_EQ(Finished, 0) << "the line plays";
    // The pawn's stored completion stands for the end of the spoken line; until it is called, the
    // task has to hold the dialogue back.
    Player->Completion.ExecuteIfBound();
    EXPECT_EQ(Finished, 1);

    // The pawn still records the request but answers false. The task must take that as its end,
    // since no completion can be expected for a line that never began.
    Player->bPlays = false;
    Start();
    EXPECT_EQ(Finished, 2) << "no line started";

    Player->bPlays = true;
    Task = Start();
    // Just past the timeout of 5 seconds, and the completion is never called. Without the limit, a
    // line that gets lost would block the dialogue.
    Loop.TickSeconds(5.1);
    EXPECT_EQ(Finished, 3) << "a line that never reports ends with the timeout";

    // A cancel stops the reaction dialogue only while it executes its graph, and the task reports nothing after it.
    for (const auto& [Phase, bStopped] : {std::pair{ECinematicDialoguePhase::ExecutingGraph, true}, std::pair{ECinematicDialoguePhase::Finishing, false}})
    {
        auto* Reaction = NewObject<UCinematicDialogue>(World());
        Reaction->Phase = Phase;
        Task = Start();
        Task->ReactionDialogueInstance = Reaction;
        Task->CancelTask();
        EXPECT_EQ(Reaction->bStopRequested, bStopped) << int32(Phase);
        // The line's completion arrives after the cancel. The count has to stay at 3, since a
        // cancelled task may no longer report to the dialogue that started it.
        Player->Completion.ExecuteIfBound();
        EXPECT_EQ(Finished, 3) << int32(Phase);
        Task->OnDialogueEnded();
        EXPECT_EQ(Task->ReactionDialogueInstance, nullptr);
    }
}


TEST_F(GameDialogueSubsystems, TheCommunityTaskHoldsThePresentParticipantsWaitsForTheSpawnedOnesAnimationAndLetsAllGoAtTheEnd)
{
    auto* Population = Cast<UTestPopulation>(World()->GetSubsystem<UPopulationSystemInterface>());
    ASSERT_NE(Population, nullptr);
    // An animation instance on the mesh is what makes a character count as ready for the task, so
    // the test can delay this for the second participant.
    const auto Animate = [](ACharacter& Character) { Character.GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Character.GetMesh())); };
    auto* Present = World()->SpawnActor<ACinematicCharacter>();
    Animate(*Present);
    auto* Stub = NewObject<UTestActorStub>(World());
    Stub->Id = 11;
    // Links both ways: the component leads from the actor to its stub, and the population's map
    // leads from id 11 back to the actor.
    UTestStubComponent::AddTo(*Present, Stub);
    Population->SpawnedActors[11] = Present;

    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    auto* Found = NewObject<UHeldParticipantSelector>(Dialogue);
    Found->Actor = Present;
    auto* ToSpawn = NewObject<UHeldParticipantSelector>(Dialogue);
    ToSpawn->StubToSpawn = 12;
    auto* Ignored = NewObject<UHeldParticipantSelector>(Dialogue);
    // Has a stub id like the second participant, but the dialogue does not bind it, so it must not
    // be spawned.
    Ignored->StubToSpawn = 13;
    for (const auto& [Selector, bBind] : std::vector<std::pair<UHeldParticipantSelector*, bool>>{{Found, true}, {ToSpawn, true}, {Ignored, false}})
    {
        FDialogueSequenceActor Participant;
        Participant.SelectActor = Selector;
        Participant.bBindToSpawnedActor = bBind;
        Dialogue->Spawners.push_back(Participant);
    }
    auto* Task = NewObject<USpawnCommunityActorsStartupTask>(Dialogue);
    EXPECT_FLOAT_EQ(Task->Timeout, 30.0f);
    int32 Finished = 0;
    Task->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
    // The task marks the stub with a bit of its own, value 4. The mask keeps other reasons for
    // staying spawned out of the comparison.
    EXPECT_EQ(Stub->KeepSpawnedFlags & USpawnCommunityActorsStartupTask::StubStateFlag_HeldByDialogue, 4);
    EXPECT_FALSE(Present->GetCharacterMovement()->IsActive()) << "held where it stands";
    // Participant 11 is present already and 13 is not bound, so the request waits for 12 alone.
    ASSERT_NE(Task->GetSpawnRequest(), nullptr);
    EXPECT_THAT(std::vector<uint32>(Task->GetSpawnRequest()->GetWaitingIds().begin(), Task->GetSpawnRequest()->GetWaitingIds().end()),
                testing::ElementsAre(12u))
        << "only a participant the dialogue binds is spawned";
    EXPECT_EQ(Finished, 0);

    // The community brings the second one in, still without its animation: polled until it has one.
    auto* Spawned = World()->SpawnActor<ACinematicCharacter>();
    // The selector and the population's map have to know the actor before the event goes out,
    // because a listener may look it up during the broadcast.
    ToSpawn->Actor = Spawned;
    Population->SpawnedActors[12] = Spawned;
    Population->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 12u);
    EXPECT_FALSE(Spawned->GetCharacterMovement()->IsActive());
    EXPECT_EQ(Finished, 0);
    // The actor has arrived but cannot be animated yet. Starting the dialogue now would show it
    // without a pose, so the task goes on waiting.
    Loop.TickSeconds(0.35);
    EXPECT_EQ(Finished, 0);
    Animate(*Spawned);
    Loop.TickSeconds(0.3);
    EXPECT_EQ(Finished, 1);
    Loop.TickSeconds(1.0);
    EXPECT_EQ(Finished, 1) << "the poll stopped";

    Dialogue->BindSpeakerActor(Present, FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle")));
    Dialogue->BindSpeakerActor(Spawned, FGameplayTag::RequestGameplayTag(FName("Dialogue.LookAtTarget")));
    // Undoes everything the task holds: movement runs again for both participants, the stub loses
    // its bit and the spawn request is dropped. If any of it stayed, a participant would remain
    // frozen or be kept in the world after the dialogue.
    Task->OnDialogueEnded();
    EXPECT_TRUE(Present->GetCharacterMovement()->IsActive());
    EXPECT_TRUE(Spawned->GetCharacterMovement()->IsActive());
    EXPECT_EQ(Stub->KeepSpawnedFlags & USpawnCommunityActorsStartupTask::StubStateFlag_HeldByDialogue, 0);
    EXPECT_EQ(Task->GetSpawnRequest(), nullptr);
}
