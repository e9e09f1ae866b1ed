/*
 * Estimates the space around the player from a sphere of rays and turns it into reflecting quads,
 * an outdoor value and a late reverb bus. Update drives it: a few rays are traced per call,
 * OnRayDone stores the results by ray index, and the rules functions compute on that shared hit
 * array. Directions, segments and hits are sized together on the first enabled update, because
 * they refer to one another by index. Reflect points glide towards targets found in the hits, and
 * PlaceQuads sends them to the audio device as instances of one square.
 */
#include "OVAcoustics.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "AutoReverbMaterialPreset.h"
#include "Core/Log.h"
#include "Framework/Pawn.h"
#include "Framework/PhysicalMaterial.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "GlobalAudioComponent.h"
#include "OVAudioListener.h"
#include "OVVoiceManager.h"
#include "Object/ClassRegistration.h"
#include "WwiseExtensionsBlueprintLibrary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

QS_DECLARE_LOG_CATEGORY(LogOVAcoustics);
QS_DEFINE_LOG_CATEGORY(LogOVAcoustics, Log);

QS_IMPLEMENT_STRUCT(FReflectPoint, "WwiseExtensions", [](auto& S) {
    QS_PROPERTY(S, CurrentPosition);
    QS_PROPERTY(S, TargetPosition);
    QS_PROPERTY(S, TargetNormal);
})
QS_IMPLEMENT_CLASS(UOVAcoustics, "WwiseExtensions", [](auto& C) {
    QS_PROPERTY(C, ReflectBusVolumeRtpc);
    QS_PROPERTY(C, OutdoorRtpc);
    QS_PROPERTY(C, SurfaceAlignedReflectPoints);
    QS_PROPERTY(C, PlayerFacingReflectPoints);
    QS_PROPERTY(C, DefaultReverbPresetMaterial);
})

namespace
{
// A hit that says where a surface is: blocking, and not at the origin itself.
bool IsUsableReflectHit(const FHitResult& Hit, const FVector& Origin)
{
    const FVector D = Hit.Location - Origin;
    return Hit.bBlockingHit && (std::abs(D.X) > 0.0001 || std::abs(D.Y) > 0.0001 || std::abs(D.Z) > 0.0001);
}

// Compares axis by axis, not by distance: a difference equal to the tolerance on all three axes
// still counts as the same place.
bool DiffersOnSomeAxis(const FVector& A, const FVector& B, double Tolerance)
{
    return std::abs(A.X - B.X) > Tolerance || std::abs(A.Y - B.Y) > Tolerance || std::abs(A.Z - B.Z) > Tolerance;
}

const FName& AcousticsTraceTag()
{
    static const FName Tag("Acoustics");
    return Tag;
}
} // namespace

// --- rules ---

void FOVAcousticsRules::BuildRayDirections(uint32 NumRays, float AmountOfIncludedFloor, float HorizontalBias, std::vector<FVector>& OutDirections)
{
    OutDirections.clear();
    if (NumRays == 0)
    {
        return;
    }
    // The first ray points straight up whatever the bias; the loop below starts at 1 for that
    // reason.
    OutDirections.push_back(FVector(0.0, 0.0, 1.0));
    // Sets how far down the rays reach. With 100 rays, an included floor of 1 gives a span of 99,
    // so ray 99 has Z = -1 and the sphere is full; an included floor of 0 gives 199, and the last
    // ray stays just above the horizon.
    const double Span = (2.0 - double(AmountOfIncludedFloor)) * double(NumRays) - 1.0;
    for (uint32 I = 1; I < NumRays; ++I)
    {
        // Turning about 137.5 degrees per ray keeps successive rays from lining up above each
        // other.
        const double Theta = double(I) * 2.3999631;
        // The bias shrinks Z towards the horizon: 0.5 halves it, 1 lays these rays flat.
        const double Z = (1.0 - 2.0 * double(I) / Span) * (1.0 - double(HorizontalBias));
        // R gives the direction unit length; the max keeps the root real if Z goes beyond 1 in
        // size.
        const double R = std::sqrt(std::max(0.0, 1.0 - Z * Z));
        OutDirections.push_back(FVector(std::cos(Theta) * R, std::sin(Theta) * R, Z));
    }
}

