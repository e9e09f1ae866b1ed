// The attack ticket of the attacked character: who may attack it now, who waits, and how the ticket moves on.
#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Camera/OstraCameraComponent.h"
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatComponent.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Data/EnemyConfig.h"
#include "Framework/Pawn.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "Subsystems/CombatSubsystem.h"

#include <algorithm>
#include <limits>

// Passes a single attack ticket among the attackers of one character. RequestTicket only puts an
// attacker in the queue; OnTicketsTick does the moving, first for an enemy just struck, then by
// looking at who waits in view, whether the holder keeps its turn and who comes next. TicketState
// holds the holder, the queue and the last holder's parameters, with attackers held weakly, so an
// entry can turn null at any time. Losing the ticket goes through OnAttackTicketTakenAway and
// gaining it through NotifyTicketGranted, which keep the queue, the attacker's events and its
// blackboard in step.
QS_DEFINE_LOG_CATEGORY(LogCombatTickets, Log);

namespace
{
const FName HasActiveCombatTicket("HasActiveCombatTicket");

// Accepts null, so log lines can be built without checking the component first.
FString OwnerName(const UCombatComponentBase* Component)
{
    const AActor* Owner = Component ? Component->GetOwner() : nullptr;
    return Owner ? Owner->GetName() : FString("None");
}

// The debug lines go to the log, and only while the world's combat service asks for them.
void DebugTicketLine(const UCombatComponentBase& Component, const FString& Line)
{
    const UWorld* World = Component.GetWorld();
    const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    if (Combat && Combat->bDebugTickets)
    {
        QS_LOG(LogCombatTickets, Log, "%s", Line.c_str());
    }
}

void SetTicketBlackboardValue(const UCombatComponentBase& Component, bool bHasTicket)
{
    const auto* Pawn = Cast<APawn>(Component.GetOwner());
    const auto* Controller = Pawn ? Pawn->GetController<AAIController>() : nullptr;
    // Attackers without an AI controller or blackboard are skipped quietly; they learn of the
    // ticket through the events alone.
    if (UBlackboardComponent* Blackboard = Controller ? Controller->GetBlackboardComponent() : nullptr)
    {
        Blackboard->SetValueAsBool(HasActiveCombatTicket, bHasTicket);
    }
}

FVector OwnerRootLocation(const UCombatComponentBase& Component)
{
    const AActor* Owner = Component.GetOwner();
    const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
    // Without a root the world origin stands in, so distances are then measured from there.
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
}

// Where the character looks, flat: its camera's forward when it has one, else its root's.
FVector HorizontalViewDirection(const UCombatComponentBase& Component)
{
    const AActor* Owner = Component.GetOwner();
    const USceneComponent* View = UOstraCameraComponent::FindOstraCameraComponent(Owner);
    if (!View)
    {
        View = Owner ? Owner->GetRootComponent() : nullptr;
    }
    FVector Forward = View ? View->GetForwardVector() : FVector::ForwardVector();
    Forward.Z = 0.0;
    // Looking straight up or down leaves nothing after Z is cleared, and the safe normal is then
    // zero. Every dot product with it is 0, so GatherTicketCandidates finds nobody in view.
    return Forward.GetSafeNormal();
}

// Orders two valid candidates by the configuration's attributes (the ordered pick's comparison).
bool IsPreferredOver(const UCombatComponentBase& Candidate, const UCombatComponentBase& Current, const UEnemyConfig* Config)
{
    const UAbilitySystemComponent* CandidateAbilities = Candidate.GetAbilitySystemComponent();
    const UAbilitySystemComponent* CurrentAbilities = Current.GetAbilitySystemComponent();
    // Answering false keeps the current choice, so without a configuration the first usable
    // candidate in the list wins.
    if (!Config || !CandidateAbilities || !CurrentAbilities)
    {
        return false;
    }
    const std::vector<FGameplayAttribute>& Attributes = Config->AttributesUsedToSelectNextAttacker;
    return FAttackTicketRules::Prefers(Attributes.size(), [&](size_t Index) {
        return std::pair{CandidateAbilities->GetNumericAttribute(Attributes[Index]), CurrentAbilities->GetNumericAttribute(Attributes[Index])};
    });
}

// The mask keeps 15 bits, 0 to 32767, so the result runs from 0 to 1 with both ends possible: 0
// gives 0.0, 16384 about 0.5 and 32767 exactly 1.0.
float DrawTicketChance() { return float(FMath::Rand() & 0x7fff) / 32767.0f; }
} // namespace

