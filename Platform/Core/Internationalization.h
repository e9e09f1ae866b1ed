#pragma once
// The current culture ("en", "de-DE", ...): what texts and the game's language choices go by. Game thread only.
#include "Core/Delegate.h"

namespace FInternationalization
{
// "en" until something sets another.
const FString& GetCurrentCulture();
// Refuses an empty name.
bool SetCurrentCulture(std::string_view Name);
// Raised after the current culture became another one (a set to the same name raises nothing).
TMulticastDelegate<void()>& OnCultureChanged();
// The region of the current culture's locale ("DE" of "de-DE"), upper case; empty when the name has none.
FString GetCurrentRegion();
} // namespace FInternationalization
