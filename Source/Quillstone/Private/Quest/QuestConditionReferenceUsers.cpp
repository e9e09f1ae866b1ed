#include "Quest/Conditions/QuestConditionReferenceUsers.h"
#include "ActorStub.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "MappinSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"

QS_IMPLEMENT_CLASS(UQuestConditionDistanceType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef1);
    QS_PROPERTY(C, ActorRef2);
    QS_PROPERTY(C, Condition);
    QS_PROPERTY(C, TestValue);
})
QS_IMPLEMENT_CLASS(UQuestConditionDistanceType_Controller, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ObservedActorRef1);
    QS_PROPERTY(C, ObservedActorRef2);
})
QS_IMPLEMENT_CLASS(UQuestConditionTriggerType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, TimeProgressionType);
})
QS_IMPLEMENT_CLASS(UQuestConditionPopulationAreaType, "Quillstone", [](auto& C) { QS_PROPERTY(C, PopulationAreaRef); })
QS_IMPLEMENT_CLASS(UQuestConditionPopulationAreaType_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, Condition); })
QS_IMPLEMENT_CLASS(UQuestConditionTransportEvent, "Quillstone", [](auto& C) { QS_PROPERTY(C, TransportReference); })
QS_IMPLEMENT_CLASS(UQuestConditionTransportEvent_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, Condition); })
QS_IMPLEMENT_CLASS(UQuestConditionHostileActionType, "Quillstone", [](auto& C) { QS_PROPERTY(C, ActorRef); })
QS_IMPLEMENT_CLASS(UQuestConditionHostileActionType_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, Condition); })
QS_IMPLEMENT_CLASS(UQuestConditionNpcDeathType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, CommunityStubRef);
    QS_PROPERTY(C, CheckDeathType);
})
QS_IMPLEMENT_CLASS(UQuestConditionNpcDeathType_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, Condition); })

bool UQuestConditionDistanceType_Controller::GetActorReferenceLocation(UWorld* World, const FActorReference& Reference, TWeakObjectPtr<AActor>& CachedActor,
                                                                      FVector& OutLocation)
{
    if (Cast<UCommunityStubReferenceType>(Reference.ReferenceType))
    {
        const UActorStub* Stub = FActorReferenceResolveContext(World, Reference).GetFirstStub();
        if (!Stub)
        {
            return false;
        }
        OutLocation = Stub->GetStubLocation();
        return true;
    }
    if (!CachedActor.IsValid())
    {
        CachedActor = FActorReferenceResolveContext(World, Reference).GetFirstActor();
        return false;
    }
    const USceneComponent* Root = CachedActor->GetRootComponent();
    OutLocation = Root ? Root->GetComponentLocation() : FVector();
    return true;
}

EQuestTimeProgressionType UQuestConditionTriggerType::GetEffectiveTimeProgressionType() const
{
    return Cast<UPlayerReference>(ActorRef.ReferenceType) ? TimeProgressionType : EQuestTimeProgressionType::None;
}

namespace
{
// The record the quests keep for Condition, when it is one of a condition that waits for one event.
UQuestConditionReachedRecord* FindReachedRecord(const UWorld* World, const UQuestConditionType* Condition)
{
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const auto* Middleman = GameInstance ? GameInstance->GetSubsystem<UQuestMiddlemanSystemInterface>() : nullptr;
    return Middleman ? Cast<UQuestConditionReachedRecord>(Middleman->FindConditionRecord(Condition)) : nullptr;
}
} // namespace

bool AnyReferencedActor(UWorld* World, const FActorReference& Reference, const std::function<bool(AActor*)>& Check)
{
    bool bFound = false;
    FActorReferenceResolveContext(World, Reference).ResolveActors([&](AActor* Actor) -> uint8 {
        bFound = Check(Actor);
        return bFound ? 1 : 0;
    });
    return bFound;
}

bool UQuestConditionPopulationAreaType::IsReportedActorReferenced(UWorld* World, const AActor* Actor) const
{
    if (!Actor)
    {
        return false;
    }
    if (const auto* Static = Cast<UStaticActorReference>(PopulationAreaRef.ReferenceType))
    {
        return Static->Actor.Get() == Actor;
    }
    return AnyReferencedActor(World, PopulationAreaRef, [Actor](AActor* Candidate) { return Candidate == Actor; });
}

void UQuestConditionPopulationAreaType_Controller::HandleActorReported(AActor* Actor)
{
    const UQuestConditionPopulationAreaType* Data = Condition.Get();
    if (bFinished || !Data || !Data->IsReportedActorReferenced(GetWorld(), Actor))
    {
        return;
    }
    if (UQuestConditionReachedRecord* Record = FindReachedRecord(GetWorld(), Data))
    {
        Record->bReached = true;
    }
    bFinished = true;
    Result = -1;
}

