#pragma once
// Tag lookups the game AI's translations share.
#include "Tags/GameplayTagContainer.h"

namespace VantrelAI
{
// The first tag of Tags strictly below Parent; the empty tag without one.
inline FGameplayTag FirstTagUnder(const FGameplayTagContainer& Tags, const FGameplayTag& Parent)
{
    for (const FGameplayTag& Tag : Tags)
    {
        if (Tag != Parent && Tag.MatchesTag(Parent))
        {
            return Tag;
        }
    }
    return FGameplayTag();
}
} // namespace VantrelAI
