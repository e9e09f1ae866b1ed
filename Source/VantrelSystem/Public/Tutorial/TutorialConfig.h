#pragma once
// The data asset configuring tutorials.
#include "Object/Object.h"

class UTutorialConfig : public UObject
{
    QS_CLASS(UTutorialConfig, UObject)
};
