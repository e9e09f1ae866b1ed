/*
 * Hands a ticket of one type, recorded on the stub's own board, to another stub picked by
 * SelectionMethod. OnBeginExecute gathers candidates from the board's attackers or, failing that,
 * its hostile stubs, filters them and lets ChooseAttacker pick one. If the pick is not already the
 * first holder, the tickets controller takes back tickets where needed and gives the new one. The
 * task finishes within OnBeginExecute and fails whenever no hand-over takes place.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Task_GiveTicketToAttacker.h"

#include "Abilities/AbilitySystemComponent.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeRandom.h"
#include "OstraAIBoard.h"
#include "OstraAIConfig.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_GiveTicketToAttacker, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, TicketType);
    QS_PROPERTY(S, SelectionMethod);
    QS_PROPERTY(S, AttributeUsedToSelectNextAttacker);
})

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;

// Matches the exact tag, not its parents or children. The result points into TicketBoard itself,
// so it must not be kept across changes to that container.
UOstraAIBoard::FTicketEntry* FindTicketEntry(UOstraAIBoard& Board, const FGameplayTag& Type)
{
    for (auto& [EntryType, Entry] : Board.TicketBoard)
    {
        if (EntryType == Type)
        {
            return &Entry;
        }
    }
    return nullptr;
}
} // namespace

FOstraAILogicNode_Task_GiveTicketToAttacker::FOstraAILogicNode_Task_GiveTicketToAttacker() : TicketType(TAG_OstraAI_Ticket_Standard) {}

FString FOstraAILogicNode_Task_GiveTicketToAttacker::GetLabel() const
{
    const FString Tag = TicketType.ToString();
    switch (SelectionMethod)
    {
    case EMethod::Random:
        return "Give Ticket To Random Attacker: " + Tag;
    case EMethod::Closest:
        return "Give Ticket To Closest Attacker: " + Tag;
    case EMethod::Helper:
        return "Give Ticket To Helper: " + Tag;
    case EMethod::RecentlyHit:
        return "Give Ticket To Recently Hit Attacker: " + Tag;
    case EMethod::HighestAttribute:
        return "Give Ticket To Attacker With Highest Attribute: " + Tag;
    case EMethod::AlwaysKeepStandardTicketFlag:
        return "Give Ticket To Attacker with \"Always Keep Standard Ticket\"";
    }
    return "Give Ticket To Attacker: " + Tag;
}

UOstraAIStub* FOstraAILogicNode_Task_GiveTicketToAttacker::ChooseAttacker(const UOstraAIStub& Stub, const std::vector<UOstraAIStub*>& Candidates) const
{
    // The random pick below needs at least one element to index.
    if (Candidates.empty())
    {
        return nullptr;
    }
    UOstraAIBoard* Board = Stub.GetAIBoard();
    switch (SelectionMethod)
    {
    case EMethod::Random:
        return Candidates[size_t(OstraAILogicTree::IndexFromUnit(OstraAILogicTree::DrawUnit(), int32(Candidates.size())))];
    case EMethod::Closest:
    {
        UOstraAIStub* Best = nullptr;
        double BestDistance = 0.0;
        for (UOstraAIStub* Candidate : Candidates)
        {
            // Squared distances sort the same way as real ones and save the square root. On a tie
            // the earlier candidate stays.
            const double Distance = (Candidate->GetStubLocation() - Stub.GetStubLocation()).SizeSquared();
            if (!Best || Distance < BestDistance)
            {
                Best = Candidate;
                BestDistance = Distance;
            }
        }
        return Best;
    }
    case EMethod::Helper:
        // Candidates just has to be non-empty here: the first holder of the helper ticket is
        // returned even when it is not in the list.
        return Board ? UOstraAITicketsController::FirstHolderOf(*Board, TAG_OstraAI_Ticket_Helper) : nullptr;
    case EMethod::RecentlyHit:
    {
        UOstraAIStub* Recent = Board ? Board->Combat.RecentAttacker.Get() : nullptr;
        // The recent attacker counts only while it is still among the candidates; otherwise nobody
        // is chosen and the task fails.
        return std::find(Candidates.begin(), Candidates.end(), Recent) != Candidates.end() ? Recent : nullptr;
    }
    case EMethod::HighestAttribute:
    {
        UOstraAIStub* Best = nullptr;
        float BestValue = 0.0f;
        for (UOstraAIStub* Candidate : Candidates)
        {
            const UAbilitySystemComponent* Abilities = Candidate->GetAbilitySystemComponent();
            const float Value = Abilities && AttributeUsedToSelectNextAttacker.IsValid() ? Abilities->GetNumericAttribute(AttributeUsedToSelectNextAttacker) : 0.0f;
            // Starting from 0 with a strict comparison means only positive values can win. Values
            // 3, 7, 7 give the first 7, while 0 and -5 give nobody; without a valid attribute each
            // candidate counts as 0, so nobody is chosen.
            if (Value > BestValue)
            {
                Best = Candidate;
                BestValue = Value;
            }
        }
        return Best;
    }
    case EMethod::AlwaysKeepStandardTicketFlag:
        for (UOstraAIStub* Candidate : Candidates)
        {
            const UOstraAIDef* Definition = Candidate->GetAIDefinition();
            const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
            // The first flagged candidate in list order wins; distance plays no part.
            if (Config && Config->bAlwaysKeepStandardTicket)
            {
                return Candidate;
            }
        }
        return nullptr;
    }
    return nullptr;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_GiveTicketToAttacker::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    UOstraAIStub* Stub = Context.GetAIStub();
    UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    // Without a record of the ticket type there is nothing to hand over.
    UOstraAIBoard::FTicketEntry* Entry = Board ? FindTicketEntry(*Board, TicketType) : nullptr;
    if (!Entry || Board->TicketUser.bTicketsDisabled)
    {
        return EStatus::Failed;
    }
    std::vector<UOstraAIStub*> Candidates;
    // The flag method leaves the list empty on purpose of the next step, so it searches all live
    // hostile stubs, not just the current attackers.
    if (SelectionMethod != EMethod::AlwaysKeepStandardTicketFlag)
    {
        Candidates = Board->GetAttackers();
    }
    if (Candidates.empty())
    {
        for (const TWeakObjectPtr<UOstraAIStub>& Hostile : Board->GetHostileStubs())
        {
            // The board holds weak pointers, so stubs that are gone drop out here.
            if (UOstraAIStub* HostileStub = Hostile.Get())
            {
                Candidates.push_back(HostileStub);
            }
        }
    }
    // RecentlyHit skips this filter, so a stub limited to counter attacks can still be picked by
    // that method. For the others, a candidate without an ability system is dropped, but one
    // without a board may stay.
    if (SelectionMethod != EMethod::RecentlyHit)
    {
        std::erase_if(Candidates, [](UOstraAIStub* Candidate) {
            const UAbilitySystemComponent* Abilities = Candidate->GetAbilitySystemComponent();
            const UOstraAIBoard* CandidateBoard = Candidate->GetAIBoard();
            return !Abilities || Abilities->HasMatchingGameplayTag(TAG_OstraAI_BehaviorModifier_PerformOnlyCounterAttacks) ||
                   (CandidateBoard && CandidateBoard->TicketUser.bTicketsDisabled);
        });
    }
    UOstraAIStub* Chosen = ChooseAttacker(*Stub, Candidates);
    UOstraAIStub* Holder = UOstraAITicketsController::FirstHolderOf(*Board, TicketType);
    // Only the first holder is compared. Choosing it again would change nothing, which counts as a
    // failure.
    if (!Chosen || Chosen == Holder)
    {
        return EStatus::Failed;
    }
    // The hand-over is the tickets controller's, so that every ticket given and taken back is heard and timed.
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    UOstraAITicketsController* Tickets = AI ? AI->GetTicketsController() : nullptr;
    if (!Tickets)
    {
        return EStatus::Failed;
    }
    // A ticket is taken back only when none is free. With MaxTickets 2 and one holder, that holder
    // keeps its ticket; with two holders, the first one loses it.
    if (Holder && Entry->Holders.size() >= Entry->MaxTickets)
    {
        Tickets->BP_RestoreTicket(TicketType, Holder, Stub);
    }
    // The chosen stub gives up the tickets it holds before it gets the new one, so these two calls
    // must keep their order.
    Tickets->RestoreAllTickets(Chosen);
    return Tickets->GiveTicket(TicketType, Chosen, Stub) ? EStatus::Succeeded : EStatus::Failed;
}
