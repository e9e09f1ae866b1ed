#pragma once
// The game's user settings: every option is a setting named by an EOstraSetting and holding one float, organised in
// groups that the menus confirm, reset and list together. The object is the engine's single game-user-settings
// instance (GEngine->GetGameUserSettings()); the settings subsystem starts its initialisation once per process.
//
// Values live in six maps: the defaults, the current values (with unconfirmed changes and active overrides), the
// last confirmed value of every unconfirmed setting, and for an overridden setting the player's own value and a
// change of it not yet confirmed. Every write goes through SetSetting; each accepted change is handed to the engine
// and raises OnSettingChanged (the native event first, then the script event). Confirmed values are saved per
// player in the "OstraSettings" slot (UOstraSettingsSave).
//
// Initialisation (InitializationState): NotStarted -> BeginInitialization -> Loading (waits for the game instance's
// first local player) -> FirstLaunch or LoadedSaved (waits for the engine's start-up) -> InitializeSettings ->
// initialised. Until then every SetSetting writes directly, without unconfirmed bookkeeping, and nothing is saved.
// Work that other operations only request (engine apply, default video preset, culture change, map-load refresh,
// restart notice) runs on the object's own tick. Game thread only; operations report failure by their result.
#include "OstraSettingsTypes.h"
#include "Core/ConsoleManager.h"
#include "Core/EnumFlags.h"
#include "Core/ScriptDelegate.h"
#include "Framework/GameUserSettings.h"
#include "Framework/Tickable.h"

#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

class ULocalPlayer;
class UOstraFramegenSettings;
class UOstraSettingsSave;

// The values a setting can hold, both ends included.
struct FOstraSettingRange
{
    float Min = 0.0f;
    float Max = 0.0f;
};

// Where the initialisation stands and which deferred work the next tick runs.
enum class EOstraSettingsInitState : uint32
{
    None = 0,
    NotStarted = 1u << 0,
    Loading = 1u << 1,
    FirstLaunch = 1u << 2,
    LoadedSaved = 1u << 3,
    InitializeOnTick = 1u << 4,
    PostCultureChangePending = 1u << 6,
    VideoModeConfirmationPending = 1u << 7,
    EngineApplyPending = 1u << 8,
    ApplyingVideoPreset = 1u << 9,
    DefaultVideoPresetRequested = 1u << 10,
    MapLoadRefreshPending = 1u << 11,
    BenchmarkRunning = 1u << 12,
};

// A console variable under an override: what to give back when the override ends.
struct FOstraCVarOverrideData
{
    float OriginalCVarValue = 0.0f;
    EConsoleSetBy OriginalSetBy = EConsoleSetBy::Constructor;
};

// One offered upscaling technology or mode: its setting value (the position in its list) and its menu label key.
struct FOstraUpscalerTechnologyEntry
{
    int32 Value = 0;
    EOstraUpscalerType Type = EOstraUpscalerType::None;
    FString Label;
};
struct FOstraUpscalerModeEntry
{
    int32 Value = 0;
    EOstraUpscalerMode Mode = EOstraUpscalerMode::NativeAA;
    FString Label;
};

// Console-variable names compare without regard to letter case.
struct FOstraCVarNameLess
{
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const;
};

// A preset: settings and values, in the order a preview writes them.
using FOstraSettingPreset = std::vector<std::pair<EOstraSetting, float>>;

class UOstraGameUserSettings : public UGameUserSettings, public FTickableGameObject
{
    QS_CLASS(UOstraGameUserSettings, UGameUserSettings)
public:
    UOstraGameUserSettings();

    // --- identifiers and groups ---
    // Identifiers 1 to 97; Invalid and MAX are refused by every operation.
    static bool IsSettingValid(EOstraSetting InSetting);
    bool IsSettingFromSettingGroup(EOstraSetting InSetting, EOstraSettingGroup InSettingGroup) const;
    // The group's members in the order group operations visit them (empty for a group without a list).
    void GetSettingsForSettingGroup(EOstraSettingGroup InSettingGroup, std::vector<EOstraSetting>& OutSettings) const;
    static bool IsQualityValid(EOstraQuality InQuality);
    // Values 0..6 map to the quality (value truncated, plus one); others fail.
    static bool ConvertFloatToQuality(float InValue, EOstraQuality& OutQuality);
    static bool ConvertQualityToFloat(EOstraQuality InQuality, float& OutValue);
    // Values 0..5 map to the difficulty (value truncated); others fail.
    static bool ConvertFloatToDifficulty(float InValue, EOstraGameDifficulty& OutValue);

