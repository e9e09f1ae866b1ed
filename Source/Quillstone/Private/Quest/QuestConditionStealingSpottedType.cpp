#include "Quest/Conditions/QuestConditionStealingSpottedType.h"

#include "Actors/ActorReference.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Quest/Conditions/QuestConditionCheck.h"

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
    auto* Controller = Cast<UQuestConditionStealingSpottedType_Controller>(FindWaitController());
    if (!Controller)
    {
        return;
    }
    // A listed NPC must be among the theft's witnesses, which the AI does not report yet: only the empty list counts
    // until the theft witnesses exist.
    if (SpottedByAnyOfNPCs.empty())
    {
        Controller->LatchAndWake();
    }
}

UQuestConditionStealingSpottedType_Controller::~UQuestConditionStealingSpottedType_Controller() { Unregister(); }

void UQuestConditionStealingSpottedType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionType>(GetOwner());
    UWorld* InWorld = Context.World ? Context.World : (Condition ? QuestConditionWorld(*Condition) : nullptr);
    auto* AI = InWorld ? InWorld->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (!AI || Listener.IsValid())
    {
        return;
    }
    World = InWorld;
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
    Listener = FOstraAITagListenerHandle();
    World.Reset();
}
