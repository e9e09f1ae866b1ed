/*
 * Turns situation signals into reactions that agents run as logic tree tasks. The controller keeps
 * one processor per situation tag and passes it signals, at once or on the next tick, as well as
 * ticks and events. A processor holds the entries each stub has registered, sorted by priority,
 * and TryReact picks one, stops what it outranks, starts the task and leaves a running record on
 * the stub's board. When the task ends, OnReactionFinished clears that record and starts the
 * entry's cooldown. The controller also counts running reactions by type, which caps limited
 * random alternatives. The last part is a processor that watches dead bodies and signals the stubs
 * around them on a timer.
 */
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
#include "OstraAISettings.h"
#include "OstraAITags.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIPayloads.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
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
    // HandledSituations, Processor and Execution are not listed here: TryReact fills them in while
    // the game runs, and code that works from this property list will not see them.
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
QS_IMPLEMENT_CLASS(UOstraAISituationProcessor, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, PreConditions);
    QS_PROPERTY(C, Conditions);
    QS_PROPERTY(C, Situation);
})

// --- entries and conditions -----------------------------------------------------------------------------------------

namespace
{
// Searches from the start after each removal, so a match formed by joining the two remaining sides
// is removed too. "Reaction_Reaction_Flee" becomes "Flee". Part must not be empty, since find
// would then keep returning 0 and the loop would not end.
void EraseAll(FString& Text, std::string_view Part)
{
    for (size_t Found = Text.find(Part); Found != FString::npos; Found = Text.find(Part))
    {
        Text.erase(Found, Part.size());
    }
}

// The record's reaction name without "Reaction_"; empty for a slot that holds no reaction.
FString ReactionNameOf(const FInstancedStruct& Slot)
{
    const auto* Params = Slot.GetPtr<FOstraAIParams_Reaction>();
    if (!Params)
    {
        return {};
    }
    FString Name = Params->GetReactionName().ToString();
    EraseAll(Name, "Reaction_");
    return Name;
}
} // namespace

// Builds one readable line from the situations and the reaction. Two situations A and B with a
// random list read as "A  OR  B", an arrow, then for example "[RANDOM] [Limit: 2][Chance: 0.50]
// Flee & [Chance: 1.00] No Reaction". No situations at all gives "NONE".
FString FOstraAIHandledSituations::GetDescription() const
{
    std::vector<FString> Names;
    for (const FGameplayTag& Tag : Situations)
    {
        FString Name = Tag.ToString();
        static constexpr std::string_view Prefix = "OstraAI.Situation.";
        // Only a leading prefix is cut; a tag from another branch is shown whole.
        if (Name.starts_with(Prefix))
        {
            Name.erase(0, Prefix.size());
        }
        Names.push_back(Name);
    }
    FString ReactionName;
    if (bRandomReaction && !RandomReaction.empty())
    {
        std::vector<FString> Items;
        for (const FOstraAIHandledSituations_RandomReaction& Element : RandomReaction)
        {
            const FString Name = ReactionNameOf(Element.Reaction);
            Items.push_back((Element.bLimited ? QS::Printf("[Limit: %d]", Element.Limit) : FString()) + QS::Printf("[Chance: %.2f] ", Element.Chance) +
                            (Name.empty() ? FString("No Reaction") : Name));
        }
        ReactionName = "[RANDOM] " + QS::Join(Items, " & ");
    }
    else
    {
        ReactionName = ReactionNameOf(Reaction);
        if (ReactionName.empty())
        {
            ReactionName = "No Reaction";
        }
    }
    return (Names.empty() ? FString("NONE") : QS::Join(Names, "  OR  ")) + " \xE2\x9E\xA1 " + ReactionName;
}


FString FOstraAIHandledSituations::GetConditionsText() const
{
    if (Conditions.empty())
    {
        return "No conditions";
    }
    std::vector<FString> Names;
    for (const FInstancedStruct& Slot : Conditions)
    {
        // An empty slot is shown rather than dropped, in line with AllPass, where a slot without a
        // condition counts as passed.
        if (!Slot.IsValid())
        {
            Names.push_back("No condition");
            continue;
        }
        FString Name = Slot.GetScriptStruct()->GetName();
        EraseAll(Name, "OstraAIReactionCondition_");
        EraseAll(Name, "QuillstoneAIReactionCondition_");
        Names.push_back(Name);
    }
    return QS::Join(Names, " AND ");
}