// True means the requester holds the ticket already. A newcomer is queued once, gets false and has
// to wait for OnAttackTicketGranted; asking again while queued adds no second entry. An
// untargetable character queues nobody.
bool UCombatComponentBase::RequestTicket(UCombatComponentBase* Requester)
{
    if (!Requester || IsUntargetable())
    {
        return false;
    }
    if (TicketState.CurrentAttacker.Get() == Requester)
    {
        return true;
    }
    if (std::find(TicketState.IncomingAttackQueue.begin(), TicketState.IncomingAttackQueue.end(), Requester) == TicketState.IncomingAttackQueue.end())
    {
        TicketState.IncomingAttackQueue.emplace_back(Requester);
    }
    DebugTicketLine(*this, "Ticket requested by " + OwnerName(Requester));
    return TicketState.CurrentAttacker.Get() == Requester;
}

// Serves the holder and those still waiting alike; an attacker that is neither gets no events. A
// former holder is not queued again and must make a new request. Null is accepted when no live
// holder exists: the slot is cleared and nobody is told.
void UCombatComponentBase::OnAttackTicketTakenAway(UCombatComponentBase* Attacker)
{
    if (TicketState.CurrentAttacker.Get() == Attacker)
    {
        TicketState.CurrentAttacker.Reset();
        DebugTicketLine(*this, "Ticket taken away from " + OwnerName(this));
    }
    else
    {
        const size_t Removed = std::erase_if(TicketState.IncomingAttackQueue, [Attacker](const TWeakObjectPtr<UCombatComponentBase>& Entry) { return Entry.Get() == Attacker; });
        if (Removed == 0)
        {
            return;
        }
        DebugTicketLine(*this, OwnerName(this) + " is no longer waiting for ticket");
    }
    if (Attacker)
    {
        // The slot or queue entry is already cleared here, so a listener that calls RequestTicket
        // at once is treated as a newcomer.
        Attacker->Events.OnTicketTakenAwayEvent.Broadcast();
        Attacker->Events.OnTicketStateChanged.Broadcast(false);
        SetTicketBlackboardValue(*Attacker, false);
    }
}

void UCombatComponentBase::NotifyTicketGranted()
{
    UCombatComponentBase* Holder = TicketState.CurrentAttacker.Get();
    if (!Holder)
    {
        return;
    }
    // The holder must not stay in the queue, or it would count as its own rival on the next tick.
    std::erase_if(TicketState.IncomingAttackQueue, [Holder](const TWeakObjectPtr<UCombatComponentBase>& Entry) { return Entry.Get() == Holder; });
    Holder->OnAttackTicketGranted(GetOwner());
}

// The candidates are a copy, so pruning them leaves the real queue alone. An empty list means the
// whole queue, including attackers out of view.
UCombatComponentBase* UCombatComponentBase::ChooseNextAttacker(std::vector<TWeakObjectPtr<UCombatComponentBase>> Candidates)
{
    if (Candidates.empty())
    {
        Candidates = TicketState.IncomingAttackQueue;
    }
    // The slot indexes the list as it stands, so this has to come before the pruning below. If the
    // picked entry has gone, the ordered pick decides instead.
    if (const std::optional<size_t> Slot = FAttackTicketRules::RandomPick(TicketState.RandomTicketChance, Candidates.size(), DrawTicketChance);
        Slot && Candidates[*Slot].IsValid())
    {
        TicketState.RandomTicketChance = 0.0f;
        return Candidates[*Slot].Get();
    }
    std::erase_if(Candidates, [](const TWeakObjectPtr<UCombatComponentBase>& Entry) { return !Entry.IsValid() || !Entry->IsActive(); });
    // This is the configuration stored with the last parameters filled in, normally those of an
    // earlier holder, not the candidates' own.
    const auto* Config = Cast<UEnemyConfig>(TicketState.TicketParameters.EnemyConfig.Get());
    UCombatComponentBase* Choice = nullptr;
    for (const TWeakObjectPtr<UCombatComponentBase>& Entry : Candidates)
    {
        if (!Choice || IsPreferredOver(*Entry, *Choice, Config))
        {
            Choice = Entry.Get();
        }
    }
    // The chance lasts for one choice; ReconsiderTicketHolder sets it again when a ticket comes
    // free.
    TicketState.RandomTicketChance = 0.0f;
    return Choice;
}

