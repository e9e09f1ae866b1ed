// Where the values come from before the player touches anything: the default table and the machine's defaults, the
// load of the player's save, the first-launch choices, and the fixed sequence that initialises the object; with the
// work the tick carries out for it (default video preset, culture change, map load).
#include "OstraBlueprintFunctionLibrary.h"
#include "OstraFramegenInit.h"
#include "OstraFramegenSettings.h"
#include "OstraGameUserSettings.h"
#include "OstraSettingsLog.h"
#include "OstraSettingsSave.h"
#include "Core/CommandLine.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/CoreDelegates.h"
#include "Core/Internationalization.h"
#include "Core/Math.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/RenderRecords.h"
#include "Framework/ShaderPipelineCache.h"

#include <algorithm>

namespace
{
using FInitStep = EOstraSettingsInitState;

// Read in GetDefaultSetting, where it sets two defaults in opposite directions: 0 gives v-sync 0
// and the frame limit 1, while 1 or any other non-zero value gives v-sync 1 and the limit 0. Both
// cases must test it alike, or a fresh profile could start with both on or both off.
TAutoConsoleVariable<int32> CVarDefaultVSyncFPSLimit("ov.settings.Default.VSyncFPSLimit", 1,
                                                     "Change the behavior of default FPS limit and vsync settings:\n"
                                                     "0 - VSync OFF & FPS Limit matches screen refresh rate\n"
                                                     "1 - VSync ON & FPS Limit disabled (unlimited FPS, Vsync clamps)");
// Consulted by RunDefaultVideoPresetRequest only while the settings initialise on a first launch.
// A request made after initialisation reaches the benchmark whatever this holds.
TAutoConsoleVariable<bool> CVarAutoBenchmarkOnFirstInit(
    "ov.settings.AutoBenchmarkOnFirstInit", false,
    "Change the behavior of the initial, one-time setup of settings, by allowing it to run the hardware benchmark automatically and set the initial "
    "quality based on the results.\nWhen disabled, the game is expected to call ApplyDefaultVideoPreset to run the benchmark from the UI.\n");

// The default video preset's hook is handed a request once until the request has run.
bool GDefaultVideoPresetHookHandedOver = false;

// Ids are the numeric values of EOstraSetting and are cast unchecked, in the order given.
// Renumbering the enum, for instance by inserting an entry in the middle, silently changes what
// the tables written with ids hold.
std::vector<EOstraSetting> SettingList(std::initializer_list<int> Ids)
{
    std::vector<EOstraSetting> Result;
    for (int Id : Ids)
    {
        Result.push_back(EOstraSetting(Id));
    }
    return Result;
}

// Both ends are included: 54 to 60 gives seven settings. A first id above the last gives an empty
// list.
std::vector<EOstraSetting> SettingSpan(int First, int Last)
{
    std::vector<EOstraSetting> Result;
    for (int Id = First; Id <= Last; ++Id)
    {
        Result.push_back(EOstraSetting(Id));
    }
    return Result;
}
} // namespace

// --- defaults ---

