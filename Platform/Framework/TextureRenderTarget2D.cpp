/*
 * Keeps render targets as rows of linear colours in memory, and holds the calls that create, clear
 * and open them for drawing. Fill and WriteTexel pass each channel through StoreChannel, so a
 * texel read back by GetTexel already carries the precision loss of its format. The format and the
 * clear colour must be set before InitAutoFormat, because it fills the new buffer with both.
 * Between BeginDrawCanvasToRenderTarget and EndDrawCanvasToRenderTarget the canvas points at its
 * target; ending cuts that link.
 */
#include "Framework/TextureRenderTarget2D.h"
#include "Framework/Canvas.h"
#include "Object/ClassRegistration.h"

#include <bit>
#include <cmath>

QS_IMPLEMENT_CLASS(UTexture, "Engine")
QS_IMPLEMENT_CLASS(UTextureRenderTarget2D, "Engine", [](auto& C) {
    QS_PROPERTY(C, SizeX);
    QS_PROPERTY(C, SizeY);
    QS_PROPERTY(C, RenderTargetFormat);
    QS_PROPERTY(C, bAutoGenerateMips);
    QS_PROPERTY(C, bCanCreateUAV);
})

float QuantizeToHalf(float Value)
{
    // Infinities and NaN go back unchanged; frexp gives no defined exponent for them.
    if (!std::isfinite(Value))
    {
        return Value;
    }
    // Half precision keeps 11 significant bits down to 2^-14, then a fixed step of 2^-24; beyond 65504 it overflows.
    const float Magnitude = std::fabs(Value);
    if (Magnitude == 0.0f)
    {
        return Value;
    }
    int32 Exponent = 0;
    std::frexp(Magnitude, &Exponent); // Magnitude = m * 2^Exponent, m in [0.5, 1)
    // For 1.0 frexp gives Exponent 1, so the step is 2^-10, and 1 + 2^-11 is a tie that goes back
    // to 1.0. The floor of -24 takes over below 2^-14, where the step no longer shrinks with the
    // value.
    const int32 StepExponent = std::max(Exponent - 11, -24);
    const double Step = std::ldexp(1.0, StepExponent);
    const double Rounded = std::nearbyint(double(Magnitude) / Step) * Step; // the default mode rounds half to even
    // Tested after rounding, so 65519 still comes down to 65504, while 65520 is a tie that rounds
    // up to 65536 and becomes infinity.
    if (Rounded > 65504.0)
    {
        return std::copysign(INFINITY, Value);
    }
    return std::copysign(float(Rounded), Value);
}

namespace
{
bool IsHalfFormat(ETextureRenderTargetFormat Format)
{
    return Format == ETextureRenderTargetFormat::RTF_R16f || Format == ETextureRenderTargetFormat::RTF_RG16f ||
           Format == ETextureRenderTargetFormat::RTF_RGBA16f;
}

bool IsByteFormat(ETextureRenderTargetFormat Format)
{
    return Format == ETextureRenderTargetFormat::RTF_R8 || Format == ETextureRenderTargetFormat::RTF_RG8 ||
           Format == ETextureRenderTargetFormat::RTF_RGBA8 || Format == ETextureRenderTargetFormat::RTF_RGBA8_SRGB;
}

float StoreChannel(ETextureRenderTargetFormat Format, float Value)
{
    if (IsHalfFormat(Format))
    {
        return QuantizeToHalf(Value);
    }
    if (IsByteFormat(Format))
    {
        // Finite values are clamped first, then rounded to a 1/255 step: 0.5 gives 127.5, which
        // rounds to 128 and is stored as 128/255. Infinities and NaN are stored as 0.
        return std::isfinite(Value) ? std::nearbyint(std::clamp(Value, 0.0f, 1.0f) * 255.0f) / 255.0f : 0.0f;
    }
    // Formats that are neither half nor byte keep the value as given.
    return Value;
}
} // namespace

void UTextureRenderTarget2D::InitAutoFormat(int32 InSizeX, int32 InSizeY)
{
    if (InSizeX < 1 || InSizeY < 1)
    {
        // Both sizes drop to 0 even if only one was bad, so they agree with the empty buffer.
        SizeX = 0;
        SizeY = 0;
        Texels.clear();
        return;
    }
    SizeX = InSizeX;
    SizeY = InSizeY;
    // Widened before multiplying, since this method sets no upper limit and the product of two
    // large int32 sizes could overflow.
    Texels.assign(size_t(SizeX) * size_t(SizeY), FLinearColor());
    Fill(ClearColor);
}

