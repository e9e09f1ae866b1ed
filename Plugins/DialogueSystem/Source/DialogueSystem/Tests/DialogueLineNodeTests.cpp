// What a running dialogue does with the level-sequence node that plays: the end transition and early end fade of a
// node that leads to the end, the skips the dialogue widget asks for, starts at a response node, stops while a line
// node plays, a world torn down under it, and the look-at a node without cinematic look-at frees.
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/CinematicAnimInstance.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicNodeLevelSequencePlayer.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Cinematic/Nodes/CinematicNode_Response.h"
#include "Cinematics/LevelSequence.h"
#include "FlowSubsystem.h"
#include "Framework/World.h"
#include "Nodes/FlowNode_Finish.h"
#include "Nodes/FlowNode_Start.h"
#include "Object/ClassRegistration.h"
#include "LineNodeTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// One log shared by every node and test in the program run. SetUp empties it, and a test that
// starts a dialogue empties it again when the entry record would get in the way of what it
// compares.
std::vector<FString>& NodeLog()
{
    static std::vector<FString> Log;
    return Log;
}

// What the test line nodes do when entered: hold the signal, play on a player of their own and become active.
void EnterTestLineNode(UCinematicNode& Node)
{
    // The graph's nodes get GUIDs of the form FGuid(0, 0, 0, Id), so the D part alone is the
    // node's number: the line node with id 2 logs "node 2 entered".
    NodeLog().push_back("node " + std::to_string(Node.NodeGuid.D) + " entered");
    auto* Sequence = NewObject<ULevelSequence>(&Node);
    Sequence->MovieScene = NewObject<UMovieScene>(Sequence);
    auto* Player = NewObject<UCinematicNodeLevelSequencePlayer>(&Node);
    Player->Initialize(Sequence, Node.GetDialogue());
    Node.SequencePlayer = Player;
    // The overridden ExecuteInput does not call its base, so the player and the active node have
    // to be set here. No output is triggered either, which keeps the graph at this node until the
    // test acts on the dialogue.
    Node.GetDialogue()->ActiveNode = &Node;
}

// A response node that holds the signal and logs what the dialogue asks of it.
class UTestLineNode : public UCinematicNode_Response
{
    QS_CLASS(UTestLineNode, UCinematicNode_Response)
public:
    void ExecuteInput(const FName& PinName) override { EnterTestLineNode(*this); }
    // The two skips log different words so that a test can tell a skip the widget asked for ("node
    // skips") from the node being ended by a stop ("node stopped"). Neither calls its base, so the
    // node does not move on.
    void TrySkipNode() override { NodeLog().push_back("node skips"); }
    void SkipNode() override { NodeLog().push_back("node stopped"); }
};

// The same as a choice node.
class UTestChoiceLineNode : public UCinematicNode_Choice
{
    QS_CLASS(UTestChoiceLineNode, UCinematicNode_Choice)
public:
    void ExecuteInput(const FName& PinName) override { EnterTestLineNode(*this); }
    void SkipNode() override { NodeLog().push_back("node stopped"); }
};

// A sequence node of the game's kind: it only becomes the active node, and says whether its sequence drives the
// speakers' look-at.
class UTestSequenceNode : public UDialogueLevelSequenceNodeBase
{
    QS_CLASS(UTestSequenceNode, UDialogueLevelSequenceNodeBase)
public:
    bool SupportsCinematicLookAt() const override { return bLookAt; }
    // The test sets this on the asset's node but sees its effect through the node of the running
    // instance, which is why the field is also registered as a property of the class below.
    bool bLookAt = false;
};

