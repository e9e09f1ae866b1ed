#pragma once
// A material that a mesh is drawn with. Nothing is drawn; meshes keep which material they were given, and dynamic
// instances keep the parameter values code set on them.
#include "Core/Name.h"
#include "Object/Object.h"

#include <map>
#include <optional>

class UMaterialInterface : public UObject
{
    QS_CLASS(UMaterialInterface, UObject)
};

// A material made at run time from a parent, whose parameters code sets (made by the mesh that draws it).
class UMaterialInstanceDynamic : public UMaterialInterface
{
    QS_CLASS(UMaterialInstanceDynamic, UMaterialInterface)
public:
    UMaterialInterface* Parent = nullptr;
    void SetScalarParameterValue(FName Parameter, float Value) { ScalarValues[Parameter] = Value; }
    // The value code set; none for a parameter never set.
    std::optional<float> GetScalarParameterValue(FName Parameter) const
    {
        const auto It = ScalarValues.find(Parameter);
        return It == ScalarValues.end() ? std::nullopt : std::optional<float>(It->second);
    }

private:
    std::map<FName, float> ScalarValues;
};
