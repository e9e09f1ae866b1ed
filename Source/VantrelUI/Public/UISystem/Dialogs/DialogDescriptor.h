#pragma once
// What a dialog of the front end shows: a title, a message and the options the player picks from, each answered by
// its index.
#include "Core/Text.h"
#include "Object/Object.h"

#include <vector>

struct FDialogOption
{
    QS_STRUCT(FDialogOption)
    FText Label;
};

class UDialogDescriptor : public UObject
{
    QS_CLASS(UDialogDescriptor, UObject)
public:
    // A yes-or-no question: option 0 confirms, option 1 declines. Made in the outer (the transient package without one).
    static UDialogDescriptor* CreateConfirmationDialog(UObject* Outer, const FText& Title, const FText& Message);

    FText Header;
    FText Body;
    std::vector<FDialogOption> Options;
};