// Sorts ray indices into equal sectors around the vertical axis, ignoring height, so a ray lands
// in exactly one sector. With 4 sectors, an azimuth of -100 degrees becomes 260 and falls in
// sector 2; centred, it becomes 305 and falls in sector 3.
void FOVAcousticsRules::BuildSegments(const std::vector<FVector>& Directions, uint32 NumSegments, bool bCentred, std::vector<std::vector<int32>>& OutSegments)
{
    OutSegments.assign(NumSegments, {});
    if (NumSegments == 0)
    {
        return;
    }
    const double Sector = 2.0 * std::numbers::pi / double(NumSegments);
    for (size_t Index = 0; Index < Directions.size(); ++Index)
    {
        // Half a sector of shift puts the +X axis in the middle of sector 0 instead of on its
        // edge.
        double Azimuth = std::atan2(Directions[Index].Y, Directions[Index].X) + (bCentred ? Sector * 0.5 : 0.0);
        // atan2 can be negative, and fmod keeps the sign, so whole turns are added first.
        Azimuth = std::fmod(Azimuth + 4.0 * std::numbers::pi, 2.0 * std::numbers::pi);
        // Rounding may make the quotient equal NumSegments; the min keeps the index in range.
        const uint32 Segment = std::min(NumSegments - 1, uint32(Azimuth / Sector));
        OutSegments[Segment].push_back(int32(Index));
    }
}

// Moves the outdoor value towards the weighted share of rays that hit nothing, reduced when those
// rays all point the same way.
float FOVAcousticsRules::NextOutdoorValue(float Current, const std::vector<FVector>& Directions, const std::vector<FHitResult>& Hits, float VerticalBias)
{
    double Total = 0.0;
    double Open = 0.0;
    FVector OpenSum;
    int32 NumOpen = 0;
    for (size_t Index = 0; Index < Directions.size() && Index < Hits.size(); ++Index)
    {
        // Before the power, straight up weighs 1, level 0.5 and straight down 0. A bias of 2
        // lowers the level ray to 0.25.
        const double Weight = std::pow((Directions[Index].Z + 1.0) * 0.5, double(VerticalBias));
        if (Hits[Index].bBlockingHit)
        {
            // Hits enter the total at three quarters: one open and one blocked ray of equal weight
            // give 1 / 1.75, about 0.57, rather than 0.5.
            Total += Weight * 0.75;
            continue;
        }
        Total += Weight;
        Open += Weight;
        OpenSum += Directions[Index];
        ++NumOpen;
    }
    // Also catches NaN, which a plain "<= 0" test would let through.
    if (!(Total > 0.0))
    {
        return 0.0f;
    }
    // Open rays in one single direction give 0.5, while open rays that cancel out give 1, so a
    // lone opening counts for half.
    const double Spread = NumOpen < 1 ? 1.0 : 1.0 - OpenSum.Size() / (2.0 * double(NumOpen));
    const double Raw = Open / Total * Spread;
    // Covers 15 percent of the gap per call: from 0 towards 1 the value goes 0.15, then 0.2775.
    return float(double(Current) + (Raw - double(Current)) * 0.15);
}

