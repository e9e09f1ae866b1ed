#include "Reactions/OstraAIHandledSituations.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "Reactions/OstraAISituationProcessor_DeadStubIsNear.h"

#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIReactionCondition.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <string_view>

QS_IMPLEMENT_STRUCT(FOstraAIHandledSituations_RandomReaction, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Chance);
    QS_PROPERTY(S, bLimited);
    QS_PROPERTY(S, Limit);
    QS_PROPERTY(S, Reaction);
})
QS_IMPLEMENT_STRUCT(FOstraAIHandledSituations, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bEnabled);
    QS_PROPERTY(S, Situations);
    QS_PROPERTY(S, Priority);
    QS_PROPERTY(S, Conditions);
    QS_PROPERTY(S, bRandomReaction);
    QS_PROPERTY(S, Reaction);
    QS_PROPERTY(S, RandomReaction);
})
QS_IMPLEMENT_STRUCT(FOstraAIRunningReactionContext, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, LastSignalTime);
    QS_PROPERTY(S, Instigator);
    QS_PROPERTY(S, Params);
    QS_PROPERTY(S, OverridenReaction);
    QS_PROPERTY(S, Situation);
    QS_PROPERTY(S, Origin);
    QS_PROPERTY(S, SignalSituation);
    QS_PROPERTY(S, bShouldAbortCommunityBehavior);
    QS_PROPERTY(S, bRestoreAfterBehaviorChange);
    QS_PROPERTY(S, bResumed);
    QS_PROPERTY(S, RandomReactionIndex);
})
QS_IMPLEMENT_CLASS(UOstraAISituationProcessor, "OstraAI")

// --- entries and conditions -----------------------------------------------------------------------------------------

FString FOstraAIHandledSituations::GetDescription() const
{
    std::vector<FString> Names;
    for (const FGameplayTag& Tag : Situations)
    {
        FString Name = Tag.ToString();
        static constexpr std::string_view Prefix = "OstraAI.Situation.";
        if (Name.starts_with(Prefix))
        {
            Name.erase(0, Prefix.size());
        }
        Names.push_back(Name);
    }
    FString ReactionName = "No Reaction";
    if (const auto* Params = Reaction.GetPtr<FOstraAIParams_Reaction>())
    {
        ReactionName = Params->GetReactionName().ToString();
        for (size_t Found = ReactionName.find("Reaction_"); Found != FString::npos; Found = ReactionName.find("Reaction_"))
        {
            ReactionName.erase(Found, 9);
        }
    }
    return (Names.empty() ? FString("NONE") : QS::Join(Names, "  OR  ")) + " \xE2\x9E\xA1 " + ReactionName;
}

bool OstraAIReactionConditions::AllPass(const std::vector<FInstancedStruct>& Conditions, const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry,
                                        const UOstraAIStub* Instigator, const UOstraAIStub* AbilityTarget, const FGameplayTag& SignalSituation)
{
    return std::all_of(Conditions.begin(), Conditions.end(), [&](const FInstancedStruct& Slot) {
        const auto* Condition = Slot.GetPtr<FOstraAIReactionCondition>();
        return !Condition || Condition->Check(Owner, Entry, Instigator, AbilityTarget, SignalSituation);
    });
}

// --- processor ------------------------------------------------------------------------------------------------------

bool UOstraAISituationProcessor::ArePreConditionsMet() const
{
    return OstraAIReactionConditions::AllPass(PreConditions, nullptr, nullptr, nullptr, nullptr, FGameplayTag());
}

void UOstraAISituationProcessor::RegisterReaction(FOstraAIService_LogicTree& Service, const FOstraAIHandledSituations& Entry)
{
    UOstraAIStub* Stub = Service.GetOwner();
    if (!Stub)
    {
        return;
    }
    FOstraAIRegisteredReaction& Registered = RegisteredReactions[Stub];
    Registered.Stub = Stub;
    Registered.Owner = &Service;
    std::vector<const FOstraAIHandledSituations*>& Entries = Registered.HandledSituations;
    std::erase_if(Entries, [&Entry](const FOstraAIHandledSituations* Other) { return Other == &Entry || Other->Priority == Entry.Priority; });
    const auto Place = std::find_if(Entries.begin(), Entries.end(), [&Entry](const FOstraAIHandledSituations* Other) { return Other->Priority < Entry.Priority; });
    Entries.insert(Place, &Entry);
    OnStubRegistered(Stub);
}

