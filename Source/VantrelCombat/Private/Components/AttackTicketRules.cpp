/*
 * Decides whether an attack ticket stays with its holder and who is preferred next. Time and
 * random draws are passed in, so the rules hold no state.
 */
#include "Components/AttackTicketRules.h"

#include <algorithm>

EAttackTicketHolding FAttackTicketRules::HolderHolding(const FAttackTicketParameters& Parameters, bool bSomeoneCloser, float Now, float LastTicketChangeTime,
                                                      const std::function<float()>& Draw)
{
    const float RefreshTime = bSomeoneCloser ? Parameters.IfSomeoneCloserTicketRefreshTime : Parameters.TicketRefreshTime;
    if (Now < LastTicketChangeTime + RefreshTime)
    {
        return EAttackTicketHolding::KeepsUntilRefresh;
    }
    // Drawn only once the refresh time is over. A draw equal to the chance releases the ticket.
    const float R = Draw();
    const float ChangeChance = bSomeoneCloser ? Parameters.IfSomeoneCloserTicketChangeChance : Parameters.TicketChangeChance;
    return ChangeChance < R ? EAttackTicketHolding::KeepsByChance : EAttackTicketHolding::Releases;
}

std::optional<size_t> FAttackTicketRules::RandomPick(float Chance, size_t Count, const std::function<float()>& Draw)
{
    if (!(Draw() < Chance))
    {
        return std::nullopt;
    }
    // n + 1 slots, deliberately: the last one falls through to the ordered pick.
    const int32 Slots = int32(Count);
    // With 3 candidates, a draw of 0.5 gives slot 2, and 0.8 gives slot 3, which means no pick.
    // The minimum catches a draw of exactly 1.
    const int32 Slot = std::min(int32(Draw() * float(Slots + 1)), Slots);
    return Slot < Slots ? std::optional<size_t>(size_t(Slot)) : std::nullopt;
}

// The first attribute that differs decides; a full tie keeps the current one.
bool FAttackTicketRules::Prefers(size_t Count, const std::function<std::pair<float, float>(size_t Attribute)>& Values)
{
    for (size_t Index = 0; Index < Count; ++Index)
    {
        const auto [Candidate, Current] = Values(Index);
        if (Candidate != Current)
        {
            return Candidate > Current;
        }
    }
    return false;
}
