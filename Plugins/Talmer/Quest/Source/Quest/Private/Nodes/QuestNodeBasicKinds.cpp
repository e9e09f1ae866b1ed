/*
 * Implements the simple quest graph nodes: entry and end points, flow splitters, fact writers and
 * quest tracking. Constructors declare pins; Activate does the node's work and reports through the
 * activation which outputs to follow, either by pin name or by index into Outputs. Nodes that act
 * on facts or the journal trigger "Out" even when that action couldn't be done, so the graph isn't
 * held up. Most nodes keep no state between activations; the flip-flop's Counter and the
 * observer's RuntimeWords are the exceptions, and their Deactivate overrides clear them.
 */
#include "FactsDB.h"
#include "Journal.h"
#include "Nodes/QuestNodeAutoStart.h"
#include "Nodes/QuestNodeDeletionMarker.h"
#include "Nodes/QuestNodeEnd.h"
#include "Nodes/QuestNodeFactIncrementInt.h"
#include "Nodes/QuestNodeFactSetInt.h"
#include "Nodes/QuestNodeFlipFlop.h"
#include "Nodes/QuestNodeObserver.h"
#include "Nodes/QuestNodeRandomPath.h"
#include "Nodes/QuestNodeSequence.h"
#include "Nodes/QuestNodeStart.h"
#include "Nodes/QuestNodeTrackQuest.h"
#include "QuestSystemInterface.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UQuestNodeStart, "Quest")
QS_IMPLEMENT_CLASS(UQuestNodeAutoStart, "Quest")
QS_IMPLEMENT_CLASS(UQuestNodeEnd, "Quest", [](auto& C) { QS_PROPERTY(C, bTerminatesSketch); })
QS_IMPLEMENT_CLASS(UQuestNodeSequence, "Quest")
QS_IMPLEMENT_CLASS(UQuestNodeFlipFlop, "Quest")
QS_IMPLEMENT_CLASS(UQuestNodeRandomPath, "Quest", [](auto& C) {
    QS_PROPERTY(C, bDrawWithRepetition);
    QS_PROPERTY(C, bSortAscendingDrawedOutputs);
    QS_PROPERTY(C, DrawsNumber);
})
QS_IMPLEMENT_CLASS(UQuestNodeDeletionMarker, "Quest")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeObserver, "Quest")
QS_IMPLEMENT_CLASS(UQuestNodeFactSetInt, "Quest", [](auto& C) {
    QS_PROPERTY(C, Fact);
    QS_PROPERTY(C, NewValue);
})
QS_IMPLEMENT_CLASS(UQuestNodeFactIncrementInt, "Quest", [](auto& C) {
    QS_PROPERTY(C, Fact);
    QS_PROPERTY(C, IncrementValue);
})
QS_IMPLEMENT_CLASS(UQuestNodeTrackQuest, "Quest", [](auto& C) { QS_PROPERTY(C, Quest); })

UQuestNodeStart::UQuestNodeStart() { AddOutputPin(FName("Start")); }
void UQuestNodeStart::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) { Activation.TriggerOutputByName(FName("Start")); }

UQuestNodeAutoStart::UQuestNodeAutoStart() { AddOutputPin(FName("Start")); }
void UQuestNodeAutoStart::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) { Activation.TriggerOutputByName(FName("Start")); }

UQuestNodeEnd::UQuestNodeEnd() { AddInputPin(FName("End")); }
// The constructor adds no output pin, so the node finishes with the plain result 0 instead of
// naming a pin.
void UQuestNodeEnd::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) { Activation.SetResult(0); }

UQuestNodeSequence::UQuestNodeSequence()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("0"));
    AddOutputPin(FName("1"));
}

// Reports every output index in ascending order, so three outputs give 0, 1, 2. The size comes
// from Outputs, not from the two pins the constructor adds, so extra outputs are covered.
void UQuestNodeSequence::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    std::vector<int32> All(Outputs.size());
    for (size_t I = 0; I < All.size(); ++I)
    {
        All[I] = int32(I);
    }
    Activation.SetResults(All);
}

UQuestNodeFlipFlop::UQuestNodeFlipFlop()
{
    AddInputPin(FName("Enter"));
    AddInputPin(FName("Reset"));
    AddOutputPin(FName("0"));
    AddOutputPin(FName("1"));
}

void UQuestNodeFlipFlop::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Reset only rewinds the turn and sets no result, so no output is chosen; the next Enter
    // starts again at output 0.
    if (Activation.IsInput("Reset"))
    {
        Counter = 0;
        return;
    }
    if (!Activation.IsInput("Enter"))
    {
        return;
    }
    // Must come before the modulo below, which would divide by zero with no outputs.
    if (Outputs.empty())
    {
        Activation.SetResults({});
        return;
    }
    // Picks the output before advancing, so the first Enter takes output 0. With two outputs the
    // turns go 0, 1, 0, 1; a Counter of 3 gives 3 % 2 = 1.
    Activation.SetResult(int32(Counter % uint32(Outputs.size())));
    ++Counter;
}