// Names the reaction in the order TryReact prefers: the override first, then the drawn
// alternative, then the fixed reaction. A RandomIndex of -1 means nothing was drawn and falls
// through to the fixed one.
FString FOstraAIHandledSituations::GetAttemptLine(const FGameplayTag& Situation, int32 RandomIndex, const FInstancedStruct& OverrideReaction) const
{
    FString SituationName = Situation.ToString();
    static constexpr std::string_view Prefix = "OstraAI.Situation.";
    if (SituationName.starts_with(Prefix))
    {
        SituationName.erase(0, Prefix.size());
    }
    FString ReactionPiece;
    if (const FString Name = ReactionNameOf(OverrideReaction); !Name.empty())
    {
        ReactionPiece = "[Override] " + Name;
    }
    else if (bRandomReaction && RandomIndex >= 0 && size_t(RandomIndex) < RandomReaction.size() && !ReactionNameOf(RandomReaction[RandomIndex].Reaction).empty())
    {
        ReactionPiece = "[Random] " + ReactionNameOf(RandomReaction[RandomIndex].Reaction);
    }
    else if (const FString Fixed = ReactionNameOf(Reaction); !Fixed.empty())
    {
        ReactionPiece = Fixed;
    }
    else
    {
        // TryReact searches the finished line for this exact text and swaps it when the entry's
        // own node runs, so the wording must stay the same in both places.
        ReactionPiece = "No Reaction";
    }
    return QS::Printf("%s \xE2\xAD\x90 %d \xE2\x9A\xA1 %s \xE2\x9E\xA1 %s \xE2\x9D\x94 %s", bEnabled ? "" : "DISABLED ", Priority, SituationName.c_str(),
                      ReactionPiece.c_str(), GetConditionsText().c_str());
}

// An empty list passes, and so does a slot that holds no reaction condition. Checking stops at the
// first condition that fails, so a Check further down the list must not be relied on to run.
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
    // There is no stub or entry at this point, so a condition placed in PreConditions is called
    // with null pointers and an empty tag and has to cope with them.
    return OstraAIReactionConditions::AllPass(PreConditions, nullptr, nullptr, nullptr, nullptr, FGameplayTag());
}

// Keeps each stub's entries in descending priority, which TryReact depends on. Only the address of
// Entry is stored, so the entry must stay alive and in place until UnregisterReaction or
// UnregisterStub has removed it.
void UOstraAISituationProcessor::RegisterReaction(FOstraAIService_LogicTree& Service, const FOstraAIHandledSituations& Entry)
{
    UOstraAIStub* Stub = Service.GetOwner();
    if (!Stub)
    {
        return;
    }
    const auto Found = RegisteredReactions.find(Stub);
    if (Found == RegisteredReactions.end())
    {
        // The first entry fixes the service that will run this stub's reactions through this
        // processor; later calls add entries but leave that service alone.
        RegisteredReactions[Stub] = {Stub, &Service, {&Entry}};
        OnStubRegistered(Stub);
        return;
    }
    // One entry per priority: the first keeps its place, and the registering runner stays the first one's.
    std::vector<const FOstraAIHandledSituations*>& Entries = Found->second.HandledSituations;
    if (std::any_of(Entries.begin(), Entries.end(), [&Entry](const FOstraAIHandledSituations* Other) { return Other->Priority == Entry.Priority; }))
    {
        return;
    }
    // Finds the first entry of lower priority and inserts before it. With 9, 5, 2 registered, a
    // new 7 lands before the 5 and gives 9, 7, 5, 2. If none is lower, the new entry goes last.
    const auto Place = std::find_if(Entries.begin(), Entries.end(), [&Entry](const FOstraAIHandledSituations* Other) { return Other->Priority < Entry.Priority; });
    Entries.insert(Place, &Entry);
    // The hook runs for each entry that is added, whereas OnStubUnregistered runs once, when the
    // stub's whole record goes.
    OnStubRegistered(Stub);
}

// Entries are matched by address, so the caller must pass the very object it registered; an equal
// copy removes nothing. The stub's record goes with its last entry.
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
        // Read before the erase, which destroys the record Found points to. The hook comes last,
        // so it already sees the stub as unregistered.
        UOstraAIStub* Left = Found->second.Stub.Get();
        RegisteredReactions.erase(Found);
        OnStubUnregistered(Left);
    }
}

