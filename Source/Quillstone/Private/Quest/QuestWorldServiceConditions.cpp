// The conditions on world services: community members reaching their action points, community entries spawned or
// despawned, door states, pins on the compass, fast travel, the end of loading, the menu hub's tabs and the readables
// viewed.
#include "ActorStub.h"
#include "Glossary/GlossarySubsystem.h"
#include "Glossary/ReadableDataAsset.h"
#include "Quest/QuestNodeShowReadable.h"
#include "Quest/Conditions/QuestConditionGameHUBType.h"
#include "Quest/Conditions/QuestConditionReadableType.h"
#include "Quest/Conditions/QuestConditionChapelPanelType.h"
#include "Quest/Conditions/QuestConditionLootingPanelType.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "VantrelWorldSettings.h"
#include "UISystem/HUBManagerSubystem.h"
#include "Actors/ActionPoint.h"
#include "CommunityController.h"
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "Doors/Door.h"
#include "FastTravelSystem.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "MappinSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "OstraLoadingSystem.h"
#include "PopulationSystemInterface.h"
#include "Quest/Conditions/QuestConditionActionPointReachedType.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "Quest/Conditions/QuestConditionDoorStateType.h"
#include "Quest/Conditions/QuestConditionFastTravelledType.h"
#include "Quest/Conditions/QuestConditionLoadingType.h"
#include "Quest/Conditions/QuestConditionMappinVisibilityType.h"
#include "Quest/Conditions/QuestConditionSpawnType.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuestConditionActionPointReachedType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, CommunityDefinition);
    QS_PROPERTY(C, Timeout);
})
QS_IMPLEMENT_CLASS(UQuestConditionSpawnType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Definition);
    QS_PROPERTY(C, EntryName);
    QS_PROPERTY(C, Condition);
})
QS_IMPLEMENT_CLASS(UQuestConditionDoorStateType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, TargetDoorState);
})
QS_IMPLEMENT_CLASS(UQuestConditionDoorStateType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionMappinVisibilityType, "Quillstone", [](auto& C) { QS_PROPERTY(C, MappinType); })
QS_IMPLEMENT_CLASS(UQuestConditionMappinVisibilityType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionFastTravelledType, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionFastTravelledType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionLoadingType, "Quillstone", [](auto& C) { QS_PROPERTY(C, PauseUntil); })
QS_IMPLEMENT_CLASS(UQuestConditionLoadingType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionGameHUBType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PauseUntil);
    QS_PROPERTY(C, bAnyTab);
    QS_PROPERTY(C, TabTag);
})
QS_IMPLEMENT_CLASS(UQuestConditionGameHUBType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionReadableType, "Quillstone", [](auto& C) { QS_PROPERTY(C, ReadableAsset); })
QS_IMPLEMENT_CLASS(UQuestConditionReadableType_Controller, "Quillstone")

QS_IMPLEMENT_CLASS(UQuestConditionLootingPanelType, "Quillstone", [](auto& C) { QS_PROPERTY(C, PauseUntil); })
QS_IMPLEMENT_CLASS(UQuestConditionLootingPanelType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionChapelPanelType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PauseUntil);
    QS_PROPERTY(C, PanelTag);
})
QS_IMPLEMENT_CLASS(UQuestConditionChapelPanelType_Controller, "Quillstone")

QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionFastTravelledType)
QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionLootingPanelType)
QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionChapelPanelType)

namespace
{
// Takes the context's world if it has one, otherwise the world found through the owning condition.
// Null when there is neither, which the callers treat as nothing to bind to.
UWorld* WorldOf(const FQuestRunContext& Context, const UQuestNodeController& Controller)
{
    const auto* Condition = Cast<UQuestConditionType>(Controller.GetOwner());
    return Context.World ? Context.World : (Condition ? QuestConditionWorld(*Condition) : nullptr);
}

// Treats an event as a mere prompt: the condition is evaluated in full and the node is woken only
// if it holds. Callers can therefore ignore the event's arguments.
void WakeOwnerWhenConditionHolds(const UQuestNodeController& Controller)
{
    const auto* Condition = Cast<UQuestConditionType>(Controller.GetOwner());
    if (Condition && Condition->EvaluateCondition())
    {
        WakeUpQuestNode(FindOuterWaitingNode(&Controller), -1);
    }
}
} // namespace

// --- action point reached ---

