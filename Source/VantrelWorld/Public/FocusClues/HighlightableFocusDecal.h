#pragma once
// A decal that focus mode reveals: decals cannot use the custom-depth stencil, so the highlight type is handed to the
// decal material as a grey colour (0.25 regular, 0.5 important, 0.75 hostile, 0 none) whenever the focusable refreshes.
#include "Focusable/FocusableTypes.h"
#include "Framework/Actor.h"

#include <vector>

class UDecalComponent;
class UFocusableComponent;
class UMaterialInterface;

class AHighlightableFocusDecal : public AActor
{
    QS_CLASS(AHighlightableFocusDecal, AActor)
public:
    AHighlightableFocusDecal();

    USceneComponent* Root = nullptr;
    UDecalComponent* RealDecal = nullptr;
    UFocusableComponent* FocusableComponent = nullptr;
    double VerticesPerMeter = 20.0;
    double DecalSize = 50.0;
    double ProjectionRange = 100.0;
    double DistanceFromSurface = 2.0;
    double DecalRatio = 1.0;
    EFocusableObjectCategory ObjectCategory = EFocusableObjectCategory::Default;
    bool bConvertedToRealDecal = false;

    virtual bool IsSplineTrail() const { return false; }
    std::vector<UMaterialInterface*> GetMeshMaterials() const;
    // Nothing for a component being destroyed.
    static void SetDecalSize(UDecalComponent* Decal, const FVector& Size);
    // The grey of the type.
    static float GetHighlightGrey(EFocusHighlightType Type);
    void UpdateDecalColors();

    void OnConstruction(const FTransform& Transform) override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // The actor's decals and its child actors', gathered at begin play.
    std::vector<UDecalComponent*> Decals;

private:
    FVector ShapeSize() const { return FVector(ProjectionRange, DecalSize * DecalRatio, DecalSize); }
};