// Drops all of the stub's entries at once. The pointer serves only as a lookup key here and is not
// dereferenced.
void UOstraAISituationProcessor::UnregisterStub(const UOstraAIStub* Stub)
{
    const auto Found = RegisteredReactions.find(Stub);
    if (Found == RegisteredReactions.end())
    {
        return;
    }
    UOstraAIStub* Left = Found->second.Stub.Get();
    RegisteredReactions.erase(Found);
    OnStubUnregistered(Left);
}

// --- the reaction attempt -------------------------------------------------------------------------------------------

namespace
{
// Cooldowns are kept on the board and keyed by entry address, so each stub cools down separately
// for each entry. The stored value is the end time, and the entry is available again exactly at
// it: with 15 stored, 14.9 is refused and 15 is allowed.
bool IsCoolingDown(const UOstraAIBoard& Board, const FOstraAIHandledSituations& Entry, double Now)
{
    const auto Found = Board.ReactionCooldowns.find(&Entry);
    return Found != Board.ReactionCooldowns.end() && Now < Found->second;
}

// An entry without a cooldown range leaves no trace. Otherwise a fresh duration is drawn and
// replaces any end time already stored.
void StartCooldown(UOstraAIBoard& Board, const FOstraAIHandledSituations* Entry, double Now)
{
    if (Entry && Entry->Cooldown)
    {
        Board.ReactionCooldowns[Entry] = Now + UOstraAISituationProcessor::GetRandomInInterval(*Entry->Cooldown);
    }
}

// Tells the conditions that their entry has started, or has been renewed by a repeated signal, so
// a condition that keeps its own state can update it.
void NotifyStarted(const std::vector<FInstancedStruct>& Conditions, const UOstraAIStub* Stub, const FOstraAIHandledSituations* Entry)
{
    for (const FInstancedStruct& Slot : Conditions)
    {
        if (const auto* Condition = Slot.GetPtr<FOstraAIReactionCondition>())
        {
            Condition->OnReactionStarted(Stub, Entry);
        }
    }
}

// The event payload's place, else the instigator's, else zero.
FVector SituationOrigin(const FExecuteReactionParams& Params)
{
    FVector Origin(0.0, 0.0, 0.0);
    if (Params.Event)
    {
        if (const auto* Payload = Params.Event->Payload.GetPtr<FOstraAI_Payload>())
        {
            Origin = Payload->GetLocation();
        }
    }
    // A location within 0.0001 of zero on all three axes counts as not given, and the instigator's
    // location is used instead. The test covers both a missing payload and a payload that reports
    // zero.
    const bool bZero = std::abs(Origin.X) <= 0.0001 && std::abs(Origin.Y) <= 0.0001 && std::abs(Origin.Z) <= 0.0001;
    if (bZero && Params.Instigator.IsValid())
    {
        Origin = Params.Instigator->GetStubLocation();
    }
    return Origin;
}

// The random alternative drawn by chance among those available; -1 for none. One candidate is taken without a roll.
int32 DrawRandomReaction(const UOstraAISituationProcessor& Processor, const FOstraAIHandledSituations& Entry, UOstraAIStub* Stub, UOstraAIStub* Instigator)
{
    // RunningChance is the sum of chances up to and including this candidate. Chances are relative
    // weights and need not add up to 1: weights 1, 2, 1 give running sums 1, 3, 4, so the second
    // is taken for rolls above 1 and up to 3.
    struct FCandidate
    {
        int32 Index;
        float RunningChance;
    };
    std::vector<FCandidate> Candidates;
    float Total = 0.0f;
    for (size_t Index = 0; Index < Entry.RandomReaction.size(); ++Index)
    {
        const FOstraAIHandledSituations_RandomReaction& Element = Entry.RandomReaction[Index];
        const auto* Params = Element.Reaction.GetPtr<FOstraAIParams_Reaction>();
        // A slot without a reaction is passed over like one that cannot react, so its Chance does
        // not count towards the total.
        if (!Params || !Params->CanReact(Stub, Instigator))
        {
            continue;
        }
        // The limit counts stubs running this reaction type across the whole controller, not just
        // for this entry. With Limit 2 and two already running, the alternative is left out; with
        // Limit 0 it is left out every time. Without a controller there is no count, so limited
        // alternatives are skipped.
        if (Element.bLimited && (!Processor.Controller || Processor.Controller->CountRunningReactions(Element.Reaction.GetScriptStruct()) >= Element.Limit))
        {
            continue;
        }
        Total += Element.Chance;
        Candidates.push_back({int32(Index), Total});
    }
    if (Candidates.empty())
    {
        return -1;
    }
    // The weight plays no part here: a lone candidate with Chance 0.1 is taken every time, not one
    // time in ten.
    if (Candidates.size() == 1)
    {
        return Candidates.front().Index;
    }
    // The mask keeps 15 bits, so the fraction runs from 0 to 1 with both ends included and Roll
    // from 0 to Total. With Total 4 and a fraction of 0.5 the roll is 2.
    const float Roll = float(FMath::Rand() & 0x7FFF) / 32767.0f * Total;
    for (const FCandidate& Candidate : Candidates)
    {
        // The comparison includes equality so that the highest roll, equal to Total, still finds
        // the last candidate.
        if (Candidate.RunningChance >= Roll)
        {
            return Candidate.Index;
        }
    }
    return -1;
}
} // namespace

