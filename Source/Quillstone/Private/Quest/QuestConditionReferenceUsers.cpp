/*
 * Evaluates quest conditions whose subject is given by an actor reference, and wakes the waiting
 * quest node when the world reports something that may satisfy them. Hostile acts are momentary,
 * so their controller latches them and the condition reads the latch. NPC deaths are worked out
 * afresh from stubs and death counts at each evaluation, and their controller only wakes the node.
 * Start registers the listeners; Stop or destruction removes them. Shared helpers match actors
 * against references and place a map pin for one.
 */
#include "Quest/Conditions/QuestConditionReferenceUsers.h"
#include "Framework/WorldContextSubsystem.h"
#include "Quest/Conditions/QuestConditionNpcDeathType.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "ActorStub.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "MappinSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Components/CombatComponentBase.h"
#include "Conditions/QuestConditionFilters.h"
#include "DrinkBloodSubsystem.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "PopulationSystemInterface.h"
#include "VantrelAbilityTags.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuestConditionPopulationAreaType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PopulationAreaRef);
    QS_PROPERTY(C, Condition);
})
QS_IMPLEMENT_CLASS(UQuestConditionPopulationAreaType_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, Condition); })
QS_IMPLEMENT_CLASS(UQuestConditionHostileActionType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, bHitAction);
    QS_PROPERTY(C, bDrinkBloodAction);
    QS_PROPERTY(C, bDeathFromAboveAction);
})
QS_IMPLEMENT_CLASS(UQuestConditionHostileActionType_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, Condition); })
QS_IMPLEMENT_CLASS(UQuestConditionNpcDeathType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, CommunityStubRef);
    QS_PROPERTY(C, CheckDeathType);
    QS_PROPERTY(C, CheckPhaseType);
})
QS_IMPLEMENT_CLASS(UQuestConditionNpcDeathType_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, Condition); })

bool AnyReferencedActor(UWorld* World, const FActorReference& Reference, const std::function<bool(AActor*)>& Check)
{
    bool bFound = false;
    FActorReferenceResolveContext(World, Reference).ResolveActors([&](AActor* Actor) -> uint8 {
        // bFound is overwritten by each call, so the result relies on the return of 1 ending the
        // walk; a later actor that fails the check would otherwise erase the match.
        bFound = Check(Actor);
        return bFound ? 1 : 0;
    });
    return bFound;
}

bool UQuestConditionPopulationAreaType::IsReportedActorReferenced(UWorld* World, const AActor* Actor) const
{
    // Without this check an unset static reference would compare equal to a null actor and count
    // as a match.
    if (!Actor)
    {
        return false;
    }
    // A static reference holds its actor directly, so it is compared without resolving. Other
    // kinds are resolved in the world and their actors compared one by one.
    if (const auto* Static = Cast<UStaticActorReference>(PopulationAreaRef.ReferenceType))
    {
        return Static->Actor.Get() == Actor;
    }
    return AnyReferencedActor(World, PopulationAreaRef, [Actor](AActor* Candidate) { return Candidate == Actor; });
}

// The empty result is kept for an invalid actor. One without a root component still yields a
// location, a default vector, and so still gets a pin.
std::optional<FVector> GetStaticReferenceMappinLocation(const UStaticBaseReference& Reference)
{
    const AActor* Actor = Reference.GetActorPtr().Get();
    if (!::IsValid(Actor))
    {
        return std::nullopt;
    }
    const USceneComponent* Root = Actor->GetRootComponent();
    return Root ? Root->GetComponentLocation() : FVector();
}

namespace
{
// Adding the pin of one identifier again replaces it: a reference's pin is added or moved alike.
void AddReferenceMappin(UMappinSystemInterface& Mappins, const FGuid& QuestGuid, const FGuid& ItemGuid, const FVector& Location)
{
    Mappins.AddQuestMappin(EMappinType::None, true, ItemGuid, 0, Location, FText(), nullptr, QuestGuid, FGuid(), EMappinDayPhaseType::None, false, false);
}
} // namespace

