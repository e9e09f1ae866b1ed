/*
 * Decides which primitives draw in which views and runs that drawing. A proxy fixes its
 * pixel-programmable distance once, in its constructor, from a global scale, the component's own
 * distance and one of two console variables; changing either variable therefore marks the
 * components' render state dirty. DrawScenePrimitives walks the world's actors and their
 * components, asks each proxy for its relevance per view, and lets those that pass draw through
 * one shared draw interface.
 */
#include "Framework/PrimitiveSceneProxy.h"

#include "Core/ConsoleManager.h"
#include "Framework/Actor.h"
#include "Framework/DebugDrawService.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/PrimitiveDrawInterface.h"
#include "Framework/SceneView.h"
#include "Framework/World.h"
#include "Object/Object.h"

#include <algorithm>

namespace
{
// A change rebuilds every proxy with the new distance.
void RebuildPrimitiveProxies(IConsoleVariable*)
{
    // Marking the components is needed because an existing proxy never reads the console variables
    // again.
    ForEachObjectOfClass(UPrimitiveComponent::StaticClass(), [](UObject* Object) { static_cast<UPrimitiveComponent*>(Object)->MarkRenderStateDirty(); });
}

constexpr uint32 PixelDistanceFlags = uint32(EConsoleVariableFlags::Scalability) | uint32(EConsoleVariableFlags::RenderThreadSafe);
TAutoConsoleVariable<float> CVarScalePixelProgrammableDistanceNonWPO(
    "ov.ScalePixelProgrammableDistanceNonWPO", 1.0f, FConsoleVariableRange{0.0, 100.0},
    "When != 1.0f, scales the desired Pixel Programmable Distance by multiplying with this value. Can both increase and decrease the distance.\nUsed "
    "only for non WPO enabled primitives, so skips foliages.",
    PixelDistanceFlags);
TAutoConsoleVariable<float> CVarScalePixelProgrammableDistanceWPO(
    "ov.ScalePixelProgrammableDistanceWPO", 1.0f, FConsoleVariableRange{0.0, 100.0},
    "When != 1.0f, scales the desired Pixel Programmable Distance by multiplying with this value. Can both increase and decrease the distance.\nUsed "
    "only for WPO enabled primitives, so mostly foliages.",
    PixelDistanceFlags);
// Must stay below the two variables: within one source file, globals are initialised in the order
// they are defined, and the lambda uses both.
const bool GPixelDistanceCallbacks = [] {
    CVarScalePixelProgrammableDistanceNonWPO->OnChanged().AddStatic(&RebuildPrimitiveProxies);
    CVarScalePixelProgrammableDistanceWPO->OnChanged().AddStatic(&RebuildPrimitiveProxies);
    return true;
}();
float GPixelProgrammableDistanceScale = 1.0f;
} // namespace

// Reaches only the proxies constructed afterwards, since the setter marks no component dirty.
void FPrimitiveSceneProxy::SetPixelProgrammableDistanceScale(float Scale) { GPixelProgrammableDistanceScale = Scale; }

FPrimitiveSceneProxy::FPrimitiveSceneProxy(const UPrimitiveComponent& InComponent, FName InShowFlag) : Component(&InComponent), ShowFlag(InShowFlag)
{
    const float Switch = InComponent.bEvaluateWorldPositionOffset ? CVarScalePixelProgrammableDistanceWPO.GetValueOnAnyThread()
                                                                  : CVarScalePixelProgrammableDistanceNonWPO.GetValueOnAnyThread();
    // With a scale of 1, a component distance of 2000 and a switch of 0.5, Distance is 1000 and
    // the stored square 1,000,000.
    const float Distance = GPixelProgrammableDistanceScale * InComponent.GetPixelProgrammableDistance() * Switch;
    PixelProgrammableDistanceSquared = Distance * Distance;
}

// A proxy without a show flag passes without the debug draw service being asked.
bool FPrimitiveSceneProxy::IsShown(const FSceneView&) const { return ShowFlag.IsNone() || UDebugDrawService::IsShowFlagEnabled(ShowFlag); }

FPrimitiveViewRelevance FPrimitiveSceneProxy::GetViewRelevance(const FSceneView& View) const
{
    FPrimitiveViewRelevance Relevance;
    const UPrimitiveComponent* Primitive = Component.Get();
    // The component is held weakly, so the null test must come first; a proxy whose component is
    // gone is simply not drawn. HiddenPrimitives is matched by pointer.
    Relevance.bDrawRelevance = Primitive && Primitive->IsVisible() && IsShown(View) &&
                               std::find(View.HiddenPrimitives.begin(), View.HiddenPrimitives.end(), Primitive) == View.HiddenPrimitives.end();
    Relevance.bDynamicRelevance = true;
    return Relevance;
}

int32 DrawScenePrimitives(const UWorld& World, const std::vector<FSceneView>& Views)
{
    FPrimitiveDrawInterface PDI(&World);
    int32 Draws = 0;
    for (AActor* Actor : World.GetActors())
    {
        if (!Actor)
        {
            continue;
        }
        for (UActorComponent* Owned : Actor->GetComponents())
        {
            const auto* Primitive = Cast<UPrimitiveComponent>(Owned);
            const FPrimitiveSceneProxy* Proxy = Primitive && Primitive->IsRegistered() ? Primitive->GetSceneProxy() : nullptr;
            if (!Proxy)
            {
                continue;
            }
            // The bounds don't depend on the view, so they are computed once per primitive and
            // reused for every view.
            const FBox Bounds = Primitive->CalcBounds(Primitive->GetComponentTransform());
            for (const FSceneView& View : Views)
            {
                const FPrimitiveViewRelevance Relevance = Proxy->GetViewRelevance(View);
                if (Relevance.bDrawRelevance && Relevance.bDynamicRelevance && View.ViewFrustum.IntersectBox(Bounds))
                {
                    Proxy->DrawDynamicElements(View, PDI);
                    // Counts per view, not per primitive: one primitive drawn in two of three
                    // views adds 2.
                    ++Draws;
                }
            }
        }
    }
    return Draws;
}
