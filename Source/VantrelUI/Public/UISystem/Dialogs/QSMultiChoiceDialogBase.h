#pragma once
// The base of the game's multi-choice dialogs: one button per choice of the descriptor, in order; a choice closes the
// dialog and reports its index. Set up again while open, it replaces its choices. Game thread only.
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Core/Delegate.h"

class UCommonRichTextBlock;
class UDynamicEntryBox;
class UMultiChoiceDialogDescriptor;
class UQSButtonBase;

class UQSMultiChoiceDialogBase : public UQSActivatableWidget
{
    QS_CLASS(UQSMultiChoiceDialogBase, UQSActivatableWidget)
public:
    void SetupDialog(const UMultiChoiceDialogDescriptor* Descriptor, TDelegate<void(int32)> ResultCallback);
    // Closes the dialog and reports the choice.
    void Choose(int32 Index);

    UCommonRichTextBlock* RichText_Description = nullptr;
    UDynamicEntryBox* EntryBox_ButtonBox = nullptr;
    // The choices' buttons, in order.
    std::vector<UQSButtonBase*> ButtonEntries;

protected:
    UWidget* NativeGetDesiredFocusTarget() const override;
    void NativeOnDeactivated() override;

private:
    void ClearButtons();

    TDelegate<void(int32)> Callback;
};
