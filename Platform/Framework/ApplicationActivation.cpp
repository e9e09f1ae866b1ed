/*
 * Keeps one process-wide flag, true at the start, and broadcasts its changes.
 */
#include "Framework/ApplicationActivation.h"

namespace
{
bool GApplicationActive = true;
} // namespace

bool FApplicationActivation::IsActive() { return GApplicationActive; }

void FApplicationActivation::SetActive(bool bActive)
{
    if (bActive == GApplicationActive)
    {
        return;
    }
    // Stored before the broadcast, so a listener that calls IsActive reads the new state.
    GApplicationActive = bActive;
    OnStateChanged().Broadcast(bActive);
}

TMulticastDelegate<void(bool bIsActive)>& FApplicationActivation::OnStateChanged()
{
    static TMulticastDelegate<void(bool)> Event;
    return Event;
}