bool UOstraGameUserSettings::GetDefaultSetting(EOstraSetting InSetting, float& OutSettingValue) const
{
    using S = EOstraSetting;
    // These cases answer before the table is looked at, so the entries BuildDefaultSettings writes
    // for the same settings, such as 0 for the window mode or the frame rate, do not come out of
    // this method. Change such a default here, not in the table.
    switch (InSetting)
    {
    case S::Invalid:
    case S::MAX: return false;
    case S::Video_Display_WindowMode: OutSettingValue = float(EWindowMode::WindowedFullscreen); return true;
    case S::Video_Display_Resolution:
    {
        // The value is a position in the supported list, not a size: a desktop resolution found
        // fourth gives 3. It holds only for as long as the list keeps its order and content.
        const std::vector<FIntPoint> Resolutions = GetSupportedResolutions();
        const auto Desktop = std::find(Resolutions.begin(), Resolutions.end(), GetDesktopResolution());
        if (Desktop == Resolutions.end())
        {
            // Failure means there is no default at all. LoadSettingsFromSave then fills a gap in a
            // save with 0, the first resolution in the list, while InitializeSettings leaves the
            // setting out of its initial values.
            return false;
        }
        OutSettingValue = float(Desktop - Resolutions.begin());
        return true;
    }
    // The display's refresh rate, but at least 60: a 144 Hz display gives 144, and one reporting
    // 30 or 0 gives 60.
    case S::Video_Display_FPS: OutSettingValue = float(std::max(FRenderRecords::DesktopDisplay().RefreshRate, 60)); return true;
    case S::Video_Display_VSync: OutSettingValue = CVarDefaultVSyncFPSLimit.GetValueOnGameThread() != 0 ? 1.0f : 0.0f; return true;
    case S::Video_Display_LimitFramerate: OutSettingValue = CVarDefaultVSyncFPSLimit.GetValueOnGameThread() != 0 ? 0.0f : 1.0f; return true;
    case S::Game_Language_Audio: OutSettingValue = float(DefaultLanguageIndex(EOstraLanguageType::Audio)); return true;
    case S::Game_Language_Text: OutSettingValue = float(DefaultLanguageIndex(EOstraLanguageType::Text)); return true;
    default: break;
    }
    const auto It = DefaultSettings.find(InSetting);
    if (!IsSettingValid(InSetting) || It == DefaultSettings.end())
    {
        return false;
    }
    OutSettingValue = It->second;
    return true;
}

// A stored value wins, and the default is asked for only when GetSetting fails. With false, the
// output must not be relied on.
bool UOstraGameUserSettings::GetInitialSetting(EOstraSetting InSetting, float& OutSettingValue) const
{
    return IsSettingValid(InSetting) && (GetSetting(InSetting, OutSettingValue) || GetDefaultSetting(InSetting, OutSettingValue));
}

// --- the tables built at the start ---

void UOstraGameUserSettings::BuildSettingGroups()
{
    // Membership is decided by this table only, never by a setting's name.
    using G = EOstraSettingGroup;
    // Ids 1 to 97 each stand in exactly one group, and a new setting needs a place here too.
    // Neighbouring ids need not share a group: 86 belongs to Game_Accessibility although 85 and 87
    // are in Game_Interface. Groups with no settings keep an empty entry, so a lookup still finds
    // them.
    SettingsByGroup = {
        {G::Audio_Volume, SettingList({1, 2, 3, 4, 5, 6, 7})},
        {G::Audio_Settings, SettingList({8, 9, 10, 11, 12})},
        {G::Video_Display, SettingList({15, 16, 17, 18, 19, 20, 21, 22, 23, 13, 14})},
        {G::Video_Upscaler, SettingList({28, 29, 24, 27, 26, 25})},
        {G::Video_Framegen, SettingList({30, 31})},
        {G::Video_Quality, SettingSpan(32, 45)},
        {G::Video_PostProcess, SettingList({46, 47, 48, 49, 50})},
        {G::Controls_System, SettingList({51, 52, 53})},
        {G::Controls_Game, {}},
        {G::Controls_KeyBindings, {}},
        {G::Controls_Controller, SettingSpan(54, 60)},
        {G::Game_Accessibility, SettingList({61, 62, 86})},
        {G::Game_Difficulty, SettingSpan(63, 78)},
        {G::Game_Gameplay, {}},
        {G::Game_Interface, SettingList({81, 82, 83, 84, 85, 87, 88, 89, 90, 79, 80})},
        {G::Game_UserInterface, SettingList({91, 92, 93, 94})},
        {G::Game_Language, SettingList({95, 96})},
        {G::System, SettingList({97})},
    };
}

