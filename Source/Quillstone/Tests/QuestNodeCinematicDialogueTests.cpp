// The quest node that plays a dialogue, over the dialogue runtime with small test dialogues (start, a holding node,
// finish "Agreed"): the cancel input, the block wait of screen-taking dialogues, the range and combat gates, the pause
// when the player walks away and the resume at the stored line (also from the quest helper's record after a load),
// the failure output and the reset. The quest runtime's double records the node's wake-ups; the test delivers them.
#include "Cinematic/BaseActorSelector.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Response.h"
#include "Components/CombatComponentBase.h"
#include "Dialogue/StartupTasks/PlayReturnVoiceLineStartupTask.h"
#include "LoadingScreenWaiter.h"
#include "StartupTasks/SpawnCommunityActorsStartupTask.h"
#include "EngineTestFixture.h"
#include "FlowSubsystem.h"
#include "FlowTestGraphs.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Nodes/FlowNode_Finish.h"
#include "Nodes/FlowNode_Start.h"
#include "Object/ClassRegistration.h"
#include "Content/AssetRegistry.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Quest/QuestBlockSystemImpl.h"
#include "Quest/QuestNodeCinematicDialogue.h"
#include "Quest/QuestNodePause.h"
#include "QuestHelperInterface.h"
#include "QuestSketch.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "Settings/CinematicSettings.h"
#include "Settings/QuillstoneSettings.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace
{
// The empty ExecuteInput triggers no output, so a flow that enters this node stays there until
// Release triggers its first output. That keeps a dialogue running while a test acts on it.
class UDialogueTestHold : public UFlowNode
{
    QS_CLASS(UDialogueTestHold, UFlowNode)
public:
    void ExecuteInput(const FName&) override {}
};

// A response node that holds the flow where it is entered (a resumed dialogue) until the test lets it go on.
class UDialogueTestResponse : public UCinematicNode_Response
{
    QS_CLASS(UDialogueTestResponse, UCinematicNode_Response)
public:
    void ExecuteInput(const FName&) override {}
};

// Hands back whatever actor the test last put in the field. A test can move the asset to another
// speaker after it was made, and null stands for a speaker that cannot be found.
class UDialogueTestSelector : public UBaseActorSelector
{
    QS_CLASS(UDialogueTestSelector, UBaseActorSelector)
public:
    UObject* GetSelectedObject() const override { return Actor; }
    AActor* Actor = nullptr;
};

// The fighting state is a plain flag, so a test switches a speaker's combat on and off without
// staging a fight.
class UDialogueTestCombat : public UCombatComponentBase
{
    QS_CLASS(UDialogueTestCombat, UCombatComponentBase)
public:
    bool IsInCombat() const override { return bFighting; }
    bool bFighting = false;
};

class ADialogueTestSpeaker : public ACharacter
{
    QS_CLASS(ADialogueTestSpeaker, ACharacter)
public:
    // Created in the constructor, so a spawned speaker already has its combat component and a test
    // can write to Speaker->Combat directly.
    ADialogueTestSpeaker() { Combat = CreateDefaultSubobject<UDialogueTestCombat>(FName("Combat")); }
    UDialogueTestCombat* Combat = nullptr;
};

// The player's pawn, which records the reactions it is asked to play.
class ADialogueTestPlayer : public APawn, public ICharacterReactionDialoguePlayer
{
    QS_CLASS(ADialogueTestPlayer, APawn)
public:
    // Notes the input name in the order of the calls, an empty name included, and answers that the
    // reaction was taken. The delegate is dropped uncalled, so nothing that waits for the
    // reaction's end hears from here.
    bool PlayReactionDialogue(FName InputName, TDelegate<void()>, bool) override
    {
        Reactions.push_back(InputName);
        return true;
    }
    std::vector<FName> Reactions;
};

// Called again with the same name for every asset made. "Smith" becomes "Test.Dialogue.Smith" both
// on the NPC's line and on the spawner's identity, and this shared tag is what ties the line to
// the actor.
FGameplayTag TestTag(const char* Name)
{
    return UGameplayTagsManager::Get().AddTag(FString("Test.Dialogue.") + Name, "", EGameplayTagSourceType::DataTable, FName("DialogueNodeTests"));
}

// Lies outside 1, 2 and 3, the ids that the start, holding and finish nodes have in the small
// graph. The line ids differ from the node ids in their third part, so a mixed-up id shows in a
// comparison.
const FGuid ResponseGuid(0, 0, 0, 7);
const FGuid NpcLine(0, 0, 7, 1);
const FGuid PlayerLine(0, 0, 7, 2);

class QuestNodeCinematicDialogueTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Has to come before the base set-up, so that the double is in place for what that set-up
        // creates. Quests() casts the subsystem it finds to the double and would give null if
        // another class answered for the interface.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        // A fatal failure here ends the set-up, and the test framework then does not run the test
        // body, so no test works with a missing player or speaker.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Player = World()->SpawnActor<ADialogueTestPlayer>();
        World()->GetFirstPlayerController()->Possess(Player);
        Speaker = World()->SpawnActor<ADialogueTestSpeaker>(nullptr, FTransform(FVector(100.0, 0.0, 0.0)));
        // Distances are measured in 3D: the speaker stays where the test puts it.
        Speaker->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Flying);
        Settings = ChangeDefaults<UQuillstoneSettings>();
        // The one reaction input that gets a name. The range test counts this name in the player's
        // record to tell an interruption from a return line.
        Settings->DialogueInterruptReactionInputName = FName("Interrupted");
        // The same tag as on the second line of the response node, which makes that line the
        // player's own.
        ChangeDefaults<UCinematicSettings>()->PlayerIdentityTag = TestTag("Player");
        Sketch = NewObject<UQuestSketch>(World());
    }
    UTestQuestSystem* Quests() const { return Cast<UTestQuestSystem>(GameInstance()->GetSubsystem<UQuestSystemInterface>()); }
    UQuestHelperInterface* Helper() const { return GameInstance()->GetSubsystem<UQuestHelperInterface>(); }

    // A dialogue of the mode with the NPC speaker (and the player), entered at "In", ending at "Agreed"; its response
    // node holds a line of the NPC and one of the player.
    UCinematicDialogue* MakeAsset(EDialoguePlaybackMode Mode)
    {
        // The counter gives each asset its own path within a test, the first being
        // /Game/Dialogues/DLG_QuestNode1. The quest node refers to its dialogue by path, so two
        // assets of one name could not be told apart.
        const FString Name = "DLG_QuestNode" + std::to_string(++Made);
        auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Dialogues/" + Name));
        auto* Asset = NewObject<UCinematicDialogue>(Package, nullptr, FName(Name));
        Asset->PlaybackMode = Mode;
        FlowTestGraphs::AddStartHoldFinish<UDialogueTestHold>(*Asset);
        // The two pin names must match the pins MakeNode adds: "In" is the entry the quest node
        // starts with, and "Agreed" is the exit it maps to its output of that name.
        Cast<UFlowNode_Finish>(Asset->Nodes.at(FGuid(0, 0, 0, 3)))->CustomPinName = FName("Agreed");
        Cast<UFlowNode_Start>(Asset->Nodes.at(FGuid(0, 0, 0, 1)))->CustomPinName = FName("In");
        auto* Response = NewObject<UDialogueTestResponse>(Asset);
        Response->NodeGuid = ResponseGuid;
        // The response node leads to the finish, but no connection made here leads into it. A run
        // started at "In" holds at node 2, and the response node is reached by resuming there.
        Response->Connections[FlowPins::DefaultOutput] = FConnectedPin{FGuid(0, 0, 0, 3), FlowPins::DefaultInput};
        FCinematicResponseLine Npc;
        Npc.Guid = NpcLine;
        Npc.SpeakerTag = TestTag("Smith");
        FCinematicResponseLine Own;
        Own.Guid = PlayerLine;
        Own.SpeakerTag = TestTag("Player");
        Response->Responses = {Npc, Own};
        Asset->Nodes[ResponseGuid] = Response;
        FDialogueSequenceActor Smith;
        Smith.IdentityTag = TestTag("Smith");
        auto* Selector = NewObject<UDialogueTestSelector>(Asset);
        // Tests reach this selector through the asset's first spawner to take the speaker away or
        // bring it back, so this spawner has to stay the first.
        Selector->Actor = Speaker;
        Smith.SelectActor = Selector;
        Smith.bBindToSpawnedActor = true;
        Asset->Spawners.push_back(Smith);
        return Asset;
    }
    UQuestNodeCinematicDialogue* MakeNode(UCinematicDialogue* Asset)
    {
        auto* Node = NewObject<UQuestNodeCinematicDialogue>(Sketch);
        // Every node of a test gets the same id, so a later one replaces the earlier one in the
        // sketch. The load test depends on it: the node made anew finds the helper's record under
        // the old node's key. Loops must reset a node before making the next.
        Node->GUID = 42;
        Node->AddInputPin(FName("In"));
        Node->AddInputPin(FName("Cancel"));
        Node->AddOutputPin(FName("Out of Range"));
        Node->AddOutputPin(FName("Agreed"));
        Node->CinematicDialogue = TSoftObjectPtr<UCinematicDialogue>(FSoftObjectPath(Asset->GetPathName()));
        Sketch->RuntimeNodes[Node->GUID] = Node;
        // The index is built from the node and connection maps, so it has to be renewed after a
        // change to them, here and where the combat test rewrites the connections.
        Sketch->IndexRuntimeGraph();
        return Node;
    }
    // Runs the node from the named input and returns what it answered. A -1 in the answer keeps
    // the node active: a cancel first answers {-1} and finishes at its wake-up, while a lone
    // output index fires that output and finishes the node.
    std::vector<int32> Activate(UQuestNodeCinematicDialogue* Node, const char* Input)
    {
        FQuestRunContext Context{World(), GameInstance()};
        FQuestNodeActivation Activation(Node, Node->FindInputIndex(FName(Input)));
        Node->Activate(Context, nullptr, Activation);
        return {Activation.Result.begin(), Activation.Result.end()};
    }
    // Delivers the wake-ups recorded so far, in order; the results of the last one.
    std::vector<int32> Wake(UQuestNodeCinematicDialogue* Node)
    {
        std::vector<int32> Result;
        // The record is emptied before the delivery. A wake-up the node asks for while it is being
        // woken is kept for the next call, and the loop does not walk a list that grows under it.
        const std::vector<int32> Codes = std::exchange(Quests()->WakeUps, {});
        for (int32 Code : Codes)
        {
            FQuestRunContext Context{World(), GameInstance()};
            FQuestNodeActivation Activation(Node, Code);
            Node->OnWakeUp(Context, nullptr, Activation);
            // Overwrites the previous answer, so after several wake-ups the last one counts.
            // Without a recorded wake-up the result stays empty.
            Result.assign(Activation.Result.begin(), Activation.Result.end());
        }
        return Result;
    }
    // Takes the node out of its active state, as the quest would. The loops end their cases with
    // it so that no run or wait carries over into the next one.
    void Reset(UQuestNodeCinematicDialogue* Node)
    {
        FQuestRunContext Context{World(), GameInstance()};
        Node->Deactivate(Context, ENodeGraphState::EQSS_Active);
    }
    void Seconds(double Time) { Loop.TickSeconds(Time); }
    // The graph goes on from where it holds (the holding node, or the response node it resumed at) to its finish.
    static void Release(UCinematicDialogue* Instance)
    {
        // Expects the flow to be at one of the two nodes. A resumed run has the response node
        // active; a run started at "In" does not, and then the holding node is the one to let go.
        UFlowNode* Response = Instance->GetNode(ResponseGuid);
        (Response->ActivationState == EFlowNodeState::Active ? Response : Instance->GetNode(FGuid(0, 0, 0, 2)))->TriggerFirstOutput(true);
    }
    // The running instance says its response node plays the line.
    static void Speak(UCinematicDialogue* Instance, const FGuid& Line)
    {
        auto* Response = Cast<UCinematicNode_Response>(Instance->GetNode(ResponseGuid));
        // The broadcast carries just the line's id. The current line and the active node are set
        // first, so that a listener looking at the instance finds the node belonging to that line,
        // which the save record needs.
        Response->CurrentLineGuid = Line;
        Instance->ActiveNode = Response;
        Instance->OnLineStarted.Broadcast(Line);
    }

    ADialogueTestPlayer* Player = nullptr;
    ADialogueTestSpeaker* Speaker = nullptr;
    UQuillstoneSettings* Settings = nullptr;
    UQuestSketch* Sketch = nullptr;
    int32 Made = 0;
};
} // namespace

