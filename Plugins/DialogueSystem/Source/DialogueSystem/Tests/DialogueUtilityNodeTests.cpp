// The utility nodes of a dialogue graph (the end fades, a speaker's visibility, the nodes that only pass on) and the
// audio presets.
#include "Audio/AkAudioType.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/DialogueNodeAdjustMovieSet.h"
#include "Cinematic/Nodes/FlowNode_SetEndFade.h"
#include "Cinematic/Nodes/FlowNode_SetSpeakerVisible.h"
#include "Extensions/DialogueAudioPreset.h"
#include "Extensions/GestureDatabase.h"
#include "FlowAsset.h"
#include "FlowSubsystem.h"
#include "Object/ClassRegistration.h"
#include "TestSupport/EngineTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Counts the signals that reach it.
class UUtilityTestRecorder : public UFlowNode
{
    QS_CLASS(UUtilityTestRecorder, UFlowNode)
public:
    // Read through the running instance, by way of ReachedOf, not through the recorder that Run
    // creates on the template.
    int32 Reached = 0;
    void ExecuteInput(const FName& PinName) override { ++Reached; }
};

// Every graph built here has the same shape: the node under test has GUID 1 and the recorder GUID
// 2. NodeOf and ReachedOf rely on those two numbers to find them again in the running instance.
class DialogueUtilityNodeTest : public FEngineTest
{
protected:
    // A template of the given class holding the node, whose output leads to a recorder; and its running instance.
    template <typename TAsset>
    TAsset* Run(UFlowNode* (*Make)(UFlowAsset&), const std::function<void(TAsset&)>& Prepare = {})
    {
        // The counter keeps the names apart when one test calls Run more than once: the first call
        // yields FA_Utility1, the second FA_Utility2.
        const FString Name = "FA_Utility" + std::to_string(++Graphs);
        auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Dialogues/" + Name));
        auto* Template = NewObject<TAsset>(Package, nullptr, FName(Name));
        UFlowNode* Node = Make(*Template);
        Node->NodeGuid = FGuid(0, 0, 0, 1);
        Template->Nodes[Node->NodeGuid] = Node;
        auto* Recorder = NewObject<UUtilityTestRecorder>(Template);
        Recorder->NodeGuid = FGuid(0, 0, 0, 2);
        Template->Nodes[Recorder->NodeGuid] = Recorder;
        // Just the default output is wired, so a signal leaving by another pin would not be
        // counted.
        Node->Connections[FlowPins::DefaultOutput] = FConnectedPin{Recorder->NodeGuid, FlowPins::DefaultInput};
        // Cast gives null when no flow was made or when it is not a TAsset. The check below is an
        // EXPECT because a gtest ASSERT cannot be used in a function that returns a value; callers
        // therefore assert the returned pointer before they use it.
        auto* Instance = Cast<TAsset>(GameInstance()->GetSubsystem<UFlowSubsystem>()->CreateRootFlow(World(), Template));
        EXPECT_NE(Instance, nullptr);
        if (Instance && Prepare)
        {
            // Runs once the instance exists but before the signal arrives, so whatever it binds is
            // already in place when the node executes.
            Prepare(*Instance);
        }
        if (Instance)
        {
            Instance->TriggerInput(Node->NodeGuid, FlowPins::DefaultInput);
        }
        return Instance;
    }
    static int32 ReachedOf(UFlowAsset* Instance) { return Cast<UUtilityTestRecorder>(Instance->GetNode(FGuid(0, 0, 0, 2)))->Reached; }
    static UFlowNode* NodeOf(UFlowAsset* Instance) { return Instance->GetNode(FGuid(0, 0, 0, 1)); }
    int32 Graphs = 0;
};

UFlowNode* MakeEndFade(UFlowAsset& Asset)
{
    auto* Node = NewObject<UFlowNode_SetEndFade>(&Asset);
    Node->bPerformFadeOutOnEnd = false;
    Node->bPerformFadeInOnEnd = false;
    return Node;
}

// The tag has to match the one the test binds its actors under, or the node would find no speaker
// to hide.
UFlowNode* MakeHideSpeaker(UFlowAsset& Asset)
{
    auto* Node = NewObject<UFlowNode_SetSpeakerVisible>(&Asset);
    Node->SpeakerTag = FGameplayTag::RequestGameplayTag("Dialogue.Idle");
    Node->bVisible = false;
    return Node;
}
} // namespace

QS_IMPLEMENT_CLASS(UUtilityTestRecorder, "DialogueSystemTests")

