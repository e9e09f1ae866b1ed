/*
 * Relays an interaction description from a caller with a world context to the listeners of the
 * game instance's interaction subsystem.
 */
#include "Interactable/InteractionSubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FDISInteraction, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, InteractionInput);
    QS_PROPERTY(S, InteractionType);
    QS_PROPERTY(S, InteractionTime);
})
QS_IMPLEMENT_CLASS(UInteractionSubsystem, "VantrelWorld")

void UInteractionSubsystem::TriggerDISInteraction(const UObject* WorldContext, const FDISInteraction& Interaction)
{
    UGameInstance* GameInstance = UGameplayStatics::GetGameInstance(WorldContext);
    // Without a game instance or its subsystem nothing is broadcast: the interaction is dropped,
    // not kept for later.
    if (UInteractionSubsystem* Subsystem = GameInstance ? GameInstance->GetSubsystem<UInteractionSubsystem>() : nullptr)
    {
        Subsystem->OnDISInteractionTriggered.Broadcast(Interaction);
    }
}
