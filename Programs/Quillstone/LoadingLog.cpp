/*
 * Takes a snapshot of console variables at the start and compares it at the end, with a line for
 * each change of the loading screen's state in between. StartGame has to run before the first
 * loading screen, or the snapshot would hold values the loading mode has already changed.
 */
#include "LoadingLog.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "OstraLoadingSystem.h"

#include <utility>
#include <vector>

QS_DEFINE_LOG_CATEGORY(LogQuillstoneLoading, Log);

namespace
{
// Each loading variable with its value before the first screen.
std::vector<std::pair<FString, FString>> GLoadingStartValues;
} // namespace

void QuillstoneLoadingLog::StartGame(UGameInstance* GameInstance)
{
    UOstraLoadingSystem* Loading = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr;
    if (!Loading)
    {
        return;
    }
    GLoadingStartValues.clear();
    for (const auto& [Name, Value] : UOstraLoadingSystem::GetLoadingConsoleVariables())
    {
        // A variable that is not registered at this point is left out, and Report neither checks
        // nor counts it.
        if (const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name))
        {
            GLoadingStartValues.emplace_back(Name, Variable->GetString());
        }
    }
    Loading->LoadingScreenStateChanged.AddLambda([](ELoadingScreenState State) {
        QS_LOG(LogQuillstoneLoading, Display, "Loading screen: %s", StaticEnum<ELoadingScreenState>()->GetNameStringByValue(int64(State)).c_str());
    });
}

void QuillstoneLoadingLog::Report()
{
    FString Changed;
    for (const auto& [Name, Value] : GLoadingStartValues)
    {
        const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
        // Values are compared as text. With A recorded as 1 and now 0, and B no longer registered,
        // the line ends in "A=0, B=missing".
        if (!Variable || Variable->GetString() != Value)
        {
            Changed += (Changed.empty() ? "" : ", ") + Name + "=" + (Variable ? Variable->GetString() : FString("missing"));
        }
    }
    if (Changed.empty())
    {
        QS_LOG(LogQuillstoneLoading, Display, "Loading variables: all %d back to their start-up values", int32(GLoadingStartValues.size()));
    }
    else
    {
        QS_LOG(LogQuillstoneLoading, Display, "Loading variables: not back: %s", Changed.c_str());
    }
}
