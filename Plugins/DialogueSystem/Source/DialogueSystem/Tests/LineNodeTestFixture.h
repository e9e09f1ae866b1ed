#pragma once
// Dialogues of line nodes on real sequences: a node sequence whose sub-track plays one line sub-sequence per line,
// each line a second long at 30 frames per second.
#include "Cinematic/CinematicNodeLevelSequencePlayer.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Cinematic/Nodes/CinematicNode_Response.h"
#include "Cinematics/MovieSceneSubTrack.h"
#include "EngineTestFixture.h"
#include "Nodes/FlowNode_Finish.h"
#include "Nodes/FlowNode_Start.h"
#include "Settings/CinematicSettings.h"
#include "TestLevelSequence.h"

#include <functional>

class FLineNodeTest : public FEngineTest
{
protected:
    static constexpr int32 TicksPerSecond = 24000;
    void SetUp() override
    {
        FEngineTest::SetUp();
        auto* Settings = ChangeDefaults<UCinematicSettings>();
        Settings->CurrentVoiceLanguage = "en";
        Settings->DefaultVoiceLanguage = "en";
        Settings->SupportedVoiceLanguages = {FName("en")};
        UCinematicSubsystem::bSkipAllResponses = false;
    }
    UCinematicSubsystem* Cinematics() const { return World()->GetSubsystem<UCinematicSubsystem>(); }

    static FGuid LineGuid(uint32 Id) { return FGuid(0, 0, 1, Id); }
    ULevelSequence* MakeSequence(const FString& Name, int32 Seconds)
    {
        return MakeTestLevelSequence((Name + std::to_string(++Made)).c_str(), FFrameRate(TicksPerSecond, 1), FFrameRate(30, 1), Seconds * TicksPerSecond);
    }
    // A node sequence playing one line sub-sequence per second for each line, in order; the lines' own sequences
    // are set for English.
    template <typename TLine>
    ULevelSequence* StageLines(std::vector<TLine>& Lines)
    {
        ULevelSequence* NodeSequence = MakeSequence("LS_Node", std::max(int32(Lines.size()), 1));
        auto* SubTrack = NewObject<UMovieSceneSubTrack>(NodeSequence->MovieScene);
        NodeSequence->MovieScene->AddTrack(SubTrack);
        for (size_t Index = 0; Index < Lines.size(); ++Index)
        {
            ULevelSequence* LineSequence = MakeSequence("LS_Line", 1);
            Lines[Index].LevelSequences[FName("en")] = TSoftObjectPtr<ULevelSequence>(LineSequence);
            SubTrack->AddSequence(LineSequence, FFrameNumber(int32(Index) * TicksPerSecond), TicksPerSecond);
        }
        return NodeSequence;
    }
    // Start (1) -> the node (2); each output pin of the node leads to a finish node (10 + pin index) named "End<pin>".
    template <typename TNode>
    UCinematicDialogue* MakeAsset(EDialoguePlaybackMode Mode, const std::function<void(TNode&)>& Set)
    {
        const FString Name = "DLG_Lines" + std::to_string(++Made);
        auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Dialogues/" + Name));
        auto* Asset = NewObject<UCinematicDialogue>(Package, nullptr, FName(Name));
        Asset->PlaybackMode = Mode;
        Asset->bPerformFadeOutOnStart = false;
        Asset->bPerformFadeInOnStart = false;
        Asset->bPerformFadeOutOnEnd = false;
        Asset->bPerformFadeInOnEnd = false;
        auto* Start = Add<UFlowNode_Start>(Asset, 1);
        auto* Node = Add<TNode>(Asset, 2);
        Set(*Node);
        Start->Connections[FlowPins::DefaultOutput] = FConnectedPin{Node->NodeGuid, FlowPins::DefaultInput};
        for (size_t Pin = 0; Pin < Node->OutputPins.size(); ++Pin)
        {
            auto* Finish = Add<UFlowNode_Finish>(Asset, 10 + uint32(Pin));
            Finish->CustomPinName = FName("End" + std::to_string(Pin));
            Node->Connections[Node->OutputPins[Pin].PinName] = FConnectedPin{Finish->NodeGuid, FlowPins::DefaultInput};
        }
        return Asset;
    }
    template <typename T>
    static T* Add(UCinematicDialogue* Asset, uint32 Id)
    {
        auto* Node = NewObject<T>(Asset);
        Node->NodeGuid = FGuid(0, 0, 0, Id);
        Asset->Nodes[Node->NodeGuid] = Node;
        return Node;
    }
    // BeforeStart sees the running instance before its graph begins (to bind its speakers); the run starts at
    // StartPoint when one is set.
    UCinematicDialogue* Start(UCinematicDialogue* Asset, const std::function<void(UCinematicDialogue&)>& BeforeStart = {})
    {
        FDialoguePlaybackParams Params;
        Params.StartPoint = StartPoint;
        UCinematicDialogue* Instance = Asset->CreateDialogueInstance(Params);
        if (Instance)
        {
            if (BeforeStart)
            {
                BeforeStart(*Instance);
            }
            Instance->OnDialogueRunFinished.AddLambda([this, Instance] { Finishes.push_back(Instance->FinishInputName); });
            Instance->StartDialogue(Params);
        }
        return Instance;
    }
    std::shared_ptr<const FDialogueResumePoint> StartPoint;
    // The finish pin of every dialogue that ended, in order (a finished instance is gone at the end of its frame).
    std::vector<FName> Finishes;
    template <typename TNode>
    static TNode* NodeOf(UCinematicDialogue* Dialogue)
    {
        return Cast<TNode>(Dialogue->GetNode(FGuid(0, 0, 0, 2)));
    }
    int32 Made = 0;
};