// False means that no pin was added: the mappin service is absent, no stub resolves, or the
// reference is neither a community stub nor a static one with a valid actor. For a community the
// pin goes to its first stub alone, however many stubs the reference covers.
bool ShowReferenceMappin(UWorld* World, const FActorReference& Reference, const FGuid& QuestGuid, const FGuid& ItemGuid)
{
    UMappinSystemInterface* Mappins = GetSubsystem<UMappinSystemInterface>(World);
    if (!Mappins)
    {
        return false;
    }
    if (Cast<UCommunityStubReferenceType>(Reference.ReferenceType))
    {
        const UActorStub* Stub = FActorReferenceResolveContext(World, Reference).GetFirstStub();
        if (!Stub)
        {
            return false;
        }
        AddReferenceMappin(*Mappins, QuestGuid, ItemGuid, Stub->GetStubLocation());
        return true;
    }
    const auto* Static = Cast<UStaticBaseReference>(Reference.ReferenceType);
    const std::optional<FVector> Location = Static ? GetStaticReferenceMappinLocation(*Static) : std::nullopt;
    if (!Location)
    {
        return false;
    }
    AddReferenceMappin(*Mappins, QuestGuid, ItemGuid, *Location);
    return true;
}

namespace
{
UCommunitySystemInterface* CommunitiesOf(const UWorld* World) { return World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr; }

// Binds Handler to the community service's entry events once; the service is kept to unbind from.
template <typename T>
void BindCommunityEvent(T& Controller, UCommunitySystemInterface* Communities, TWeakObjectPtr<UCommunitySystemInterface>& Bound, FDelegateHandle& Handle,
                        void (T::*Handler)(const FCommunityEntryEvent&))
{
    // A valid handle marks an existing binding. There is room for one handle only, so binding
    // again would overwrite it and leave the earlier listener with nothing to remove it by.
    if (Communities && !Handle.IsValid())
    {
        Handle = Communities->AddCommunityListener(FCommunityEventDelegate::CreateUObject(&Controller, Handler));
        Bound = Communities;
    }
}

// Whether Event names one of Reference's (table, row) entries.
bool IsEventOfReference(const UCommunitySystemInterface& Communities, const UBaseStubReference& Reference, const FCommunityEntryEvent& Event)
{
    bool bMatched = false;
    Reference.ForEachCommunityEntry([&](const UDataTable* Table, FName Row) -> uint8 {
        // As in AnyReferencedActor, only the last answer is kept, so the walk has to end at the
        // first match.
        bMatched = Communities.IsEventOfEntry(Event, Table, Row);
        return bMatched ? 1 : 0;
    });
    return bMatched;
}

// Handle and Bound are cleared even when the service is already gone, so that a repeated call does
// nothing and a later bind passes its handle check.
void UnbindCommunityEvent(TWeakObjectPtr<UCommunitySystemInterface>& Bound, FDelegateHandle& Handle)
{
    if (UCommunitySystemInterface* Communities = Bound.Get(); Communities && Handle.IsValid())
    {
        Communities->RemoveCommunityListener(Handle);
    }
    Handle = FDelegateHandle();
    Bound.Reset();
}
} // namespace

QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionHostileActionType)

bool UQuestConditionHostileActionType::EvaluateCondition() const
{
    // The latch lives on the wait controller. Without one nothing has been listening, and the
    // answer is no even if a hostile act is going on right now.
    auto* Controller = Cast<UQuestConditionHostileActionType_Controller>(FindWaitController());
    if (!Controller)
    {
        return false;
    }
    if (bHitAction)
    {
        // Asking for hitstun here catches an NPC that was already in it when its listener was
        // bound, since no state change would be reported for that. Latching keeps the answer at
        // yes after the hitstun has passed.
        if (!Controller->IsLatched() && Controller->IsAnyNpcInHitstun())
        {
            Controller->SetLatched(true);
        }
        return Controller->IsLatched();
    }
    // With all three flags clear the answer is no, even if a community event has set the latch.
    return (bDrinkBloodAction || bDeathFromAboveAction) && Controller->IsLatched();
}


