/*
 * Opens the pause menu when the configured pause action is tapped, not held. Two bindings on the
 * same table row work as a pair: the press stores its time, and the release measures against it.
 * Neither consumes its input, so other handlers can still see the key, and UnbindFromPauseAction
 * drops both together.
 */
#include "UISystem/Widgets/PausableActivatableWidget.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "Core/Log.h"
#include "Core/PlatformTime.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPausableActivatableWidget, "VantrelUI")

QS_DEFINE_LOG_CATEGORY(LogPausableWidget, Log);

void UPausableActivatableWidget::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    const FDataTableRowHandle& PauseRow = GetDefault<UVantrelUISettings>()->PauseActionHandle;
    if (PauseRow.IsNull())
    {
        return;
    }
    // An unset handle has returned silently above; one that is set but names a missing row is a
    // mistake in the data, so it is logged.
    if (!PauseRow.DataTable || !PauseRow.DataTable->FindRowUnchecked(PauseRow.RowName))
    {
        QS_LOG(LogPausableWidget, Warning, "%s: the pause action row \"%s\" names no row; %s binds no pause action", __func__,
               PauseRow.RowName.ToString().c_str(), GetName().c_str());
        return;
    }
    FBindUIActionArgs Press(PauseRow, TDelegate<void()>::CreateWeakLambda(this, [this] { HandlePausePressed(); }));
    Press.bConsumeInput = false;
    Press.bDisplayInActionBar = false;
    PressBinding = RegisterUIActionBinding(Press);
    FBindUIActionArgs Release(PauseRow, TDelegate<void()>::CreateWeakLambda(this, [this] { HandlePauseReleased(); }));
    Release.KeyEvent = EInputEvent::IE_Released;
    Release.bConsumeInput = false;
    Release.bDisplayInActionBar = false;
    ReleaseBinding = RegisterUIActionBinding(Release);
}

void UPausableActivatableWidget::UnbindFromPauseAction()
{
    RemoveActionBinding(PressBinding);
    RemoveActionBinding(ReleaseBinding);
    PressBinding = {};
    ReleaseBinding = {};
}

void UPausableActivatableWidget::HandlePausePressed()
{
    bPausePressed = true;
    PausePressTime = FPlatformTime::Seconds();
}

void UPausableActivatableWidget::HandlePauseReleased()
{
    // A release whose press did not arrive here, for instance because the key was already down,
    // has no start time to measure from.
    if (!bPausePressed)
    {
        return;
    }
    bPausePressed = false;
    // A press held for exactly MaxPauseTapSeconds still counts as a tap; anything longer opens
    // nothing.
    if (static_cast<float>(FPlatformTime::Seconds() - PausePressTime) > MaxPauseTapSeconds)
    {
        return;
    }
    if (UUIFrontend* Frontend = UUIFrontend::GetFrontend(this))
    {
        Frontend->ShowPauseMenu();
    }
}
