/*
 * Prints one frame's fog scattering to the log and then stops listening. Watch hooks the
 * end-of-frame delegate and skips frames until the engine holds a render graph; PrintFogScattering
 * then reads that graph, and the hook removes itself.
 */
#include "FogLog.h"
#include "Core/CoreDelegates.h"
#include "Core/Log.h"
#include "Framework/Engine.h"
#include "Render/RenderGraph.h"
#include "ScreenSpaceFogScatteringSubsystem.h"
#include "ScreenSpaceFogScatteringViewExtension.h"

QS_DEFINE_LOG_CATEGORY(LogQuillstoneFog, Log);

namespace
{
FDelegateHandle GFogLogFrameEnd;

void PrintFogScattering(const UEngine* Engine)
{
    const FRDGBuilder* Graph = Engine->GetLastRenderGraph();
    const auto* Subsystem = Engine->GetEngineSubsystem<UScreenSpaceFogScatteringSubsystem>();
    // A graph without compute passes prints nothing, and neither does a missing view extension,
    // which the pass count below is read from.
    if (!Graph || Graph->NumComputePasses() == 0 || !Subsystem || !Subsystem->GetViewExtension())
    {
        return;
    }
    const FRDGTexture* SceneColor = Graph->FindTexture("SceneColor");
    const FIntPoint Extent = SceneColor ? SceneColor->GetDesc().Extent : FIntPoint{};
    QS_LOG(LogQuillstoneFog, Display, "Fog scattering: pass count %d on %dx%d, %d compute passes and %d copy", Subsystem->GetViewExtension()->GetPassCount(),
           Extent.X, Extent.Y, Graph->NumComputePasses(), Graph->NumCopyPasses());
    for (const FRDGPassRecord& Pass : Graph->GetPasses())
    {
        QS_LOG(LogQuillstoneFog, Display, "Fog scattering pass: %s", Pass.Label.c_str());
    }
}
} // namespace

void QuillstoneFogLog::Watch(UEngine* Engine)
{
    GFogLogFrameEnd = FCoreDelegates::OnEndFrame().AddLambda([Engine] {
        if (!Engine->GetLastRenderGraph())
        {
            return;
        }
        PrintFogScattering(Engine);
        // Runs even when nothing was printed, so a first graph without compute passes ends the
        // watch too.
        FCoreDelegates::OnEndFrame().Remove(GFogLogFrameEnd);
    });
}
