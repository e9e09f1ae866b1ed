// Upscaling: the offered technologies and their modes as positions in lists built once per process, the conversions
// between setting values and technology or mode, the mode remembered per technology, and the engine's upscaler
// state (anti-aliasing method, screen percentage, the three upscalers).
#include "OstraGameUserSettings.h"
#include "Core/ConsoleManager.h"
#include "Core/Math.h"
#include "Core/StringUtils.h"
#include "Framework/UpscalerLibraries.h"
#include "Object/Class.h"

#include <algorithm>

namespace
{
using T = EOstraUpscalerType;
using M = EOstraUpscalerMode;

// The stored setting values are positions in these lists, so the order of the entries decides what
// a number means.
struct FOstraUpscalerTables
{
    bool bBuilt = false;
    std::vector<FOstraUpscalerTechnologyEntry> Technologies;
    std::map<EOstraUpscalerType, std::vector<FOstraUpscalerModeEntry>> Modes;
};

FOstraUpscalerTables& UpscalerTables()
{
    // Allocated once and never deleted, so references handed out are not cut off by static
    // destruction at exit.
    static auto* Tables = new FOstraUpscalerTables;
    if (!Tables->bBuilt)
    {
        Tables->bBuilt = true; // before the build, which reads the lists it makes
        UOstraGameUserSettings::BuildUpscalerTables();
    }
    return *Tables;
}

// The label is built from the enumerator's name: Quality gives Option_Upscaler_Mode_Quality.
// Renaming an enumerator changes the label with it.
FString UpscalerModeLabel(M Mode) { return "Option_Upscaler_Mode_" + StaticEnum<EOstraUpscalerMode>()->GetNameStringByValue(int64(Mode)); }

// The mode of each library for a mode of the settings.
UDLSSMode ToDLSSMode(M Mode)
{
    switch (Mode)
    {
    case M::DLAA: return UDLSSMode::DLAA;
    case M::UltraQuality: return UDLSSMode::UltraQuality;
    case M::Quality: return UDLSSMode::Quality;
    case M::Performance: return UDLSSMode::Performance;
    case M::UltraPerformance: return UDLSSMode::UltraPerformance;
    // Also takes the modes without a case here, such as NativeAA and UltraQualityPlus.
    default: return UDLSSMode::Balanced;
    }
}

int32 ToFSRQualityMode(M Mode)
{
    // These numbers go to the FSR console variable. They match the positions in the FSR list built
    // below, but nothing ties the two together, so reordering that list must not change them.
    // Modes without a case become 2, like Balanced.
    switch (Mode)
    {
    case M::NativeAA: return 0;
    case M::Quality: return 1;
    case M::Performance: return 3;
    case M::UltraPerformance: return 4;
    default: return 2;
    }
}

EXeSSQualityMode ToXeSSQualityMode(M Mode)
{
    switch (Mode)
    {
    case M::NativeAA: return EXeSSQualityMode::AntiAliasing;
    // The XeSS list does not offer DLAA, so this is reached only if a caller asks for that pair
    // directly.
    case M::DLAA: return EXeSSQualityMode::Off;
    case M::UltraQualityPlus: return EXeSSQualityMode::UltraQualityPlus;
    case M::UltraQuality: return EXeSSQualityMode::UltraQuality;
    case M::Quality: return EXeSSQualityMode::Quality;
    case M::Performance: return EXeSSQualityMode::Performance;
    case M::UltraPerformance: return EXeSSQualityMode::UltraPerformance;
    default: return EXeSSQualityMode::Balanced;
    }
}

// The setting that remembers the mode last used with each technology; none for None.
std::optional<EOstraSetting> RememberedUpscalerModeSetting(T Type)
{
    switch (Type)
    {
    case T::TSR: return EOstraSetting::Video_Upscaler_TSR_Mode;
    case T::DLSS: return EOstraSetting::Video_Upscaler_DLSS_Mode;
    case T::FSR: return EOstraSetting::Video_Upscaler_FSR_Mode;
    case T::XeSS: return EOstraSetting::Video_Upscaler_XeSS_Mode;
    default: return std::nullopt;
    }
}
} // namespace

// --- the lists ---

