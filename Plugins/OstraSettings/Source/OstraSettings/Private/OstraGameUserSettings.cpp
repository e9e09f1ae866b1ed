/*
 * Holds the value rules of the settings, the choice of languages and the per-tick work of the
 * settings object. Values travel as floats: CheckSettingValue screens one against GetSettingRange,
 * and the convert functions turn floats into enumerators and back. A language setting's value is
 * an index into the list GetSupportedLanguages gives for the region, platform and present chunks,
 * so the order of that list is part of the value's meaning. Tick carries out work that other
 * methods only request, through InitializationState flags, PendingCulture or the restart flag, and
 * it does so in a fixed order.
 */
#include "OstraGameUserSettings.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "OstraFramegenSettings.h"
#include "OstraSettingsSave.h"
#include "OstraSettingsLog.h"
#include "Core/ContentChunks.h"
#include "Core/Internationalization.h"
#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/StringUtils.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

QS_DEFINE_LOG_CATEGORY(LogOstraSettings, Log);

QS_IMPLEMENT_CLASS(UOstraGameUserSettings, "OstraSettings", [](auto& C) {
    QS_PROPERTY(C, SettingsSaveSlotName, EPropertyFlags::Transient);
    QS_PROPERTY(C, bShouldSendGameRestartNotification, EPropertyFlags::Transient);
    QS_PROPERTY(C, bWasInitFirst, EPropertyFlags::Transient);
})

bool FOstraCVarNameLess::operator()(std::string_view A, std::string_view B) const { return QS::CompareIgnoreCase(A, B) < 0; }

UOstraGameUserSettings::UOstraGameUserSettings()
    : SettingsSaveSlotName("OstraSettings"), InitializationState(EOstraSettingsInitState::NotStarted)
{
    using S = EOstraSetting;
    // Landscape, Animation and AmbientOcclusion have no entry here, so a lookup by quality setting
    // has to allow for a miss.
    QualitySettingScalabilitySections = {
        {S::Video_Quality_AntiAliasing, "AntiAliasingQuality@0"}, {S::Video_Quality_Shadow, "ShadowQuality@0"},
        {S::Video_Quality_Light, "GlobalIlluminationQuality@0"},  {S::Video_Quality_Reflection, "ReflectionQuality@0"},
        {S::Video_Quality_PostProcess, "PostProcessQuality@0"},   {S::Video_Quality_Textures, "TextureQuality@0"},
        {S::Video_Quality_Effects, "EffectsQuality@0"},           {S::Video_Quality_Shading, "ShadingQuality@0"},
        {S::Video_Quality_Foliage, "FoliageQuality@0"},           {S::Video_Quality_DetailMode, "DetailQuality@0"},
        {S::Video_Quality_Fog, "FogQuality@0"},
    };
}

// Both bounds are exclusive: Invalid and MAX are markers, not settings. It has to hold before a
// value is used to pick a setting's console variable.
bool UOstraGameUserSettings::IsSettingValid(EOstraSetting InSetting)
{
    return InSetting > EOstraSetting::Invalid && InSetting < EOstraSetting::MAX;
}

// A group without an entry in SettingsByGroup has no members, so the answer is false for every
// setting until that map is filled.
bool UOstraGameUserSettings::IsSettingFromSettingGroup(EOstraSetting InSetting, EOstraSettingGroup InSettingGroup) const
{
    const auto It = SettingsByGroup.find(InSettingGroup);
    return It != SettingsByGroup.end() && std::find(It->second.begin(), It->second.end(), InSetting) != It->second.end();
}

void UOstraGameUserSettings::GetSettingsForSettingGroup(EOstraSettingGroup InSettingGroup, std::vector<EOstraSetting>& OutSettings) const
{
    // The output is replaced, not appended to, and an unknown group empties it, so nothing from an
    // earlier call stays in the caller's vector.
    const auto It = SettingsByGroup.find(InSettingGroup);
    OutSettings = It != SettingsByGroup.end() ? It->second : std::vector<EOstraSetting>();
}

bool UOstraGameUserSettings::IsQualityValid(EOstraQuality InQuality) { return InQuality != EOstraQuality::Never && InQuality < EOstraQuality::MAX; }

bool UOstraGameUserSettings::ConvertFloatToQuality(float InValue, EOstraQuality& OutQuality)
{
    // Written to refuse NaN as well.
    if (!(InValue >= 0.0f && InValue <= float(int(EOstraQuality::MAX))))
    {
        return false;
    }
    // Floats count the qualities from 0 while the enumerators start one higher, hence the added 1.
    // For example 2.7 truncates to 2 and becomes the enumerator 3, which ConvertQualityToFloat
    // turns back into 2.
    OutQuality = EOstraQuality(FMath::TruncToInt32(InValue) + 1);
    return true;
}

