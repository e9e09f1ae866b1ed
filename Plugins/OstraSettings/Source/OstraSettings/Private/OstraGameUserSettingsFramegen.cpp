// Frame generation: which provider and multiplier the renderer runs with, the switch between providers over several
// frames, the variables each provider reads, the configuration file the next start's start-up reads, and the
// menus' choices and their availability.
#include "OstraFramegenInit.h"
#include "OstraFramegenSettings.h"
#include "OstraGameUserSettings.h"
#include "Core/ConsoleManager.h"
#include "Core/Math.h"
#include "Framework/Engine.h"
#include "Framework/GameViewportClient.h"
#include "Framework/RenderRecords.h"
#include "Framework/UpscalerLibraries.h"

#include <algorithm>

namespace
{
constexpr uint8 ProviderOff = 0;
constexpr uint8 ProviderFSR = 1;
constexpr uint8 ProviderDLSS = 2;
// Asks SelectDlssgMode for the multiplier off.
constexpr int32 DlssgModeOff = 128;

constexpr const char* StreamlineVariables[] = {"r.Streamline.Load.Latewarp", "r.Streamline.Load.DLSSG", "r.Streamline.Load.DeepDVC"};
constexpr const char* FidelityFXVariables[] = {"r.FidelityFX.FI.Enabled", "r.FidelityFX.FI.AllowAsyncWorkloads", "r.FidelityFX.FI.OverrideSwapChainDX12"};

// The renderer's code of a provider's back end (ActiveFrameGenerationProvider's).
uint8 RendererCode(uint8 Provider) { return Provider == ProviderFSR ? 2 : Provider == ProviderDLSS ? 1 : 0; }

// Every choice whose bits the availability holds.
void AddChoicesIfAvailable(std::initializer_list<FOstraSettingChoice> Choices, int32 Availability, std::vector<FOstraSettingChoice>& OutChoices)
{
    for (const FOstraSettingChoice& Choice : Choices)
    {
        if ((Choice.Value & Availability) == Choice.Value)
        {
            OutChoices.push_back(Choice);
        }
    }
}
} // namespace

std::optional<int32> UOstraGameUserSettings::GetProviderForFramegenChecks() const
{
    float Value = 0.0f;
    const bool bRead = IsSettingOverrideActive(EOstraSetting::Video_Framegen_Provider) ? GetBaseSetting(EOstraSetting::Video_Framegen_Provider, Value, true)
                                                                                       : GetSetting(EOstraSetting::Video_Framegen_Provider, Value);
    return bRead ? std::optional<int32>(SettingValueToInteger(EOstraSetting::Video_Framegen_Provider, Value)) : std::nullopt;
}

bool UOstraGameUserSettings::CanConfirmUpscalerFramegenSettings() const
{
    const std::optional<int32> Provider = GetProviderForFramegenChecks();
    if (!Provider)
    {
        return false;
    }
    EOstraUpscalerType Upscaler = EOstraUpscalerType::None;
    return *Provider != ProviderFSR || (GetBaseUpscalerType(Upscaler) && Upscaler != EOstraUpscalerType::None);
}

bool UOstraGameUserSettings::DoesSettingRequireFramegenApply(EOstraSetting InSetting) const
{
    using S = EOstraSetting;
    return InSetting == S::Video_Framegen_Provider || InSetting == S::Video_Framegen_Mode ||
           ((InSetting == S::Video_Display_LimitFramerate || InSetting == S::Video_Display_VSync) && ActiveFramegenProvider == ProviderDLSS);
}

int32 UOstraGameUserSettings::GetFramegenProviderAvailability()
{
    return 1 | (UStreamlineLibraryDLSSG::QueryDLSSGSupport() == EStreamlineFeatureSupport::Supported ? 2 : 0);
}

int32 UOstraGameUserSettings::GetFramegenModeAvailability(int32 InProvider)
{
    if (InProvider != ProviderDLSS)
    {
        return 0;
    }
    int32 Bits = 0;
    for (EStreamlineDLSSGMode Mode : UStreamlineLibraryDLSSG::GetSupportedDLSSGModes())
    {
        Bits |= Mode == EStreamlineDLSSGMode::On2X ? 1 : Mode == EStreamlineDLSSGMode::On3X ? 2 : Mode == EStreamlineDLSSGMode::On4X ? 4 : 0;
    }
    return Bits;
}

void UOstraGameUserSettings::GetFramegenProviderChoices(std::vector<FOstraSettingChoice>& OutChoices) const
{
    OutChoices.clear();
    AddChoicesIfAvailable({{0, "Option_Off"}, {1, "Option_Framegen_FSR"}, {2, "Option_Framegen_DLSS"}}, GetFramegenProviderAvailability(), OutChoices);
}

void UOstraGameUserSettings::GetFramegenModeChoices(std::vector<FOstraSettingChoice>& OutChoices) const
{
    OutChoices.clear();
    float Provider = 0.0f;
    if (GetBaseSetting(EOstraSetting::Video_Framegen_Provider, Provider, true))
    {
        AddChoicesIfAvailable({{0, "Option_Framegen_Auto"}, {1, "Option_Framegen_2X"}, {2, "Option_Framegen_3X"}, {4, "Option_Framegen_4X"}},
                              GetFramegenModeAvailability(SettingValueToInteger(EOstraSetting::Video_Framegen_Provider, Provider)), OutChoices);
    }
}