namespace
{
// The target of a death-from-above attack: none until the death-from-above ability exists.
AActor* DeathFromAboveTargetOf(const UGameplayAbility&) { return nullptr; }
} // namespace

// Covers a controller destroyed without Stop. After a Stop this finds nothing left to remove.
UQuestConditionHostileActionType_Controller::~UQuestConditionHostileActionType_Controller() { UnbindAll(); }

void UQuestConditionHostileActionType_Controller::Start(FQuestRunContext& Context)
{
    if (!Condition.IsValid())
    {
        Condition = Cast<UQuestConditionHostileActionType>(GetOwner());
    }
    const UQuestConditionHostileActionType* Data = Condition.Get();
    // Observer doubles as the started mark: a second Start returns here before any listener is
    // added twice. UnbindAll resets it, after which the controller can be started again.
    if (!Data || Observer)
    {
        return;
    }
    // World has to be set before the first BindNpc, both in the loop below and from the spawn
    // callback, because BindNpc returns early without it.
    World = Context.World;
    BindCommunityEvent(*this, CommunitiesOf(Context.World), BoundCommunities, CommunityEventHandle, &UQuestConditionHostileActionType_Controller::HandleCommunityEvent);
    Observer = std::make_unique<FQuestStubSetObserver>(Context.World);
    Observer->AddEntries(Data->ActorRef);
    // The spawn callback holds the controller weakly, so a spawn reported after the controller is
    // gone is ignored.
    const TWeakObjectPtr<UQuestConditionHostileActionType_Controller> Self(this);
    Observer->Bind(
        [Self](uint32 StubId, APawn* Pawn) {
            if (Self.IsValid())
            {
                Self->BindNpc(StubId, Pawn);
            }
        },
        nullptr);
    // NPCs spawned before the wait began are observed too.
    for (const uint32 StubId : Observer->GetSpawnedIds())
    {
        // BindNpc ignores a null pawn, so a missing population service skips the binding of these
        // NPCs without stopping the rest of Start.
        const auto* Population = Context.World ? Context.World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
        BindNpc(StubId, Population ? Population->GetStubPawn(StubId) : nullptr);
    }
    // The game instance of the context is preferred and that of the world is the fallback. With
    // neither, blood drinking is not observed.
    const UGameInstance* GameInstance = Context.GameInstance ? Context.GameInstance : (Context.World ? Context.World->GetGameInstance() : nullptr);
    if (Data->bDrinkBloodAction)
    {
        if (auto* DrinkBlood = GameInstance ? GameInstance->GetSubsystem<UDrinkBloodSubsystem>() : nullptr)
        {
            DrinkBloodHandle = DrinkBlood->OnBloodDrinkingStarted.AddUObject(this, &UQuestConditionHostileActionType_Controller::OnBloodDrinking);
            BoundDrinkBlood = DrinkBlood;
        }
    }
    const APlayerController* Player = Context.World ? Context.World->GetFirstPlayerController() : nullptr;
    const auto* PlayerCharacter = Player ? Cast<AQuillstoneCharacterBase>(Player->GetPawn()) : nullptr;
    if (UAbilitySystemComponent* Abilities = Data->bDeathFromAboveAction && PlayerCharacter ? PlayerCharacter->GetAbilitySystemComponent() : nullptr)
    {
        AbilityHandle = Abilities->AbilityActivatedCallbacks.AddWeakLambda(this, [this](UGameplayAbility* Ability) {
            const UQuestConditionHostileActionType* Current = Condition.Get();
            AActor* Target = Ability && Ability->AbilityTags.HasTag(TAG_Abilities_DeathFromAbove) ? DeathFromAboveTargetOf(*Ability) : nullptr;
            if (Current && Target && MatchActorReference(Current->ActorRef, Target) == EQuestConditionFilterResult::Accepted)
            {
                Trigger();
            }
        });
        BoundPlayerAbilities = Abilities;
    }
}

