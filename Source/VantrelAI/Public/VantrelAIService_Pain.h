#pragma once
// Keeps an NPC in pain ("OstraAI.CharacterState.Pain" on its ability system) reporting it: the service starts with
// the tag's first count and stops when it is gone; while it runs it queues "OstraAI.Event.Pain" to the agent every
// PainInterval, but never while an action runs (the event then follows on the first tick without one). The countdown
// survives a stop, so the first start sends at once. Game thread only.
#include "OstraAIService.h"
#include "Core/Delegate.h"

class UAbilitySystemComponent;

struct FVantrelAIService_Pain : public FOstraAIService
{
    QS_DERIVED_STRUCT(FVantrelAIService_Pain, FOstraAIService)
    FVantrelAIService_Pain();

    // Listens to the pain tag's count, and starts at once while the tag is there.
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnTick(float DeltaSeconds) override;

    // Seconds between two pain events.
    float PainInterval = 5.0f;
    // Seconds until the next pain event may go.
    float Countdown = 0.0f;
    TWeakObjectPtr<UOstraAIStub> Stub;
    TWeakObjectPtr<UAbilitySystemComponent> ListenedAbilities;
    FDelegateHandle TagListenerHandle;
};
