// The attack tickets of the tickets controller and the waiting orbits of the aggression controller.
#include "OstraAIBoard.h"
#include "OstraAIInsertionSort.h"
#include "OstraAIConfig.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/World.h"

#include <algorithm>
#include <cmath>

namespace
{
UOstraAIBoard* BoardOf(const UOstraAIStub* Stub) { return Stub ? Stub->GetAIBoard() : nullptr; }

// Without a world the time is 0.
double NowOf(const UObject& Context)
{
    const UWorld* World = Context.GetWorld();
    return World ? World->GetTimeSeconds() : 0.0;
}

bool IsStunned(const UOstraAIStub* Stub)
{
    const UOstraAIBoard* Board = BoardOf(Stub);
    return Board && Board->HasActiveActionWithTag(TAG_OstraAI_Action_Reaction_Stunned);
}

// Compares for equality, unlike GiveTicket, which also accepts an entry whose tag lies below the
// requested one. Returns null if the board has no such entry; the pointer is good only while the
// ticket board's list is unchanged.
UOstraAIBoard::FTicketEntry* FindEntryOfExactType(UOstraAIBoard& Board, const FGameplayTag& Type)
{
    const auto Found = std::find_if(Board.TicketBoard.begin(), Board.TicketBoard.end(), [&Type](const auto& Entry) { return Entry.first == Type; });
    return Found != Board.TicketBoard.end() ? &Found->second : nullptr;
}

// Tells one agent about a ticket. Recipient and holder differ when the owner is informed that a
// ticket came back; the payload names the holder and the provider in either case.
void SendTicketEvent(UOstraAISubsystem* AI, const FGameplayTag& EventTag, const FGameplayTag& TicketType, UOstraAIStub* Recipient, UOstraAIStub* Holder,
                     UOstraAIStub* Provider, bool bAlsoAsGameEvent)
{
    if (!AI || !Recipient)
    {
        return;
    }
    FOstraAI_TicketChanged_Payload Payload;
    Payload.Stub = Holder;
    Payload.TicketTypeTag = TicketType;
    Payload.Holder = Holder;
    Payload.Provider = Provider;
    FOstraAIEvent Event;
    Event.EventTag = EventTag;
    Event.Recipient = Recipient;
    Event.Payload = FInstancedStruct::Make(Payload);
    AI->ReportEventToStub(Recipient, Event);
    if (bAlsoAsGameEvent)
    {
        AI->ReportGameEvent(Event);
    }
}

bool OccupiesFurthestOrbit(const UOstraAIStub& Stub)
{
    const UAbilitySystemComponent* Abilities = Stub.GetAbilitySystemComponent();
    return Abilities && Abilities->HasMatchingGameplayTag(TAG_OstraAI_BehaviorModifier_OccupyFurthestOrbit);
}

// The key attackers are offered tickets by: the start of their latest attack, 0 without one.
double LatestAttackStart(const UOstraAIStub* Stub)
{
    const UOstraAIBoard* Board = BoardOf(Stub);
    return Board && !Board->Combat.RecentAttacks.empty() ? Board->Combat.RecentAttacks.front().StartTime : 0.0;
}

// With latest attacks starting at 12 and 9 and one agent without any, the order is the agent
// without, then 9, then 12. The one that has waited longest is served first.
bool ByLatestAttackStart(const UOstraAIStub* A, const UOstraAIStub* B) { return LatestAttackStart(A) < LatestAttackStart(B); }
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// Tickets

void UOstraAITicketsController::Initialize()
{
    if (UWorld* World = GetWorld())
    {
        // Four distributions a second; the timer repeats until Deinitialize clears it.
        World->GetTimerManager().SetTimer(DistributionTimer, this, &UOstraAITicketsController::DistributeAllTickets, 0.25f, true);
    }
    bPendingFlag = false;
}

void UOstraAITicketsController::Deinitialize()
{
    UWorld* World = GetWorld();
    if (World && DistributionTimer.IsValid() && World->GetTimerManager().TimerExists(DistributionTimer))
    {
        World->GetTimerManager().ClearTimer(DistributionTimer);
    }
    DistributionTimer = FTimerHandle();
}

// Goes through all combatants as possible targets, each of which hands out the tickets of its own
// board.
void UOstraAITicketsController::DistributeAllTickets()
{
    const UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    if (!AI)
    {
        return;
    }
    // A copy: taking tickets back can end a target's last attack and so change the set.
    Combatants.clear();
    for (const TWeakObjectPtr<UOstraAIStub>& Entry : AI->GetCombatantStubs())
    {
        if (UOstraAIStub* Stub = Entry.Get())
        {
            Combatants.push_back(Stub);
        }
    }
    for (UOstraAIStub* Stub : Combatants)
    {
        UpdateTicketsForTarget(Stub);
    }
}

bool UOstraAITicketsController::BP_RequestTicket(const FGameplayTag& TicketType, UOstraAIStub* Requester, UOstraAIStub* TicketBoardOwner)
{
    return GiveTicket(TicketType, Requester, TicketBoardOwner);
}

// Gives back whatever the requester holds, from any owner. Each pass removes at least the first
// entry, either through BP_RestoreTicket or by hand, so the loop ends.
void UOstraAITicketsController::RestoreAllTickets(UOstraAIStub* Requester)
{
    UOstraAIBoard* Board = BoardOf(Requester);
    if (!Board)
    {
        return;
    }
    while (!Board->HeldTickets.empty())
    {
        // Copied, because BP_RestoreTicket erases the entry from the list it came from.
        const UOstraAIBoard::FHeldTicket First = Board->HeldTickets.front();
        if (!BP_RestoreTicket(First.Type, Requester, First.Provider.Get()))
        {
            // The owner is gone or keeps no such ticket: nothing can take it back, so the entry is dropped.
            Board->HeldTickets.erase(Board->HeldTickets.begin());
            if (Board->HeldTickets.empty())
            {
                Board->TicketUser.bHasTicket = false;
            }
        }
    }
}

// Enters a ticket on both sides: the user in the owner's entry, the owner in the user's held list.
// It does not ask whether the user already has a ticket; UpdateTicketsForTarget leaves such
// candidates out beforehand.
bool UOstraAITicketsController::GiveTicket(const FGameplayTag& TicketType, UOstraAIStub* User, UOstraAIStub* Owner)
{
    UOstraAIBoard* OwnerBoard = BoardOf(Owner);
    UOstraAIBoard* UserBoard = BoardOf(User);
    if (!User || !IsValid(User) || !OwnerBoard || !UserBoard)
    {
        return false;
    }
    // An entry is free while its holders are fewer than its maximum, so a maximum lowered below the holders gives none.
    const auto Free = std::find_if(OwnerBoard->TicketBoard.begin(), OwnerBoard->TicketBoard.end(), [&TicketType](const auto& Entry) {
        return Entry.first.MatchesTag(TicketType) && Entry.second.Holders.size() < Entry.second.MaxTickets;
    });
    if (Free == OwnerBoard->TicketBoard.end())
    {
        return false;
    }
    const double Now = NowOf(*this);
    UserBoard->TicketUser.bHasTicket = true;
    // The entry's own tag is stored, not the requested one, which may be a parent of it.
    // BP_RestoreTicket searches for the exact tag and would not find the parent.
    UserBoard->HeldTickets.push_back({Owner, Free->first, Now});
    Free->second.Holders.emplace_back(User, Now);
    // Sent once both sides are recorded, so listeners find the ticket in place. The OnTicketGiven
    // broadcast leads the aggression controller to place the owner's waiting attackers again.
    SendTicketEvent(Cast<UOstraAISubsystem>(GetOuter()), TAG_OstraAI_Event_TicketReceived, Free->first, User, User, Owner, true);
    OnTicketReceived.Broadcast(User);
    OnTicketGiven.Broadcast(User, Owner);
    return true;
}

// Takes a ticket off both sides. It returns false only if the owner's board has no entry of
// exactly this type, and true even if the requester was not among the holders; RestoreAllTickets
// relies on that to know the held entry is gone.
bool UOstraAITicketsController::BP_RestoreTicket(const FGameplayTag& TicketType, UOstraAIStub* Requester, UOstraAIStub* Owner)
{
    UOstraAIBoard* OwnerBoard = BoardOf(Owner);
    UOstraAIBoard::FTicketEntry* Entry = Requester && OwnerBoard ? FindEntryOfExactType(*OwnerBoard, TicketType) : nullptr;
    if (!Entry)
    {
        return false;
    }
    const auto IsRequester = [Requester](const UOstraAIBoard::FTicketHolder& Holder) { return Holder.Get() == Requester; };
    // Events and broadcasts go out only if a ticket was really held, so returning the same one
    // twice reports it once.
    if (std::any_of(Entry->Holders.begin(), Entry->Holders.end(), IsRequester))
    {
        // Every entry of the requester goes, also repeated ones, before anyone is told; handlers
        // therefore no longer find it among the owner's holders.
        std::erase_if(Entry->Holders, IsRequester);
        OnTicketRestored.Broadcast(Requester, Owner);
        UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
        SendTicketEvent(AI, TAG_OstraAI_Event_TicketLost, TicketType, Requester, Requester, Owner, false);
        SendTicketEvent(AI, TAG_OstraAI_Event_TicketRestored, TicketType, Owner, Requester, Owner, false);
        OnTicketLost.Broadcast(Requester);
    }
    if (UOstraAIBoard* RequesterBoard = BoardOf(Requester))
    {
        // Done outside the holder test, so a held entry that the owner no longer knows about is
        // cleared too. The flag falls only when no ticket from any other owner is left.
        std::erase_if(RequesterBoard->HeldTickets, [&](const UOstraAIBoard::FHeldTicket& Held) { return Held.Type == TicketType && Held.Provider.Get() == Owner; });
        if (RequesterBoard->HeldTickets.empty())
        {
            RequesterBoard->TicketUser.bHasTicket = false;
        }
    }
    return true;
}

// Empties each entry of the owner's board, whatever its type, and informs each living holder
// through BP_RestoreTicket.
void UOstraAITicketsController::RestoreAllTicketsOfBoard(UOstraAIStub* Owner)
{
    UOstraAIBoard* Board = BoardOf(Owner);
    if (!Board)
    {
        return;
    }
    for (size_t Index = 0; Index < Board->TicketBoard.size(); ++Index)
    {
        // Each pass removes the first holder: given back while it lives, else dropped, so the loop always ends.
        while (!Board->TicketBoard[Index].second.Holders.empty())
        {
            // Type and holder are taken out first, since giving the ticket back erases from the
            // list they are read from.
            const FGameplayTag Type = Board->TicketBoard[Index].first;
            UOstraAIStub* Holder = Board->TicketBoard[Index].second.Holders.front().Get();
            if (!Holder || !BP_RestoreTicket(Type, Holder, Owner))
            {
                auto& Holders = Board->TicketBoard[Index].second.Holders;
                // Looked at again after the failed return: only the entry this pass started with
                // is dropped, not one that has moved up to the front.
                if (!Holders.empty() && Holders.front().Get() == Holder)
                {
                    Holders.erase(Holders.begin());
                }
            }
        }
    }
}

int32 UOstraAITicketsController::CountFreeTickets(const UOstraAIBoard& Board)
{
    int32 Free = 0;
    for (const auto& [Type, Entry] : Board.TicketBoard)
    {
        // Counted per entry and never below 0: an entry with a maximum of 1 and 2 holders adds 0,
        // so it does not use up the free ticket of another entry.
        Free += std::max(0, int32(Entry.MaxTickets) - int32(Entry.Holders.size()));
    }
    return Free;
}

// Takes the exact type and passes over holders that are gone; null if no living one is left.
UOstraAIStub* UOstraAITicketsController::FirstHolderOf(const UOstraAIBoard& Board, const FGameplayTag& TicketType)
{
    for (const auto& [Type, Entry] : Board.TicketBoard)
    {
        if (Type != TicketType)
        {
            continue;
        }
        for (const UOstraAIBoard::FTicketHolder& Holder : Entry.Holders)
        {
            if (UOstraAIStub* Held = Holder.Get())
            {
                return Held;
            }
        }
    }
    return nullptr;
}

// Asks the user's own list instead of the owner's board. A null owner gives false, so an entry
// whose provider is gone is not matched by accident.
bool UOstraAITicketsController::HoldsTicketFrom(const UOstraAIStub* User, const FGameplayTag& TicketType, const UOstraAIStub* Owner)
{
    const UOstraAIBoard* Board = BoardOf(User);
    return Board && Owner && std::any_of(Board->HeldTickets.begin(), Board->HeldTickets.end(), [&](const UOstraAIBoard::FHeldTicket& Held) {
               return Held.Type == TicketType && Held.Provider.Get() == Owner;
           });
}

void UOstraAITicketsController::SortTicketCandidates(std::vector<UOstraAIStub*>& Candidates)
{
    OstraAI::InsertionSort(Candidates, Candidates.size(), ByLatestAttackStart);
}

// One round for one target: withdraw tickets held too long or by a stunned agent, offer the free
// ones to attackers without any, then place those that wait. Withdrawal comes first so that the
// returned tickets are given out in the same round.
void UOstraAITicketsController::UpdateTicketsForTarget(UOstraAIStub* Target)
{
    UOstraAIBoard* Board = BoardOf(Target);
    if (!Target || !IsValid(Target) || UOstraAISubsystem::IsPlayer(Target) || !Board)
    {
        return;
    }
    // A board with tickets disabled also takes back those already given, so switching them off
    // works on the next round.
    if (Board->TicketUser.bTicketsDisabled)
    {
        RestoreAllTicketsOfBoard(Target);
        return;
    }
    // Most combatants are nobody's target: with no attacker record and no ticket held there is nothing to take back,
    // give or place.
    if (Board->Aggression.Attackers.IsEmpty() &&
        std::all_of(Board->TicketBoard.begin(), Board->TicketBoard.end(), [](const auto& Entry) { return Entry.second.Holders.empty(); }))
    {
        return;
    }
    // Inside the frame: the distribution runs for every combatant four times a second.
    TOstraAIInlineArray<UOstraAIStub*, FOstraAIBoardFragment_Aggression::InlineAttackers> Attackers;
    Board->GetAttackers(Attackers);
    if (const UOstraAIBoard::FTicketEntry* Standard = FindEntryOfExactType(*Board, TAG_OstraAI_Ticket_Standard))
    {
        const double Now = NowOf(*this);
        // One holder is enough to withdraw. Age counts only with more than one attacker, since a
        // lone attacker would just get its ticket back; a stunned holder loses it in either case.
        const bool bWithdraw = std::any_of(Standard->Holders.begin(), Standard->Holders.end(), [&](const UOstraAIBoard::FTicketHolder& Holder) {
            return (Attackers.Num() > 1 && Now - Holder.TimeGiven > StandardTicketMaxAge) || IsStunned(Holder.Get());
        });
        if (bWithdraw)
        {
            // All tickets of the board return, helpers' included, so everybody competes again in
            // the order below.
            RestoreAllTicketsOfBoard(Target);
        }
    }
    if (CountFreeTickets(*Board) > 0)
    {
        // Whoever attacked longest ago is offered a ticket first, which makes the turn pass
        // around: the holder that has just attacked now stands at the end.
        OstraAI::InsertionSort(Attackers, Attackers.Num(), ByLatestAttackStart);
        const bool bTargetFightsPlayer = UOstraAISubsystem::IsPlayer(Board->GetTarget());
        for (UOstraAIStub* Candidate : Attackers)
        {
            const UOstraAIBoard* CandidateBoard = BoardOf(Candidate);
            // The player attacks without tickets. A candidate holding a ticket from anybody is
            // skipped, so it does not collect a second one here.
            if (UOstraAISubsystem::IsPlayer(Candidate) || !CandidateBoard || CandidateBoard->TicketUser.bHasTicket || IsStunned(Candidate))
            {
                continue;
            }
            if (bTargetFightsPlayer)
            {
                // While the target fights the player, other attackers get no standard ticket, only
                // a helper ticket.
                GiveTicket(TAG_OstraAI_Ticket_Helper, Candidate, Target);
            }
            else if (!GiveTicket(TAG_OstraAI_Ticket_Standard, Candidate, Target))
            {
                // The second choice, taken when no standard ticket is free. With one of each and
                // three candidates, the first gets the standard one, the second the helper one and
                // the third waits.
                GiveTicket(TAG_OstraAI_Ticket_Helper, Candidate, Target);
            }
        }
    }
    if (UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter()))
    {
        if (UOstraAIAggressionController* Aggression = AI->GetAggressionController())
        {
            // Last, because whoever holds a standard ticket by now is left out of the waiting
            // orbits.
            Aggression->AssignWaitingOrbits(Target);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Waiting orbits

void UOstraAIAggressionController::AssignWaitingOrbits(UOstraAIStub* Target)
{
    UOstraAIBoard* Board = BoardOf(Target);
    if (!Board)
    {
        return;
    }
    FOstraAIBoardFragment_Aggression& Aggression = Board->Aggression;
    // Each record's attacker, looked up once.
    TOstraAIInlineArray<UOstraAIStub*, FOstraAIBoardFragment_Aggression::InlineAttackers> Live;
    for (auto& [Id, Record] : Aggression.Attackers)
    {
        UOstraAIStub* Attacker = Record.Attacker.Get();
        Live.Add(Attacker);
        // Gone agents get -1, those that prefer the furthest orbit 0 and the rest 1. This is
        // stored before the early return below, so a single attacker's record is kept up to date
        // too.
        Record.Priority = !Attacker ? -1.0f : OccupiesFurthestOrbit(*Attacker) ? 0.0f : 1.0f;
    }
    const int32 NumAttackers = int32(Aggression.Attackers.Num());
    // A lone attacker has no one to make room for, and the number of orbits below would be 0,
    // which the remainder cannot divide by.
    if (NumAttackers < 2)
    {
        return;
    }
    // The attackers by priority, then the live ones nearest first, the start order breaking ties.
    struct FPlaced
    {
        UOstraAIStub* Stub = nullptr;
        float Priority = -1.0f;
        double DistSquared = 0.0;
    };
    TOstraAIInlineArray<FPlaced, FOstraAIBoardFragment_Aggression::InlineAttackers> Order;
    const FVector From = Target->GetStubLocation();
    for (size_t Index = 0; Index < Aggression.AttackerOrder.Num(); ++Index)
    {
        // Both lists keep the start order, so the record is nearly always at the same place.
        const uint32 Id = Aggression.AttackerOrder[Index];
        // Live was filled in the order of Attackers, so the same index serves both, but only if
        // the ids match. Otherwise the record is searched by id, and an id without a record
        // becomes an empty place.
        const bool bInPlace = Index < Aggression.Attackers.Num() && Aggression.Attackers.At(Index).first == Id;
        const FOstraAIAggressionAttacker* Found = bInPlace ? &Aggression.Attackers.At(Index).second : Aggression.Attackers.Find(Id);
        UOstraAIStub* Stub = bInPlace ? Live[Index] : Found ? Found->Attacker.Get() : nullptr;
        Order.Add({Stub, Found ? Found->Priority : -1.0f, Stub ? FVector::DistSquared(From, Stub->GetStubLocation()) : 0.0});
    }
    // Sorted downwards by priority: agents that prefer the furthest orbit come after the other
    // live ones, and places without an agent come last.
    OstraAI::InsertionSort(Order, Order.Num(), [](const FPlaced& A, const FPlaced& B) {
        if (A.Priority != B.Priority)
        {
            return A.Priority > B.Priority;
        }
        if (!A.Stub || !B.Stub)
        {
            return A.Stub && !B.Stub;
        }
        return A.DistSquared < B.DistSquared;
    });

    // One orbit fewer than attackers, which fits when one of them holds the standard ticket. If
    // all three of three attackers wait, there are two orbits and the third shares one with the
    // first.
    const int32 NumOrbits = NumAttackers - 1;
    int32 Waiting = 0;
    for (const FPlaced& Placed : Order)
    {
        UOstraAIStub* Attacker = Placed.Stub;
        UOstraAIBoard* AttackerBoard = BoardOf(Attacker);
        // Skipped before the counter moves, so a ticket holder leaves no gap among the orbits.
        if (!AttackerBoard || AttackerBoard->TicketUser.bTicketsDisabled || UOstraAITicketsController::HoldsTicketFrom(Attacker, TAG_OstraAI_Ticket_Standard, Target))
        {
            continue;
        }
        // The second remainder keeps the result from 0 to NumOrbits - 1 even for a negative sum:
        // with 3 orbits, -1 gives -1, then 2. The slot counter shifts everyone by the same amount.
        const int32 Orbit = ((Waiting++ + AttackerSlotCounter) % NumOrbits + NumOrbits) % NumOrbits;
        const UOstraAIDef* Definition = Attacker->GetAIDefinition();
        const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
        // The place has been counted already, so an agent without a config leaves its orbit empty.
        if (!Config)
        {
            continue;
        }
        // Even orbits go to one side and odd ones to the other, so neighbours in the order do not
        // stand behind each other.
        const float Sign = Orbit % 2 == 1 ? -1.0f : 1.0f;
        FOstraAIBoardFragment_Positioning& Positioning = AttackerBoard->Positioning;
        // With a minimum of 300 and a distance of 150, orbits 0, 1 and 2 lie at 300, 450 and 600.
        Positioning.AssignedOrbit = Config->MinOrbitWhenWithoutTicket + float(Orbit) * Config->DistanceBetweenOrbitsWhenWithoutTicket;
        if (!Config->bMoveAround)
        {
            // The angle narrows as the orbit grows. With 3 orbits and a maximum of 90 degrees, the
            // results are 90, -60 and 30.
            Positioning.AssignedAngle = (1.0f - float(Orbit) / float(std::max(NumOrbits, 1))) * Config->MaxAngleToPlayerWhenWithoutTicket * Sign;
        }
        else if (Positioning.AssignedAngle == 0.0f)
        {
            // An agent that moves around gets a starting angle only while it has none, because
            // setting it on each call would pull it back four times a second.
            Positioning.AssignedAngle = Config->MaxAngleToPlayerWhenWithoutTicket * Sign;
        }
    }
}
