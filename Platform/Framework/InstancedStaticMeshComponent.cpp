/*
 * Stores the instances of a mesh component as component-space transforms and converts world-space
 * ones on the way in and out. Adding in world space divides out the component's transform of that
 * moment, while reading composes with its current one, by a separate route if either side is
 * mirrored. An instance is known only by its place in PerInstanceTransforms.
 */
#include "Framework/InstancedStaticMeshComponent.h"
#include "Object/ClassRegistration.h"

#include "Framework/StaticMesh.h"

QS_IMPLEMENT_CLASS(UInstancedStaticMeshComponent, "Engine", [](auto& C) { QS_PROPERTY(C, PerInstanceTransforms); })
QS_IMPLEMENT_CLASS(UHierarchicalInstancedStaticMeshComponent, "Engine")

namespace
{
// Tests for an odd count of negative axes: (-1, 1, 1) is mirrored, (-1, -1, 1) is not, since two
// flips equal a half turn.
bool IsMirrored(const FVector& Scale) { return ((Scale.X < 0.0) != (Scale.Y < 0.0)) != (Scale.Z < 0.0); }

// Local then Parent through the axes the two carry an instance's X, Y and Z onto: the signed scales multiply, and
// the rotation is the one left after those are divided out (inverted when that is no rotation at all).
FTransform ComposeMirrored(const FTransform& Local, const FTransform& Parent)
{
    FTransform Result;
    Result.Translation = Parent.TransformPosition(Local.Translation);
    Result.Scale3D = Local.Scale3D * Parent.Scale3D;
    FVector Axes[3] = {FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)};
    const double Scales[3] = {Result.Scale3D.X, Result.Scale3D.Y, Result.Scale3D.Z};
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        // Dividing by the signed scale takes the flip back out: a local scale of (-1, 1, 1) under
        // an identity parent carries X to (-1, 0, 0), and dividing by -1 restores (1, 0, 0), so
        // the flip stays in Scale3D alone.
        const FVector Carried = Parent.TransformVector(Local.TransformVector(Axes[Axis]));
        Axes[Axis] = Scales[Axis] != 0.0 ? Carried / Scales[Axis] : FVector();
    }
    if (Axes[0].Cross(Axes[1]).Dot(Axes[2]) < 0.0)
    {
        for (FVector& Axis : Axes)
        {
            Axis = -Axis;
        }
    }
    Result.Rotation = FQuat::FromAxes(Axes[0], Axes[1], Axes[2]);
    return Result;
}
} // namespace

int32 UInstancedStaticMeshComponent::AddInstance(const FTransform& InstanceTransform, bool bWorldSpace)
{
    if (!bWorldSpace)
    {
        PerInstanceTransforms.push_back(InstanceTransform);
    }
    else
    {
        // World = local then component: local = world then the component's inverse.
        const FTransform Component = GetComponentTransform();
        FTransform Local = InstanceTransform;
        Local.Translation = Component.InverseTransformPosition(InstanceTransform.Translation);
        Local.Rotation = Component.Rotation.Inverse() * InstanceTransform.Rotation;
        const FVector& Scale = Component.Scale3D;
        const FVector& Wanted = InstanceTransform.Scale3D;
        // A component scale of 2 and a wanted 3 store 1.5. An axis the component flattens to 0
        // stores 0, as no local scale could bring the wanted size back.
        Local.Scale3D = FVector(Scale.X != 0.0 ? Wanted.X / Scale.X : 0.0, Scale.Y != 0.0 ? Wanted.Y / Scale.Y : 0.0, Scale.Z != 0.0 ? Wanted.Z / Scale.Z : 0.0);
        PerInstanceTransforms.push_back(Local);
    }
    return int32(PerInstanceTransforms.size()) - 1;
}

bool UInstancedStaticMeshComponent::GetInstanceTransform(int32 InstanceIndex, FTransform& OutTransform, bool bWorldSpace) const
{
    // On failure OutTransform is left as the caller passed it.
    if (InstanceIndex < 0 || size_t(InstanceIndex) >= PerInstanceTransforms.size())
    {
        return false;
    }
    OutTransform = PerInstanceTransforms[size_t(InstanceIndex)];
    if (bWorldSpace)
    {
        const FTransform Component = GetComponentTransform();
        OutTransform = IsMirrored(OutTransform.Scale3D) || IsMirrored(Component.Scale3D) ? ComposeMirrored(OutTransform, Component) : OutTransform * Component;
    }
    return true;
}

bool UInstancedStaticMeshComponent::RemoveInstance(int32 InstanceIndex)
{
    if (InstanceIndex < 0 || size_t(InstanceIndex) >= PerInstanceTransforms.size())
    {
        return false;
    }
    // Removing 1 of four instances renumbers 2 and 3 as 1 and 2, so remove several from the
    // highest index down.
    PerInstanceTransforms.erase(PerInstanceTransforms.begin() + InstanceIndex);
    return true;
}

FSoftObjectPath UInstancedStaticMeshComponent::GetStaticMeshPath() const { return GetStaticMesh() ? FSoftObjectPath(GetStaticMesh()) : FSoftObjectPath(); }
