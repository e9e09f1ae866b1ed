/*
 * Registers the reflected properties of the mockup and memory tester nodes and runs the tester,
 * which counts its begins and then waits for a set number of seconds. OnBeginExecute stamps the
 * world time into the node's instance data and OnTick measures the elapsed time from that stamp,
 * so a begin has to come before the ticks. The node methods are const: what changes during a run
 * lives in the data the context finds for the node.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Mockup.h"
#include "LogicTree/Nodes/OstraAILogicNode_Test_NodeMemoryTester.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "OstraAIStub.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Mockup, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, Description);
    QS_PROPERTY(S, Color);
    QS_PROPERTY(S, IconName);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Test_MemoryTester_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, BeginCount);
    QS_PROPERTY(S, StartTime);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Test_NodeMemoryTester, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, DataScope);
    QS_PROPERTY(S, WaitDuration);
})

namespace
{
// Without a stub or a world the time reads as 0.0 instead of failing.
double TesterWorldSeconds(const FOstraAILogicTree_ExecutionContext& Context)
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    const UWorld* World = Stub ? Stub->GetWorld() : nullptr;
    return World ? World->GetTimeSeconds() : 0.0;
}
} // namespace

FString FOstraAILogicNode_Test_NodeMemoryTester::GetLabel() const
{
    FString Label = "[Test] Memory Tester [" + StaticEnum<EOstraAILogicTree_InstanceDataScope>()->GetNameStringByValue(int64(DataScope)) + "]";
    if (WaitDuration > 0.0f)
    {
        Label += ", Wait [" + QS::SanitizeFloat(WaitDuration) + " s]";
    }
    return Label;
}

void FOstraAILogicNode_Test_NodeMemoryTester::OnInitializeInstanceData(FInstancedStruct& InstanceData, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (auto* Data = InstanceData.GetMutablePtr<FOstraAILogicNode_Test_MemoryTester_InstanceData>())
    {
        // StartTime is left alone here, since OnBeginExecute writes it before a tick reads it.
        Data->BeginCount = 0;
    }
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Test_NodeMemoryTester::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    if (auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Test_MemoryTester_InstanceData>(*this))
    {
        ++Data->BeginCount;
        Data->StartTime = float(TesterWorldSeconds(Context));
    }
    // A wait of zero or less finishes within the begin and needs no tick.
    return WaitDuration > 0.0f ? EOstraAILogicTree_TaskRunStatus::Running : EOstraAILogicTree_TaskRunStatus::Succeeded;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Test_NodeMemoryTester::OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const
{
    const auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Test_MemoryTester_InstanceData>(*this);
    const double Elapsed = TesterWorldSeconds(Context) - (Data ? double(Data->StartTime) : 0.0);
    // The comparison is strict: begun at 10 with a wait of 2, the node still runs at exactly 12
    // and succeeds on the first tick after that.
    return Elapsed > double(WaitDuration) ? EOstraAILogicTree_TaskRunStatus::Succeeded : EOstraAILogicTree_TaskRunStatus::Running;
}
