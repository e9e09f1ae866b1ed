#pragma once
// The frame-generation start-up: which back end may load, decided once per process before the renderer's
// plug-ins read their console variables. A change in the settings screen takes effect at the next start.
#include "Core/Delegate.h"

namespace OstraFramegen
{
inline constexpr const char* ConfigFile = "GameUserFramegen";
inline constexpr const char* SettingsSection = "/Script/OstraFramegenInitModule.OstraFramegenSettings";

// Reloads "GameUserFramegen" and answers 0 (none: a key missing, or any provider but 1 and 2), 1 (FidelityFX)
// or the Streamline mode's low byte times 256 plus 2. A value that is not a number reads 0.
int32 ReadFramegenProviderChoice();
// Reloads the file and answers its "Provider", 0 when missing or not a number.
int32 ReadFramegenProvider();
// Sets the variable as a game setting; one that nobody registered yet is registered with the value as its
// default, so that its owner finds the value in place when it declares it.
void SetOrPreregisterConsoleVariable(const char* Name, int32 Value);
// The whole start-up: the variables, ActiveFrameGenerationProvider, the mode applied once the engine has
// started, and a pending shader-cache clear turned into the command-line switch.
void RunFramegenStartup();
// The game settings' frame-generation mode routine, which the start-up calls with the Streamline mode once the
// engine has started. The settings module binds it (the settings build on this module, not it on them); unbound,
// the mode is not applied.
TDelegate<void(uint8 Mode)>& ApplyFramegenModeRoutine();
} // namespace OstraFramegen
