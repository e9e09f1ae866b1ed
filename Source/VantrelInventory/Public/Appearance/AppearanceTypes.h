#pragma once
// The records of the appearance data model: slots, body parts, limbs, the garment rows of the appearance table and
// the rows of the regional and quality replacement tables. Values of the enumerations are stored in content.
#include "OstraBlueprintFunctionLibrary.h"
#include "Audio/AkAudioType.h"
#include "Content/DataTable.h"
#include "Core/Math.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UAppearanceBase;
class UGroomAsset;
class UGroomBindingAsset;
class UItemClothingDataAsset;
class UMaterialInterface;
class USkeletalMesh;

// The clothing slots; Headgear to Feet share their numbers with the equipment slots Head to Feet.
QS_ENUM(EAppearanceSlot, uint8, Invalid = 0, Headgear = 1, Torso = 2, Legs = 3, Gauntlets = 4, Feet = 5)
// One body part, as a single bit (masks combine them; a combination names no part).
QS_ENUM(EBodyMeshType, uint8, Invalid = 0, Hair = 1, Head = 2, Beard = 4, Torso = 8, Hands = 16, Legs = 32, Feet = 64, Eyebrows = 128)
QS_ENUM(EBodyGroomType, uint8, Invalid = 0, Beard = 1, Eyebrows = 2)
QS_ENUM(EDismemberLimb, uint8, Head = 0, LeftHand = 1, RightHand = 2, LeftLeg = 3, RightLeg = 4)
QS_ENUM(EAppearanceQualityLevelOverride, uint8, None = 0, Performance = 1, Balanced = 2, Quality = 3)
QS_ENUM(EGarmentMeshType, uint8, SkeletalMesh = 0, ClothAsset = 1)
// Bits of a garment's mask of other garments it hides.
QS_ENUM(EGarmentHideMask, uint8, None = 0, Gauntlet_Left = 1, Gauntlet_Right = 2, Reserved0 = 4, Reserved1 = 8, Reserved2 = 16, Reserved3 = 32,
        Reserved4 = 64, Reserved5 = 128)

// The slots in the order garments are chosen.
inline constexpr EAppearanceSlot AppearanceSlotOrder[] = {EAppearanceSlot::Headgear, EAppearanceSlot::Torso, EAppearanceSlot::Legs,
                                                           EAppearanceSlot::Gauntlets, EAppearanceSlot::Feet};
// Every body-part value in declaration order, Invalid first.
inline constexpr EBodyMeshType BodyMeshTypeOrder[] = {EBodyMeshType::Invalid, EBodyMeshType::Hair,  EBodyMeshType::Head,
                                                       EBodyMeshType::Beard,   EBodyMeshType::Torso, EBodyMeshType::Hands,
                                                       EBodyMeshType::Legs,    EBodyMeshType::Feet,  EBodyMeshType::Eyebrows};

// How a severed limb is thrown.
struct FDismembermentForceParams
{
    QS_STRUCT(FDismembermentForceParams)
    // Launch direction; in the limb's own frame when bRelativeToLimb.
    FVector LimbVelocityVector{1.0, 0.0, 0.0};
    // Launch strength, a velocity change in cm/s along the negated direction.
    float VelocityImpulse = 500.0f;
    bool bRelativeToLimb = true;
};

// One garment mesh with the body masks handed to the materials.
struct FAppearanceMesh
{
    QS_STRUCT(FAppearanceMesh)
    // EBodyMeshType bits hidden under the garment, and whose shadow is hidden.
    uint8 BodyHideMask = 0;
    uint8 BodyShadowHideMask = 0;
    // Arm, torso and leg section bits the materials cut away.
    uint8 ArmBodyMask = 0;
    uint8 TorsoBodyMask = 0;
    uint8 LegBodyMask = 0;
    // EGarmentHideMask bits of other garments hidden by this one.
    uint8 GarmentHideMask = 0;
    // Gauntlet variant; 255 means none.
    uint8 GauntletIndex = 255;
    TSoftObjectPtr<USkeletalMesh> Mesh;
    // Material overrides by slot.
    std::vector<TSoftObjectPtr<UMaterialInterface>> OverrideMaterials;
};

// A row of the appearance table: the garment that shows a clothing item on a body.
struct FAppearanceClothingUnitRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FAppearanceClothingUnitRow, FTableRowBase)
    EAppearanceSlot Slot = EAppearanceSlot::Invalid;
    FAppearanceMesh Mesh;
    UItemClothingDataAsset* Item = nullptr;
    UAkSwitchValue* AudioSwitch = nullptr;
    std::vector<UAkSwitchValue*> AdditionalAudioSwitches;
    // The garment changes the voice-over (a helmet).
    bool AffectsAudioVoiceover = false;
};

// A regional replacement: appearances of the localization id are swapped in the listed product regions.
struct FAppearanceLocalizationOverride : public FTableRowBase
{
    QS_DERIVED_STRUCT(FAppearanceLocalizationOverride, FTableRowBase)
    FGameplayTag LocalizationID;
    bool bReplacesNudity = false;
    std::vector<EOstraSKURegion> ApplyInRegions;
    UAppearanceBase* ReplacementAppearance = nullptr;
};

// Lower-quality meshes of one garment mesh, by quality level.
struct FAppearanceMeshQualityOverride : public FTableRowBase
{
    QS_DERIVED_STRUCT(FAppearanceMeshQualityOverride, FTableRowBase)
    TSoftObjectPtr<USkeletalMesh> SourceAsset;
    std::map<EAppearanceQualityLevelOverride, TSoftObjectPtr<USkeletalMesh>> ReplacementMeshes;
};

// A garment row of the appearance table by name; no name, or a name the table lacks, is no row.
struct FAppearanceUnitHandle
{
    QS_STRUCT(FAppearanceUnitHandle)
    FName RowName;
};

// A body part's mesh and its material overrides by slot.
struct FBodyMesh
{
    QS_STRUCT(FBodyMesh)
    TSoftObjectPtr<USkeletalMesh> Mesh;
    std::vector<TSoftObjectPtr<UMaterialInterface>> OverrideMaterials;
};

// A hair-strand groom and its binding to the head mesh.
struct FBodyGroom
{
    QS_STRUCT(FBodyGroom)
    TSoftObjectPtr<UGroomAsset> Groom;
    TSoftObjectPtr<UGroomBindingAsset> Binding;
};
