#pragma once
// An appearance: a body preset and the garment rows of the five slots (plus two undergarments), with its group for
// the variety reduction and the key of its regional replacement. Immutable at run time.
#include "Appearance/AppearanceTypes.h"
#include "Content/DataAsset.h"

class UCharacterBodyPreset;
class UStaticMesh;

class UAppearanceBase : public UPrimaryDataAsset
{
    QS_CLASS(UAppearanceBase, UPrimaryDataAsset)
public:
    // Key of a regional replacement.
    FGameplayTag LocalizationID;
    // Appearances of one tag form a group that the variety reduction thins.
    FGameplayTag AppearanceGroupTag;
    UCharacterBodyPreset* BodyPreset = nullptr;
    FAppearanceUnitHandle Headgear;
    FAppearanceUnitHandle Torso;
    FAppearanceUnitHandle Legs;
    FAppearanceUnitHandle Gauntlets;
    FAppearanceUnitHandle Feet;
    // Shown in the torso and legs slots when no garment is worn there.
    FAppearanceUnitHandle TorsoUndergarment;
    FAppearanceUnitHandle LegsUndergarment;
    // Severed-limb mesh per limb.
    std::map<EDismemberLimb, TSoftObjectPtr<UStaticMesh>> DismembermentMeshes;

    // True with the body preset's capsule half height when it overrides the capsule; false otherwise (the out value
    // untouched).
    virtual bool GetCapsuleHalfHeightOverride(float& OutHalfHeight) const;

    // The first FAppearanceClothingUnitRow of the table in row order with the slot, the garment mesh path and the
    // override materials (element by element) of Mesh; masks and gauntlet index are not compared.
    static bool DoesAppearanceTableContainMesh(const UDataTable* Table, EAppearanceSlot Slot, const FAppearanceMesh& Mesh, FName& OutName);
};