void UCombatComponentBase::OnTicketsTick()
{
    const UWorld* World = GetWorld();
    const float Now = World ? float(World->GetTimeSeconds()) : 0.0f;
    // 1. An enemy this character struck takes the ticket at once.
    const bool bGivenThisTick = GiveTicketToStruckEnemy();
    // 2. The waiting attackers in front of this character, and the nearest of them.
    std::vector<TWeakObjectPtr<UCombatComponentBase>> Candidates;
    UCombatComponentBase* Closer = GatherTicketCandidates(Candidates);
    // 3. The holder keeps the ticket for its refresh time, then by chance.
    if (!Candidates.empty() && !bGivenThisTick && !ReconsiderTicketHolder(Closer != nullptr, Now))
    {
        return;
    }
    // 4. A new holder when there is none, and the grant.
    if (!TicketState.CurrentAttacker.IsValid() || bGivenThisTick || TicketState.TicketBlockTimeLeft <= 0.0f)
    {
        if (!TicketState.CurrentAttacker.IsValid() && !TicketState.IncomingAttackQueue.empty())
        {
            // The nearest attacker in view goes first. ChooseNextAttacker is left for the case
            // where nobody is in view, and then draws on the whole queue.
            UCombatComponentBase* NewHolder = Closer ? Closer : ChooseNextAttacker(Candidates);
            TicketState.CurrentAttacker = NewHolder;
            if (NewHolder)
            {
                FillTicketParameters(NewHolder, TicketState.TicketParameters);
            }
        }
        else if (!bGivenThisTick)
        {
            // Leaving here keeps LastTicketChangeTime untouched, so a tick without a change does
            // not restart the holder's refresh time.
            return;
        }
        TicketState.LastTicketChangeTime = Now;
        if (TicketState.CurrentAttacker.IsValid())
        {
            // A struck enemy is announced here too, since GiveTicketToStruckEnemy only fills the
            // slot.
            NotifyTicketGranted();
        }
    }
}

// The enemy this character is targeting goes first if it is among those struck, otherwise the
// first one in the list. It need not have asked for the ticket. False means the ticket did not
// move, for instance because the struck enemy already holds it.
bool UCombatComponentBase::GiveTicketToStruckEnemy()
{
    if (TicketState.AttackedEnemiesForTicketsDistribution.empty())
    {
        return false;
    }
    bool bGiven = false;
    UCombatComponentBase* Targeted = GetTargetedEnemy();
    UCombatComponentBase* Preferred = nullptr;
    for (const TWeakObjectPtr<UCombatComponentBase>& Entry : TicketState.AttackedEnemiesForTicketsDistribution)
    {
        if (Targeted && Entry.Get() == Targeted)
        {
            Preferred = Targeted;
            break;
        }
    }
    if (!Preferred)
    {
        Preferred = TicketState.AttackedEnemiesForTicketsDistribution.front().Get();
    }
    if (Preferred && Preferred != TicketState.CurrentAttacker.Get())
    {
        // The old holder must be removed before the slot is overwritten: OnAttackTicketTakenAway
        // recognises it by comparing with CurrentAttacker, and would otherwise send it no loss
        // event.
        OnAttackTicketTakenAway(TicketState.CurrentAttacker.Get());
        TicketState.CurrentAttacker = Preferred;
        FillTicketParameters(Preferred, TicketState.TicketParameters);
        TicketState.TicketBlockTimeLeft = TicketState.TicketParameters.BlockTicketWhenAttackedWithoutTicketTime;
        bGiven = true;
    }
    // Cleared even when nothing was given, so a blow counts for one tick only.
    TicketState.AttackedEnemiesForTicketsDistribution.clear();
    return bGiven;
}

