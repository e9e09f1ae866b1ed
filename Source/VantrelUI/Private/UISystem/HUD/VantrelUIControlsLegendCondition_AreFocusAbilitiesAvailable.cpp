/*
 * A controls legend condition that holds while the world's HUD manager reports focus abilities as
 * available. InitializeCondition subscribes to the manager's change event, DeinitializeCondition
 * removes that binding, and EvaluateCondition asks the manager afresh.
 */
#include "UISystem/HUD/VantrelUIControlsLegendCondition_AreFocusAbilitiesAvailable.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FVantrelUIControlsLegendCondition_AreFocusAbilitiesAvailable, "VantrelUI")

namespace
{
UHUDManagerSubsystem* LegendHudManager(const UWorld* World) { return World ? World->GetSubsystem<UHUDManagerSubsystem>() : nullptr; }
} // namespace

void FVantrelUIControlsLegendCondition_AreFocusAbilitiesAvailable::InitializeCondition(UWorld* World)
{
    if (UHUDManagerSubsystem* Hud = LegendHudManager(World))
    {
        // The world is captured weakly, but the lambda also holds a plain this pointer, so
        // DeinitializeCondition must run before the condition is destroyed or moved.
        TWeakObjectPtr<UWorld> WeakWorld(World);
        // The event's value is ignored: the condition asks the manager again.
        Handle = Hud->OnFocusAbilitiesAvailableChangedNative.AddLambda([this, WeakWorld](bool) { RefreshCondition(WeakWorld.Get()); });
    }
}

void FVantrelUIControlsLegendCondition_AreFocusAbilitiesAvailable::DeinitializeCondition(UWorld* World)
{
    if (UHUDManagerSubsystem* Hud = LegendHudManager(World); Hud && Handle.IsValid())
    {
        Hud->OnFocusAbilitiesAvailableChangedNative.Remove(Handle);
    }
}

bool FVantrelUIControlsLegendCondition_AreFocusAbilitiesAvailable::EvaluateCondition(UWorld* World) const
{
    const UHUDManagerSubsystem* Hud = LegendHudManager(World);
    // Without a world or manager the answer is false, whereas the manager itself answers true when
    // the fact is missing.
    return Hud && Hud->GetAreFocusAbilitiesAvailable();
}
