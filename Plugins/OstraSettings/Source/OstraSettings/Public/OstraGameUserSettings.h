#pragma once
// The game's user settings: every option is a setting named by an EOstraSetting and holding one float, organised in
// groups that the menus confirm, reset and list together. The object is the engine's single game-user-settings
// instance (GEngine->GetGameUserSettings()); the settings subsystem starts its initialisation once per process.
//
// Values live in six maps: the defaults, the current values (with unconfirmed changes and active overrides), the
// last confirmed value of every unconfirmed setting, and for an overridden setting the player's own value and a
// change of it not yet confirmed. Every write goes through SetSetting; each accepted change is handed to the engine
// (OstraGameUserSettingsEngine.cpp: the engine's fields, scalability groups, console variables at the GameSetting
// priority, show flags, upscalers, frame generation, display, languages) and raises OnSettingChanged (the native
// event first, then the script event). Confirmed values are saved per player in the "OstraSettings" slot
// (UOstraSettingsSave).
//
// Initialisation (InitializationState): NotStarted -> BeginInitialization -> Loading (waits for the game instance's
// first local player) -> FirstLaunch or LoadedSaved (waits for the engine's start-up) -> InitializeSettings ->
// initialised. Until then every SetSetting writes directly, without unconfirmed bookkeeping, and nothing is saved.
// Work that other operations only request (engine apply, default video preset, culture change, map-load refresh,
// restart notice, frame-generation switch) runs on the object's own tick. Game thread only; operations report
// failure by their result.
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

enum class EOstraPlatformType : uint8;
class ULocalPlayer;
class UOstraFramegenSettings;
class UOstraSettingsSave;
class UWorld;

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

// One choice of a settings-menu picker: the value it writes and its label, a key of the menus' string table.
struct FOstraSettingChoice
{
    int32 Value = 0;
    FString Label;
    bool operator==(const FOstraSettingChoice&) const = default;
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
    // Story to Nightmare, the camera distances their pickers' choices (exploration 0 to 1, combat 0 to 2), and what
    // the settings lines' controls offer: FPS from 30 (the slider ends at this display's rate, which a value saved
    // for another display may pass), the colour-blind mode 0 to 3 and its severity 0 to 10. A setting of no known
    // kind (a resolution index, a list the machine decides) takes any finite value.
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

    // --- the engine application (OstraGameUserSettingsEngine.cpp) ---
    // The scalability group of a quality setting ("sg.FogQuality"); false for a setting outside Video_Quality and for
    // Animation and AmbientOcclusion, which have none.
    bool GetQualitySettingCVarName(EOstraSetting InSetting, FString& OutCVarName) const;
    // That group's current level; false without a group or its variable.
    bool GetQualitySettingCVarValue(EOstraSetting InSetting, float& OutCVarValue) const;
    // A post-process feature's variable ("r.BloomQuality") on: the value the scalability section
    // "PostProcessQuality@<level>" gives it at the engine's post-process level (at least 1), nothing when the section
    // has no such key; off: 0. GameSetting priority.
    virtual void ApplyPostProcessToggle(const FString& InCVarName, bool bOn);
    // Whether a feature whose threshold is InThreshold runs at the 0-based quality level InLevel: from the level of
    // the threshold down to one below it (Low allows it everywhere), never for Never.
    static bool IsAllowedAtQualityLevel(EOstraQuality InThreshold, int32 InLevel);
    // Megabytes of the Nanite streaming pool for a detail value: the project's entry of the quality it stands for
    // (value plus one), a value beyond the table taking its last or first entry.
    static float GetNaniteStreamingPoolSize(int32 InDetailValue);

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