void UOstraAISituationProcessor::UnregisterReaction(const UOstraAIStub* Stub, const FOstraAIHandledSituations& Entry)
{
    const auto Found = RegisteredReactions.find(Stub);
    if (Found == RegisteredReactions.end())
    {
        return;
    }
    std::erase(Found->second.HandledSituations, &Entry);
    if (Found->second.HandledSituations.empty())
    {
        UOstraAIStub* Left = Found->second.Stub.Get();
        RegisteredReactions.erase(Found);
        OnStubUnregistered(Left);
    }
}

void UOstraAISituationProcessor::Execute(UOstraAIStub* Instigator)
{
    if (!Instigator)
    {
        return;
    }
    FExecuteReactionParams Params;
    Params.Instigator = Instigator;
    // Copies: an attempt may change the registrations.
    std::vector<FOstraAIRegisteredReaction> Registrations;
    Registrations.reserve(RegisteredReactions.size());
    for (const auto& [Stub, Registered] : RegisteredReactions)
    {
        Registrations.push_back(Registered);
    }
    for (const FOstraAIRegisteredReaction& Registered : Registrations)
    {
        TryReact(Registered, Registered.HandledSituations, Params);
    }
}

void UOstraAISituationProcessor::ExecuteForStub(UOstraAIStub* Stub, UOstraAIStub* Instigator, bool bResumed, const FGameplayTag& SignalSituation,
                                                const FInstancedStruct& OverrideReaction, bool bIgnoreConditions)
{
    const auto Found = RegisteredReactions.find(Stub);
    if (!Stub || Found == RegisteredReactions.end())
    {
        return;
    }
    FExecuteReactionParams Params;
    Params.Instigator = Instigator;
    Params.SignalSituation = SignalSituation;
    Params.OverrideReaction = OverrideReaction;
    Params.bResumed = bResumed;
    Params.bIgnoreParams = bIgnoreConditions;
    const FOstraAIRegisteredReaction Registered = Found->second;
    TryReact(Registered, Registered.HandledSituations, Params);
}

void UOstraAISituationProcessor::ForceExecuteForStub(UOstraAIStub* Stub, UOstraAIStub* Instigator, bool bResumed, const FGameplayTag& SignalSituation,
                                                     const FInstancedStruct& OverrideReaction)
{
    ExecuteForStub(Stub, Instigator, bResumed, SignalSituation, OverrideReaction, true);
}

void UOstraAISituationProcessor::OnReactionFinished(UOstraAISituationProcessor* Processor, const FOstraAILogicTree_ExecutionContext* Execution,
                                                    UOstraAIBoard* Board, UOstraAIStub* Stub)
{
    FOstraAIRunningReactionContext* Running = Board ? Board->GetRunningReaction() : nullptr;
    if (!Running || !Execution || Running->Execution.lock().get() != Execution)
    {
        return;
    }
    const FOstraAIHandledSituations* Entry = Running->HandledSituations;
    if (Entry && Entry->Cooldown)
    {
        const UWorld* World = Board->GetWorld();
        const double Now = World ? World->GetTimeSeconds() : 0.0;
        Board->ReactionCooldowns[Entry] = Now + GetRandomInInterval(*Entry->Cooldown);
    }
    Board->StopPlayingMontagesByActions();
    if (Stub)
    {
        Stub->StopAllActions();
    }
    if (Processor && Processor->Controller && Entry)
    {
        Processor->Controller->RemoveRunningReaction(Entry->Reaction.GetScriptStruct(), Stub);
    }
    Board->CurrentReaction.Reset();
}

float UOstraAISituationProcessor::GetRandomInInterval(const FOstraAISimpleFloatRange& Range)
{
    const float Fraction = float(FMath::Rand() & 0x7FFF) * (1.0f / 32767.0f);
    return Range.Min + Fraction * (Range.Max - Range.Min);
}

// --- controller -----------------------------------------------------------------------------------------------------

UOstraAISituationProcessor* UOstraAIReactionsController::FindProcessor(const FGameplayTag& Situation) const
{
    const auto Found = ProcessorsBySituation.find(Situation);
    return Found == ProcessorsBySituation.end() ? nullptr : Found->second;
}

void UOstraAIReactionsController::AddProcessor(UOstraAISituationProcessor* Processor)
{
    if (!Processor)
    {
        return;
    }
    Processor->Controller = this;
    Processors.push_back(Processor);
    ProcessorsBySituation[Processor->Situation] = Processor;
}

