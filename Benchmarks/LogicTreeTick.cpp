// 500 agents, each with its logic-tree service running MAIN over a root with one phase whose behaviour is a sequence
// of a tag filter, a wait of 0.2 s and a simple action whose action finishes at once, ticked at 30 Hz for 600
// frames. The baseline is the same behaviour written by hand, a per-agent switch over the same three steps calling
// the same filter test, wait steps and action request on agents without a logic tree, in the same binary. Both pass
// the paused world's frame first and end each agent's frame with the agent's action step, which lets the finished
// actions go. Target: at most 2.0x the
// baseline's time. The allocations per frame are printed beside each, and the actions each performed, which must
// match. Release build (the README's build/bench): build/bench/Benchmarks/LogicTreeTick prints the ratio last.
#include "BenchAIAgents.h"
#include "BenchEngine.h"
#include "BenchLogicTree.h"
#include "BenchmarkRatio.h"

#include "Actions/OstraAIActionExecutionContext.h"
#include "Core/Random.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Filters.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Sequence.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task_SimpleAction.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task_Wait.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/OstraAILogicTreeSchema.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIDef.h"
#include "OstraAIService.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraGenericTree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int32 Agents = 500;
constexpr int32 Frames = 600;
constexpr float FrameTime = 1.0f / 30.0f;
constexpr float WaitSeconds = 0.2f;
} // namespace

namespace
{
using QSBenchmark::MakeAIAgent;

class FLogicTreeBenchWorld
{
public:
    FLogicTreeBenchWorld()
    {
        if (!Engine.bStarted)
        {
            std::abort();
        }
        UWorld* World = Engine.Loop.GetEngine()->GetGameWorld();
        World->SetPaused(true);
        AI = World->GetSubsystem<UOstraAISubsystem>();

        // Root > Idle > Work > sequence [filter, wait, action]
        FOstraAILogicNode_Filter_Tag Filter;
        Filter.Tag = TAG_OstraAI_Action_Generic;
        FOstraAILogicNode_Task_SimpleAction Action;
        Action.Tags.AddTag(TAG_OstraAI_Action_Generic_Wait);
        FOstraAILogicNode_Sequence Sequence;
        Sequence.Children = {FInstancedStruct::Make(Filter), FInstancedStruct::Make(FOstraAILogicNode_Task_Wait()), FInstancedStruct::Make(Action)};
        FOstraAILogicNode_Behavior Behavior;
        Behavior.Name = "Work";
        Behavior.bDefault = true;
        Behavior.Children = {FInstancedStruct::Make(Sequence)};
        FOstraAILogicNode_Phase Phase;
        Phase.Name = "Idle";
        Phase.bDefault = true;
        Phase.Children = {FInstancedStruct::Make(Behavior)};
        FOstraAILogicNode Root;
        Root.Children = {FInstancedStruct::Make(Phase)};
        Tree = NewObject<UOstraGenericTree>(World);
        Tree->SchemaClass = UOstraAILogicTreeSchema::StaticClass();
        Tree->RootNodes = {FInstancedStruct::Make(Root)};
        uint32 Next = 0;
        QSBenchmark::LinkLogicNodes(Tree->RootNodes[0].GetMutable<FOstraAILogicNode>(), Next);
        const FOstraAILogicNode& SequenceNode = Tree->RootNodes[0].Get<FOstraAILogicNode>().Children[0].Get<FOstraAILogicNode>().Children[0].Get<FOstraAILogicNode>().Children[0].Get<FOstraAILogicNode>();
        FilterNode = &SequenceNode.Children[0].Get<FOstraAILogicNode_Filter_Tag>();
        ActionNode = &SequenceNode.Children[2].Get<FOstraAILogicNode_Task_SimpleAction>();
        WaitTemplate.Duration = WaitSeconds;
        Tree->InstanceDataIndices[SequenceNode.Children[1].Get<FOstraAILogicNode>().Id.Id] = uint16(Tree->InstanceDataTemplates.size());
        Tree->InstanceDataTemplates.push_back(FInstancedStruct::Make(WaitTemplate));

        UOstraGenericTree* Actions = QSBenchmark::MakeInstantActions(*World);
        auto* TreeServices = NewObject<UOstraAIServiceTree>(World);
        FOstraAIService_LogicTree& LogicTree = TreeServices->Services.InitializeAs<FOstraAIService_LogicTree>();
        LogicTree.bAutoStart = true;
        LogicTree.LogicTree = Tree;
        auto* PlainServices = NewObject<UOstraAIServiceTree>(World);
        PlainServices->Services.InitializeAs<FOstraAIService>().bAutoStart = true;
        UOstraAIDef* WithTree = QSBenchmark::MakeAIDefinition(*World, *Actions, *TreeServices);
        UOstraAIDef* Plain = QSBenchmark::MakeAIDefinition(*World, *Actions, *PlainServices);

        uint32 NextId = 3;
        for (int32 Index = 0; Index < Agents; ++Index)
        {
            TreeAgents.push_back(MakeAIAgent(*AI, *World, NextId++, *WithTree));
            PlainAgents.push_back({MakeAIAgent(*AI, *World, NextId++, *Plain)});
        }
        // The filter reads no more of its context than the query it runs in: outside one, a bare coroutine will do.
        BaselineInstance = std::make_unique<FOstraAILogicTree_ProcessingInstance>();
        BaselineContext = BaselineInstance->CreateCoroutine(FOstraAILogicTree_ProcessingInstance::MainCoroutineName(), EOstraAILogicTree_CoroutineScope::Service, &SequenceNode);
    }
    ~FLogicTreeBenchWorld()
    {
        BaselineContext.reset();
        BaselineInstance->Teardown();
    }
    FLogicTreeBenchWorld(const FLogicTreeBenchWorld&) = delete;
    FLogicTreeBenchWorld& operator=(const FLogicTreeBenchWorld&) = delete;

