#pragma once
// Whether the application is active (its window has the focus), and the event of each change. The platform's UI
// application reports the window's focus here; a test reports it by hand. Game thread only.
#include "Core/Delegate.h"

namespace FApplicationActivation
{
bool IsActive();
// Raises OnStateChanged when the state changes (setting the state it has raises nothing).
void SetActive(bool bActive);
TMulticastDelegate<void(bool bIsActive)>& OnStateChanged();
} // namespace FApplicationActivation
