#pragma once
// The script libraries of the upscaler and frame-generation plug-ins, as one recording stand-in: there is no GPU, so
// what the machine supports is a record that tests set (UpscalerLibraryRecords), and every call the game makes is
// kept in it. Each plug-in reports nothing supported until told otherwise. The upscalers' console variables
// ("r.FidelityFX.FSR.Enabled", "r.FidelityFX.FSR.QualityMode") are declared here, as their plug-in declares them.
// Game thread.
#include "Object/BlueprintFunctionLibrary.h"

#include <map>
#include <optional>
#include <vector>

QS_ENUM(UDLSSMode, uint8, Off = 0, Auto = 1, DLAA = 2, UltraQuality = 3, Quality = 4, Balanced = 5, Performance = 6, UltraPerformance = 7)
QS_ENUM(EXeSSQualityMode, uint8, Off = 0, UltraPerformance = 1, Performance = 2, Balanced = 3, Quality = 4, UltraQuality = 5, UltraQualityPlus = 6,
        AntiAliasing = 7)
// The frame multiplier of DLSS frame generation.
QS_ENUM(EStreamlineDLSSGMode, uint8, Off = 0, Auto = 1, On2X = 2, On3X = 3, On4X = 4, On5X = 5, On6X = 6)
QS_ENUM(EStreamlineFeatureSupport, uint8, Supported = 0, NotSupported = 1)

struct FUpscalerLibraryRecords
{
    // DLSS: whether the machine runs it, and each mode it offers with its optimal screen percentage.
    bool bDLSSSupported = false;
    std::map<UDLSSMode, float> DLSSModes;
    // Every EnableDLSS call, in order.
    std::vector<bool> DLSSEnableCalls;
    std::vector<EXeSSQualityMode> XeSSQualityModeCalls;
    // DLSS frame generation: whether the machine runs it, the multipliers it offers, every mode set.
    bool bDLSSGSupported = false;
    std::vector<EStreamlineDLSSGMode> DLSSGModes;
    std::vector<EStreamlineDLSSGMode> DLSSGModeCalls;
};
// The machine and the calls; tests put it back with = FUpscalerLibraryRecords().
FUpscalerLibraryRecords& UpscalerLibraryRecords();

class UDLSSLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UDLSSLibrary, UBlueprintFunctionLibrary)
public:
    static bool IsDLSSSupported();
    static bool IsDLSSModeSupported(UDLSSMode Mode);
    // The screen percentage the mode renders at best; none for a mode the machine does not offer.
    static std::optional<float> GetOptimalScreenPercentage(UDLSSMode Mode);
    static void EnableDLSS(bool bEnabled);
    // The last EnableDLSS, false before any.
    static bool IsDLSSEnabled();
};

class UXeSSBlueprintLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UXeSSBlueprintLibrary, UBlueprintFunctionLibrary)
public:
    // Off switches XeSS off.
    static void SetXeSSQualityMode(EXeSSQualityMode Mode);
    // The last mode set, Off before any.
    static EXeSSQualityMode GetXeSSQualityMode();
};

class UStreamlineLibraryDLSSG : public UBlueprintFunctionLibrary
{
    QS_CLASS(UStreamlineLibraryDLSSG, UBlueprintFunctionLibrary)
public:
    static EStreamlineFeatureSupport QueryDLSSGSupport();
    static std::vector<EStreamlineDLSSGMode> GetSupportedDLSSGModes();
    static void SetDLSSGMode(EStreamlineDLSSGMode Mode);
    // The last mode set, Off before any.
    static EStreamlineDLSSGMode GetDLSSGMode();
};
