/*
 * Records the steps a logic tree takes during a test and compares that recording with an expected
 * trace. While tracing is on, TraceStep passes each step to the subsystem's test controller, which
 * keeps it in memory and logs it as fields joined by " || ". Because log and result text share
 * that form, a saved log can be the expected side of CompareTestResults. Setting up a test
 * prepares the tree and clears the recording. Stopping clears it as well, so any comparison has to
 * come before Test_StopLogicTreeTest.
 */
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "LogicTree/OstraAITestBlueprintFunctionLibrary.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIControllers.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "OstraAISubsystem.h"
#include "OstraGenericTree.h"
#include "OstraGenericTreePreparation.h"
#include "Core/Log.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FOstraAITest_LogicTree_TestItem, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, EventTag);
    QS_PROPERTY(S, EventName);
    QS_PROPERTY(S, ExecutionContextId);
    QS_PROPERTY(S, NodeId);
    QS_PROPERTY(S, NodeDesc);
})
QS_IMPLEMENT_STRUCT(FOstraAITest_MultilineString, "OstraAI", [](auto& S) { QS_PROPERTY(S, Result); })

// Each recorded step is also logged, so a run's log can serve as an expected trace.
QS_DECLARE_LOG_CATEGORY(LogOstraAILogicTreeAutoTest);
QS_DEFINE_LOG_CATEGORY(LogOstraAILogicTreeAutoTest, Log);

namespace
{
// Falls back to 0 when there is no subsystem or world, so callers need no check of their own.
float AIWorldTime()
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UWorld* World = AI ? AI->GetWorld() : nullptr;
    return World ? float(World->GetTimeSeconds()) : 0.0f;
}

// The taken lines of a trace text, each as its non-empty fields, up to the first "LogicTree.Stop".
std::vector<std::vector<FString>> TakeTraceLines(const FString& Text, const std::vector<FString>& Categories)
{
    static constexpr std::string_view Prefix = "LogOstraAILogicTreeAutoTest: ";
    std::vector<std::vector<FString>> Taken;
    for (FString Line : QS::Split(QS::ReplaceAll(Text, "\r", "\n"), "\n"))
    {
        // Only the prefix itself is cut out. Text in front of it stays in the first field, and the
        // line then no longer matches its category.
        for (size_t At = QS::FindIgnoreCase(Line, Prefix); At != FString::npos; At = QS::FindIgnoreCase(Line, Prefix))
        {
            Line.erase(At, Prefix.size());
        }
        std::vector<FString> Fields = QS::Split(Line, " || ");
        if (Fields.empty())
        {
            continue;
        }
        // Tested before the category filter, so a stop line ends the trace even when its category
        // was not asked for.
        if (QS::EqualsIgnoreCase(Fields[0], "LogicTree.Stop"))
        {
            break;
        }
        // An empty category list takes nothing from either text, and the comparison then passes.
        if (std::any_of(Categories.begin(), Categories.end(), [&](const FString& Category) { return QS::EqualsIgnoreCase(Fields[0], Category); }))
        {
            Taken.push_back(std::move(Fields));
        }
    }
    return Taken;
}

// A missing field reads as an empty string, so short lines can be compared and printed without a
// size check. The pointer is good only as long as Fields is unchanged.
const char* FieldAt(const std::vector<FString>& Fields, size_t Index) { return Index < Fields.size() ? Fields[Index].c_str() : ""; }

// Compares event tag, event name, context id and node id, ignoring case. The fifth field, the
// description, is left out, so a reworded node label does not fail a test.
bool SameStep(const std::vector<FString>& A, const std::vector<FString>& B)
{
    for (size_t I = 0; I < 4; ++I)
    {
        if (!QS::EqualsIgnoreCase(FieldAt(A, I), FieldAt(B, I)))
        {
            return false;
        }
    }
    return true;
}
} // namespace

// The value -1 marks a time not yet taken; 0 could not, since AIWorldTime can return it.
void UOstraAITestController::ResetTest()
{
    TestItems.clear();
    TestStartTime = -1.0f;
    TestStopTime = -1.0f;
}

void UOstraAITestController::StartTest() { TestStartTime = AIWorldTime(); }

void UOstraAITestController::StopTest() { TestStopTime = AIWorldTime(); }

// The field order and the separator must stay the same here, in GetResultText and in
// TakeTraceLines, or recorded and expected lines stop matching.
void UOstraAITestController::AddTestItem(const FString& EventTag, const FString& EventName, int32 ExecutionContextId, int32 NodeId, const FString& NodeDesc)
{
    TestItems.push_back({EventTag, EventName, ExecutionContextId, NodeId, NodeDesc});
    QS_LOG(LogOstraAILogicTreeAutoTest, Log, "%s || %s || %d || %d || %s", EventTag.c_str(), EventName.c_str(), ExecutionContextId, NodeId, NodeDesc.c_str());
}

FString UOstraAITestController::GetResultText() const
{
    FString Text;
    for (const FOstraAITest_LogicTree_TestItem& Item : TestItems)
    {
        // TakeTraceLines turns the "\r" into a second line break, which only yields an empty line
        // that is not taken.
        Text += QS::Printf("%s || %s || %d || %d || %s\n\r", Item.EventTag.c_str(), Item.EventName.c_str(), Item.ExecutionContextId, Item.NodeId,
                           Item.NodeDesc.c_str());
    }
    return Text;
}

