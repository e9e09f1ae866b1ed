#pragma once
// The common UI toolkit's user widget: the base of its screens and buttons. It registers UI action bindings with its
// player's action router (CommonUIActionRouterBase.h) and keeps their handles; they are removed with the widget.
#include "UI/CommonUI/UIActionBinding.h"
#include "UI/UserWidget.h"

#include <vector>

class UCommonUserWidget : public UUserWidget
{
    QS_CLASS(UCommonUserWidget, UUserWidget)
public:
    // The invalid handle (with a warning) when the router refuses the binding or the widget has no player's router.
    FUIActionBindingHandle RegisterUIActionBinding(const FBindUIActionArgs& Args);
    void RemoveActionBinding(FUIActionBindingHandle Handle);
    void RemoveAllActionBindings();
    const std::vector<FUIActionBindingHandle>& GetActionBindings() const { return ActionBindings; }

protected:
    void OnLiveChanged(bool bNowLive) override;
    void BeginDestroy() override;

private:
    std::vector<FUIActionBindingHandle> ActionBindings;
};
