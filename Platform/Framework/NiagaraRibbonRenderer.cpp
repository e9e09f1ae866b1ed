/*
 * Decides whether a ribbon is drawn from its generated-geometry flag and an index limit held in a
 * console variable.
 */
#include "Framework/NiagaraRibbonRenderer.h"
#include "Core/ConsoleManager.h"

namespace
{
int32 GNiagaraRibbonNumIndicesLimit = 1000000;
FAutoConsoleVariableRef CVarNiagaraRibbonNumIndicesLimit("ov.Niagara.Ribbon.NumIndicesLimit", GNiagaraRibbonNumIndicesLimit,
                                                         "Skip render if ribbon has more indices.");
} // namespace

bool NiagaraRibbonRenderer::ShouldDrawRibbon(const FNiagaraRibbonGeneratedGeometry& Geometry)
{
    // Strictly greater: at the default limit, 1000000 indices still draw and 1000001 do not.
    const bool bOverLimit = GNiagaraRibbonNumIndicesLimit > 0 && Geometry.NumIndices > GNiagaraRibbonNumIndicesLimit;
    return Geometry.bGeneratedGeometry && !bOverLimit;
}