int32 FOVAcousticsRules::VotedEntry(const UAutoReverbMaterialPreset& Preset, const std::vector<FHitResult>& Hits, int32 IgnoreDistance,
                                     std::vector<int32>& Votes)
{
    const size_t Count = Preset.LateReverbs.size();
    // No entries means no vote; the caller must handle -1.
    if (Count == 0)
    {
        return -1;
    }
    Votes.assign(Count, 0);
    for (const FHitResult& Hit : Hits)
    {
        if (!Hit.bBlockingHit)
        {
            // A ray that hit nothing votes for the last entry, like one beyond the largest
            // MaxDistance.
            ++Votes[Count - 1];
            continue;
        }
        if (Hit.Distance <= double(IgnoreDistance))
        {
            // Hits this near do not vote at all.
            continue;
        }
        size_t Entry = Count - 1;
        for (size_t Index = 0; Index < Count; ++Index)
        {
            // The first entry that reaches far enough wins, so entries should be in rising
            // MaxDistance. With 500, 1500 and 4000, a hit at 900 votes for entry 1 and one at 5000
            // for entry 2.
            if (double(Preset.LateReverbs[Index].MaxDistance) >= Hit.Distance)
            {
                Entry = Index;
                break;
            }
        }
        ++Votes[Entry];
    }
    // max_element returns the first maximum: a tie goes to the lower entry, and no votes at all
    // give entry 0.
    return int32(std::max_element(Votes.begin(), Votes.end()) - Votes.begin());
}

// Finds the material by a running count in one pass. Counts is the caller's buffer, emptied here;
// misses and hits without a material are passed over, and null comes back if nothing was counted.
UPhysicalMaterial* FOVAcousticsRules::MostHitMaterial(const std::vector<FHitResult>& Hits, std::vector<std::pair<UPhysicalMaterial*, int32>>& Counts)
{
    Counts.clear();
    UPhysicalMaterial* Best = nullptr;
    int32 BestCount = 0;
    for (const FHitResult& Hit : Hits)
    {
        UPhysicalMaterial* Material = Hit.bBlockingHit ? Hit.PhysMaterial.Get() : nullptr;
        if (!Material)
        {
            continue;
        }
        auto It = std::find_if(Counts.begin(), Counts.end(), [Material](const auto& Pair) { return Pair.first == Material; });
        if (It == Counts.end())
        {
            It = Counts.insert(Counts.end(), {Material, 0});
        }
        // Strictly more: among equal counts the one that got there first stays.
        if (++It->second > BestCount)
        {
            BestCount = It->second;
            Best = Material;
        }
    }
    return Best;
}

// Reduces one segment's hits to a position and a normal. Returns false, with both outputs
// untouched, when the segment has no usable hit.
bool FOVAcousticsRules::ReflectTarget(EReflectorAlgorithm Algorithm, const std::vector<int32>& Rays, const std::vector<FHitResult>& Hits, const FVector& Origin,
                                      FVector& OutTarget, FVector& OutNormal)
{
    const FHitResult* Closest = nullptr;
    FVector LocationSum;
    FVector NormalSum;
    int32 Usable = 0;
    for (const int32 Ray : Rays)
    {
        // The cast turns a negative index into a huge one, so a single comparison rejects both
        // ends.
        if (size_t(Ray) >= Hits.size() || !IsUsableReflectHit(Hits[size_t(Ray)], Origin))
        {
            continue;
        }
        const FHitResult& Hit = Hits[size_t(Ray)];
        ++Usable;
        LocationSum += Hit.Location;
        NormalSum += Hit.ImpactNormal;
        if (!Closest || FVector::DistSquared(Hit.Location, Origin) < FVector::DistSquared(Closest->Location, Origin))
        {
            Closest = &Hit;
        }
    }
    if (Usable == 0)
    {
        return false;
    }
    switch (Algorithm)
    {
    case EReflectorAlgorithm::Closest:
        OutTarget = Closest->Location;
        OutNormal = Closest->ImpactNormal;
        return true;
    case EReflectorAlgorithm::MeanAverage:
        OutTarget = LocationSum / double(Usable);
        // Opposing normals can cancel to zero here; UpdateReflectPoints replaces such a result.
        OutNormal = (NormalSum / double(Usable)).GetSafeNormal();
        return true;
    case EReflectorAlgorithm::MeanProjection:
    {
        // The mean may lie in mid-air, so only its direction is used, and the real hit best
        // aligned with it is taken. Hits at (100,0,0), (100,100,0) and (0,100,0) seen from the
        // origin select the second.
        const FVector Towards = (LocationSum / double(Usable) - Origin).GetSafeNormal();
        const FHitResult* Best = nullptr;
        // Below -1, the smallest dot product of two unit vectors.
        double BestDot = -2.0;
        for (const int32 Ray : Rays)
        {
            if (size_t(Ray) >= Hits.size() || !IsUsableReflectHit(Hits[size_t(Ray)], Origin))
            {
                continue;
            }
            const FHitResult& Hit = Hits[size_t(Ray)];
            const double Dot = (Hit.Location - Origin).GetSafeNormal().Dot(Towards);
            if (!Best || Dot > BestDot)
            {
                Best = &Hit;
                BestDot = Dot;
            }
        }
        OutTarget = Best->Location;
        OutNormal = Best->ImpactNormal;
        return true;
    }
    }
    return false;
}

