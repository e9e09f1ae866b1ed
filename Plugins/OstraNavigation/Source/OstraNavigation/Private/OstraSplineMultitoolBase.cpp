/*
 * Turns the spline meshes and mesh instances of an actor into oriented boxes and exports them as
 * navigation modifiers. The actor sets up its export component once, after loading or component
 * initialisation, and fills the cache if it is empty. Caching measures each mesh in world space,
 * extends and orients its box by the actor's settings, and stores it with a transform composed
 * with the inverse of the owner's. Navigation data, bounds and debug drawing all place the boxes
 * through GetPlacedBoxTransforms, so they agree with one another.
 */
#include "OstraSplineMultitoolBase.h"
#include "Framework/DebugDraw.h"
#include "Framework/InstancedStaticMeshComponent.h"
#include "Framework/SplineComponent.h"
#include "Framework/SplineMeshComponent.h"
#include "Framework/StaticMesh.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavModifier.h"
#include "Navigation/NavRelevantInterface.h"
#include "Object/BoxProperty.h"
#include "Object/ClassRegistration.h"
#include "OstraNavigationDataExportComponent_SplineMesh.h"
#include "OstraNavigationExportGeometry.h"
#include "OstraNavigationGenerationExtension.h"
#include "OstraNavigationHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>

QS_IMPLEMENT_ABSTRACT_CLASS(AOstraSplineMultitoolBase, "OstraNavigation", [](auto& C) {
    C.template Interface<IOstraNavMeshGenerationExtensionOwnerInterface>();
    QS_PROPERTY(C, bUseLegacyNavigationSupport);
    QS_PROPERTY(C, bFillCollisionUnderneathForNavMesh);
    QS_PROPERTY(C, NavGenerationExtension, EPropertyFlags::Instanced);
    QS_PROPERTY(C, bCanEverAffectNavigationGeneration);
    QS_PROPERTY(C, ExtrudeUp);
    QS_PROPERTY(C, ExtrudeDown);
    QS_PROPERTY(C, ExtrudeAlong);
    QS_PROPERTY(C, ExtrudeAside);
    QS_PROPERTY(C, SideOffset);
    QS_PROPERTY(C, bSplitOnAngleThreshold);
    QS_PROPERTY(C, AngleThreshold);
    QS_PROPERTY(C, bUseZProjection);
    QS_PROPERTY(C, AreaClass);
})
QS_IMPLEMENT_CLASS(UOstraNavigationDataExportComponent_SplineMesh, "OstraNavigation", [](auto& C) {
    QS_PROPERTY(C, AreaClass);
    QS_PROPERTY(C, CachedBoxes);
    QS_PROPERTY(C, CachedBoxTransforms);
    QS_PROPERTY(C, bHasProjectAverageWorldZ);
    QS_PROPERTY(C, ProjectAverageWorldZ);
})

namespace
{
constexpr double ExportReach = 100.0;
const FVector WorldUp(0.0, 0.0, 1.0);

bool AllSmall(const FVector& V) { return std::abs(V.X) <= 1e-4 && std::abs(V.Y) <= 1e-4 && std::abs(V.Z) <= 1e-4; }

// Gives the zero vector for input that is too short, so callers can test for it and choose another
// direction. The limit applies to the squared length: 1e-8 means a length of 0.0001.
FVector Normalised(const FVector& V, double MinSizeSquared = 1e-8)
{
    const double SizeSquared = V.SizeSquared();
    return SizeSquared < MinSizeSquared ? FVector() : V / std::sqrt(SizeSquared);
}

// The rotation with X along Forward and Z as close to Up as the two allow.
FQuat FrameOf(const FVector& Forward, const FVector& Up)
{
    // Takes away the part of Up that lies along Forward, which must have unit length. Forward
    // (0.6, 0, 0.8) with Up (0, 0, 1) leaves (-0.48, 0, 0.36), normalised to (-0.8, 0, 0.6).
    FVector Z = Up - Forward * Up.Dot(Forward);
    Z = Normalised(Z);
    return FQuat::FromXZ(Forward, Z);
}

// An affine map as a 3 x 3 matrix and a translation, for compositions whose scales are negative.
struct FAffine
{
    std::array<FVector, 3> Columns;
    FVector Translation;

