#pragma once
// A fog volume that learns the ground under it: Initialize traces an N x N grid of lines down through the volume's
// bounds and draws each ground hit into a height-map render target through a brush material, then gives the map
// and the fog values to a dynamic fog material on the volume's mesh. Inert until Initialize; game thread only.
#include "Framework/Actor.h"
#include "Framework/CollisionProfile.h"

class UMaterialInstanceDynamic;
class UMaterialInterface;
class UStaticMeshComponent;
class UTexture;
class UTextureRenderTarget2D;

// The values a blueprint hands Initialize.
struct FFogVolumeParam
{
    float FogOffset = 0.0f;
    float Contrast = 0.0f;
    float Coverage = 0.0f;
    float Density = 0.0f;
    float DetailScale = 0.0f;
    float Distortion = 0.0f;
    float DistortionScale = 0.0f;
    float Height = 0.0f;
    float Scale = 0.0f;
    FVector ColorA;
    FVector ColorB;
    // Samples per side of the height map.
    int32 RenderTargetSize = 8;
};

class AQSFogVolume : public AActor
{
    QS_CLASS(AQSFogVolume, AActor)
public:
    AQSFogVolume();

    // Builds the height map and the fog material at once; a second call builds new ones. WindDirection and bTrace
    // have no effect. Without a fog material the mesh keeps its own, and the map is still made.
    void Initialize(float FogOffset, float Contrast, float Coverage, float Density, float DetailScale, float Distortion, float DistortionScale,
                    float Height, float Scale, int32 RenderTargetSize, UStaticMeshComponent* Volume, FVector WindDirection, UTexture* MaskTexture,
                    bool bTrace, bool bUseTimeOfDay, FVector ColorA, FVector ColorB);
    // Switches ticking off for good.
    void EndGenerator() { PrimaryActorTick.bCanEverTick = false; }
    ETraceTypeQuery GetTraceChannel() const { return TraceChannel; }
    // For blueprint debugging; writes nothing.
    void TestLog(const FString& Log, FVector CurrentPosition) {}

    ETraceTypeQuery TraceChannel = ETraceTypeQuery::TraceTypeQuery1;
    UStaticMeshComponent* VolumeComponent = nullptr;
    FFogVolumeParam Parameters;
    UTextureRenderTarget2D* HeightMapRenderTarget = nullptr;
    UMaterialInterface* BrushMaterialInterface = nullptr;
    UMaterialInstanceDynamic* BrushMaterialDmi = nullptr;
    UMaterialInterface* FogTraceMaterialInterface = nullptr;
    UMaterialInterface* FogNoToDMaterialInterface = nullptr;
    UMaterialInstanceDynamic* FogTraceDmi = nullptr;

private:
    void GenerateHeightMap();
};
