#pragma once
// A placed light whose lights cast shadows only while a viewer is near: each light component that casts shadows and
// has a draw distance is rated by the world's significance manager from begin play to end play, when both
// significance settings are on at begin play. Game thread only, but for the rating itself (see
// CalculateShadowSignificance). Never ticks.
#include "Framework/Actor.h"

#include <vector>

class ULightComponent;

class AQuillstoneLightBase : public AActor
{
    QS_CLASS(AQuillstoneLightBase, AActor)
public:
    AQuillstoneLightBase();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // 1 when the viewpoint lies within the light's shadow range on x and y (height ignored), else 0. The range is the
    // owner's ShadowCastingDistanceRatio x the light's MaxDrawDistance x "r.Shadow.DistanceScale", shortened or
    // lengthened by "r.Shadow.ov.DistanceScaleMultiplier" while "r.Shadow.ov.DistanceScaleMultiplier.Enable" is
    // above 0. Reads only the light, its owner and the console variables, so any thread may call it.
    static float CalculateShadowSignificance(UObject* Light, const FTransform& Viewpoint);

    std::vector<ULightComponent*> LightComponents;
    // The share of a light's draw distance within which it casts shadows.
    float ShadowCastingDistanceRatio = 0.9f;
};