QS_IMPLEMENT_CLASS(UDialogueTestHold, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UDialogueTestResponse, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UDialogueTestSelector, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UDialogueTestCombat, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ADialogueTestSpeaker, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ADialogueTestPlayer, "QuillstoneTests", [](auto& C) { C.template Interface<ICharacterReactionDialoguePlayer>(); })

// A dialogue with post-dialogue actions tells its end after its end fade, when the instance has gone with the frame
// the cinematics finished it in: the node still takes the exit, and a reset during the wait lets the late end go.
TEST_F(QuestNodeCinematicDialogueTest, AnEndToldAfterTheInstanceWentStillFiresItsExitUnlessTheNodeWasReset)
{
    auto* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    // Both rounds stage the same end; the second resets the node while the end is still
    // outstanding. They share one world, so the first round resets its node before the second
    // makes its own.
    for (const bool bResetDuringTheWait : {false, true})
    {
        SCOPED_TRACE(bResetDuringTheWait ? "reset during the wait" : "left waiting");
        UQuestNodeCinematicDialogue* Node = MakeNode(MakeAsset(EDialoguePlaybackMode::Gameplay));
        Activate(Node, "In");
        UCinematicDialogue* Running = Node->DialogueInstance.Get();
        ASSERT_NE(Running, nullptr);
        Speak(Running, NpcLine);
        // Makes sure a record exists before the end. Otherwise the check further down that the
        // record is gone would pass without anything having removed it.
        ASSERT_TRUE(Helper()->GetCinematicDialogueNodeSaveData(Node->GetNodeKey()).has_value());
        Quests()->WakeUps.clear();
        // The exit is written by hand because the graph is still at its holding node and does not
        // run through its finish here.
        Running->bHasFinishInputName = true;
        Running->FinishInputName = FName("Agreed");

        // What the cinematics do at such an end: the run's listeners wait out the fade, the instance is released.
        Cinematics->WaitForEndFadeIn(Running, 0.5f, 0.5f);
        Cinematics->GetFlowSubsystem()->FinishRootFlow(Running->GetOwner() ? Running->GetOwner() : Cinematics, Running->TemplateAsset, EFlowFinishPolicy::Abort);
        Cinematics->OnDialogueFinished.Broadcast(Running, false);
        // The collection destroys the released instance, so the raw pointer Running must not be
        // used from here on. The exit has to reach the node by another way than reading the
        // instance.
        CollectGarbage();
        EXPECT_EQ(Node->DialogueInstance.Get(), nullptr);
        EXPECT_TRUE(Quests()->WakeUps.empty()) << "not before the end is told";
        if (bResetDuringTheWait)
        {
            Reset(Node);
        }
        // Covers both 0.5 second values given to the wait, even added together, so the end has
        // been told by the time of the checks.
        Seconds(1.0);
        if (bResetDuringTheWait)
        {
            EXPECT_TRUE(Quests()->WakeUps.empty()) << "the node let the run go";
            // This round is done: the node was already reset and has no exit to check.
            continue;
        }
        EXPECT_THAT(Wake(Node), ElementsAre(Node->FindOutputIndex(FName("Agreed"))));
        EXPECT_FALSE(Helper()->GetCinematicDialogueNodeSaveData(Node->GetNodeKey()).has_value()) << "a gameplay dialogue's record goes";
        Reset(Node);
    }
}