    static FAffine Of(const FTransform& T)
    {
        FAffine A;
        // Each column is the image of one local axis, scaled first and rotated second. A negative
        // scale simply flips its column.
        A.Columns = {T.Rotation.RotateVector(FVector(T.Scale3D.X, 0, 0)), T.Rotation.RotateVector(FVector(0, T.Scale3D.Y, 0)),
                     T.Rotation.RotateVector(FVector(0, 0, T.Scale3D.Z))};
        A.Translation = T.Translation;
        return A;
    }
    FVector Apply(const FVector& V) const { return Columns[0] * V.X + Columns[1] * V.Y + Columns[2] * V.Z + Translation; }
    FVector ApplyVector(const FVector& V) const { return Columns[0] * V.X + Columns[1] * V.Y + Columns[2] * V.Z; }
    // This after First.
    FAffine After(const FAffine& First) const
    {
        // Maps First's columns as directions, without translation, and First's origin as a point.
        FAffine A;
        for (size_t I = 0; I < 3; ++I)
            A.Columns[I] = ApplyVector(First.Columns[I]);
        A.Translation = Apply(First.Translation);
        return A;
    }
    FAffine Inverse() const
    {
        const FVector& A = Columns[0];
        const FVector& B = Columns[1];
        const FVector& C = Columns[2];
        // The determinant is the signed volume spanned by the columns. Near zero the map is flat
        // and has no inverse, so the default map is returned instead of dividing by it.
        const double Det = A.Dot(B.Cross(C));
        FAffine Result;
        if (std::abs(Det) < 1e-12)
        {
            return Result;
        }
        // The rows of the inverse are the cross products of the columns over the determinant.
        const FVector R0 = B.Cross(C) / Det;
        const FVector R1 = C.Cross(A) / Det;
        const FVector R2 = A.Cross(B) / Det;
        Result.Columns = {FVector(R0.X, R1.X, R2.X), FVector(R0.Y, R1.Y, R2.Y), FVector(R0.Z, R1.Z, R2.Z)};
        // The inverse must send the old translation back to the origin, hence the negated,
        // inversely mapped translation. The columns have to be set first.
        Result.Translation = Result.ApplyVector(Translation) * -1.0;
        return Result;
    }
    // Scale from the column lengths (the X scale negated for a mirroring map), rotation from the unit columns.
    FTransform ToTransform() const
    {
        FVector Scale(Columns[0].Size(), Columns[1].Size(), Columns[2].Size());
        std::array<FVector, 3> Axes = {Normalised(Columns[0]), Normalised(Columns[1]), Normalised(Columns[2])};
        // A negative determinant means mirroring, which no rotation can express. Columns (-2, 0,
        // 0), (0, 1, 0), (0, 0, 1) have lengths 2, 1, 1; flipping X gives scale (-2, 1, 1) with an
        // unrotated frame.
        if (Columns[0].Dot(Columns[1].Cross(Columns[2])) < 0.0)
        {
            Scale.X = -Scale.X;
            Axes[0] = Axes[0] * -1.0;
        }
        return FTransform(FQuat::FromAxes(Axes[0], Axes[1], Axes[2]), Translation, Scale);
    }
};

bool HasNegativeScale(const FTransform& T) { return T.Scale3D.X < 0.0 || T.Scale3D.Y < 0.0 || T.Scale3D.Z < 0.0; }

// First, then Second; through matrices when a scale is negative, as the engine composes them.
FTransform Compose(const FTransform& First, const FTransform& Second)
{
    if (!HasNegativeScale(First) && !HasNegativeScale(Second))
    {
        return First * Second;
    }
    // The signs may come out in another form: scales of -1 on both X and Y do not mirror, so they
    // return as positive scales with a half turn about Z.
    return FAffine::Of(Second).After(FAffine::Of(First)).ToTransform();
}

// The engine's inverse of a transform: exact for uniform scales; through matrices when a scale is negative.
FTransform InverseOf(const FTransform& T)
{
    if (HasNegativeScale(T))
    {
        return FAffine::Of(T).Inverse().ToTransform();
    }
    const FVector& S = T.Scale3D;
    // A zero scale gets an inverse of zero, which avoids a division by zero; that axis cannot be
    // recovered.
    const FVector InverseScale(S.X != 0.0 ? 1.0 / S.X : 0.0, S.Y != 0.0 ? 1.0 / S.Y : 0.0, S.Z != 0.0 ? 1.0 / S.Z : 0.0);
    const FQuat InverseRotation = T.Rotation.Inverse();
    // Chosen so that the old translation maps to the origin. With scale 2 and translation (10, 0,
    // 0), X = 3 goes to 16, and the inverse gives 16 * 0.5 - 5 = 3.
    const FVector Translation = InverseRotation.RotateVector(InverseScale * T.Translation) * -1.0;
    return FTransform(InverseRotation, Translation, InverseScale);
}

// Null for a missing owner or one without a spline. The caching code then uses straight lines and
// the components' own axes.
const USplineComponent* FirstSplineOf(const AActor* Owner)
{
    USplineComponent* Found = nullptr;
    if (Owner)
    {
        Owner->ForEachComponent<USplineComponent>([&Found](USplineComponent* Spline) {
            Found = Spline;
            return false;
        });
    }
    return Found;
}
} // namespace

