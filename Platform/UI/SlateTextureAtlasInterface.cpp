#include "UI/SlateTextureAtlasInterface.h"
#include "Framework/TextureRenderTarget2D.h"

FVector2D FSlateAtlasData::GetSourceDimensions() const
{
    // Render targets are the only textures with texels here; any other texture has no size.
    const auto* Target = Cast<UTextureRenderTarget2D>(AtlasTexture);
    return Target ? FVector2D(Target->SizeX * SizeUV.X, Target->SizeY * SizeUV.Y) : FVector2D(0.0, 0.0);
}
