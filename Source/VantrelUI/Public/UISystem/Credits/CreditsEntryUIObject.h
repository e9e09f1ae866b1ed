#pragma once
// One line of the rolling credits as the list holds it: the data and the line's index in its entries.
#include "UISystem/Credits/CreditsData.h"
#include "Object/Object.h"

class UCreditsEntryUIObject : public UObject
{
    QS_CLASS(UCreditsEntryUIObject, UObject)
public:
    const UCreditsData* GetCreditsData() const { return CreditsData; }
    // A copy of the line; an empty line when the index lies outside the data (or there is none).
    FCreditsEntry GetEntry() const;
    void SetEntry(const UCreditsData* InData, int32 InIndex)
    {
        CreditsData = InData;
        Index = InIndex;
    }

    const UCreditsData* CreditsData = nullptr;

private:
    int32 Index = -1;
};
