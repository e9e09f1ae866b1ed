#pragma once
// The attack ticket's rules as plain functions: whether the holder keeps the ticket, the random pick among waiting
// attackers and the ordered pick's comparison. The attacked character's combat component keeps the ticket state
// (holder, waiting list, parameters, times) and calls these in the distribution's order; they never call back into
// it, and every random value comes through the caller's Draw (uniform, 0 to 1), so the component decides what is
// drawn and when. Game thread.
#include "Core/CoreTypes.h"
#include "Object/WeakObjectPtr.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

class UObject;

// The ticket settings taken from the attacker that holds the ticket (seconds and chances 0 to 1).
struct FAttackTicketParameters
{
    float TicketChangeChance = 0.0f;
    float ChanceForRandomTicket = 0.0f;
    float TicketRefreshTime = 0.0f;
    float BlockTicketWhenAttackedWithoutTicketTime = 0.0f;
    float IfSomeoneCloserTicketChangeChance = 0.0f;
    float IfSomeoneCloserTicketRefreshTime = 0.0f;
    TWeakObjectPtr<UObject> EnemyConfig;
};

// What the holder of a ticket does when the distribution reconsiders it.
enum class EAttackTicketHolding : uint8
{
    // Its refresh time has not run out.
    KeepsUntilRefresh,
    // The draw went its way: it keeps the ticket, and the time of the change is noted.
    KeepsByChance,
    Releases,
};

struct FAttackTicketRules
{
    // The holder keeps the ticket for the refresh time (the shorter one when a waiting attacker stands closer), then
    // gives it up when one draw (asked only once the refresh time is over) is not above the change chance.
    static EAttackTicketHolding HolderHolding(const FAttackTicketParameters& Parameters, bool bSomeoneCloser, float Now, float LastTicketChangeTime,
                                              const std::function<float()>& Draw);
    // The random pick among Count waiting attackers: one draw against Chance; within it, a second draw picks one of
    // Count + 1 slots, the last meaning no pick. The slot, or none when the ordered pick decides.
    static std::optional<size_t> RandomPick(float Chance, size_t Count, const std::function<float()>& Draw);
    // The ordered pick's comparison of a candidate with the current choice over Count configured attributes: the
    // first attribute whose values (candidate, current) differ decides, the higher wins; equal throughout keeps the
    // current one. Values is asked no further than the deciding attribute.
    static bool Prefers(size_t Count, const std::function<std::pair<float, float>(size_t Attribute)>& Values);
};