bool UOstraAITestController::CompareResult(const std::vector<FString>& Categories, const FString& ExpectedResult, std::vector<FString>& OutErrors,
                                           bool bDesynchronizedTaskExpected, int32 DesynchronizedTaskSearchRange) const
{
    return CompareTestResults(ExpectedResult, GetResultText(), Categories, OutErrors, bDesynchronizedTaskExpected, DesynchronizedTaskSearchRange);
}

// Walks both filtered traces by index and stops at the first step that cannot be matched, so a
// failed comparison adds one error to OutErrors. Earlier contents of OutErrors are kept.
bool UOstraAITestController::CompareTestResults(const FString& ExpectedResult, const FString& RecordedResult, const std::vector<FString>& Categories,
                                                std::vector<FString>& OutErrors, bool bDesynchronizedTaskExpected, int32 DesynchronizedTaskSearchRange)
{
    const auto Expected = TakeTraceLines(ExpectedResult, Categories);
    const auto Recorded = TakeTraceLines(RecordedResult, Categories);
    // Only a shorter recording fails here. With 5 expected and 8 recorded steps, the first 5 are
    // compared in place and the surplus is no error.
    if (Recorded.size() < Expected.size())
    {
        OutErrors.push_back("Testing sample too short. Increase test duration.");
        return false;
    }
    const int32 Range = DesynchronizedTaskSearchRange;
    for (size_t I = 0; I < Expected.size(); ++I)
    {
        const auto& A = Expected[I];
        const auto& B = Recorded[I];
        if (SameStep(A, B))
        {
            continue;
        }
        if (bDesynchronizedTaskExpected)
        {
            // Signed arithmetic lets the window run below zero before it is clamped: index 1 with
            // range 3 gives -2, then 0. At the other end, index 5 with range 2 and 7 recorded
            // steps gives 7, cut to the last index, 6.
            const int64 From = std::max<int64>(int64(I) - Range, 0);
            const int64 To = std::min<int64>(int64(Recorded.size()) - 1, int64(I) + Range);
            bool bFound = false;
            for (int64 J = From; J <= To && !bFound; ++J)
            {
                // The size test keeps a short line from matching through fields that merely read
                // as empty. A step found here is not used up and may match a later expected step
                // too.
                bFound = Recorded[size_t(J)].size() >= 4 && SameStep(Recorded[size_t(J)], A);
            }
            if (bFound)
            {
                continue;
            }
            OutErrors.push_back(QS::Printf("Could not find desynchronied task: %s %s %s %s (%s) in range of (%i) from current index (%i)", FieldAt(A, 0),
                                           FieldAt(A, 1), FieldAt(A, 2), FieldAt(A, 3), FieldAt(A, 4), Range, int32(I)));
            return false;
        }
        OutErrors.push_back(QS::Printf("Expected: %s %s %s %s (%s) but found: %s %s %s %s (%s)", FieldAt(A, 0), FieldAt(A, 1), FieldAt(A, 2), FieldAt(A, 3),
                                       FieldAt(A, 4), FieldAt(B, 0), FieldAt(B, 1), FieldAt(B, 2), FieldAt(B, 3), FieldAt(B, 4)));
        return false;
    }
    return true;
}

namespace OstraAILogicTree
{
// Does nothing unless the service is being traced and a test controller exists, so tree code can
// call it unconditionally.
void TraceStep(const FOstraAIService_LogicTree* Service, const char* EventTag, const char* EventName, int32 ContextId, int32 NodeId, const FString& NodeDesc)
{
    if (!IsTracing(Service))
    {
        return;
    }
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (UOstraAITestController* Test = AI ? AI->GetTestController() : nullptr)
    {
        Test->AddTestItem(EventTag, EventName, ContextId, NodeId, NodeDesc);
    }
}
} // namespace OstraAILogicTree

QS_IMPLEMENT_CLASS(UOstraAITestBlueprintFunctionLibrary, "OstraAI")

void UOstraAITestBlueprintFunctionLibrary::Test_SetupLogicTreeTest(UOstraAIStub* AIStub, UOstraGenericTree* InLogicTree)
{
    if (!AIStub || !InLogicTree)
    {
        return;
    }
    AIStub->Test_LogicTree = InLogicTree;
    OstraGenericTree::PrepareTree(*InLogicTree);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (UOstraAITestController* Test = AI ? AI->GetTestController() : nullptr)
    {
        // The reset must come before the start, because it sets the start time back to -1. It
        // follows PrepareTree, so steps recorded up to then are dropped.
        Test->ResetTest();
        Test->StartTest();
    }
}

void UOstraAITestBlueprintFunctionLibrary::Test_StopLogicTreeTest(UOstraAIStub* AIStub)
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (UOstraAITestController* Test = AI ? AI->GetTestController() : nullptr)
    {
        Test->StopTest();
        Test->ResetTest();
    }
}

void UOstraAITestBlueprintFunctionLibrary::Test_KillStub(UOstraAIStub* AIStub)
{
    if (AIStub && AIStub->IsReady())
    {
        // The death is requested as a dynamic action carrying the Died reaction tag; no health
        // value is changed here. A null stub or one that is not ready is left alone.
        AIStub->PerformDynamicAction(FGameplayTagContainer(TAG_OstraAI_Action_Reaction_Died));
    }
}
