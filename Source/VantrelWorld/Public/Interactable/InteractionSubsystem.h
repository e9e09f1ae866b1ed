#pragma once
// Relays the interaction requests of interactive scenes to the user interface, which listens to its event.
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"

class UInputAction;

QS_ENUM(EDISInteractionType, uint8, Press = 0, Hold = 1, Tapping = 2)

struct FDISInteraction
{
    QS_STRUCT(FDISInteraction)
    UInputAction* InteractionInput = nullptr;
    EDISInteractionType InteractionType = EDISInteractionType::Press;
    // Seconds.
    float InteractionTime = 0.0f;
};

class UInteractionSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UInteractionSubsystem, UGameInstanceSubsystem)
public:
    TScriptMulticastDelegate<void(const FDISInteraction&)> OnDISInteractionTriggered;
    // Finds the subsystem of the context's game instance and broadcasts; nothing without one.
    static void TriggerDISInteraction(const UObject* WorldContext, const FDISInteraction& Interaction);
};
