#include "Animation/ChaosClothComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UChaosClothAsset, "ChaosClothAssetEngine", [](auto& C) { QS_PROPERTY(C, SectionMaterialIndices); })
QS_IMPLEMENT_CLASS(UChaosClothComponent, "ChaosClothAssetEngine", [](auto& C) { QS_PROPERTY(C, bSuspendSimulation); })

void UChaosClothComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    Super::TickComponent(DeltaTime, TickType);
    if (!bSuspendSimulation)
    {
        ++SimulationTicks;
    }
}
