/*
 * Stores a groom with its binding and counts requested simulation restarts.
 */
#include "Animation/GroomComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGroomAsset, "HairStrandsCore")
QS_IMPLEMENT_CLASS(UGroomBindingAsset, "HairStrandsCore")
QS_IMPLEMENT_CLASS(UGroomComponent, "HairStrandsCore", [](auto& C) { QS_PROPERTY(C, bUseCards); })

void UGroomComponent::SetGroomAsset(UGroomAsset* InGroom, UGroomBindingAsset* InBinding, bool bUpdateSimulation)
{
    // Both are overwritten, null included; passing the same pair again still counts a restart.
    GroomAsset = InGroom;
    BindingAsset = InBinding;
    if (bUpdateSimulation)
    {
        ++SimulationResets;
    }
}
