#pragma once
// What a primitive component hands the renderer to draw it: made by the component's CreateSceneProxy when it
// registers (and again when its render state is marked dirty), dropped when it unregisters. Headless, the drawing
// is a debug pass (DrawScenePrimitives) that runs when a test or a debugging run asks for it: for each view, every
// registered primitive with a proxy whose bounds (CalcBounds) meet the view's frustum and whose relevance asks for
// dynamic drawing in that view draws into a recording draw interface. Game thread.
#include "Core/Box.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class FPrimitiveDrawInterface;
class UPrimitiveComponent;
class UWorld;
struct FSceneView;

struct FPrimitiveViewRelevance
{
    // Shown in the view at all.
    bool bDrawRelevance = false;
    // Drawn every frame by DrawDynamicElements.
    bool bDynamicRelevance = false;
    bool bStaticRelevance = false;
};

class FPrimitiveSceneProxy
{
public:
    // ShowFlag: the show flag that switches the drawing (none: always on).
    explicit FPrimitiveSceneProxy(const UPrimitiveComponent& Component, FName InShowFlag = FName());
    virtual ~FPrimitiveSceneProxy() = default;
    FPrimitiveSceneProxy(const FPrimitiveSceneProxy&) = delete;
    FPrimitiveSceneProxy& operator=(const FPrimitiveSceneProxy&) = delete;

    // This frame's drawing for one view it is visible and relevant in.
    virtual void DrawDynamicElements(const FSceneView& View, FPrimitiveDrawInterface& PDI) const {}
    // Shown when the show flag is on and the component is visible; dynamic, not static.
    virtual FPrimitiveViewRelevance GetViewRelevance(const FSceneView& View) const;

    // Whether the proxy's show flag is on (Framework/DebugDrawService.h).
    bool IsShown(const FSceneView& View) const;
    FName GetShowFlag() const { return ShowFlag; }
    const UPrimitiveComponent* GetPrimitiveComponent() const { return Component.Get(); }
    // The square of the component's pixel-programmable distance as made: the engine's scale x the distance x
    // "ov.ScalePixelProgrammableDistanceWPO" for a primitive with world position offset, else
    // "ov.ScalePixelProgrammableDistanceNonWPO".
    float GetPixelProgrammableDistanceSquared() const { return PixelProgrammableDistanceSquared; }
    // The engine-wide scale of every primitive's pixel-programmable distance, from its scalability state (1 by
    // default). Game thread.
    static void SetPixelProgrammableDistanceScale(float Scale);

private:
    TWeakObjectPtr<const UPrimitiveComponent> Component;
    FName ShowFlag;
    float PixelProgrammableDistanceSquared = 0.0f;
};

// One debug drawing pass of the world's primitives over the views; answers how many proxy draws ran.
int32 DrawScenePrimitives(const UWorld& World, const std::vector<FSceneView>& Views);