// Tries the entries from the highest priority down. Returns true if at least one entry got as far
// as having its reaction chosen, even if no task was found for it; renewing a running reaction
// does not count. Callers such as OnTimer use the result to decide whether to signal again.
bool UOstraAISituationProcessor::TryReact(const FOstraAIRegisteredReaction& Registered, const std::vector<const FOstraAIHandledSituations*>& Situations,
                                          const FExecuteReactionParams& Params)
{
    UOstraAIStub* Stub = Registered.Stub.Get();
    FOstraAIService_LogicTree* Owner = Registered.Owner;
    UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    // These checks hold for every kind of signal, forced ones included. A processor without a
    // controller skips the two checks that need one and can still react.
    if (!Stub || !Owner || !Board || (Controller && Controller->AreReactionsSuppressed()) || Owner->IsServiceSuspended() || !Stub->IsInitializedAndHasPawn() ||
        (Controller && Controller->IsSituationBlocked(Stub, Situation)))
    {
        return false;
    }
    const UWorld* World = Stub->GetWorld();
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    UOstraAIStub* Instigator = Params.Instigator.Get();
    const UOstraAIStub* Target = Params.Target.Get();
    bool bChosen = false;
    for (const FOstraAIHandledSituations* Entry : Situations)
    {
        if (!Entry)
        {
            continue;
        }
        // Read again for each entry, because an earlier pass of this loop may have replaced the
        // running reaction. That is also why the loop needs no break: once priority 9 has started,
        // an entry of priority 5 is turned away by the next test.
        FOstraAIRunningReactionContext* Running = Board->GetRunningReaction();
        // Only a strictly higher priority may displace another entry: against a running 5, another
        // 5 is skipped and a 6 goes on. A running record without an entry has no priority to
        // compare and blocks them all.
        if (Running && Running->HandledSituations != Entry && (!Running->HandledSituations || Running->HandledSituations->Priority >= Entry->Priority))
        {
            continue;
        }
        if (Entry->Cooldown && IsCoolingDown(*Board, *Entry, Now))
        {
            continue;
        }
        // bIgnoreParams bypasses the conditions only; priority, cooldown and CanReact still apply.
        // The processor's own conditions receive an empty tag, while the entry's conditions
        // receive the signal's tag.
        if (!Params.bIgnoreParams && (!OstraAIReactionConditions::AllPass(Conditions, Stub, Entry, Instigator, Target, FGameplayTag()) ||
                                      !OstraAIReactionConditions::AllPass(Entry->Conditions, Stub, Entry, Instigator, Target, Params.SignalSituation)))
        {
            continue;
        }
        // A signal with an override does not renew; it goes on to replace the reaction. A renewal
        // leaves the stored instigator and parameters as they were at the start.
        if (!Params.OverrideReaction.IsValid() && Running && Running->HandledSituations == Entry)
        {
            // The same entry again: the running reaction is renewed, nothing starts.
            Running->LastSignalTime = Now;
            Running->SignalSituation = Params.SignalSituation;
            Running->Origin = SituationOrigin(Params);
            if (!Params.bIgnoreParams)
            {
                NotifyStarted(Conditions, Stub, Entry);
                NotifyStarted(Entry->Conditions, Stub, Entry);
            }
            continue;
        }

        // If this is still null after the choice below, the entry has no usable reaction of its
        // own and its owner node is run instead.
        const FInstancedStruct* Chosen = nullptr;
        int32 RandomIndex = -1;
        if (Params.OverrideReaction.IsValid())
        {
            // The same override is already running, through this entry or another, so restarting
            // it would only cut it short.
            if (Running && Running->OverridenReaction.IsValid() && Running->OverridenReaction == Params.OverrideReaction)
            {
                continue;
            }
            // An override is not asked CanReact. One that holds something other than a reaction
            // leaves Chosen null, which leads to the owner node.
            Chosen = Params.OverrideReaction.GetPtr<FOstraAIParams_Reaction>() ? &Params.OverrideReaction : nullptr;
        }
        else if (Entry->bRandomReaction)
        {
            RandomIndex = DrawRandomReaction(*this, *Entry, Stub, Instigator);
            if (RandomIndex < 0 || size_t(RandomIndex) >= Entry->RandomReaction.size())
            {
                continue;
            }
            Chosen = &Entry->RandomReaction[RandomIndex].Reaction;
        }
        else if (const auto* Fixed = Entry->Reaction.GetPtr<FOstraAIParams_Reaction>())
        {
            if (!Fixed->CanReact(Stub, Instigator))
            {
                continue;
            }
            Chosen = &Entry->Reaction;
        }

        FOstraAIRunningReactionContext Started;
        Started.LastSignalTime = Now;
        Started.Instigator = Params.Instigator;
        Started.Situation = Situation;
        Started.bResumed = Params.bResumed;
        Started.HandledSituations = Entry;
        Started.OverridenReaction = Params.OverrideReaction;
        // Stays -1 for an override too, since no draw takes place in that case.
        Started.RandomReactionIndex = Entry->bRandomReaction ? RandomIndex : -1;
        Started.SignalSituation = Params.SignalSituation;
        Started.Processor = this;
        Started.Origin = SituationOrigin(Params);
        // Listeners are told before the task is looked up and before the old reaction is stopped.
        // They may therefore hear of an attempt that starts nothing, and the board still shows the
        // previous reaction at this moment.
        if (UOstraAISubsystem* AI = Controller ? Cast<UOstraAISubsystem>(Controller->GetOuter()) : nullptr)
        {
            AI->OnReactionStarted.Broadcast(Situation, Stub);
        }

        const FOstraAILogicNode* Task = nullptr;
        if (Chosen)
        {
            Started.Params = *Chosen;
            Task = Owner->FindReactionTask(Chosen->Get<FOstraAIParams_Reaction>().GetReactionName());
        }
        else
        {
            Task = Entry->OwnerNode;
        }
        // Set before the task check, so a reaction without a matching node still counts as chosen.
        // In that case the current reaction is left running and lower entries still get their
        // turn.
        bChosen = true;
        if (!Task)
        {
            continue;
        }

        // Only a reaction whose execution still exists counts as interrupted. Its cooldown and its
        // own processor, which may not be this one, are handled before StopReaction, because both
        // steps read the record that is about to go.
        if (Running && !Running->Execution.expired())
        {
            StartCooldown(*Board, Running->HandledSituations, Now);
            if (Running->Processor)
            {
                Running->Processor->OnReactionInterrupted(*Running);
            }
            Board->StopReaction();
        }
        Board->CurrentReaction = FInstancedStruct::Make(std::move(Started));
        if (CVarOstraAIReactions.GetValueOnGameThread() > 0)
        {
            FString Line = Entry->GetAttemptLine(Situation, RandomIndex, Params.OverrideReaction);
            if (!Chosen)
            {
                // The 11 is the length of "No Reaction" and must change together with that text.
                if (const size_t At = Line.find("No Reaction"); At != FString::npos)
                {
                    Line.replace(At, 11, "Internal LT Node");
                }
            }
            QS_LOG(LogOstraAI, Log, "<REACT> %s for: %s", Line.c_str(), Stub->GetName().c_str());
        }
        // The callback holds the stub and board weakly: either may be gone when the coroutine ends.
        TWeakObjectPtr<UOstraAIStub> WeakStub = Stub;
        TWeakObjectPtr<UOstraAIBoard> WeakBoard = Board;
        TWeakObjectPtr<UOstraAISituationProcessor> WeakProcessor = this;
        // The callback needs to know which execution it belongs to, but that is known only once
        // StartReactionExecution has returned. The shared slot is filled right after, and a
        // callback that runs before then finds it empty and does nothing. The pointer inside is
        // weak, so the callback does not keep its own execution alive.
        auto Handle = std::make_shared<std::weak_ptr<FOstraAILogicTree_ExecutionContext>>();
        const std::shared_ptr<FOstraAILogicTree_ExecutionContext> Execution = Owner->StartReactionExecution(*Task, [=]() {
            const std::shared_ptr<FOstraAILogicTree_ExecutionContext> Ended = Handle->lock();
            if (WeakBoard.IsValid() && Ended)
            {
                OnReactionFinished(WeakProcessor.Get(), Ended.get(), WeakBoard.Get(), WeakStub.Get());
            }
        });
        *Handle = Execution;
        if (!Params.bIgnoreParams)
        {
            NotifyStarted(Conditions, Stub, Entry);
            NotifyStarted(Entry->Conditions, Stub, Entry);
        }
        // Fetched again rather than kept, since starting the task or notifying conditions may have
        // changed what the board holds. OnReactionFinished later compares this handle to recognise
        // its own reaction.
        if (FOstraAIRunningReactionContext* Now_ = Board->GetRunningReaction())
        {
            Now_->Execution = Execution;
        }
        // Adds the stub to the count that DrawRandomReaction checks limits against. An entry
        // running its owner node has no reaction type and is not counted.
        if (Controller && Chosen)
        {
            Controller->AddRunningReaction(Chosen->GetScriptStruct(), Stub);
        }
    }
    return bChosen;
}