void UQuestConditionActionPointReachedType::BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance*)
{
    // A filled member list means the wait is already bound, so a second begin must not add the
    // handlers again.
    if (!Members.empty())
    {
        return;
    }
    UWorld* World = Context.World ? Context.World : QuestConditionWorld(*this);
    UCommunitySystemInterface* Communities = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    // An id of 0 stands for no community, whether the subsystem is missing or the table is not
    // known to it.
    const uint32 CommunityId = Communities ? Communities->GetDataSourceId(CommunityDefinition.DataTable) : 0;
    if (CommunityId == 0)
    {
        return;
    }
    // Every member must be spawned under its community controller now; the first that is not ends the walk.
    bool bEveryMemberBound = true;
    Communities->ForEachStubOfEntry(CommunityId, CommunityDefinition.RowName, [&](UActorStub* Stub) -> uint8 {
        APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
        ACommunityController* Controller = ACommunityController::GetCommunityController(Pawn);
        if (!Controller)
        {
            bEveryMemberBound = false;
            return 1;
        }
        // The pawn is kept next to the controller so that an arrival reported by the controller
        // can be credited to its member. The handle is needed to remove this one subscription
        // later.
        Members.push_back({Pawn, false, Controller, Controller->OnCommunityTargetReachedEvent.AddUObject(this, &ThisClass::OnCommunityTargetReached)});
        return 0;
    });
    if (!bEveryMemberBound || Members.empty())
    {
        // Some members may have been bound before the walk stopped, so their handlers are removed
        // again: either all members are watched or none.
        Unbind();
        return;
    }
    // A timeout of 0 or less means no time limit. The world is remembered because the timer has to
    // be cleared in the manager it was set on.
    if (Timeout > 0.0f)
    {
        TimerWorld = World;
        World->GetTimerManager().SetTimer(TimeoutTimer, this, &ThisClass::OnTimeout, Timeout);
    }
}

// Clears the three results along with the bindings, so that a new wait does not start out as
// failed, reached or timed out.
void UQuestConditionActionPointReachedType::EndEvaluation(FQuestRunContext&)
{
    Unbind();
    bFailed = false;
    bReached = false;
    bTimedOut = false;
}

// Also used by BeginEvaluation to give up halfway, so it has to cope with a partly filled list and
// with no timer set. Controllers destroyed in the meantime are skipped.
void UQuestConditionActionPointReachedType::Unbind()
{
    for (FMember& Member : Members)
    {
        if (ACommunityController* Controller = Member.Controller.Get())
        {
            Controller->OnCommunityTargetReachedEvent.Remove(Member.Handle);
        }
    }
    Members.clear();
    if (UWorld* World = TimerWorld.Get())
    {
        World->GetTimerManager().ClearTimer(TimeoutTimer);
    }
    TimerWorld.Reset();
    TimeoutTimer.Invalidate();
}

void UQuestConditionActionPointReachedType::OnCommunityTargetReached(ACommunityController* Controller, ACommunityObject* Target)
{
    // Arriving at a way point is no arrival; a controller that lets its pawn go (no target) fails the member.
    if (Target && !Cast<AActionPoint>(Target))
    {
        return;
    }
    // Looks up the member by controller; a report from a controller not in the list is dropped.
    const auto Member = std::find_if(Members.begin(), Members.end(), [Controller](const FMember& Candidate) { return Candidate.Controller.Get() == Controller; });
    if (Member != Members.end())
    {
        OnActionPointReached(Member->Actor.Get(), Target != nullptr);
    }
}

// Success is collected member by member, while one failure settles the whole condition. With three
// members, two arrivals leave bReached false and wake nobody, and the third sets it and wakes the
// node.
void UQuestConditionActionPointReachedType::OnActionPointReached(AActor* Actor, bool bSuccess)
{
    if (bSuccess)
    {
        for (FMember& Member : Members)
        {
            // A member that has arrived stays marked, so walking on afterwards does not take the
            // arrival back.
            Member.bReached = Member.bReached || Member.Actor.Get() == Actor;
        }
        // On an empty list all_of would be true, but OnCommunityTargetReached calls this only
        // after finding a member.
        bReached = std::all_of(Members.begin(), Members.end(), [](const FMember& Member) { return Member.bReached; });
    }
    else
    {
        bFailed = true;
    }
    if (bFailed || bReached)
    {
        WakeConditionOwner(*this);
    }
}

// The timer has fired, so its handle is dropped first. The timeout has its own flag and does not
// count as a failure or an arrival.
void UQuestConditionActionPointReachedType::OnTimeout()
{
    TimeoutTimer.Invalidate();
    bTimedOut = true;
    WakeConditionOwner(*this);
}

// --- spawn ---

