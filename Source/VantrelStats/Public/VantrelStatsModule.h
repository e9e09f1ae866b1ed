#pragma once
// The stats module. It is also an output device of the global log: while the stats code turns its capture on,
// it keeps the lines of the stats log category, for the stats code to read back (breakdowns of a computation).
#include "Core/Log.h"
#include "Core/ModuleManager.h"

#include <vector>

QS_DECLARE_LOG_CATEGORY(LogVantrelStats);

class FVantrelStatsModule : public IModuleInterface, public FOutputDevice
{
public:
    // The loaded module; null before the module is loaded.
    static FVantrelStatsModule* Get();
    ~FVantrelStatsModule() override { FLog::RemoveOutputDevice(this); }

    void StartupModule() override;
    void ShutdownModule() override;

    // Lines of LogVantrelStats only, as logged; verbosity plays no part.
    void Serialize(std::string_view Message, ELogVerbosity Verbosity, std::string_view Category) override;

    // Off at creation; nothing is kept while off.
    void SetCaptureEnabled(bool bEnabled) { bCaptureEnabled = bEnabled; }
    bool IsCaptureEnabled() const { return bCaptureEnabled; }
    // In the order logged, since creation or the last clearing.
    std::vector<FString> CapturedLines;

private:
    bool bCaptureEnabled = false;
};
