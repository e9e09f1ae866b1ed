#pragma once
// A naked body: the leader skeleton, the body-part meshes, the beard and eyebrow grooms, optional animation classes,
// capsule size and scale. Every appearance names one; the appearance component applies it.
#include "Appearance/AppearanceTypes.h"
#include "Content/DataAsset.h"
#include "Object/SubclassOf.h"

class UAnimInstance;

class UCharacterBodyPreset : public UDataAsset
{
    QS_CLASS(UCharacterBodyPreset, UDataAsset)
public:
    // The skeleton mesh that drives the body parts.
    TSoftObjectPtr<USkeletalMesh> LeaderPoseMesh;
    std::map<EBodyMeshType, FBodyMesh> Meshes;
    std::map<EBodyGroomType, FBodyGroom> Grooms;
    bool bOverrideBodyAnimInstance = false;
    UClass* BodyOverrideAnimInstanceClass = nullptr;
    bool bOverrideHeadAnimInstance = false;
    UClass* HeadOverrideAnimInstanceClass = nullptr;
    // Capsule in cm, applied when bOverrideCapsuleSize (the cinematic height is data only).
    bool bOverrideCapsuleSize = false;
    float CapsuleHalfHeight = 96.0f;
    float CinematicCapsuleHalfHeight = 96.0f;
    float CapsuleRadius = 42.0f;
    // Extra height of the mesh above the capsule's bottom, in cm, when bExtraMeshZOffset.
    bool bExtraMeshZOffset = false;
    float MeshZOffset = 0.0f;
    // Scale of the whole body (times the owner's multiplier, at least 0.1); the cinematic scale is data only.
    float BodyScale = 1.0f;
    float CinematicBodyScale = 1.0f;
};