TEST_F(QuestNodeCinematicDialogueTest, CancelFiresCancelledAndFinishesAndAResetStopsARunningDialogue)
{
    UQuestNodeCinematicDialogue* Node = MakeNode(MakeAsset(EDialoguePlaybackMode::Gameplay));
    EXPECT_EQ(Node->Outputs.front().Name, FName("Cancelled")) << "a new node's only pin";
    // The cancel answers -1 and leaves the node active. "Cancelled" fires from the wake-up that
    // the node asked for, which the next line delivers.
    EXPECT_THAT(Activate(Node, "Cancel"), ElementsAre(-1));
    EXPECT_THAT(Wake(Node), ElementsAre(Node->FindOutputIndex(FName("Cancelled")))) << "finishes without a running dialogue";

    Activate(Node, "In");
    UCinematicDialogue* Running = Node->DialogueInstance.Get();
    ASSERT_NE(Running, nullptr);
    EXPECT_EQ(Running->Phase, ECinematicDialoguePhase::ExecutingGraph);
    // Playing a line writes the helper's record, which gives the reset below something to remove.
    Speak(Running, NpcLine);
    Reset(Node);
    EXPECT_NE(Running->Phase, ECinematicDialoguePhase::ExecutingGraph) << "stopped as interrupted";
    EXPECT_EQ(Node->DialogueInstance.Get(), nullptr);
    EXPECT_FALSE(Helper()->GetCinematicDialogueNodeSaveData(Node->GetNodeKey()).has_value());
    EXPECT_TRUE(Quests()->WakeUps.empty()) << "the stop wakes nothing: the node is unbound first";
}

