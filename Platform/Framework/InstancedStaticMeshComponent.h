#pragma once
// One static mesh drawn many times: each instance is a transform in the component's space. Nothing is drawn.
#include "Framework/StaticMeshComponent.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class UInstancedStaticMeshComponent : public UStaticMeshComponent
{
    QS_CLASS(UInstancedStaticMeshComponent, UStaticMeshComponent)
public:
    // Answers the new instance's index; bWorldSpace: the transform is in world space.
    int32 AddInstance(const FTransform& InstanceTransform, bool bWorldSpace = false);
    int32 GetInstanceCount() const { return int32(PerInstanceTransforms.size()); }
    // False for an index out of range. In world space a mirrored instance or component (an odd number of negative
    // scale axes) keeps its true rotation and scale signs, which composing rotations and scales apart would lose.
    bool GetInstanceTransform(int32 InstanceIndex, FTransform& OutTransform, bool bWorldSpace = false) const;
    // False for an index out of range; the last instances move down by one.
    bool RemoveInstance(int32 InstanceIndex);
    // The soft path of the drawn mesh (empty without one).
    FSoftObjectPath GetStaticMeshPath() const;

    std::vector<FTransform> PerInstanceTransforms;
};

// Instances kept in a hierarchy of clusters for drawing; the same instances as its base here.
class UHierarchicalInstancedStaticMeshComponent : public UInstancedStaticMeshComponent
{
    QS_CLASS(UHierarchicalInstancedStaticMeshComponent, UInstancedStaticMeshComponent)
};
