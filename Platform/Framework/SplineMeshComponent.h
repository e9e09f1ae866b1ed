#pragma once
// A static mesh bent along one cubic segment: from StartPos to EndPos with their tangents, in the component's space,
// the mesh's ForwardAxis running along the segment. Nothing is drawn; the slice transform says where a cut of the
// mesh at a distance along its forward axis lies once bent, as drawing would place it.
#include "Framework/StaticMeshComponent.h"

QS_ENUM(ESplineMeshAxis, uint8, X = 0, Y = 1, Z = 2)

class USplineMeshComponent : public UStaticMeshComponent
{
    QS_CLASS(USplineMeshComponent, UStaticMeshComponent)
public:
    void SetStartAndEnd(const FVector& InStartPos, const FVector& InStartTangent, const FVector& InEndPos, const FVector& InEndTangent);
    const FVector& GetStartPosition() const { return StartPos; }
    const FVector& GetEndPosition() const { return EndPos; }
    const FVector& GetStartTangent() const { return StartTangent; }
    const FVector& GetEndTangent() const { return EndTangent; }
    // Component space: the cut of the mesh at DistanceAlong (its forward coordinate) maps its other two axes onto the
    // plane across the segment there. The mesh's bounds along the forward axis span the segment (0 to 1 without
    // a mesh or with flat bounds).
    FTransform CalcSliceTransform(float DistanceAlong) const;

    FVector StartPos;
    FVector StartTangent{100.0, 0.0, 0.0};
    FVector EndPos{100.0, 0.0, 0.0};
    FVector EndTangent{100.0, 0.0, 0.0};
    ESplineMeshAxis ForwardAxis = ESplineMeshAxis::X;
    // The segment's up, in component space.
    FVector SplineUpDir{0.0, 0.0, 1.0};
};