TEST_F(QuestNodeCinematicDialogueTest, AScreenTakingDialogueWaitsForTheLivingPlayerWithoutLoadingAndStartsWhenWoken)
{
    struct FCase
    {
        ECachedDialoguePlaybackMode Mode;
        bool bLocksSaving;
    };
    for (const FCase& Case : {FCase{ECachedDialoguePlaybackMode::Cinematic, true}, FCase{ECachedDialoguePlaybackMode::Cutscene, true},
                              FCase{ECachedDialoguePlaybackMode::Gameplay, false}, FCase{ECachedDialoguePlaybackMode::CinematicGameplay, false},
                              FCase{ECachedDialoguePlaybackMode::Unknown, false}})
    {
        // These nodes have no dialogue set, so the answer about saving has to come from the cached
        // mode alone. The two modes that take the screen lock saving; a mode that is not known
        // counts as not locking.
        auto* Node = NewObject<UQuestNodeCinematicDialogue>(World());
        Node->CachedPlaybackMode = Case.Mode;
        EXPECT_EQ(Node->LocksSaving(), Case.bLocksSaving) << int(Case.Mode);
        EXPECT_TRUE(Node->AnswersRuntimeSecondQuery());
    }
    // The counterpart: another kind of quest node answers the same question with no, so the yes
    // above belongs to the dialogue node.
    EXPECT_FALSE(NewObject<UQuestNodePause>(World())->AnswersRuntimeSecondQuery());

    auto* Blocks = World()->GetSubsystem<UQuestBlockSystemImpl>();
    ASSERT_NE(Blocks, nullptr);
    // Begun by hand in this test, and ended by hand on its last line.
    Blocks->OnBeginPlay();
    UQuestNodeCinematicDialogue* Node = MakeNode(MakeAsset(EDialoguePlaybackMode::Cinematic));
    // Tells the node the mode without its dialogue. This is what lets it decide to wait before
    // anything is loaded, as the check for an empty DialogueAsset shows.
    Node->CachedPlaybackMode = ECachedDialoguePlaybackMode::Cinematic;
    Node->bWaitForPhaseTransition = false;
    // The player has to be dead before the activation, because the node looks at the block when it
    // is entered.
    Blocks->OnPlayerDied();
    Activate(Node, "In");
    EXPECT_EQ(Node->DialogueAsset.Get(), nullptr) << "nothing loaded";
    EXPECT_EQ(Blocks->NumWaiters(), 1);
    Blocks->OnPlayerResurrected();
    // The waiter is woken within the next ticks, so a little time passes before the recorded
    // wake-up is checked.
    Seconds(0.1);
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(UQuestNodeCinematicDialogue::WakeUnblocked));
    Wake(Node);
    EXPECT_EQ(Blocks->NumWaiters(), 0);
    ASSERT_NE(Node->DialogueInstance.Get(), nullptr) << "started from the stored entry";
    // The wake-up brings the code WakeUnblocked and no input, so the node must have kept the name
    // of its entry while it waited.
    EXPECT_EQ(Node->DialogueInstance->StartInputName, FName("In"));
    // A dialogue that is not gameplay holds its participants through the community, releasing them fully at its
    // end as the node says.
    const std::vector<UDialogueStartupTaskBase*>& Tasks = Node->DialogueInstance->StartupTasks;
    // The list may hold null tasks, so the search tests the pointer before the type. The check
    // that something was found must stay ahead of the dereference below it.
    const auto Spawning = std::ranges::find_if(Tasks, [](const UDialogueStartupTaskBase* Task) { return Task && Task->IsA<USpawnCommunityActorsStartupTask>(); });
    ASSERT_NE(Spawning, Tasks.end());
    EXPECT_EQ(static_cast<USpawnCommunityActorsStartupTask*>(*Spawning)->bFullRelease, Node->bDeactivateAutoActivatedCommunitiesAfterDialogue);
    Reset(Node);
    Blocks->OnEndPlay();
}

