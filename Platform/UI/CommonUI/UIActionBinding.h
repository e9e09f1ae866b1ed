#pragma once
// A UI action binding: a widget's handler of an action of the UI, triggered by the action's key while the widget is in
// the active widget tree (the action router, CommonUIActionRouterBase.h, has the rules). The action is a row of the
// toolkit's action tables (its keys per device and its hold time) or an enhanced-input action (the keys the player's
// mappings give it now).
#include "Content/DataTable.h"
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Framework/InputCoreTypes.h"
#include "Object/WeakObjectPtr.h"

class UCommonUIActionRouterBase;
class UInputAction;
class UWidget;

struct FBindUIActionArgs
{
    FBindUIActionArgs(const FDataTableRowHandle& InActionTableRow, TDelegate<void()> InOnExecuteAction)
        : ActionTableRow(InActionTableRow), OnExecuteAction(std::move(InOnExecuteAction))
    {
    }
    FBindUIActionArgs(const UInputAction* InInputAction, TDelegate<void()> InOnExecuteAction)
        : InputAction(InInputAction), OnExecuteAction(std::move(InOnExecuteAction))
    {
    }

    FDataTableRowHandle ActionTableRow;
    const UInputAction* InputAction = nullptr;
    // IE_Pressed: the press (or, for a row with a hold time, the completed hold) triggers; IE_Released: the release.
    EInputEvent KeyEvent = EInputEvent::IE_Pressed;
    // Routed whenever its widget is live and its screen active, not only in the active widget tree.
    bool bIsPersistent = false;
    // The key goes no further (no later binding, not the game) once this binding took it.
    bool bConsumeInput = true;
    bool bDisplayInActionBar = true;
    // Shown instead of the action's own name; empty for none.
    FText OverrideDisplayName;
    TDelegate<void()> OnExecuteAction;
    // A hold's progress, 0 to 1, every frame while the key is held (0 again when it is let go early).
    TDelegate<void(float)> OnHoldActionProgressed;
};

// Names a registered binding; invalid once it is removed (by Unregister, or with its widget).
class FUIActionBindingHandle
{
public:
    FUIActionBindingHandle() = default;

    bool IsValid() const;
    // Removes the binding; nothing for an invalid handle.
    void Unregister();
    // The name it shows: the override, else the action's.
    FText GetDisplayName() const;
    void SetDisplayName(const FText& DisplayName);
    const UWidget* GetBoundWidget() const;
    int32 GetRegistrationId() const { return RegistrationId; }
    bool operator==(const FUIActionBindingHandle& Other) const { return RegistrationId == Other.RegistrationId; }

private:
    friend class UCommonUIActionRouterBase;
    FUIActionBindingHandle(int32 InId, UCommonUIActionRouterBase* InRouter);

    int32 RegistrationId = 0;
    TWeakObjectPtr<UCommonUIActionRouterBase> Router;
};