void UOstraGameUserSettings::BuildUpscalerTables()
{
    FOstraUpscalerTables& Tables = UpscalerTables();
    // Emptied first, so that a direct call rebuilds the lists instead of adding to them.
    // References to the former mode lists are no longer valid after this.
    Tables.Technologies.clear();
    Tables.Modes.clear();
    const auto MakeList = [](std::initializer_list<M> List) {
        std::vector<FOstraUpscalerModeEntry> Entries;
        for (M Mode : List)
        {
            // The size before the insertion is the new entry's position, which numbers the list
            // from 0 without gaps.
            Entries.push_back({int32(Entries.size()), Mode, UpscalerModeLabel(Mode)});
        }
        return Entries;
    };
    Tables.Modes[T::FSR] = MakeList({M::NativeAA, M::Quality, M::Balanced, M::Performance, M::UltraPerformance});
    Tables.Modes[T::XeSS] = MakeList({M::NativeAA, M::UltraQualityPlus, M::UltraQuality, M::Quality, M::Balanced, M::Performance, M::UltraPerformance});
    std::vector<FOstraUpscalerModeEntry>& DLSS = Tables.Modes[T::DLSS];
    for (M Mode : {M::DLAA, M::UltraQuality, M::Quality, M::Balanced, M::Performance, M::UltraPerformance})
    {
        // Unsupported modes are left out and the rest move up. If UltraQuality is missing, DLAA is
        // 0, Quality 1 and Balanced 2.
        if (UDLSSLibrary::IsDLSSModeSupported(ToDLSSMode(Mode)))
        {
            DLSS.push_back({int32(DLSS.size()), Mode, UpscalerModeLabel(Mode)});
        }
    }
    // None comes first, so it is position 0 and the fallback of the lookups that use the front of
    // the list.
    Tables.Technologies.push_back({0, T::None, "Option_Upscaler_None"});
    for (const auto& [Type, Label] : {std::pair{T::DLSS, "Option_Upscaler_DLSS"}, std::pair{T::FSR, "Option_Upscaler_FSR"}, std::pair{T::XeSS, "Option_Upscaler_XeSS"}})
    {
        // A technology without modes is not offered, which shifts those behind it: FSR is 2 when
        // DLSS is listed and 1 when it is not. A position therefore has a meaning only against
        // this process's list.
        if (!Tables.Modes[Type].empty())
        {
            Tables.Technologies.push_back({int32(Tables.Technologies.size()), Type, Label});
        }
    }
}

const std::vector<FOstraUpscalerTechnologyEntry>& UOstraGameUserSettings::GetUpscalerTechnologies() { return UpscalerTables().Technologies; }

const std::vector<FOstraUpscalerModeEntry>& UOstraGameUserSettings::GetUpscalerModes(EOstraUpscalerType InType)
{
    // An empty list that lasts, so a reference can be returned for types without modes, such as
    // None and TSR.
    static const std::vector<FOstraUpscalerModeEntry> None;
    const auto& Modes = UpscalerTables().Modes;
    const auto It = Modes.find(InType);
    return It != Modes.end() ? It->second : None;
}

// Drops the fraction before the search, so 1.9 finds position 1. An unknown position gives the
// first entry, None.
EOstraUpscalerType UOstraGameUserSettings::TechnologyValueToType(float InValue)
{
    const auto& List = GetUpscalerTechnologies();
    if (List.empty())
    {
        return T::None;
    }
    const int32 Value = FMath::TruncToInt32(InValue);
    const auto It = std::find_if(List.begin(), List.end(), [Value](const FOstraUpscalerTechnologyEntry& Entry) { return Entry.Value == Value; });
    return It != List.end() ? It->Type : List.front().Type;
}

// Compares exactly, unlike the technology lookup: 1.5 matches nothing and gives the first mode. A
// type without a list gives Balanced.
EOstraUpscalerMode UOstraGameUserSettings::ModeValueToMode(EOstraUpscalerType InType, float InValue)
{
    const auto& List = GetUpscalerModes(InType);
    if (List.empty())
    {
        return M::Balanced;
    }
    const auto It = std::find_if(List.begin(), List.end(), [InValue](const FOstraUpscalerModeEntry& Entry) { return float(Entry.Value) == InValue; });
    return It != List.end() ? It->Mode : List.front().Mode;
}

int32 UOstraGameUserSettings::GetTechnologyValue(EOstraUpscalerType InType)
{
    const auto& List = GetUpscalerTechnologies();
    const auto It = std::find_if(List.begin(), List.end(), [InType](const FOstraUpscalerTechnologyEntry& Entry) { return Entry.Type == InType; });
    return It != List.end() ? It->Value : List.empty() ? 0 : List.front().Value;
}

// A mode the technology does not offer gives the first position: UltraQuality for FSR returns 0,
// which is NativeAA.
int32 UOstraGameUserSettings::GetModeValue(EOstraUpscalerType InType, EOstraUpscalerMode InMode)
{
    const auto& List = GetUpscalerModes(InType);
    const auto It = std::find_if(List.begin(), List.end(), [InMode](const FOstraUpscalerModeEntry& Entry) { return Entry.Mode == InMode; });
    return It != List.end() ? It->Value : List.empty() ? 0 : List.front().Value;
}