TEST_F(QuestNodeCinematicDialogueTest, AGameplayDialogueWaitsForItsSpeakersInRangeAndRetriesEverySecond)
{
    struct FCase
    {
        const char* What;
        EDialoguePlaybackMode Mode;
        FVector SpeakerAt;
        bool bSpeakerFound;
        bool bStarts;
    };
    // The distances run from the player along x. 4999 and 5001 lie just on either side of the play
    // range. The missing speaker has no distance to fail on, so the empty selector alone makes
    // that case wait. At 9000 the two other modes still start, which shows that the range does not
    // hold them back.
    const FCase Cases[] = {
        {"near", EDialoguePlaybackMode::Gameplay, FVector(4999.0, 0.0, 0.0), true, true},
        {"farther than the play range", EDialoguePlaybackMode::Gameplay, FVector(5001.0, 0.0, 0.0), true, false},
        {"missing", EDialoguePlaybackMode::Gameplay, FVector(), false, false},
        {"cinematic gameplay without the check", EDialoguePlaybackMode::CinematicGameplay, FVector(9000.0, 0.0, 0.0), true, true},
        {"cinematic never checks", EDialoguePlaybackMode::Cinematic, FVector(9000.0, 0.0, 0.0), true, true},
    };
    for (const FCase& Case : Cases)
    {
        UCinematicDialogue* Asset = MakeAsset(Case.Mode);
        // Set before the activation, since the first attempt to start happens within it.
        Cast<UDialogueTestSelector>(Asset->Spawners.front().SelectActor)->Actor = Case.bSpeakerFound ? Speaker : nullptr;
        Speaker->SetActorLocation(Case.SpeakerAt);
        UQuestNodeCinematicDialogue* Node = MakeNode(Asset);
        Node->bWaitForPhaseTransition = false;
        Activate(Node, "In");
        EXPECT_EQ(Node->DialogueInstance.Get() != nullptr, Case.bStarts) << Case.What;
        // Start and wait exclude each other: a case that did not start has to be waiting, not to
        // have failed quietly.
        EXPECT_EQ(Node->IsWaitingForStart(), !Case.bStarts) << Case.What;
        if (!Case.bStarts)
        {
            // Changes the asset's own selector while the node waits. The retry can start the
            // dialogue only if the speakers are looked up again at each attempt and not kept from
            // the first.
            Cast<UDialogueTestSelector>(Asset->Spawners.front().SelectActor)->Actor = Speaker;
            Speaker->SetActorLocation(FVector(100.0, 0.0, 0.0));
            // The half second stays below the retry interval of one second; the 0.6 after it
            // brings the total to 1.1 and passes it.
            Seconds(0.5);
            EXPECT_EQ(Node->DialogueInstance.Get(), nullptr) << Case.What << ": not before the second";
            Seconds(0.6);
            EXPECT_NE(Node->DialogueInstance.Get(), nullptr) << Case.What << ": the retry starts it";
        }
        Reset(Node);
    }
}

