/*
 * Registers the reflected structs and classes of the appearance system and implements two small
 * lookups of the appearance asset. The registrations describe data at three levels: rows that tie
 * a garment mesh to a slot and an item, a body preset with meshes and grooms, and the appearance
 * that names both. Appearances refer to garment rows by row name through unit handles, so those
 * rows are resolved elsewhere when an appearance is applied. One lookup reads a capsule height
 * from the preset, the other finds which table row describes a given mesh.
 */
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceSubsystem.h"
#include "Appearance/BarberSubsystem.h"
#include "Appearance/CharacterBodyPreset.h"
#include "Appearance/GlobalAppearanceSettings.h"
#include "Items/ItemClothingDataAsset.h"
#include "Animation/GroomComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Audio/AkAudioType.h"
#include "Core/ModuleManager.h"
#include "Framework/MaterialInterface.h"
#include "Framework/StaticMesh.h"
#include "Object/ClassRegistration.h"

// Implements the module under the same name that the registrations below give as their package.
QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelInventory)

QS_IMPLEMENT_STRUCT(FDismembermentForceParams, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, LimbVelocityVector);
    QS_PROPERTY(S, VelocityImpulse);
    QS_PROPERTY(S, bRelativeToLimb);
})
QS_IMPLEMENT_STRUCT(FAppearanceMesh, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, BodyHideMask);
    QS_PROPERTY(S, BodyShadowHideMask);
    QS_PROPERTY(S, ArmBodyMask);
    QS_PROPERTY(S, TorsoBodyMask);
    QS_PROPERTY(S, LegBodyMask);
    QS_PROPERTY(S, GarmentHideMask);
    QS_PROPERTY(S, GauntletIndex);
    QS_PROPERTY(S, Mesh);
    QS_PROPERTY(S, OverrideMaterials);
})
QS_IMPLEMENT_STRUCT(FAppearanceClothingUnitRow, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, Slot);
    QS_PROPERTY(S, Mesh);
    QS_PROPERTY(S, Item);
    QS_PROPERTY(S, AudioSwitch);
    QS_PROPERTY(S, AdditionalAudioSwitches);
    QS_PROPERTY(S, AffectsAudioVoiceover);
})
QS_IMPLEMENT_STRUCT(FAppearanceLocalizationOverride, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, LocalizationID);
    QS_PROPERTY(S, bReplacesNudity);
    QS_PROPERTY(S, ApplyInRegions);
    QS_PROPERTY(S, ReplacementAppearance);
})
QS_IMPLEMENT_STRUCT(FAppearanceMeshQualityOverride, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, SourceAsset);
    QS_PROPERTY(S, ReplacementMeshes);
})
QS_IMPLEMENT_STRUCT(FAppearanceUnitHandle, "VantrelInventory", [](auto& S) { QS_PROPERTY(S, RowName); })
QS_IMPLEMENT_STRUCT(FBodyMesh, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, Mesh);
    QS_PROPERTY(S, OverrideMaterials);
})
QS_IMPLEMENT_STRUCT(FBodyGroom, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, Groom);
    QS_PROPERTY(S, Binding);
})
QS_IMPLEMENT_CLASS(UCharacterBodyPreset, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, LeaderPoseMesh);
    QS_PROPERTY(C, Meshes);
    QS_PROPERTY(C, Grooms);
    QS_PROPERTY(C, bOverrideBodyAnimInstance);
    QS_PROPERTY(C, BodyOverrideAnimInstanceClass);
    QS_PROPERTY(C, bOverrideHeadAnimInstance);
    QS_PROPERTY(C, HeadOverrideAnimInstanceClass);
    QS_PROPERTY(C, bOverrideCapsuleSize);
    QS_PROPERTY(C, CapsuleHalfHeight);
    QS_PROPERTY(C, CinematicCapsuleHalfHeight);
    QS_PROPERTY(C, CapsuleRadius);
    QS_PROPERTY(C, bExtraMeshZOffset);
    QS_PROPERTY(C, MeshZOffset);
    QS_PROPERTY(C, BodyScale);
    QS_PROPERTY(C, CinematicBodyScale);
})
QS_IMPLEMENT_CLASS(UGlobalAppearanceSettings, "VantrelInventory", [](auto& C) {
    // The settings below take their values from the Game configuration, which is why they are
    // registered as config properties, unlike those of the other types here.
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, DefaultMinLOD);
    QS_CONFIG_PROPERTY(C, CinematicModeForcedLOD);
    QS_CONFIG_PROPERTY(C, PostProcessAnimBlueprintLODThreshold);
    QS_CONFIG_PROPERTY(C, LocalizationRemapTable);
    QS_CONFIG_PROPERTY(C, DismembermentBlockedRegions);
    QS_CONFIG_PROPERTY(C, MeshQualityTable);
})
QS_IMPLEMENT_CLASS(UAppearanceBase, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, LocalizationID);
    QS_PROPERTY(C, AppearanceGroupTag);
    QS_PROPERTY(C, BodyPreset);
    QS_PROPERTY(C, Headgear);
    QS_PROPERTY(C, Torso);
    QS_PROPERTY(C, Legs);
    QS_PROPERTY(C, Gauntlets);
    QS_PROPERTY(C, Feet);
    QS_PROPERTY(C, TorsoUndergarment);
    QS_PROPERTY(C, LegsUndergarment);
    QS_PROPERTY(C, DismembermentMeshes);
})

bool UAppearanceBase::GetCapsuleHalfHeightOverride(float& OutHalfHeight) const
{
    // A preset's capsule size counts only with its override flag set. On false the output is left
    // as it was, so the caller's own height stays valid.
    if (!BodyPreset || !BodyPreset->bOverrideCapsuleSize)
    {
        return false;
    }
    // Reports the ordinary half height, also for presets that hold a different one for cinematics.
    OutHalfHeight = BodyPreset->CapsuleHalfHeight;
    return true;
}

// Searches from a mesh back to its row, in the table's row order, and stops at the first match. If
// two rows hold the same garment, the earlier name is returned.
bool UAppearanceBase::DoesAppearanceTableContainMesh(const UDataTable* Table, EAppearanceSlot Slot, const FAppearanceMesh& Mesh, FName& OutName)
{
    // The rows are read as raw memory and cast below, so the row structure must be the clothing
    // unit row or derive from it. A null table or one without a structure counts as not containing
    // the mesh.
    if (!Table || !Table->GetRowStruct() || !Table->GetRowStruct()->IsChildOf(FAppearanceClothingUnitRow::StaticStruct()))
    {
        return false;
    }
    for (const FName& RowName : Table->GetRowNames())
    {
        const auto* Row = static_cast<const FAppearanceClothingUnitRow*>(Table->FindRowUnchecked(RowName));
        // Slot, mesh reference and override materials must all agree. The same mesh with another
        // set of materials is a different garment, while differences in the hide masks or the item
        // are not looked at.
        if (Row && Row->Slot == Slot && Row->Mesh.Mesh == Mesh.Mesh && Row->Mesh.OverrideMaterials == Mesh.OverrideMaterials)
        {
            // Written on a match only; after false the name has no meaning for the caller.
            OutName = RowName;
            return true;
        }
    }
    return false;
}