void UQuestConditionHostileActionType_Controller::BindNpc(uint32 StubId, APawn* Pawn)
{
    const UQuestConditionHostileActionType* Data = Condition.Get();
    UWorld* Current = World.Get();
    // Listeners per NPC serve the hit action alone; blood drinking is heard from its own subsystem
    // and needs no pawn here.
    if (!Data || !Data->bHitAction || !Pawn || !Current)
    {
        return;
    }
    const auto Bound = std::find_if(BoundNpcs.begin(), BoundNpcs.end(), [StubId](const FBoundNpc& Npc) { return Npc.StubId == StubId; });
    // An entry whose combat component still exists is left as it is. Otherwise the entry is
    // reused: if stub 7 comes back with a new pawn after the old component is gone, its one entry
    // gets the new component instead of a second entry being added.
    if (Bound != BoundNpcs.end() && Bound->Combat.IsValid())
    {
        return;
    }
    FBoundNpc& Npc = Bound != BoundNpcs.end() ? *Bound : BoundNpcs.emplace_back();
    Npc.StubId = StubId;
    if (auto* Combat = Pawn->FindComponentByClass<UCombatComponentBase>())
    {
        // Binding the lambda to this controller is what lets UnbindAll remove it with
        // RemoveAll(this), without a handle of its own.
        Combat->Events.OnCombatStateChangedNative.AddWeakLambda(this, [this](ECombatState State) {
            if (State == ECombatState::Hitstun)
            {
                Trigger();
            }
        });
        Npc.Combat = Combat;
    }
    // Every bound NPC gets its own listener, so that an attack on any of them is heard.
    const auto* Population = Current->GetSubsystem<UPopulationSystemInterface>();
    UObject* Agent = Population ? Cast<UOstraAIStub>(Population->FindStub(StubId)) : nullptr;
    auto* AI = Current->GetSubsystem<UOstraAISubsystem>();
    // The listener is registered for the stub and not for the pawn, so a reused entry keeps the
    // one it has. Registering again would overwrite the handle that UnbindAll needs.
    if (AI && Agent && !Npc.Listener.IsValid())
    {
        FGameplayTagContainer Tags;
        Tags.AddTag(TAG_OstraAI_Event_Combat_AttackOnMeSucceeded);
        const TWeakObjectPtr<UQuestConditionHostileActionType_Controller> Self(this);
        Npc.Listener = AI->RegisterTagListener(Agent, Tags, [Self](const FOstraAIEvent&) {
            if (Self.IsValid())
            {
                Self->Trigger();
            }
        });
    }
}

bool UQuestConditionHostileActionType_Controller::IsAnyNpcInHitstun() const
{
    // An NPC whose combat component no longer exists counts as not being in hitstun.
    return std::any_of(BoundNpcs.begin(), BoundNpcs.end(), [](const FBoundNpc& Npc) { return Npc.Combat.IsValid() && Npc.Combat->GetCurrentState() == ECombatState::Hitstun; });
}

void UQuestConditionHostileActionType_Controller::Trigger()
{
    // The latch is set before the node is woken, so that an evaluation caused by the wake already
    // sees it.
    SetLatched(true);
    WakeUpQuestNode(GetNode(), -1);
}

void UQuestConditionHostileActionType_Controller::OnBloodDrinking(AActor* Victim)
{
    const UQuestConditionHostileActionType* Data = Condition.Get();
    // The event is not tied to the referenced NPCs, so the victim is matched here, and any result
    // other than Accepted is ignored.
    if (Data && Victim && MatchActorReference(Data->ActorRef, Victim) == EQuestConditionFilterResult::Accepted)
    {
        Trigger();
    }
}

void UQuestConditionHostileActionType_Controller::Stop(FQuestRunContext&) { UnbindAll(); }