// Fills whole id ranges first and the named settings after them, so a named entry would replace a
// range's value for the same setting. GetDefaultSetting fails for a setting that has neither an
// entry here nor a case of its own there.
void UOstraGameUserSettings::BuildDefaultSettings()
{
    using S = EOstraSetting;
    DefaultSettings.clear();
    for (int32 Id = 1; Id <= 7; ++Id)
    {
        DefaultSettings[S(Id)] = 100.0f;
    }
    for (int32 Id = 24; Id <= 29; ++Id)
    {
        DefaultSettings[S(Id)] = -1.0f; // no upscaler chosen yet
    }
    for (int32 Id = 32; Id <= 45; ++Id)
    {
        DefaultSettings[S(Id)] = 0.0f;
    }
    for (int32 Id = 64; Id <= 68; ++Id)
    {
        DefaultSettings[S(Id)] = 1.0f; // the activity markers
    }
    const std::pair<S, float> Others[] = {
        {S::Audio_Settings_Quality, 0}, {S::Audio_Settings_PlayInBackground, 0}, {S::Audio_Settings_Mute, 0}, {S::Audio_Settings_AudioDevice, 0},
        {S::Audio_Settings_AudioMix, 0}, {S::Video_Accessibility_ColorblindMode, 0}, {S::Video_Accessibility_ColorblindSeverity, 5},
        {S::Video_Display_WindowMode, 0}, {S::Video_Display_DisplayNum, 0}, {S::Video_Display_Resolution, 0}, {S::Video_Display_RenderAPI, 0},
        {S::Video_Display_LimitFramerate, 1}, {S::Video_Display_FPS, 0}, {S::Video_Display_VSync, 0}, {S::Video_Display_Gamma, 2.2f},
        {S::Video_Display_HDR, 0}, {S::Video_Framegen_Provider, 0}, {S::Video_Framegen_Mode, 0}, {S::Video_PostProcess_MotionBlur, 0},
        {S::Video_PostProcess_Bloom, 1}, {S::Video_PostProcess_LensFlare, 1}, {S::Video_PostProcess_ChromaticAberration, 0},
        {S::Video_PostProcess_DepthOfField, 1}, {S::Controls_System_InvertX, 0}, {S::Controls_System_InvertY, 0},
        {S::Controls_System_MouseSensitivity, 1}, {S::Controls_Controller_LayoutPreset, 0}, {S::Controls_Controller_SticksLayout, 0},
        {S::Controls_Controller_ShouldersLayout, 0}, {S::Controls_Controller_TriggersLayout, 0}, {S::Controls_Controller_Vibration, 1},
        {S::Controls_Controller_Sensitivity, 1}, {S::Controls_Controller_Deadzone, 5}, {S::Game_Accessibility_ShowFinishers, 1},
        {S::Game_Accessibility_SlowMotionWhenBlocking, 1}, {S::Game_Accessibility_CameraShakes, 1}, {S::Game_Difficulty_DifficultyLevel, 1},
        {S::Game_Difficulty_BloodStarving, 0}, {S::Game_Difficulty_Combat, 1}, {S::Game_Difficulty_CombatAction, 1},
        {S::Game_Difficulty_CombatDirectionMarkers, 1}, {S::Game_Difficulty_CombatAutoBlock, 0},
        {S::Game_Difficulty_AllowInventoryConsumptionDuringCombat, 0}, {S::Game_Difficulty_CombatInstantCombos, 1}, {S::Game_Difficulty_SaveGame, 0},
        {S::Game_Difficulty_TimeLimit, 0}, {S::Game_Difficulty_QuestGuidance, 0}, {S::Game_Interface_SubtitleSize, 1},
        {S::Game_Interface_SubtitleType, 2}, {S::Game_Interface_Tutorials, 1}, {S::Game_Interface_Cinematics, 0},
        {S::Game_Interface_PauseInBackground, 0}, {S::Game_Interface_ExplorationCameraDistance, 1}, {S::Game_Interface_CombatCameraDistance, 2},
        {S::Game_Interface_TrackedObjectiveDisplay, 0}, {S::Game_Interface_DamageIndicatorDisplay, 1}, {S::Game_Interface_PlayIntroVideoOnStart, 1},
        {S::Game_Interface_TimeCostProximityIndicator, 1}, {S::Game_UserInterface_Scale, 1}, {S::Game_UserInterface_Opacity, 1},
        {S::Game_UserInterface_Visibility, 1}, {S::Game_UserInterface_CursorScale, 1}, {S::Game_Language_Audio, 0}, {S::Game_Language_Text, 0},
        {S::System_ConfirmedEULA, 0},
    };
    for (const auto& [Setting, Value] : Others)
    {
        DefaultSettings[Setting] = Value;
    }
    // The console tables are full copies with two values changed, so they must be taken once the
    // base table is complete. An entry added to DefaultSettings below this point would be missing
    // from both.
    DefaultSettingsXSX = DefaultSettings;
    DefaultSettingsPS5 = DefaultSettings;
    for (std::map<EOstraSetting, float>* Console : {&DefaultSettingsXSX, &DefaultSettingsPS5})
    {
        (*Console)[S::Video_Display_FPS] = 30.0f;
        (*Console)[S::Video_Display_LimitFramerate] = 1.0f;
    }
}