// MakeAsset and Start here hide the members of the same names in FLineNodeTest, so a test that
// wants the base's versions has to qualify them with the base's name.
class DialogueLineNodeTest : public FLineNodeTest
{
protected:
    void SetUp() override
    {
        FLineNodeTest::SetUp();
        NodeLog().clear();
    }
    // Start (1) -> line node (2) -> finish (3) "Bye", whose transition turns the end fade-out to 0.4 s; a second
    // line node (4) stands apart.
    UCinematicDialogue* MakeAsset(EDialoguePlaybackMode Mode)
    {
        // The counter goes up before it is used, so repeated calls within a test get different
        // package and asset names, such as DLG_Line1 and then DLG_Line2.
        const FString Name = "DLG_Line" + std::to_string(++Made);
        auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Dialogues/" + Name));
        auto* Asset = NewObject<UCinematicDialogue>(Package, nullptr, FName(Name));
        Asset->PlaybackMode = Mode;
        // The tests look at the entered node as soon as Start returns, so the start must not have
        // a fade-out to wait for.
        Asset->bPerformFadeOutOnStart = false;
        auto* Start = Add<UFlowNode_Start>(Asset, 1);
        auto* Line = Add<UTestLineNode>(Asset, 2);
        auto* Finish = Add<UFlowNode_Finish>(Asset, 3);
        Add<UTestLineNode>(Asset, 4);
        Finish->CustomPinName = "Bye";
        Finish->EndTransitionOverride.bOverrideFadeOut = true;
        Finish->EndTransitionOverride.bPerformFadeOut = true;
        Finish->EndTransitionOverride.FadeOutTime = 0.4f;
        Start->Connections[FlowPins::DefaultOutput] = FConnectedPin{Line->NodeGuid, FlowPins::DefaultInput};
        Line->Connections[FlowPins::DefaultOutput] = FConnectedPin{Finish->NodeGuid, FlowPins::DefaultInput};
        // The finish node and the last-node flag are written by hand to agree with the connections
        // above. A test can therefore change the flag alone and leave the wiring as it is.
        Line->ConnectedFinishNode = Finish;
        Line->bIsLastLevelSequenceNode = true;
        return Asset;
    }
    // Works on an asset as well as on a running instance, and gives the node of whichever is
    // passed in. The result is null when the id belongs to a node of another kind, such as the
    // finish node 3.
    static UCinematicNode* LineOf(UCinematicDialogue* Dialogue, uint32 Id = 2) { return Cast<UCinematicNode>(Dialogue->GetNode(FGuid(0, 0, 0, Id))); }
    // The line node of the asset becomes a choice node of the same place in the graph.
    static void MakeChoice(UCinematicDialogue* Asset, uint32 Id)
    {
        // The old node is fetched before Add puts the choice under the same id. Its connections,
        // finish node and last-node flag are then copied over, so any change to them has to be
        // made before this call.
        const UCinematicNode* Response = LineOf(Asset, Id);
        auto* Choice = Add<UTestChoiceLineNode>(Asset, Id);
        Choice->Connections = Response->Connections;
        Choice->ConnectedFinishNode = Response->ConnectedFinishNode;
        Choice->bIsLastLevelSequenceNode = Response->bIsLastLevelSequenceNode;
    }
    UCinematicDialogue* Start(UCinematicDialogue* Asset, FDialoguePlaybackParams Params = {})
    {
        UCinematicDialogue* Instance = Asset->CreateDialogueInstance(Params);
        // Creating an instance can yield null; it is then handed back without a start, and the
        // tests assert on it before going further.
        if (Instance)
        {
            Instance->StartDialogue(Params);
        }
        return Instance;
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UTestLineNode, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UTestChoiceLineNode, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UTestSequenceNode, "DialogueSystemTests", [](auto& C) { QS_PROPERTY(C, bLookAt); })

TEST_F(DialogueLineNodeTest, ANodeWithoutCinematicLookAtFreesTheSpeakersLookAtInACinematicDialogueOnly)
{
    struct FCase
    {
        const char* Name;
        EDialoguePlaybackMode Mode;
        bool bLookAt;
        float Weight;
    };
    // Only the first row expects a weight of 0: the mode has to be Cinematic and the node without
    // look-at. Each other row changes one of the two conditions and expects the weight to stay.
    for (const FCase& Case : std::vector<FCase>{{"freed", EDialoguePlaybackMode::Cinematic, false, 0.0f},
                                                {"a cutscene keeps it", EDialoguePlaybackMode::Cutscene, false, 1.0f},
                                                {"a node with cinematic look-at", EDialoguePlaybackMode::Cinematic, true, 1.0f}})
    {
        auto* Speaker = World()->SpawnActor<ACinematicCharacter>();
        Speaker->GetMesh()->SetAnimInstanceClass(UCinematicAnimInstance::StaticClass());
        UCinematicAnimInstance* Body = Speaker->GetCinematicAnimInstance();
        ASSERT_NE(Body, nullptr);
        // Both weights begin at 1, so a 0 after the start can only mean that the look-at was let
        // go, and a 1 that it was left alone.
        Body->LookAtData.Weight = 1.0f;
        Body->LookAtData.NeckModeWeight = 1.0f;
        UCinematicDialogue* Asset =
            FLineNodeTest::MakeAsset<UTestSequenceNode>(Case.Mode, [&](UTestSequenceNode& Node) { Node.bLookAt = Case.bLookAt; });
        // The speaker is bound in the callback, before the graph runs, because entering the node
        // is what frees the look-at and that has already happened when Start returns.
        UCinematicDialogue* Dialogue = FLineNodeTest::Start(Asset, [&](UCinematicDialogue& Instance) {
            Instance.BindSpeakerActor(Speaker, FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle")));
        });
        ASSERT_NE(Dialogue, nullptr) << Case.Name;
        EXPECT_EQ(Dialogue->ActiveNode.Get(), Dialogue->GetNode(FGuid(0, 0, 0, 2))) << Case.Name;
        EXPECT_EQ(Body->LookAtData.Weight, Case.Weight) << Case.Name;
        EXPECT_EQ(Body->LookAtData.NeckModeWeight, Case.Weight) << Case.Name;
        Dialogue->StopDialogue(true);
        Speaker->Destroy();
    }
}

TEST_F(DialogueLineNodeTest, ALineNodeThatLeadsToTheEndTakesItsFinishTransitionAndMayStartTheEndFadeWhileItPlays)
{
    struct FCase
    {
        const char* Name;
        bool bChoice;
        bool bLast;
        bool bFadeHandler;
        bool bScheduled;
    };
    for (const FCase& Case : std::vector<FCase>{{"the last response node", false, true, true, true},
                                                {"a choice node waits for the pick", true, true, true, false},
                                                {"not the last line node", false, false, true, false},
                                                {"no fade to start", false, true, false, false}})
    {
        // The handler lives on the subsystem and would outlast a round. Without this unbind, the
        // last row would still find the handler bound by the row before it and would schedule a
        // fade.
        Cinematics()->FadeOutHandler.Unbind();
        if (Case.bFadeHandler)
        {
            Cinematics()->FadeOutHandler.BindLambda([](float) {});
        }
        UCinematicDialogue* Asset = MakeAsset(EDialoguePlaybackMode::Cinematic);
        // Has to come before MakeChoice, which copies the flag from the response node to the
        // choice node that takes its place.
        LineOf(Asset)->bIsLastLevelSequenceNode = Case.bLast;
        if (Case.bChoice)
        {
            MakeChoice(Asset, 2);
        }
        UCinematicDialogue* Instance = Start(Asset);
        ASSERT_NE(Instance, nullptr) << Case.Name;
        ASSERT_EQ(Instance->GetActiveCinematicNode(), LineOf(Instance)) << Case.Name;
        // All four rows expect 0.4 s, also those that schedule no fade: taking over the finish
        // node's transition does not depend on whether the fade may begin early.
        EXPECT_FLOAT_EQ(Instance->EndFadeOutTime, 0.4f) << Case.Name << ": the finish node's transition";
        EXPECT_EQ(Instance->bEndFadeScheduled, Case.bScheduled) << Case.Name;
        EXPECT_TRUE(Instance->CanResolveSequence(LineOf(Instance)->GetSequencePlayer()->GetSequence())) << Case.Name << ": the playing node's sequence";
        EXPECT_FALSE(Instance->CanResolveSequence(NewObject<ULevelSequence>(World()))) << Case.Name;
        Instance->StopDialogue(true);
    }
}

TEST_F(DialogueLineNodeTest, TheSkipsActOnlyWhileTheGraphRunsAndAreAnnouncedAroundTheRequest)
{
    UCinematicDialogue* Instance = Start(MakeAsset(EDialoguePlaybackMode::Gameplay));
    ASSERT_NE(Instance, nullptr);
    for (const char* Event : {"started", "finished", "line", "node"})
    {
        const FString Name = Event;
        // The conditional expressions yield a reference to one of the instance's own delegates, so
        // the handler is added to the dialogue and not to a copy. The name is captured by value
        // because it ends with the loop round.
        auto& Delegate = Name == "started" ? Instance->OnSkipStarted : Name == "finished" ? Instance->OnSkipFinished
                         : Name == "line"  ? Instance->OnSkipLineRequested
                                           : Instance->OnSkipResponseNodeRequested;
        Delegate.AddLambda([Name] { NodeLog().push_back("skip " + Name); });
    }
    // Drops the "node 2 entered" record of the start, so that the comparison below sees the skips
    // alone.
    NodeLog().clear();
    Instance->TrySkip();
    Instance->TrySkipResponseLine();
    Instance->TrySkipResponseNode();
    // Three requests give three entries each. What stands between "skip started" and "skip
    // finished" differs: TrySkip calls the node's own TrySkipNode, while the line and node
    // requests are passed on through their delegates.
    EXPECT_EQ(NodeLog(), (std::vector<FString>{"skip started", "node skips", "skip finished", "skip started", "skip line", "skip finished", "skip started",
                                               "skip node", "skip finished"}));

    NodeLog().clear();
    Instance->ActiveNode = nullptr;
    Instance->TrySkip();
    Instance->TrySkipResponseLine();
    EXPECT_TRUE(NodeLog().empty()) << "no node plays";
    // The active node is put back before the phase is changed, so that the phase alone can be what
    // holds the next two requests back.
    Instance->ActiveNode = LineOf(Instance);
    Instance->Phase = ECinematicDialoguePhase::Starting;
    Instance->TrySkip();
    Instance->TrySkipResponseNode();
    EXPECT_TRUE(NodeLog().empty()) << "the graph does not run";
    Instance->Phase = ECinematicDialoguePhase::ExecutingGraph;
    Instance->StopDialogue(true);
}

TEST_F(DialogueLineNodeTest, AStartPointAtAResponseNodeEntersItAndAnyOtherStartsAtTheEntry)
{
    struct FCase
    {
        const char* Name;
        uint32 NodeId;
        bool bChoice;
        FString Entered;
    };
    // Node 4 is connected to nothing, so it can be entered only through the start point. The other
    // rows name a choice, the finish node and an id that does not exist, and each falls back to
    // the entry, which leads to node 2.
    for (const FCase& Case : std::vector<FCase>{{"a response node", 4, false, "node 4 entered"},
                                                {"a choice node", 4, true, "node 2 entered"},
                                                {"a node that is no line node", 3, false, "node 2 entered"},
                                                {"no such node", 9, false, "node 2 entered"}})
    {
        NodeLog().clear();
        UCinematicDialogue* Asset = MakeAsset(EDialoguePlaybackMode::Gameplay);
        if (Case.bChoice)
        {
            MakeChoice(Asset, 4);
        }
        FDialoguePlaybackParams Params;
        Params.StartPoint = std::make_shared<FDialogueResumePoint>(FDialogueResumePoint{FGuid(0, 0, 0, Case.NodeId), FGuid(0, 0, 0, 7)});
        UCinematicDialogue* Instance = Start(Asset, Params);
        ASSERT_NE(Instance, nullptr) << Case.Name;
        // Exactly one entry means that the start point replaces the normal entry and that no
        // second node is entered along with it.
        ASSERT_EQ(NodeLog().size(), 1u) << Case.Name;
        EXPECT_EQ(NodeLog().front(), Case.Entered) << Case.Name;
        Instance->StopDialogue(true);
    }
}

TEST_F(DialogueLineNodeTest, AStopWhileALineNodePlaysStopsTheNodeOrSkipsToTheEnd)
{
    for (const bool bImmediate : {true, false})
    {
        NodeLog().clear();
        UCinematicDialogue* Instance = Start(MakeAsset(EDialoguePlaybackMode::Gameplay));
        ASSERT_NE(Instance, nullptr);
        NodeLog().clear();
        Instance->StopDialogue(bImmediate);
        // An immediate stop calls SkipNode once. The other kind reaches neither of the overridden
        // skips, so the log stays empty, yet the dialogue gets to Finishing in both cases without
        // a tick.
        EXPECT_EQ(NodeLog(), bImmediate ? std::vector<FString>{"node stopped"} : std::vector<FString>{}) << bImmediate;
        EXPECT_EQ(Instance->Phase, ECinematicDialoguePhase::Finishing) << bImmediate;
    }
}

TEST_F(DialogueLineNodeTest, ASignalWhileTheWorldIsTornDownStopsTheDialogueFirst)
{
    UCinematicDialogue* Instance = Start(MakeAsset(EDialoguePlaybackMode::Gameplay));
    ASSERT_NE(Instance, nullptr);
    // The flag is raised only around the signal and lowered again before the checks, so that the
    // rest of the test and its teardown meet an ordinary world.
    World()->bIsTearingDown = true;
    Instance->TriggerInput(FGuid(0, 0, 0, 4), FlowPins::DefaultInput);
    World()->bIsTearingDown = false;
    EXPECT_TRUE(Instance->bStopRequested);
    EXPECT_EQ(Instance->Phase, ECinematicDialoguePhase::Finishing);
}
