/*
 * Unrolls the LogLines ring into reading order, starting from the entry at OldestIndex, and
 * exposes both debug classes to the property system.
 */
#include "ActorStubDebug.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UActorStubDebugLogLine, "Population", [](auto& C) {
    QS_PROPERTY(C, Severity);
    QS_PROPERTY(C, Line);
})
QS_IMPLEMENT_CLASS(UActorStubDebug, "Population", [](auto& C) {
    QS_PROPERTY(C, bShowLocation);
    QS_PROPERTY(C, LogLines);
})

std::vector<UActorStubDebugLogLine*> UActorStubDebug::GetLogLines() const
{
    // Clamped so both ranges stay valid. With five lines and OldestIndex 2, the order is 2, 3, 4,
    // 0, 1.
    const size_t Oldest = OldestIndex > 0 ? std::min(size_t(OldestIndex), LogLines.size()) : 0;
    std::vector<UActorStubDebugLogLine*> Lines;
    Lines.reserve(LogLines.size());
    Lines.insert(Lines.end(), LogLines.begin() + std::ptrdiff_t(Oldest), LogLines.end());
    Lines.insert(Lines.end(), LogLines.begin(), LogLines.begin() + std::ptrdiff_t(Oldest));
    return Lines;
}