// Signals every registered stub. An instigator is required here, while ExecuteForStub passes a
// null one on.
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
    // The copies hold pointers to the entries, not the entries themselves, so those must outlive
    // the whole walk.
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

// Forcing means skipping conditions. The stub must still be registered, and a running reaction of
// higher priority or an active cooldown still stops it.
void UOstraAISituationProcessor::ForceExecuteForStub(UOstraAIStub* Stub, UOstraAIStub* Instigator, bool bResumed, const FGameplayTag& SignalSituation,
                                                     const FInstancedStruct& OverrideReaction)
{
    ExecuteForStub(Stub, Instigator, bResumed, SignalSituation, OverrideReaction, true);
}

// Works from its arguments alone, so the board is cleaned up even when the processor is already
// gone and null is passed for it.
void UOstraAISituationProcessor::OnReactionFinished(UOstraAISituationProcessor* Processor, const FOstraAILogicTree_ExecutionContext* Execution,
                                                    UOstraAIBoard* Board, UOstraAIStub* Stub)
{
    FOstraAIRunningReactionContext* Running = Board ? Board->GetRunningReaction() : nullptr;
    // A replaced execution may report its end late. Comparing the executions keeps it from
    // clearing the newer reaction that has taken its place on the board.
    if (!Running || !Execution || Running->Execution.lock().get() != Execution)
    {
        return;
    }
    const FOstraAIHandledSituations* Entry = Running->HandledSituations;
    // The cooldown counts from the end of the reaction, not from its start: one that runs from 10
    // to 18 with a cooldown of 5 is available again at 23.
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
    // Must come before the reset below, because the reaction type is read from the running record.
    // Without this step the stub would go on using up a place in the type's limit.
    if (Processor && Processor->Controller && Running->Params.IsValid())
    {
        Processor->Controller->RemoveRunningReaction(Running->Params.GetScriptStruct(), Stub);
    }
    Board->CurrentReaction.Reset();
}

