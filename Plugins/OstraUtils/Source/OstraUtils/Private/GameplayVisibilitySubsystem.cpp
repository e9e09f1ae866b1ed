/*
 * Switches the rendering of the world off while named blockers are held. Push and pop edit the
 * list and then work the show flag out afresh from all of it, so no separate on/off state can
 * drift. Both do nothing outside the time between Initialize and Deinitialize.
 */
#include "GameplayVisibilitySubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/GameViewportClient.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UGameplayVisibilitySubsystem, "OstraUtils")

namespace
{
const FName NAME_Fade("Fade");
}

void UGameplayVisibilitySubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    VisibilityBlockers.reserve(8);
    bVisibilityServiceActive = true;
}

void UGameplayVisibilitySubsystem::Deinitialize()
{
    bVisibilityServiceActive = false;
    std::vector<FName>().swap(VisibilityBlockers);
}

void UGameplayVisibilitySubsystem::PushVisibilityBlocker(const FName& BlockerName)
{
    if (!bVisibilityServiceActive)
    {
        return;
    }
    VisibilityBlockers.push_back(BlockerName);
    RefreshWorldRendering();
}

void UGameplayVisibilitySubsystem::PopVisibilityBlocker(const FName& BlockerName)
{
    if (!bVisibilityServiceActive)
    {
        return;
    }
    // Removes every entry of that name, so one pop undoes several pushes of it.
    std::erase(VisibilityBlockers, BlockerName);
    RefreshWorldRendering();
}

// Only the oldest blocker counts: Fade followed by another keeps rendering on, the reverse order
// turns it off.
void UGameplayVisibilitySubsystem::RefreshWorldRendering()
{
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = GetGameInstance();
    UGameViewportClient* Viewport = GameInstance ? GameInstance->GetGameViewportClient() : nullptr;
    if (!World || !Viewport)
    {
        return;
    }
    // Names compare without regard to case.
    Viewport->EngineShowFlags.SetRendering(VisibilityBlockers.empty() || VisibilityBlockers.front() == NAME_Fade);
}