    // --- ranges: the checks where values enter (a save, a console line, a script) ---
    // What the setting's kind allows: booleans 0 to 1, volumes 0 to 100, qualities 0 to 3, the combat difficulties
    // Story to Nightmare, the camera distances their pickers' choices (exploration 0 to 1, combat 0 to 2). A setting
    // of no known kind takes any finite value until the settings rows exist.
    static FOstraSettingRange GetSettingRange(EOstraSetting InSetting);
    // A value as it enters: one that is not finite is refused (none), one outside the range is clamped into it, each
    // with a warning that names Source, the setting and the value.
    static std::optional<float> CheckSettingValue(EOstraSetting InSetting, float Value, std::string_view Source);
    // The value as an integer: truncated toward zero and held to the range (a NaN reads as 0 held to it). Every
    // integer reader of a setting converts through here.
    static int32 SettingValueToInteger(EOstraSetting InSetting, float Value);

    // --- reading ---
    // The current value (with unconfirmed changes and overrides); false for an invalid id or a missing value.
    bool GetSetting(EOstraSetting InSetting, float& OutSettingValue) const;
    // The player's own value: under an override its kept value (with bIncludeUnconfirmed, a change of it not yet
    // confirmed), otherwise the current value; without bIncludeUnconfirmed an unconfirmed setting answers its last
    // confirmed value.
    bool GetBaseSetting(EOstraSetting InSetting, float& OutSettingValue, bool bIncludeUnconfirmed) const;
    // True when the value's magnitude exceeds 1e-8.
    bool GetSettingAsBool(EOstraSetting InSetting, bool& OutSettingBool) const;
    bool GetSettingAsInt(EOstraSetting InSetting, int32& OutSettingInt) const;
    // Members of Game_Difficulty holding 0 to 5.
    bool GetSettingAsDifficulty(EOstraSetting InSetting, EOstraGameDifficulty& OutDifficulty) const;
    // Game_Language_Audio and Game_Language_Text only.
    bool GetSettingAsLanguage(EOstraSetting InSetting, EOstraLanguage& OutLanguage) const;
    // English while initialising, and for an index outside the supported list.
    EOstraLanguage GetCurrentLanguage(EOstraLanguageType InLanguageType) const;
    // Members of Video_Quality; with bInUseBaseSetting the base value without unconfirmed changes.
    bool GetSettingAsQuality(EOstraSetting InSetting, EOstraQuality& OutQuality, bool bInUseBaseSetting) const;
    bool HasUnconfirmedSettings() const { return !UnconfirmedSettings.empty(); }
    bool IsSettingUnconfirmed(EOstraSetting InSetting) const { return UnconfirmedSettings.contains(InSetting); }
    bool DoesSettingRequireEngineApply(EOstraSetting InSetting) const { return SettingsRequiringEngineApply.contains(InSetting); }
    // Never for a quality setting (the video preset decides those); true when either value cannot be read.
    bool IsSettingSetToDefault(EOstraSetting InSetting) const;
    // The frame-rate limit, FPS and VSync while the frame-generation provider is 1 (it paces the frames itself).
    bool IsSettingBlockedByFramegen(EOstraSetting InSetting) const;

    // --- writing ---
    // The one setter: see the change flow in OstraGameUserSettingsStore.cpp. A value enters through CheckSettingValue.
    // False for an invalid id, a refused or blocked value, an unchanged value (initialised, no override, not
    // ForcedChange), and for a change of an overridden setting's kept value while apply on set is off (which still
    // raises OnSettingChanged).
    bool SetSetting(EOstraSetting InSetting, float InSettingValue, EOstraSettingChangeMode InSettingChangeMode);
    bool SetSettingAsBool(EOstraSetting InSetting, bool InSettingBool, EOstraSettingChangeMode InSettingChangeMode);
    bool SetSettingAsDifficulty(EOstraSetting InSetting, EOstraGameDifficulty InDifficulty, EOstraSettingChangeMode InSettingChangeMode);