// A uniform draw between Min and Max: with 2 and 6, a fraction of 0.5 gives 4. Equal bounds give a
// fixed value.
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

// Says only that the stub has registered for the situation. Conditions, cooldowns or a running
// reaction may still prevent it from reacting.
bool UOstraAIReactionsController::HasReactionForSituation(const UOstraAIStub* Stub, const FGameplayTag& Situation) const
{
    const UOstraAISituationProcessor* Processor = Stub ? FindProcessor(Situation) : nullptr;
    return Processor && Processor->RegisteredReactions.contains(Stub);
}

// Situation must be set before this call, as it is the lookup key. When a second processor is
// added for the same situation, signals go to the later one, but both stay in the list and still
// receive ticks and events.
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
        // The record has no field for bResumed, so a deferred signal is delivered as not resumed.
        // Whether the stub is registered is checked at delivery, not here.
        PendingSignals.push_back({Processor, Stub, Instigator, SignalSituation, std::move(OverrideReaction), bIgnoreConditions});
        return;
    }
    Processor->ExecuteForStub(Stub, Instigator, bResumed, SignalSituation, OverrideReaction, bIgnoreConditions);
}

void UOstraAIReactionsController::Tick(float DeltaSeconds)
{
    // The records held when the tick begins are taken out first: a signal deferred while they are delivered waits
    // for the next tick instead of being lost with them. Both lists of the tick live in buffers the controller keeps,
    // so that a frame allocates nothing once they have grown; a tick re-entered from a processor finds them taken
    // and makes lists of its own.
    std::vector<FOstraAIPendingSituationSignal> Delivering;
    // The first swap picks up an empty buffer with its capacity; the second trades it for the
    // waiting signals. With three signals waiting, Delivering holds those three and PendingSignals
    // is empty but already has room. The two buffers change roles on each tick.
    Delivering.swap(DeliveringSignals);
    Delivering.swap(PendingSignals);
    for (const FOstraAIPendingSituationSignal& Signal : Delivering)
    {
        if (Signal.Processor)
        {
            // The stub or instigator may have gone since the signal was queued; ExecuteForStub
            // returns at once on a null stub.
            Signal.Processor->ExecuteForStub(Signal.Stub.Get(), Signal.Instigator.Get(), false, Signal.SignalSituation, Signal.OverrideReaction,
                                             Signal.bIgnoreConditions);
        }
    }
    std::vector<UOstraAISituationProcessor*> Snapshot;
    Snapshot.swap(TickedProcessors);
    Snapshot.assign(Processors.begin(), Processors.end());
    for (UOstraAISituationProcessor* Processor : Snapshot)
    {
        // Preconditions hold back only this per-frame work. The signals above, and events in
        // OnEvent, reach a processor without asking them.
        if (Processor && Processor->ArePreConditionsMet())
        {
            Processor->Tick(DeltaSeconds);
        }
    }
    // Cleared before it is handed back, so the member keeps only capacity and no processor
    // pointers between ticks.
    Snapshot.clear();
    TickedProcessors.swap(Snapshot);
    Delivering.clear();
    DeliveringSignals.swap(Delivering);
}