bool UQuestConditionSpawnType::EvaluateCondition() const
{
    // Without a definition or an entry name neither state holds, not even Despawned.
    if (!Definition || EntryName.IsNone())
    {
        return false;
    }
    UWorld* World = QuestConditionWorld(*this);
    UCommunitySystemInterface* Communities = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    const uint32 CommunityId = Communities ? Communities->GetDataSourceId(Definition) : 0;
    if (CommunityId == 0)
    {
        // A community the system does not know has nobody spawned, so Despawned holds and Spawned
        // does not.
        return Condition == ESpawnCondition::Despawned;
    }
    const bool bWantSpawned = Condition == ESpawnCondition::Spawned;
    bool bStopped = false;
    bool bAny = false;
    // Looks for one stub that contradicts the wanted state. With three stubs of which two have
    // pawns, Spawned stops at the one without and Despawned at the first one with, so neither
    // holds while the entry is partly spawned.
    Communities->ForEachStubOfEntry(CommunityId, EntryName, [&](UActorStub* Stub) -> uint8 {
        bAny = true;
        // Spawned stops at the first stub without its actor, Despawned at the first with one.
        bStopped = (Stub && Stub->GetPawn()) != bWantSpawned;
        return bStopped ? 1 : 0;
    });
    // An entry without stubs runs no callback: bStopped stays false, which is enough for
    // Despawned, while Spawned also asks for at least one stub.
    return bWantSpawned ? bAny && !bStopped : !bStopped;
}

std::vector<FName> UQuestConditionSpawnType::GetEntryNameOptions() const { return Definition ? Definition->GetRowNames() : std::vector<FName>(); }

// Subscribes to spawn events for the length of the wait. A valid handle shows that this has
// already been done.
void UQuestConditionSpawnType::BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance*)
{
    UWorld* World = Context.World ? Context.World : QuestConditionWorld(*this);
    UPopulationSystemInterface* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    if (!Population || SpawnHandle.IsValid())
    {
        return;
    }
    BoundPopulation = Population;
    // The population system hands its event to the lambda, which binds this condition and returns
    // the handle that EndEvaluation gives back.
    SpawnHandle = Population->AddSpawnEventHandler(
        [this](UPopulationSystemInterface::FOnSpawnEvent& Event) { return Event.AddUObject(this, &UQuestConditionSpawnType::OnSpawnEvent); });
}

// Unsubscribes from the population system that was bound at the start, not from one looked up
// anew, since the handle belongs to that one.
void UQuestConditionSpawnType::EndEvaluation(FQuestRunContext&)
{
    if (UPopulationSystemInterface* Population = BoundPopulation.Get(); Population && SpawnHandle.IsValid())
    {
        Population->RemoveSpawnEventHandler(SpawnHandle);
    }
    BoundPopulation.Reset();
    SpawnHandle.Reset();
}

void UQuestConditionSpawnType::OnSpawnEvent(ESpawnEventType Type, uint32)
{
    // Compares two yes-or-no answers: a Spawn event matters when waiting for Spawned, any other
    // event when waiting for Despawned. Events of the opposite sort are dropped without an
    // evaluation.
    const bool bAwaited = (Type == ESpawnEventType::Spawn) == (Condition == ESpawnCondition::Spawned);
    // The event's id is not looked at, so spawns elsewhere get this far too. The full evaluation
    // then decides whether this entry has reached the wanted state.
    if (bAwaited && EvaluateCondition())
    {
        WakeConditionOwner(*this);
    }
}

// --- door state ---

namespace
{
// Calls Door with each resolved door; reports the actors that are not doors and a reference that finds none.
template <typename FDoorCallback>
void ForEachReferencedDoor(const UQuestConditionDoorStateType& Condition, UWorld* World, const std::function<void(const FText&)>& Report, FDoorCallback&& Door)
{
    bool bFound = false;
    FActorReferenceResolveContext(World, Condition.ActorRef).ResolveActors([&](AActor* Actor) -> uint8 {
        // Set before the cast, so an actor that is not a door is reported as such and does not
        // also count as nothing found.
        bFound = true;
        if (auto* Found = Cast<ADoor>(Actor))
        {
            // The callback returns true to end the walk. Evaluation uses that to stop at the first
            // match, and the controller returns false to reach every door.
            return Door(*Found) ? 1 : 0;
        }
        Report(FText::FromString(QS::Printf("Actor %s found but is not a door!", Actor ? Actor->GetName().c_str() : "None")));
        return 0;
    });
    if (!bFound)
    {
        Report(FText::FromString("No Actor found!"));
    }
}
} // namespace

// Holds as soon as one referenced door is in the target state. With a closed and an open door,
// waiting for open gives false at the first and true at the second. Errors go to the owning node
// if there is one.
bool UQuestConditionDoorStateType::EvaluateCondition() const
{
    bool bHolds = false;
    UQuestNode* Node = GetQuestNode();
    const auto Report = [Node](const FText& Text) {
        if (Node)
        {
            Node->ReportError(Text);
        }
    };
    ForEachReferencedDoor(*this, QuestConditionWorld(*this), Report, [&](const ADoor& Door) {
        // Overwritten for each door, yet the walk ends at the first true, so the last value is the
        // answer for the whole reference.
        bHolds = Door.GetDoorState() == TargetDoorState;
        return bHolds;
    });
    return bHolds;
}

