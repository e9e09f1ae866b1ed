#pragma once
// The acoustics around the listener: line traces around the player turned into sound parameters. An outdoor value
// (how open the sky is) with its game parameter, the late-reverb bus chosen from the surface hit most and the hits'
// distances (through the auto-reverb presets), and early-reflection quads placed in the sound engine's spatial audio
// at reflect points around the listener. The voice manager owns one and updates it every unpaused frame; it does
// nothing unless the settings' EnableAcoustics is on.
//
// Only NumberOfRaycastsPerFrame traces start per frame: a sweep over all directions takes N ÷ that many frames, and
// the origin is predicted along the pawn's velocity over as many. Game thread only.
#include "Audio/AkSoundEngine.h"
#include "Framework/CollisionQueries.h"
#include "Framework/AsyncTrace.h"
#include "Object/Object.h"
#include "WwiseExtensionsSettings.h"

#include <vector>

class UAkRtpc;
class UAutoReverbMaterialPreset;
class UPhysicalMaterial;
class UWorld;

// A point where a reflecting quad stands: where it is, where it moves to, and which way its target faces.
struct FReflectPoint
{
    QS_STRUCT(FReflectPoint)
    FVector CurrentPosition;
    FVector TargetPosition;
    FVector TargetNormal;
};

// The acoustics' rules on plain inputs, so that each edge is tested alone.
struct FOVAcousticsRules
{
    // Ray 0 straight up, ray i ≥ 1 on a golden-angle spiral whose height runs from near the top down past the horizon
    // by AmountOfIncludedFloor, drawn towards it by HorizontalBias.
    static void BuildRayDirections(uint32 NumRays, float AmountOfIncludedFloor, float HorizontalBias, std::vector<FVector>& OutDirections);
    // Each ray's index into one of NumSegments equal sectors of the horizon by its azimuth (centred on the axes when
    // bCentred); nothing for 0 segments.
    static void BuildSegments(const std::vector<FVector>& Directions, uint32 NumSegments, bool bCentred, std::vector<std::vector<int32>>& OutSegments);
    // The outdoor value one update on: 15 % of the way to what the open rays say (each ray weighted by how far it
    // points up), or 0 when no ray counts.
    static float NextOutdoorValue(float Current, const std::vector<FVector>& Directions, const std::vector<FHitResult>& Hits, float VerticalBias);
    // The late-reverb entry the hits vote for: an open ray votes for the last, a hit beyond IgnoreDistance for the
    // first entry reaching that far (the last when none does); the lowest of equal counts wins. -1 without entries.
    // Votes is the caller's room for the counts.
    static int32 VotedEntry(const UAutoReverbMaterialPreset& Preset, const std::vector<FHitResult>& Hits, int32 IgnoreDistance, std::vector<int32>& Votes);
    // The blocking hits' most common material (the first to reach the top count), or none. Counts is the caller's
    // room.
    static UPhysicalMaterial* MostHitMaterial(const std::vector<FHitResult>& Hits, std::vector<std::pair<UPhysicalMaterial*, int32>>& Counts);
    // The reflect target of a segment from its rays' usable hits by the algorithm; false without a usable hit.
    static bool ReflectTarget(EReflectorAlgorithm Algorithm, const std::vector<int32>& Rays, const std::vector<FHitResult>& Hits, const FVector& Origin,
                              FVector& OutTarget, FVector& OutNormal);
    // How many whole steps of 1/30 s the remainder plus DeltaTime holds; the rest stays in Remainder.
    static int32 TakeSmoothingSteps(double& Remainder, float DeltaTime);
};

class UOVAcoustics : public UObject
{
    QS_CLASS(UOVAcoustics, UObject)
public:
    UOVAcoustics();

    UAkRtpc* ReflectBusVolumeRtpc = nullptr;
    UAkRtpc* OutdoorRtpc = nullptr;
    std::vector<FReflectPoint> SurfaceAlignedReflectPoints;
    std::vector<FReflectPoint> PlayerFacingReflectPoints;
    const UWwiseExtensionsSettings* Settings = nullptr;
    UPhysicalMaterial* DefaultReverbPresetMaterial = nullptr;

    // One update (see the order in the file's comment); nothing for a missing world or world of no type.
    void Update(float DeltaTime, UWorld* World);
    float GetOutdoorValue() const { return OutdoorValue; }
    float GetReverbIndex() const { return ReverbIndex; }
    const std::vector<FVector>& GetRayDirections() const { return RayDirections; }
    const std::vector<FHitResult>& GetRayHits() const { return RayHits; }
    int32 GetNextRayIndex() const { return NextRayIndex; }
    // The sound engine's ids of the reflecting geometry and of each quad (surface-aligned first).
    AkGeometrySetID GetGeometryID() const;
    AkGeometryInstanceID GetInstanceID(bool bPlayerFacing, int32 Index) const;

    void BeginDestroy() override;

private:
    void BuildDirections();
    void CastRays(float DeltaTime, UWorld& World);
    void UpdateReflectPoints(const FVector& Origin, float DeltaTime);
    void PlaceQuads(UWorld& World);
    void UpdateLateReverb();
    void OnRayDone(const FTraceHandle& Handle, FTraceDatum& Data);
    // Refused configuration values log once each, naming the setting.
    void RefuseOnce(bool& bLogged, const char* Setting);

    bool bEnabled = false;
    bool bGeometrySet = false;
    bool bDirectionsBuilt = false;
    float ReflectBusVolume = 0.0f;
    float OutdoorValue = 0.0f;
    float ReverbIndex = 0.0f;
    std::vector<FVector> RayDirections;
    int32 NextRayIndex = 0;
    std::vector<FHitResult> RayHits;
    std::vector<std::vector<int32>> SurfaceAlignedSegments;
    std::vector<std::vector<int32>> PlayerFacingSegments;
    float PlayerFacingQuadTimer = 0.0f;
    double SmoothingRemainder = 0.0;
    int32 SurfaceAlignedQuadCursor = 0;
    FTraceDelegate RayDone;
    // Kept for their room: an update allocates nothing once warm.
    std::vector<int32> EntryVotes;
    std::vector<std::pair<UPhysicalMaterial*, int32>> MaterialCounts;
    bool bRefusedRaysPerFrame = false;
    bool bRefusedSurfaceQuads = false;
    bool bRefusedFacingQuads = false;
};