void UOstraAIReactionsController::OnEvent(const FOstraAIEvent& Event)
{
    // The processors are walked in a list the controller keeps between events, as the tick does; an event raised
    // from inside a processor finds it taken and makes a list of its own.
    std::vector<UOstraAISituationProcessor*> Snapshot;
    Snapshot.swap(EventProcessors);
    Snapshot.assign(Processors.begin(), Processors.end());
    for (UOstraAISituationProcessor* Processor : Snapshot)
    {
        if (Processor)
        {
            Processor->OnEvent(Event);
            const FOstraAIEvent Copy = Event;
            Processor->BP_OnEvent(Copy);
        }
    }
    Snapshot.clear();
    EventProcessors.swap(Snapshot);
}

void UOstraAIReactionsController::OnStubInitialized(UOstraAIStub* Stub)
{
    // Stub id 1 is treated as the player. The flag makes this happen once per controller: if the
    // player's stub is initialised again, the processors are not told.
    if (Stub && Stub->GetStubId() == 1 && !bReactionsConfigLoaded)
    {
        OnPlayerStubInitialized(Stub);
    }
}

void UOstraAIReactionsController::OnPlayerStubInitialized(UOstraAIStub* Stub)
{
    LoadReactionsConfig();
    // A copy, so a processor may add others from its hook without upsetting the walk.
    const std::vector<UOstraAISituationProcessor*> Snapshot = Processors;
    for (UOstraAISituationProcessor* Processor : Snapshot)
    {
        if (Processor)
        {
            Processor->OnPlayerStubInitialized(Stub);
        }
    }
}

void UOstraAIReactionsController::LoadReactionsConfig()
{
    if (bReactionsConfigLoaded)
    {
        return;
    }
    // Set before loading, so a config that is missing or disabled is not looked for again, and a
    // nested call returns at once.
    bReactionsConfigLoaded = true;
    const UOstraAISettings* Settings = UOstraAISettings::Get();
    LoadedReactionsConfig = Settings ? Cast<UOstraAIProjectReactionsConfig>(Settings->ReactionsConfig.LoadSynchronous()) : nullptr;
    if (!LoadedReactionsConfig || !LoadedReactionsConfig->bSystemEnabled)
    {
        return;
    }
    for (const FOstraAIProcessedSituation& Defined : LoadedReactionsConfig->DefinedSituations)
    {
        if (!Defined.bEnabled || !Defined.Processor)
        {
            continue;
        }
        // Each controller works on its own duplicate, so registrations and other run-time state do
        // not end up in the shared config object.
        UOstraAISituationProcessor* Copy = DuplicateObject(Defined.Processor, this);
        if (!Copy)
        {
            continue;
        }
        // Situation and controller must be in place before Initialize, which may need them: the
        // dead stub processor reaches the AI subsystem through its controller and would otherwise
        // return without listening for deaths. The processor joins the lists last, so signals
        // cannot find it until it is initialised.
        Copy->Situation = Defined.Situation;
        Copy->Controller = this;
        Copy->Initialize();
        Copy->BP_OnInitialize();
        AddProcessor(Copy);
    }
}

