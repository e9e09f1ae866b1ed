#pragma once
// Asks each spawned pawn's AI controller for an NPC behaviour, configured by the extension that owns the component
// just before.
#include "Extensions/PopulationExtension.h"

#include <functional>

class UVantrelNPCBehavior;

class UQuillstonePopulationExtensionComponent_Behavior : public UPopulationExtensionComponent_Behavior
{
    QS_CLASS(UQuillstonePopulationExtensionComponent_Behavior, UPopulationExtensionComponent_Behavior)
public:
    // Requests RuntimeBehavior from the behaviour component of the pawn's AI controller (source: the event's second
    // object, the population area; priority -1); nothing without a pawn, such a component or a behaviour.
    void OnPawnEvent(const FPopulationExtensionContext& Context) override;

    // The behaviour every pawn of the extension runs; shared by them.
    UVantrelNPCBehavior* RuntimeBehavior = nullptr;
    // Called with the behaviour and the event before each start; unset: the behaviour starts as it is.
    std::function<void(UVantrelNPCBehavior&, const FPopulationExtensionContext&)> ConfigureBehavior;
};