// --- the multitool ---

AOstraSplineMultitoolBase::AOstraSplineMultitoolBase()
{
    AreaClass = UNavArea_Null::StaticClass();
    SplineMeshExportComponent = CreateDefaultSubobject<UOstraNavigationDataExportComponent_SplineMesh>("SplineMultitoolExport");
}

void AOstraSplineMultitoolBase::PostLoad()
{
    Super::PostLoad();
    InitializeNavExport();
}

void AOstraSplineMultitoolBase::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    InitializeNavExport();
}

// Called from both PostLoad and PostInitializeComponents; the flag lets the work happen once,
// whichever comes first.
void AOstraSplineMultitoolBase::InitializeNavExport()
{
    if (bNavExportInitialized || !SplineMeshExportComponent)
    {
        return;
    }
    if (USplineComponent* Spline = const_cast<USplineComponent*>(FirstSplineOf(this)))
    {
        // The spline itself stays out of navigation, which is served by the export component's
        // boxes.
        Spline->SetCanEverAffectNavigation(false);
    }
    SplineMeshExportComponent->SetCanEverAffectNavigation(bCanEverAffectNavigationGeneration);
    // Has to come before the cache update, as UpdateCacheFromOwner does nothing for a component
    // that is not relevant to navigation. Legacy support switches the relevancy off.
    SplineMeshExportComponent->SetNavigationRelevancy(!bUseLegacyNavigationSupport && bCanEverAffectNavigationGeneration);
    // Boxes already present, such as those restored with the component's properties, are kept as
    // they are.
    if (SplineMeshExportComponent->CachedBoxes.empty())
    {
        SplineMeshExportComponent->UpdateCacheFromOwner();
    }
    bNavExportInitialized = true;
}

void AOstraSplineMultitoolBase::DrawDebugCachedBoxes() const
{
    if (SplineMeshExportComponent)
    {
        SplineMeshExportComponent->DrawDebugCachedBoxes();
    }
}

// --- its export component ---

struct UOstraNavigationDataExportComponent_SplineMesh::FBoxSource
{
    // World-space measurements of one box, handed from the two caching methods to AddBox. The half
    // extents run along the box's own axes.
    FQuat ComponentRotation;
    FVector Centre;
    FVector HalfExtents;
    std::array<FVector, 8> Corners;
    bool bSplit = false;
    bool bSplineMesh = false;
};

UOstraNavigationDataExportComponent_SplineMesh::UOstraNavigationDataExportComponent_SplineMesh()
{
    AreaClass = UNavArea_Null::StaticClass();
    bCanEverAffectNavigation = true;
}

