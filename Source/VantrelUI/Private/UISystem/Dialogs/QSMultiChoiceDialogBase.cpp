/*
 * Builds a dialog with a button for each entry of the descriptor and reports the index of the
 * clicked one through a callback. SetupDialog fills the box and stores the callback; a click runs
 * Choose, which closes the dialog and then answers. ButtonEntries keeps the created buttons in
 * order, for the first focus and for unbinding when the dialog is deactivated or set up again.
 */
#include "UISystem/Dialogs/QSMultiChoiceDialogBase.h"
#include "UISystem/Dialogs/MultiChoiceDialogDescriptor.h"
#include "UISystem/Widgets/QSButtonBase.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonRichTextBlock.h"
#include "UI/DynamicEntryBox.h"

QS_IMPLEMENT_CLASS(UQSMultiChoiceDialogBase, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET(C, RichText_Description);
    QS_BIND_WIDGET(C, EntryBox_ButtonBox);
})

void UQSMultiChoiceDialogBase::SetupDialog(const UMultiChoiceDialogDescriptor* Descriptor, TDelegate<void(int32)> ResultCallback)
{
    ClearButtons();
    if (RichText_Description)
    {
        RichText_Description->SetText(Descriptor ? Descriptor->Header : FText());
    }
    if (EntryBox_ButtonBox && Descriptor)
    {
        for (size_t Index = 0; Index < Descriptor->ButtonActions.size(); ++Index)
        {
            auto* Button = EntryBox_ButtonBox->CreateEntry<UQSButtonBase>();
            if (!Button)
            {
                continue;
            }
            Button->SetButtonText(Descriptor->ButtonActions[Index]);
            // Index counts ButtonActions, not ButtonEntries: if the second of three buttons cannot
            // be created, the third still answers 2.
            Button->OnClicked.AddWeakLambda(this, [this, Index](UCommonButtonBase*) { Choose(int32(Index)); });
            ButtonEntries.push_back(Button);
        }
    }
    Callback = std::move(ResultCallback);
}

void UQSMultiChoiceDialogBase::Choose(int32 Index)
{
    // Taking the callback out first means a second click finds nothing bound, and a callback
    // stored by a new SetupDialog during the answer is not overwritten here.
    TDelegate<void(int32)> Answer = std::move(Callback);
    Callback.Unbind();
    DeactivateWidget();
    Answer.ExecuteIfBound(Index);
}

UWidget* UQSMultiChoiceDialogBase::NativeGetDesiredFocusTarget() const
{
    return ButtonEntries.empty() ? nullptr : ButtonEntries.front();
}

void UQSMultiChoiceDialogBase::NativeOnDeactivated()
{
    Super::NativeOnDeactivated();
    ClearButtons();
}

void UQSMultiChoiceDialogBase::ClearButtons()
{
    for (UQSButtonBase* Button : ButtonEntries)
    {
        if (Button)
        {
            Button->OnClicked.RemoveAll(this);
        }
    }
    ButtonEntries.clear();
    if (EntryBox_ButtonBox)
    {
        EntryBox_ButtonBox->Reset(true);
    }
}