UClass* UQuestConditionDoorStateType::GetControllerClass() const { return UQuestConditionDoorStateType_Controller::StaticClass(); }

// Removes the door handlers even if the controller is destroyed without a Stop.
UQuestConditionDoorStateType_Controller::~UQuestConditionDoorStateType_Controller() { Unbind(); }

// Binds to the doors that resolve at this moment, and errors are reported on the controller. A
// filled Doors list marks a wait already started; if no door was found the list stays empty and a
// later Start tries again.
void UQuestConditionDoorStateType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionDoorStateType>(GetOwner());
    if (!Condition || !Doors.empty())
    {
        return;
    }
    ForEachReferencedDoor(*Condition, WorldOf(Context, *this), [this](const FText& Text) { ReportError(Text); }, [this](ADoor& Door) {
        Doors.emplace_back(&Door, Door.OnStateChanged.AddUObject(this, &ThisClass::OnDoorStateChanged));
        return false;
    });
}

void UQuestConditionDoorStateType_Controller::Stop(FQuestRunContext&) { Unbind(); }

// Doors are held weakly, so one that has been destroyed is skipped. Clearing the list is what
// allows Start to bind again.
void UQuestConditionDoorStateType_Controller::Unbind()
{
    for (auto& [Door, Handle] : Doors)
    {
        if (ADoor* Found = Door.Get())
        {
            Found->OnStateChanged.Remove(Handle);
        }
    }
    Doors.clear();
}

// The old and new states are ignored, because the reference may cover several doors and the
// condition is evaluated over all of them.
void UQuestConditionDoorStateType_Controller::OnDoorStateChanged(EDoorState, EDoorState) { WakeOwnerWhenConditionHolds(*this); }

// --- mappin visibility ---

namespace
{
// Finds the pin system through the condition's game instance, or null without one.
UMappinSystemInterface* MappinsOf(const UQuestConditionType& Condition)
{
    UGameInstance* GameInstance = QuestConditionGameInstance(Condition);
    return GameInstance ? GameInstance->GetSubsystem<UMappinSystemInterface>() : nullptr;
}
} // namespace

// Holds if a pin of the wanted type is on the compass now, including one placed there before the
// wait began. Without the pin system it is false.
bool UQuestConditionMappinVisibilityType::EvaluateCondition() const
{
    const UMappinSystemInterface* Mappins = MappinsOf(*this);
    if (!Mappins)
    {
        return false;
    }
    const FMappinIdSet& OnCompass = Mappins->GetMappinInstancesForTarget(EMappinTarget::Compass);
    return std::any_of(OnCompass.begin(), OnCompass.end(), [&](FMappinInstanceId Id) { return Mappins->GetMappinInstanceType(Id) == MappinType; });
}

UClass* UQuestConditionMappinVisibilityType::GetControllerClass() const { return UQuestConditionMappinVisibilityType_Controller::StaticClass(); }

// Wakes the node only for an added pin of the wanted type. A removal cannot make the condition
// true, so it is ignored.
void UQuestConditionMappinVisibilityType::OnMappinAddedToCompass(EMappinType Type, bool bAdded)
{
    if (Type == MappinType && bAdded)
    {
        WakeConditionOwner(*this);
    }
}

UQuestConditionMappinVisibilityType_Controller::~UQuestConditionMappinVisibilityType_Controller() { Unbind(); }

// Takes the game instance from the context first and from the condition otherwise. A valid handle
// makes a repeated Start do nothing.
void UQuestConditionMappinVisibilityType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionType>(GetOwner());
    UGameInstance* GameInstance = Context.GameInstance ? Context.GameInstance : (Condition ? QuestConditionGameInstance(*Condition) : nullptr);
    UMappinSystemInterface* Mappins = GameInstance ? GameInstance->GetSubsystem<UMappinSystemInterface>() : nullptr;
    if (!Mappins || Handle.IsValid())
    {
        return;
    }
    BoundMappins = Mappins;
    Handle = Mappins->OnMappinAddedToCompassMulticastDelegate.AddWeakLambda(
        this, [this](FMappinInstanceId, EMappinType Type, EMappinState, bool bEnabled, const FVector&) {
            // The owner is looked up at each report instead of being captured, so the lambda holds
            // no pointer to the condition.
            if (auto* Current = Cast<UQuestConditionMappinVisibilityType>(GetOwner()))
            {
                Current->OnMappinAddedToCompass(Type, bEnabled);
            }
        });
}

void UQuestConditionMappinVisibilityType_Controller::Stop(FQuestRunContext&) { Unbind(); }