bool UOstraGameUserSettings::ConvertQualityToFloat(EOstraQuality InQuality, float& OutValue)
{
    if (!IsQualityValid(InQuality))
    {
        // The output stays untouched on refusal, so a caller has to look at the result before
        // using the value.
        return false;
    }
    OutValue = float(int(InQuality) - 1);
    return true;
}

bool UOstraGameUserSettings::ConvertFloatToDifficulty(float InValue, EOstraGameDifficulty& OutValue)
{
    if (!(InValue >= 0.0f && InValue <= float(int(EOstraGameDifficulty::MAX))))
    {
        return false;
    }
    OutValue = EOstraGameDifficulty(FMath::TruncToInt32(InValue));
    return true;
}

FOstraSettingRange UOstraGameUserSettings::GetSettingRange(EOstraSetting InSetting)
{
    using S = EOstraSetting;
    // This test and the next one rely on the order of the enumerators: a setting declared between
    // the two ends of a block takes that block's range without a case of its own.
    if (InSetting >= S::Audio_Volume_Master && InSetting <= S::Audio_Volume_UI)
    {
        return {0.0f, 100.0f};
    }
    if (InSetting >= S::Video_Quality_AntiAliasing && InSetting <= S::Video_Quality_AmbientOcclusion)
    {
        return {0.0f, 3.0f};
    }
    switch (InSetting)
    {
    case S::Game_Difficulty_Combat:
    case S::Game_Difficulty_CombatAction: return {float(EOstraGameDifficulty::Story), float(EOstraGameDifficulty::Nightmare)};
    case S::Game_Interface_ExplorationCameraDistance: return {0.0f, 1.0f};
    case S::Game_Interface_CombatCameraDistance: return {0.0f, 2.0f};
    case S::Game_Difficulty_CombatDirectionMarkers:
    case S::Game_Difficulty_CombatAutoBlock:
    case S::Game_Difficulty_AllowInventoryConsumptionDuringCombat:
    case S::Game_Difficulty_CombatInstantCombos:
    case S::Game_Difficulty_ActivityMarkers_Undiscovered:
    case S::Game_Difficulty_ActivityMarkers_QuestStart:
    case S::Game_Difficulty_ActivityMarkers_Merchant:
    case S::Game_Difficulty_ActivityMarkers_Minor:
    case S::Game_Difficulty_ActivityMarkers_Flavour:
    case S::Game_Interface_DamageIndicatorDisplay:
    case S::Game_Interface_Tutorials:
    case S::Game_Interface_TrackedObjectiveDisplay:
    case S::Game_Accessibility_ShowFinishers:
    case S::Game_Accessibility_SlowMotionWhenBlocking:
    case S::Game_Accessibility_CameraShakes: return {0.0f, 1.0f};
    // The settings lines' own controls: the FPS slider, the colour-blind mode picker and severity slider. The FPS
    // slider ends at this display's rate, but a saved cap above it stays: it is the player's for a faster display.
    case S::Video_Display_FPS: return {30.0f, FLT_MAX};
    case S::Video_Accessibility_ColorblindMode: return {0.0f, 3.0f};
    case S::Video_Accessibility_ColorblindSeverity: return {0.0f, 10.0f};
    // The widest finite range: a setting without a rule is never clamped, though CheckSettingValue
    // still refuses infinities and NaN for it.
    default: return {-FLT_MAX, FLT_MAX};
    }
}

// Screens a value in two steps: one that is not finite gives nullopt, one outside the range is
// brought to the nearer end, and both are logged under Source. A master volume of 130, for
// instance, comes back as 100. The finite test has to come first, because NaN fails both range
// comparisons and would pass as valid.
std::optional<float> UOstraGameUserSettings::CheckSettingValue(EOstraSetting InSetting, float Value, std::string_view Source)
{
    const FString Name = StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(InSetting));
    if (!std::isfinite(Value))
    {
        // Source is a string view that need not end in a null character, so it is printed with an
        // explicit length.
        QS_LOG(LogOstraSettings, Warning, "%.*s: %s %g is not a value the setting can hold: refused", int(Source.size()), Source.data(), Name.c_str(),
               double(Value));
        return std::nullopt;
    }
    const FOstraSettingRange Range = GetSettingRange(InSetting);
    if (Value < Range.Min || Value > Range.Max)
    {
        const float Clamped = FMath::Clamp(Value, Range.Min, Range.Max);
        QS_LOG(LogOstraSettings, Warning, "%.*s: %s %g is outside %g to %g: clamped to %g", int(Source.size()), Source.data(), Name.c_str(), double(Value),
               double(Range.Min), double(Range.Max), double(Clamped));
        return Clamped;
    }
    return Value;
}

