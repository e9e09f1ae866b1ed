/*
 * Sends the agent a pain event at intervals for as long as its ability system holds the pain state
 * tag. A listener on the tag's count starts and stops the service, and the tick sends the event
 * whenever the countdown has run out and the agent has no active action.
 */
#include "VantrelAIService_Pain.h"
#include "OstraAIBoard.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "VantrelAICoreTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FVantrelAIService_Pain, "VantrelAI", [](auto& S) { QS_PROPERTY(S, PainInterval); })

FVantrelAIService_Pain::FVantrelAIService_Pain() { Tag = TAG_OstraAI_Service_Combat_Pain; }

void FVantrelAIService_Pain::OnInitialize()
{
    Stub = GetOwner();
    UOstraAIStub* Own = Stub.Get();
    UAbilitySystemComponent* Abilities = Own ? Own->GetAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        return;
    }
    // Remembered so that OnDeinitialize unregisters from the same component that was registered
    // with here.
    ListenedAbilities = Abilities;
    // The service lives in its tree until its deinitialisation, which removes the listener first.
    TagListenerHandle = Abilities->RegisterGameplayTagEvent(TAG_OstraAI_CharacterState_Pain, EGameplayTagEventType::AnyCountChange)
                            .AddWeakLambda(Own, [this](FGameplayTag, int32 NewCount) {
                                // Called on each change of the count, so a rise from 1 to 2 calls
                                // Start again, and only a drop to 0 stops the service.
                                if (NewCount > 0)
                                {
                                    OstraAIService::Start(*this);
                                }
                                else
                                {
                                    OstraAIService::Stop(*this);
                                }
                            });
    // The listener reports changes only; a tag held before registration would otherwise go
    // unnoticed until its count next changed.
    if (Abilities->HasMatchingGameplayTag(TAG_OstraAI_CharacterState_Pain))
    {
        OstraAIService::Start(*this);
    }
}

void FVantrelAIService_Pain::OnDeinitialize()
{
    if (UAbilitySystemComponent* Abilities = ListenedAbilities.Get())
    {
        Abilities->UnregisterGameplayTagEvent(TagListenerHandle, TAG_OstraAI_CharacterState_Pain, EGameplayTagEventType::AnyCountChange);
    }
    ListenedAbilities = nullptr;
    TagListenerHandle = FDelegateHandle();
}

void FVantrelAIService_Pain::OnTick(float DeltaSeconds)
{
    // Once run out, the countdown stays at or below zero, so a tick that finds the agent busy is
    // followed by a new attempt on the next one.
    if (Countdown > 0.0f)
    {
        Countdown -= DeltaSeconds;
        if (Countdown > 0.0f)
        {
            return;
        }
    }
    UOstraAIStub* Own = Stub.Get();
    const UOstraAIBoard* Board = Own ? Own->GetAIBoard() : nullptr;
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // While the AI is off the event would be dropped: nothing is built, and it goes once the AI is on again.
    if (!Board || !Board->ActiveActions.empty() || !AI || !UOstraAISubsystem::IsEnabled())
    {
        return;
    }
    // Restarted only when an event is really sent. Time overrun is not carried over, so the gap is
    // at least PainInterval.
    Countdown = PainInterval;
    FOstraAI_Action_Payload Payload;
    Payload.Stub = Own;
    Payload.ActionTag = TAG_OstraAI_Event_Pain;
    AI->SendEvent(Own, TAG_OstraAI_Event_Pain, FInstancedStruct::Make(Payload));
}
