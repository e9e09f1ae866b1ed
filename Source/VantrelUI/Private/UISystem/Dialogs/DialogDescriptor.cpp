#include "UISystem/Dialogs/DialogDescriptor.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UDialogDescriptor, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, Header);
    QS_PROPERTY(C, Body);
    QS_PROPERTY(C, TimeoutMessage);
    QS_PROPERTY(C, ButtonActions);
    QS_PROPERTY(C, ActionNameOverrides);
    QS_PROPERTY(C, TimeToClose);
})

UDialogDescriptor* UDialogDescriptor::CreateConfirmationDialog(UObject* Outer, const FText& Title, const FText& Message)
{
    auto* Descriptor = NewObject<UDialogDescriptor>(Outer ? Outer : GetTransientPackage());
    Descriptor->Header = Title;
    Descriptor->Body = Message;
    Descriptor->ButtonActions = {EDialogResult::Confirmed, EDialogResult::Cancelled};
    Descriptor->ActionNameOverrides = {{EDialogResult::Confirmed, FText::FromString("Confirm")}, {EDialogResult::Cancelled, FText::FromString("Cancel")}};
    return Descriptor;
}

bool UDialogDescriptor::HasCountdown() const
{
    return std::isfinite(TimeToClose) && TimeToClose > 0.0f;
}
