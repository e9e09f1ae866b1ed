/*
 * Registers the plug-in's module and console variables, and turns a debug break into a flag that
 * TriggerDebugBreak sets and ConsumeDebugBreakTaken collects. The flag does not count: three
 * triggers before one consume read as a single break.
 */
#include "OstraUtils.h"
#include "Core/ConsoleManager.h"
#include "Core/ModuleManager.h"

#include <atomic>

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraUtils)

namespace
{
TAutoConsoleVariable<bool> CVarDebugBreak("ov.debugbreak", false,
                                          "When true, OstraUtils::TriggerDebugBreak functions will cause a breakpoint when executed. When false, nothing happens.");
TAutoConsoleVariable<bool> CVarDebugTimestamp("ov.debug.timestamp", true, "Whether to draw timestamp on screen or not.");
TAutoConsoleVariable<float> CVarDebugTimestampFontSize("ov.debug.timestampfontsize", 20.0f, FConsoleVariableRange{1.0, 1000.0},
                                                       "Size of the timestamp font. Used during widget construction, so requires level restart after changing.");
std::atomic<bool> GDebugBreakTaken{false};
} // namespace

void OstraUtils::TriggerDebugBreak()
{
    // No debugger is attached to a headless run: a break is recorded for the player controller to re-arm.
    if (CVarDebugBreak.GetValueOnAnyThread())
    {
        GDebugBreakTaken.store(true);
    }
}

// Reading and clearing are one atomic step, so a break triggered from another thread is either
// reported now or kept for the next call.
bool OstraUtils::ConsumeDebugBreakTaken() { return GDebugBreakTaken.exchange(false); }