void UOstraNavigationDataExportComponent_SplineMesh::UpdateCacheFromOwner()
{
    // Returns before the clearing below, so a component that is not relevant keeps its old cache.
    if (!IsNavigationRelevant())
    {
        return;
    }
    // The two arrays run in parallel, one transform per box, so they are cleared together here and
    // filled together in AddBox.
    CachedBoxes.clear();
    CachedBoxTransforms.clear();
    const AActor* Owner = GetOwner();
    if (!Owner)
    {
        return;
    }
    // Must be set before any box is added, since AddBox composes each placement with it.
    OwnerInverse = InverseOf(OstraNavigation::GetOwnerRootTransform(*this));
    const auto* Tool = Cast<AOstraSplineMultitoolBase>(Owner);
    if (Tool && Tool->AreaClass.Get())
    {
        AreaClass = Tool->AreaClass;
    }
    const std::vector<USplineMeshComponent*> SplineMeshes = Owner->GetComponents<USplineMeshComponent>();
    std::vector<UInstancedStaticMeshComponent*> Instanced = Owner->GetComponents<UInstancedStaticMeshComponent>();
    // Components without a mesh go out here, so the loops below can use the mesh without a test
    // and their instances do not affect the average height.
    std::erase_if(Instanced, [](const UInstancedStaticMeshComponent* Component) { return !Component->GetStaticMesh(); });

    bHasProjectAverageWorldZ = false;
    ProjectAverageWorldZ = 0.0;
    std::vector<double> Heights;
    for (const USplineMeshComponent* SplineMesh : SplineMeshes)
    {
        // The average needs the heights of all pieces before the first box is made, hence this
        // separate pass over both kinds of component.
        const FTransform T = SplineMesh->GetComponentTransform();
        Heights.push_back(T.TransformPosition(SplineMesh->GetStartPosition()).Z);
        Heights.push_back(T.TransformPosition(SplineMesh->GetEndPosition()).Z);
    }
    for (const UInstancedStaticMeshComponent* Component : Instanced)
    {
        for (int32 Index = 0; Index < Component->GetInstanceCount(); ++Index)
        {
            FTransform Instance;
            if (Component->GetInstanceTransform(Index, Instance, true))
                Heights.push_back(Instance.GetLocation().Z);
        }
    }
    FOstraNavigationAverage Average;
    OstraNavigationExport::AverageSamples(Heights, Average);
    // Without a valid average, AddBox falls back to the height of each box's own centre when it
    // projects.
    bHasProjectAverageWorldZ = Average.bValid;
    ProjectAverageWorldZ = Average.bValid ? Average.Average : 0.0;

    const USplineComponent* Spline = FirstSplineOf(Owner);
    for (const USplineMeshComponent* SplineMesh : SplineMeshes)
    {
        CacheSplineMesh(*SplineMesh, Tool, Spline);
    }
    for (const UInstancedStaticMeshComponent* Component : Instanced)
    {
        const FBox& Bounds = Component->GetStaticMesh()->GetBoundingBox();
        for (int32 Index = 0; Index < Component->GetInstanceCount(); ++Index)
        {
            FTransform Instance;
            if (Bounds.bIsValid && Component->GetInstanceTransform(Index, Instance, true))
                CacheInstance(Instance, Bounds, Tool, Spline);
        }
    }
}

