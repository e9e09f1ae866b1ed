/*
 * Formats messages and passes them to the module that reports them, which is looked up by name and
 * remembered between calls. The other entry points end in the two-argument ReportMessage, which
 * drops the text when reporting is off or no module is found.
 */
#include "LogicTree/OstraAILogicTreeReporting.h"

#include "OstraAIModule.h"
#include "Core/Tasks.h"

#include <cstdarg>

namespace OstraAILogicTree
{
namespace
{
// The sink found by name, kept until the module manager's set of modules changes.
struct FReportSinkCache
{
    FOstraAIModule* Module = nullptr;
    bool bLookedUp = false;
    FDelegateHandle ChangedHandle;

    FOstraAIModule* Get()
    {
        if (!ChangedHandle.IsValid())
        {
            ChangedHandle = FModuleManager::Get().OnModulesChanged().AddLambda([this](FName) {
                Module = nullptr;
                bLookedUp = false;
            });
        }
        if (!bLookedUp)
        {
            // Only the game thread may load the module; other threads use one already loaded.
            FModuleManager& Manager = FModuleManager::Get();
            IModuleInterface* Found = FGameThreadQueue::IsInGameThread() ? Manager.LoadModule("OstraAI") : Manager.GetModule("OstraAI");
            Module = dynamic_cast<FOstraAIModule*>(Found);
            // A failed lookup is not remembered, so the next message tries again. A module of
            // another type is remembered as null.
            bLookedUp = Found != nullptr;
        }
        return Module;
    }
};

FReportSinkCache& SinkCache()
{
    // Never deleted, because the handler registered in Get captures this and may be called until
    // the process ends.
    static FReportSinkCache* Cache = new FReportSinkCache;
    return *Cache;
}
} // namespace

void ReportMessage(const FString& Message, bool bReport)
{
    if (!bReport)
    {
        return;
    }
    if (FOstraAIModule* Module = SinkCache().Get())
    {
        Module->ReportMessage(FText::FromString(Message));
    }
}

void ReportMessage(const FString& Message) { ReportMessage(Message, true); }

void ReportMessagef(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    const FString Text = QS::VPrintf(Format, Args);
    va_end(Args);
    ReportMessage(Text, true);
}
} // namespace OstraAILogicTree
