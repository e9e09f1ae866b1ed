#pragma once
// A texture that materials are drawn into. There is no renderer: a target keeps a record of what was drawn into
// it, for the code and tests that read it.
#include "Object/Object.h"

class UMaterialInterface;

class UTextureRenderTarget2D : public UObject
{
    QS_CLASS(UTextureRenderTarget2D, UObject)
public:
    // The material drawn last (none before the first draw) and how many draws there were.
    const UMaterialInterface* LastDrawnMaterial = nullptr;
    int32 DrawCount = 0;
};

namespace UKismetRenderingLibrary
{
// Draws the material over the whole target; nothing without either.
void DrawMaterialToRenderTarget(UObject* WorldContext, UTextureRenderTarget2D* Target, UMaterialInterface* Material);
} // namespace UKismetRenderingLibrary
