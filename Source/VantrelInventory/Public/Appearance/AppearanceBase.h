#pragma once
// An appearance: the look of a character built from its garments and meshes.
#include "Object/Object.h"

class UAppearanceBase : public UObject
{
    QS_CLASS(UAppearanceBase, UObject)
};
