/*
 * Ties input actions to windows and hub tabs according to configured rows.
 * RegisterBoundWindowBindings makes a binding from each usable window row; when the action fires,
 * OpenBoundWindow asks the frontend to push the window class onto its layer and passes the launch
 * tag once the widget exists. The HUD widget does this for its own rows at initialization and adds
 * bindings that launch the hub on a given tab.
 */
#include "UISystem/Widgets/QSHUDWidgetBase.h"
#include "UISystem/HUBManagerSubystem.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonUserWidget.h"

QS_IMPLEMENT_STRUCT(FBoundWindowSetup, "VantrelUI", [](auto& S) {
    QS_PROPERTY(S, ActionHandle);
    QS_PROPERTY(S, TargetLayer);
    QS_PROPERTY(S, LaunchArgumentTag);
    QS_PROPERTY(S, WindowClass);
})
QS_IMPLEMENT_STRUCT(FBoundHUBTabSetup, "VantrelUI", [](auto& S) {
    QS_PROPERTY(S, ActionHandle);
    QS_PROPERTY(S, TargetTab);
})
QS_IMPLEMENT_CLASS(UQSHUDWidgetBase, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, BoundWindows);
    QS_PROPERTY(C, BoundHUBTabs);
})

FBoundWindowSetup::FBoundWindowSetup() : TargetLayer(TAG_UI_Layer_Menu) {}

// True means that the push was requested, not that the window is open, because the push is
// asynchronous. False means there is no window class or no frontend.
bool OpenBoundWindow(const UObject& Owner, const FBoundWindowSetup& Setup)
{
    UUIFrontend* Frontend = Setup.WindowClass.IsNull() ? nullptr : UUIFrontend::GetFrontend(&Owner);
    if (!Frontend)
    {
        return false;
    }
    // Copied, because the push may end after Setup is gone.
    const FGameplayTag LaunchTag = Setup.LaunchArgumentTag;
    Frontend->PushWidgetClassAsync(Setup.TargetLayer, true, TSoftClassPtr<UCommonActivatableWidget>(Setup.WindowClass.ToSoftObjectPath()),
                                   [LaunchTag](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
                                       // Acts at the Created stage alone, so the tag is set once.
                                       // A widget that is not a UQSActivatableWidget opens without
                                       // it.
                                       if (auto* Window = Stage == EWidgetPushStage::Created ? Cast<UQSActivatableWidget>(Widget) : nullptr)
                                       {
                                           Window->SetInitialArguments(LaunchTag);
                                       }
                                   });
    return true;
}

std::vector<FUIActionBindingHandle> RegisterBoundWindowBindings(UCommonUserWidget& Owner, const std::vector<FBoundWindowSetup>& Setups,
                                                                std::function<bool(const FBoundWindowSetup&)> Allowed)
{
    std::vector<FUIActionBindingHandle> Handles;
    for (const FBoundWindowSetup& Setup : Setups)
    {
        // Skipped rows add no handle, so the positions in the returned list need not match those
        // in Setups.
        if (Setup.ActionHandle.IsNull() || Setup.WindowClass.IsNull())
        {
            continue;
        }
        TWeakObjectPtr<UCommonUserWidget> WeakOwner(&Owner);
        // The lambda owns copies of the row and the predicate, so the caller's list may change
        // later. The owner is held weakly and looked up when the action fires.
        FBindUIActionArgs Args(Setup.ActionHandle, TDelegate<void()>::CreateLambda([WeakOwner, Setup, Allowed] {
                                   const UCommonUserWidget* Live = WeakOwner.Get();
                                   // Asked each time the action fires, not at registration, so the
                                   // answer can follow the current state. An empty predicate
                                   // allows everything.
                                   if (Live && (!Allowed || Allowed(Setup)))
                                   {
                                       OpenBoundWindow(*Live, Setup);
                                   }
                               }));
        Args.bDisplayInActionBar = false;
        Handles.push_back(Owner.RegisterUIActionBinding(Args));
    }
    return Handles;
}

void UQSHUDWidgetBase::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    // The predicate captures this directly. That holds because the binding checks its weak pointer
    // to the same widget before asking the predicate.
    RegisterBoundWindowBindings(*this, BoundWindows, [this](const FBoundWindowSetup& Setup) { return IsBoundWindowActionInputAllowed(Setup); });
    for (const FBoundHUBTabSetup& Setup : BoundHUBTabs)
    {
        if (Setup.ActionHandle.IsNull())
        {
            continue;
        }
        // The tag is copied, so the lambda does not depend on the row.
        const FGameplayTag Tab = Setup.TargetTab;
        FBindUIActionArgs Args(Setup.ActionHandle, TDelegate<void()>::CreateWeakLambda(this, [this, Tab] { UHUBManagerSubystem::LaunchHUB(this, Tab); }));
        Args.bDisplayInActionBar = false;
        RegisterUIActionBinding(Args);
    }
}
