#include "OstraAISubsystem.h"
#include "OstraAIBlueprintFunctionLibrary.h"
#include "OstraAIBoard.h"
#include "OstraAICombatStateInterface.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIControllers.h"
#include "OstraAIEquipmentProxy.h"
#include "OstraAIGenericTrees.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "Content/AssetRegistry.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAISubsystem, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAICombatStateInterface, "OstraAI")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAIEquipmentProxy, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAICombatController, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAIAggressionController, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAIFactionsController, "OstraAI")

// The faction rules come with the AI; until then an attitude set here has no reader.
void UOstraAIFactionsController::SetAttitudeTowardsPlayer(UOstraAIStub*, EOstraAIAttitude) {}

namespace
{
TWeakObjectPtr<UOstraAISubsystem>& RunningSubsystem()
{
    static TWeakObjectPtr<UOstraAISubsystem> Subsystem;
    return Subsystem;
}
} // namespace

UOstraAISubsystem* UOstraAISubsystem::Get() { return RunningSubsystem().Get(); }

void UOstraAISubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    RunningSubsystem() = this;
    CombatController = NewObject<UOstraAICombatController>(this);
    AggressionController = NewObject<UOstraAIAggressionController>(this);
    FactionsController = NewObject<UOstraAIFactionsController>(this);
    Super::Initialize(Collection);
    OstraAIGenericTrees::ScanGenericTrees(*this);
}

void UOstraAISubsystem::Deinitialize()
{
    // A service on its way out is no longer the running one, even before its memory goes.
    if (RunningSubsystem().Get() == this)
    {
        RunningSubsystem().Reset();
    }
    if (GenericTreeScanHandle.IsValid())
    {
        FAssetRegistry::Get().OnFilesLoaded().Remove(GenericTreeScanHandle);
        GenericTreeScanHandle.Reset();
    }
    Super::Deinitialize();
}

bool UOstraAISubsystem::BP_IsNewAIEnabledForPawn(const APawn* Pawn)
{
    return Pawn && IsAIStubActive(UOstraAIBlueprintFunctionLibrary::GetAIStub(Pawn));
}

bool UOstraAISubsystem::IsAIStubActive(const UOstraAIStub* Stub)
{
    return Stub && CVarOstraAISubsystem.GetValueOnGameThread() > 0 && Stub->HasAIDefinition();
}


void UOstraAISubsystem::AddCombatAgainstPlayerBlocker(UObject* Blocker)
{
    if (Blocker && std::find(CombatAgainstPlayerBlockers.begin(), CombatAgainstPlayerBlockers.end(), TWeakObjectPtr<UObject>(Blocker)) ==
                       CombatAgainstPlayerBlockers.end())
    {
        CombatAgainstPlayerBlockers.emplace_back(Blocker);
    }
}

void UOstraAISubsystem::RemoveCombatAgainstPlayerBlocker(UObject* Blocker)
{
    std::erase_if(CombatAgainstPlayerBlockers, [Blocker](const TWeakObjectPtr<UObject>& Entry) { return !Entry.IsValid() || Entry.Get() == Blocker; });
}

bool UOstraAISubsystem::IsCombatAgainstPlayerBlocked() const
{
    return std::any_of(CombatAgainstPlayerBlockers.begin(), CombatAgainstPlayerBlockers.end(), [](const auto& Entry) { return Entry.IsValid(); });
}

void UOstraAISubsystem::SetSimulatedViolenceWithPlayer(UOstraAIStub* PlayerStub, UOstraAIStub* NpcStub)
{
    UOstraAIStub* Previous = GetSimulatedViolenceWithPlayer(PlayerStub);
    std::erase_if(SimulatedViolence, [PlayerStub](const auto& Entry) { return !Entry.first.IsValid() || Entry.first.Get() == PlayerStub; });
    if (PlayerStub && NpcStub)
    {
        SimulatedViolence.emplace_back(PlayerStub, NpcStub);
    }
    ReevaluateRelation(PlayerStub, NpcStub ? NpcStub : Previous);
}

UOstraAIStub* UOstraAISubsystem::GetSimulatedViolenceWithPlayer(const UOstraAIStub* PlayerStub) const
{
    for (const auto& [Player, Npc] : SimulatedViolence)
    {
        if (PlayerStub && Player.Get() == PlayerStub)
        {
            return Npc.Get();
        }
    }
    return nullptr;
}

void UOstraAISubsystem::ReportEvent(const FOstraAIEvent& Event) { QueueEventCopy(Event); }

void UOstraAISubsystem::ReportEventToStub(UOstraAIStub* Stub, const FOstraAIEvent& Event)
{
    FOstraAIEvent Addressed = Event;
    Addressed.Recipient = Stub;
    Addressed.TimeStamp = 0.0f;
    QueueEventCopy(Addressed);
}

void UOstraAISubsystem::SendEvent(UOstraAIStub* Stub, const FGameplayTag& EventTag, const FInstancedStruct& Payload)
{
    FOstraAIEvent Event;
    Event.EventTag = EventTag;
    Event.Payload = Payload;
    ReportEventToStub(Stub, Event);
}

