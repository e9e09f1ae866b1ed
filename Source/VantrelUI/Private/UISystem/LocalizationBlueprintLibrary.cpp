/*
 * Answers the UI's questions about localisation: display texts and number formats for gameplay
 * attributes, whether the intro cinematic may play, and which sound track a Bink video should use.
 * The attribute lookups read maps on the default UVantrelUISettings object and fall back to a
 * marker text or a neutral value when an entry is absent. The cinematic and audio answers combine
 * the region with the user settings, which are looked up again on each call.
 */
#include "UISystem/ULocalizationBlueprintLibrary.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "OstraGameUserSettings.h"
#include "OstraSettingsTypes.h"
#include "Framework/BinkMediaPlayer.h"
#include "Framework/Engine.h"
#include "Object/ClassRegistration.h"

#include <set>

QS_IMPLEMENT_CLASS(UULocalizationBlueprintLibrary, "VantrelUI")

namespace
{
const UOstraGameUserSettings* LocalizationUserSettings() { return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr; }

template <typename V>
V FindAttributeValue(const std::unordered_map<FGameplayAttribute, V>& Map, const FGameplayAttribute& Attribute, V Fallback)
{
    const auto Found = Map.find(Attribute);
    return Found != Map.end() ? Found->second : Fallback;
}
} // namespace

FText UULocalizationBlueprintLibrary::FindLocalizedName(const std::map<FName, FText>& Map, FName EnumeratorName)
{
    // A name without an entry stays readable on screen: enumerator Rifle comes back as
    // "Rifle_LocMissing".
    const auto Found = Map.find(EnumeratorName);
    return Found != Map.end() ? Found->second : FText::FromString(EnumeratorName.ToString() + "_LocMissing");
}

FText UULocalizationBlueprintLibrary::GetGameplayAttributeLocalizedName(const FGameplayAttribute& GameplayAttribute)
{
    const auto& Map = GetDefault<UVantrelUISettings>()->GameplayAttributeToLocalizedText;
    const auto Found = Map.find(GameplayAttribute);
    return Found != Map.end() ? Found->second : FText::FromString(GameplayAttribute.GetName() + "_LocMissing");
}

FText UULocalizationBlueprintLibrary::GetGameplayAttributeFullRestoreLocalizedText(const FGameplayAttribute& GameplayAttribute)
{
    const auto& Map = GetDefault<UVantrelUISettings>()->GameplayAttributeFullRestoreLocalizedText;
    const auto Found = Map.find(GameplayAttribute);
    // The suffix follows the attribute name directly, so Health gives
    // "HealthFullRestore_LocMissing" and can be told apart from a gap in the plain name map.
    return Found != Map.end() ? Found->second : FText::FromString(GameplayAttribute.GetName() + "FullRestore_LocMissing");
}

EAttributeValueDisplayType UULocalizationBlueprintLibrary::GetAttributeValueDisplayType(const FGameplayAttribute& GameplayAttribute)
{
    return FindAttributeValue(GetDefault<UVantrelUISettings>()->GameplayAttributeDisplayType, GameplayAttribute, EAttributeValueDisplayType::Integral);
}

float UULocalizationBlueprintLibrary::GetGameplayAttributeDisplayMultiplier(const FGameplayAttribute& GameplayAttribute)
{
    // The fallback of 1 leaves a value as it is when it is multiplied for display.
    return FindAttributeValue(GetDefault<UVantrelUISettings>()->GameplayAttributesDisplayMultiplier, GameplayAttribute, 1.0f);
}

bool UULocalizationBlueprintLibrary::IsPositiveGameplayAttribute(const FGameplayAttribute& GameplayAttribute)
{
    // Just the negative attributes are listed, so one that has no entry counts as positive.
    return !GetDefault<UVantrelUISettings>()->NegativeGameplayAttributes.contains(GameplayAttribute);
}

bool UULocalizationBlueprintLibrary::CanShowIntroCinematicInRegion(EOstraSKURegion Region)
{
    static const std::set<EOstraSKURegion> RefusedRegions = {EOstraSKURegion::Japan};
    return !RefusedRegions.contains(Region);
}

bool UULocalizationBlueprintLibrary::CanShowIntroCinematic() { return CanShowIntroCinematicInRegion(UOstraBlueprintFunctionLibrary::GetSKURegion()); }

bool UULocalizationBlueprintLibrary::CanShowIntroCinematicOnStartup()
{
    bool bPlayOnStart = true;
    // Startup playback is refused here only when the setting was read and is off. Without an
    // engine, without settings or after a failed read, the region check below decides alone.
    if (const UOstraGameUserSettings* Settings = LocalizationUserSettings();
        Settings && Settings->GetSettingAsBool(EOstraSetting::Game_Interface_PlayIntroVideoOnStart, bPlayOnStart) && !bPlayOnStart)
    {
        return false;
    }
    return CanShowIntroCinematic();
}

int32 UULocalizationBlueprintLibrary::GetBinkMediaPlayerLocalizationSoundTrackIndex()
{
    EOstraLanguage Language = EOstraLanguage::English;
    const UOstraGameUserSettings* Settings = LocalizationUserSettings();
    // Track 1 is also what the switch in GetLocalizationSoundTrackIndex returns for English, so an
    // unreadable setting sounds the same as English.
    if (!Settings || !Settings->GetSettingAsLanguage(EOstraSetting::Game_Language_Audio, Language))
    {
        return 1;
    }
    return GetLocalizationSoundTrackIndex(Language);
}

void UULocalizationBlueprintLibrary::SetBinkMediaPlayerSoundTrack(UBinkMediaPlayer* InBinkMediaPlayer, int32 InTrack)
{
    if (InBinkMediaPlayer)
    {
        InBinkMediaPlayer->SetSoundTrack(InTrack);
    }
}

FIntPoint UULocalizationBlueprintLibrary::GetBinkMediaPlayerDimensions(const UBinkMediaPlayer* InBinkMediaPlayer)
{
    // Without a player the result is a default-constructed point, so callers need no null check of
    // their own.
    return InBinkMediaPlayer ? InBinkMediaPlayer->GetDimensions() : FIntPoint();
}

// Maps the audio language to a track number: Polish is 2, Italian is 6, and a language without a
// case, English included, gets 1. The numbers have to agree with the track numbering of the
// videos, so a new language needs both a case here and a matching track.
int32 UULocalizationBlueprintLibrary::GetLocalizationSoundTrackIndex(EOstraLanguage AudioLanguage)
{
    switch (AudioLanguage)
    {
    case EOstraLanguage::Polish:
        return 2;
    case EOstraLanguage::German:
        return 3;
    case EOstraLanguage::French:
        return 4;
    case EOstraLanguage::Spanish:
        return 5;
    case EOstraLanguage::Italian:
        return 6;
    default:
        return 1;
    }
}
