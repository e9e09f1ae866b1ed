#pragma once
// The material parameters of characters: which shader effect each parameter drives, how it fades, and when it is
// cleared. The project settings name the one config every character's material parameters component loads.
#include "Content/CurveTable.h"
#include "Content/DataAsset.h"
#include "Object/ObjectMacros.h"

#include <map>

// A shader effect of a character's meshes; the value is also the index of the custom-primitive-data float it
// drives. Requests, increases and clears take only 0 to 14.
QS_ENUM(ECharacterMaterialParamType, uint8, BloodDrink = 0, BloodTears = 1, BloodVeins = 2, BloodBoil = 3, VFX_Reserved_00 = 15,
        VFX_Reserved_01 = 16, VFX_Reserved_02 = 17, VFX_Reserved_03 = 18, VFX_Reserved_04 = 19, VFX_Reserved_05 = 20, VFX_Reserved_06 = 21,
        VFX_Reserved_07 = 22, VFX_Reserved_08 = 23, VFX_Reserved_09 = 24, Mask_Reserved_00 = 25, Mask_Reserved_01 = 26, Mask_Reserved_02 = 27,
        Mask_Reserved_03 = 28, Mask_Reserved_04 = 29, CharacterMask_Body = 30, CharacterMask_Gauntlets = 31, CharacterMask_GarmentMask = 32,
        CharacterMask_Reserved3 = 33, CharacterMask_Reserved4 = 34, CharacterMask_Reserved5 = 35, Max = 36)

namespace ECharacterMaterialParamLimits
{
// The first of the reserved parameters (VFX_Reserved_00), which requests cannot address.
constexpr ECharacterMaterialParamType ReservedParameters = ECharacterMaterialParamType::VFX_Reserved_00;
constexpr uint8 HighestRequestable = 14;
} // namespace ECharacterMaterialParamLimits

struct FCharacterMaterialParamConfig
{
    QS_STRUCT(FCharacterMaterialParamConfig)
    // Shown to designers; the component drives the parameter's own index.
    int32 PrimitiveDataIndex = 0;
    // Seconds to fall from 1 to 0 once the requests are released; 0 or less falls at once.
    float FadeOutTime = 0.0f;
    // When set, the meshes get this curve at 1 - value instead of the value.
    FCurveTableRowHandle ValueOverTime;
    bool bClearOnDialogueStarted = false;
    bool bClearOnDayTimeChanged = false;
};

class UCharacterMaterialParamsConfig : public UPrimaryDataAsset
{
    QS_CLASS(UCharacterMaterialParamsConfig, UPrimaryDataAsset)
public:
    std::map<ECharacterMaterialParamType, FCharacterMaterialParamConfig> ParamsConfig;

    // The parameter's entry; null when the config has none.
    const FCharacterMaterialParamConfig* Find(ECharacterMaterialParamType Param) const
    {
        const auto Found = ParamsConfig.find(Param);
        return Found == ParamsConfig.end() ? nullptr : &Found->second;
    }
};