// Converts frame time into whole steps of 1/30 s and carries the rest over. Two frames of 0.05 s
// give 1 step and then 2, so the speed of smoothing does not depend on the frame rate.
int32 FOVAcousticsRules::TakeSmoothingSteps(double& Remainder, float DeltaTime)
{
    constexpr double Step = 1.0 / 30.0;
    Remainder += double(DeltaTime);
    // A hair of slack, so that 0.1 s holds its three steps in spite of rounding.
    const int32 Steps = int32(std::floor(Remainder / Step + 1e-9));
    // The slack can grant a step slightly early; the max stops that from leaving a negative
    // remainder.
    Remainder = std::max(0.0, Remainder - double(Steps) * Step);
    return Steps;
}

// --- the object ---

UOVAcoustics::UOVAcoustics() : Settings(GetDefault<UWwiseExtensionsSettings>())
{
    // Loading blocks here, so that Update finds the assets resolved.
    ReflectBusVolumeRtpc = Settings->ReflectBusVolumeRtpc.LoadSynchronous();
    OutdoorRtpc = Settings->OutdoorRtpc.LoadSynchronous();
    DefaultReverbPresetMaterial = Settings->DefaultReverbPresetMaterial.LoadSynchronous();
    // Kept as a member because CastRays passes its address with each trace.
    RayDone = FTraceDelegate::CreateUObject(this, &UOVAcoustics::OnRayDone);
}

AkGeometrySetID UOVAcoustics::GetGeometryID() const { return UAkComponent::GameObjectIDOf(*this); }

// Numbers follow the geometry's own ID, surface quads first. With ID 1000 and 4 surface quads,
// these take 1001 to 1004 and the player-facing ones start at 1005. The surface count must
// therefore stay fixed while instances exist.
AkGeometryInstanceID UOVAcoustics::GetInstanceID(bool bPlayerFacing, int32 Index) const
{
    return GetGeometryID() + 1 + (bPlayerFacing ? SurfaceAlignedReflectPoints.size() : 0) + uint64(Index);
}

// The caller passes a flag per setting, so each zero setting is reported separately and without
// flooding the log.
void UOVAcoustics::RefuseOnce(bool& bLogged, const char* Setting)
{
    if (!bLogged)
    {
        bLogged = true;
        QS_LOG(LogOVAcoustics, Warning, "UOVAcoustics: %s is 0; what it counts is left out", Setting);
    }
}