void UQuestConditionHostileActionType_Controller::UnbindAll()
{
    // The AI subsystem is looked up again through the world stored by Start. If that world is gone
    // the listeners are not unregistered one by one, but the entries are still cleared.
    UWorld* Current = World.Get();
    auto* AI = Current ? Current->GetSubsystem<UOstraAISubsystem>() : nullptr;
    for (FBoundNpc& Npc : BoundNpcs)
    {
        if (UCombatComponentBase* Combat = Npc.Combat.Get())
        {
            Combat->Events.OnCombatStateChangedNative.RemoveAll(this);
        }
        if (AI && Npc.Listener.IsValid())
        {
            AI->UnregisterTagListener(Npc.Listener);
        }
    }
    // The entries go only after their listeners have been removed: each one holds the combat
    // pointer and the listener handle that the loop above needs.
    BoundNpcs.clear();
    Observer.reset();
    UnbindCommunityEvent(BoundCommunities, CommunityEventHandle);
    if (UDrinkBloodSubsystem* DrinkBlood = BoundDrinkBlood.Get())
    {
        DrinkBlood->OnBloodDrinkingStarted.Remove(DrinkBloodHandle);
    }
    BoundDrinkBlood.Reset();
    if (UAbilitySystemComponent* Abilities = BoundPlayerAbilities.Get())
    {
        Abilities->AbilityActivatedCallbacks.Remove(AbilityHandle);
    }
    BoundPlayerAbilities.Reset();
}

void UQuestConditionHostileActionType_Controller::HandleCommunityEvent(const FCommunityEntryEvent& Event)
{
    const UQuestConditionHostileActionType* Data = Condition.Get();
    const auto* Reference = Data ? Cast<UBaseStubReference>(Data->ActorRef.ReferenceType) : nullptr;
    const UDataTable* Definition = Reference ? Reference->GetCommunityDefinition() : nullptr;
    // The cheap tests come first: only a hostile action on a known row of the referenced
    // definition table is worth the walk over the entries.
    if (Event.Type != ECommunityEntryEventType::HostileAction || !Definition || Event.EntryIndex == INDEX_NONE || Event.Table != Definition)
    {
        return;
    }
    const UCommunitySystemInterface* Communities = BoundCommunities.Get();
    if (Communities && IsEventOfReference(*Communities, *Reference, Event))
    {
        Trigger();
    }
}

FQuestNpcDeathObserver::FQuestNpcDeathObserver(UCommunitySystemInterface& InCommunities, uint32 InCommunityId, FName InEntry, FCallback Callback)
    : Communities(&InCommunities), CommunityId(InCommunityId), Entry(InEntry)
{
    // An empty callback registers nothing and leaves Handle invalid, which turns Unregister into a
    // no-op.
    if (Callback)
    {
        Handle = InCommunities.AddQuantityListener(CommunityId, Entry, FCommunityQuantityDelegate::CreateLambda(std::move(Callback)));
    }
}

// Uses the community id from construction. After an earlier Unregister the handle is invalid and
// nothing is removed twice.
FQuestNpcDeathObserver::~FQuestNpcDeathObserver() { Unregister(CommunityId); }

// The id passed in may differ from the one used at registration. A listener bound under 5 and
// unregistered with 9 is first looked for under 9 and, if that fails, under 5. An id of 0, which
// End passes when the community no longer resolves, falls back in the same way. With equal ids
// there is a single attempt.
void FQuestNpcDeathObserver::Unregister(uint32 CommunityIdNow)
{
    if (UCommunitySystemInterface* Service = Communities.Get(); Service && Handle.IsValid())
    {
        // The service must not keep this listener under the community it was bound with either.
        if (!Service->RemoveQuantityListener(CommunityIdNow, Entry, Handle) && CommunityIdNow != CommunityId)
        {
            Service->RemoveQuantityListener(CommunityId, Entry, Handle);
        }
    }
    Handle = FDelegateHandle();
}

UClass* UQuestConditionNpcDeathType::GetControllerClass() const { return UQuestConditionNpcDeathType_Controller::StaticClass(); }

