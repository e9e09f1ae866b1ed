#pragma once
// The base of an AI definition: a data asset that says what a kind of NPC's AI is made of. Declared here with
// nothing of its own until the platform's AI layer provides it.
#include "Content/DataAsset.h"

class UAIDefinition : public UDataAsset
{
    QS_CLASS(UAIDefinition, UDataAsset)
};