// The system and the handle are reset together, since a handle left valid would make the next
// Start return without binding.
void UQuestConditionMappinVisibilityType_Controller::Unbind()
{
    if (UMappinSystemInterface* Mappins = BoundMappins.Get())
    {
        Mappins->OnMappinAddedToCompassMulticastDelegate.Remove(Handle);
    }
    BoundMappins.Reset();
    Handle.Reset();
}

// --- fast travelled ---

bool UQuestConditionFastTravelledType::EvaluateCondition() const { return ControllerLatch<UQuestConditionFastTravelledType_Controller>(*this); }

UQuestConditionFastTravelledType_Controller::~UQuestConditionFastTravelledType_Controller() { Unbind(); }

// Fast travel is a passing event that leaves nothing to query later, so this subscribes to it and
// the result lives in the controller's latch. A journey made before Start does not count.
void UQuestConditionFastTravelledType_Controller::Start(FQuestRunContext& Context)
{
    UWorld* World = WorldOf(Context, *this);
    UFastTravelSystem* FastTravel = World ? World->GetSubsystem<UFastTravelSystem>() : nullptr;
    if (!FastTravel || Handle.IsValid())
    {
        return;
    }
    BoundFastTravel = FastTravel;
    Handle = FastTravel->OnFastTravelledDelegate.AddUObject(this, &ThisClass::OnFastTravelled);
}

void UQuestConditionFastTravelledType_Controller::Stop(FQuestRunContext&) { Unbind(); }

// Removes the handler from the system it was added to, provided that still exists, and then resets
// both fields so that Start can bind again.
void UQuestConditionFastTravelledType_Controller::Unbind()
{
    if (UFastTravelSystem* FastTravel = BoundFastTravel.Get())
    {
        FastTravel->OnFastTravelledDelegate.Remove(Handle);
    }
    BoundFastTravel.Reset();
    Handle.Reset();
}

void UQuestConditionFastTravelledType_Controller::OnFastTravelled() { LatchAndWake(); }

// --- loading ---

bool UQuestConditionLoadingType::EvaluateCondition() const
{
    // Finished is the one value this condition can satisfy; any other leaves it false.
    if (PauseUntil != ELoadingConditionType::Finished)
    {
        return false;
    }
    UWorld* World = QuestConditionWorld(*this);
    UGameInstance* GameInstance = QuestConditionGameInstance(*this);
    // A missing loading system counts as no loading screen, so the answer then rests on streaming
    // alone.
    if (const UOstraLoadingSystem* Loading = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr)
    {
        const ELoadingScreenState State = Loading->GetLoadingScreenState();
        // These three states mean that a loading screen is pending, running or held. In any other
        // state the check goes on to streaming.
        if (State == ELoadingScreenState::Requested || State == ELoadingScreenState::Loading || State == ELoadingScreenState::Hold)
        {
            return false;
        }
    }
    // Without a world there is no streaming to wait for, so the condition holds.
    return !World || World->IsStreamingCompleted();
}

UClass* UQuestConditionLoadingType::GetControllerClass() const { return UQuestConditionLoadingType_Controller::StaticClass(); }

UQuestConditionLoadingType_Controller::~UQuestConditionLoadingType_Controller() { Unbind(); }

// Watches both things EvaluateCondition depends on: the loading screen through its event, and
// streaming by a check on the next tick. Whichever finishes last triggers the evaluation that
// succeeds.
void UQuestConditionLoadingType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionType>(GetOwner());
    UGameInstance* GameInstance = Context.GameInstance ? Context.GameInstance : (Condition ? QuestConditionGameInstance(*Condition) : nullptr);
    // Either bound object shows that Start has run. Both are tested because only one of them may
    // have been available.
    if (BoundLoading.IsValid() || BoundWorld.IsValid())
    {
        return;
    }
    if (UOstraLoadingSystem* Loading = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr)
    {
        BoundLoading = Loading;
        LoadingHandle = Loading->LoadingScreenStateChanged.AddUObject(this, &ThisClass::OnLoadingScreenStateChanged);
    }
    // Until the stand-in streams levels, streaming completes in the frame after begin play: a wait that starts
    // before then looks again on the next frame.
    UWorld* World = WorldOf(Context, *this);
    if (World && !World->IsStreamingCompleted())
    {
        // Set only when a check is scheduled, so that Unbind knows which world's timer manager to
        // clear.
        BoundWorld = World;
        StreamingCheck = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateUObject(this, &ThisClass::OnStreamingCheck));
    }
}

void UQuestConditionLoadingType_Controller::Stop(FQuestRunContext&) { Unbind(); }

