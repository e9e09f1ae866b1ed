/*
 * Builds a fog volume whose material follows the height of the ground beneath it. Initialize
 * stores the settings, creates a square render target and two dynamic materials, and puts the fog
 * material on the volume mesh. GenerateHeightMap then traces down through the mesh's bounds and
 * draws each hit into the target with the brush material. The fog material samples that same
 * target, so the render target is the link between the two halves.
 */
#include "World/QSFogVolume.h"
#include "Framework/Canvas.h"
#include "Framework/CollisionQueries.h"
#include "Framework/MaterialInterface.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/TextureRenderTarget2D.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQSFogVolume, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TraceChannel);
    QS_PROPERTY(C, VolumeComponent);
    QS_PROPERTY(C, HeightMapRenderTarget);
    QS_PROPERTY(C, BrushMaterialInterface);
    QS_PROPERTY(C, BrushMaterialDmi);
    QS_PROPERTY(C, FogTraceMaterialInterface);
    QS_PROPERTY(C, FogNoToDMaterialInterface);
    QS_PROPERTY(C, FogTraceDmi);
})

AQSFogVolume::AQSFogVolume()
{
    PrimaryActorTick.bCanEverTick = true;
}

void AQSFogVolume::Initialize(float FogOffset, float Contrast, float Coverage, float Density, float DetailScale, float Distortion, float DistortionScale,
                              float Height, float Scale, int32 RenderTargetSize, UStaticMeshComponent* Volume, FVector WindDirection, UTexture* MaskTexture,
                              bool bTrace, bool bUseTimeOfDay, FVector ColorA, FVector ColorB)
{
    // Filled by position: the colours come before the render target size here, unlike in the
    // argument list. The order must match the fields of FFogVolumeParam.
    Parameters = FFogVolumeParam{FogOffset, Contrast, Coverage, Density, DetailScale, Distortion, DistortionScale, Height, Scale, ColorA, ColorB, RenderTargetSize};
    VolumeComponent = Volume;
    // Half-float channels can hold values outside 0 to 1, which an 8-bit format could not.
    HeightMapRenderTarget = UKismetRenderingLibrary::CreateRenderTarget2D(this, RenderTargetSize, RenderTargetSize, ETextureRenderTargetFormat::RTF_RGBA16f,
                                                                          FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
    BrushMaterialDmi = UMaterialInstanceDynamic::Create(BrushMaterialInterface, this);
    if (BrushMaterialDmi)
    {
        // Both materials get the same range of 0 to 1 for these two parameters; change them
        // together.
        BrushMaterialDmi->SetScalarParameterValue(FName("LandscapeMin"), 0.0f);
        BrushMaterialDmi->SetScalarParameterValue(FName("LandscapeMax"), 1.0f);
    }
    // The flag picks the parent material only; the parameters set below are the same for both.
    FogTraceDmi = UMaterialInstanceDynamic::Create(bUseTimeOfDay ? FogTraceMaterialInterface : FogNoToDMaterialInterface, this);
    if (FogTraceDmi)
    {
        // The target is bound while still unfilled. The material refers to the texture itself, so
        // what GenerateHeightMap draws later shows up without binding it again.
        FogTraceDmi->SetTextureParameterValue(FName("RenderTarget"), HeightMapRenderTarget);
        FogTraceDmi->SetScalarParameterValue(FName("LandscapeMax"), 1.0f);
        FogTraceDmi->SetScalarParameterValue(FName("LandscapeMin"), 0.0f);
        FogTraceDmi->SetScalarParameterValue(FName("FogOffset"), FogOffset);
        FogTraceDmi->SetScalarParameterValue(FName("Contrast"), Contrast);
        FogTraceDmi->SetScalarParameterValue(FName("Coverage"), Coverage);
        FogTraceDmi->SetScalarParameterValue(FName("Density"), Density);
        FogTraceDmi->SetScalarParameterValue(FName("Distortion"), Distortion);
        FogTraceDmi->SetScalarParameterValue(FName("Distortion Scale"), DistortionScale);
        FogTraceDmi->SetScalarParameterValue(FName("Height"), Height);
        FogTraceDmi->SetScalarParameterValue(FName("Scale"), Scale);
        FogTraceDmi->SetVectorParameterValue(FName("ColorA"), FLinearColor(float(ColorA.X), float(ColorA.Y), float(ColorA.Z), 1.0f));
        FogTraceDmi->SetVectorParameterValue(FName("ColorB"), FLinearColor(float(ColorB.X), float(ColorB.Y), float(ColorB.Z), 1.0f));
        FogTraceDmi->SetTextureParameterValue(FName("Mask"), MaskTexture);
        if (VolumeComponent)
        {
            VolumeComponent->SetMaterial(0, FogTraceDmi);
        }
    }
    // Must come last: it reads the size, the volume, the target and the brush material set above.
    GenerateHeightMap();
}

// Does one trace per texel, and one canvas pass per hit, all within this call. The cost grows with
// the square of the size: 256 means 65,536 traces.
void AQSFogVolume::GenerateHeightMap()
{
    UWorld* World = GetWorld();
    const int32 Size = Parameters.RenderTargetSize;
    if (!World || !VolumeComponent || Size < 1)
    {
        return;
    }
    const FBox Bounds = VolumeComponent->CalcWorldBounds();
    const FVector Centre = Bounds.GetCenter();
    // The extent is half the box's size, hence the factor 2 in the step below.
    const FVector Extent = Bounds.GetExtent();
    // One step on both axes, from the x extent: the map is square whatever the volume's shape.
    const float Step = float(2.0 * Extent.X / double(Size));
    // Visibility is the starting value, which stays in force if the conversion leaves Channel
    // unwritten.
    ECollisionChannel Channel = ECollisionChannel::ECC_Visibility;
    UCollisionProfile::Get()->ConvertToCollisionChannel(TraceChannel, Channel);
    // The false asks for simple rather than per-triangle collision, and passing this keeps the
    // trace from hitting the fog actor itself.
    FCollisionQueryParams Params(FName("FogVolumeHeightMap"), false, this);
    for (int32 Row = 1; Row <= Size; ++Row)
    {
        for (int32 Column = 1; Column <= Size; ++Column)
        {
            // Half a step puts the sample in the middle of its cell. With an x extent of 1000 and
            // a size of 100 the step is 20, so the columns run from 990 below the centre to 990
            // above it.
            const double X = Centre.X - Extent.X + Step * 0.5 + double(Column - 1) * Step;
            const double Y = Centre.Y - Extent.Y + Step * 0.5 + double(Row - 1) * Step;
            FHitResult Hit;
            // Traced from the top of the bounds to the bottom, so the hit is the highest blocking
            // surface at this point.
            if (!World->LineTraceSingleByChannel(Hit, FVector(X, Y, Centre.Z + Extent.Z), FVector(X, Y, Centre.Z - Extent.Z), Channel, Params) ||
                !Hit.bBlockingHit)
            {
                // A miss leaves the texel as the target already held it.
                continue;
            }
            if (BrushMaterialDmi)
            {
                // Set before the draw, because the brush has no other way to learn which height
                // belongs to this texel.
                BrushMaterialDmi->SetVectorParameterValue(FName("HitPosition"), FLinearColor(float(Hit.Location.X), float(Hit.Location.Y), float(Hit.Location.Z), 1.0f));
            }
            UCanvas* Canvas = nullptr;
            FVector2D CanvasSize;
            FDrawToRenderTargetContext Context;
            UKismetRenderingLibrary::BeginDrawCanvasToRenderTarget(this, HeightMapRenderTarget, Canvas, CanvasSize, Context);
            // Loop counters start at 1 but texels at 0, so row 1, column 1 is drawn at (0, 0) as a
            // quad of one texel.
            if (Canvas)
            {
                // Column along x, row along y, so that the N x N samples fill the target.
                Canvas->K2_DrawMaterial(BrushMaterialDmi, FVector2D(double(Column - 1), double(Row - 1)), FVector2D(1.0, 1.0), FVector2D(0.0, 0.0),
                                        FVector2D(1.0, 1.0), 0.0f, FVector2D(0.5, 0.5));
            }
            // Called even when no canvas was handed out, so that each begin has its end.
            UKismetRenderingLibrary::EndDrawCanvasToRenderTarget(this, Context);
        }
    }
}
