#pragma once
// Painted foliage of one kind: the kind is the component's, shared by all its instances. No behaviour of its own.
#include "Framework/InstancedStaticMeshComponent.h"
#include "OstraFoliageTypes.h"

class UOstraFoliageHierarchicalInstancedStaticMeshComponent : public UHierarchicalInstancedStaticMeshComponent
{
    QS_CLASS(UOstraFoliageHierarchicalInstancedStaticMeshComponent, UHierarchicalInstancedStaticMeshComponent)
public:
    EOstraFoliageMetadataType MetadataId = EOstraFoliageMetadataType::None;
};