void UOVAcoustics::Update(float DeltaTime, UWorld* World)
{
    // With both quad counts at 0 the whole update stops, outdoor value and reverb included; one
    // zero only drops that kind of quad.
    if (!Settings || !World || World->WorldType == EWorldType::None ||
        (Settings->NumberOfSurfaceAlignedQuads == 0 && Settings->NumberOfPlayerFacingQuads == 0))
    {
        return;
    }
    bEnabled = Settings->EnableAcoustics;
    if (!bEnabled)
    {
        return;
    }
    UGlobalAudioComponent* Global = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(nullptr);
    if (ReflectBusVolumeRtpc)
    {
        // Nothing changes it after construction.
        SetRtpcOnComponent(Global, ReflectBusVolumeRtpc, ReflectBusVolume, 0);
    }
    // Waits for the first enabled update, so ray and quad counts are read at that moment.
    if (!bDirectionsBuilt)
    {
        BuildDirections();
    }
    // Traces are asynchronous, so the steps after this may still work on results of earlier calls.
    CastRays(DeltaTime, *World);
    OutdoorValue = FOVAcousticsRules::NextOutdoorValue(OutdoorValue, RayDirections, RayHits, Settings->RayWeightVerticalBias);
    if (OutdoorRtpc)
    {
        const float T = Settings->IndoorDeterminatonThreshold;
        // Stretches the range above the threshold to 0..1. With T = 0.25, a value of 0.2 gives 0,
        // 0.6 gives 0.5 and 1 gives 1.
        SetRtpcOnComponent(Global, OutdoorRtpc, std::clamp((T + 1.0f) * OutdoorValue - T, 0.0f, 1.0f), 0);
    }
    UpdateLateReverb();
}

void UOVAcoustics::BuildDirections()
{
    bDirectionsBuilt = true;
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->SetReflectionsOrder(Settings->NumberOfReflections, true);
    }
    FOVAcousticsRules::BuildRayDirections(Settings->NumberOfSphereRaycasts, Settings->AmountOfIncludedFloor, Settings->HorizontalBias, RayDirections);
    if (Settings->NumberOfSurfaceAlignedQuads == 0)
    {
        RefuseOnce(bRefusedSurfaceQuads, "NumberOfSurfaceAlignedQuads");
    }
    if (Settings->NumberOfPlayerFacingQuads == 0)
    {
        RefuseOnce(bRefusedFacingQuads, "NumberOfPlayerFacingQuads");
    }
    FOVAcousticsRules::BuildSegments(RayDirections, Settings->NumberOfSurfaceAlignedQuads, Settings->bCentreSegmentsAlongAxis, SurfaceAlignedSegments);
    FOVAcousticsRules::BuildSegments(RayDirections, Settings->NumberOfPlayerFacingQuads, Settings->bCentreSegmentsAlongAxis, PlayerFacingSegments);
    // One point per segment; UpdateReflectPoints pairs them by index.
    SurfaceAlignedReflectPoints.assign(Settings->NumberOfSurfaceAlignedQuads, FReflectPoint());
    PlayerFacingReflectPoints.assign(Settings->NumberOfPlayerFacingQuads, FReflectPoint());
    NextRayIndex = 0;
    // Until its first result arrives, a ray counts as having hit nothing.
    RayHits.assign(RayDirections.size(), FHitResult());
}