void UQuestNodeFlipFlop::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    // Leaving after "Enter" keeps the turn; a graph that ended, started over or was torn down starts it over.
    if (State == ENodeGraphState::EQSS_Done || State == ENodeGraphState::EQSS_Reset || State == ENodeGraphState::EQSS_CleanDeactivated)
    {
        Counter = 0;
    }
    Super::Deactivate(Context, State);
}

UQuestNodeRandomPath::UQuestNodeRandomPath() { AddInputPin(FName("In")); }

void UQuestNodeRandomPath::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    const int32 Count = int32(Outputs.size());
    // Maps 15 random bits to an index from 0 to Length - 1. The fraction can be exactly 1, since
    // 32767 / 32767 is reachable, and the min pulls that case back: for Length 4, 16384 gives 2,
    // while 32767 would give 4 and becomes 3. Length must be at least 1, because 0 would return
    // -1; both callers check for that.
    const auto Draw = [](int32 Length) {
        const double Uniform = double(FMath::Rand() & 0x7FFF) / 32767.0;
        return std::min(int32(std::trunc(Uniform * Length)), Length - 1);
    };
    std::vector<int32> Drawn;
    if (!bDrawWithRepetition)
    {
        std::vector<int32> Left(static_cast<size_t>(Count), 0);
        for (int32 I = 0; I < Count; ++I)
        {
            Left[size_t(I)] = I;
        }
        // Stops once the outputs run out, so DrawsNumber 10 with four outputs yields four distinct
        // indices.
        for (uint32 I = 0; I < DrawsNumber && !Left.empty(); ++I)
        {
            const int32 At = Draw(int32(Left.size()));
            Drawn.push_back(Left[size_t(At)]);
            // Fills the gap with the last entry and shrinks the list, so no index is drawn twice.
            // From 0, 1, 2, 3, drawing position 1 takes index 1 and leaves 0, 3, 2. The order of
            // Left doesn't matter, as positions are random anyway.
            Left[size_t(At)] = Left.back();
            Left.pop_back();
        }
    }
    else
    {
        for (uint32 I = 0; I < DrawsNumber; ++I)
        {
            // Always adds DrawsNumber entries, possibly with duplicates. With no outputs it adds 0
            // without calling Draw, which can't take a length of zero.
            Drawn.push_back(Count > 0 ? Draw(Count) : 0);
        }
    }
    if (bSortAscendingDrawedOutputs)
    {
        // Sorting changes only the order in which results are handed over, not which were drawn:
        // 2, 0, 2 becomes 0, 2, 2, duplicates included.
        std::sort(Drawn.begin(), Drawn.end());
    }
    Activation.SetResults(Drawn);
}

UQuestNodeDeletionMarker::UQuestNodeDeletionMarker()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Out"));
}

void UQuestNodeDeletionMarker::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) { Activation.TriggerOutputByName(FName("Out")); }

void UQuestNodeObserver::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    // Cleared for every state, unlike the flip-flop's counter, so an observer never carries these
    // words into its next activation.
    RuntimeWords[0] = RuntimeWords[1] = 0;
    Super::Deactivate(Context, State);
}

UQuestNodeFactSetInt::UQuestNodeFactSetInt() = default;

void UQuestNodeFactSetInt::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UFactsDB* Facts = GetFactsDB();
    if (Facts && Fact.Tag.IsValid())
    {
        Facts->FactSetInt(Fact.Tag, NewValue);
    }
    else
    {
        ReportError(FText::FromString("Fact's tag is invalid."));
    }
    Activation.TriggerOutputByName(FName("Out"));
}

UQuestNodeFactIncrementInt::UQuestNodeFactIncrementInt() = default;

void UQuestNodeFactIncrementInt::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // The tag is tested first, so the database is only looked up when there is a fact to change.
    // Unlike the set node, this one reports no error when it skips the change.
    if (UFactsDB* Facts = Fact.Tag.IsValid() ? GetFactsDB() : nullptr)
    {
        Facts->AddToFactInt(Fact.Tag, IncrementValue);
    }
    Activation.TriggerOutputByName(FName("Out"));
}

UQuestNodeTrackQuest::UQuestNodeTrackQuest() = default;

void UQuestNodeTrackQuest::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // A null quest, system or journal each makes the next pointer null, so one test below covers
    // all three.
    const UQuestSystemInterface* System = Quest ? GetQuestSystem() : nullptr;
    if (UJournal* Journal = System ? System->GetJournal() : nullptr)
    {
        UQuest* Opened = Journal->FindQuestInstanceUsingAsset(Quest);
        // The asset is first resolved to the journal's own instance. Nothing happens if there is
        // none, and a quest already tracked isn't tracked again.
        if (Opened && Journal->GetTrackedQuest() != Opened)
        {
            Journal->TrackQuest(Opened);
        }
    }
    Activation.TriggerOutputByName(FName("Out"));
}
