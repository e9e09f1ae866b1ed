/*
 * Registers a widget's action bindings with its player's router and keeps their handles in
 * ActionBindings, so that destruction can remove them all and a change of liveness can have the
 * routes worked out again.
 */
#include "UI/CommonUI/CommonUserWidget.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/UILog.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UCommonUserWidget, "CommonUI")

FUIActionBindingHandle UCommonUserWidget::RegisterUIActionBinding(const FBindUIActionArgs& Args)
{
    UCommonUIActionRouterBase* Router = UCommonUIActionRouterBase::Get(*this);
    if (!Router)
    {
        QS_LOG(LogUMG, Warning, "RegisterUIActionBinding: %s has no player's action router", GetName().c_str());
        return FUIActionBindingHandle();
    }
    FUIActionBindingHandle Handle = Router->RegisterUIActionBinding(*this, Args);
    if (Handle.IsValid())
    {
        ActionBindings.push_back(Handle);
    }
    return Handle;
}

void UCommonUserWidget::RemoveActionBinding(FUIActionBindingHandle Handle)
{
    // Handle is a copy, so it still names the binding once its entry, matched by registration id,
    // is gone.
    std::erase(ActionBindings, Handle);
    Handle.Unregister();
}

void UCommonUserWidget::RemoveAllActionBindings()
{
    // The member is emptied first, so the loop walks a list that nothing reached from Unregister
    // can change.
    std::vector<FUIActionBindingHandle> Handles;
    Handles.swap(ActionBindings);
    for (FUIActionBindingHandle& Handle : Handles)
    {
        Handle.Unregister();
    }
}

void UCommonUserWidget::OnLiveChanged(bool bNowLive)
{
    UUserWidget::OnLiveChanged(bNowLive);
    if (!ActionBindings.empty())
    {
        UCommonUIActionRouterBase::NotifyBindingsMayHaveChanged();
    }
}

void UCommonUserWidget::BeginDestroy()
{
    RemoveAllActionBindings();
    UUserWidget::BeginDestroy();
}
