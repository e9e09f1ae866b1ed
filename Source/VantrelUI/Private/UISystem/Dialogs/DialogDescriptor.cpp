#include "UISystem/Dialogs/DialogDescriptor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FDialogOption, "VantrelUI", [](auto& S) { QS_PROPERTY(S, Label); })
QS_IMPLEMENT_CLASS(UDialogDescriptor, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, Header);
    QS_PROPERTY(C, Body);
    QS_PROPERTY(C, Options);
})

UDialogDescriptor* UDialogDescriptor::CreateConfirmationDialog(UObject* Outer, const FText& Title, const FText& Message)
{
    auto* Descriptor = NewObject<UDialogDescriptor>(Outer ? Outer : GetTransientPackage());
    Descriptor->Header = Title;
    Descriptor->Body = Message;
    Descriptor->Options = {FDialogOption{FText::FromString("Confirm")}, FDialogOption{FText::FromString("Cancel")}};
    return Descriptor;
}