bool UQuestConditionNpcDeathType::EvaluateCondition() const
{
    const auto* Reference = Cast<UBaseStubReference>(CommunityStubRef.ReferenceType);
    UQuestNode* Node = GetQuestNode();
    if (!Reference)
    {
        if (Node)
        {
            Node->ReportError(FText::FromString("NPC Death condition: Actor as a reference not supported, condition expects Community Stub as Community Stub Ref!"));
        }
        return false;
    }
    const FActorReferenceResolveContext Context(QuestConditionWorld(*this), CommunityStubRef);
    UCommunitySystemInterface* Communities = Context.GetCommunitySystem();
    const uint32 CommunityId = Communities ? Communities->GetDataSourceId(Context) : 0;
    // Id 0 stands for a missing service or a community that is not active yet. While waiting that
    // is an ordinary state, so it gives a no without reporting an error.
    if (CommunityId == 0)
    {
        return false;
    }
    // All entries have to be active. Here the callback returns 1 on a failure, so the walk ends at
    // the first inactive row and bActive keeps that result. A reference without entries passes.
    bool bActive = true;
    Reference->ForEachCommunityEntry([&](const UDataTable*, FName Row) -> uint8 {
        bActive = Communities->IsEntryActive(CommunityId, Row);
        return bActive ? 0 : 1;
    });
    if (!bActive)
    {
        if (Node)
        {
            Node->ReportError(FText::FromString("NPC Death condition: community not activated"));
        }
        return false;
    }
    // A dead stub is found among the stubs of the current phase, or in the deaths the service counted (over every
    // phase with AnyPhase); a living one only among the stubs.
    bool bDeadFound = false;
    // Both flags are gathered over all rows before the answer is formed, because a living stub in
    // the last row can still overturn AllDead.
    bool bLivingFound = false;
    const bool bAllPhases = CheckPhaseType == ECommunityPhaseCheckType::AnyPhase;
    Reference->ForEachCommunityEntry([&](const UDataTable*, FName Row) -> uint8 {
        Communities->ForEachStubOfEntry(CommunityId, Row, [&](UActorStub* Stub) -> uint8 {
            if (Stub)
            {
                (Stub->IsPawnDead() ? bDeadFound : bLivingFound) = true;
            }
            // Returning 0 even after a dead stub keeps the walk going, since living ones further
            // on matter too.
            return 0;
        });
        // The count is or-ed in, so a row with no counted deaths does not erase a dead stub found
        // earlier.
        Communities->GetDeathCount(CommunityId, Row, bAllPhases, [&](int32 Dead, int32) { bDeadFound = bDeadFound || Dead > 0; });
        return 0;
    });
    // With two dead stubs and one living, AtLeastOneDead gives yes and AllDead gives no. With no
    // stub and no counted death, AtLeastOneDead gives no and AllDead gives yes, since it asks only
    // that no living one was found.
    return CheckDeathType == EDeathType::AtLeastOneDead ? bDeadFound : !bLivingFound;
}

void UQuestConditionNpcDeathType_Controller::Start(FQuestRunContext&)
{
    if (!Condition.IsValid())
    {
        Condition = Cast<UQuestConditionNpcDeathType>(GetOwner());
    }
    Start();
}

void UQuestConditionNpcDeathType_Controller::Stop(FQuestRunContext&) { End(); }

// The death observers need no loop here: as they are destroyed, each one unregisters itself under
// the community id it was built with.
UQuestConditionNpcDeathType_Controller::~UQuestConditionNpcDeathType_Controller() { UnbindCommunityEvent(BoundCommunities, CommunityEventHandle); }

// Resolves id and service anew at each call, since an id of 0 can become a real one once the
// community is activated. Id 0 with a service means not active yet; a null service means that
// there is nothing to listen to.
std::pair<uint32, UCommunitySystemInterface*> UQuestConditionNpcDeathType_Controller::FindCommunity() const
{
    const UQuestConditionNpcDeathType* Data = Condition.Get();
    if (!Data)
    {
        return {0, nullptr};
    }
    const FActorReferenceResolveContext Context(GetWorld(), Data->CommunityStubRef);
    UCommunitySystemInterface* Communities = Context.GetCommunitySystem();
    return {Communities ? Communities->GetDataSourceId(Context) : 0, Communities};
}

