#pragma once
// A skinned mesh asset: its skeleton, its sockets and which bones carry a physics body. Nothing is drawn.
//
//   {"Class": "SkeletalMesh", "Skeleton": "/Game/Anim/SK_Test", "Sockets": [{"SocketName": "hand_socket",
//    "BoneName": "hand", "RelativeLocation": [10, 0, 0]}], "PhysicsBodyBones": ["pelvis"],
//    "PhysicsAsset": "/Game/Anim/PA_Test"}
//
// A socket or physics body on a bone the skeleton lacks, or a mesh without a skeleton, is refused on load.
#include "Core/Math.h"
#include "Object/Object.h"

class USkeleton;
class UAssetUserData;
class UPhysicsAsset;

struct FMeshSocket
{
    QS_STRUCT(FMeshSocket)
    FName SocketName;
    FName BoneName;
    FVector RelativeLocation;
    FRotator RelativeRotation;
    FVector RelativeScale{1.0, 1.0, 1.0};

    // The socket relative to its bone.
    FTransform GetLocalTransform() const { return FTransform(RelativeRotation, RelativeLocation, RelativeScale); }
};

// A mesh asset that skins to bones (skeletal meshes; garments are chosen by it).
class USkinnedAsset : public UObject
{
    QS_CLASS(USkinnedAsset, UObject)
};

class USkeletalMesh : public USkinnedAsset
{
    QS_CLASS(USkeletalMesh, USkinnedAsset)
public:
    USkeleton* Skeleton = nullptr;
    std::vector<FMeshSocket> Sockets;
    // Bones with a physics body (ragdoll and closest-bone queries that need a body).
    std::vector<FName> PhysicsBodyBones;
    // The bodies' shapes, where the mesh has them; its bones carry a physics body as well.
    UPhysicsAsset* PhysicsAsset = nullptr;
    std::vector<UAssetUserData*> AssetUserData;
    // Levels of detail the mesh has (at least 1).
    int32 LODCount = 1;
    // An anim class run after the main animation on this mesh (a garment's own dynamics), and the level of detail
    // from which it no longer runs (-1: at every level).
    UClass* PostProcessAnimBlueprint = nullptr;
    int32 PostProcessAnimBPLODThreshold = -1;
    // The mesh carries clothing that can be simulated.
    bool bHasActiveClothing = false;

    int32 GetLODNum() const { return LODCount < 1 ? 1 : LODCount; }

    USkeleton* GetSkeleton() const { return Skeleton; }
    UPhysicsAsset* GetPhysicsAsset() const { return PhysicsAsset; }
    const FMeshSocket* FindSocket(FName SocketName) const;
    bool HasPhysicsBody(FName BoneName) const;

    FString Validate() const;
};
