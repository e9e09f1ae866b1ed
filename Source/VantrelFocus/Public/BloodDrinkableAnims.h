#pragma once
// The animations of drinking blood from one kind of victim.
#include "Content/DataAsset.h"

class UBloodDrinkableAnims : public UDataAsset
{
    QS_CLASS(UBloodDrinkableAnims, UDataAsset)
};
