#pragma once
// One montage request while its animations load and play; the focus-abilities service keeps it.
#include "FocusAbilitiesTypes.h"
#include "Object/Object.h"

class ULoadedMontageParameters : public UObject
{
    QS_CLASS(ULoadedMontageParameters, UObject)
public:
    FPlayFocusAbilityMontageParameters Data;
};
