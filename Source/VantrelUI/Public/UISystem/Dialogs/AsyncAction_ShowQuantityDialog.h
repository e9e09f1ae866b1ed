#pragma once
// The game's "ask for a quantity" node: pushes the settings' QuantityDialogClass onto "UI.Layer.Modal" (input held
// while it loads) and reports the answer with the amount. A dialog that cannot be shown reports (Unknown, 0) at once
// and the action ends; a shown one reports through OnResult and the action stays until it is let go.
#include "UISystem/Dialogs/QuantityDialog.h"
#include "Framework/BlueprintAsyncActionBase.h"
#include "Object/WeakObjectPtr.h"

#include <memory>

class FStreamableHandle;

class UAsyncAction_ShowQuantityDialog : public UBlueprintAsyncActionBase
{
    QS_CLASS(UAsyncAction_ShowQuantityDialog, UBlueprintAsyncActionBase)
public:
    static UAsyncAction_ShowQuantityDialog* ShowQuantityDialog(UObject* InWorldContextObject, const FText& Action, int32 MinQuantity, int32 MaxQuantity,
                                                               int32 CostPerUnit, EUIAudioCategory PopupContext, int32 DiscountedCostPerUnit,
                                                               int32 DiscountedQuantity);

    void Activate() override;

    TMulticastDelegate<void(EDialogResult Result, int32 Quantity)> OnResult;
    TWeakObjectPtr<UObject> WorldContextObject;
    FQuantityDialogDescriptor Descriptor;

private:
    void Fail();

    std::shared_ptr<FStreamableHandle> PushHandle;
};