void UOstraGameUserSettings::BuildEngineApplySettings()
{
    SettingsRequiringEngineApply.clear();
    // This is a hand-kept list and not the quality group: of ids 32 to 45 it leaves out 43 and 45.
    // A setting added to a group does not join it by itself.
    for (int32 Id : {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 44, 19, 20, 21, 30, 31})
    {
        SettingsRequiringEngineApply.insert(EOstraSetting(Id));
    }
}

// The set is left empty, so no setting is marked here as needing a restart.
void UOstraGameUserSettings::BuildEngineRestartSettings() { SettingsRequiringEngineRestart.clear(); }

// Off and multiplier 0 are set before the configuration is read, so they remain for whatever the
// file does not supply. The file has to be in the configuration cache before LoadConfig looks
// there. CommitFramegenSettings later writes the committed provider and multiplier into this same
// object and saves it.
void UOstraGameUserSettings::CreateFramegenSettings()
{
    FramegenSettings = NewObject<UOstraFramegenSettings>(this);
    FramegenSettings->Provider = 0;
    FramegenSettings->Mode = 0;
    FConfigCache::Get().LoadFile(OstraFramegen::ConfigFile);
    FramegenSettings->LoadConfig();
}

// --- the initialisation sequence ---

void UOstraGameUserSettings::BeginInitialization() { BuildStaticTables(); }

void UOstraGameUserSettings::BuildStaticTables()
{
    // Every process of this platform runs the game (there is no editor or commandlet to skip).
    if (FParse::Param(FCommandLine::Get(), "nullrhi") || !InitializationState.Has(FInitStep::NotStarted))
    {
        // With nullrhi the state stays at NotStarted and no table is built. On a later call
        // NotStarted is already gone, so the tables are built and the load is started only once.
        return;
    }
    // The state must be Loading before the save is asked for, because LoadSettingsFromSave returns
    // without reading anything in any other state.
    InitializationState.Remove(FInitStep::NotStarted).Add(FInitStep::Loading);
    BuildSettingGroups();
    BuildDefaultSettings();
    BuildEngineApplySettings();
    BuildEngineRestartSettings();
    BuildPresets();
    CreateFramegenSettings();
    // Has to be known before the load below. With a player present and the engine already started,
    // the load runs straight through FinishSettingsLoad and InitializeSettings to
    // ModifyInitialSettings, which tests this value.
    FramegenKind = OstraFramegen::ReadFramegenProvider();
    const UEngine* Engine = GetTypedOuter<UEngine>();
    UGameInstance* GameInstance = Engine ? Engine->GameInstance : nullptr;
    if (!GameInstance)
    {
        return;
    }
    // The save belongs to a local player. If one exists, the load runs at once; otherwise it waits
    // for the event that announces the first one added, and the state stays at Loading until then.
    if (ULocalPlayer* Player = GameInstance->GetFirstGamePlayer())
    {
        LoadSettingsFromSave(Player);
        return;
    }
    LocalPlayerAddedHandle = GameInstance->OnLocalPlayerAddedEvent.AddUObject(this, &UOstraGameUserSettings::LoadSettingsFromSave);
}

