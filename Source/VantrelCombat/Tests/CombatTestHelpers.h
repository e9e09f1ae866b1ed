#pragma once
// Small helpers that several combat test files use in the same words. They live in a named namespace so that they
// never merge with a same-named helper of a library the tests link.
#include "Components/CombatComponentBase.h"
#include "Core/Math.h"
#include "Core/Random.h"
#include "Tags/GameplayTagContainer.h"

#include <cmath>
#include <utility>

namespace CombatTestHelpers
{
// A tag by name, as the tests ask for one.
inline FGameplayTag Tag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

inline bool IsFinite(const FVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }

// A seed whose first draw of the shared generator is the value.
inline uint32 SeedDrawing(int32 Value)
{
    for (uint32 Seed = 0;; ++Seed)
    {
        FMath::SRand(Seed);
        if (FMath::Rand() == Value)
        {
            return Seed;
        }
    }
}
// One of a fighter's activity times set, the others kept.
inline void SetActivityTime(UCombatComponentBase& Combat, float FCombatActivityTimes::*Time, float Seconds)
{
    FCombatActivityTimes Times = Combat.GetActivityTimes();
    Times.*Time = Seconds;
    Combat.SetActivityTimes(Times);
}
// One field of one of a fighter's records set, the others kept: the record is copied out and back whole.
template <class TRecord, class TField, class TValue>
void SetRecordField(UCombatComponentBase& Combat, const TRecord& (UCombatComponentBase::*Get)() const, void (UCombatComponentBase::*Set)(const TRecord&),
                    TField TRecord::*Field, TValue&& Value)
{
    TRecord Record = (Combat.*Get)();
    Record.*Field = std::forward<TValue>(Value);
    (Combat.*Set)(Record);
}
template <class TField, class TValue> void SetWindow(UCombatComponentBase& Combat, TField FCombatWindows::*Field, TValue&& Value)
{
    SetRecordField(Combat, &UCombatComponentBase::GetWindows, &UCombatComponentBase::SetWindows, Field, std::forward<TValue>(Value));
}
} // namespace CombatTestHelpers