TEST_F(QuestNodeCinematicDialogueTest, LeavingTheRangeFiresOutOfRangeKeepingActiveAndComingBackResumesAtTheLine)
{
    UQuestNodeCinematicDialogue* Node = MakeNode(MakeAsset(EDialoguePlaybackMode::Gameplay));
    Node->bPauseDialogueWhenOutOfRange = true;
    Node->bOverridePauseDistance = true;
    // With a limit of 500, the speaker at 600 is out of range and at 400 back in range.
    Node->PauseDistanceOverride = 500.0f;
    Activate(Node, "In");
    UCinematicDialogue* First = Node->DialogueInstance.Get();
    ASSERT_NE(First, nullptr);
    Speak(First, NpcLine);
    ASSERT_TRUE(Helper()->GetCinematicDialogueNodeSaveData(Node->GetNodeKey()).has_value());
    // The record of the line is what a save holds; without it the return line is spoken on resuming.
    Helper()->RemoveCinematicDialogueNodeSaveData(Node->GetNodeKey());

    // The first round resumes without a record and plays the return line. Speaking on the resumed
    // run writes the record again, so the second round resumes without that line.
    for (int32 Round = 0; Round < 2; ++Round)
    {
        Speaker->SetActorLocation(FVector(600.0, 0.0, 0.0));
        // Slightly more than a second, enough for one of the node's checks, which come once a
        // second.
        Seconds(1.05);
        EXPECT_EQ(Node->DialogueInstance.Get(), nullptr) << Round;
        // The answer holds two entries: the output index fires "Out of Range", and the -1 after it
        // keeps the node active so that it can watch for the player's return.
        EXPECT_THAT(Wake(Node), ElementsAre(Node->FindOutputIndex(FName("Out of Range")), -1)) << Round;
        EXPECT_EQ(std::ranges::count(Player->Reactions, FName("Interrupted")), Round + 1);
        ASSERT_NE(Node->ResumePoint, nullptr);
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping and
        // would split the macro's argument at the comma inside them.
        EXPECT_EQ(*Node->ResumePoint, (FDialogueResumePoint{ResponseGuid, NpcLine}));

        Speaker->SetActorLocation(FVector(400.0, 0.0, 0.0));
        Seconds(1.05);
        UCinematicDialogue* Resumed = Node->DialogueInstance.Get();
        ASSERT_NE(Resumed, nullptr) << Round;
        ASSERT_NE(Resumed->StartPoint, nullptr);
        EXPECT_EQ(*Resumed->StartPoint, (FDialogueResumePoint{ResponseGuid, NpcLine}));
        const bool bReturnLine = std::ranges::any_of(Resumed->StartupTasks, [](const UDialogueStartupTaskBase* Task) { return Task && Task->IsA<UPlayReturnVoiceLineStartupTask>(); });
        EXPECT_EQ(bReturnLine, Round == 0) << "the second round finds the record the line progress wrote";
        // Gives the new run a line of its own. Without it the second round would have neither a
        // record nor a current line to resume from.
        Speak(Resumed, NpcLine);
    }
    // The interruptions, and between them the return line the first resume started (the player's reaction at the
    // return input, none here).
    EXPECT_THAT(Player->Reactions, ElementsAre(FName("Interrupted"), FName(), FName("Interrupted")));
    Reset(Node);
}