UCombatComponentBase* UCombatComponentBase::GatherTicketCandidates(std::vector<TWeakObjectPtr<UCombatComponentBase>>& OutCandidates) const
{
    UCombatComponentBase* Closer = nullptr;
    const FVector Origin = OwnerRootLocation(*this);
    const FVector View = HorizontalViewDirection(*this);
    double ClosestSquared = std::numeric_limits<double>::max();
    for (const TWeakObjectPtr<UCombatComponentBase>& Entry : TicketState.IncomingAttackQueue)
    {
        UCombatComponentBase* Waiting = Entry.Get();
        if (!Waiting)
        {
            continue;
        }
        const FVector Location = OwnerRootLocation(*Waiting);
        FVector Towards = Location - Origin;
        Towards.Z = 0.0;
        // A dot product above 0.5 means less than 60 degrees off the view, ignoring height. An
        // attacker 3 ahead and 4 aside gives 0.6 and passes; 1 ahead and 2 aside gives about 0.45
        // and is left out. One directly overhead gives 0 and is left out too.
        if (Towards.GetSafeNormal().Dot(View) <= 0.5)
        {
            continue;
        }
        OutCandidates.push_back(Entry);
        // Unlike the view test, distance includes height. At equal distance the earlier one in the
        // queue stays.
        const double Squared = (Location - Origin).SizeSquared();
        if (Squared < ClosestSquared)
        {
            ClosestSquared = Squared;
            Closer = Waiting;
        }
    }
    return Closer;
}

// True tells OnTicketsTick that the ticket is free to pass on. A holder that is gone or inactive
// loses it without any draw.
bool UCombatComponentBase::ReconsiderTicketHolder(bool bSomeoneCloser, float Now)
{
    UCombatComponentBase* Holder = TicketState.CurrentAttacker.Get();
    if (Holder && Holder->IsActive())
    {
        switch (FAttackTicketRules::HolderHolding(TicketState.TicketParameters, bSomeoneCloser, Now, TicketState.LastTicketChangeTime, DrawTicketChance))
        {
        case EAttackTicketHolding::KeepsUntilRefresh: return false;
        // Moving the change time gives the holder another full refresh period; otherwise it would
        // have to win a draw on every tick.
        case EAttackTicketHolding::KeepsByChance: TicketState.LastTicketChangeTime = Now; return false;
        case EAttackTicketHolding::Releases: break;
        }
    }
    // Read from the departing holder's parameters, before FillTicketParameters can replace them
    // with the next holder's.
    TicketState.RandomTicketChance = TicketState.TicketParameters.ChanceForRandomTicket;
    if (Holder)
    {
        OnAttackTicketTakenAway(Holder);
    }
    return true;
}

void UPlayerCombatComponent::FillTicketParameters(UCombatComponentBase* Attacker, FAttackTicketParameters& OutParameters)
{
    const auto* NPC = Cast<UNPCCombatComponent>(Attacker);
    UEnemyConfig* Config = NPC ? NPC->EnemyConfig : nullptr;
    // An attacker without an enemy configuration leaves the parameters as they were, so the
    // previous holder's values go on applying.
    if (!Config)
    {
        return;
    }
    OutParameters.TicketChangeChance = Config->TicketChangeChance;
    OutParameters.ChanceForRandomTicket = Config->ChanceForRandomTicket;
    // Rolled once per new holder, not per tick: limits of 2 and 5 might give 3.4, which then stays
    // for the whole turn.
    OutParameters.TicketRefreshTime = FMath::FRandRange(Config->TicketRefreshTimeMin, Config->TicketRefreshTimeMax);
    OutParameters.BlockTicketWhenAttackedWithoutTicketTime = Config->BlockTicketWhenAttackedWithoutTicketTime;
    OutParameters.IfSomeoneCloserTicketChangeChance = Config->IfSomeoneCloserTicketChangeChance;
    OutParameters.IfSomeoneCloserTicketRefreshTime = Config->IfSomeoneCloserTicketRefreshTime;
    OutParameters.EnemyConfig = Config;
}

// The attacker's answer to a granted ticket: the grant is only announced, never taken up here.
bool UCombatComponentBase::OnAttackTicketGranted(AActor* GrantedBy)
{
    // Attackers run by the stub AI get no grant event and no blackboard change.
    if (UsesStubAI())
    {
        return false;
    }
    DebugTicketLine(*this, "Ticket granted to " + OwnerName(this));
    Events.OnTicketGrantedNative.Broadcast(GrantedBy);
    Events.OnTicketStateChanged.Broadcast(true);
    // Written after the broadcasts, in the same order as when the ticket is lost, so listeners
    // that read the blackboard still find the old value.
    SetTicketBlackboardValue(*this, true);
    return false;
}