bool UOstraGameUserSettings::IsDLSSSupported() { return UDLSSLibrary::IsDLSSSupported(); }

// Follows the value in effect, override included. Without a stored value Technology stays 0, which
// is None.
EOstraUpscalerType UOstraGameUserSettings::GetUpscalerType() const
{
    float Technology = 0.0f;
    GetSetting(EOstraSetting::Video_Upscaler_Technology, Technology);
    return TechnologyValueToType(Technology);
}

// Uses the player's own latest choice instead of an override's. Unlike TechnologyValueToType it
// reports an unknown position as false and does not fall back to None.
bool UOstraGameUserSettings::GetBaseUpscalerType(EOstraUpscalerType& OutType) const
{
    float Technology = 0.0f;
    if (!GetBaseSetting(EOstraSetting::Video_Upscaler_Technology, Technology, true))
    {
        return false;
    }
    const auto& List = GetUpscalerTechnologies();
    const int32 Value = FMath::TruncToInt32(Technology);
    const auto It = std::find_if(List.begin(), List.end(), [Value](const FOstraUpscalerTechnologyEntry& Entry) { return Entry.Value == Value; });
    if (It == List.end())
    {
        return false;
    }
    OutType = It->Type;
    return true;
}

// Leaves the list empty if the technology is unknown. None gets a single entry, so the menu still
// has something to show.
void UOstraGameUserSettings::GetUpscalerModeChoices(std::vector<FOstraSettingChoice>& OutChoices) const
{
    OutChoices.clear();
    EOstraUpscalerType Type = T::None;
    if (!GetBaseUpscalerType(Type))
    {
        return;
    }
    if (Type == T::None)
    {
        OutChoices.push_back({0, "Option_Upscaler_None"});
        return;
    }
    for (const FOstraUpscalerModeEntry& Entry : GetUpscalerModes(Type))
    {
        OutChoices.push_back({Entry.Value, Entry.Label});
    }
}

bool UOstraGameUserSettings::IsUpscalerModeChoiceEditable() const
{
    EOstraUpscalerType Type = T::None;
    return GetBaseUpscalerType(Type) && Type != T::None && (Type != T::DLSS || IsDLSSSupported());
}

// --- the modes remembered per technology ---

void UOstraGameUserSettings::KeepUpscalerModesInStep(EOstraSetting InSetting, float InValue)
{
    using S = EOstraSetting;
    // Written directly: these follow the change being made and raise no events of their own.
    if (InSetting == S::Video_Upscaler_Technology)
    {
        // The mode becomes the one remembered for the new technology: if FSR was last used with 3,
        // choosing FSR sets 3. InValue is used because the stored technology may still be the old
        // one. None has no remembered mode and gives 0.
        if (CurrentSettings.contains(S::Video_Upscaler_Mode))
        {
            const std::optional<EOstraSetting> Remembered = RememberedUpscalerModeSetting(TechnologyValueToType(InValue));
            float Mode = 0.0f;
            if (Remembered)
            {
                GetSetting(*Remembered, Mode);
            }
            CurrentSettings[S::Video_Upscaler_Mode] = Mode;
        }
        return;
    }
    // Any setting other than the technology is treated as a mode change. The whole number is
    // stored both as the current mode and as the remembered mode of the technology in use.
    const float Mode = float(FMath::TruncToInt32(InValue));
    float Technology = 0.0f;
    if (GetSetting(S::Video_Upscaler_Technology, Technology))
    {
        if (const std::optional<EOstraSetting> Remembered = RememberedUpscalerModeSetting(TechnologyValueToType(Technology)))
        {
            CurrentSettings[*Remembered] = Mode;
        }
    }
    CurrentSettings[S::Video_Upscaler_Mode] = Mode;
}

// Takes the mode from the one remembered for the technology, writes it back as the current mode
// without an event, and pushes both to the engine.
void UOstraGameUserSettings::RefreshUpscalerAfterConfirm()
{
    float Technology = 0.0f;
    GetSetting(EOstraSetting::Video_Upscaler_Technology, Technology);
    const EOstraUpscalerType Type = TechnologyValueToType(Technology);
    float Mode = 0.0f;
    if (const std::optional<EOstraSetting> Remembered = RememberedUpscalerModeSetting(Type))
    {
        GetSetting(*Remembered, Mode);
    }
    CurrentSettings[EOstraSetting::Video_Upscaler_Mode] = Mode;
    ApplyUpscalerSettings(Type, ModeValueToMode(Type, Mode));
}

