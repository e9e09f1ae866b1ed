/*
 * Keeps one process-wide multiplier in an atomic, so that threads can read and set it
 * concurrently.
 */
#include "Framework/ThreadHeartBeat.h"

#include <atomic>

namespace
{
std::atomic<double> GHeartBeatDurationMultiplier{1.0};
}

double FThreadHeartBeat::GetDurationMultiplier() { return GHeartBeatDurationMultiplier.load(); }
void FThreadHeartBeat::SetDurationMultiplier(double Multiplier) { GHeartBeatDurationMultiplier.store(Multiplier); }
