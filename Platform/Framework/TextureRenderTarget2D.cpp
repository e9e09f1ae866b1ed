#include "Framework/TextureRenderTarget2D.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTextureRenderTarget2D, "Engine")

void UKismetRenderingLibrary::DrawMaterialToRenderTarget(UObject* WorldContext, UTextureRenderTarget2D* Target, UMaterialInterface* Material)
{
    (void)WorldContext;
    if (!Target || !Material)
    {
        return;
    }
    Target->LastDrawnMaterial = Material;
    ++Target->DrawCount;
}
