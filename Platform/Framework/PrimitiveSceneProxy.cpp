#include "Framework/PrimitiveSceneProxy.h"

#include "Framework/Actor.h"
#include "Framework/DebugDrawService.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/PrimitiveDrawInterface.h"
#include "Framework/SceneView.h"
#include "Framework/World.h"

#include <algorithm>

FPrimitiveSceneProxy::FPrimitiveSceneProxy(const UPrimitiveComponent& InComponent, FName InShowFlag) : Component(&InComponent), ShowFlag(InShowFlag) {}

bool FPrimitiveSceneProxy::IsShown(const FSceneView&) const { return ShowFlag.IsNone() || UDebugDrawService::IsShowFlagEnabled(ShowFlag); }

FPrimitiveViewRelevance FPrimitiveSceneProxy::GetViewRelevance(const FSceneView& View) const
{
    FPrimitiveViewRelevance Relevance;
    const UPrimitiveComponent* Primitive = Component.Get();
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
            const FBox Bounds = Primitive->CalcBounds(Primitive->GetComponentTransform());
            for (const FSceneView& View : Views)
            {
                const FPrimitiveViewRelevance Relevance = Proxy->GetViewRelevance(View);
                if (Relevance.bDrawRelevance && Relevance.bDynamicRelevance && View.ViewFrustum.IntersectBox(Bounds))
                {
                    Proxy->DrawDynamicElements(View, PDI);
                    ++Draws;
                }
            }
        }
    }
    return Draws;
}