void UOVAcoustics::CastRays(float DeltaTime, UWorld& World)
{
    const APlayerController* Controller = World.GetFirstPlayerController();
    APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    const USceneComponent* Root = Pawn ? Pawn->GetRootComponent() : nullptr;
    // Without a pawn the world origin stands in, and reflect points are still updated from it.
    const FVector Origin = Root ? Root->GetComponentLocation() : FVector();
    const FVector Velocity = Root ? Root->GetComponentVelocity() : FVector();
    const uint32 NumRays = uint32(RayDirections.size());
    const uint32 PerFrame = Settings->NumberOfRaycastsPerFrame;
    if (PerFrame == 0)
    {
        // The sweep's length in frames would divide by zero: nothing is traced, as with the acoustics off.
        RefuseOnce(bRefusedRaysPerFrame, "NumberOfRaycastsPerFrame");
    }
    else if (Controller && NumRays > 0)
    {
        // Aims for where the pawn will be once a full sweep is done. With 256 rays at 8 per frame,
        // that is 32 frames; at 1/60 s and 600 units/s the start moves 320 units ahead.
        FVector Predicted = Origin + Velocity * double(NumRays / PerFrame) * double(DeltaTime);
        FCollisionQueryParams Params(AcousticsTraceTag(), false, Pawn);
        Params.bIgnoreTouches = true;
        FHitResult Hit;
        if (World.LineTraceSingleByChannel(Hit, Origin, Predicted, ECollisionChannel::ECC_WorldStatic, Params) && Hit.bBlockingHit)
        {
            // A wall in the way would put the start behind it, so it stops at 80 percent of the
            // distance to the hit.
            Predicted = Origin + (Hit.Location - Origin) * 0.8;
        }
        FCollisionQueryParams RayParams(AcousticsTraceTag(), false, Pawn);
        RayParams.bReturnPhysicalMaterial = true;
        for (uint32 Count = 0; Count < PerFrame; ++Count)
        {
            const int32 Ray = NextRayIndex;
            // The ray index travels as user data and tells OnRayDone which slot to fill.
            World.AsyncLineTraceByChannel(EAsyncTraceType::Single, Predicted, Predicted + RayDirections[size_t(Ray)] * double(Settings->SphereRaycastLength),
                                          ECollisionChannel::ECC_Visibility, RayParams, FCollisionResponseParams(), &RayDone, uint32(Ray));
            // The sweep resumes here next frame and wraps round after the last ray.
            NextRayIndex = int32((uint32(Ray) + 1) % NumRays);
        }
    }
    UpdateReflectPoints(Origin, DeltaTime);
    PlayerFacingQuadTimer += DeltaTime;
    // Despite its name, this timer paces both kinds of quad, as PlaceQuads handles the two
    // together.
    if (PlayerFacingQuadTimer >= Settings->PlayerFacingQuadsUpdateInterval)
    {
        PlaceQuads(World);
        PlayerFacingQuadTimer = 0.0f;
    }
}

void UOVAcoustics::OnRayDone(const FTraceHandle&, FTraceDatum& Data)
{
    // An index outside the hit array is dropped rather than written.
    if (Data.UserData >= RayHits.size())
    {
        return;
    }
    FHitResult& Stored = RayHits[Data.UserData];
    const auto Blocking = std::find_if(Data.OutHits.begin(), Data.OutHits.end(), [](const FHitResult& Hit) { return Hit.bBlockingHit; });
    // A miss is stored too, replacing the old hit; otherwise a wall left behind would linger in
    // the results.
    Stored = Blocking != Data.OutHits.end() ? *Blocking : FHitResult(Data.Start, Data.End);
}

void UOVAcoustics::UpdateReflectPoints(const FVector& Origin, float DeltaTime)
{
    const auto Retarget = [&](std::vector<FReflectPoint>& Points, const std::vector<std::vector<int32>>& Segments, EReflectorAlgorithm Algorithm) {
        for (size_t Index = 0; Index < Points.size() && Index < Segments.size(); ++Index)
        {
            FReflectPoint& Point = Points[Index];
            // 562500 is 750 squared: a target within 750 units of the player is kept, so quads do
            // not jump about with every new hit.
            if (FVector::DistSquared(Origin, Point.TargetPosition) <= 562500.0)
            {
                continue;
            }
            FVector Target;
            FVector Normal;
            if (!FOVAcousticsRules::ReflectTarget(Algorithm, Segments[Index], RayHits, Origin, Target, Normal))
            {
                // An empty segment sends its point to the world origin, facing up.
                Target = FVector();
                Normal = FVector::UpVector();
            }
            Point.TargetPosition = Target;
            // PlaceQuads derives a rotation from this normal, so it must not be zero.
            Point.TargetNormal = Normal.SizeSquared() < 1e-8 ? FVector::UpVector() : Normal;
        }
    };
    Retarget(SurfaceAlignedReflectPoints, SurfaceAlignedSegments, Settings->SurfaceAlignedReflectorAlgorithm);
    Retarget(PlayerFacingReflectPoints, PlayerFacingSegments, Settings->PlayerFacingReflectorAlgorithm);
    // Called once for both sets, since it uses up the accumulated time.
    const int32 Steps = FOVAcousticsRules::TakeSmoothingSteps(SmoothingRemainder, DeltaTime);
    for (std::vector<FReflectPoint>* Points : {&SurfaceAlignedReflectPoints, &PlayerFacingReflectPoints})
    {
        for (FReflectPoint& Point : *Points)
        {
            if (!DiffersOnSomeAxis(Point.CurrentPosition, Point.TargetPosition, 0.001))
            {
                continue;
            }
            for (int32 Step = 0; Step < Steps; ++Step)
            {
                // Each step closes a fixed fraction of the gap: at a speed of 0.2, 100 units
                // become 80, then 64.
                Point.CurrentPosition += (Point.TargetPosition - Point.CurrentPosition) * double(Settings->ReflectorSmoothingSpeed);
            }
        }
    }
}

