#pragma once
// Textures that code draws into. There is no renderer: a target is a pixel buffer of its size and format, which
// the canvas and the clear write into at once and tests read back; draws of whole materials are recorded.
#include "Core/Color.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/Object.h"

#include <map>
#include <vector>

class UMaterialInterface;
class UCanvas;

// A material drawn on a canvas open on a render target, as recorded, with the vector parameters it had then.
struct FCanvasMaterialDraw
{
    const UMaterialInterface* Material = nullptr;
    FVector2D Position;
    FVector2D Size;
    FVector2D CoordinatePosition;
    FVector2D CoordinateSize;
    float Rotation = 0.0f;
    FVector2D PivotPoint;
    std::map<FName, FLinearColor> VectorParameters;
};

// A texture a material can sample (a parameter value).
class UTexture : public UObject
{
    QS_CLASS(UTexture, UObject)
};

QS_ENUM(ETextureRenderTargetFormat, uint8, RTF_R8, RTF_RG8, RTF_RGBA8, RTF_RGBA8_SRGB, RTF_R16f, RTF_RG16f, RTF_RGBA16f, RTF_R32f,
        RTF_RG32f, RTF_RGBA32f, RTF_RGB10A2)

class UTextureRenderTarget2D : public UTexture
{
    QS_CLASS(UTextureRenderTarget2D, UTexture)
public:
    int32 SizeX = 0;
    int32 SizeY = 0;
    ETextureRenderTargetFormat RenderTargetFormat = ETextureRenderTargetFormat::RTF_RGBA16f;
    FLinearColor ClearColor = FLinearColor(0.0f, 1.0f, 0.0f, 1.0f);
    bool bAutoGenerateMips = false;
    bool bCanCreateUAV = false;

    // Sizes the buffer (texels cleared to ClearColor); a size below 1 leaves it empty.
    void InitAutoFormat(int32 InSizeX, int32 InSizeY);
    // Every texel to the colour, as the format stores it.
    void Fill(const FLinearColor& Color);
    // Writes one texel as the format stores it (each channel rounded to half precision for the 16-bit float
    // formats, to 1/255 steps for the 8-bit ones); outside the buffer nothing happens.
    void WriteTexel(int32 X, int32 Y, const FLinearColor& Color);
    // The stored texel; transparent black outside the buffer.
    FLinearColor GetTexel(int32 X, int32 Y) const;
    bool HasTexels() const { return !Texels.empty(); }

    // The material drawn last (none before the first draw) and how many draws there were.
    const UMaterialInterface* LastDrawnMaterial = nullptr;
    int32 DrawCount = 0;
    // Canvas draws and clears so far (tests read them).
    int32 CanvasDrawCount = 0;
    std::vector<FCanvasMaterialDraw> CanvasMaterialDraws;
    int32 ClearCount = 0;

private:
    std::vector<FLinearColor> Texels;
};

// The nearest half-precision value of a float, back as a float (round to nearest even; overflow gives infinity).
float QuantizeToHalf(float Value);

// What EndDrawCanvasToRenderTarget closes.
struct FDrawToRenderTargetContext
{
    UTextureRenderTarget2D* RenderTarget = nullptr;
    UCanvas* Canvas = nullptr;
};

namespace UKismetRenderingLibrary
{
// Draws the material over the whole target; nothing without either.
void DrawMaterialToRenderTarget(UObject* WorldContext, UTextureRenderTarget2D* Target, UMaterialInterface* Material);
// The largest width or height of a texture.
inline constexpr int32 MaxTextureDimension = 16384;
// A new target of that size and format, cleared to the colour; null for a size below 1 or above
// MaxTextureDimension, or without a world context.
UTextureRenderTarget2D* CreateRenderTarget2D(UObject* WorldContext, int32 Width = 256, int32 Height = 256,
                                             ETextureRenderTargetFormat Format = ETextureRenderTargetFormat::RTF_RGBA16f,
                                             FLinearColor ClearColor = FLinearColor::Black(), bool bAutoGenerateMipMaps = false,
                                             bool bSupportUAVs = false);
void ClearRenderTarget2D(UObject* WorldContext, UTextureRenderTarget2D* Target, FLinearColor ClearColor = FLinearColor::Black());
// Opens a canvas on the target: OutCanvas draws into it until the context is ended. No canvas (null) for a missing
// or empty target.
void BeginDrawCanvasToRenderTarget(UObject* WorldContext, UTextureRenderTarget2D* Target, UCanvas*& OutCanvas, FVector2D& OutSize,
                                   FDrawToRenderTargetContext& OutContext);
void EndDrawCanvasToRenderTarget(UObject* WorldContext, const FDrawToRenderTargetContext& Context);
} // namespace UKismetRenderingLibrary
