#pragma once
// Test node kinds for the logic-tree runtime and a host that owns a processing instance with its MAIN coroutine, as
// the logic-tree service will. Every node records what the runtime asks of it in one shared log.
#include "LogicTree/OstraAILogicNode.h"
#include "LogicTree/OstraAILogicNodeDecorator.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "OstraAIModule.h"
#include "OstraAIService_LogicTree.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

inline std::vector<std::string>& LTLog()
{
    static std::vector<std::string> Log;
    return Log;
}

// Instance data with one field of each type the bindings combine.
struct FLTTestData : FOstraAILogicNode_InstanceData
{
    QS_DERIVED_STRUCT(FLTTestData, FOstraAILogicNode_InstanceData)
    int32 Int = 0;
    uint32 UInt = 0;
    int64 Long = 0;
    uint64 ULong = 0;
    float Float = 0.0f;
    double Double = 0.0;
    FName Word;
};

// A node named in the log. Without a begin answer it runs the base child loop; with one it answers it at begin. It
// answers Running to RunningTicks ticks and then TickAnswer.
struct FLTTestNode : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FLTTestNode, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }

    FString GetLabel() const override { return Label; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override
    {
        LTLog().push_back("begin " + Label);
        if (BeginAnswer)
            return *BeginAnswer;
        return Execute(Context);
    }
    EOstraAILogicTree_TaskRunStatus OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        LTLog().push_back("tick " + Label);
        if (!BeginAnswer)
            return Execute(Context);
        int32& Ticks = const_cast<FLTTestNode*>(this)->TicksSeen;
        return ++Ticks <= RunningTicks ? EOstraAILogicTree_TaskRunStatus::Running : TickAnswer;
    }
    EOstraAILogicTree_TaskRunStatus OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const override
    {
        LTLog().push_back("end " + Label);
        return FOstraAILogicNode::OnEndExecute(Context);
    }
    EOstraAILogicTree_ChildAction OnPreExecuteChild(EOstraAILogicTree_TaskRunStatus& OutStatus, EOstraAILogicTree_TaskRunStatus LastChildStatus,
                                                    FOstraAILogicTree_ExecutionContext& Context, bool bInLoop) const override
    {
        const_cast<FLTTestNode*>(this)->SeenChildStatuses.push_back(LastChildStatus);
        return FOstraAILogicNode::OnPreExecuteChild(OutStatus, LastChildStatus, Context, bInLoop);
    }
    void OnDeinitializeInstanceData(FOstraAILogicTree_ExecutionContext& Context, FInstancedStruct& InstanceData) const override
    {
        if (bLogRelease)
            LTLog().push_back("release " + Label);
    }
    bool PassesFilter(FOstraAILogicTree_ExecutionContext& Context) const override { return bPasses; }
    EOstraAILogicTree_InstanceDataScope GetInstanceDataScope() const override { return Scope; }
    const UScriptStruct* GetInstanceDataType() const override
    {
        return bNoData ? nullptr : bTypedData ? FLTTestData::StaticStruct() : FOstraAILogicNode_InstanceData::StaticStruct();
    }

    FString Label;
    std::optional<EOstraAILogicTree_TaskRunStatus> BeginAnswer;
    int32 RunningTicks = 0;
    EOstraAILogicTree_TaskRunStatus TickAnswer = EOstraAILogicTree_TaskRunStatus::Succeeded;
    EOstraAILogicTree_InstanceDataScope Scope = EOstraAILogicTree_InstanceDataScope::StackFrame;
    bool bNoData = false;
    bool bPasses = true;
    // Keeps FLTTestData.
    bool bTypedData = false;
    // Logs "release <label>" when its instance data is released.
    bool bLogRelease = false;
    // Run-time records of the test (authored nodes stay unchanged in the product).
    int32 TicksSeen = 0;
    std::vector<EOstraAILogicTree_TaskRunStatus> SeenChildStatuses;
};

// A decorator with instance data, counting its hooks.
struct FLTTestDecorator : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FLTTestDecorator, FOstraAILogicNodeDecorator)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNode_InstanceData::StaticStruct(); }
};

// Logs its hooks with the decorated node's label; with bPopAtPreProcess it pops the frame just pushed.
struct FLTHookDecorator : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FLTHookDecorator, FOstraAILogicNodeDecorator)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    void OnPreProcessNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        LTLog().push_back("pre-process " + Node.GetLabel());
        if (bPopAtPreProcess)
            Context.PopExecutionStackFrame();
    }
    void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        LTLog().push_back("pre-begin " + Node.GetLabel());
    }
    void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        LTLog().push_back("post-end " + Node.GetLabel());
    }
    bool bPopAtPreProcess = false;
};

inline FInstancedStruct LTNode(const std::string& Label, std::optional<EOstraAILogicTree_TaskRunStatus> Begin = std::nullopt,
                               std::vector<FInstancedStruct> Children = {})
{
    FLTTestNode Node;
    Node.Label = Label;
    Node.BeginAnswer = Begin;
    Node.Children = std::move(Children);
    return FInstancedStruct::Make(Node);
}

inline FLTTestNode& LTChild(FInstancedStruct& Parent, size_t Index) { return Parent.GetMutable<FLTTestNode>().Children[Index].GetMutable<FLTTestNode>(); }

// Sets every node's parent link and, with bPrepare, records its facts, hooks and step table, as the tree's
// preparation does (parents first). Unprepared, every answer is asked of the node.
inline void LTLinkParents(FOstraAILogicNode& Node, bool bPrepare = true)
{
    if (bPrepare)
        Node.RecordWalkFacts();
    for (FInstancedStruct& Child : Node.Children)
    {
        if (FOstraAILogicNode* ChildNode = Child.GetMutablePtr<FOstraAILogicNode>())
        {
            ChildNode->Parent = &Node;
            LTLinkParents(*ChildNode, bPrepare);
        }
    }
}

// A processing instance with its MAIN coroutine over a service of the test's state; the reports are read from the
// plug-in's module.
class LogicTreeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        LTLog().clear();
        Instance.Service = &Service;
        Instance.Mode = EOstraAILogicTree_Processing_Mode::Executor;
        Main = Instance.CreateCoroutine(FOstraAILogicTree_ProcessingInstance::MainCoroutineName(), EOstraAILogicTree_CoroutineScope::Service, &Owner);
        Module()->ClearReports();
    }
    void TearDown() override { Instance.Teardown(); }
    static FOstraAIModule* Module() { return static_cast<FOstraAIModule*>(FModuleManager::Get().LoadModule("OstraAI")); }
    static std::vector<FString> Reports() { return {Module()->GetReports().begin(), Module()->GetReports().end()}; }
    // Keeps a tree alive until the coroutines are torn down.
    FInstancedStruct& Keep(FInstancedStruct Tree) { return Trees.emplace_back(std::move(Tree)); }
    // Starts the tree's root in MAIN.
    void StartMain(FInstancedStruct& Root, bool bPrepare = true)
    {
        LTLinkParents(Root.GetMutable<FOstraAILogicNode>(), bPrepare);
        Main->Start(FOstraAILogicComplexNode::MakeStarted(Root.GetPtr<FOstraAILogicNode>()));
    }

    std::deque<FInstancedStruct> Trees;
    FOstraAIService_LogicTree Service;
    FOstraAILogicTree_ProcessingInstance Instance;
    FLTTestNode Owner;
    std::shared_ptr<FOstraAILogicTree_ExecutionContext> Main;
};
