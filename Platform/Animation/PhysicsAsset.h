#pragma once
// The physics bodies of a skeletal mesh: per bone, simple shapes placed relative to that bone.
//
//   {"Class": "PhysicsAsset", "SkeletalBodySetups": [{"BoneName": "pelvis",
//    "AggGeom": {"SphylElems": [{"Radius": 15, "Length": 20}]}}]}
//
// A body takes spheres, boxes and capsules; a body without a bone, a second body on one bone or a broken shape is
// refused on load. The mesh that uses the asset refuses bodies on bones its skeleton lacks.
#include "Core/Color.h"
#include "Framework/BodySetup.h"
#include "Object/Object.h"

class USkeletalMeshComponent;

struct FSkeletalBodySetup
{
    QS_STRUCT(FSkeletalBodySetup)
    FName BoneName;
    FKAggregateGeom AggGeom;
};

class UPhysicsAsset : public UObject
{
    QS_CLASS(UPhysicsAsset, UObject)
public:
    std::vector<FSkeletalBodySetup> SkeletalBodySetups;

    const FSkeletalBodySetup* FindBody(FName BoneName) const;
    FString Validate() const;
};

// Records the shapes of the mesh's physics asset at their bones' current world transforms as debug shapes; nothing
// for a mesh without one.
void DrawDebugPhysicsBodies(const USkeletalMeshComponent* Mesh, const FColor& Color);