void UOstraAIReactionsController::SignalSituationToStub(UOstraAIStub* Stub, const FGameplayTag& SituationTag, UOstraAIStub* Instigator, bool bDeferred,
                                                        bool bResumed, const FGameplayTag& SignalSituation, FInstancedStruct OverrideReaction,
                                                        bool bIgnoreConditions)
{
    UOstraAISituationProcessor* Processor = FindProcessor(SituationTag);
    if (!Processor)
    {
        return;
    }
    if (bDeferred)
    {
        PendingSignals.push_back({Processor, Stub, Instigator, SignalSituation, std::move(OverrideReaction), bIgnoreConditions});
        return;
    }
    Processor->ExecuteForStub(Stub, Instigator, bResumed, SignalSituation, OverrideReaction, bIgnoreConditions);
}

void UOstraAIReactionsController::Tick(float DeltaSeconds)
{
    // The records held when the tick begins; one deferred while they are delivered is dropped with them.
    const size_t Count = PendingSignals.size();
    for (size_t Index = 0; Index < Count && Index < PendingSignals.size(); ++Index)
    {
        const FOstraAIPendingSituationSignal Signal = PendingSignals[Index];
        if (Signal.Processor)
        {
            Signal.Processor->ExecuteForStub(Signal.Stub.Get(), Signal.Instigator.Get(), false, Signal.SignalSituation, Signal.OverrideReaction,
                                             Signal.bIgnoreConditions);
        }
    }
    PendingSignals.clear();
    const std::vector<UOstraAISituationProcessor*> Snapshot = Processors;
    for (UOstraAISituationProcessor* Processor : Snapshot)
    {
        if (Processor && Processor->ArePreConditionsMet())
        {
            Processor->Tick(DeltaSeconds);
        }
    }
}

void UOstraAIReactionsController::OnStubDeinitialized(UOstraAIStub* Stub)
{
    for (auto Entry = RunningReactionsByType.begin(); Entry != RunningReactionsByType.end();)
    {
        std::erase_if(Entry->second, [Stub](const TWeakObjectPtr<UOstraAIStub>& Running) { return !Running.IsValid() || Running.Get() == Stub; });
        Entry = Entry->second.empty() ? RunningReactionsByType.erase(Entry) : std::next(Entry);
    }
    for (UOstraAISituationProcessor* Processor : Processors)
    {
        if (Processor)
        {
            Processor->RegisteredReactions.erase(Stub);
        }
    }
}

void UOstraAIReactionsController::Deinitialize()
{
    for (UOstraAISituationProcessor* Processor : Processors)
    {
        if (Processor)
        {
            Processor->Deinitialize();
        }
    }
    Processors.clear();
    ProcessorsBySituation.clear();
}

void UOstraAIReactionsController::AddRunningReaction(const UScriptStruct* ReactionType, UOstraAIStub* Stub)
{
    std::vector<TWeakObjectPtr<UOstraAIStub>>& Running = RunningReactionsByType[ReactionType];
    if (std::none_of(Running.begin(), Running.end(), [Stub](const TWeakObjectPtr<UOstraAIStub>& Entry) { return Entry.Get() == Stub; }))
    {
        Running.push_back(Stub);
    }
}

void UOstraAIReactionsController::RemoveRunningReaction(const UScriptStruct* ReactionType, const UOstraAIStub* Stub)
{
    if (const auto Found = RunningReactionsByType.find(ReactionType); Found != RunningReactionsByType.end())
    {
        std::erase_if(Found->second, [Stub](const TWeakObjectPtr<UOstraAIStub>& Entry) { return Entry.Get() == Stub; });
    }
}

int32 UOstraAIReactionsController::CountRunningReactions(const UScriptStruct* ReactionType) const
{
    const auto Found = RunningReactionsByType.find(ReactionType);
    return Found == RunningReactionsByType.end() ? 0 : int32(Found->second.size());
}

void UOstraAIReactionsController::SendPoliceAway()
{
    // The AI world service that made the controller.
    UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    if (!AI)
    {
        return;
    }
    OnSendPoliceAway();
    std::vector<UOstraAIStub*> Police;
    AI->FindStubsWithTag(Police, TAG_OstraAI_Def_IsPolice);
    for (UOstraAIStub* Stub : Police)
    {
        if (UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr)
        {
            Board->CustomIdleBehaviorLogicTask = TAG_OstraAI_LogicTask_Idle_WalkAwayAndDespawn;
        }
    }
}

// --- dead stub near -------------------------------------------------------------------------------------------------

QS_IMPLEMENT_CLASS(UOstraAISituationProcessor_DeadStubIsNear, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, Range);
    QS_PROPERTY(C, MaxDistanceFromPlayer);
})