    // --- confirming and reverting ---
    // Whether the setting was unconfirmed; OnSettingConfirmed is raised for every valid setting all the same. The
    // window mode and resolution confirm through ConfirmWindowModeAndResolution.
    bool ConfirmSetting(EOstraSetting InSetting, bool bInSave);
    bool ConfirmSettingGroup(EOstraSettingGroup InSettingGroup, bool bInSave);
    // Confirms every unconfirmed setting and raises OnAllSettingsConfirmed; false, without events, when nothing is
    // unconfirmed.
    bool ConfirmSettings(bool bInSave);
    bool ResetUnconfirmedSetting(EOstraSetting InSetting);
    bool ResetUnconfirmedSettings();
    bool ResetUnconfirmedSettingsFromSet(const std::set<EOstraSetting>& InSettings);

    // --- resetting to the defaults ---
    // A quality setting only requests the default video preset (true, the value stays); any other setting takes its
    // default and is confirmed.
    bool ResetSettingToDefault(EOstraSetting InSetting, bool bInSave);
    bool ResetSettingGroupToDefault(EOstraSettingGroup InSettingGroup);
    bool ResetSettingsFromSetToDefault(const std::set<EOstraSetting>& InSettings);
    bool ResetSettingsToDefault();

    // --- window mode and resolution: changes wait for the player's confirmation in a popup ---
    // Hands a changed mode and resolution to the engine and asks for the popup (true); false when nothing needs it.
    virtual bool ApplyWindowModeAndResolution();
    virtual void ConfirmWindowModeAndResolution();
    virtual void RevertWindowModeAndResolution();
    // At the end of initialisation: a resolution no longer supported goes back to the default.
    virtual void VerifyWindowModeAndResolution();
    // The resolutions the display offers; the desktop's alone until the engine application exists.
    std::vector<FIntPoint> GetSupportedResolutions() const;

    // --- the engine's user settings ---
    // The config save, then the confirmed, non-overridden values to the settings save; nothing until the object is
    // initialised and has its save.
    void SaveSettings() override;
    // The engine's apply, then a pending frame-generation apply; clears EngineApplyPending.
    void ApplyNonResolutionSettings() override;
    // Nothing while a window-mode confirmation is pending.
    void ConfirmVideoMode() override;

    // --- defaults, initialisation and first launch ---
    // The machine-dependent defaults (window mode, resolution, FPS, VSync, frame-rate limit, languages), else the table.
    bool GetDefaultSetting(EOstraSetting InSetting, float& OutSettingValue) const;
    // The current value, else the default.
    bool GetInitialSetting(EOstraSetting InSetting, float& OutSettingValue) const;
    bool IsFirstLaunch() const { return InitializationState.Has(EOstraSettingsInitState::FirstLaunch) || bWasInitFirst; }
    bool IsInitialized() const;
    bool IsInitializing() const;
    bool IsSavingSettingsSupported() const { return true; }
    bool IsWindowModeResolutionChangeAllowed() const { return true; }
    bool ShouldDisplayInGameEULA() const { return false; }
    TEnumFlags<EOstraSettingsInitState> GetInitializationState() const { return InitializationState; }
    // Starts the initialisation (once per process; the settings subsystem calls it).
    virtual void BeginInitialization();
    // Called once with every initial value before they are applied: may change values, never add or remove any.
    virtual void ModifyInitialSettings(std::map<EOstraSetting, float>& InOutInitialSettings);
    // The index of the language a culture picks among the codes: an exact match, else the last code the culture
    // contains, else the last that contains its two first characters, else the last that contains "en", else 0.
    static int32 ChooseLanguageIndex(const std::vector<FString>& Codes, std::string_view Culture);
    // The slot's save record, once loaded.
    const UOstraSettingsSave* GetSettingsSave() const { return SettingsSave; }
    // How many values the load took from the save (0 on a first launch).
    int32 GetNumSettingsLoadedFromSave() const { return NumSettingsLoadedFromSave; }