// Stops the event and the pending tick check alike. The timer is cleared on the bound world before
// the pointers are reset, since the timer manager is reached through it.
void UQuestConditionLoadingType_Controller::Unbind()
{
    if (UOstraLoadingSystem* Loading = BoundLoading.Get())
    {
        Loading->LoadingScreenStateChanged.Remove(LoadingHandle);
    }
    if (UWorld* World = BoundWorld.Get())
    {
        World->GetTimerManager().ClearTimer(StreamingCheck);
    }
    StreamingCheck.Invalidate();
    BoundLoading.Reset();
    BoundWorld.Reset();
    LoadingHandle.Reset();
}

void UQuestConditionLoadingType_Controller::OnLoadingScreenStateChanged(ELoadingScreenState) { WakeOwnerWhenConditionHolds(*this); }

// Schedules itself again for the next tick until streaming is complete. After that, or if the
// world is gone, it evaluates the condition once and leaves the rest to the loading screen event.
void UQuestConditionLoadingType_Controller::OnStreamingCheck()
{
    UWorld* World = BoundWorld.Get();
    if (World && !World->IsStreamingCompleted())
    {
        StreamingCheck = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateUObject(this, &ThisClass::OnStreamingCheck));
        return;
    }
    WakeOwnerWhenConditionHolds(*this);
}

// --- the menu hub and the readables ---

namespace
{
// Fetches a game instance subsystem for the hub and readable conditions, or null when there is no
// game instance.
template <typename TService>
TService* PanelConditionService(const UQuestConditionType& Condition)
{
    UGameInstance* GameInstance = QuestConditionGameInstance(Condition);
    return GameInstance ? GameInstance->GetSubsystem<TService>() : nullptr;
}

// The condition's node goes on once the condition holds.
void PanelConditionWakeWhenHolds(const UQuestConditionType& Condition)
{
    if (Condition.EvaluateCondition())
    {
        WakeUpQuestNode(FindQuestNodeAboveConditions(&Condition), -1);
    }
}
} // namespace

bool UQuestConditionGameHUBType::EvaluateCondition() const
{
    const UHUBManagerSubystem* Hub = PanelConditionService<UHUBManagerSubystem>(*this);
    // Without a hub neither wait is fulfilled, not even the one for closing.
    if (!Hub)
    {
        return false;
    }
    const bool bOpen = Hub->GetHubState() == EHubState::Shown;
    if (PauseUntil == EHubPanelConditionType::Opened)
    {
        // With a specific tab the hub must be shown and that tab active, so an open hub on another
        // tab does not count.
        return bAnyTab ? bOpen : bOpen && Hub->GetActiveTab() == TabTag;
    }
    // For any tab this waits for the whole hub to leave the Shown state. For one tab it asks the
    // hub about that tab alone and does not look at bOpen.
    return bAnyTab ? !bOpen : !Hub->IsTabActive(TabTag);
}

UClass* UQuestConditionGameHUBType::GetControllerClass() const { return UQuestConditionGameHUBType_Controller::StaticClass(); }

// Runs when the hub's active tab changes and evaluates the condition afresh, so it serves the
// waits for opening and closing alike.
void UQuestConditionGameHUBType::OnTabActiveChanged() { PanelConditionWakeWhenHolds(*this); }

// Binds the condition itself as the listener, not the controller. The controller keeps the hub and
// the handle so that Stop can remove the binding.
void UQuestConditionGameHUBType_Controller::Start(FQuestRunContext&)
{
    auto* Condition = Cast<UQuestConditionGameHUBType>(GetOwner());
    UHUBManagerSubystem* Found = Condition ? PanelConditionService<UHUBManagerSubystem>(*Condition) : nullptr;
    if (!Found || Handle.IsValid())
    {
        return;
    }
    Hub = Found;
    Handle = Found->OnActiveTabChanged.AddUObject(Condition, &UQuestConditionGameHUBType::OnTabActiveChanged);
}

// Unbinds from the hub remembered by Start and then resets both fields; a handle left valid would
// block the next Start.
void UQuestConditionGameHUBType_Controller::Stop(FQuestRunContext&)
{
    if (UHUBManagerSubystem* Found = Hub.Get(); Found && Handle.IsValid())
    {
        Found->OnActiveTabChanged.Remove(Handle);
    }
    Handle.Reset();
    Hub.Reset();
}

// Asks the glossary's record of viewed readables, so one viewed before the wait began counts at
// once. An unset asset, or one that gives no valid id, is false.
bool UQuestConditionReadableType::EvaluateCondition() const
{
    const UGlossarySubsystem* Glossary = PanelConditionService<UGlossarySubsystem>(*this);
    if (!Glossary || ReadableAsset.IsNull())
    {
        return false;
    }
    const FPrimaryAssetId Id = UQuestNodeShowReadable::GetReadableIdOf(ReadableAsset);
    return Id.IsValid() && Glossary->HasReadableBeenViewed(Id.PrimaryAssetName);
}