void UOstraGameUserSettings::LoadSettingsFromSave(ULocalPlayer* InLocalPlayer)
{
    // The handle is valid only when the load was left to the player event. Unbinding it keeps a
    // second local player from starting another load, and the state test below turns away a call
    // that comes after loading has finished.
    if (LocalPlayerAddedHandle.IsValid())
    {
        if (const UEngine* Engine = GetTypedOuter<UEngine>(); Engine && Engine->GameInstance)
        {
            Engine->GameInstance->OnLocalPlayerAddedEvent.Remove(LocalPlayerAddedHandle);
        }
        LocalPlayerAddedHandle.Reset();
    }
    if (!InitializationState.Has(FInitStep::Loading))
    {
        return;
    }
    SettingsSave = Cast<UOstraSettingsSave>(
        ULocalPlayerSaveGame::LoadOrCreateSaveGameForLocalPlayer(UOstraSettingsSave::StaticClass(), InLocalPlayer, SettingsSaveSlotName));
    if (SettingsSave)
    {
        // Kept as long as the settings are.
        SettingsSave->Rename(nullptr, this);
    }
    // A save that could not be loaded or created, or is of another class, leaves the map empty,
    // which FinishSettingsLoad treats as a first launch.
    CurrentSettings = SettingsSave ? SettingsSave->ReadSettings() : std::map<EOstraSetting, float>();
    // Counted before the gaps are filled, so it tells how many values the save really held: a save
    // with 90 values counts 90 even if defaults then complete the map.
    NumSettingsLoadedFromSave = int32(CurrentSettings.size());
    if (!CurrentSettings.empty() && !FParse::Param(FCommandLine::Get(), "ClearOstraSettings"))
    {
        // Completes a save that lacks some settings, such as one written before they were added.
        // An empty map must stay empty, since filling it would hide a first launch from
        // FinishSettingsLoad. With ClearOstraSettings the work is skipped because the map is
        // cleared there anyway.
        for (int32 Id = 1; Id < int32(EOstraSetting::MAX); ++Id)
        {
            float Default = 0.0f;
            if (!CurrentSettings.contains(EOstraSetting(Id)))
            {
                CurrentSettings[EOstraSetting(Id)] = GetDefaultSetting(EOstraSetting(Id), Default) ? Default : 0.0f;
            }
        }
    }
    FinishSettingsLoad();
}

void UOstraGameUserSettings::FinishSettingsLoad()
{
    // Clearing has to come before the emptiness test below: that is how the switch makes a player
    // with a save go through the first-launch branch.
    if (FParse::Param(FCommandLine::Get(), "ClearOstraSettings"))
    {
        CurrentSettings.clear();
        NumSettingsLoadedFromSave = 0;
    }
    // Keeps the answer after InitializeSettings has removed the FirstLaunch flag.
    bWasInitFirst = CurrentSettings.empty();
    InitializationState.Remove(FInitStep::Loading).Add(bWasInitFirst ? FInitStep::FirstLaunch : FInitStep::LoadedSaved);
    // Bound before any value is applied, so a culture change raised while InitializeSettings runs
    // is also announced and leaves its pending flag.
    CultureChangedHandle = FInternationalization::OnCultureChanged().AddUObject(this, &UOstraGameUserSettings::NotifyPreCultureChange);
    const UEngine* Engine = GetTypedOuter<UEngine>();
    // Values are applied only after engine start-up is complete. If the load finished earlier,
    // HandleEngineStartupComplete picks the work up from the event.
    if (Engine && Engine->HasStartupCompleted())
    {
        InitializeSettings();
        return;
    }
    EngineStartupHandle = FCoreDelegates::OnEngineStartupComplete().AddUObject(this, &UOstraGameUserSettings::HandleEngineStartupComplete);
}

// Both events are reached through static functions and can outlive this object, so its bindings
// are taken off before the base class goes on with the destruction.
void UOstraGameUserSettings::BeginDestroy()
{
    FInternationalization::OnCultureChanged().Remove(CultureChangedHandle);
    FCoreDelegates::OnEngineStartupComplete().Remove(EngineStartupHandle);
    UGameUserSettings::BeginDestroy();
}

void UOstraGameUserSettings::HandleEngineStartupComplete()
{
    FCoreDelegates::OnEngineStartupComplete().Remove(EngineStartupHandle);
    EngineStartupHandle.Reset();
    InitializeSettings();
}

