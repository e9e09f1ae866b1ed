/*
 * Counts how often a swing direction is repeated in a row, and picks from the offered finishers
 * those played the fewest times.
 */
#include "Components/PlayerCombatRecords.h"

#include <algorithm>
#include <climits>

void FPlayerAttackQueue::NotePerformed(EWeaponSwingDirection Direction)
{
    if (Direction == LastDirection)
    {
        ++SameDirectionRepeatCount;
    }
    else
    {
        // The swing that changes direction is not itself a repeat, so three equal swings after a
        // change leave the count at 2.
        SameDirectionRepeatCount = 0;
        LastDirection = Direction;
    }
}

std::vector<FGameplayTag> FPlayerFinisherState::LeastPlayed(const std::vector<FGameplayTag>& Offered) const
{
    const auto TimesPlayed = [this](const FGameplayTag& Id)
    {
        const auto Found = Played.find(Id);
        return Found != Played.end() ? Found->second : 0;
    };
    // An empty offer leaves this at INT32_MAX and gives an empty result.
    int32 Fewest = INT32_MAX;
    for (const FGameplayTag& Id : Offered)
    {
        Fewest = std::min(Fewest, TimesPlayed(Id));
    }
    std::vector<FGameplayTag> Candidates;
    for (const FGameplayTag& Id : Offered)
    {
        // Ties are all kept, in offered order: counts of 2, 0 and 0 return the last two.
        if (TimesPlayed(Id) == Fewest)
        {
            Candidates.push_back(Id);
        }
    }
    return Candidates;
}
