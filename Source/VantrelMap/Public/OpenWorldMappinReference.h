#pragma once
// A quest's mappin reference to one authored open-world point: the reference names the point's kind.
#include "MappinSource.h"
#include "OpenWorldContent.h"

class UOpenWorldMappinReference : public UQuestMappinReference
{
    QS_CLASS(UOpenWorldMappinReference, UQuestMappinReference)
public:
    // The kind's name of the referenced point; None when the row names none or the point is not found.
    void GetMappinReference(FName& OutReference) const override;

    FOpenWorldMappinRow OpenWorldMappinRow;
};