// Runs in a fixed order: collect a value for each setting, let ModifyInitialSettings correct them,
// apply them, take the first-launch or saved-settings branch, then drop the initialisation flags,
// confirm, check the display, save and announce. Moving a step can make a later one work on values
// that are not settled yet.
void UOstraGameUserSettings::InitializeSettings()
{
    InitializationState.Remove(FInitStep::InitializeOnTick);
    std::map<EOstraSetting, float> Initial;
    // All values are gathered before the first is applied, so a correction can look at several
    // settings together and no uncorrected value is applied on the way. A setting with neither a
    // stored value nor a default gets no entry.
    for (int32 Id = 1; Id < int32(EOstraSetting::MAX); ++Id)
    {
        float Value = 0.0f;
        if (GetSetting(EOstraSetting(Id), Value) || GetDefaultSetting(EOstraSetting(Id), Value))
        {
            Initial[EOstraSetting(Id)] = Value;
        }
    }
    const int32 Before = int32(Initial.size());
    ModifyInitialSettings(Initial);
    // Only the count is compared: 90 values before and 89 after reports 1 removed. An added entry
    // trips it too and reports a negative number, while swapping one setting for another would go
    // unnoticed.
    if (int32(Initial.size()) != Before)
    {
        QSFatalError(QS::Printf("Settings have been removed during ModifyInitialSettings(). There must always be an initial value for every setting. NumRemoved: %d",
                                Before - int32(Initial.size())));
    }
    // Still initialising: each value is written and applied as it is.
    for (const auto& [Setting, Value] : Initial)
    {
        SetSetting(Setting, Value, EOstraSettingChangeMode::ForcedChange);
    }
    if (IsFirstLaunch())
    {
        // The upscaler is chosen before the preset request runs. RunDefaultVideoPresetRequest
        // relies on the first-launch state, which is why the flags are removed only further down.
        ChooseFirstLaunchUpscalerDefaults();
        RunDefaultVideoPresetRequest();
    }
    else
    {
        PushStoredUpscaler();
        ApplyNonResolutionSettings();
        RefreshShaderPipelineUsageMask();
    }
    // Every cinematic rule in its state outside cinematics.
    CinematicModeFinished();
    // Up to here the state still tells a first launch from a loaded save, and
    // RunDefaultVideoPresetRequest decides by it. Removing the flags earlier would change the path
    // it takes.
    InitializationState.Remove({FInitStep::FirstLaunch, FInitStep::LoadedSaved});
    ConfirmSettings(false);
    VerifyWindowModeAndResolution();
    // The dynamic-resolution check after the display's values: until the engine application exists.
    SaveSettings();
    if (UEngine* Engine = GetTypedOuter<UEngine>())
    {
        MapLoadedHandle = Engine->OnPostLoadMap.AddUObject(this, &UOstraGameUserSettings::HandleMapLoaded);
    }
    // Announced last, so listeners find the settings applied, confirmed and handed to
    // SaveSettings. Native listeners hear of it before the others.
    OnGameUserSettingsInitializedNative.Broadcast();
    OnGameUserSettingsInitialized.Broadcast();
}

void UOstraGameUserSettings::ModifyInitialSettings(std::map<EOstraSetting, float>& InOutInitialSettings)
{
    using S = EOstraSetting;
    // Frame interpolation works with FidelityFX upscaling: a technology not offered here becomes FSR.
    if (FramegenKind != 1)
    {
        return;
    }
    const auto Technology = InOutInitialSettings.find(S::Video_Upscaler_Technology);
    const auto& Offered = GetUpscalerTechnologies();
    // Stored values are floats and are truncated before the comparison with the offered entries.
    // The table's default of -1 counts as offered only if an entry carries -1 itself.
    const bool bOffered = Technology != InOutInitialSettings.end() &&
                          std::any_of(Offered.begin(), Offered.end(), [Value = FMath::TruncToInt32(Technology->second)](const FOstraUpscalerTechnologyEntry& Entry) {
                              return Entry.Value == Value;
                          });
    if (bOffered)
    {
        return;
    }
    // The same value goes to FSR's own mode and to the general mode, so the two agree once the
    // technology has become FSR.
    const float FSRBalanced = float(GetModeValue(EOstraUpscalerType::FSR, EOstraUpscalerMode::Balanced));
    for (const auto& [Setting, Value] : {std::pair{S::Video_Upscaler_Technology, float(GetTechnologyValue(EOstraUpscalerType::FSR))},
                                         std::pair{S::Video_Upscaler_FSR_Mode, FSRBalanced}, std::pair{S::Video_Upscaler_Mode, FSRBalanced}})
    {
        // Changed in place, never added: the number of initial values is fixed.
        if (const auto It = InOutInitialSettings.find(Setting); It != InOutInitialSettings.end())
        {
            It->second = Value;
        }
    }
}

