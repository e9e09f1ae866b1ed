#pragma once
// A material that a mesh is drawn with. Nothing is drawn; meshes keep which material they were given.
#include "Object/Object.h"

class UMaterialInterface : public UObject
{
    QS_CLASS(UMaterialInterface, UObject)
};
