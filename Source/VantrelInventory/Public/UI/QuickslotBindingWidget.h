#pragma once
// The screen that puts the selected item into one of the four quick slots: each slot's input binds it, another
// input changes the configuration, and the back input cancels. While it is active its own navigation rules hold
// (no tab, key or stick navigation, so the d-pad chooses slots instead of moving the focus; the gamepad's bottom face
// button accepts and its right one goes back), pushed when it activates and popped when it deactivates. The
// bindings are registered once, when it initialises. Game thread only.
#include "InventoryTypes.h"
#include "Content/DataTable.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

#include <map>
#include <memory>

class FNavigationConfig;
class UInputAction;

struct FQuickslotBindingInfo
{
    QS_STRUCT(FQuickslotBindingInfo)
    FDataTableRowHandle TriggeringInputAction;
    // Preferred over the row when set.
    UInputAction* TriggeringEnhancedInputAction = nullptr;
};

class UQuickslotBindingWidget : public UQSActivatableWidget
{
    QS_CLASS(UQuickslotBindingWidget, UQSActivatableWidget)
public:
    // A slot whose entry names no input is left without one.
    std::map<EQuickslot, FQuickslotBindingInfo> Bindings;
    UInputAction* ChangeConfigEnhancedInputAction = nullptr;
    FDataTableRowHandle CancelActionHandle;

    // The designer's answers to the inputs.
    TMulticastDelegate<void(EQuickslot TargetSlot)> BindItemToQuickslot;
    TMulticastDelegate<void()> Cancel;
    TMulticastDelegate<void()> ChangeConfig;

    const std::shared_ptr<FNavigationConfig>& GetNavigationConfig() const { return NavigationConfig; }
    bool IsNavigationConfigPushed() const { return bNavigationPushed; }

protected:
    void NativeOnInitialized() override;
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;
    // A stick or trigger value that is not a number does nothing here.
    FReply NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent) override;

private:
    std::shared_ptr<FNavigationConfig> NavigationConfig;
    bool bNavigationPushed = false;
};
