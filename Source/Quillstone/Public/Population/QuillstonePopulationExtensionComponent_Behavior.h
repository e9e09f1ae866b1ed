#pragma once
// Starts an NPC behaviour on each spawned pawn that has a behaviour component, configured by the extension that
// owns the component just before.
#include "Extensions/PopulationExtension.h"

#include <functional>

class UVantrelNPCBehavior;
class UVantrelNPCBehaviorComponent;

class UQuillstonePopulationExtensionComponent_Behavior : public UPopulationExtensionComponent_Behavior
{
    QS_CLASS(UQuillstonePopulationExtensionComponent_Behavior, UPopulationExtensionComponent_Behavior)
public:
    // Runs RuntimeBehavior on the pawn's behaviour component (index -1, about the event's second object); nothing
    // without a pawn, a component or a behaviour.
    void OnPawnEvent(const FPopulationExtensionContext& Context) override;

    // The behaviour every pawn of the extension runs; shared by them.
    UVantrelNPCBehavior* RuntimeBehavior = nullptr;
    // Called with the behaviour and the event before each start; unset: the behaviour starts as it is.
    std::function<void(UVantrelNPCBehavior&, const FPopulationExtensionContext&)> ConfigureBehavior;

private:
    // A behaviour's end needs nothing of the population.
    void OnBehaviorFinished(UVantrelNPCBehaviorComponent* Component, bool bSucceeded) {}
};