void UOstraAISubsystem::QueueEventCopy(const FOstraAIEvent& Event)
{
    if (CVarOstraAISubsystem.GetValueOnGameThread() < 1)
    {
        return;
    }
    EventBuffers[CurrentEventBuffer].push_back(Event);
    // The caller's event, not the queued one: an observer that reports again may move the queue.
    OnEventReported.Broadcast(Event);
}

int32 UOstraAISubsystem::SubscribeToStubEvent(UOstraAIStub* Stub, const FGameplayTag& EventTag, FOstraAIEventDelegate Delegate)
{
    return AddSubscription(Stub, FGameplayTagContainer(EventTag), FOstraAIEventHandler(), std::move(Delegate))->Id;
}

void UOstraAISubsystem::UnsubscribeEventById(int32 Id)
{
    const auto Found = std::find_if(Subscriptions.begin(), Subscriptions.end(), [Id](const auto& Entry) { return Entry->Id == Id; });
    if (Found != Subscriptions.end())
    {
        RemoveSubscription(*Found);
    }
}

std::shared_ptr<FOstraAIEventsSubscription> UOstraAISubsystem::AddSubscription(UOstraAIStub* Subscriber, const FGameplayTagContainer& Tags,
                                                                               FOstraAIEventHandler Handler, FOstraAIEventDelegate Delegate)
{
    auto Subscription = std::make_shared<FOstraAIEventsSubscription>();
    Subscription->Id = ++LastSubscriptionId;
    Subscription->Subscriber = Subscriber;
    Subscription->Tags = Tags;
    Subscription->Handler = std::move(Handler);
    Subscription->Delegate = std::move(Delegate);
    Subscriptions.push_back(Subscription);
    for (const FGameplayTag& Tag : Tags)
    {
        SubscriptionsByTag[Tag].push_back(Subscription);
    }
    return Subscription;
}

void UOstraAISubsystem::RemoveSubscription(const std::shared_ptr<FOstraAIEventsSubscription>& Subscription)
{
    if (Subscription && !Subscription->bRemoved)
    {
        Subscription->bRemoved = true;
        SubscriptionsToRemove.push_back(Subscription);
    }
}

void UOstraAISubsystem::DropRemovedSubscriptions()
{
    for (const std::shared_ptr<FOstraAIEventsSubscription>& Removed : SubscriptionsToRemove)
    {
        for (const FGameplayTag& Tag : Removed->Tags)
        {
            if (const auto Found = SubscriptionsByTag.find(Tag); Found != SubscriptionsByTag.end())
            {
                std::erase(Found->second, Removed);
                if (Found->second.empty())
                {
                    SubscriptionsByTag.erase(Found);
                }
            }
        }
        std::erase(Subscriptions, Removed);
    }
    SubscriptionsToRemove.clear();
}

void UOstraAISubsystem::ProcessEvents(float WorldTime)
{
    DropRemovedSubscriptions();
    for (int32 Pass = 0; Pass < MaxEventPasses && !EventBuffers[CurrentEventBuffer].empty(); ++Pass)
    {
        std::vector<FOstraAIEvent>& Closed = EventBuffers[CurrentEventBuffer];
        CurrentEventBuffer = 1 - CurrentEventBuffer;
        for (FOstraAIEvent& Event : Closed)
        {
            ProcessEvent(Event, WorldTime);
        }
        // Cleared, not freed: a warm queue allocates nothing per event.
        Closed.clear();
    }
    DropRemovedSubscriptions();
}

void UOstraAISubsystem::ProcessEvent(FOstraAIEvent& Event, float WorldTime)
{
    Event.TimeStamp = WorldTime;
    if (const FOstraAI_Payload* Payload = Event.Payload.GetPtr<FOstraAI_Payload>(); Payload && !Payload->IsValid())
    {
        return;
    }
    if (const auto Found = SubscriptionsByTag.find(Event.EventTag); Found != SubscriptionsByTag.end())
    {
        // By index: a handler may subscribe again meanwhile, which may move the list (removal waits for a safe point).
        const std::vector<std::shared_ptr<FOstraAIEventsSubscription>>& List = Found->second;
        for (size_t Index = 0; Index < List.size(); ++Index)
        {
            FOstraAIEventsSubscription& Subscription = *List[Index];
            if (Subscription.bRemoved ||
                (!Subscription.Subscriber.IsExplicitlyNull() && !Event.Recipient.IsExplicitlyNull() && Subscription.Subscriber != Event.Recipient))
            {
                continue;
            }
            if (Subscription.Handler.IsValid())
            {
                Subscription.Handler.HandleEvent(Event);
            }
            if (!Subscription.bRemoved && Subscription.Delegate.IsBound())
            {
                Subscription.Delegate.ExecuteIfBound(Event.Recipient.Get(), Event);
            }
        }
    }
    KeepCombatRecords(Event);
    if (UOstraAIStub* Recipient = Event.Recipient.Get())
    {
        Recipient->ReceiveEvent(Event);
    }
}