bool UQuestConditionTransportEvent_Controller::Evaluate(UWorld* World)
{
    const UQuestConditionTransportEvent* Data = Condition.Get();
    if (!Data)
    {
        return false;
    }
    if (const UQuestConditionReachedRecord* Record = FindReachedRecord(World, Data); Record && Record->bReached)
    {
        return true;
    }
    if (Cast<UStaticBaseReference>(Data->TransportReference.ReferenceType))
    {
        if (!FActorReferenceResolveContext(World, Data->TransportReference).GetFirstActor())
        {
            ReportError(FText::FromString("Transport Event condition: reference to transport actor has not been found!"));
        }
        return false;
    }
    ReportError(FText::FromString("Transport Event condition: Community Stub as a reference not supported, condition expects Actor or Transport Ref!"));
    return false;
}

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

bool ShowReferenceMappin(UWorld* World, const FActorReference& Reference, uint32 Key)
{
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    UMappinSystemInterface* Mappins = GameInstance ? GameInstance->GetSubsystem<UMappinSystemInterface>() : nullptr;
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
        Mappins->AddOrMoveStubMappin(Key, Stub->GetStubId());
        return true;
    }
    const auto* Static = Cast<UStaticBaseReference>(Reference.ReferenceType);
    const std::optional<FVector> Location = Static ? GetStaticReferenceMappinLocation(*Static) : std::nullopt;
    if (!Location)
    {
        return false;
    }
    Mappins->AddOrMoveMappin(Key, *Location);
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
        bMatched = Communities.IsEventOfEntry(Event, Table, Row);
        return bMatched ? 1 : 0;
    });
    return bMatched;
}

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

UQuestConditionHostileActionType_Controller::~UQuestConditionHostileActionType_Controller() { Stop(); }

void UQuestConditionHostileActionType_Controller::Start()
{
    BindCommunityEvent(*this, CommunitiesOf(GetWorld()), BoundCommunities, CommunityEventHandle, &UQuestConditionHostileActionType_Controller::HandleCommunityEvent);
}

void UQuestConditionHostileActionType_Controller::Stop() { UnbindCommunityEvent(BoundCommunities, CommunityEventHandle); }

void UQuestConditionHostileActionType_Controller::HandleCommunityEvent(const FCommunityEntryEvent& Event)
{
    const UQuestConditionHostileActionType* Data = Condition.Get();
    const auto* Reference = Data ? Cast<UBaseStubReference>(Data->ActorRef.ReferenceType) : nullptr;
    const UDataTable* Definition = Reference ? Reference->GetCommunityDefinition() : nullptr;
    if (Event.Type != ECommunityEntryEventType::HostileAction || !Definition || Event.EntryIndex == INDEX_NONE || Event.Table != Definition)
    {
        return;
    }
    const UCommunitySystemInterface* Communities = CommunitiesOf(GetWorld());
    if (!Communities)
    {
        return;
    }
    if (IsEventOfReference(*Communities, *Reference, Event))
    {
        bLatched = true;
        WakeUpQuestNode(GetNode(), -1);
    }
}

FQuestNpcDeathObserver::FQuestNpcDeathObserver(UCommunitySystemInterface& InCommunities, uint32 InCommunityId, FName InEntry, FCallback Callback)
    : Communities(&InCommunities), CommunityId(InCommunityId), Entry(InEntry)
{
    if (Callback)
    {
        Handle = InCommunities.AddQuantityListener(CommunityId, Entry, FCommunityQuantityDelegate::CreateLambda(std::move(Callback)));
    }
}

FQuestNpcDeathObserver::~FQuestNpcDeathObserver() { Unregister(CommunityId); }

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

UQuestConditionNpcDeathType_Controller::~UQuestConditionNpcDeathType_Controller() { UnbindCommunityEvent(BoundCommunities, CommunityEventHandle); }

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
    const FQuestNpcDeathObserver::FCallback OnDeath = [Self = TWeakObjectPtr<UQuestConditionNpcDeathType_Controller>(this), bOnlyTheLast](int32, int32 Remaining) {
        if (Self.IsValid() && (!bOnlyTheLast || Remaining <= 0))
        {
            WakeUpQuestNode(Self->GetNode(), -1);
        }
    };
    Reference->ForEachCommunityEntry([&](const UDataTable*, FName Row) -> uint8 {
        auto Observer = std::make_unique<FQuestNpcDeathObserver>(Communities, CommunityId, Row, OnDeath);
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
    const auto [CommunityId, Communities] = FindCommunity();
    if (!Communities || CommunityId == 0)
    {
        return;
    }
    if (IsEventOfReference(*Communities, *Reference, Event))
    {
        UnbindCommunityEvent(BoundCommunities, CommunityEventHandle);
        ObserveEntries(*Communities, CommunityId);
    }
}

void UQuestConditionNpcDeathType_Controller::End()
{
    const UQuestConditionNpcDeathType* Data = Condition.Get();
    if (Data && Cast<UBaseStubReference>(Data->CommunityStubRef.ReferenceType))
    {
        const uint32 CommunityId = FindCommunity().first;
        for (auto& [Entry, Observer] : Observers)
        {
            Observer->Unregister(CommunityId);
        }
        Observers.clear();
    }
    UnbindCommunityEvent(BoundCommunities, CommunityEventHandle);
}
