/*
 * Tells a quest whether the referenced ward is dispelled. Evaluate reads the ward's current state
 * on demand, while the controller's Start listens for the dispel and wakes the quest node. The
 * event carries no result of its own, so the answer still comes from Evaluate. Stop ends the
 * listening.
 */
#include "Ward/Quest/QuestConditionWardDispelledType.h"
#include "Ward/WardActor.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestConditionWardDispelledType, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, ActorRef); })
QS_IMPLEMENT_CLASS(UQuestConditionWardDispelledType_Controller, "VantrelWorld")

namespace
{
AActor* ResolveWardReference(UWorld* World, const FActorReference& Reference) { return FActorReferenceResolveContext(World, Reference).GetFirstActor(); }

// A controller's report reaches the quest and the log; without one, the log only.
void ReportWardFailure(UQuestNodeController* Reporter, FString Text)
{
    if (Reporter)
    {
        Reporter->ReportError(FText::FromString(std::move(Text)));
        return;
    }
    QS_LOG(LogCore, Warning, "%s", Text.c_str());
}

FString NotAWardText(const AActor* Actor) { return QS::Printf("Actor %s found but is not a Ward!", Actor ? Actor->GetName().c_str() : "None"); }
} // namespace

bool UQuestConditionWardDispelledType::Evaluate(UWorld* World, UQuestNodeController* Reporter) const
{
    // Resolved again on every call, so nothing is cached. A missing actor and an actor of another
    // class both give false, each with its own report.
    AActor* Actor = ResolveWardReference(World, ActorRef);
    if (!Actor)
    {
        ReportWardFailure(Reporter, "No Actor found!");
        return false;
    }
    if (const auto* Ward = Cast<AWardActor>(Actor))
    {
        return Ward->CurrentState == ERuneState::Dispelled;
    }
    ReportWardFailure(Reporter, NotAWardText(Actor));
    return false;
}

void UQuestConditionWardDispelledType::Start(UWorld*) { QS_LOG(LogCore, Warning, "This function should not have been called"); }

// Stop empties the list, so running it again here after an earlier Stop does nothing.
UQuestConditionWardDispelledType_Controller::~UQuestConditionWardDispelledType_Controller() { Stop(); }

void UQuestConditionWardDispelledType_Controller::Start()
{
    const UQuestConditionWardDispelledType* Data = Condition.Get();
    if (!Data)
    {
        return;
    }
    // The reference may resolve to nothing; the cast then gives null as well and the report names
    // the actor "None".
    AActor* Actor = ResolveWardReference(GetWorld(), Data->ActorRef);
    auto* Ward = Cast<AWardActor>(Actor);
    if (!Ward)
    {
        ReportWardFailure(this, NotAWardText(Actor));
        return;
    }
    // Only a later dispel wakes the node; a ward that is already dispelled shows only through
    // Evaluate. The handle is kept with the ward because Stop needs both to unbind.
    BoundWards.emplace_back(Ward, Ward->OnRuneDispelledNative.AddWeakLambda(this, [this](ARuneActor*) { WakeUpQuestNode(GetNode(), -1); }));
}

void UQuestConditionWardDispelledType_Controller::Stop()
{
    for (const auto& [Ward, Handle] : BoundWards)
    {
        // A ward destroyed in the meantime took its delegate with it, so there is nothing to
        // unbind.
        if (AWardActor* Bound = Ward.Get())
        {
            Bound->OnRuneDispelledNative.Remove(Handle);
        }
    }
    BoundWards.clear();
}

bool UQuestConditionWardDispelledType_Controller::Evaluate() const
{
    const UQuestConditionWardDispelledType* Data = Condition.Get();
    // The cast drops const because reporting an error needs a mutable controller.
    return Data && Data->Evaluate(GetWorld(), const_cast<UQuestConditionWardDispelledType_Controller*>(this));
}