    // --- languages ---
    virtual std::vector<EOstraLanguage> GetSupportedLanguages(EOstraLanguageType InLanguageType) const;
    static FString GetLanguageISOCode(EOstraLanguage InLanguage);
    // The Chinese and Latin-American Spanish cultures to the codes of the languages offered for them.
    virtual FString NormalizeCultureName(std::string_view CultureName) const;

    // --- upscaling: the offered technologies and modes, and the conversions from and to setting values ---
    static const std::vector<FOstraUpscalerTechnologyEntry>& GetUpscalerTechnologies();
    static const std::vector<FOstraUpscalerModeEntry>& GetUpscalerModes(EOstraUpscalerType InType);
    static EOstraUpscalerType TechnologyValueToType(float InValue);
    static EOstraUpscalerMode ModeValueToMode(EOstraUpscalerType InType, float InValue);
    static int32 GetTechnologyValue(EOstraUpscalerType InType);
    static int32 GetModeValue(EOstraUpscalerType InType, EOstraUpscalerMode InMode);
    // False until upscaling exists.
    static bool IsDLSSSupported();
    // Hands a technology and mode to the engine: nothing until upscaling exists.
    void ApplyUpscalerSettings(EOstraUpscalerType InType, EOstraUpscalerMode InMode);

    // --- overrides ---
    // Replaces the setting's value until deactivated; the player's own value is kept aside (and saved).
    void ActivateSettingOverride(EOstraSetting InSetting, float InSettingValue);
    // Gives the kept value back; a change of it not yet confirmed is discarded. False without an override.
    bool DeactivateSettingOverride(EOstraSetting InSetting);
    void DeactivateAllSettingOverrides();
    bool IsSettingOverrideActive(EOstraSetting InSetting) const { return OverrideSettings.contains(InSetting); }
    // Sets a console variable with the GameOverride priority; its value and priority from before the first override
    // come back when the override ends. An unknown variable is ignored.
    void ActivateCVarOverride(const FString& InCVar, float InCVarOverrideValue);
    void DeactivateCVarOverride(const FString& InCVar);
    void DeactivateAllCVarOverrides();
    bool IsCVarOverrideActive(const FString& InCVar) const { return OverrideCVars.contains(InCVar); }
    // The cinematic console-variable rules of the project settings, into their cinematic state and back out.
    virtual void CinematicModeStarted();
    virtual void CinematicModeFinished();
    // The scalability section whose key the variable is ("ShadowQuality@0"), empty when none.
    virtual FString GetCVarScalabilitySection(std::string_view InCVar) const;
    // The quality level (1 Low .. ) of the quality setting that governs the variable; 0 when none does.
    virtual int32 GetCVarQualityLevel(std::string_view InCVar) const;
    virtual bool IsCVarScalabilityGoverned(std::string_view InCVar) const;

    // --- presets ---
    // The desktop video preset of a quality, none for Never, Cinematic and MAX.
    virtual const FOstraSettingPreset* GetVideoPresetMap(EOstraQuality InQuality) const;
    // Story to Immersive their own; any other value Nightmare's.
    const FOstraSettingPreset& GetDifficultyPresetMap(EOstraGameDifficulty InDifficulty) const;
    // Writes the preset's values as unconfirmed changes.
    bool PreviewDifficultyPreset(EOstraGameDifficulty InDifficulty);
    // The first preset, Story to Nightmare, that the values form; false (OutDifficulty MAX) for custom values.
    bool GetCurrentDifficultyPreset(EOstraGameDifficulty& OutDifficulty, bool bInAcceptUnconfirmed) const;
    // Writes a video preset's values and confirms them: nothing until video presets exist.
    bool ApplyVideoPreset(EOstraQuality InQuality);
    // Asks the next tick for the default video preset (through DefaultVideoPresetHook when bound).
    void RequestApplyDefaultVideoPreset();
    // Chooses the video preset by a hardware benchmark: nothing until video presets exist.
    virtual bool RunVideoBenchmark();
    // A menu shows itself before the default video preset's benchmark runs; it ends the wait with
    // RequestApplyDefaultVideoPreset.
    TDelegate<void()> DefaultVideoPresetHook;