// Builds one box along the straight line between the mesh's ends, or several shorter ones along
// the spline if the mesh bends too sharply for a single box.
void UOstraNavigationDataExportComponent_SplineMesh::CacheSplineMesh(const USplineMeshComponent& SplineMesh, const AOstraSplineMultitoolBase* Tool,
                                                                     const USplineComponent* Spline)
{
    const UStaticMesh* Mesh = SplineMesh.GetStaticMesh();
    if (!Mesh || !Mesh->GetBoundingBox().bIsValid)
    {
        return;
    }
    const FBox& B = Mesh->GetBoundingBox();
    const FTransform T = SplineMesh.GetComponentTransform();
    const FVector S = T.TransformPosition(SplineMesh.GetStartPosition());
    const FVector E = T.TransformPosition(SplineMesh.GetEndPosition());
    int32 Segments = 1;
    // Splitting needs a threshold clearly above zero, as the angle is divided by it below.
    if (Tool && !Tool->bUseLegacyNavigationSupport && Tool->bSplitOnAngleThreshold && Tool->AngleThreshold > 1e-4f)
    {
        const FVector StartTangent = Normalised(T.Rotation.RotateVector(SplineMesh.GetStartTangent()));
        const FVector EndTangent = Normalised(T.Rotation.RotateVector(SplineMesh.GetEndTangent()));
        // Clamped because rounding can push the dot product of two unit vectors just past 1, where
        // acos gives no number.
        const double Angle = std::acos(std::clamp(StartTangent.Dot(EndTangent), -1.0, 1.0)) * 57.295776;
        // Rounds up, so that no piece has to cover more than the threshold if the bend is even: 50
        // degrees with a threshold of 20 gives ceil(2.5) = 3 pieces.
        if (Angle > Tool->AngleThreshold)
            Segments = int32(std::ceil(Angle / Tool->AngleThreshold));
    }
    std::vector<FVector> Ends(size_t(Segments) + 1);
    // The mesh ends are turned into distances along the spline, so that the cuts below are evenly
    // spaced by length and not by input key.
    const float StartDistance = Spline ? Spline->GetDistanceAlongSplineAtSplineInputKey(Spline->FindInputKeyClosestToWorldLocation(S)) : 0.0f;
    const float EndDistance = Spline ? Spline->GetDistanceAlongSplineAtSplineInputKey(Spline->FindInputKeyClosestToWorldLocation(E)) : 0.0f;
    for (int32 J = 0; J <= Segments; ++J)
    {
        const double Alpha = double(J) / Segments;
        // With three pieces between distances 100 and 400 the cuts lie at 100, 200, 300 and 400.
        // Without a spline they lie evenly on the straight line from S to E.
        Ends[size_t(J)] = Spline ? Spline->GetLocationAtDistanceAlongSpline(float(StartDistance + (EndDistance - StartDistance) * Alpha), ESplineCoordinateSpace::World)
                                 : S + (E - S) * Alpha;
    }
    const FVector& Scale = T.Scale3D;
    for (int32 K = 0; K < Segments; ++K)
    {
        const FVector C = Ends[size_t(K) + 1] - Ends[size_t(K)];
        // The length comes from the distance between the cuts, while width and height come from
        // the mesh bounds times the component's scale. The mesh is thus taken to run along its X
        // axis.
        const FVector Half(C.Size() / 2.0, Scale.Y * (B.Max.Y - B.Min.Y) / 2.0, Scale.Z * (B.Max.Z - B.Min.Z) / 2.0);
        FVector Direction = Normalised(C);
        // Two cuts at the same place give no direction, so the component's X axis takes over.
        if (AllSmall(Direction))
            Direction = Normalised(T.Rotation.RotateVector(FVector(1, 0, 0)));
        const FQuat Q = FrameOf(Direction, WorldUp);
        FBoxSource Source;
        Source.ComponentRotation = T.Rotation;
        // The mesh need not be centred on its pivot line. With Z bounds from 0 to 200 and scale 1,
        // the centre moves up by 100 from the midpoint of the cuts.
        Source.Centre = (Ends[size_t(K)] + Ends[size_t(K) + 1]) * 0.5 + Q.RotateVector(FVector(0, Scale.Y * (B.Min.Y + B.Max.Y) / 2.0, Scale.Z * (B.Min.Z + B.Max.Z) / 2.0));
        Source.HalfExtents = Half;
        for (int32 Corner = 0; Corner < 8; ++Corner)
        {
            // AddBox measures these corners again when it flattens a spline mesh box, whose tilted
            // extents would not fit the level frame.
            Source.Corners[size_t(Corner)] = Source.Centre + Q.RotateVector(OstraNavigation::BoxCorner(FBox(Half * -1.0, Half), Corner));
        }
        Source.bSplit = Segments > 1;
        Source.bSplineMesh = true;
        AddBox(Source, Tool, Spline);
    }
}

// Instances are not split; each gives one box that encloses the eight transformed corners of its
// mesh bounds, measured along the instance's own rotation.
void UOstraNavigationDataExportComponent_SplineMesh::CacheInstance(const FTransform& Instance, const FBox& MeshBounds, const AOstraSplineMultitoolBase* Tool,
                                                                   const USplineComponent* Spline)
{
    FBoxSource Source;
    std::vector<FVector> Corners;
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        Corners.push_back(Instance.TransformPosition(OstraNavigation::BoxCorner(MeshBounds, Corner)));
        Source.Corners[size_t(Corner)] = Corners.back();
    }
    OstraNavigationExport::OrientedExtents(Corners, Instance.Rotation, Source.Centre, Source.HalfExtents);
    Source.ComponentRotation = Instance.Rotation;
    AddBox(Source, Tool, Spline);
}