// --- first launch ---

void UOstraGameUserSettings::ChooseFirstLaunchUpscalerDefaults()
{
    using S = EOstraSetting;
    using T = EOstraUpscalerType;
    constexpr EOstraUpscalerMode Balanced = EOstraUpscalerMode::Balanced;
    // These values go straight into the map without passing through SetSetting. Each technology
    // gets its own Balanced value, so a later change of technology finds a mode already stored,
    // and the single apply call at the end covers the technology chosen now.
    CurrentSettings[S::Video_Upscaler_DLSS_Mode] = float(GetModeValue(T::DLSS, Balanced));
    CurrentSettings[S::Video_Upscaler_FSR_Mode] = float(GetModeValue(T::FSR, Balanced));
    CurrentSettings[S::Video_Upscaler_TSR_Mode] = float(GetModeValue(T::TSR, Balanced));
    CurrentSettings[S::Video_Upscaler_XeSS_Mode] = float(GetModeValue(T::XeSS, Balanced));
    constexpr uint32 IntelVendorId = 32902;
    // The vendor is tested first, so an Intel adapter gets XeSS without DLSS being considered.
    // Others get DLSS where it is supported and FSR where it is not. TSR receives a stored mode
    // above but is not picked here.
    const T Technology = GRHIVendorId == IntelVendorId ? T::XeSS : IsDLSSSupported() ? T::DLSS : T::FSR;
    CurrentSettings[S::Video_Upscaler_Technology] = float(GetTechnologyValue(Technology));
    CurrentSettings[S::Video_Upscaler_Mode] = float(GetModeValue(Technology, Balanced));
    ApplyUpscalerSettings(Technology, Balanced);
}

void UOstraGameUserSettings::PushStoredUpscaler()
{
    float Technology = 0.0f;
    float Mode = 0.0f;
    if (GetSetting(EOstraSetting::Video_Upscaler_Technology, Technology) && GetSetting(EOstraSetting::Video_Upscaler_Mode, Mode))
    {
        // A mode value means something only together with its technology, so the type is worked
        // out first and then used to read the mode. If either setting cannot be read, nothing is
        // applied.
        const EOstraUpscalerType Type = TechnologyValueToType(Technology);
        ApplyUpscalerSettings(Type, ModeValueToMode(Type, Mode));
    }
}

void UOstraGameUserSettings::RefreshShaderPipelineUsageMask()
{
    // One bit for the shader quality level in use, the levels above Epic sharing Epic's.
    float Shading = 0.0f;
    // The result is not checked because the value starts at 0: a failed read selects the lowest
    // level. Level 2 gives the mask 4, and level 5 is held to 4 and gives 16.
    GetSetting(EOstraSetting::Video_Quality_Shading, Shading);
    const int32 Level = std::clamp(SettingValueToInteger(EOstraSetting::Video_Quality_Shading, Shading), 0, 4);
    FShaderPipelineCache::SetGameUsageMask(uint64(1) << Level);
}

// --- the default video preset ---

void UOstraGameUserSettings::RequestApplyDefaultVideoPreset()
{
    // Removing BenchmarkRunning is also how a hook that has taken a request over hands it back.
    // The next TickDefaultVideoPreset then finds the hook already served and runs the request
    // itself.
    InitializationState.Add(FInitStep::DefaultVideoPresetRequested).Remove(FInitStep::BenchmarkRunning);
}

