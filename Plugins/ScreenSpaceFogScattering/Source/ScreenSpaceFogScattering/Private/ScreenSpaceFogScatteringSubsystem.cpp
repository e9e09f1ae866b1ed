/*
 * Creates the view extension when the subsystem starts and, when it stops, switches the extension
 * off before dropping its own reference.
 */
#include "ScreenSpaceFogScatteringSubsystem.h"
#include "Object/ClassRegistration.h"
#include "ScreenSpaceFogScatteringViewExtension.h"

QS_IMPLEMENT_CLASS(UScreenSpaceFogScatteringSubsystem, "ScreenSpaceFogScattering")

void UScreenSpaceFogScatteringSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UEngineSubsystem::Initialize(Collection);
    ViewExtension = FSceneViewExtensions::NewExtension<FScreenSpaceFogScatteringViewExtension>();
}

void UScreenSpaceFogScatteringSubsystem::Deinitialize()
{
    // Null if Initialize has not run or Deinitialize already has, so a repeated call skips this
    // block. The function must be added before the reset, which gives up the pointer.
    if (ViewExtension)
    {
        // Whoever else holds the extension (the registry does), the renderer stops calling it.
        ViewExtension->IsActiveThisFrameFunctions.push_back(
            [](const ISceneViewExtension*, const FSceneViewExtensionContext&) -> std::optional<bool> { return false; });
        ViewExtension.reset();
    }
    UEngineSubsystem::Deinitialize();
}
