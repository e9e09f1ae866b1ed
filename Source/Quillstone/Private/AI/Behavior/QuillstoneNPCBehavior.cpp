/*
 * Connects NPC behaviours to the data and events of the game. When random walking starts, it
 * builds a context object with the zone tag and the box of the population area, and hands it to
 * the behaviour tree through the blackboard. The component listens on its owner's event bus
 * between BeginPlay and EndPlay and passes the tag of each behaviour event to OnBehaviorEvent.
 */
#include "AI/AIController.h"
#include "AI/Behavior/Event_MoveWithCallbackEnded.h"
#include "AI/Behavior/Event_NPCBehavior.h"
#include "AI/Behavior/QuillstoneNPCBehaviorComponent.h"
#include "AI/Behavior/QuillstoneNPCBehavior_RandomWalkingOnRoads.h"
#include "AI/BlackboardComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "EventBus/EventBusComponent.h"
#include "Object/ClassRegistration.h"
#include "Population/VantrelPopulationArea.h"
#include "TaskContext_GenerateLocationOnRoads.h"

QS_IMPLEMENT_CLASS(UQuillstoneNPCBehavior_RandomWalkingOnRoads, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ZoneTag);
    QS_PROPERTY(C, TaskContext, EPropertyFlags::Transient);
})
QS_IMPLEMENT_CLASS(UQuillstoneNPCBehaviorComponent, "Quillstone")
QS_IMPLEMENT_CLASS(UEvent_NPCBehavior, "Quillstone", [](auto& C) { QS_PROPERTY(C, EventTag); })
QS_IMPLEMENT_CLASS(UEvent_MoveWithCallbackEnded, "Quillstone", [](auto& C) { QS_PROPERTY(C, MoveResult); })

namespace
{
// The selector of a population area's inner box.
constexpr uint8 InnerBoxZoneType = 0;

// Null when the component does not sit on a game AI controller; the component then runs without
// listening to events.
UEventBusComponent* OwnersEventBus(const UActorComponent& Component)
{
    auto* Controller = Cast<AQuillstoneAIControllerBase>(Component.GetOwner());
    return Controller ? Controller->EventBusComp : nullptr;
}
} // namespace

// --- random walking ----------------------------------------------------------------------------------------------

const FName UQuillstoneNPCBehavior_RandomWalkingOnRoads::BehaviorContextKey("NPCBehaviorContext");

// Start keeps the state of a run in TaskContext, which one object shared by several NPCs could not
// hold for all of them.
UQuillstoneNPCBehavior_RandomWalkingOnRoads::UQuillstoneNPCBehavior_RandomWalkingOnRoads() { bInstanced = true; }

void UQuillstoneNPCBehavior_RandomWalkingOnRoads::Start(const FVantrelNPCBehaviorContext& Context)
{
    UVantrelNPCBehavior_BehaviorTree::Start(Context);
    AAIController* Controller = Context.AIController.Get();
    UBlackboardComponent* Blackboard = Controller ? Controller->GetBlackboardComponent() : nullptr;
    // A new context is made for each start. The blackboard is its outer when there is one,
    // otherwise the behaviour itself, so the context can be filled even without a controller.
    TaskContext = NewObject<UTaskContext_GenerateLocationOnRoads>(Blackboard ? static_cast<UObject*>(Blackboard) : this);
    TaskContext->Tag = ZoneTag;
    if (const auto* Area = Cast<AVantrelPopulationArea>(Context.Source.Get()))
    {
        // Done only when a population area is the source. For other sources bZoneValid keeps its
        // initial value, so readers must test it before they use the box.
        TaskContext->bZoneValid = Area->GetZoneBox(InnerBoxZoneType, TaskContext->ZoneTransform, TaskContext->ZoneExtent);
    }
    if (Blackboard)
    {
        Blackboard->SetValueAsObject(BehaviorContextKey, TaskContext);
    }
}

// --- the game's component ----------------------------------------------------------------------------------------

void UQuillstoneNPCBehaviorComponent::BeginPlay()
{
    UVantrelNPCBehaviorComponent::BeginPlay();
    if (UEventBusComponent* Bus = OwnersEventBus(*this))
    {
        // The weak lambda is not called once this component is gone. The handle is kept because
        // EndPlay needs it to unregister.
        EventBusHandle = Bus->RegisterListener<UEvent_NPCBehavior>(FEventBusListener::CreateWeakLambda(this, [this](UBaseEvent* Event) {
            if (auto* Behavior = Cast<UEvent_NPCBehavior>(Event))
            {
                OnBehaviorEvent(Behavior->EventTag);
            }
        }));
    }
}

void UQuillstoneNPCBehaviorComponent::EndPlay(EEndPlayReason Reason)
{
    if (UEventBusComponent* Bus = OwnersEventBus(*this))
    {
        Bus->UnregisterListener<UEvent_NPCBehavior>(EventBusHandle);
    }
    EventBusHandle = FDelegateHandle();
    UVantrelNPCBehaviorComponent::EndPlay(Reason);
}