    // --- display choices (OstraGameUserSettingsDisplay.cpp) ---
    // The display's full-screen resolutions, with the desktop's appended when they lack it.
    std::vector<FIntPoint> GetSupportedResolutions() const;
    // The resolution's index in that list (compared exactly); -1 for none there and for the point (0, 0).
    int32 GetSupportedResolutionIndex(FIntPoint InResolution) const;
    bool IsResolutionSupported(FIntPoint InResolution) const;
    // Reads the list again and tells OnSupportedResolutionsChanged.
    void RefreshSupportedResolutions();
    // On a handheld computer, dynamic resolution below full HD and none from it on; a desktop keeps the player's
    // choice. Answers whether this is a handheld. Runs after a window mode or resolution is applied or reverted and at
    // the end of the initialisation.
    virtual bool UpdateDynamicResolution();
    // The window-mode picker's choices: every mode in order, labelled "WindowMode_<name>".
    static void GetWindowModeChoices(std::vector<FOstraSettingChoice>& OutChoices);
    // The mode's enumerator name ("WindowedFullscreen"), without a scope before it.
    static FString GetWindowModeShortName(int32 InWindowMode);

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
    // The offered languages in the order of their setting's indices: 14 text and 6 voice languages (in the store
    // regions of Japan, Japanese text and English voices only). A voice language whose content chunk for this
    // platform is not installed (VoiceOverChunks) is not offered, so later indices move down.
    virtual std::vector<EOstraLanguage> GetSupportedLanguages(EOstraLanguageType InLanguageType) const;
    static FString GetLanguageISOCode(EOstraLanguage InLanguage);
    // The Chinese and Latin-American Spanish cultures to the codes of the languages offered for them (exact names:
    // "zh-cn" stays as it is).
    virtual FString NormalizeCultureName(std::string_view CultureName) const;
    // The language picker's choices: each offered language's index, labelled by its code.
    void GetLanguageChoices(EOstraLanguageType InLanguageType, std::vector<FOstraSettingChoice>& OutChoices) const;
    // The culture the next tick hands to the engine; empty when none waits.
    const FString& GetPendingCulture() const { return PendingCulture; }

    // --- upscaling: the offered technologies and modes, the conversions from and to setting values, the engine's
    // upscaler state (OstraGameUserSettingsUpscaling.cpp) ---
    // Builds the lists again from what the upscalers report: FSR's and XeSS's modes, DLSS's supported ones, then the
    // technologies that have modes, after None. Every reader builds them once when they are not built yet; a test
    // that plays another machine builds them anew.
    static void BuildUpscalerTables();
    static const std::vector<FOstraUpscalerTechnologyEntry>& GetUpscalerTechnologies();
    static const std::vector<FOstraUpscalerModeEntry>& GetUpscalerModes(EOstraUpscalerType InType);
    // A value that names no entry reads as the first entry (None; the list's first mode, Balanced without a list).
    static EOstraUpscalerType TechnologyValueToType(float InValue);
    static EOstraUpscalerMode ModeValueToMode(EOstraUpscalerType InType, float InValue);
    // A type or mode without an entry gives the first entry's value, an empty list 0.
    static int32 GetTechnologyValue(EOstraUpscalerType InType);
    static int32 GetModeValue(EOstraUpscalerType InType, EOstraUpscalerMode InMode);
    static bool IsDLSSSupported();
    // The technology of the current value.
    EOstraUpscalerType GetUpscalerType() const;
    // The technology of the player's value with unconfirmed changes; false when it cannot be read or names no entry.
    bool GetBaseUpscalerType(EOstraUpscalerType& OutType) const;
    // Writes one technology and mode into the engine: anti-aliasing method, screen percentage and the three
    // upscalers' state (the previous one's switched off first).
    void ApplyUpscalerSettings(EOstraUpscalerType InType, EOstraUpscalerMode InMode);
    // The mode picker's choices for the player's technology with unconfirmed changes (None: the one choice "none";
    // none when the technology cannot be read), and whether the picker can be changed (a known technology but None,
    // DLSS only where the machine runs it).
    void GetUpscalerModeChoices(std::vector<FOstraSettingChoice>& OutChoices) const;
    bool IsUpscalerModeChoiceEditable() const;
    // Console-variable writers with the GameSetting priority; nothing for a missing variable. With take-over, a value
    // typed in the console first loses the console's priority (TakeOverConsolePriority), so that the write goes in.
    static void SetIntConsoleVariable(const char* InName, int32 InValue, bool bTakeOver);
    static void SetScreenPercentage(float InPercentage, bool bTakeOver);
    static void TakeOverConsolePriority(IConsoleVariable& InVariable);
    static void SetGameSettingVariable(const char* InName, const FString& InValue, bool bTakeOver);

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
    // Writes the video preset's values as unconfirmed changes; false for a quality without a preset.
    bool PreviewVideoPreset(EOstraQuality InQuality);
    // Writes the preset's values, applies them to the engine, confirms the quality group and saves.
    bool ApplyVideoPreset(EOstraQuality InQuality);
    // The first preset, Low to Epic, that the values form (within 1e-8); false for custom values.
    bool GetCurrentVideoPreset(EOstraQuality& OutQuality, bool bInAcceptUnconfirmed) const;
    // Asks the next tick for the default video preset (through DefaultVideoPresetHook when bound).
    void RequestApplyDefaultVideoPreset();
    // Two hardware benchmark runs choose the video preset and the upscaler and its mode, applied at once; raises
    // OnVideoBenchmarkComplete.
    virtual bool RunVideoBenchmark();
    // The benchmark's choices: the quality of the CPU and GPU scores, the upscaler mode of the desktop's size.
    static EOstraQuality ChooseBenchmarkQuality(float CPUScore, float GPUScore);
    static EOstraUpscalerMode ChooseBenchmarkUpscalerMode(FIntPoint DesktopResolution);
    // A console video preset's frame rate and performance console variables (GameOverride); nothing on the smallest
    // console model.
    virtual void ApplyConsolePerformanceProfile(EOstraQuality InProfile);
    // A menu shows itself before the default video preset's benchmark runs; it ends the wait with
    // RequestApplyDefaultVideoPreset.
    TDelegate<void()> DefaultVideoPresetHook;