void UOstraGameUserSettings::TickDefaultVideoPreset()
{
    if (DefaultVideoPresetHook.IsBound() && !GDefaultVideoPresetHookHandedOver)
    {
        // Set before the hook is called, so a hook that calls RequestApplyDefaultVideoPreset from
        // inside the call can clear it again, and the request then runs in this same pass. Set
        // afterwards, it would wipe out that answer.
        InitializationState.Add(FInitStep::BenchmarkRunning);
        GDefaultVideoPresetHookHandedOver = true;
        DefaultVideoPresetHook.Execute();
    }
    // While the hook holds the request, nothing happens here from one call to the next. Without a
    // bound hook the flag is not set here and the request runs directly. The hand-over mark is
    // then reset so that the next request is offered to the hook again.
    if (!InitializationState.Has(FInitStep::BenchmarkRunning))
    {
        RunDefaultVideoPresetRequest();
        GDefaultVideoPresetHookHandedOver = false;
    }
}

// Returns true when the Low preset was applied, false when initialisation skips the benchmark, and
// otherwise the benchmark's own result. Each way out clears the request flag, so a request that
// was skipped or failed is not repeated.
bool UOstraGameUserSettings::RunDefaultVideoPresetRequest()
{
    using P = EOstraPlatformType;
    if (UOstraBlueprintFunctionLibrary::IsCurrentPlatformType(P::PCHandheld) || UOstraBlueprintFunctionLibrary::IsCurrentPlatformType(P::SteamDeck))
    {
        ApplyVideoPreset(EOstraQuality::Low);
        InitializationState.Remove(FInitStep::DefaultVideoPresetRequested);
        return true;
    }
    // During initialisation the benchmark needs both a first launch and the console variable
    // switched on. With the variable at its default of false, a first launch on a desktop PC ends
    // here and keeps the values already applied.
    if (IsInitializing() && (!IsFirstLaunch() || !CVarAutoBenchmarkOnFirstInit.GetValueOnGameThread()))
    {
        InitializationState.Remove(FInitStep::DefaultVideoPresetRequested);
        return false;
    }
    const bool bResult = RunVideoBenchmark();
    InitializationState.Remove(FInitStep::DefaultVideoPresetRequested);
    return bResult;
}

// --- culture and map load ---

void UOstraGameUserSettings::NotifyPreCultureChange()
{
    // Leaves a mark for the second half of the notification, which NotifyPostCultureChange carries
    // out and then clears.
    InitializationState.Add(FInitStep::PostCultureChangePending);
    const EOstraLanguage Text = GetCurrentLanguage(EOstraLanguageType::Text);
    const EOstraLanguage Audio = GetCurrentLanguage(EOstraLanguageType::Audio);
    OnPreCultureChangedNative.Broadcast(Text, Audio);
    OnPreCultureChanged.Broadcast(Text, Audio);
}

void UOstraGameUserSettings::NotifyPostCultureChange()
{
    // The languages are read again instead of being kept from the first notification, because they
    // may differ by now.
    const EOstraLanguage Text = GetCurrentLanguage(EOstraLanguageType::Text);
    const EOstraLanguage Audio = GetCurrentLanguage(EOstraLanguageType::Audio);
    OnPostCultureChangedNative.Broadcast(Text, Audio);
    OnPostCultureChanged.Broadcast(Text, Audio);
    InitializationState.Remove(FInitStep::PostCultureChangePending);
}

// Only sets a flag and leaves the work to RefreshStreamingAfterMapLoad, so several maps loaded
// before that runs lead to a single refresh.
void UOstraGameUserSettings::HandleMapLoaded(UWorld*) { InitializationState.Add(FInitStep::MapLoadRefreshPending); }

void UOstraGameUserSettings::RefreshStreamingAfterMapLoad()
{
    // Setting overrides do not carry over to the next map: whatever needs one there has to
    // activate it again after this has run.
    DeactivateAllSettingOverrides();
    // The streaming pools are flushed for the new map here: until the engine application exists.
    InitializationState.Remove(FInitStep::MapLoadRefreshPending);
}
