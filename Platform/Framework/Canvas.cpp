/*
 * Projects world points into canvas pixels and turns canvas draws into results on the open render
 * target. Lines are rasterised into texels at once, while material rectangles are stored as
 * records. Both kinds of draw raise the target's CanvasDrawCount and do nothing without a target.
 */
#include "Framework/Canvas.h"
#include "Framework/MaterialInterface.h"
#include "Framework/SceneView.h"
#include "Framework/TextureRenderTarget2D.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UCanvas, "Engine")

FVector UCanvas::Project(const FVector& WorldLocation) const
{
    if (!SceneView)
    {
        return FVector::ZeroVector();
    }
    const FQuat View = SceneView->ViewRotation.Quaternion();
    const FVector Offset = WorldLocation - SceneView->ViewLocation;
    const double Depth = Offset.Dot(View.RotateVector(FVector::ForwardVector()));
    const double Right = Offset.Dot(View.RotateVector(FVector::RightVector()));
    const double Up = Offset.Dot(View.RotateVector(FVector::UpVector()));
    const double TanHalf = std::tan(FMath::DegreesToRadians(SceneView->FOV) * 0.5);
    // Written as negated comparisons so that NaN lands here too. A point level with the camera
    // would divide by zero below, so it gets the canvas centre and its own depth.
    if (!(std::abs(Depth) > FMath::SmallNumber) || !(TanHalf > 0.0))
    {
        return FVector(SizeX * 0.5, SizeY * 0.5, Depth);
    }
    const double Aspect = SceneView->AspectRatio > 0.0f ? SceneView->AspectRatio : 1.0;
    // At 1280x720 and a 90 degree FOV, a point 100 ahead and 50 to the right gives NdcX 0.5 and X
    // 960. Behind the camera Depth is negative and mirrors both axes.
    const double NdcX = Right / (Depth * TanHalf);
    const double NdcY = Up * Aspect / (Depth * TanHalf);
    return FVector(SizeX * 0.5 * (1.0 + NdcX), SizeY * 0.5 * (1.0 - NdcY), Depth);
}

bool FDebugDisplayInfo::IsDisplayOn(FName Category) const { return std::find(Categories.begin(), Categories.end(), Category) != Categories.end(); }

void UCanvas::K2_DrawLine(FVector2D ScreenPositionA, FVector2D ScreenPositionB, float Thickness, FLinearColor RenderColor)
{
    UTextureRenderTarget2D* Target = RenderTarget;
    const FVector2D Delta = ScreenPositionB - ScreenPositionA;
    const double Length = Delta.Size();
    if (!Target || !(Length > 0.0) || !std::isfinite(Length))
    {
        return;
    }
    ++Target->CanvasDrawCount;
    const double HalfWidth = std::max(1.0, double(std::isfinite(Thickness) ? Thickness : 1.0f)) * 0.5;
    const FVector2D Along = Delta * (1.0 / Length);
    // The right-hand normal in screen space (x right, y down): for a line drawn downwards it points to -x.
    const FVector2D Across(-Along.Y, Along.X);
    const double MinX = std::min(ScreenPositionA.X, ScreenPositionB.X) - HalfWidth;
    const double MaxX = std::max(ScreenPositionA.X, ScreenPositionB.X) + HalfWidth;
    const double MinY = std::min(ScreenPositionA.Y, ScreenPositionB.Y) - HalfWidth;
    const double MaxY = std::max(ScreenPositionA.Y, ScreenPositionB.Y) + HalfWidth;
    // Clamped while still double, because converting an out-of-range double to int32 is undefined.
    // A line wholly outside the target leaves the loops empty.
    const int32 X0 = int32(std::clamp(std::floor(MinX), -1.0, double(Target->SizeX)));
    const int32 X1 = int32(std::clamp(std::ceil(MaxX), -1.0, double(Target->SizeX)));
    const int32 Y0 = int32(std::clamp(std::floor(MinY), -1.0, double(Target->SizeY)));
    const int32 Y1 = int32(std::clamp(std::ceil(MaxY), -1.0, double(Target->SizeY)));
    for (int32 Y = std::max(Y0, 0); Y < std::min(Y1 + 1, Target->SizeY); ++Y)
    {
        for (int32 X = std::max(X0, 0); X < std::min(X1 + 1, Target->SizeX); ++X)
        {
            const FVector2D Centre = FVector2D(X + 0.5, Y + 0.5) - ScreenPositionA;
            const double T = Centre.X * Along.X + Centre.Y * Along.Y;
            const double D = Centre.X * Across.X + Centre.Y * Across.Y;
            // The half-open range gives a texel centre on the border to one side. A line of
            // thickness 1 at x 10 fills column 9 when drawn downwards and column 10 when drawn
            // upwards.
            if (T >= 0.0 && T <= Length && D > -HalfWidth && D <= HalfWidth)
            {
                Target->WriteTexel(X, Y, RenderColor);
            }
        }
    }
}

void UCanvas::K2_DrawMaterial(UMaterialInterface* RenderMaterial, FVector2D ScreenPosition, FVector2D ScreenSize, FVector2D CoordinatePosition,
                              FVector2D CoordinateSize, float Rotation, FVector2D PivotPoint)
{
    if (!RenderMaterial || !RenderTarget)
    {
        return;
    }
    FCanvasMaterialDraw Draw{RenderMaterial, ScreenPosition, ScreenSize, CoordinatePosition, CoordinateSize, Rotation, PivotPoint, {}};
    if (const auto* Instance = Cast<UMaterialInstanceDynamic>(RenderMaterial))
    {
        // Other materials are recorded with no vector parameters.
        Draw.VectorParameters = Instance->GetVectorParameterValues();
    }
    ++RenderTarget->CanvasDrawCount;
    RenderTarget->CanvasMaterialDraws.push_back(std::move(Draw));
}
