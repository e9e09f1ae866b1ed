/*
 * Defines the plugin's console variables, a process-wide flag that follows one of them, and the
 * module's message report. ov.ai.Subsystem is mirrored into GOstraAIReportsOn, once at start-up
 * and then through a change callback, so that a reader can test an atomic instead of asking the
 * console variable. Two logic-tree settings write into plain int32 globals instead. ReportMessage
 * logs a message and keeps the latest ones in a bounded queue.
 */
#include "OstraAIModule.h"
#include "OstraAIConsoleVariables.h"

QS_IMPLEMENT_MODULE(FOstraAIModule, OstraAI)

QS_DEFINE_LOG_CATEGORY(LogOstraAI, Log);

namespace
{
// A scoped enum does not turn into a number by itself, so the cast is made once here and the
// variables below share it.
constexpr uint32 Cheat = static_cast<uint32>(EConsoleVariableFlags::Cheat);
}

TAutoConsoleVariable<int32> CVarOstraAISubsystem("ov.ai.Subsystem", 0, "Enable Ostra AI Subsystem.\n<=0: off\n  1: on");
// Constant-initialised: it already holds false before dynamic initialisers run, including the one
// below that stores into it.
constinit std::atomic<bool> GOstraAIReportsOn{false};
namespace
{
// After the variable: one translation unit initialises in order of definition.
[[maybe_unused]] const bool bReportsSwitchBound = [] {
    // Relaxed order is enough, as the flag stands alone and publishes no other data. The values 0
    // and -1 give false, 1 and 2 give true.
    CVarOstraAISubsystem->OnChanged().AddLambda([](IConsoleVariable* Variable) { GOstraAIReportsOn.store(Variable->GetInt() >= 1, std::memory_order_relaxed); });
    // The callback tells of later changes alone, so the value held at start-up is copied by hand.
    // Without this, a variable already at 1 would leave the flag false.
    GOstraAIReportsOn.store(CVarOstraAISubsystem.GetValueOnGameThread() >= 1, std::memory_order_relaxed);
    return true;
}();
} // namespace
// From here to ov.ai.ST.Debug the variables are display switches, off by default and flagged
// Cheat, unlike ov.ai.Subsystem above.
TAutoConsoleVariable<int32> CVarOstraAIRegistration("ov.ai.Registration", 0, "Show AI Stubs Registration Info.\n<=0: off\n  1: on",
                                                    Cheat);
TAutoConsoleVariable<int32> CVarOstraAIDebugNames("ov.ai.Names", 0, "Show AI names.\n<=0: off\n  1: on", Cheat);
TAutoConsoleVariable<int32> CVarOstraAIDebugAnimations("ov.ai.Animations", 0, "Show AI animations.\n<=0: off\n  1: on", Cheat);
TAutoConsoleVariable<int32> CVarOstraAIDebugActions("ov.ai.Actions", 0, "Show AI actions.\n<=0: off\n  1: on", Cheat);
TAutoConsoleVariable<int32> CVarOstraAIDebugServices("ov.ai.Services", 0, "Show AI Services.\n<=0: off\n  1: on", Cheat);
TAutoConsoleVariable<int32> CVarOstraAIDebugLT("ov.ai.LT", 0, "Show LT Service Debug.\n<=0: off\n  1: on", Cheat);
TAutoConsoleVariable<int32> CVarOstraAIDebugInfo("ov.ai.DebugInfo", 0, "Show AI Debug Info.\n<=0: off\n  1: on", Cheat);
TAutoConsoleVariable<int32> CVarOstraAIDebugST("ov.ai.ST.Debug", 0, "Show debug for AI StateTree.\n<=0: off\n  1: on", Cheat);
// The console variable below is bound to this integer and writes into it, so the integer has to
// live as long as the variable does.
int32 GOstraAILTSetSuspension = 0;
FAutoConsoleVariableRef CVarOstraAILTSetSuspension("ov.ai.LT.SetSuspension", GOstraAILTSetSuspension,
                                                   "Sets Ostra AI Logic Tree in suspension mode.\n<=0: off (running)\n  1: on (suspended)");
int32 GOstraAILTSetTestMode = 0;
FAutoConsoleVariableRef CVarOstraAILTSetTestMode("ov.ai.LT.SetTestMode", GOstraAILTSetTestMode, "Sets Ostra AI Logic Tree in test mode.\n<=0: off\n  1: on");
TAutoConsoleVariable<int32> CVarAsyncPathfindingEnabled(
    "ov.ai.eqs.AsyncPathfinding.Enabled", 1,
    "Enables UOstraAIEnvQueryTest_AsyncPathfinding. PathCost/PathLength use async; PathExist always uses the engine test. Zero disables async.");
// Read by the reactions, the spline following, the logic-tree debugging and the asynchronous path queries as they come.
TAutoConsoleVariable<int32> CVarOstraAIReactions("ov.ai.Reactions", 1, "Show AI Reactions Info.\n<=0: off\n  1: on", Cheat);
TAutoConsoleVariable<int32> CVarOstraAIReactionsShowLineTrace("ov.ai.Reactions.Condition.ShowLineTrace", 0, "Show AI Reactions Info.\n<=0: off\n  1: on", Cheat);
TAutoConsoleVariable<int32> CVarOstraAISplineMovement("ov.ai.SplineMovement", 0, "Show spline movement debug spheres.\n<=0: off\n  1: on", Cheat);
TAutoConsoleVariable<int32> CVarOstraAILTDebugLogCallstackHistory("ov.ai.LT.DebugLogCallstackHistory", 0,
                                                                  "Enable Ostra AI Logic Tree Debug Mode.\n<=0: off\n  1: on");
TAutoConsoleVariable<int32> CVarOstraAILTDebugLogMode(
    "ov.ai.LT.DebugLogMode", 0,
    "Enable Ostra AI Logic Tree Debug Mode.\n<=0: off\n  1: all without tick  2: all with tick  3: simple without tick  4: simple with tick");
TAutoConsoleVariable<int32> CVarOstraAILTDebugMessages("ov.ai.LT.DebugMessages", 0, "Enable Ostra AI Logic Tree Debug Messages.\n<=0: off\n  1: on");
TAutoConsoleVariable<int32> CVarAsyncPathfindingMaxGlobalRequests("ov.ai.eqs.AsyncPathfinding.MaxGlobalRequests", 24,
                                                                  "Maximum number of active async EQS path requests per world.");
TAutoConsoleVariable<float> CVarAsyncPathfindingOrphanTimeout("ov.ai.eqs.AsyncPathfinding.OrphanTimeout", 10.0f, FConsoleVariableRange{0.0, 3600.0}, "Timeout before cached requests are aborted [s].");
TAutoConsoleVariable<float> CVarOstraAIReactToDeadBodiesDistance("ov.ai.OstraAI.ReactToDeadBodiesDistance", 15000.0f, FConsoleVariableRange{0.0, 10000000.0},
                                                                 "Distance (to the Player) bellow which AI reacts to found dead bodies");

void FOstraAIModule::ReportMessage(const FText& Message)
{
    QS_LOG(LogOstraAI, Warning, "%s", Message.ToString().c_str());
    // The oldest message goes before the new one comes, so the queue does not outgrow
    // MaxKeptReports. With a limit of 3 and A, B, C kept, reporting D leaves B, C, D. The log line
    // above is written either way.
    if (Reports.size() == MaxKeptReports)
    {
        Reports.pop_front();
    }
    Reports.push_back(Message.ToString());
}