void UOstraGameUserSettings::PushStoredUpscaler()
{
    float Technology = 0.0f;
    float Mode = 0.0f;
    // Pushes nothing unless both values are stored, so the engine's state is not replaced by
    // assumed zeros.
    if (GetSetting(EOstraSetting::Video_Upscaler_Technology, Technology) && GetSetting(EOstraSetting::Video_Upscaler_Mode, Mode))
    {
        const EOstraUpscalerType Type = TechnologyValueToType(Technology);
        ApplyUpscalerSettings(Type, ModeValueToMode(Type, Mode));
    }
}

// --- the engine's upscaler state ---

void UOstraGameUserSettings::TakeOverConsolePriority(IConsoleVariable& InVariable)
{
    // A value typed into the console outranks a game setting and would make the following Set
    // ineffective. Relabelling it as a game setting lets the new value through; other sources keep
    // their priority.
    if (InVariable.GetSetBy() == EConsoleSetBy::Console)
    {
        InVariable.SetSetBy(EConsoleSetBy::GameSetting);
    }
}

void UOstraGameUserSettings::SetGameSettingVariable(const char* InName, const FString& InValue, bool bTakeOver)
{
    IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(InName);
    // A variable that does not exist is passed over, so callers need not check whether an upscaler
    // has registered its variables.
    if (!Variable)
    {
        return;
    }
    if (bTakeOver)
    {
        TakeOverConsolePriority(*Variable);
    }
    Variable->Set(InValue, EConsoleSetBy::GameSetting);
}

void UOstraGameUserSettings::SetIntConsoleVariable(const char* InName, int32 InValue, bool bTakeOver)
{
    SetGameSettingVariable(InName, QS::Printf("%d", InValue), bTakeOver);
}

void UOstraGameUserSettings::SetScreenPercentage(float InPercentage, bool bTakeOver)
{
    SetGameSettingVariable("r.ScreenPercentage", QS::SanitizeFloat(InPercentage), bTakeOver);
}

void UOstraGameUserSettings::ApplyUpscalerSettings(EOstraUpscalerType InType, EOstraUpscalerMode InMode)
{
    // Every upscaler off first, so that only the chosen one runs. (The console's change handlers run as each
    // variable is set.)
    SetIntConsoleVariable("r.AntiAliasingMethod", 4, false);
    SetIntConsoleVariable("r.TemporalAA.Upsampling", 1, false);
    UDLSSLibrary::EnableDLSS(false);
    UXeSSBlueprintLibrary::SetXeSSQualityMode(EXeSSQualityMode::Off);
    // Takes over from the console, so FSR goes off here even if it was enabled by hand.
    SetIntConsoleVariable("r.FidelityFX.FSR.Enabled", 0, true);
    switch (InType)
    {
    // For an output 1920 pixels wide, Quality renders about 1600 and Performance about 1280. All
    // other modes use 74 percent.
    case T::TSR: SetScreenPercentage(InMode == M::Quality ? 83.333f : InMode == M::Performance ? 66.666f : 74.0f, false); break;
    case T::DLSS:
        // Without support nothing more is done, and the upscalers switched off above stay off.
        if (IsDLSSSupported())
        {
            if (InMode == M::DLAA)
            {
                SetScreenPercentage(100.0f, false);
            }
            else if (const std::optional<float> Optimal = UDLSSLibrary::GetOptimalScreenPercentage(ToDLSSMode(InMode)))
            {
                // If the library gives no percentage for the mode, the current one stays in place
                // and DLSS is enabled all the same.
                SetScreenPercentage(*Optimal, false);
            }
            UDLSSLibrary::EnableDLSS(true);
        }
        break;
    case T::FSR:
        // Set before FSR is enabled, because the change handlers run at once and would otherwise
        // start it with the previous quality mode.
        SetIntConsoleVariable("r.FidelityFX.FSR.QualityMode", ToFSRQualityMode(InMode), false);
        SetIntConsoleVariable("r.FidelityFX.FSR.Enabled", 1, true);
        break;
    case T::XeSS:
        SetIntConsoleVariable("r.TemporalAA.Upscaler", 1, false);
        UXeSSBlueprintLibrary::SetXeSSQualityMode(ToXeSSQualityMode(InMode));
        break;
    // Back to full resolution, with the console taken over so that a percentage typed there does
    // not remain without an upscaler.
    default: SetScreenPercentage(100.0f, true); break;
    }
}
