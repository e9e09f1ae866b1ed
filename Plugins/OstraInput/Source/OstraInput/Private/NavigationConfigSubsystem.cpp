/*
 * Keeps the navigation configs that different owners have pushed and gives Slate the one that
 * wins. Push and pop both end in ApplyWinner, which re-sorts the stack and hands its front entry
 * to the application. Both must run on the game thread, as the stack and the push counter have no
 * lock.
 */
#include "NavigationConfigSubsystem.h"
#include "Core/Tasks.h"
#include "Object/ClassRegistration.h"
#include "UI/NavigationConfig.h"
#include "UI/SlateApplication.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UNavigationConfigSubsystem, "OstraInput")

QS_DEFINE_LOG_CATEGORY(LogNavigationConfig, Log);

namespace
{
int32 GNavigationConfigPushCounter = 0;
}

void UNavigationConfigSubsystem::PushNavigationConfig(const std::shared_ptr<FNavigationConfig>& Config, ENavigationConfigPriority Priority)
{
    QS_CHECKF(FGameThreadQueue::IsInGameThread(), "UNavigationConfigSubsystem::PushNavigationConfig off the game thread");
    if (!Config)
    {
        QS_LOG(LogNavigationConfig, Warning, "UNavigationConfigSubsystem::PushNavigationConfig: refused a null navigation config");
        return;
    }
    Stack.push_back({Config, Priority, GNavigationConfigPushCounter++});
    ApplyWinner();
}

void UNavigationConfigSubsystem::PopNavigationConfig(const std::shared_ptr<FNavigationConfig>& Config)
{
    QS_CHECKF(FGameThreadQueue::IsInGameThread(), "UNavigationConfigSubsystem::PopNavigationConfig off the game thread");
    // A config never pushed still re-applies the winner, which takes the application back from a config set around
    // the stack.
    std::erase_if(Stack, [&Config](const FEntry& Entry) { return Entry.Config == Config; });
    ApplyWinner();
}

void UNavigationConfigSubsystem::ApplyWinner()
{
    // The lowest priority value comes first, and among equals the latest push. Priorities 1, 1 and
    // 2 with push numbers 0, 3 and 5 put push 3 in front. Push numbers differ, so the order does
    // not depend on std::sort being stable.
    std::sort(Stack.begin(), Stack.end(), [](const FEntry& A, const FEntry& B) {
        return A.Priority != B.Priority ? A.Priority < B.Priority : A.PushNumber > B.PushNumber;
    });
    // Headless runs without a UI application keep the stack for when one exists.
    if (Stack.empty() || !FSlateApplication::IsInitialized())
    {
        return;
    }
    FSlateApplication& Application = FSlateApplication::Get();
    // Setting the config only when it differs avoids replacing one that is already in use.
    if (Application.GetNavigationConfig() != Stack.front().Config)
    {
        Application.SetNavigationConfig(Stack.front().Config);
    }
}

void UNavigationConfigSubsystem::Deinitialize()
{
    Stack.clear();
    Super::Deinitialize();
}