int32 UOstraGameUserSettings::SettingValueToInteger(EOstraSetting InSetting, float Value)
{
    const FOstraSettingRange Range = GetSettingRange(InSetting);
    // The lower end is rounded up and the upper end down, so that both integer bounds lie inside
    // the float range. A range of 0.5 to 2.5 would allow 1 to 2.
    const int32 Low = FMath::TruncToInt32(std::ceil(Range.Min));
    const int32 High = FMath::TruncToInt32(std::floor(Range.Max));
    return FMath::TruncToInt32(Value, Low, High, FMath::Clamp(0, Low, High));
}

// --- languages ---

std::vector<EOstraLanguage> UOstraGameUserSettings::GetSupportedLanguages(EOstraLanguageType InLanguageType) const
{
    using L = EOstraLanguage;
    const EOstraSKURegion Region = UOstraBlueprintFunctionLibrary::GetSKURegion();
    if (Region == EOstraSKURegion::Japan || Region == EOstraSKURegion::Japan2)
    {
        // These regions have exactly one language of each type, so index 0 is the only valid value
        // there: Japanese text with English voices.
        return {InLanguageType == EOstraLanguageType::Text ? L::Japanese : L::English};
    }
    if (InLanguageType == EOstraLanguageType::Audio)
    {
        std::vector<EOstraLanguage> Languages = {L::English, L::Spanish, L::German, L::French, L::Polish, L::Italian};
        const auto Chunks = VoiceOverChunks.find(UOstraBlueprintFunctionLibrary::GetCurrentPlatformType());
        if (Chunks != VoiceOverChunks.end())
        {
            // A missing chunk takes its language out and moves the later ones down: without the
            // Spanish chunk, German goes from index 2 to 1. A stored audio index can therefore
            // mean another language or lie past the end; ApplySettingToEngine handles the latter.
            // English has no chunk in the table, so it is never removed.
            for (const auto& [Language, Chunk] : Chunks->second)
            {
                if (!FContentChunks::IsChunkPresent(Chunk))
                {
                    std::erase(Languages, Language);
                }
            }
        }
        return Languages;
    }
    return {L::English,           L::Spanish,         L::German,          L::French,        L::Polish, L::Italian, L::ChineseSimplified,
            L::ChineseTraditional, L::PortugueseBrazil, L::SpanishLatino, L::Korean,        L::Turkish, L::Hungarian, L::Czech};
}

void UOstraGameUserSettings::BuildVoiceOverChunks()
{
    using L = EOstraLanguage;
    // Platforms without an entry get the full audio list, as does every platform as long as this
    // table has not been built.
    VoiceOverChunks = {{EOstraPlatformType::XboxSeries, {{L::Polish, 101}, {L::French, 102}, {L::German, 103}, {L::Spanish, 104}, {L::Italian, 105}}}};
}

void UOstraGameUserSettings::GetLanguageChoices(EOstraLanguageType InLanguageType, std::vector<FOstraSettingChoice>& OutChoices) const
{
    OutChoices.clear();
    for (EOstraLanguage Language : GetSupportedLanguages(InLanguageType))
    {
        // The choice's value is its position, the same index the language settings store, so
        // choices must not be sorted or filtered separately from GetSupportedLanguages.
        OutChoices.push_back({int32(OutChoices.size()), GetLanguageISOCode(Language)});
    }
}

// Each language that GetSupportedLanguages can return needs a case here, since both the choices
// and the default index ask for its code; one without a case ends in the fatal error.
FString UOstraGameUserSettings::GetLanguageISOCode(EOstraLanguage InLanguage)
{
    using L = EOstraLanguage;
    switch (InLanguage)
    {
    case L::English: return "en";
    case L::ChineseSimplified: return "zh-Hans";
    case L::ChineseTraditional: return "zh-Hant";
    case L::Russian: return "ru";
    case L::Spanish: return "es";
    case L::SpanishLatino: return "es-MX";
    case L::PortugueseBrazil: return "pt-BR";
    case L::German: return "de";
    case L::Japanese: return "ja";
    case L::French: return "fr";
    case L::Polish: return "pl";
    case L::Korean: return "ko";
    case L::Turkish: return "tr";
    case L::Thai: return "th";
    case L::Ukrainian: return "uk";
    case L::Italian: return "it";
    case L::Czech: return "cs";
    case L::Hungarian: return "hu";
    case L::Norwegian: return "no";
    }
    QSFatalError(QS::Printf("Detected unsupported language being used: %s", StaticEnum<EOstraLanguage>()->GetNameStringByValue(int64(InLanguage)).c_str()));
    return FString();
}

