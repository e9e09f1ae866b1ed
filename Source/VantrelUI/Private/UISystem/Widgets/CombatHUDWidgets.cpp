/*
 * Registers three combat HUD widgets and implements the target indicator and the focus widget. The
 * indicator follows two sources: a user setting that decides whether the middle marker stands
 * alone, and the board of the observed stub, whose icon type it mirrors. The focus widget
 * registers its select and cancel actions through BindInput. Both keep the handles of their
 * bindings, so that a new target or a repeated call replaces the old binding instead of adding to
 * it.
 */
#include "UISystem/Widgets/CombatFocusWidgetBase.h"
#include "UISystem/Widgets/CombatTargetIndicatorBase.h"
#include "UISystem/Widgets/CombatWarningAttackBase.h"

#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraGameUserSettings.h"
#include "UISystem/HUD/CombatHUDSignals.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UCombatTargetIndicatorBase, "VantrelUI")
QS_IMPLEMENT_CLASS(UCombatWarningAttackBase, "VantrelUI")
QS_IMPLEMENT_CLASS(UCombatFocusWidgetBase, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, SelectActionHandle);
    QS_PROPERTY(C, CancelActionHandle);
})

namespace
{
UOstraGameUserSettings* IndicatorUserSettings()
{
    return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
}
} // namespace

void UCombatTargetIndicatorBase::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    const UWorld* World = GetWorld();
    // Without an owning player, a world and the combat signals, the indicator neither reads the
    // setting nor listens for its changes.
    if (!GetOwningPlayer() || !World || !Cast<ICombatHUDSignals>(World->GetSubsystemBase(UCombatHUDSignals::StaticClass())))
    {
        return;
    }
    UOstraGameUserSettings* Settings = IndicatorUserSettings();
    if (!Settings)
    {
        return;
    }
    // A missing value counts as markers off: the middle marker alone.
    float Stored = 0.0f;
    Settings->GetSetting(EOstraSetting::Game_Difficulty_CombatDirectionMarkers, Stored);
    // A stored 0 gives the middle marker alone and a stored 1 gives the direction markers; the
    // tolerance treats a tiny remainder as 0.
    ApplyDirectionMarkersSetting(std::fabs(Stored) <= 1e-8f);
    SettingsHandle = Settings->OnSettingChangedNative.AddScopedUObject(this, &UCombatTargetIndicatorBase::OnSettingChanged);
}

void UCombatTargetIndicatorBase::BeginDestroy()
{
    UnbindObservedStub();
    SettingsHandle.Reset();
    Super::BeginDestroy();
}

void UCombatTargetIndicatorBase::ApplyDirectionMarkersSetting(bool bMiddleOnly)
{
    // The state can just be toggled, so it is compared first. Applying the same value twice would
    // otherwise flip the display back.
    if (bMiddleOnly != GetShowsOnlyMiddleIndicator())
    {
        ToggleShowOnlyMiddleIndicator();
    }
}

void UCombatTargetIndicatorBase::OnSettingChanged(EOstraSetting Setting, float Value, EOstraSettingChangeMode Mode)
{
    if (Setting == EOstraSetting::Game_Difficulty_CombatDirectionMarkers)
    {
        ApplyDirectionMarkersSetting(Value == 0.0f);
    }
}

void UCombatTargetIndicatorBase::SetIsAtMinimumScale(bool bAtMinimum)
{
    // Stored before the hook runs, so the hook can read the new value.
    bIsAtMinimumScale = bAtMinimum;
    OnMinimumScaleChanged();
}

void UCombatTargetIndicatorBase::UnbindObservedStub()
{
    // The stub is held weakly and may be gone or have no board. There is then nothing to unbind,
    // and just the handle and the reference are cleared.
    if (UOstraAIStub* Old = ObservedStub.Get(); Old && Old->GetAIBoard())
    {
        Old->GetAIBoard()->Indicator.OnIndicatorIconTypeChanged.Remove(IconTypeHandle);
    }
    IconTypeHandle = {};
    ObservedStub = nullptr;
}

void UCombatTargetIndicatorBase::SetObservedStub(UOstraAIStub* Stub)
{
    // The same stub is skipped only while its binding is valid. A stub that had no board on the
    // first call can be passed again and is bound then.
    if (Stub == ObservedStub.Get() && IconTypeHandle.IsValid())
    {
        return;
    }
    UnbindObservedStub();
    ObservedStub = Stub;
    if (UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr)
    {
        IconTypeHandle = Board->Indicator.OnIndicatorIconTypeChanged.AddUObject(this, &UCombatTargetIndicatorBase::OnObservedStubIconTypeChanged);
    }
    // The event tells of changes alone, so the present icon type is fetched once after binding.
    UpdateIconTypeToMatchObservedStubState();
}

void UCombatTargetIndicatorBase::UpdateIconTypeToMatchObservedStubState()
{
    if (const UOstraAIBoard* Board = ObservedStub.IsValid() ? ObservedStub->GetAIBoard() : nullptr)
    {
        OnObservedStubIconTypeChanged(Board->GetCurrentIndicatorIconType());
    }
}

void UCombatFocusWidgetBase::BindInput()
{
    // The old bindings go first, so calling this again does not register an action twice.
    RemoveActionBinding(SelectBinding);
    RemoveActionBinding(CancelBinding);
    SelectBinding = {};
    CancelBinding = {};
    // An action counts as configured when its table is set and contains the named row; otherwise
    // it stays unbound.
    const auto Names = [](const FDataTableRowHandle& Row) { return Row.DataTable && Row.DataTable->FindRowUnchecked(Row.RowName); };
    if (Names(SelectActionHandle))
    {
        FBindUIActionArgs Select(SelectActionHandle, TDelegate<void()>::CreateWeakLambda(this, [this] { BP_OnActionChosen(); }));
        Select.bConsumeInput = true;
        Select.bDisplayInActionBar = true;
        Select.bIsPersistent = false;
        SelectBinding = RegisterUIActionBinding(Select);
    }
    if (Names(CancelActionHandle))
    {
        FBindUIActionArgs Cancel(CancelActionHandle, TDelegate<void()>::CreateWeakLambda(this, [this] { BP_OnActionCanceled(); }));
        CancelBinding = RegisterUIActionBinding(Cancel);
    }
}