    // --- frame generation (OstraGameUserSettingsFramegen.cpp) ---
    // Providers: 0 off, 1 FSR frame interpolation, 2 DLSS frame generation; any other value counts as off. Modes: 0
    // Auto, 1 2X, 2 3X, 4 4X (and 8 5X, 16 6X for the multiplier choice).
    // False while FSR frame generation is the provider and the player's upscaler (with unconfirmed changes) is none
    // or unreadable: FSR frame generation is confirmed only together with an upscaler.
    bool CanConfirmUpscalerFramegenSettings() const;
    // The provider and mode, and while DLSS frame generation runs the frame-rate limit and v-sync, which it paces by.
    bool DoesSettingRequireFramegenApply(EOstraSetting InSetting) const;
    // Bit 0 always (FSR); bit 1 where the machine runs DLSS frame generation.
    static int32 GetFramegenProviderAvailability();
    // DLSS: bits 1, 2 and 4 for the 2X, 3X and 4X multipliers the machine offers; 0 for any other provider.
    static int32 GetFramegenModeAvailability(int32 InProvider);
    // The pickers' choices: every provider or mode whose bits the availability holds (off and Auto always); the mode
    // choices for the player's provider with unconfirmed changes, none when it cannot be read.
    void GetFramegenProviderChoices(std::vector<FOstraSettingChoice>& OutChoices) const;
    void GetFramegenModeChoices(std::vector<FOstraSettingChoice>& OutChoices) const;
    // The DLSS frame-generation multiplier for a mode: 128 or a machine without it switches it off; Auto without a
    // frame-rate cap is the library's Auto, with one the highest offered multiplier from 6X down; 2 takes 3X or 2X,
    // 1 takes 2X; anything else switches it off. The start-up hands the configured mode here once the engine runs.
    void SelectDlssgMode(int32 InMode);
    // The provider the renderer runs with: the configured one at the start, then the last one switched to.
    int32 GetActiveFramegenProvider() const { return ActiveFramegenProvider; }
    // 0 idle, 1 waiting to switch the provider, 2 waiting to set the DLSS multiplier and commit.
    int32 GetFramegenSwitchState() const { return FramegenSwitchState; }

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
    // The supported resolutions, each listener with its own copy.
    TMulticastDelegate<void(std::vector<FIntPoint>)> OnSupportedResolutionsChangedNative;
    TScriptMulticastDelegate<void(std::vector<FIntPoint>)> OnSupportedResolutionsChanged;
    // (resolution, window mode)
    TMulticastDelegate<void(FIntPoint, EWindowMode)> OnShowConfirmRevertVideoModePopupNative;
    TScriptMulticastDelegate<void(FIntPoint, EWindowMode)> OnShowConfirmRevertVideoModePopup;
    TMulticastDelegate<void(FIntPoint, EWindowMode)> OnConfirmVideoModeNative;
    TScriptMulticastDelegate<void(FIntPoint, EWindowMode)> OnConfirmVideoMode;
    TMulticastDelegate<void(FIntPoint, EWindowMode)> OnRevertVideoModeNative;
    TScriptMulticastDelegate<void(FIntPoint, EWindowMode)> OnRevertVideoMode;
    TMulticastDelegate<void(EOstraQuality)> OnVideoBenchmarkCompleteNative;
    TScriptMulticastDelegate<void(EOstraQuality)> OnVideoBenchmarkComplete;
    // After the settings save was written to its slot (the slot's name), for whoever shows that it was.
    TMulticastDelegate<void(const FString&)> OnSettingsSavedNative;

