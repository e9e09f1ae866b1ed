#pragma once
// Small measures shared by the steps of the unified path analysis.
#include "Core/Math.h"
#include "Core/PlatformTime.h"

#include <cmath>
#include <tuple>
#include <utility>

namespace OstraRoadsUnified
{
inline double MillisecondsSince(double StartSeconds) { return (FPlatformTime::Seconds() - StartSeconds) * 1000.0; }

inline FVector SafeNormal2D(const FVector& Vector) { return Vector.GetSafeNormal2D(); }

// The analysis records are rebuilt every frame: a fresh record that keeps the named arrays' storage (emptied) makes
// a rebuild allocate only when it outgrows the last one.
template <typename TRecord, typename... TArrays>
void ResetKeepingStorage(TRecord& Record, TArrays TRecord::*... Arrays)
{
    std::tuple<TArrays...> Kept{std::move(Record.*Arrays)...};
    Record = TRecord();
    [&]<size_t... Index>(std::index_sequence<Index...>) {
        ((std::get<Index>(Kept).clear(), Record.*Arrays = std::move(std::get<Index>(Kept))), ...);
    }(std::index_sequence_for<TArrays...>());
}
} // namespace OstraRoadsUnified