UClass* UQuestConditionReadableType::GetControllerClass() const { return UQuestConditionReadableType_Controller::StaticClass(); }

void UQuestConditionReadableType::OnViewedReadablesUpdated() { PanelConditionWakeWhenHolds(*this); }

// There is no handle to test here. AddUnique prevents a second binding of the same condition and
// function name if Start runs twice.
void UQuestConditionReadableType_Controller::Start(FQuestRunContext&)
{
    auto* Condition = Cast<UQuestConditionReadableType>(GetOwner());
    UGlossarySubsystem* Found = Condition ? PanelConditionService<UGlossarySubsystem>(*Condition) : nullptr;
    if (!Found)
    {
        return;
    }
    Glossary = Found;
    Found->OnViewedReadablesUpdated.AddUnique(TScriptDelegate<void()>::Create(Condition, FName("OnViewedReadablesUpdated"), &UQuestConditionReadableType::OnViewedReadablesUpdated));
}

void UQuestConditionReadableType_Controller::Stop(FQuestRunContext&)
{
    if (UGlossarySubsystem* Found = Glossary.Get())
    {
        // Removal goes by object and name, so both must match what Start added: the owner is the
        // condition bound there, and the name has to stay the same string.
        Found->OnViewedReadablesUpdated.Remove(GetOwner(), FName("OnViewedReadablesUpdated"));
    }
    Glossary.Reset();
}

// --- the looting popup and the chapel ---

UUIManagerSubsystem* UQuestConditionLootingPanelType::FindUIManager() const
{
    UWorld* World = QuestConditionWorld(*this);
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    return Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
}

bool UQuestConditionLootingPanelType::EvaluateCondition() const
{
    // OnOpen and OnClose are moments and come from the latch. Opened and Closed are states and are
    // read from the UI manager below.
    if (PauseUntil == ELootingPanelConditionType::OnClose || PauseUntil == ELootingPanelConditionType::OnOpen)
    {
        return ControllerLatch<UQuestConditionLootingPanelType_Controller>(*this);
    }
    const UUIManagerSubsystem* UIManager = FindUIManager();
    // A missing UI manager counts as no popup open, so Closed then holds and Opened does not.
    const bool bOpen = UIManager && UIManager->GetActivePopup(GetDefault<UVantrelWorldSettings>()->LootingPopupWidgetClass);
    return PauseUntil == ELootingPanelConditionType::Opened ? bOpen : !bOpen;
}

void UQuestConditionLootingPanelType::OnPopupRegistered(UQSActivatableWidget* Popup) { OnPopupChanged(Popup, ELootingPanelConditionType::OnOpen); }

void UQuestConditionLootingPanelType::OnPopupRemoved(UQSActivatableWidget* Popup) { OnPopupChanged(Popup, ELootingPanelConditionType::OnClose); }

// Shared by both popup events. Popups of other classes are dropped, then the latch is set if this
// very moment is awaited, and the node is woken if the condition holds.
void UQuestConditionLootingPanelType::OnPopupChanged(UQSActivatableWidget* Popup, ELootingPanelConditionType Moment)
{
    // The looting class itself: a popup derived from it is some other panel.
    const UClass* Looting = GetDefault<UVantrelWorldSettings>()->GetLootingPopupWidgetClass();
    if (!Popup || !Looting || Popup->GetClass()->GetPathName() != Looting->GetPathName())
    {
        return;
    }
    // Moment is OnOpen or OnClose, so a wait for Opened or Closed does not latch and is decided by
    // the live check instead.
    if (PauseUntil == Moment)
    {
        SetControllerLatch<UQuestConditionLootingPanelType_Controller>(*this, true);
    }
    PanelConditionWakeWhenHolds(*this);
}

// Subscribes to one of the two popup events, whichever can fulfil the wait. The manager is not
// even looked up while a handle is valid.
void UQuestConditionLootingPanelType_Controller::Start(FQuestRunContext&)
{
    auto* Condition = Cast<UQuestConditionLootingPanelType>(GetOwner());
    UUIManagerSubsystem* Found = Condition && !Handle.IsValid() ? Condition->FindUIManager() : nullptr;
    if (!Found)
    {
        return;
    }
    UIManager = Found;
    // Remembered because Stop has to remove the handle from the same delegate, and PauseUntil
    // could read differently by then.
    bRegisteredEvent = Condition->PauseUntil == ELootingPanelConditionType::Opened || Condition->PauseUntil == ELootingPanelConditionType::OnOpen;
    Handle = bRegisteredEvent ? Found->OnPopupRegistered.AddUObject(Condition, &UQuestConditionLootingPanelType::OnPopupRegistered)
                              : Found->OnPopupRemoved.AddUObject(Condition, &UQuestConditionLootingPanelType::OnPopupRemoved);
}

