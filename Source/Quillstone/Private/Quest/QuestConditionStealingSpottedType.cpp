/*
 * Latches when the AI subsystem reports a stolen item and, if NPCs are listed, one of them is
 * among the witnesses of the theft. The controller listens for the event and forwards it to
 * OnItemStolen on the condition, which checks the witnesses and has the controller latch and wake
 * the node. EvaluateCondition then only reads that latch.
 */
#include "Quest/Conditions/QuestConditionStealingSpottedType.h"

#include "Actors/ActorReference.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Quest/Conditions/QuestConditionCheck.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuestConditionStealingSpottedType, "Quillstone", [](auto& C) { QS_PROPERTY(C, SpottedByAnyOfNPCs, EPropertyFlags::Instanced); })
QS_IMPLEMENT_CLASS(UQuestConditionStealingSpottedType_Controller, "Quillstone")

QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionStealingSpottedType)

bool UQuestConditionStealingSpottedType::EvaluateCondition() const { return ControllerLatch<UQuestConditionStealingSpottedType_Controller>(*this); }

void UQuestConditionStealingSpottedType::BeginEvaluation(FQuestRunContext&, UQuestGraphInstance*)
{
    if (UQuestNode* Node = GetQuestNode())
    {
        Node->ReportError(FText::FromString("This function should not have been called"));
    }
}

void UQuestConditionStealingSpottedType::OnItemStolen(const FOstraAIEvent&)
{
    // The latch is kept on the wait controller, so a theft reported while there is none is
    // dropped.
    auto* Controller = Cast<UQuestConditionStealingSpottedType_Controller>(FindWaitController());
    if (!Controller)
    {
        return;
    }
    // An empty list accepts any theft, and the witness data is not read at all.
    if (SpottedByAnyOfNPCs.empty() || WitnessedByAListedNpc(Controller->GetWatchedWorld()))
    {
        Controller->LatchAndWake();
    }
}

bool UQuestConditionStealingSpottedType::WitnessedByAListedNpc(UWorld* InWorld) const
{
    const auto* AI = InWorld ? InWorld->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (!AI || !AI->TheftWitnessData)
    {
        return false;
    }
    const std::vector<TWeakObjectPtr<AActor>>& Witnesses = *AI->TheftWitnessData;
    bool bSeen = false;
    for (UActorReferenceType* Reference : SpottedByAnyOfNPCs)
    {
        if (!Reference || !Reference->IsValid())
        {
            continue;
        }
        FActorReference Listed;
        Listed.ReferenceType = Reference;
        FActorReferenceResolveContext(InWorld, Listed).ResolveActors([&](AActor* Actor) -> uint8 {
            // A null actor is ruled out first, since its weak pointer could equal an expired
            // witness entry. The return of 1 ends the walk before another actor overwrites bSeen.
            bSeen = Actor && std::find(Witnesses.begin(), Witnesses.end(), TWeakObjectPtr<AActor>(Actor)) != Witnesses.end();
            return bSeen ? 1 : 0;
        });
        if (bSeen)
        {
            return true;
        }
    }
    return false;
}

UQuestConditionStealingSpottedType_Controller::~UQuestConditionStealingSpottedType_Controller() { Unregister(); }

void UQuestConditionStealingSpottedType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionType>(GetOwner());
    UWorld* InWorld = Context.World ? Context.World : (Condition ? QuestConditionWorld(*Condition) : nullptr);
    auto* AI = InWorld ? InWorld->GetSubsystem<UOstraAISubsystem>() : nullptr;
    // A second registration would overwrite the only handle, and the first listener could no
    // longer be removed.
    if (!AI || Listener.IsValid())
    {
        return;
    }
    World = InWorld;
    // The condition handles the event, so it is the one captured, and weakly: an event that
    // arrives after it is gone is ignored.
    const TWeakObjectPtr<UQuestConditionStealingSpottedType> Owned(Cast<UQuestConditionStealingSpottedType>(GetOwner()));
    Listener = AI->RegisterTagListener(this, FGameplayTagContainer(TAG_OstraAI_Event_Item_Stolen), [Owned](const FOstraAIEvent& Event) {
        if (UQuestConditionStealingSpottedType* Current = Owned.Get())
        {
            Current->OnItemStolen(Event);
        }
    });
}

void UQuestConditionStealingSpottedType_Controller::Stop(FQuestRunContext&) { Unregister(); }

void UQuestConditionStealingSpottedType_Controller::Unregister()
{
    UWorld* Current = World.Get();
    if (auto* AI = Current ? Current->GetSubsystem<UOstraAISubsystem>() : nullptr; AI && Listener.IsValid())
    {
        AI->UnregisterTagListener(Listener);
    }
    // Cleared even when the subsystem is gone, so the destructor does nothing after Stop and a new
    // Start can register again.
    Listener = FOstraAITagListenerHandle();
    World.Reset();
}