namespace
{
UOstraAIBoard* BoardOf(const TWeakObjectPtr<UOstraAIStub>& Stub) { return Stub.IsValid() ? Stub->GetBoard() : nullptr; }

FOstraAIEvent Readdressed(const FOstraAIEvent& Event, const FGameplayTag& Tag, UOstraAIStub* Recipient)
{
    FOstraAIEvent Result = Event;
    Result.EventTag = Tag;
    Result.Recipient = Recipient;
    Result.TimeStamp = 0.0f;
    return Result;
}
} // namespace

void UOstraAISubsystem::KeepCombatRecords(FOstraAIEvent& Event)
{
    const FGameplayTag& Tag = Event.EventTag;
    if (Tag == TAG_OstraAI_Event_AttackStarted)
    {
        FOstraAI_Attack_Payload* Attack = Event.Payload.GetMutablePtr<FOstraAI_Attack_Payload>();
        UOstraAIBoard* AttackerBoard = Attack ? BoardOf(Attack->Attacker) : nullptr;
        if (!AttackerBoard)
        {
            return;
        }
        Attack->StartTime = Event.TimeStamp;
        AttackerBoard->RecordRecentAttack(*Attack, AttackerBoard->CharacterPose);
        // The attacker's engaged set is the aggression controller's; until it exists the attack's target hears it.
        if (UOstraAIStub* Target = AttackerBoard->TargetStub.Get(); Target && Target->GetBoard())
        {
            Target->GetBoard()->Combat.RecentAttacker = Attack->Attacker;
            Target->GetBoard()->RecentEvents.AttackStartedAgainstMe = Event;
            Target->ReceiveEvent(Event);
        }
    }
    else if (Tag == TAG_OstraAI_Event_AttackHit)
    {
        const FOstraAI_AttackHit_Payload* Hit = Event.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
        if (!Hit)
        {
            return;
        }
        if (UOstraAIBoard* TargetBoard = BoardOf(Hit->Target))
        {
            TargetBoard->Combat.RecentAttacker = Hit->Attacker;
            TargetBoard->Combat.RecentDamager = Hit->Attacker;
            TargetBoard->RecentEvents.AttackHitMe = Event;
        }
        if (UOstraAIBoard* AttackerBoard = BoardOf(Hit->Attacker))
        {
            AttackerBoard->RecentEvents.MyAttackHitEnemy = Event;
        }
    }
    else if (Tag == TAG_OstraAI_Event_AttackDefended)
    {
        const FOstraAI_AttackDefended_Payload* Defended = Event.Payload.GetPtr<FOstraAI_AttackDefended_Payload>();
        if (!Defended)
        {
            return;
        }
        if (UOstraAIBoard* AttackerBoard = BoardOf(Defended->Attacker))
        {
            AttackerBoard->RecentEvents.MyAttackWasDefended = Event;
        }
        if (Defended->Attacker == Event.Recipient)
        {
            QueueEventCopy(Readdressed(Event, TAG_OstraAI_Event_Combat_MyAttackDefended, Defended->Attacker.Get()));
            if (Defended->Defender.IsValid())
            {
                QueueEventCopy(Readdressed(Event, TAG_OstraAI_Event_Combat_AttackOnMeDefended, Defended->Defender.Get()));
            }
        }
    }
    else if (Tag == TAG_OstraAI_Event_AttackSucceeded)
    {
        const FOstraAI_AttackHit_Payload* Hit = Event.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
        if (Hit && Hit->Attacker.IsValid() && Hit->Attacker == Event.Recipient)
        {
            QueueEventCopy(Readdressed(Event, TAG_OstraAI_Event_Combat_MyAttackSucceeded, Hit->Attacker.Get()));
            if (Hit->Target.IsValid())
            {
                QueueEventCopy(Readdressed(Event, TAG_OstraAI_Event_Combat_AttackOnMeSucceeded, Hit->Target.Get()));
            }
        }
    }
    else if (Tag == TAG_OstraAI_Event_ExitedVats || Tag == TAG_OstraAI_Event_HitFromWorldDirection)
    {
        if (UOstraAIBoard* RecipientBoard = BoardOf(Event.Recipient))
        {
            (Tag == TAG_OstraAI_Event_ExitedVats ? RecipientBoard->RecentEvents.ExitedVats : RecipientBoard->RecentEvents.HitFromWorldDirection) = Event;
        }
    }
    else if (Tag == TAG_OstraAI_Event_Death)
    {
        const UOstraAIBoard* RecipientBoard = BoardOf(Event.Recipient);
        const FOstraAI_AttackHit_Payload* LastHit = RecipientBoard ? RecipientBoard->RecentEvents.AttackHitMe.Payload.GetPtr<FOstraAI_AttackHit_Payload>() : nullptr;
        if (LastHit && Event.Recipient->HasTag(TAG_OstraAI_Def_IsCivilian) && LastHit->Attacker.IsValid() && LastHit->Attacker->GetStubId() == 1)
        {
            LastTimePlayerKilledCivilian = Event.TimeStamp;
        }
    }
}