void UOVAcoustics::PlaceQuads(UWorld& World)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Device)
    {
        return;
    }
    const FVector PlayerLocation = UWwiseExtensionsBlueprintLibrary::GetPlayerLocation(&World);
    const UOVVoiceManager* Manager = GetOVVoiceManager();
    const AOVAudioListener* Listener = Manager ? Manager->GetGameListener() : nullptr;
    const FVector ListenerLocation = Listener ? Listener->GetListenerLocation() : PlayerLocation;
    if (!bGeometrySet)
    {
        // The square is sent once; quads differ only in their instance transforms.
        bGeometrySet = true;
        AkGeometryParams Square;
        // Sides are 2 units long, which is why Place scales by half the width and height: a width
        // of 400 scales by 200 and spans -200 to 200.
        Square.Vertices = {FVector(-1.0, -1.0, 0.0), FVector(1.0, -1.0, 0.0), FVector(1.0, 1.0, 0.0), FVector(-1.0, 1.0, 0.0)};
        Square.Triangles = {AkTriangle{0, 1, 2, 0}, AkTriangle{0, 2, 3, 0}};
        Square.Surfaces = {AkAcousticSurface{"OVAcoustics_Surface", FAkAudioDevice::GetIDFromString("Drywall"), 0.05f}};
        Device->SetGeometry(GetGeometryID(), Square);
    }
    // The ray length widened by 200 units at a right angle: a length of 1500 gives about 1513.
    const double InUseRange = std::sqrt(double(Settings->SphereRaycastLength) * double(Settings->SphereRaycastLength) + 40000.0);
    const auto Place = [&](bool bPlayerFacing, int32 Index, const FReflectPoint& Point, const FVector& Facing, float Width, float Height) {
        AkGeometryInstanceParams Instance;
        Instance.GeometrySetID = GetGeometryID();
        Instance.Transform = FTransform(FQuat::FindBetweenNormals(FVector::UpVector(), Facing.GetSafeNormal()), Point.CurrentPosition,
                                        FVector(double(Width) * 0.5, double(Height) * 0.5, 1.0));
        // Measured to the target, not to the gliding position, so a quad can come into use before
        // it arrives.
        Instance.bInUse = FVector::Dist(Point.TargetPosition, PlayerLocation) <= InUseRange;
        Device->SetGeometryInstance(GetInstanceID(bPlayerFacing, Index), Instance);
    };
    if (const int32 Count = int32(SurfaceAlignedReflectPoints.size()); Count > 0)
    {
        // One surface quad is considered per call, in turn; with 8 quads, each is visited every
        // eighth call.
        const int32 Index = SurfaceAlignedQuadCursor % Count;
        SurfaceAlignedQuadCursor = (Index + 1) % Count;
        const FReflectPoint& Point = SurfaceAlignedReflectPoints[size_t(Index)];
        // A quad that has practically arrived is not sent again.
        if (DiffersOnSomeAxis(Point.CurrentPosition, Point.TargetPosition, 0.1))
        {
            Place(false, Index, Point, Point.TargetNormal, Settings->SurfaceAlignedQuadWidth, Settings->SurfaceAlignedQuadHeight);
        }
    }
    const FVector Middle = (PlayerLocation + ListenerLocation) * 0.5;
    const bool bApart = DiffersOnSomeAxis(PlayerLocation, ListenerLocation, 0.001);
    for (size_t Index = 0; Index < PlayerFacingReflectPoints.size(); ++Index)
    {
        const FReflectPoint& Point = PlayerFacingReflectPoints[Index];
        // These quads face the point midway between player and listener; if the two coincide, they
        // lie flat.
        Place(true, int32(Index), Point, bApart ? Middle - Point.CurrentPosition : FVector::UpVector(), Settings->PlayerFacingQuadWidth,
              Settings->PlayerFacingQuadHeight);
    }
}

