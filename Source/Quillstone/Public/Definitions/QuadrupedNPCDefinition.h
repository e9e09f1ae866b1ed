#pragma once
// The definition of a four-legged creature: its mesh and alternates, anim class, scale and capsule.
#include "Definitions/VantrelNPCDefinition.h"

class UAnimInstance;
class USkeletalMesh;

class UQuadrupedNPCDefinition : public UVantrelNPCDefinition
{
    QS_CLASS(UQuadrupedNPCDefinition, UVantrelNPCDefinition)
public:
    TSoftClassPtr<UAnimInstance> AnimClass;
    TSoftObjectPtr<USkeletalMesh> CharacterMesh;
    // Looks a stub may draw instead of CharacterMesh.
    std::vector<TSoftObjectPtr<USkeletalMesh>> AlternateMeshes;
    float CharacterScale = 1.0f;
    float CapsuleHalfHeight = 0.0f;
    float CapsuleRadius = 0.0f;
    FName InteractionAttachSocketName;

    bool GetCapsuleHalfHeightForStub(const UActorStub& Stub, float& OutHalfHeight) const override;
    // Draws the stub's appearance id anew, 0 .. the number of alternate meshes, from the shared generator.
    void ApplyToStub(UActorStub& Stub) const override;
    void ApplyToPawn(APawn& Pawn, UActorStub* Stub) const override;
    void GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const override;

    // Id 0 (or no stub) is CharacterMesh, k >= 1 the alternate at (k - 1) mod N; CharacterMesh without alternates.
    TSoftObjectPtr<USkeletalMesh> GetMeshForStub(const UActorStub* Stub) const;
};
