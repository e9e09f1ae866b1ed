/*
 * Brings a community entry to an action point that was noted beforehand. PrepareAction walks the
 * member stubs of the entry the participant's selector names and stores the action point it finds
 * assigned there. PerformAction looks the entry up again and applies an activation of its current
 * phase in teleport mode, with the stored point as the preferred object. The struct's properties
 * carry the result between the two calls, so PrepareAction has to run first: without bFound,
 * PerformAction returns before it activates anything.
 */
#include "AI/TeleportToActionPointPostDialogueAction.h"
#include "AI/CommunityActorSelector.h"
#include "ActorStub.h"
#include "Activators/Community_SinleEntry_SinglePhase_PhaseActivator.h"
#include "Actors/ActionPoint.h"
#include "Cinematic/CinematicDialogue.h"
#include "CommunitySystemInterface.h"
#include "CommunityTypes.h"
#include "StubCommunityAssignment.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FTeleportToActionPointPostDialogueAction, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, bFound);
    QS_PROPERTY(S, ActionPointId);
    QS_PROPERTY(S, MemberId);
})

namespace
{
// The community the participant's selector names, with the world's community system; none without either.
struct FSelectedCommunity
{
    UCommunitySystemInterface* System = nullptr;
    const UCommunityActorSelector* Selector = nullptr;
    uint32 Id = 0;
};

FSelectedCommunity FindSelectedCommunity(const FPostDialogueActionContext& Context)
{
    const auto* Selector = Context.Participant ? Cast<UCommunityActorSelector>(Context.Participant->SelectActor) : nullptr;
    // A null at any step falls through: no participant, another kind of selector or no world
    // leaves System null, and a null System gives id 0, which counts as no community.
    auto* System = Selector && Context.World ? Context.World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    const uint32 Id = System ? System->GetDataSourceId(*Selector) : 0;
    // Callers test System alone, because Selector and Id are filled in together with it.
    return Id != 0 ? FSelectedCommunity{System, Selector, Id} : FSelectedCommunity{};
}

// Calls Visit with each member stub of the selector's entry; a missing or removed (garbage) stub ends the visit.
template <typename TVisit>
void VisitEntryMembers(const FSelectedCommunity& Community, TVisit&& Visit)
{
    Community.System->ForEachStubOfEntry(Community.Id, Community.Selector->EntryName, [&Visit](UActorStub* Stub) -> uint8 {
        if (!IsValid(Stub))
        {
            return 1;
        }
        Visit(*Stub);
        return 0;
    });
}
} // namespace

void FTeleportToActionPointPostDialogueAction::PrepareAction(const FPostDialogueActionContext& Context)
{
    const FSelectedCommunity Community = FindSelectedCommunity(Context);
    if (!Community.System)
    {
        return;
    }
    VisitEntryMembers(Community, [this](UActorStub& Stub) {
        const auto* Point = Cast<AActionPoint>(Stub.GetAssignedCommunityObject());
        // A match does not stop the visit, so the last assigned member wins: stubs at points 7 and
        // 9, visited in that order, leave 9 in ActionPointId.
        if (Point && IsValid(Point))
        {
            bFound = true;
            ActionPointId = uint32(GetCommunityObjectPersistentId(Stub, *Point));
            MemberId = Stub.GetStubId();
        }
    });
}

void FTeleportToActionPointPostDialogueAction::PerformAction(const FPostDialogueActionContext& Context)
{
    const FSelectedCommunity Community = FindSelectedCommunity(Context);
    if (!Community.System)
    {
        return;
    }
    const FCommunityEntry* Entry = nullptr;
    VisitEntryMembers(Community, [&Entry](UActorStub& Stub) { Entry = Stub.EntryRecord; });
    const FCommunityPhase* Phase = Entry && Entry->IsActive() ? Entry->GetCurrentPhase() : nullptr;
    if (!Phase || !bFound)
    {
        return;
    }
    // World is not null here, since FindSelectedCommunity needs it to return a System.
    UObject* Outer = Context.Dialogue ? static_cast<UObject*>(Context.Dialogue) : Context.World;
    auto* Activator = NewObject<UCommunity_SinleEntry_SinglePhase_PhaseActivator>(Outer);
    Activator->EntryName = Community.Selector->EntryName;
    Activator->PhaseName = Phase->PhaseName;
    Activator->Mode = ECommunityEntryOperation::ActivateWithTeleport;
    // The activation names the object its stubs take first; the member itself has no place in it.
    FCommunityActivationContext Target;
    Target.PreferredObjectId = int32(ActionPointId);
    FCommunityActivationParams Params;
    Params.CommunityId = Community.Id;
    Params.Activator = Activator;
    // Params points at the local Target, which has to live until ApplyActivation returns. An id of
    // 0 passes no context, so no object is preferred.
    Params.Context = ActionPointId != 0 ? &Target : nullptr;
    Params.Reason = FName("FTeleportToActionPointPostDialogueAction::PerformAction");
    Community.System->ApplyActivation(Params);
}
