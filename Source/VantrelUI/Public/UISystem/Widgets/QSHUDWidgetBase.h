#pragma once
// A HUD screen whose input actions open windows (each on its layer, handed a start-up tag) or tabs of the hub. The
// bindings are made once, when the widget is initialised; a bound window opens only while
// IsBoundWindowActionInputAllowed lets its setup through. Game thread only.
#include "Content/DataTable.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "UI/CommonUI/UIActionBinding.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

#include <functional>
#include <vector>

class UCommonUserWidget;

// A window that an input action opens: WindowClass pushed onto TargetLayer, handed LaunchArgumentTag when made.
struct FBoundWindowSetup
{
    QS_STRUCT(FBoundWindowSetup)
    FBoundWindowSetup();
    FDataTableRowHandle ActionHandle;
    FGameplayTag TargetLayer;
    FGameplayTag LaunchArgumentTag;
    TSoftClassPtr<UQSActivatableWidget> WindowClass;
};

// A hub tab that an input action opens.
struct FBoundHUBTabSetup
{
    QS_STRUCT(FBoundHUBTabSetup)
    FDataTableRowHandle ActionHandle;
    FGameplayTag TargetTab;
};

// The binding helper the HUD widgets share: for every setup whose action names a row and whose class is set, one
// binding (on the press, consuming it, not in the action bar) that pushes the class asynchronously onto the setup's
// layer of the owner's front end, the player's input held meanwhile, and hands the new window the launch tag when it
// is made. Allowed, when given, is asked at every press. Answers the bindings made.
std::vector<FUIActionBindingHandle> RegisterBoundWindowBindings(UCommonUserWidget& Owner, const std::vector<FBoundWindowSetup>& Setups,
                                                                std::function<bool(const FBoundWindowSetup&)> Allowed = {});
// Opens the setup's window as its binding does; false when the setup has no class or the owner no front end.
bool OpenBoundWindow(const UObject& Owner, const FBoundWindowSetup& Setup);

class UQSHUDWidgetBase : public UQSActivatableWidget
{
    QS_CLASS(UQSHUDWidgetBase, UQSActivatableWidget)
public:
    std::vector<FBoundWindowSetup> BoundWindows;
    std::vector<FBoundHUBTabSetup> BoundHUBTabs;

    // Whether a press of the setup's action opens its window now. Every press by default.
    virtual bool IsBoundWindowActionInputAllowed(const FBoundWindowSetup& Setup) const { return true; }

protected:
    void NativeOnInitialized() override;
};
