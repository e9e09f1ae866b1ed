#pragma once
// A decal projected from its component along X over the surfaces in its box. Nothing is drawn: it keeps its size,
// its colour parameter and how often its render state was marked dirty, for tests to read.
#include "Core/Color.h"
#include "Framework/SceneComponent.h"

class UMaterialInterface;

class UDecalComponent : public USceneComponent
{
    QS_CLASS(UDecalComponent, USceneComponent)
public:
    // Half the projection box's size: X the depth of the projection, Y and Z the decal's width and height.
    FVector DecalSize{128.0, 256.0, 256.0};
    void SetDecalSize(const FVector& Size) { DecalSize = Size; }
    // The colour the decal material reads.
    FLinearColor DecalColor{1.0f, 1.0f, 1.0f, 1.0f};
    void SetDecalColor(const FLinearColor& Color) { DecalColor = Color; }
    UMaterialInterface* DecalMaterial = nullptr;
    void MarkRenderStateDirty() { ++RenderStateDirtyCount; }
    int32 RenderStateDirtyCount = 0;
};
