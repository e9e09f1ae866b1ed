/*
 * Answers the game's upscaler and frame-generation calls from one process-wide record: setters
 * append to call lists, getters return the last entry, and support queries read the fields that
 * describe the machine. Setters do not check support, so a mode the machine does not offer is
 * still recorded and then returned by its getter. The FSR console variables stand apart from the
 * record.
 */
#include "Framework/UpscalerLibraries.h"
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UDLSSLibrary, "Engine")
QS_IMPLEMENT_ABSTRACT_CLASS(UXeSSBlueprintLibrary, "Engine")
QS_IMPLEMENT_ABSTRACT_CLASS(UStreamlineLibraryDLSSG, "Engine")

namespace
{
TAutoConsoleVariable<int32> CVarFSREnabled("r.FidelityFX.FSR.Enabled", 0, "Whether the FSR upscaler replaces the built-in temporal upscaler: 0 off, 1 on.");
TAutoConsoleVariable<int32> CVarFSRQualityMode("r.FidelityFX.FSR.QualityMode", 1,
                                               "FSR upscaling mode: 0 native anti-aliasing, 1 quality, 2 balanced, 3 performance, 4 ultra performance.");
} // namespace

FUpscalerLibraryRecords& UpscalerLibraryRecords()
{
    // Built on first use and never freed, so the reference stays valid until the program ends.
    static auto* Records = new FUpscalerLibraryRecords;
    return *Records;
}

bool UDLSSLibrary::IsDLSSSupported() { return UpscalerLibraryRecords().bDLSSSupported; }

bool UDLSSLibrary::IsDLSSModeSupported(UDLSSMode Mode) { return IsDLSSSupported() && UpscalerLibraryRecords().DLSSModes.contains(Mode); }

std::optional<float> UDLSSLibrary::GetOptimalScreenPercentage(UDLSSMode Mode)
{
    const auto& Modes = UpscalerLibraryRecords().DLSSModes;
    const auto It = Modes.find(Mode);
    // The support flag counts as well as the table: with bDLSSSupported false the result is none
    // even for a mode that has an entry.
    return IsDLSSSupported() && It != Modes.end() ? std::optional<float>(It->second) : std::nullopt;
}

void UDLSSLibrary::EnableDLSS(bool bEnabled) { UpscalerLibraryRecords().DLSSEnableCalls.push_back(bEnabled); }

bool UDLSSLibrary::IsDLSSEnabled()
{
    const auto& Calls = UpscalerLibraryRecords().DLSSEnableCalls;
    return !Calls.empty() && Calls.back();
}

void UXeSSBlueprintLibrary::SetXeSSQualityMode(EXeSSQualityMode Mode) { UpscalerLibraryRecords().XeSSQualityModeCalls.push_back(Mode); }

EXeSSQualityMode UXeSSBlueprintLibrary::GetXeSSQualityMode()
{
    const auto& Calls = UpscalerLibraryRecords().XeSSQualityModeCalls;
    return Calls.empty() ? EXeSSQualityMode::Off : Calls.back();
}

EStreamlineFeatureSupport UStreamlineLibraryDLSSG::QueryDLSSGSupport()
{
    return UpscalerLibraryRecords().bDLSSGSupported ? EStreamlineFeatureSupport::Supported : EStreamlineFeatureSupport::NotSupported;
}

std::vector<EStreamlineDLSSGMode> UStreamlineLibraryDLSSG::GetSupportedDLSSGModes()
{
    // Without support the answer is a list holding just Off, not an empty one. With support the
    // recorded list is returned as it stands.
    return UpscalerLibraryRecords().bDLSSGSupported ? UpscalerLibraryRecords().DLSSGModes : std::vector<EStreamlineDLSSGMode>{EStreamlineDLSSGMode::Off};
}

void UStreamlineLibraryDLSSG::SetDLSSGMode(EStreamlineDLSSGMode Mode) { UpscalerLibraryRecords().DLSSGModeCalls.push_back(Mode); }

EStreamlineDLSSGMode UStreamlineLibraryDLSSG::GetDLSSGMode()
{
    const auto& Calls = UpscalerLibraryRecords().DLSSGModeCalls;
    return Calls.empty() ? EStreamlineDLSSGMode::Off : Calls.back();
}
