#pragma once
// What a multi-choice dialog shows: a header and one labelled choice per entry, answered by the choice's index.
#include "Core/Text.h"
#include "Object/Object.h"

#include <vector>

class UMultiChoiceDialogDescriptor : public UObject
{
    QS_CLASS(UMultiChoiceDialogDescriptor, UObject)
public:
    FText Header;
    std::vector<FText> ButtonActions;
};
