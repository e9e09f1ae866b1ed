/*
 * Two quest nodes that change chapel state from a quest graph: one sets fast travel for a single
 * chapel, the other the global switch. Both fire their output at once and then pass the change to
 * the world's chapel service, doing nothing more if it is absent.
 */
#include "Chapels/QuestNodeChapelManager.h"
#include "Framework/WorldContextSubsystem.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestNodeChapelManager, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, ChapelReference);
    QS_PROPERTY(C, bModifyFastTravelEnabled);
    QS_PROPERTY(C, bFastTravelEnabled);
})
QS_IMPLEMENT_CLASS(UQuestNodeSetGlobalChapelState, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, State); })

namespace
{
const FName ChapelNodeOut("Out");

UChapelSystemInterface* ChapelsOf(const UQuestNode& Node)
{
    UWorld* World = Node.GetWorld();
    return World ? World->GetSubsystem<UChapelSystemInterface>() : nullptr;
}
} // namespace

UQuestNodeChapelManager::UQuestNodeChapelManager()
{
    Inputs = {FName("In")};
    Outputs = {ChapelNodeOut};
}

void UQuestNodeChapelManager::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Fired before the lookups, so the quest moves on even when the early return below is taken.
    Activation.TriggerOutputByName(ChapelNodeOut);
    UChapelSystemInterface* Chapels = ChapelsOf(*this);
    const auto* Journal = GetSubsystem<UOpenWorldJournalInterface>(this);
    // Only a static reference carries the actor path needed here; with any other kind the cast
    // gives null and no chapel is changed.
    const auto* Static = Cast<UStaticBaseReference>(ChapelReference.ReferenceType);
    if (!Chapels || !Journal || !Static)
    {
        return;
    }
    // The journal maps the actor's path to the ID under which the chapel system stores its state,
    // so the actor itself is not touched.
    const FGuid Id = Journal->GetIdForObjectPath(Static->GetActorPtr().ToSoftObjectPath().ToString());
    // bFastTravelEnabled counts only when bModifyFastTravelEnabled is set; otherwise the stored
    // flag stays as it is.
    if (Id.IsValid() && bModifyFastTravelEnabled)
    {
        Chapels->SetChapelFastTravelAvailable(Id, bFastTravelEnabled);
    }
}

UQuestNodeSetGlobalChapelState::UQuestNodeSetGlobalChapelState()
{
    Inputs = {FName("In")};
    Outputs = {ChapelNodeOut};
}

void UQuestNodeSetGlobalChapelState::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(ChapelNodeOut);
    if (UChapelSystemInterface* Chapels = ChapelsOf(*this))
    {
        Chapels->SetGlobalChapelState(State);
    }
}