void UQuestConditionNpcDeathType_Controller::Start()
{
    const UQuestConditionNpcDeathType* Data = Condition.Get();
    // Observers that are already present mark a running watch and keep a second Start from
    // doubling the death listeners. References that are not stub references are left unwatched.
    if (!Data || !Observers.empty() || !Cast<UBaseStubReference>(Data->CommunityStubRef.ReferenceType))
    {
        return;
    }
    const auto [CommunityId, Communities] = FindCommunity();
    if (!Communities)
    {
        return;
    }
    if (CommunityId == 0)
    {
        // The entries are not active yet: their community event brings them.
        BindCommunityEvent(*this, Communities, BoundCommunities, CommunityEventHandle, &UQuestConditionNpcDeathType_Controller::HandleCommunityEvent);
        return;
    }
    ObserveEntries(*Communities, CommunityId);
}

void UQuestConditionNpcDeathType_Controller::ObserveEntries(UCommunitySystemInterface& Communities, uint32 CommunityId)
{
    const UQuestConditionNpcDeathType* Data = Condition.Get();
    const auto* Reference = Data ? Cast<UBaseStubReference>(Data->CommunityStubRef.ReferenceType) : nullptr;
    if (!Reference)
    {
        return;
    }
    // The condition's mode picks the deaths that can change its answer.
    const bool bOnlyTheLast = Data->CheckDeathType == EDeathType::AllDead;
    // Only AllDead looks at Remaining: with three NPCs in a row, the deaths that leave 2 and 1 are
    // passed over and the one that leaves 0 wakes the node, while AtLeastOneDead wakes it at each
    // death. The wake carries no answer; EvaluateCondition works that out itself.
    const FQuestNpcDeathObserver::FCallback OnDeath = [Self = TWeakObjectPtr<UQuestConditionNpcDeathType_Controller>(this), bOnlyTheLast](int32, int32 Remaining) {
        if (Self.IsValid() && (!bOnlyTheLast || Remaining <= 0))
        {
            WakeUpQuestNode(Self->GetNode(), -1);
        }
    };
    Reference->ForEachCommunityEntry([&](const UDataTable*, FName Row) -> uint8 {
        auto Observer = std::make_unique<FQuestNpcDeathObserver>(Communities, CommunityId, Row, OnDeath);
        // An observer that is not valid is dropped. If none is kept, Observers stays empty and a
        // later Start tries again.
        if (Observer->IsValid())
        {
            Observers.emplace_back(Row, std::move(Observer));
        }
        return 0;
    });
}

void UQuestConditionNpcDeathType_Controller::HandleCommunityEvent(const FCommunityEntryEvent& Event)
{
    const UQuestConditionNpcDeathType* Data = Condition.Get();
    const auto* Reference = Data ? Cast<UBaseStubReference>(Data->CommunityStubRef.ReferenceType) : nullptr;
    if (Event.Type != ECommunityEntryEventType::Activated || !Reference)
    {
        return;
    }
    // The id has to be looked up again, because Start found 0 when it bound this event.
    const auto [CommunityId, Communities] = FindCommunity();
    if (!Communities || CommunityId == 0)
    {
        return;
    }
    if (IsEventOfReference(*Communities, *Reference, Event))
    {
        // Unbinding first keeps later activation events from adding the observers again, as
        // ObserveEntries has no such check itself. Communities comes from FindCommunity, so
        // clearing BoundCommunities does not affect the next call.
        UnbindCommunityEvent(BoundCommunities, CommunityEventHandle);
        ObserveEntries(*Communities, CommunityId);
    }
}

void UQuestConditionNpcDeathType_Controller::End()
{
    const UQuestConditionNpcDeathType* Data = Condition.Get();
    if (Data && Cast<UBaseStubReference>(Data->CommunityStubRef.ReferenceType))
    {
        // The community may have another id now than at registration, so the current one is tried
        // first and Unregister falls back to the stored one.
        const uint32 CommunityId = FindCommunity().first;
        for (auto& [Entry, Observer] : Observers)
        {
            Observer->Unregister(CommunityId);
        }
        // Unregister has already cleared the handles, so the destructors that run here remove
        // nothing more.
        Observers.clear();
    }
    // Stands outside the reference check, so that an activation listener still waiting is removed
    // in either case.
    UnbindCommunityEvent(BoundCommunities, CommunityEventHandle);
}