namespace
{
UOstraAISubsystem* ProcessorAI(const UOstraAISituationProcessor& Processor)
{
    return Processor.Controller ? Cast<UOstraAISubsystem>(Processor.Controller->GetOuter()) : nullptr;
}

// Player 0's pawn, shared by every processor of the kind and looked up again when it went.
APawn* WatchingPlayerPawn(const UWorld& World)
{
    static TWeakObjectPtr<APawn> Cached;
    if (!Cached.IsValid())
    {
        const APlayerController* Player = World.GetFirstPlayerController();
        Cached = Player ? Player->GetPawn() : nullptr;
    }
    return Cached.Get();
}
} // namespace

void UOstraAISituationProcessor_DeadStubIsNear::Initialize()
{
    UOstraAISubsystem* AI = ProcessorAI(*this);
    UWorld* World = AI ? AI->GetWorld() : nullptr;
    if (!AI || !World)
    {
        return;
    }
    DeathListener = AI->RegisterTagListener(this, FGameplayTagContainer(TAG_OstraAI_Event_Death), [this](const FOstraAIEvent& Event) { OnDeathEvent(Event); });
    if (!HasStubLayer())
    {
        return;
    }
    TimerPeriod = 1.0f + 0.1f * (float(FMath::Rand() & 0x7FFF) / 32767.0f);
    World->GetTimerManager().SetTimer(Timer, this, &UOstraAISituationProcessor_DeadStubIsNear::OnTimer, TimerPeriod, true);
}

void UOstraAISituationProcessor_DeadStubIsNear::Deinitialize()
{
    UOstraAISubsystem* AI = ProcessorAI(*this);
    if (AI && DeathListener.IsValid())
    {
        AI->UnregisterTagListener(DeathListener);
    }
    DeathListener.Reset();
    if (UWorld* World = AI ? AI->GetWorld() : nullptr)
    {
        World->GetTimerManager().ClearTimer(Timer);
    }
}

bool UOstraAISituationProcessor_DeadStubIsNear::HasStubLayer() const
{
    const UOstraAISubsystem* AI = ProcessorAI(*this);
    const UWorld* World = AI ? AI->GetWorld() : nullptr;
    const UOstraSpatialSubsystem* Spatial = World ? World->GetSubsystem<UOstraSpatialSubsystem>() : nullptr;
    return Spatial && Spatial->FindLayer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs);
}

void UOstraAISituationProcessor_DeadStubIsNear::FindStubsNear(const FVector& Location, float Distance, std::vector<UOstraAIStub*>& OutStubs) const
{
    if (const UOstraAISubsystem* AI = ProcessorAI(*this))
    {
        AI->GetStubsInRange(Location, Distance, OutStubs);
    }
}

void UOstraAISituationProcessor_DeadStubIsNear::OnDeathEvent(const FOstraAIEvent& Event)
{
    UOstraAIStub* Body = Event.Recipient.Get();
    if (Body && std::none_of(DeadStubs.begin(), DeadStubs.end(), [Body](const FWatchedBody& Watched) { return Watched.Body.Get() == Body; }))
    {
        DeadStubs.push_back({Body, {}});
    }
}

void UOstraAISituationProcessor_DeadStubIsNear::OnTimer()
{
    UOstraAISubsystem* AI = ProcessorAI(*this);
    const UWorld* World = AI ? AI->GetWorld() : nullptr;
    const APawn* PlayerPawn = World && ArePreConditionsMet() ? WatchingPlayerPawn(*World) : nullptr;
    if (!PlayerPawn)
    {
        return;
    }
    const FVector Reference = PlayerPawn->GetActorLocation();
    std::erase_if(DeadStubs, [](const FWatchedBody& Watched) { return !Watched.Body.IsValid() || !Watched.Body->GetPawn(); });
    for (FWatchedBody& Watched : DeadStubs)
    {
        UOstraAIStub* Body = Watched.Body.Get();
        const FVector BodyLocation = Body->GetStubLocation();
        if (FVector::Dist(BodyLocation, Reference) > MaxDistanceFromPlayer)
        {
            continue;
        }
        std::vector<UOstraAIStub*> Near;
        FindStubsNear(BodyLocation, Range, Near);
        for (UOstraAIStub* Stub : Near)
        {
            const auto Registered = RegisteredReactions.find(Stub);
            const bool bNotified = std::any_of(Watched.Notified.begin(), Watched.Notified.end(), [Stub](const auto& Entry) { return Entry.Get() == Stub; });
            if (!Stub || Stub->IsPlayer() || Registered == RegisteredReactions.end() || bNotified)
            {
                continue;
            }
            FExecuteReactionParams Situation;
            Situation.Instigator = Body;
            // A copy: the signal may change the agent's registrations.
            const FOstraAIRegisteredReaction Record = Registered->second;
            if (TryReact(Record, Record.HandledSituations, Situation))
            {
                Watched.Notified.push_back(Stub);
            }
        }
    }
}
