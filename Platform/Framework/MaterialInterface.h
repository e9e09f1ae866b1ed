#pragma once
// A material that a mesh is drawn with. Nothing is drawn; meshes keep which material they were given, and dynamic
// instances keep the parameter values code set on them.
#include "Core/Color.h"
#include "Core/Name.h"
#include "Object/Object.h"

#include <map>
#include <optional>
#include <tuple>

class UTexture;

class UMaterialInterface : public UObject
{
    QS_CLASS(UMaterialInterface, UObject)
public:
    // Asks the streamer to keep (or no longer keep) the highest mips of the material's textures in memory. Nothing
    // streams here: the material keeps the last request, for tests.
    void SetForceMipLevelsToBeResident(bool bOverrideForceMiplevelsToBeResident, bool bForceMiplevelsToBeResidentValue, float ForceDuration,
                                       int32 CinematicTextureGroups = 0, bool bFastResponse = false)
    {
        if (bOverrideForceMiplevelsToBeResident)
        {
            bForceMipLevelsResident = bForceMiplevelsToBeResidentValue;
        }
    }
    bool AreMipLevelsForcedResident() const { return bForceMipLevelsResident; }

private:
    bool bForceMipLevelsResident = false;
};

// Which part of a layered material a parameter belongs to.
QS_ENUM(EMaterialParameterAssociation, uint8, LayerParameter, BlendParameter, GlobalParameter)

// A parameter by name, association and layer index (-1 outside layers).
struct FMaterialParameterInfo
{
    FName Name;
    EMaterialParameterAssociation Association = EMaterialParameterAssociation::GlobalParameter;
    int32 Index = -1;

    FMaterialParameterInfo() = default;
    FMaterialParameterInfo(FName InName, EMaterialParameterAssociation InAssociation = EMaterialParameterAssociation::GlobalParameter,
                           int32 InIndex = -1)
        : Name(InName), Association(InAssociation), Index(InIndex)
    {
    }
    bool operator==(const FMaterialParameterInfo& Other) const = default;
    bool operator<(const FMaterialParameterInfo& Other) const
    {
        return std::tie(Name, Association, Index) < std::tie(Other.Name, Other.Association, Other.Index);
    }
};

// A material made at run time from a parent, whose parameters code sets.
class UMaterialInstanceDynamic : public UMaterialInterface
{
    QS_CLASS(UMaterialInstanceDynamic, UMaterialInterface)
public:
    // A new instance of the parent in the outer (the parent's own outer without one); null without a parent.
    static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter);

    UMaterialInterface* Parent = nullptr;
    void SetScalarParameterValue(FName Parameter, float Value) { SetScalarParameterValueByInfo(FMaterialParameterInfo(Parameter), Value); }
    void SetScalarParameterValueByInfo(const FMaterialParameterInfo& Parameter, float Value) { ScalarValues[Parameter] = Value; }
    void SetTextureParameterValue(FName Parameter, UTexture* Value) { SetTextureParameterValueByInfo(FMaterialParameterInfo(Parameter), Value); }
    void SetTextureParameterValueByInfo(const FMaterialParameterInfo& Parameter, UTexture* Value) { TextureValues[Parameter] = Value; }
    void SetVectorParameterValue(FName Parameter, const FLinearColor& Value) { VectorValues[Parameter] = Value; }
    std::optional<FLinearColor> GetVectorParameterValue(FName Parameter) const
    {
        const auto It = VectorValues.find(Parameter);
        return It == VectorValues.end() ? std::nullopt : std::optional<FLinearColor>(It->second);
    }
    const std::map<FName, FLinearColor>& GetVectorParameterValues() const { return VectorValues; }
    // The value code set; none for a parameter never set.
    std::optional<float> GetScalarParameterValue(FName Parameter) const { return GetScalarParameterValueByInfo(FMaterialParameterInfo(Parameter)); }
    std::optional<float> GetScalarParameterValueByInfo(const FMaterialParameterInfo& Parameter) const
    {
        const auto It = ScalarValues.find(Parameter);
        return It == ScalarValues.end() ? std::nullopt : std::optional<float>(It->second);
    }
    std::optional<UTexture*> GetTextureParameterValueByInfo(const FMaterialParameterInfo& Parameter) const
    {
        const auto It = TextureValues.find(Parameter);
        return It == TextureValues.end() ? std::nullopt : std::optional<UTexture*>(It->second);
    }

private:
    std::map<FMaterialParameterInfo, float> ScalarValues;
    std::map<FMaterialParameterInfo, UTexture*> TextureValues;
    std::map<FName, FLinearColor> VectorValues;
};
