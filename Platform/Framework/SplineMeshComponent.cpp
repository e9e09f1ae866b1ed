/*
 * Places cuts of a straight mesh on a cubic Hermite segment. CalcSliceTransform turns a distance
 * along the mesh's forward axis into a fraction of the mesh's bounds, evaluates position and
 * tangent there, and builds the rotation from that tangent and SplineUpDir. Nothing is cached:
 * each call reads the fields as they are, so SetStartAndEnd has only to store its values.
 */
#include "Framework/SplineMeshComponent.h"
#include "Framework/StaticMesh.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(USplineMeshComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, StartPos);
    QS_PROPERTY(C, StartTangent);
    QS_PROPERTY(C, EndPos);
    QS_PROPERTY(C, EndTangent);
    QS_PROPERTY(C, ForwardAxis);
    QS_PROPERTY(C, SplineUpDir);
})

void USplineMeshComponent::SetStartAndEnd(const FVector& InStartPos, const FVector& InStartTangent, const FVector& InEndPos, const FVector& InEndTangent)
{
    StartPos = InStartPos;
    StartTangent = InStartTangent;
    EndPos = InEndPos;
    EndTangent = InEndTangent;
}

namespace
{
double AxisOf(const FVector& V, ESplineMeshAxis Axis) { return Axis == ESplineMeshAxis::X ? V.X : Axis == ESplineMeshAxis::Y ? V.Y : V.Z; }
} // namespace

FTransform USplineMeshComponent::CalcSliceTransform(float DistanceAlong) const
{
    double Min = 0.0;
    double Length = 1.0;
    if (StaticMesh && StaticMesh->GetBoundingBox().bIsValid)
    {
        const FBox& Bounds = StaticMesh->GetBoundingBox();
        Min = AxisOf(Bounds.Min, ForwardAxis);
        // Bounds from -50 to 150 give Min -50 and Length 200; a cut at 50 then has Alpha 0.5.
        Length = AxisOf(Bounds.Max, ForwardAxis) - Min;
    }
    // Not clamped: a distance outside the bounds extends the cubic past its ends. Flat bounds put
    // every cut at StartPos.
    const double Alpha = Length > 1e-8 ? (double(DistanceAlong) - Min) / Length : 0.0;
    // The cubic Hermite segment and its derivative.
    const double A2 = Alpha * Alpha;
    const double A3 = A2 * Alpha;
    const FVector Position = StartPos * (2 * A3 - 3 * A2 + 1) + StartTangent * (A3 - 2 * A2 + Alpha) + EndTangent * (A3 - A2) + EndPos * (-2 * A3 + 3 * A2);
    FVector Tangent = StartPos * (6 * A2 - 6 * Alpha) + StartTangent * (3 * A2 - 4 * Alpha + 1) + EndTangent * (3 * A2 - 2 * Alpha) + EndPos * (-6 * A2 + 6 * Alpha);
    Tangent = Tangent.GetSafeNormal();
    // Coinciding ends with zero tangents give no direction, so X stands in.
    if (Tangent.IsNearlyZero())
    {
        Tangent = FVector(1.0, 0.0, 0.0);
    }
    // Takes out the part of the up vector that runs along the tangent, leaving it square to the
    // segment.
    FVector Up = SplineUpDir - Tangent * SplineUpDir.Dot(Tangent);
    Up = Up.GetSafeNormal();
    const FQuat Frame = FQuat::FromXZ(Tangent, Up);
    // The mesh's own axes onto the frame's: forward along X, the next axis (cyclically) along Y, the last along Z.
    FQuat Permutation;
    if (ForwardAxis == ESplineMeshAxis::Y)
    {
        Permutation = FQuat::FromAxes(FVector(0, 0, 1), FVector(1, 0, 0), FVector(0, 1, 0));
    }
    else if (ForwardAxis == ESplineMeshAxis::Z)
    {
        Permutation = FQuat::FromAxes(FVector(0, 1, 0), FVector(0, 0, 1), FVector(1, 0, 0));
    }
    return FTransform(Frame * Permutation, Position);
}
