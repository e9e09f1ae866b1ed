/*
 * Describes a skeletal mesh asset to the property system, answers lookups of sockets and physics
 * bodies by name, and checks that the names it holds exist on its skeleton. Validate returns the
 * first problem as text, or an empty string when it finds none.
 */
#include "Animation/SkeletalMesh.h"
#include "Animation/AnimContentValidation.h"
#include "Animation/PhysicsAsset.h"
#include "Animation/Skeleton.h"
#include "Core/StringUtils.h"
#include "Framework/AssetUserData.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FMeshSocket, "Engine", [](auto& S) {
    QS_PROPERTY(S, SocketName);
    QS_PROPERTY(S, BoneName);
    QS_PROPERTY(S, RelativeLocation);
    QS_PROPERTY(S, RelativeRotation);
    QS_PROPERTY(S, RelativeScale);
})
QS_IMPLEMENT_CLASS(USkinnedAsset, "Engine")
QS_IMPLEMENT_CLASS(USkeletalMesh, "Engine", [](auto& C) {
    QS_PROPERTY(C, Skeleton);
    QS_PROPERTY(C, Sockets);
    QS_PROPERTY(C, PhysicsBodyBones);
    QS_PROPERTY(C, PhysicsAsset);
    QS_PROPERTY(C, AssetUserData);
    QS_PROPERTY(C, LODCount);
    QS_PROPERTY(C, PostProcessAnimBlueprint);
    QS_PROPERTY(C, PostProcessAnimBPLODThreshold);
    QS_PROPERTY(C, bHasActiveClothing);
})

const FMeshSocket* USkeletalMesh::FindSocket(FName SocketName) const
{
    if (SocketName.IsNone())
    {
        return nullptr;
    }
    // Where sockets share a name, the earliest in the array is returned. The pointer holds only
    // until Sockets is changed.
    const auto It = std::find_if(Sockets.begin(), Sockets.end(), [SocketName](const FMeshSocket& S) { return S.SocketName == SocketName; });
    return It != Sockets.end() ? &*It : nullptr;
}

bool USkeletalMesh::HasPhysicsBody(FName BoneName) const
{
    // Either source is enough: a bone named in the plain list counts even when the physics asset
    // has no shapes for it.
    return std::find(PhysicsBodyBones.begin(), PhysicsBodyBones.end(), BoneName) != PhysicsBodyBones.end() ||
           (PhysicsAsset && PhysicsAsset->FindBody(BoneName));
}

FString USkeletalMesh::Validate() const
{
    // This comes first because every later check looks bones up through Skeleton.
    if (!Skeleton)
    {
        return "Skeleton: a skeletal mesh needs its skeleton";
    }
    for (size_t Index = 0; Index < Sockets.size(); ++Index)
    {
        const FMeshSocket& Socket = Sockets[Index];
        if (Skeleton->GetBoneIndex(Socket.BoneName) == INDEX_NONE)
        {
            return QS::Printf("Sockets[%d].BoneName: %s is not a bone of the skeleton", int32(Index), Socket.BoneName.ToString().c_str());
        }
        // The composed transform covers location, rotation and scale in one test.
        if (!QSAnim::IsFinite(Socket.GetLocalTransform()))
        {
            return QS::Printf("Sockets[%d]: not finite", int32(Index));
        }
    }
    for (size_t Index = 0; Index < PhysicsBodyBones.size(); ++Index)
    {
        if (Skeleton->GetBoneIndex(PhysicsBodyBones[Index]) == INDEX_NONE)
        {
            return QS::Printf("PhysicsBodyBones[%d]: %s is not a bone of the skeleton", int32(Index), PhysicsBodyBones[Index].ToString().c_str());
        }
    }
    if (PhysicsAsset)
    {
        // The physics asset holds no skeleton of its own, so its bone names can only be compared
        // here, where the mesh supplies one.
        for (const FSkeletalBodySetup& Body : PhysicsAsset->SkeletalBodySetups)
        {
            if (Skeleton->GetBoneIndex(Body.BoneName) == INDEX_NONE)
            {
                return QS::Printf("PhysicsAsset: the body of %s is on no bone of the skeleton", Body.BoneName.ToString().c_str());
            }
        }
    }
    return FString();
}

QS_ANIM_VALIDATED_DOCUMENT(USkeletalMesh)
