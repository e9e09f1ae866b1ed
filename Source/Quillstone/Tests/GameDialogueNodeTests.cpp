#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "Core/Log.h"
#include "Dialogue/Nodes/DialogueNodeVampireHungerLevelBranch.h"
#include "FlowAsset.h"
#include "FlowSubsystem.h"
#include "Framework/World.h"
#include "Nodes/DialogueNodeAlertLevelBranch.h"
#include "Nodes/DialogueNodeLastVampireUrgeForcedBranch.h"
#include "Nodes/DialogueNodeProgressTime.h"
#include "Object/ClassRegistration.h"
#include "SpecialChoices/ProgressTimeAbsoluteSpecialChoice.h"
#include "VampireHungerSubsystem.h"
#include "VantrelDialogueSubsystem.h"

#include <gmock/gmock.h>

namespace
{
// The outputs taken in the running graph, in order (the graph's instance copies its nodes).
std::vector<FName>& ReachedOutputs()
{
    static std::vector<FName> Outputs;
    return Outputs;
}

// Notes the output that reached it.
class UGameNodeTestRecorder : public UFlowNode
{
    QS_CLASS(UGameNodeTestRecorder, UFlowNode)
public:
    FName Output;
    void ExecuteInput(const FName& PinName) override { ReachedOutputs().push_back(Output); }
};

class GameDialogueNodes : public FEngineTest
{
protected:
    void SetUp() override
    {
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
        Hub = World()->GetSubsystem<UVantrelDialogueSubsystem>();
        Time = Cast<UTestTimeSystem>(GameInstance()->GetSubsystem<UTimeSystemInterface>());
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Runs a graph of the node, each of whose outputs leads to a recorder; answers the outputs taken.
    template <typename TNode>
    std::vector<FName> Run()
    {
        const FString Name = "FA_GameNode" + std::to_string(++Graphs);
        auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Dialogues/" + Name));
        auto* Template = NewObject<UFlowAsset>(Package, nullptr, FName(Name));
        auto* Node = NewObject<TNode>(Template);
        Node->NodeGuid = FGuid(0, 0, 0, 1);
        Template->Nodes[Node->NodeGuid] = Node;
        uint32 Next = 2;
        for (const FFlowPin& Pin : Node->OutputPins)
        {
            auto* Recorder = NewObject<UGameNodeTestRecorder>(Template);
            Recorder->NodeGuid = FGuid(0, 0, 0, Next++);
            Recorder->Output = Pin.PinName;
            Template->Nodes[Recorder->NodeGuid] = Recorder;
            Node->Connections[Pin.PinName] = FConnectedPin{Recorder->NodeGuid, FlowPins::DefaultInput};
        }
        ReachedOutputs().clear();
        UFlowAsset* Instance = GameInstance()->GetSubsystem<UFlowSubsystem>()->CreateRootFlow(World(), Template);
        EXPECT_NE(Instance, nullptr);
        if (Instance)
        {
            Instance->TriggerInput(Node->NodeGuid, FlowPins::DefaultInput);
        }
        return ReachedOutputs();
    }

    UVantrelDialogueSubsystem* Hub = nullptr;
    UTestTimeSystem* Time = nullptr;
    int32 Graphs = 0;
};

TEST_F(GameDialogueNodes, BranchesTakeTheOutputNamedAfterTheGameState)
{
    EXPECT_THAT(Run<UDialogueNodeLastVampireUrgeForcedBranch>(), testing::ElementsAre(FName("Selected")));
    Hub->bLastVampireUrgeForced = true;
    EXPECT_THAT(Run<UDialogueNodeLastVampireUrgeForcedBranch>(), testing::ElementsAre(FName("Forced")));

    auto* Hunger = GameInstance()->GetSubsystem<UVampireHungerSubsystem>();
    ASSERT_NE(Hunger, nullptr);
    Hunger->VampireHungerLevel = EVampireHunger::Medium;
    EXPECT_THAT(Run<UDialogueNodeVampireHungerLevelBranch>(), testing::ElementsAre(FName("Medium")));

    // The court stands at Low until it exists.
    EXPECT_THAT(Run<UDialogueNodeAlertLevelBranch>(), testing::ElementsAre(FName("Low")));
}

TEST_F(GameDialogueNodes, AProgressTimeNodeTakesTheDelayedChoiceOnceAndReportsWithoutOne)
{
    ASSERT_NE(Time, nullptr);
    Time->CurrentTime = 5 * GameTime::MsPerHour;
    auto* Choice = NewObject<UProgressTimeAbsoluteSpecialChoice>(World());
    Choice->ProgressTimeHour = 6;
    Choice->bUseTimeInterpolation = false;
    Choice->bDelayTimeProgression = true;
    Choice->OnSpecialChoiceSelected(World(), false);
    EXPECT_EQ(Time->CurrentTime, 5 * GameTime::MsPerHour) << "a delayed choice changes no time";

    const char* Report = "Progress Time dialogue node executed with no time data pending. For the node to work Progress Time Special Choice with "
                         "Delay Time Progression has to be before it in the dialogue flow.";
    {
        FLogCapture Log;
        EXPECT_THAT(Run<UDialogueNodeProgressTime>(), testing::ElementsAre(FName("Out")));
        EXPECT_EQ(Time->CurrentTime, 6 * GameTime::MsPerHour);
        EXPECT_FALSE(Log.Contains(Report));
    }
    FLogCapture Log;
    EXPECT_THAT(Run<UDialogueNodeProgressTime>(), testing::ElementsAre(FName("Out")));
    EXPECT_EQ(Time->CurrentTime, 6 * GameTime::MsPerHour);
    EXPECT_TRUE(Log.Contains(Report));
}
} // namespace

QS_IMPLEMENT_CLASS(UGameNodeTestRecorder, "QuillstoneTests", [](auto& C) { QS_PROPERTY(C, Output); })