    // Applies a Streamline frame-generation mode. There is no renderer: the mode is kept for whoever asks.
    virtual void ApplyFramegenMode(uint8 InMode) { AppliedFramegenMode = InMode; }
    std::optional<uint8> GetAppliedFramegenMode() const { return AppliedFramegenMode; }

    // Lets go of the process-wide notifications it listens to.
    void BeginDestroy() override;

    // --- tick ---
    void Tick(float DeltaTime) override;
    bool IsTickable() const override { return !IsTemplate(); }
    // Menus change settings while the game is paused.
    bool IsTickableWhenPaused() const override { return true; }

    // --- events: the native one first, then the script one with the same arguments ---
    TMulticastDelegate<void(EOstraSetting, float, EOstraSettingChangeMode)> OnSettingChangedNative;
    TScriptMulticastDelegate<void(EOstraSetting, float, EOstraSettingChangeMode)> OnSettingChanged;
    TMulticastDelegate<void(EOstraSetting)> OnSettingConfirmedNative;
    TScriptMulticastDelegate<void(EOstraSetting)> OnSettingConfirmed;
    TMulticastDelegate<void()> OnAllSettingsConfirmedNative;
    TScriptMulticastDelegate<void()> OnAllSettingsConfirmed;
    TMulticastDelegate<void()> OnSettingRequiringEngineRestartConfirmedNative;
    TScriptMulticastDelegate<void()> OnSettingRequiringEngineRestartConfirmed;
    TMulticastDelegate<void()> OnGameUserSettingsInitializedNative;
    TScriptMulticastDelegate<void()> OnGameUserSettingsInitialized;
    // (text language, audio language)
    TMulticastDelegate<void(EOstraLanguage, EOstraLanguage)> OnPreCultureChangedNative;
    TScriptMulticastDelegate<void(EOstraLanguage, EOstraLanguage)> OnPreCultureChanged;
    TMulticastDelegate<void(EOstraLanguage, EOstraLanguage)> OnPostCultureChangedNative;
    TScriptMulticastDelegate<void(EOstraLanguage, EOstraLanguage)> OnPostCultureChanged;
    TMulticastDelegate<void()> OnCinematicModeStartedNative;
    TScriptMulticastDelegate<void()> OnCinematicModeStarted;
    TMulticastDelegate<void()> OnCinematicModeFinishedNative;
    TScriptMulticastDelegate<void()> OnCinematicModeFinished;
    // (resolution, window mode)
    TMulticastDelegate<void(FIntPoint, EWindowMode)> OnShowConfirmRevertVideoModePopupNative;
    TScriptMulticastDelegate<void(FIntPoint, EWindowMode)> OnShowConfirmRevertVideoModePopup;
    TMulticastDelegate<void(FIntPoint, EWindowMode)> OnConfirmVideoModeNative;
    TScriptMulticastDelegate<void(FIntPoint, EWindowMode)> OnConfirmVideoMode;
    TMulticastDelegate<void(FIntPoint, EWindowMode)> OnRevertVideoModeNative;
    TScriptMulticastDelegate<void(FIntPoint, EWindowMode)> OnRevertVideoMode;
    // After the settings save was written to its slot (the slot's name), for whoever shows that it was.
    TMulticastDelegate<void(const FString&)> OnSettingsSavedNative;

    // "OstraSettings".
    FString SettingsSaveSlotName;

protected:
    // --- the initialisation's steps, in order ---
    virtual void BuildStaticTables();
    virtual void BuildSettingGroups();
    virtual void BuildDefaultSettings();
    virtual void BuildEngineApplySettings();
    virtual void BuildEngineRestartSettings();
    virtual void BuildPresets();
    virtual void CreateFramegenSettings();
    virtual void LoadSettingsFromSave(ULocalPlayer* InLocalPlayer);
    virtual void FinishSettingsLoad();
    virtual void InitializeSettings();

