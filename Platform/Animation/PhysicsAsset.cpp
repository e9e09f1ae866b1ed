/*
 * Keeps sets of simple collision shapes, each tied to a bone, finds a set by bone name, checks the
 * whole list and draws it at the mesh's current pose. Validate uses FindBody to spot a bone that
 * is used twice, and returns the first problem as text, or an empty string when it finds none.
 * DrawDebugPhysicsBodies reaches the asset through the mesh component and draws the three shape
 * types that Validate lets through.
 */
#include "Animation/PhysicsAsset.h"
#include "Animation/AnimContentValidation.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/StringUtils.h"
#include "Framework/DebugDraw.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FSkeletalBodySetup, "Engine", [](auto& S) {
    QS_PROPERTY(S, BoneName);
    QS_PROPERTY(S, AggGeom);
})
QS_IMPLEMENT_CLASS(UPhysicsAsset, "Engine", [](auto& C) { QS_PROPERTY(C, SkeletalBodySetups); })

const FSkeletalBodySetup* UPhysicsAsset::FindBody(FName BoneName) const
{
    if (BoneName.IsNone())
    {
        return nullptr;
    }
    // The result points into SkeletalBodySetups, so it holds only until that array is changed.
    const auto It = std::find_if(SkeletalBodySetups.begin(), SkeletalBodySetups.end(), [BoneName](const FSkeletalBodySetup& B) { return B.BoneName == BoneName; });
    return It != SkeletalBodySetups.end() ? &*It : nullptr;
}

FString UPhysicsAsset::Validate() const
{
    for (size_t Index = 0; Index < SkeletalBodySetups.size(); ++Index)
    {
        const FSkeletalBodySetup& Body = SkeletalBodySetups[Index];
        const FString Field = QS::Printf("SkeletalBodySetups[%d]", int32(Index));
        if (Body.BoneName.IsNone())
        {
            return Field + ".BoneName: a body needs its bone";
        }
        // FindBody returns the first body on the bone, so another address means an earlier entry
        // has it. With entries 0 and 2 both on one bone, entry 2 is reported. Body must stay a
        // reference, as a copy would never match.
        if (FindBody(Body.BoneName) != &Body)
        {
            return QS::Printf("%s.BoneName: %s has a body already", Field.c_str(), Body.BoneName.ToString().c_str());
        }
        if (!Body.AggGeom.ConvexElems.empty() || !Body.AggGeom.PlaneElems.empty())
        {
            return Field + ".AggGeom: a body takes spheres, boxes and capsules only";
        }
        std::vector<FPhysShape> Shapes;
        Body.AggGeom.GetShapes(Shapes, Field + ".AggGeom");
        FString Problem;
        if (!ValidatePhysShapes(Shapes, Problem))
        {
            return Problem;
        }
    }
    return FString();
}

QS_ANIM_VALIDATED_DOCUMENT(UPhysicsAsset)

void DrawDebugPhysicsBodies(const USkeletalMeshComponent* Mesh, const FColor& Color)
{
    const USkeletalMesh* Asset = Mesh ? Mesh->GetSkeletalMeshAsset() : nullptr;
    const UPhysicsAsset* Physics = Asset ? Asset->GetPhysicsAsset() : nullptr;
    if (!Physics)
    {
        return;
    }
    const UWorld* World = Mesh->GetWorld();
    for (const FSkeletalBodySetup& Body : Physics->SkeletalBodySetups)
    {
        const int32 BoneIndex = Mesh->GetBoneIndex(Body.BoneName);
        // A body on a bone this mesh lacks is skipped and the others are still drawn.
        if (BoneIndex == INDEX_NONE)
        {
            continue;
        }
        const FTransform Bone = Mesh->GetBoneTransform(BoneIndex);
        const FVector Scale = Bone.GetScale3D();
        // A sphere or capsule has a single radius, so the largest axis is used: a scale of (1, 2,
        // -3) gives 3. The absolute value keeps a mirrored bone from producing a negative radius.
        const double MaxScale = std::max({std::abs(Scale.X), std::abs(Scale.Y), std::abs(Scale.Z)});
        std::vector<FPhysShape> Shapes;
        Body.AggGeom.GetShapes(Shapes, FString());
        for (const FPhysShape& Shape : Shapes)
        {
            // The shape's placement is relative to the bone, so it is applied first and the bone's
            // transform second.
            const FTransform Placed = Shape.Local * Bone;
            switch (Shape.Type)
            {
            case FPhysShape::EType::Sphere:
                DrawDebugSphere(World, Placed.GetLocation(), float(Shape.Radius * MaxScale), Color);
                break;
            case FPhysShape::EType::Capsule:
                DrawDebugCapsule(World, Placed.GetLocation(), float(Shape.HalfHeight * MaxScale), float(Shape.Radius * MaxScale), Placed.GetRotation(), Color);
                break;
            case FPhysShape::EType::Box:
            {
                // A box can follow each axis on its own: a half extent of (10, 10, 10) at scale
                // (1, -2, 3) becomes (10, 20, 30).
                const FVector AbsScale(std::abs(Scale.X), std::abs(Scale.Y), std::abs(Scale.Z));
                DrawDebugBox(World, Placed.GetLocation(), Shape.HalfExtent * AbsScale, Placed.GetRotation(), Color);
                break;
            }
            default:
                break; // refused on load
            }
        }
    }
}