void UTextureRenderTarget2D::Fill(const FLinearColor& Color)
{
    // Converted once, then copied to every texel.
    const FLinearColor Stored(StoreChannel(RenderTargetFormat, Color.R), StoreChannel(RenderTargetFormat, Color.G),
                              StoreChannel(RenderTargetFormat, Color.B), StoreChannel(RenderTargetFormat, Color.A));
    std::fill(Texels.begin(), Texels.end(), Stored);
}

void UTextureRenderTarget2D::WriteTexel(int32 X, int32 Y, const FLinearColor& Color)
{
    // The sizes are public and can be set without InitAutoFormat, so the bounds alone do not prove
    // that there is a buffer.
    if (X < 0 || Y < 0 || X >= SizeX || Y >= SizeY || Texels.empty())
    {
        return;
    }
    // Rows follow one another: on a target 4 wide, texel (2, 1) is at index 6.
    Texels[size_t(Y) * size_t(SizeX) + size_t(X)] =
        FLinearColor(StoreChannel(RenderTargetFormat, Color.R), StoreChannel(RenderTargetFormat, Color.G), StoreChannel(RenderTargetFormat, Color.B),
                     StoreChannel(RenderTargetFormat, Color.A));
}

FLinearColor UTextureRenderTarget2D::GetTexel(int32 X, int32 Y) const
{
    if (X < 0 || Y < 0 || X >= SizeX || Y >= SizeY || Texels.empty())
    {
        return FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return Texels[size_t(Y) * size_t(SizeX) + size_t(X)];
}

void UKismetRenderingLibrary::DrawMaterialToRenderTarget(UObject* WorldContext, UTextureRenderTarget2D* Target, UMaterialInterface* Material)
{
    (void)WorldContext;
    if (!Target || !Material)
    {
        return;
    }
    // Only the record changes; the texels stay as they were.
    Target->LastDrawnMaterial = Material;
    ++Target->DrawCount;
}

UTextureRenderTarget2D* UKismetRenderingLibrary::CreateRenderTarget2D(UObject* WorldContext, int32 Width, int32 Height, ETextureRenderTargetFormat Format,
                                                                      FLinearColor ClearColor, bool bAutoGenerateMipMaps, bool bSupportUAVs)
{
    // Checked before anything is created, which also limits the buffer to 16384 by 16384 texels.
    if (!WorldContext || Width < 1 || Height < 1 || Width > MaxTextureDimension || Height > MaxTextureDimension)
    {
        return nullptr;
    }
    auto* Target = NewObject<UTextureRenderTarget2D>(WorldContext);
    Target->RenderTargetFormat = Format;
    Target->ClearColor = ClearColor;
    Target->bAutoGenerateMips = bAutoGenerateMipMaps;
    Target->bCanCreateUAV = bSupportUAVs;
    Target->InitAutoFormat(Width, Height);
    return Target;
}

void UKismetRenderingLibrary::ClearRenderTarget2D(UObject* WorldContext, UTextureRenderTarget2D* Target, FLinearColor ClearColor)
{
    (void)WorldContext;
    if (!Target)
    {
        return;
    }
    // The target's own ClearColor is not changed, so a later InitAutoFormat still fills with the
    // old one.
    Target->Fill(ClearColor);
    ++Target->ClearCount;
}

void UKismetRenderingLibrary::BeginDrawCanvasToRenderTarget(UObject* WorldContext, UTextureRenderTarget2D* Target, UCanvas*& OutCanvas,
                                                            FVector2D& OutSize, FDrawToRenderTargetContext& OutContext)
{
    // The outputs are reset before the checks, so a refused call cannot leave the caller holding
    // an earlier canvas or context.
    OutCanvas = nullptr;
    OutSize = FVector2D();
    OutContext = FDrawToRenderTargetContext();
    if (!WorldContext || !Target || !Target->HasTexels())
    {
        return;
    }
    auto* Canvas = NewObject<UCanvas>(Target);
    Canvas->RenderTarget = Target;
    OutCanvas = Canvas;
    OutSize = FVector2D(Target->SizeX, Target->SizeY);
    OutContext.RenderTarget = Target;
    OutContext.Canvas = Canvas;
}

void UKismetRenderingLibrary::EndDrawCanvasToRenderTarget(UObject* WorldContext, const FDrawToRenderTargetContext& Context)
{
    (void)WorldContext;
    // The context of a refused begin has no canvas, and ending it does nothing. The caller's
    // context keeps its pointers after the end.
    if (Context.Canvas)
    {
        Context.Canvas->RenderTarget = nullptr;
    }
}