    void TreeFrame()
    {
        PassWorldFrame();
        for (UBenchAIAgent* Agent : TreeAgents)
        {
            OstraAIService::Tick(*Agent->RootService(), FrameTime);
            Agent->TickActions(FrameTime);
        }
    }

    // The hand-written behaviour, stepping as the tree does: the wait begins with the filter's test and counts down
    // from the next frame, the action is asked for on the frame the wait ends, and the frame that sees the action
    // finished starts the behaviour over.
    enum class EStep : uint8
    {
        Start,
        Waiting,
        Acting,
    };
    struct FPlainAgent
    {
        UBenchAIAgent* Agent = nullptr;
        EStep Step = EStep::Start;
        FOstraAILogicNode_Task_Wait_InstanceData Wait;
        FOstraAILogicNode_Task_SimpleAction_InstanceData Action;
    };
    void PlainFrame()
    {
        using EStatus = EOstraAILogicTree_TaskRunStatus;
        PassWorldFrame();
        for (FPlainAgent& Plain : PlainAgents)
        {
            for (bool bGoOn = true; bGoOn;)
            {
                bGoOn = false;
                switch (Plain.Step)
                {
                case EStep::Start:
                    if (FilterNode->PassesFilter(*BaselineContext))
                    {
                        Plain.Wait = WaitTemplate;
                        FOstraAILogicNode_Task_Wait::BeginWait(Plain.Wait);
                        Plain.Step = EStep::Waiting;
                    }
                    break;
                case EStep::Waiting:
                    if (FOstraAILogicNode_Task_Wait::TickWait(Plain.Wait, FrameTime) != EStatus::Running)
                    {
                        Plain.Action = FOstraAILogicNode_Task_SimpleAction_InstanceData();
                        Plain.Action.Action = Plain.Agent->BP_PerformAction(ActionNode->MakeRequest(Plain.Action));
                        Plain.Step = Plain.Action.Action.IsValid() ? EStep::Acting : EStep::Start;
                    }
                    break;
                case EStep::Acting:
                    if (FOstraAILogicNode_Task_SimpleAction::ActionStatus(Plain.Action.Action.Get()) != EStatus::Running)
                    {
                        Plain.Step = EStep::Start;
                        bGoOn = true;
                    }
                    break;
                }
            }
            Plain.Agent->TickActions(FrameTime);
        }
    }

    int64 ActionsPerformed(bool bTree) const
    {
        int64 Total = 0;
        for (int32 Index = 0; Index < Agents; ++Index)
        {
            const UOstraAIStub* Agent = bTree ? static_cast<const UOstraAIStub*>(TreeAgents[size_t(Index)]) : PlainAgents[size_t(Index)].Agent;
            Total += Agent->GetAIBoard()->NextActionId;
        }
        return Total;
    }

private:
    // The world's frame goes by while nothing else of it moves: paused, it only counts its frames, which a behaviour
    // reads to start over at most once a frame.
    void PassWorldFrame() { Engine.Loop.GetEngine()->GetGameWorld()->Tick(ELevelTick::LEVELTICK_All, FrameTime); }

    QSBenchmark::FAIWorldSwitches Switches;
    QSBenchmark::FBenchEngine Engine;
    UOstraAISubsystem* AI = nullptr;
    UOstraGenericTree* Tree = nullptr;
    const FOstraAILogicNode_Filter_Tag* FilterNode = nullptr;
    const FOstraAILogicNode_Task_SimpleAction* ActionNode = nullptr;
    FOstraAILogicNode_Task_Wait_InstanceData WaitTemplate;
    std::vector<UBenchAIAgent*> TreeAgents;
    std::vector<FPlainAgent> PlainAgents;
    std::unique_ptr<FOstraAILogicTree_ProcessingInstance> BaselineInstance;
    std::shared_ptr<FOstraAILogicTree_ExecutionContext> BaselineContext;
};

FLogicTreeBenchWorld& BenchWorld()
{
    static FLogicTreeBenchWorld World;
    return World;
}

void BM_LogicTreeTick(benchmark::State& State)
{
    FLogicTreeBenchWorld& World = BenchWorld();
    FMath::SRand(11);
    QSBenchmark::RunAgentFrames(State, Frames, Agents, [&] { World.TreeFrame(); }, [&] { return World.ActionsPerformed(true); });
}
BENCHMARK(BM_LogicTreeTick)->Unit(benchmark::kMillisecond);

void BM_HandWrittenSwitchBaseline(benchmark::State& State)
{
    FLogicTreeBenchWorld& World = BenchWorld();
    FMath::SRand(11);
    QSBenchmark::RunAgentFrames(State, Frames, Agents, [&] { World.PlainFrame(); }, [&] { return World.ActionsPerformed(false); });
}
BENCHMARK(BM_HandWrittenSwitchBaseline)->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"logic-tree ticks vs a hand-written switch", "BM_LogicTreeTick", "BM_HandWrittenSwitchBaseline", 2.0}});
}
