#pragma once
// The base of an AI definition: a data asset that says what a kind of NPC's AI is made of. The AI plug-in's
// definition derives it; the platform gives it nothing of its own.
#include "Content/DataAsset.h"

class UAIDefinition : public UDataAsset
{
    QS_CLASS(UAIDefinition, UDataAsset)
};