// Applies the tool's extrusion, offset and orientation, then stores the box and its transform.
// Without a tool the extrusions and the offset are zero and no projection takes place.
void UOstraNavigationDataExportComponent_SplineMesh::AddBox(const FBoxSource& Source, const AOstraSplineMultitoolBase* Tool, const USplineComponent* Spline)
{
    const double Up = Tool ? Tool->ExtrudeUp : 0.0;
    const double Down = Tool ? Tool->ExtrudeDown : 0.0;
    // Pieces of a split mesh are not lengthened, since each already meets its neighbour at the
    // cut.
    const double Along = Tool && !Source.bSplit ? Tool->ExtrudeAlong : 0.0;
    const double Aside = Tool ? Tool->ExtrudeAside : 0.0;
    const double Offset = Tool ? Tool->SideOffset : 0.0;
    const bool bProject = Tool && Tool->bUseZProjection;
    const FQuat& R = Source.ComponentRotation;
    const FVector& C = Source.Centre;
    const FVector& H = Source.HalfExtents;

    // The spline's direction nearest to the box centre is preferred; a missing or zero direction
    // gives way to the component's X axis.
    FVector D = Spline ? Spline->GetDirectionAtSplineInputKey(Spline->FindInputKeyClosestToWorldLocation(C)) : FVector();
    if (AllSmall(D))
        D = R.RotateVector(FVector(1, 0, 0));
    FQuat Orientation;
    if (bProject)
    {
        // Projection keeps only the level part of the direction. If its squared length is below
        // 1e-4, as on a nearly vertical run, the component's flattened X axis is tried instead.
        D = Normalised(FVector(D.X, D.Y, 0.0), 1e-4);
        if (D.IsNearlyZero(0.0))
        {
            const FVector RX = R.RotateVector(FVector(1, 0, 0));
            D = Normalised(FVector(RX.X, RX.Y, 0.0));
        }
        Orientation = FrameOf(D, WorldUp);
    }
    else
    {
        D = Normalised(D, 1e-4);
        if (D.IsNearlyZero(0.0))
            D = R.RotateVector(FVector(1, 0, 0));
        // An instance keeps its own rotation, because its half extents were measured along those
        // axes. A spline mesh follows the spline but keeps the roll of its component through the Z
        // axis.
        Orientation = Source.bSplineMesh ? FrameOf(D, R.RotateVector(FVector(0, 0, 1))) : R;
    }
    // A quarter turn of D in the level plane, so (1, 0, 0) gives (0, 1, 0). For a nearly vertical
    // D that leaves almost nothing, and the component's Y axis is used.
    FVector Side(-D.Y, D.X, 0.0);
    Side = Side.SizeSquared() < 1e-4 ? R.RotateVector(FVector(0, 1, 0)) : Side / Side.Size();

    FVector Half;
    FVector Centre;
    if (bProject)
    {
        // With an average at hand, projected boxes share one base height, which evens out steps
        // between neighbouring pieces.
        const double Base = bHasProjectAverageWorldZ ? ProjectAverageWorldZ : C.Z;
        Half.Z = H.Z + (Up + Down) / 2.0;
        // The box reaches from Base - Down to Base + 2 * H.Z + Up. With Base 200, H.Z 50, Up 20
        // and Down 0, half height 60 about centre 260 spans 200 to 320.
        Centre = FVector(C.X, C.Y, Base + H.Z + (Up - Down) / 2.0);
        if (Source.bSplineMesh)
        {
            double MinX = 1e300, MaxX = -1e300, MinY = 1e300, MaxY = -1e300;
            FVector Mean;
            // The mean of the corners is the box centre, so the ranges below are measured about it
            // in the level frame.
            for (const FVector& Corner : Source.Corners)
                Mean += Corner / 8.0;
            for (const FVector& Corner : Source.Corners)
            {
                const FVector Local = Orientation.UnrotateVector(Corner - Mean);
                MinX = std::min(MinX, Local.X);
                MaxX = std::max(MaxX, Local.X);
                MinY = std::min(MinY, Local.Y);
                MaxY = std::max(MaxY, Local.Y);
            }
            // ExtrudeAlong is a total shared by both ends, while ExtrudeAside is added in full on
            // each side: 40 gives 20 at each end but 40 at each side.
            Half.X = (MaxX - MinX) / 2.0 + Along / 2.0;
            Half.Y = (MaxY - MinY) / 2.0 + Aside;
        }
        else
        {
            Half.X = H.X + Along / 2.0;
            Half.Y = H.Y + Aside;
        }
    }
    else
    {
        Half = FVector(H.X + Along / 2.0, H.Y + Aside, H.Z + (Up + Down) / 2.0);
        // Half the sum of Up and Down goes into the size and half the difference into the centre.
        // Up 50 and Down 10 enlarge the half height by 30 and lift the centre by 20, so the top
        // gains 50 and the bottom 10.
        Centre = C + Orientation.RotateVector(FVector(0.0, 0.0, (Up - Down) / 2.0));
    }
    if (Offset != 0.0)
    {
        Centre += Side * Offset;
    }
    // The box is stored centred on its own origin; its place and rotation lie wholly in the
    // transform.
    CachedBoxes.push_back(FBox(Half * -1.0, Half));
    // The owner's inverse first, the box's own placement second.
    CachedBoxTransforms.push_back(Compose(OwnerInverse, FTransform(Orientation, Centre)));
}