TEST_F(QuestNodeCinematicDialogueTest, ANodeMadeAfterALoadResumesFromTheHelpersRecordAndTheEndRemovesIt)
{
    UQuestNodeCinematicDialogue* Node = MakeNode(MakeAsset(EDialoguePlaybackMode::Gameplay));
    Activate(Node, "In");
    // Uses the player's line, where the range test uses the NPC's, so the id in the record cannot
    // be a fixed first line.
    Speak(Node->DialogueInstance.Get(), PlayerLine);
    const std::optional<FCinematicDialogueNodeSaveData> Record = Helper()->GetCinematicDialogueNodeSaveData(Node->GetNodeKey());
    ASSERT_TRUE(Record.has_value());
    EXPECT_EQ(Record->NodeGuid, ResponseGuid);
    EXPECT_EQ(Record->LineId, PlayerLine);

    // The loaded quest makes the node anew; the helper's record came back with the save.
    UCinematicDialogue* Before = Node->DialogueInstance.Get();
    // Empties the sketch as a load does. MakeNode then gives the new node the same id as the old,
    // so both look up the same record.
    Sketch->RuntimeNodes.clear();
    UQuestNodeCinematicDialogue* Loaded = MakeNode(Node->DialogueAsset.Get());
    // The listeners go before the stop. Otherwise the end of the old run would reach the old node,
    // which could wake the quest or remove the record that the new node is to resume from.
    Before->OnDialogueRunFinished.Clear();
    Before->StopDialogue(true);
    Activate(Loaded, "In");
    UCinematicDialogue* Resumed = Loaded->DialogueInstance.Get();
    ASSERT_NE(Resumed, nullptr);
    ASSERT_NE(Resumed->StartPoint, nullptr);
    EXPECT_EQ(*Resumed->StartPoint, (FDialogueResumePoint{ResponseGuid, PlayerLine}));

    // The resumed run is active at its response node, so the release goes from there straight to
    // the finish "Agreed".
    Release(Resumed);
    // This -1 is the code of the wake-up, not an answer of the node. It names no output, so the
    // node itself has to work out the exit once it is woken.
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(-1));
    // The ended run may be let go before the wake-up arrives; its exit still names the output.
    Resumed->MarkAsGarbage();
    EXPECT_THAT(Wake(Loaded), ElementsAre(Loaded->FindOutputIndex(FName("Agreed")))) << "the exit's output, finishing";
    EXPECT_FALSE(Helper()->GetCinematicDialogueNodeSaveData(Loaded->GetNodeKey()).has_value());
}

