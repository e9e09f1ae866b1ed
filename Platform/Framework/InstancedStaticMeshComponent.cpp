#include "Framework/InstancedStaticMeshComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInstancedStaticMeshComponent, "Engine", [](auto& C) { QS_PROPERTY(C, PerInstanceTransforms); })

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
        Local.Scale3D = FVector(Scale.X != 0.0 ? Wanted.X / Scale.X : 0.0, Scale.Y != 0.0 ? Wanted.Y / Scale.Y : 0.0, Scale.Z != 0.0 ? Wanted.Z / Scale.Z : 0.0);
        PerInstanceTransforms.push_back(Local);
    }
    return int32(PerInstanceTransforms.size()) - 1;
}

bool UInstancedStaticMeshComponent::GetInstanceTransform(int32 InstanceIndex, FTransform& OutTransform, bool bWorldSpace) const
{
    if (InstanceIndex < 0 || size_t(InstanceIndex) >= PerInstanceTransforms.size())
    {
        return false;
    }
    OutTransform = PerInstanceTransforms[size_t(InstanceIndex)];
    if (bWorldSpace)
    {
        OutTransform = OutTransform * GetComponentTransform();
    }
    return true;
}
