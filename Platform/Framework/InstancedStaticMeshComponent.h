#pragma once
// One static mesh drawn many times: each instance is a transform in the component's space. Nothing is drawn.
#include "Framework/StaticMeshComponent.h"

#include <vector>

class UInstancedStaticMeshComponent : public UStaticMeshComponent
{
    QS_CLASS(UInstancedStaticMeshComponent, UStaticMeshComponent)
public:
    // Answers the new instance's index; bWorldSpace: the transform is in world space.
    int32 AddInstance(const FTransform& InstanceTransform, bool bWorldSpace = false);
    int32 GetInstanceCount() const { return int32(PerInstanceTransforms.size()); }
    // False for an index out of range.
    bool GetInstanceTransform(int32 InstanceIndex, FTransform& OutTransform, bool bWorldSpace = false) const;

    std::vector<FTransform> PerInstanceTransforms;
};