void UOVAcoustics::UpdateLateReverb()
{
    UPhysicalMaterial* Material = FOVAcousticsRules::MostHitMaterial(RayHits, MaterialCounts);
    if (!Material)
    {
        Material = DefaultReverbPresetMaterial;
    }
    const auto PresetOf = [this](const UPhysicalMaterial* Of) -> const UAutoReverbMaterialPreset* {
        for (const FAutoReverbMapping& Mapping : Settings->AutoReverbPresets)
        {
            if (Of && Mapping.PhysicalMaterial == Of)
            {
                return Mapping.AutoReverbPreset;
            }
        }
        return nullptr;
    };
    const UAutoReverbMaterialPreset* Preset = PresetOf(Material);
    // A material without a mapping uses the default material's preset.
    if (!Preset)
    {
        Preset = PresetOf(DefaultReverbPresetMaterial);
    }
    if (!Preset)
    {
        return;
    }
    const int32 Voted = FOVAcousticsRules::VotedEntry(*Preset, RayHits, Settings->AutoReverbsIgnoreDistance, EntryVotes);
    // The index is a fraction that follows the vote by 15 percent per call, so one odd result does
    // not switch the reverb. From 0 towards 2 it passes 1 on the fifth call.
    ReverbIndex += (float(std::max(Voted, 0)) - ReverbIndex) * 0.15f;
    if (Preset->LateReverbs.empty())
    {
        return;
    }
    // Truncates to an entry and clamps, because the preset may have changed to one with a shorter
    // list.
    const size_t Entry = std::min(size_t(std::max(0.0f, ReverbIndex)), Preset->LateReverbs.size() - 1);
    const FLateReverbEntry& Chosen = Preset->LateReverbs[Entry];
    const UAkAuxBus* Bus = OutdoorValue <= 0.08f ? Chosen.IndoorReverbBus : Chosen.OutdoorReverbBus;
    if (UOVVoiceManager* Manager = GetOVVoiceManager())
    {
        // Without a bus for this entry, 0 replaces the previous ID.
        Manager->AcousticLateReverbBus = Bus ? Bus->GetShortID() : 0;
    }
}

void UOVAcoustics::BeginDestroy()
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (bGeometrySet && Device)
    {
        // Instances go before the geometry they refer to, with IDs computed from the same point
        // counts as when they were placed.
        for (const bool bPlayerFacing : {false, true})
        {
            const size_t Count = bPlayerFacing ? PlayerFacingReflectPoints.size() : SurfaceAlignedReflectPoints.size();
            for (size_t Index = 0; Index < Count; ++Index)
            {
                Device->RemoveGeometryInstance(GetInstanceID(bPlayerFacing, int32(Index)));
            }
        }
        Device->RemoveGeometry(GetGeometryID());
    }
    Super::BeginDestroy();
}
