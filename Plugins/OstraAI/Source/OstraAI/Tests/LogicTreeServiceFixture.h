#pragma once
// An agent of the real AI world service whose service tree is one logic-tree service over a tree the test builds,
// with the helpers that build phases, behaviours and steps.
#include "AIAgentFixture.h"
#include "LogicTreeAgentTrees.h"
#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTreeTestNodes.h"
#include "OstraAIService_LogicTree.h"
#include "OstraGenericTree.h"

#include <deque>
#include <functional>

// A step carrying an action tag, with an optional random chance.
struct FLTActionStep : FLTTestNode
{
    QS_DERIVED_STRUCT(FLTActionStep, FLTTestNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FGameplayTag GetTypeTag() const override { return Tag; }
    FGameplayTag Tag;
};

namespace LTServiceFixture
{
using EStatus = EOstraAILogicTree_TaskRunStatus;

// A task that succeeds at once, or one that keeps running.
inline FInstancedStruct Task(const std::string& Label, std::optional<EStatus> Begin = EStatus::Succeeded)
{
    FInstancedStruct Node = LTNode(Label, Begin);
    Node.GetMutable<FLTTestNode>().RunningTicks = 1000;
    return Node;
}

inline FInstancedStruct Behavior(const char* Name, bool bDefault, std::vector<FInstancedStruct> Children) { return LTBehavior(Name, bDefault, std::move(Children)); }
inline FInstancedStruct Phase(const char* Name, bool bDefault, std::vector<FInstancedStruct> Children) { return LTPhase(Name, bDefault, std::move(Children)); }

inline void Finalise(FOstraAILogicNode& Node, uint32& Next) { LTNumberNodes(Node, Next); }

} // namespace LTServiceFixture

// An agent whose service tree is one logic-tree service over the test's tree.
class LogicTreeServiceTest : public AIAgentTest
{
protected:
    void SetUp() override
    {
        AIAgentTest::SetUp();
        LTLog().clear();
        Module()->ClearReports();
    }
    static FOstraAIModule* Module() { return static_cast<FOstraAIModule*>(FModuleManager::Get().LoadModule("OstraAI")); }
    static std::vector<FString> Reports() { return {Module()->GetReports().begin(), Module()->GetReports().end()}; }

    // Idle (default): Walk (default) [A, B], Rest [R]; Combat: Fight (default) [F, held].
    static std::vector<FInstancedStruct> StandardRoots()
    {
        return {LTNode("Root", std::nullopt,
                       {LTServiceFixture::Phase("Idle", true, {LTServiceFixture::Behavior("Walk", true, {LTServiceFixture::Task("A"), LTServiceFixture::Task("B")}), LTServiceFixture::Behavior("Rest", false, {LTServiceFixture::Task("R", EOstraAILogicTree_TaskRunStatus::Running)})}),
                        LTServiceFixture::Phase("Combat", false, {LTServiceFixture::Behavior("Fight", true, {LTServiceFixture::Task("F", EOstraAILogicTree_TaskRunStatus::Running)})})})};
    }
    // Prepare sees the finalised tree before the agent starts it.
    FOstraAIService_LogicTree& Start(std::vector<FInstancedStruct> Roots, float TickInterval = 0.0f,
                                     const std::function<void(UOstraGenericTree&)>& Prepare = nullptr)
    {
        Tree = NewObject<UOstraGenericTree>(World());
        Tree->RootNodes = std::move(Roots);
        uint32 Next = 0;
        for (FInstancedStruct& Root : Tree->RootNodes)
            LTServiceFixture::Finalise(Root.GetMutable<FOstraAILogicNode>(), Next);
        if (Prepare)
            Prepare(*Tree);
        auto* Services = NewObject<UOstraAIServiceTree>(World());
        FOstraAIService_LogicTree& Definition_ = Services->Services.InitializeAs<FOstraAIService_LogicTree>();
        Definition_.bAutoStart = true;
        Definition_.TickInterval = TickInterval;
        Definition_.LogicTree = Tree;
        Definition_.TaskExecutorServiceDef = TaskExecutorDef;
        Definition->ServiceTree = Services;
        Stub = MakeStub(7);
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
        auto* Service = Stub->ServiceTree().GetMutablePtr<FOstraAIService_LogicTree>();
        EXPECT_NE(Service, nullptr);
        return *Service;
    }
    void Tick(float DeltaSeconds = 0.1f) { World()->Tick(ELevelTick::LEVELTICK_All, DeltaSeconds); }
    UOstraAIBoard* Board() const { return Stub->GetAIBoard(); }

    FInstancedStruct& Keep(FInstancedStruct Node) { return Kept.emplace_back(std::move(Node)); }

    UOstraGenericTree* Tree = nullptr;
    // The service's definition of the executors its state-tree tasks borrow.
    FInstancedStruct TaskExecutorDef;
    UAgentTestStub* Stub = nullptr;
    std::deque<FInstancedStruct> Kept;
};