    // The value maps (see the top of this header).
    std::map<EOstraSetting, float> DefaultSettings;
    std::map<EOstraSetting, float> DefaultSettingsXSX;
    std::map<EOstraSetting, float> DefaultSettingsPS5;
    std::map<EOstraSetting, float> CurrentSettings;
    std::map<EOstraSetting, float> UnconfirmedSettings;
    std::map<EOstraSetting, float> OverrideSettings;
    std::map<EOstraSetting, float> UnconfirmedOverrideSettings;

    std::map<EOstraSettingGroup, std::vector<EOstraSetting>> SettingsByGroup;
    std::set<EOstraSetting> SettingsRequiringEngineApply;
    std::set<EOstraSetting> SettingsRequiringEngineRestart;
    bool bShouldSendGameRestartNotification = false;
    TEnumFlags<EOstraSettingsInitState> InitializationState;
    // No saved values existed when the settings were loaded; kept for the process.
    bool bWasInitFirst = false;
    // A frame-generation apply waits for the next engine apply.
    uint8 FramegenApplyPending = 0;
    // The frame-generation provider configured for this start (0 none, 1 FidelityFX, 2 Streamline).
    int32 FramegenKind = 0;
    // A culture the next tick hands to the engine.
    FString PendingCulture;

    FOstraSettingPreset PCVideoPresetLow, PCVideoPresetMedium, PCVideoPresetHigh, PCVideoPresetEpic;
    FOstraSettingPreset XSXVideoPresetQuality, XSXVideoPresetBalanced, XSXVideoPresetPerformance;
    FOstraSettingPreset PS5VideoPresetQuality, PS5VideoPresetBalanced, PS5VideoPresetPerformance;
    FOstraSettingPreset PS5ProVideoPresetQuality, PS5ProVideoPresetBalanced, PS5ProVideoPresetPerformance;
    FOstraSettingPreset StoryDifficultyPreset, ForgivingDifficultyPreset, NormalDifficultyPreset, ImmersiveDifficultyPreset, NightmareDifficultyPreset;

    // By name, any letter case.
    std::map<FString, FOstraCVarOverrideData, FOstraCVarNameLess> OverrideCVars;
    // Each quality setting's scalability section at level 0 ("ShadowQuality@0").
    std::map<EOstraSetting, FString> QualitySettingScalabilitySections;

    UOstraSettingsSave* SettingsSave = nullptr;
    UOstraFramegenSettings* FramegenSettings = nullptr;

private:
    // Steps 9a and 9d of the change flow, with 9b and 9c when bEngineSteps.
    void FinishChange(EOstraSetting InSetting, float InValue, EOstraSettingChangeMode InMode, bool bEngineSteps);
    // The engine application of one accepted value: nothing until the engine application exists.
    void ApplySettingToEngine(EOstraSetting InSetting, float InValue, EOstraSettingChangeMode InMode);
    // True until the engine application exists.
    bool CanConfirmUpscalerFramegenSettings() const;
    // Nothing until upscaling exists.
    void RefreshUpscalerAfterConfirm();
    void PushStoredUpscaler();
    void ChooseFirstLaunchUpscalerDefaults();
    // Low on a handheld; the benchmark on request or at a first launch that asks for it.
    bool RunDefaultVideoPresetRequest();
    void RefreshShaderPipelineUsageMask();
    void RefreshStreamingAfterMapLoad();
    void TickDefaultVideoPreset();
    void NotifyPreCultureChange();
    void NotifyPostCultureChange();
    void HandleMapLoaded(UWorld* World);
    void HandleEngineStartupComplete();
    // Shared by the three ways a group of settings is reset to its defaults.
    template <typename TSettings>
    bool ResetSettingsToDefaultAndSave(const TSettings& InSettings);
    // The scalability value of a governed variable at its setting's current level.
    std::optional<FString> GetScalabilityValue(std::string_view InCVar) const;
    int32 DefaultLanguageIndex(EOstraLanguageType InLanguageType) const;

    FDelegateHandle LocalPlayerAddedHandle;
    FDelegateHandle EngineStartupHandle;
    FDelegateHandle CultureChangedHandle;
    FDelegateHandle MapLoadedHandle;
    int32 NumSettingsLoadedFromSave = 0;
    std::optional<uint8> AppliedFramegenMode;
};
