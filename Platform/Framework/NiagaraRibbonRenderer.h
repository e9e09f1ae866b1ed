#pragma once
// The particle ribbon renderer's draw step as far as the game's switch changes it: a ribbon whose generated
// geometry has more indices than "ov.Niagara.Ribbon.NumIndicesLimit" is not drawn that frame (0 or less never skips).
// Nothing simulates or draws here; the step answers whether the mesh batch would be submitted.
#include "Core/CoreTypes.h"

// What the renderer generated for one ribbon this frame.
struct FNiagaraRibbonGeneratedGeometry
{
    bool bGeneratedGeometry = false;
    int32 NumIndices = 0;
};

namespace NiagaraRibbonRenderer
{
// Whether the ribbon's mesh batch is submitted.
bool ShouldDrawRibbon(const FNiagaraRibbonGeneratedGeometry& Geometry);
} // namespace NiagaraRibbonRenderer
