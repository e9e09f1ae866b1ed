#pragma once
// What a message dialog of the front end shows: a title, a message, its answer buttons in order (one per entry of
// ButtonActions; TimedClose and Unknown get none) with their labels, and an optional countdown that closes it with
// TimedClose. Built once by whoever asks and not changed afterwards.
#include "UISystem/Dialogs/DialogTypes.h"
#include "Core/Text.h"
#include "Object/Object.h"

#include <map>
#include <vector>

class UDialogDescriptor : public UObject
{
    QS_CLASS(UDialogDescriptor, UObject)
public:
    // A yes-or-no question: buttons Confirmed ("Confirm") and Cancelled ("Cancel"). Made in the outer (the transient
    // package without one).
    static UDialogDescriptor* CreateConfirmationDialog(UObject* Outer, const FText& Title, const FText& Message);

    FText Header;
    FText Body;
    // Shown with the countdown; {PopupTimeLeft} is the whole seconds left.
    FText TimeoutMessage;
    std::vector<EDialogResult> ButtonActions;
    // A button's label; a result without one gets an empty label.
    std::map<EDialogResult, FText> ActionNameOverrides;
    // Seconds until the dialog closes by itself with TimedClose; 0 or less, or not finite: no countdown.
    float TimeToClose = 0.0f;

    // Whether TimeToClose asks for a countdown.
    bool HasCountdown() const;
};