TEST_F(QuestNodeCinematicDialogueTest, ASpeakerInCombatMakesCinematicGameplayWaitAndGameplayFailThroughItsFailureOutput)
{
    struct FCase
    {
        const char* What;
        EDialoguePlaybackMode Mode;
        bool bCancelledConnected;
        bool bExitForEntry;
        const char* Output; // none: the node waits or fires nothing
        bool bWaits;
        bool bReportsUndetermined;
    };
    // The rows go down the order of choice. With both ways open "Cancelled" wins; without its
    // connection the entry's exit "Agreed" is taken; with neither, nothing fires and the log says
    // so. The first row has both ways open too, yet waits, because its mode waits for the fight to
    // end.
    const FCase Cases[] = {
        {"cinematic gameplay waits", EDialoguePlaybackMode::CinematicGameplay, true, true, nullptr, true, false},
        {"cancelled when connected", EDialoguePlaybackMode::Gameplay, true, true, "Cancelled", false, false},
        {"else the entry's exit", EDialoguePlaybackMode::Gameplay, false, true, "Agreed", false, false},
        {"else nothing", EDialoguePlaybackMode::Gameplay, false, false, nullptr, false, true},
    };
    for (const FCase& Case : Cases)
    {
        UCinematicDialogue* Asset = MakeAsset(Case.Mode);
        if (Case.bExitForEntry)
        {
            // What the authoring tools work out: the entry leads to the one finish "Agreed".
            Cast<UFlowNode_Start>(Asset->Nodes.at(FGuid(0, 0, 0, 1)))->ConnectedFinishNode = Cast<UFlowNode_Finish>(Asset->Nodes.at(FGuid(0, 0, 0, 3)));
        }
        UQuestNodeCinematicDialogue* Node = MakeNode(Asset);
        // The nodes of all cases share one id, so a connection left by an earlier case would count
        // for this node too.
        Sketch->RuntimeConnections.clear();
        if (Case.bCancelledConnected)
        {
            // Links "Cancelled" to input 0 of a node 7 that the sketch does not hold. For the
            // choice of the output it matters that the pin has a link, not what is behind it.
            Sketch->RuntimeConnections[Node->GUID] = FNodeOutLinks{Node->GUID, {FNodePinOut{Node->FindOutputIndex(FName("Cancelled")), {FNodePinIn{7, 0}}}}};
        }
        Sketch->IndexRuntimeGraph();
        Speaker->Combat->bFighting = true;
        // A new capture for each case, begun before the activation, so that a message from an
        // earlier case cannot satisfy the checks.
        FLogCapture Log;
        Activate(Node, "In");
        EXPECT_EQ(Node->DialogueInstance.Get(), nullptr) << Case.What;
        EXPECT_EQ(Node->IsWaitingForStart(), Case.bWaits) << Case.What;
        EXPECT_EQ(Log.Contains("failed to start because one of it's speakers is in combat"), !Case.bWaits) << Case.What;
        EXPECT_EQ(Log.Contains("failed to start and output could not be determined!"), Case.bReportsUndetermined) << Case.What;
        const std::vector<int32> Result = Wake(Node);
        if (Case.Output)
        {
            EXPECT_THAT(Result, ElementsAre(Node->FindOutputIndex(FName(Case.Output)))) << Case.What;
        }
        else
        {
            // Two outcomes count as nothing fired: no wake-up was delivered, or the last answer
            // ends with a negative value, which is no output index.
            EXPECT_TRUE(Result.empty() || Result.back() < 0) << Case.What << ": nothing fires";
        }
        Speaker->Combat->bFighting = false;
        if (Case.bWaits)
        {
            // Passes the one second retry after the fight has ended. In the other cases the node
            // has failed already and is not expected to start.
            Seconds(1.05);
            EXPECT_NE(Node->DialogueInstance.Get(), nullptr) << Case.What << ": starts once nobody fights";
        }
        Reset(Node);
    }
}

namespace
{
// Documents of the module's test content, loaded with the content root there.
class DamagedQuestDialogueDocuments : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Set before the base set-up and cleared after the base tear-down, so the engine runs from
        // beginning to end with the same content root.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }
};
} // namespace

// A quest whose dialogue node names a dialogue the content lacks, a dialogue whose choice has a line that leads
// nowhere and one whose link names a node it lacks are refused as they load, each named with the node at fault;
// nothing of them is left to run.
TEST_F(DamagedQuestDialogueDocuments, AreRefusedAtLoadNamingTheFileAndTheNode)
{
    struct FCase
    {
        const char* Path;
        const char* File;
        const char* Node;
    };
    // Each row pairs a path to load with two pieces of text the log must contain: the document's
    // file name and the message about the node. The pieces are matched as parts of the log, so a
    // change to the wording of these messages has to be repeated here.
    for (const FCase& Case : {FCase{"/Game/Quests/QS_TestMissingDialogue.QS_TestMissingDialogue_C", "QS_TestMissingDialogue.json",
                                    "node 7 (QuestNodeCinematicDialogue) names the dialogue /Game/Dialogues/DLG_TestNowhere"},
                              FCase{"/Game/Dialogues/DLG_TestChoiceWithoutTarget", "DLG_TestChoiceWithoutTarget.json",
                                    "Nodes.00000000000000000000000000000002: choice line 1 (\"Nowhere to go\") leads to no node"},
                              FCase{"/Game/Dialogues/DLG_TestLinkWithoutTarget", "DLG_TestLinkWithoutTarget.json",
                                    "Nodes.00000000000000000000000000000001: link Out leads to node 00000000000000000000000000000009, which the "
                                    "dialogue does not hold"}})
    {
        // Started anew for each document, so its messages must come from its own load.
        FLogCapture Log;
        EXPECT_EQ(FSoftObjectPath(Case.Path).TryLoad(), nullptr) << Case.Path;
        EXPECT_TRUE(Log.Contains(Case.File)) << Case.Path;
        EXPECT_TRUE(Log.Contains(Case.Node)) << Case.Path;
    }
}