// Places the cached boxes with the owner's current root transform. If that has not changed since
// caching, it cancels against the stored inverse: an owner at X = 100 and a box at 130 store 30
// and give 130 again.
std::vector<FTransform> UOstraNavigationDataExportComponent_SplineMesh::GetPlacedBoxTransforms() const
{
    std::vector<FTransform> Placed;
    // Lists of different lengths cannot be paired, so nothing is placed. Callers may therefore
    // index CachedBoxes by the position in the result.
    if (CachedBoxes.empty() || CachedBoxes.size() != CachedBoxTransforms.size())
    {
        return Placed;
    }
    const FTransform Owner = OstraNavigation::GetOwnerRootTransform(*this);
    for (const FTransform& Stored : CachedBoxTransforms)
    {
        // The owner first, the stored transform second.
        Placed.push_back(Compose(Owner, Stored));
    }
    return Placed;
}

void UOstraNavigationDataExportComponent_SplineMesh::GetNavigationData(FNavigationRelevantData& Data) const
{
    const std::vector<FTransform> Placed = GetPlacedBoxTransforms();
    for (size_t Index = 0; Index < Placed.size(); ++Index)
    {
        Data.Modifiers.Add(FAreaNavModifier(CachedBoxes[Index], Placed[Index], AreaClass));
    }
}

FBox UOstraNavigationDataExportComponent_SplineMesh::GetNavigationBounds() const
{
    const std::vector<FTransform> Placed = GetPlacedBoxTransforms();
    FBox Bounds;
    for (size_t Index = 0; Index < Placed.size(); ++Index)
    {
        const FBox& Box = CachedBoxes[Index];
        for (int32 Corner = 0; Corner < 8; ++Corner)
        {
            // Each corner goes through the full map, as a rotated box can have its extremes at any
            // of the eight.
            AddToBox(Bounds, FAffine::Of(Placed[Index]).Apply(OstraNavigation::BoxCorner(Box, Corner)));
        }
    }
    // No placed box leaves the bounds invalid, so a box of half size 100 about the owner is
    // returned, or about the origin if there is no owner.
    if (!Bounds.bIsValid)
    {
        const AActor* Owner = GetOwner();
        const FVector Centre = Owner ? Owner->GetActorLocation() : FVector();
        return FBox(Centre - FVector(ExportReach), Centre + FVector(ExportReach));
    }
    return Bounds;
}

void UOstraNavigationDataExportComponent_SplineMesh::DrawDebugCachedBoxes() const
{
    const std::vector<FTransform> Placed = GetPlacedBoxTransforms();
    for (size_t Index = 0; Index < Placed.size(); ++Index)
    {
        const FVector Extent = CachedBoxes[Index].GetExtent();
        const FVector& Scale = Placed[Index].Scale3D;
        // The extents take the scale without its sign, because a mirrored transform would
        // otherwise give negative sizes.
        DrawDebugBox(GetWorld(), Placed[Index].GetLocation(), FVector(Extent.X * std::abs(Scale.X), Extent.Y * std::abs(Scale.Y), Extent.Z * std::abs(Scale.Z)),
                     Placed[Index].GetRotation(), FColor{255, 128, 0, 255});
    }
}
