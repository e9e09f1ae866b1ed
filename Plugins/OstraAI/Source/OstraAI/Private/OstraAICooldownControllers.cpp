/*
 * Keeps named cooldowns and counters in two scopes: maps held by the controllers themselves, and
 * maps on one agent's board, reached through its stub. Writers mostly pick the scope with bGlobal,
 * while readers take no scope and look at both. The two kinds combine them differently: a cooldown
 * is active when either entry still runs, but an agent's counter hides the global one of the same
 * name. Nothing here erases entries, so an ended cooldown stays in its map with an end time in the
 * past.
 */
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIStub.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

namespace
{
// World time is narrowed to float and widened again, so setting and testing a cooldown use the
// same rounded clock. Without a stub or world the clock reads 0.
double NowFor(const UOstraAIStub* Stub)
{
    const UWorld* World = Stub ? Stub->GetWorld() : nullptr;
    return World ? double(float(World->GetTimeSeconds())) : 0.0;
}

template <typename TValue>
const TValue* FindEntry(const std::unordered_map<FName, TValue>* Map, FName Identifier)
{
    if (!Map)
    {
        return nullptr;
    }
    const auto Found = Map->find(Identifier);
    return Found == Map->end() ? nullptr : &Found->second;
}

// Null without a stub or board; the setters then refuse the write, and FindEntry treats a null map
// as holding nothing.
std::unordered_map<FName, FOstraAICooldown>* AgentCooldowns(const UOstraAIStub* Stub)
{
    UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    return Board ? &Board->Cooldowns.Cooldowns : nullptr;
}

std::unordered_map<FName, FOstraAICounter>* AgentCounters(const UOstraAIStub* Stub)
{
    UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    return Board ? &Board->Counters.Counters : nullptr;
}
} // namespace

bool UOstraAICooldownController::SetCooldown(const UOstraAIStub* Stub, FName Identifier, float Duration, bool bGlobal, bool bAddToExisting)
{
    std::unordered_map<FName, FOstraAICooldown>* Map = bGlobal ? &Cooldowns : AgentCooldowns(Stub);
    // The negated comparison also rejects a NaN duration, which "Duration <= 0" would let through.
    // The test comes before operator[], so a refused call leaves no new entry behind.
    if (Identifier.IsNone() || !(Duration > 0.0f) || !Map)
    {
        return false;
    }
    FOstraAICooldown& Entry = (*Map)[Identifier];
    Entry.Identifier = Identifier;
    const double Now = NowFor(Stub);
    // The result tells whether no cooldown was running before the call. With Now 10 and Duration
    // 5, an entry ending at 12 moves to 17 when adding and to 15 otherwise, both returning false;
    // one that ended at 8 moves to 15 and returns true.
    const bool bHadEnded = !(Entry.EndTime > Now);
    Entry.EndTime = (bAddToExisting && !bHadEnded ? Entry.EndTime : Now) + double(Duration);
    return bHadEnded;
}

bool UOstraAICooldownController::IsCooldownActive(const UOstraAIStub* Stub, FName Identifier) const
{
    if (Identifier.IsNone())
    {
        return false;
    }
    const double Now = NowFor(Stub);
    const FOstraAICooldown* Own = FindEntry(AgentCooldowns(Stub), Identifier);
    if (Own && Own->EndTime > Now)
    {
        return true;
    }
    const FOstraAICooldown* Global = FindEntry(&Cooldowns, Identifier);
    return Global && Global->EndTime > Now;
}

void UOstraAICounterController::AddToCounter(const UOstraAIStub* Stub, FName Identifier, bool bGlobal, int32 Delta)
{
    std::unordered_map<FName, FOstraAICounter>* Map = bGlobal ? &Counters : AgentCounters(Stub);
    if (Identifier.IsNone() || !Map)
    {
        return;
    }
    FOstraAICounter& Entry = (*Map)[Identifier];
    Entry.Identifier = Identifier;
    Entry.CurrentCounter += Delta;
}

void UOstraAICounterController::SetCounter(const UOstraAIStub* Stub, FName Identifier, bool bGlobal, int32 Value)
{
    std::unordered_map<FName, FOstraAICounter>* Map = bGlobal ? &Counters : AgentCounters(Stub);
    if (Identifier.IsNone() || !Map)
    {
        return;
    }
    FOstraAICounter& Entry = (*Map)[Identifier];
    Entry.Identifier = Identifier;
    Entry.CurrentCounter = Value;
}

const FOstraAICounter* UOstraAICounterController::FindCounter(const UOstraAIStub* Stub, FName Identifier) const
{
    if (Identifier.IsNone())
    {
        return nullptr;
    }
    const FOstraAICounter* Own = FindEntry(AgentCounters(Stub), Identifier);
    // The agent's entry wins even when its count is 0. The pointer refers into the map itself and
    // stays valid until that entry is erased, since growth of an unordered_map does not move its
    // elements.
    return Own ? Own : FindEntry(&Counters, Identifier);
}

int32 UOstraAICounterController::GetCounterValue(const UOstraAIStub* Stub, FName Identifier) const
{
    const FOstraAICounter* Entry = FindCounter(Stub, Identifier);
    return Entry ? Entry->CurrentCounter : 0;
}

void UOstraAICounterController::SetRandomCompareValue(const UOstraAIStub* Stub, FName Identifier, int32 Value)
{
    std::unordered_map<FName, FOstraAICounter>* Map = AgentCounters(Stub);
    if (Identifier.IsNone() || !Map)
    {
        return;
    }
    // Only the agent's board is written. The current count of an existing entry is left as it was.
    FOstraAICounter& Entry = (*Map)[Identifier];
    Entry.Identifier = Identifier;
    Entry.DrawnCounterValue = Value;
    Entry.bDrawn = true;
}

QS_IMPLEMENT_STRUCT(FOstraAICooldown, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Identifier);
    QS_PROPERTY(S, EndTime);
})
QS_IMPLEMENT_STRUCT(FOstraAICounter, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Identifier);
    QS_PROPERTY(S, CurrentCounter);
    QS_PROPERTY(S, DrawnCounterValue);
})