// Maps regional names onto the codes GetLanguageISOCode uses, by exact, case-sensitive comparison.
// So "es-AR" becomes "es-MX" and "zh-TW" becomes "zh-Hant", while a name such as "es-ES" passes
// through unchanged for ChooseLanguageIndex to match more loosely.
FString UOstraGameUserSettings::NormalizeCultureName(std::string_view CultureName) const
{
    if (CultureName == "zh-SG" || CultureName == "zh-CN")
    {
        return "zh-Hans";
    }
    if (CultureName == "zh-TW" || CultureName == "zh-HK")
    {
        return "zh-Hant";
    }
    static const char* const LatinAmericanSpanish[] = {"es-AR", "es-BO", "es-CL", "es-CO", "es-CR", "es-CU", "es-DO", "es-EC", "es-GT", "es-HN",
                                                       "es-NI", "es-PA", "es-PE", "es-PR", "es-PY", "es-SV", "es-US", "es-UY", "es-VE"};
    for (const char* Name : LatinAmericanSpanish)
    {
        if (CultureName == Name)
        {
            return "es-MX";
        }
    }
    return FString(CultureName);
}

// An exact match returns at once; otherwise the whole list is scanned and the best kind of match
// wins: a code contained in the culture, then one sharing its first two letters, then English,
// then index 0. With the full text list "pt-PT" has no exact match but shares "pt" with "pt-BR",
// giving index 8, and "sv-SE" falls to English at 0. Within one kind the last match wins, because
// later hits overwrite earlier ones.
int32 UOstraGameUserSettings::ChooseLanguageIndex(const std::vector<FString>& Codes, std::string_view Culture)
{
    const std::string_view Prefix = Culture.substr(0, 2);
    int32 Containing = INDEX_NONE;
    int32 ByPrefix = INDEX_NONE;
    int32 English = INDEX_NONE;
    for (int32 Index = 0; Index < int32(Codes.size()); ++Index)
    {
        const FString& Code = Codes[size_t(Index)];
        if (Code == Culture)
        {
            return Index;
        }
        if (QS::FindIgnoreCase(Culture, Code) != FString::npos)
        {
            Containing = Index;
        }
        else if (Code.find(Prefix) != FString::npos)
        {
            ByPrefix = Index;
        }
        else if (Code.find("en") != FString::npos)
        {
            English = Index;
        }
    }
    return Containing != INDEX_NONE ? Containing : ByPrefix != INDEX_NONE ? ByPrefix : English != INDEX_NONE ? English : 0;
}

int32 UOstraGameUserSettings::DefaultLanguageIndex(EOstraLanguageType InLanguageType) const
{
    std::vector<FString> Codes;
    for (EOstraLanguage Language : GetSupportedLanguages(InLanguageType))
    {
        Codes.push_back(GetLanguageISOCode(Language));
    }
    return ChooseLanguageIndex(Codes, NormalizeCultureName(FInternationalization::GetCurrentCulture()));
}

// --- tick ---

void UOstraGameUserSettings::Tick(float)
{
    using F = EOstraSettingsInitState;
    // The culture's change is told after it on the tick that follows the one that made it.
    const bool bPostCultureChangeDue = InitializationState.Has(F::PostCultureChangePending);
    // Tick itself clears none of the InitializationState flags: a step runs again on each tick
    // until the method it calls, or something else, removes its flag, as
    // RefreshStreamingAfterMapLoad does.
    if (InitializationState.Has(F::InitializeOnTick))
    {
        InitializeSettings();
    }
    // This comes after the initialization so that a text language applied there takes effect
    // within the same tick. ApplySettingToEngine only stores the culture; the switch happens here.
    if (!PendingCulture.empty())
    {
        FInternationalization::SetCurrentCulture(PendingCulture);
        PendingCulture.clear();
    }
    if (bPostCultureChangeDue)
    {
        NotifyPostCultureChange();
    }
    if (InitializationState.Has(F::EngineApplyPending))
    {
        ApplyNonResolutionSettings();
        RefreshShaderPipelineUsageMask();
    }
    TickFramegenSwitch();
    if (InitializationState.Has(F::DefaultVideoPresetRequested))
    {
        TickDefaultVideoPreset();
    }
    if (InitializationState.Has(F::MapLoadRefreshPending))
    {
        RefreshStreamingAfterMapLoad();
    }
    if (bShouldSendGameRestartNotification)
    {
        // Lowered before the broadcasts, so that a listener raising it again gets a new
        // notification on the next tick instead of losing it.
        bShouldSendGameRestartNotification = false;
        OnSettingRequiringEngineRestartConfirmedNative.Broadcast();
        OnSettingRequiringEngineRestartConfirmed.Broadcast();
    }
}
