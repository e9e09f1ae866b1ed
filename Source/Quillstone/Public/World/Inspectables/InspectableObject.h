/*
 * Overrides the base's empty notification hooks so that each one passes straight on to a multicast
 * delegate of its own; nothing is remembered, so a listener bound after a notification has missed
 * it.
 */
#pragma once
// An inspectable object: its three notifications become native events that quest-side code binds to.
#include "Core/ScriptDelegate.h"
#include "World/Inspectables/InspectableBase.h"

using FOnInspectedSpotDelegate = TScriptMulticastDelegate<void(FString SpotName)>;
using FOnCancelledInspectionDelegate = TScriptMulticastDelegate<void()>;
using FOnCompletedInspectionDelegate = TScriptMulticastDelegate<void()>;

class AInspectableObject : public AInspectableBase
{
    QS_CLASS(AInspectableObject, AInspectableBase)
public:
    EInspectableTriggerSource TriggerSource = EInspectableTriggerSource::World;
    FOnInspectedSpotDelegate OnInspectedSpotDelegate;
    FOnCancelledInspectionDelegate OnCancelledInspectionDelegate;
    FOnCompletedInspectionDelegate OnCompletedInspectionDelegate;

    void OnInspectedSpotNotification(const FString& SpotName) override;
    // Broadcasts without checking that an inspection is under way, so two calls reach the
    // listeners twice.
    void OnCancelledInspectionNotification() override { OnCancelledInspectionDelegate.Broadcast(); }
    void OnCompletedInspectionNotification() override { OnCompletedInspectionDelegate.Broadcast(); }
};