TEST_F(DialogueUtilityNodeTest, SetEndFadeChangesADialoguesEndFadesAndOnlyPassesOnElsewhere)
{
    UCinematicDialogue* Dialogue = Run<UCinematicDialogue>(&MakeEndFade);
    ASSERT_NE(Dialogue, nullptr);
    EXPECT_FALSE(Dialogue->bPerformFadeOutOnEnd);
    EXPECT_FALSE(Dialogue->bPerformFadeInOnEnd);
    EXPECT_EQ(Dialogue->EndFadeOutTime, 1.0f) << "the times stay";
    EXPECT_EQ(ReachedOf(Dialogue), 1);
    EXPECT_EQ(NodeOf(Dialogue)->ActivationState, EFlowNodeState::Completed);

    // The same node in a plain UFlowAsset, rather than a dialogue, must still let the signal
    // through exactly once.
    UFlowAsset* Plain = Run<UFlowAsset>(&MakeEndFade);
    ASSERT_NE(Plain, nullptr);
    EXPECT_EQ(ReachedOf(Plain), 1);

    // A lambda without captures converts to the plain function pointer that Make takes; one with
    // captures would not compile here.
    UFlowAsset* Adjust = Run<UFlowAsset>([](UFlowAsset& Asset) -> UFlowNode* { return NewObject<UDialogueNodeAdjustMovieSet>(&Asset); });
    ASSERT_NE(Adjust, nullptr);
    EXPECT_EQ(ReachedOf(Adjust), 1);
    EXPECT_EQ(NodeOf(Adjust)->ActivationState, EFlowNodeState::Completed);
}

TEST_F(DialogueUtilityNodeTest, SetSpeakerVisibleHidesABoundSpeakerAndLeavesOneBoundLaterAlone)
{
    const FGameplayTag Tag = FGameplayTag::RequestGameplayTag("Dialogue.Idle");
    auto* Bound = World()->SpawnActor<ACinematicCharacter>();
    // Binding inside Prepare puts the actor under the tag before the node receives its input.
    UCinematicDialogue* Dialogue = Run<UCinematicDialogue>(&MakeHideSpeaker, [&](UCinematicDialogue& D) { D.BindSpeakerActor(Bound, Tag); });
    ASSERT_NE(Dialogue, nullptr);
    EXPECT_FALSE(Bound->bVisibleInCinematic);
    EXPECT_TRUE(Bound->IsHidden());
    EXPECT_EQ(ReachedOf(Dialogue), 1);

    auto* Late = World()->SpawnActor<ACinematicCharacter>();
    // Without a Prepare step the node runs while no actor is bound to the tag, and the signal must
    // still reach the recorder.
    UCinematicDialogue* Early = Run<UCinematicDialogue>(&MakeHideSpeaker);
    ASSERT_NE(Early, nullptr);
    Early->BindSpeakerActor(Late, Tag);
    EXPECT_TRUE(Late->bVisibleInCinematic) << "bound after the node ran";
    EXPECT_EQ(ReachedOf(Early), 1);

    // A restored node applies its visibility again.
    NodeOf(Early)->OnLoad();
    // OnLoad finds the actor that was bound in the meantime and hides it, with no second input
    // signal.
    EXPECT_FALSE(Late->bVisibleInCinematic);
}

TEST(DialogueAudioPresets, ACutscenePostsItsOwnStartAndEndEvents)
{
    auto* Preset = NewObject<UDialogueAudioPreset>();
    // Four separate objects, so that comparing pointers shows exactly which event was picked.
    Preset->DialogueStartEvent = NewObject<UAkAudioEvent>(Preset);
    Preset->DialogueEndEvent = NewObject<UAkAudioEvent>(Preset);
    Preset->CutsceneDialogueStartEvent = NewObject<UAkAudioEvent>(Preset);
    Preset->CutsceneDialogueEndEvent = NewObject<UAkAudioEvent>(Preset);
    // These three modes share the ordinary pair of events; of the four modes tried here, Cutscene
    // alone selects the other pair.
    for (const EDialoguePlaybackMode Mode : {EDialoguePlaybackMode::Cinematic, EDialoguePlaybackMode::Gameplay, EDialoguePlaybackMode::CinematicGameplay})
    {
        EXPECT_EQ(Preset->GetStartEvent(Mode), Preset->DialogueStartEvent);
        EXPECT_EQ(Preset->GetEndEvent(Mode), Preset->DialogueEndEvent);
    }
    EXPECT_EQ(Preset->GetStartEvent(EDialoguePlaybackMode::Cutscene), Preset->CutsceneDialogueStartEvent);
    EXPECT_EQ(Preset->GetEndEvent(EDialoguePlaybackMode::Cutscene), Preset->CutsceneDialogueEndEvent);
    // Independent of the presets: a new gesture database starts with priority 1.
    EXPECT_EQ(NewObject<UGestureDatabase>()->Priority, 1);
}