    // Set a moment after the player confirmed clearing the shader cache on the settings page (the start-up file
    // then holds "bClearShaderCache" for the next start); what the settings do with it is theirs.
    bool bShaderCacheClearConfirmed = false;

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
    // The voice-over chunks of each platform (VoiceOverChunks).
    virtual void BuildVoiceOverChunks();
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
    // The frame-generation provider configured for this start (0 none, 1 FSR, 2 DLSS).
    int32 FramegenKind = 0;
    // The switch between providers, carried out over frames (see the tick).
    uint8 FramegenSwitchState = 0;
    uint8 ActiveFramegenProvider = 0;
    uint8 PendingFramegenProvider = 0;
    uint8 PendingFramegenMode = 0;
    // The engine frame (GFrameCounter) at which the switch's current state was entered.
    uint64 FramegenSwitchFrame = 0;
    // A culture the next tick hands to the engine.
    FString PendingCulture;
    // By platform, the voice languages that come in a content chunk of their own, with the chunk: English has none.
    std::map<EOstraPlatformType, std::vector<std::pair<EOstraLanguage, int32>>> VoiceOverChunks;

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
    // The engine application of one accepted value (step 8 of the change flow). An audio-language index outside the
    // supported list is replaced by the default through SetSetting again: that call's answer is then the change's.
    std::optional<bool> ApplySettingToEngine(EOstraSetting InSetting, float InValue, EOstraSettingChangeMode InMode);
    void ApplyQualityLevel(EOstraSetting InSetting, float InValue);
    // The generic upscaler mode and the mode remembered for each technology follow each other.
    void KeepUpscalerModesInStep(EOstraSetting InSetting, float InValue);
    void ApplyColorVisionFilter();
    void ApplyFrameRateLimitSettings();
    void ApplyForceFeedbackSetting(bool bEnabled);
    // The world the engine application works on: the game viewport's, else the engine's game world.
    UWorld* GetEngineApplicationWorld() const;
    // The display's refresh rate, at least 60 (60 when the display does not say).
    static int32 GetDisplayRefreshRate();
    // The frame-generation provider as the blocks and the confirmation read it: an overridden provider's player
    // value (with its unconfirmed change), else the current one; none without either.
    std::optional<int32> GetProviderForFramegenChecks() const;
    // Runs, after the engine's apply, when an apply is pending and no switch is under way.
    void ApplyFramegenSettings();
    // The renderer's swap chain to the pending provider; false when the viewport or the renderer refuses.
    bool SwitchFramegenProvider();
    // The switch done: with bSave the pending provider and mode become the active ones and go to "GameUserFramegen".
    void CommitFramegenSettings(bool bSave);
    void TickFramegenSwitch();
    // A provider's variable, registered (with the value as its default) when its plug-in has not declared it yet.
    static void SetFramegenBoolVariable(const char* InName, bool bValue);
    // After a confirmation of the upscaler: the technology's remembered mode becomes the mode, and both reach the engine.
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
};