void UOstraGameUserSettings::SelectDlssgMode(int32 InMode)
{
    using G = EStreamlineDLSSGMode;
    std::vector<G> Candidates;
    if (InMode != DlssgModeOff && UStreamlineLibraryDLSSG::QueryDLSSGSupport() == EStreamlineFeatureSupport::Supported)
    {
        // A frame rate held by v-sync or a cap has room only for what the multiplier fills: the library's Auto
        // would not choose, so the highest multiplier is taken.
        const UEngine* Engine = GetTypedOuter<UEngine>();
        const bool bConstrained = bUseVSync || FrameRateLimit > 0.0f || (Engine && Engine->MaxFPS > 0.0f);
        switch (InMode)
        {
        case 0: Candidates = bConstrained ? std::vector<G>{G::On6X, G::On5X, G::On4X, G::On3X, G::On2X} : std::vector<G>{G::Auto}; break;
        case 16: Candidates = {G::On6X, G::On5X, G::On4X, G::On3X, G::On2X}; break;
        case 8: Candidates = {G::On5X, G::On4X, G::On3X, G::On2X}; break;
        case 4: Candidates = {G::On4X, G::On3X, G::On2X}; break;
        case 2: Candidates = {G::On3X, G::On2X}; break;
        case 1: Candidates = {G::On2X}; break;
        default: break;
        }
    }
    const std::vector<G> Supported = UStreamlineLibraryDLSSG::GetSupportedDLSSGModes();
    const auto Chosen = std::find_if(Candidates.begin(), Candidates.end(), [&Supported](G Mode) { return std::find(Supported.begin(), Supported.end(), Mode) != Supported.end(); });
    UStreamlineLibraryDLSSG::SetDLSSGMode(Chosen != Candidates.end() ? *Chosen : G::Off);
}

void UOstraGameUserSettings::ApplyFramegenSettings()
{
    float Provider = 0.0f;
    float Mode = 0.0f;
    if (!GetSetting(EOstraSetting::Video_Framegen_Provider, Provider) || !GetSetting(EOstraSetting::Video_Framegen_Mode, Mode))
    {
        return;
    }
    // Held to a byte: anything but 0 to 2 is refused by the switch.
    PendingFramegenProvider = uint8(std::clamp(FMath::TruncToInt32(Provider), 0, 255));
    PendingFramegenMode = uint8(std::clamp(FMath::TruncToInt32(Mode), 0, 255));
    if (PendingFramegenProvider == ActiveFramegenProvider)
    {
        if (ActiveFramegenProvider == ProviderDLSS)
        {
            SelectDlssgMode(PendingFramegenMode);
        }
        CommitFramegenSettings(true);
        return;
    }
    if (ActiveFramegenProvider == ProviderDLSS)
    {
        // DLSS frame generation stops before its swap chain goes.
        SelectDlssgMode(DlssgModeOff);
        FramegenSwitchFrame = GFrameCounter;
        FramegenSwitchState = 1;
        return;
    }
    SwitchFramegenProvider();
}

bool UOstraGameUserSettings::SwitchFramegenProvider()
{
    const UEngine* Engine = GetTypedOuter<UEngine>();
    if (!Engine || !Engine->GameViewport || !Engine->GameViewport->GetWindow() || PendingFramegenProvider > ProviderDLSS)
    {
        FramegenSwitchState = 0;
        return false;
    }
    const bool bDLSS = PendingFramegenProvider == ProviderDLSS;
    const bool bFSR = PendingFramegenProvider == ProviderFSR;
    // The ones switched off first, then the ones switched on.
    for (bool bOn : {false, true})
    {
        for (const char* Name : StreamlineVariables)
        {
            if (bDLSS == bOn)
            {
                SetFramegenBoolVariable(Name, bOn);
            }
        }
        for (const char* Name : FidelityFXVariables)
        {
            if (bFSR == bOn)
            {
                SetFramegenBoolVariable(Name, bOn);
            }
        }
    }
    if (!FRenderRecords::SwitchViewportFrameGeneration(RendererCode(PendingFramegenProvider)))
    {
        // The renderer keeps its provider, and the file the one it runs with.
        FramegenSwitchState = 0;
        return false;
    }
    if (bDLSS)
    {
        // The multiplier follows once the new swap chain runs.
        FramegenSwitchFrame = GFrameCounter;
        FramegenSwitchState = 2;
    }
    else
    {
        CommitFramegenSettings(true);
    }
    return true;
}

void UOstraGameUserSettings::CommitFramegenSettings(bool bSave)
{
    FramegenSwitchState = 0;
    if (!bSave)
    {
        return;
    }
    ActiveFramegenProvider = PendingFramegenProvider;
    if (FramegenSettings)
    {
        FramegenSettings->Provider = PendingFramegenProvider;
        FramegenSettings->Mode = PendingFramegenMode;
        FramegenSettings->SaveConfig();
    }
}

void UOstraGameUserSettings::SetFramegenBoolVariable(const char* InName, bool bValue) { OstraFramegen::SetOrPreregisterConsoleVariable(InName, bValue ? 1 : 0); }

// The provider switch, two engine frames between its steps:
//
//   idle (0) --apply, the provider in use--> multiplier (DLSS) and commit --> idle (0)
//   idle (0) --apply, DLSS in use, another asked for--> multiplier off --> waiting to switch (1)
//   idle (0) --apply, another in use--> switch --to DLSS--> waiting to commit (2)
//                                              --to FSR or off--> commit --> idle (0)
//   waiting to switch (1) --2 frames--> switch to FSR or off --> commit --> idle (0)
//   waiting to commit (2) --2 frames--> multiplier set, commit --> idle (0)
//   a switch the viewport or the renderer refuses --> idle (0), nothing committed
void UOstraGameUserSettings::TickFramegenSwitch()
{
    if (FramegenSwitchState == 0 || GFrameCounter < FramegenSwitchFrame + 2)
    {
        return;
    }
    if (FramegenSwitchState == 1)
    {
        SwitchFramegenProvider();
        return;
    }
    SelectDlssgMode(PendingFramegenMode);
    CommitFramegenSettings(true);
}