void UOstraAIReactionsController::OnStubDeinitialized(UOstraAIStub* Stub)
{
    for (auto Entry = RunningReactionsByType.begin(); Entry != RunningReactionsByType.end();)
    {
        // Handles whose stub no longer exists are dropped in the same pass. CountRunningReactions
        // counts handles without checking them, so stale ones would fill up the limits.
        std::erase_if(Entry->second, [Stub](const TWeakObjectPtr<UOstraAIStub>& Running) { return !Running.IsValid() || Running.Get() == Stub; });
        Entry = Entry->second.empty() ? RunningReactionsByType.erase(Entry) : std::next(Entry);
    }
    // The list is walked directly, without a copy, so an OnStubUnregistered hook must not add or
    // remove processors.
    for (UOstraAISituationProcessor* Processor : Processors)
    {
        if (Processor)
        {
            Processor->UnregisterStub(Stub);
        }
    }
}

// Processors are shut down while they still have their controller, which they may need to
// unregister listeners and timers. The config flag stays set, so this controller does not build
// its processors a second time.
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

// A stub counts once per reaction type, however often that reaction starts.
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
        // If the stub is already gone and null is passed, this removes every handle of the type
        // that no longer resolves, so the count still comes down.
        std::erase_if(Found->second, [Stub](const TWeakObjectPtr<UOstraAIStub>& Entry) { return Entry.Get() == Stub; });
    }
}

int32 UOstraAIReactionsController::CountRunningReactions(const UScriptStruct* ReactionType) const
{
    const auto Found = RunningReactionsByType.find(ReactionType);
    return Found == RunningReactionsByType.end() ? 0 : int32(Found->second.size());
}

// Changes only what the police do when idle. Nothing here stops a reaction that is already
// running.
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
    // Both distances are measured from the body: Range to the stubs that may notice it,
    // MaxDistanceFromPlayer to the player's pawn. A body beyond the second is passed over for that
    // round but stays on the list.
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
    // The callback captures this processor as a plain pointer, so Deinitialize must remove the
    // listener before the processor goes away.
    DeathListener = AI->RegisterTagListener(this, FGameplayTagContainer(TAG_OstraAI_Event_Death), [this](const FOstraAIEvent& Event) { OnDeathEvent(Event); });
    // Without the stub layer deaths are still recorded, but no timer runs and nobody is signalled.
    if (!HasStubLayer())
    {
        return;
    }
    // A period between 1.0 and 1.1 seconds, drawn once per processor, so timers started together
    // drift apart instead of firing on the same frame.
    TimerPeriod = 1.0f + 0.1f * (float(FMath::Rand() & 0x7FFF) / 32767.0f);
    World->GetTimerManager().SetTimer(Timer, this, &UOstraAISituationProcessor_DeadStubIsNear::OnTimer, TimerPeriod, true);
}

// Resetting the handle means a second call finds nothing to unregister. The AI subsystem is
// reached through the controller, so this has to run while the controller is still set.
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

// Each body is recorded once. A repeated death event leaves the existing record alone, and with it
// the list of stubs that have already reacted to this body.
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
    // The timer fires outside the controller's tick, so the preconditions have to be asked here as
    // well. If they fail, or there is no player pawn, the round is skipped and the list stays as
    // it is.
    const APawn* PlayerPawn = World && ArePreConditionsMet() ? WatchingPlayerPawn(*World) : nullptr;
    if (!PlayerPawn)
    {
        return;
    }
    const FVector Reference = PlayerPawn->GetActorLocation();
    // Drops bodies that are gone or have lost their pawn. The loop below relies on this, as it
    // uses Body without a null check.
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
            // Passes over the player, stubs without an entry for this situation and stubs that
            // have already reacted to this body.
            if (!Stub || Stub->IsPlayer() || Registered == RegisteredReactions.end() || bNotified)
            {
                continue;
            }
            FExecuteReactionParams Situation;
            Situation.Instigator = Body;
            // A copy: the signal may change the agent's registrations.
            const FOstraAIRegisteredReaction Record = Registered->second;
            // Only a stub that reacted is noted. One that was busy with something more important,
            // cooling down or held back by a condition is tried again about a second later, for as
            // long as it stays in range and the body remains.
            if (TryReact(Record, Record.HandledSituations, Situation))
            {
                Watched.Notified.push_back(Stub);
            }
        }
    }
}
