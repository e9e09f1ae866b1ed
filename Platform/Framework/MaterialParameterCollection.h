#pragma once
// A collection of named material parameters shared by many materials; values are kept, nothing is rendered.
#include "Object/Object.h"

#include <map>

class UMaterialParameterCollection : public UObject
{
    QS_CLASS(UMaterialParameterCollection, UObject)
public:
    // Default values of the scalar parameters by name.
    std::map<FName, float> ScalarParameters;
};