void UQuestConditionLootingPanelType_Controller::Stop(FQuestRunContext&)
{
    if (UUIManagerSubsystem* Found = UIManager.Get(); Found && Handle.IsValid())
    {
        (bRegisteredEvent ? Found->OnPopupRegistered : Found->OnPopupRemoved).Remove(Handle);
    }
    Handle.Reset();
    UIManager.Reset();
}

// Finds the chapel system through the condition's world; null without a world.
UChapelSystemInterface* UQuestConditionChapelPanelType::FindChapels() const
{
    UWorld* World = QuestConditionWorld(*this);
    return World ? World->GetSubsystem<UChapelSystemInterface>() : nullptr;
}

// Reads the chapel system live when there is one and falls back on the latch otherwise. The two
// panel waits need a valid tag: without one, Opened and Closed are both false, so an unset tag
// does not pass for a closed panel.
bool UQuestConditionChapelPanelType::EvaluateCondition() const
{
    const UChapelSystemInterface* Chapels = FindChapels();
    if (!Chapels)
    {
        return ControllerLatch<UQuestConditionChapelPanelType_Controller>(*this);
    }
    switch (PauseUntil)
    {
    case EChapelPanelConditionType::Opened: return PanelTag.IsValid() && Chapels->IsPanelActive(PanelTag);
    case EChapelPanelConditionType::Closed: return PanelTag.IsValid() && !Chapels->IsPanelActive(PanelTag);
    case EChapelPanelConditionType::ChapelWidgetOpened: return Chapels->IsUIShown();
    case EChapelPanelConditionType::ChapelWidgetClosed: return !Chapels->IsUIShown();
    }
    return false;
}

void UQuestConditionChapelPanelType::OnPanelActiveChanged(const FGameplayTag& Tag, bool bActive)
{
    // The last comparison pairs the direction with the wait: Opened needs bActive true, Closed
    // needs it false. A change of another panel is ignored.
    if (PanelTag.IsValid() && Tag == PanelTag && bActive == (PauseUntil == EChapelPanelConditionType::Opened))
    {
        Act();
    }
}

void UQuestConditionChapelPanelType::OnWidgetOpened() { Act(); }

void UQuestConditionChapelPanelType::OnChapelDialogueResult(EChapelDialogueResult) { Act(); }

// Latches and wakes through the controller that runs this wait. If none of the expected class is
// found, the event is dropped.
void UQuestConditionChapelPanelType::Act()
{
    if (auto* Controller = Cast<UQuestConditionChapelPanelType_Controller>(FindWaitController()))
    {
        Controller->LatchAndWake();
    }
}

// Subscribes to the single event that suits PauseUntil. bBound marks a started wait, because two
// of the three bindings go by name and leave no handle that could be tested.
void UQuestConditionChapelPanelType_Controller::Start(FQuestRunContext&)
{
    auto* Condition = Cast<UQuestConditionChapelPanelType>(GetOwner());
    UChapelSystemInterface* Found = Condition && !bBound ? Condition->FindChapels() : nullptr;
    if (!Found)
    {
        return;
    }
    Chapels = Found;
    bBound = true;
    switch (Condition->PauseUntil)
    {
    case EChapelPanelConditionType::Opened:
    case EChapelPanelConditionType::Closed:
        PanelHandle = Found->OnChapelPanelActiveChanged.AddUObject(Condition, &UQuestConditionChapelPanelType::OnPanelActiveChanged);
        break;
    case EChapelPanelConditionType::ChapelWidgetOpened:
        Found->OnChapelWidgetShownDelegate.AddUnique(
            TScriptDelegate<void()>::Create(Condition, FName("OnWidgetOpened"), &UQuestConditionChapelPanelType::OnWidgetOpened));
        break;
    case EChapelPanelConditionType::ChapelWidgetClosed:
        Found->OnChapelDialogueResult.AddUnique(TScriptDelegate<void(EChapelDialogueResult)>::Create(Condition, FName("OnChapelDialogueResult"),
                                                                                                     &UQuestConditionChapelPanelType::OnChapelDialogueResult));
        break;
    }
}

void UQuestConditionChapelPanelType_Controller::Stop(FQuestRunContext&)
{
    // Removes all three possible bindings without asking which one was made, so this does not
    // depend on PauseUntil being unchanged. The names must match those used in Start.
    if (UChapelSystemInterface* Found = Chapels.Get(); Found && bBound)
    {
        Found->OnChapelPanelActiveChanged.Remove(PanelHandle);
        Found->OnChapelWidgetShownDelegate.Remove(GetOwner(), FName("OnWidgetOpened"));
        Found->OnChapelDialogueResult.Remove(GetOwner(), FName("OnChapelDialogueResult"));
    }
    PanelHandle.Reset();
    bBound = false;
    Chapels.Reset();
}
