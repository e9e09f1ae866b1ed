#pragma once
// Display texts of game enumerations and gameplay attributes, from the maps of UVantrelUISettings; whether the intro
// cinematic may play; the audio track of localized videos. Every function is static and changes nothing.
//
// The item, crafting and ability enumerations live in modules above the UI, so the functions that take them are
// templates bound to those exact types: they compile where the enumeration's header is included, and the map is keyed
// by the enumerator's name. An unmapped enumerator answers its name with "_LocMissing".
#include "UISystem/VantrelUISettings.h"
#include "Abilities/AttributeSet.h"
#include "Core/Text.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "Object/Class.h"
#include "Core/Math.h"

#include <concepts>
#include <map>

enum class EItemType : uint8;
enum class EEquipmentSlotType : uint8;
enum class ECraftingResult : uint8;
enum class EItemUsableResult : uint8;
enum class EItemWeaponSubtype : uint8;
enum class EArmorType : uint8;
enum class EAbilityActivationOutcome : uint8;
enum class EAbilityCostOutcomeMask : uint8;
enum class EOstraSKURegion : uint8;
enum class EOstraLanguage : uint8;
class UBinkMediaPlayer;

class UULocalizationBlueprintLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UULocalizationBlueprintLibrary, UBlueprintFunctionLibrary)
public:
    template <std::same_as<EItemType> E>
    static FText GetItemTypeLocalizedName(const E& ItemType)
    {
        return LocalizedEnumerator(GetDefault<UVantrelUISettings>()->ItemTypeToLocalizedText, ItemType);
    }
    template <std::same_as<EEquipmentSlotType> E>
    static FText GetEquipmentSlotTypeLocalizedName(const E& EquipmentSlotType)
    {
        return LocalizedEnumerator(GetDefault<UVantrelUISettings>()->EquipmentSlotTypeToLocalizedText, EquipmentSlotType);
    }
    template <std::same_as<ECraftingResult> E>
    static FText GetCraftingResultLocalizedName(const E& CraftingResult)
    {
        return LocalizedEnumerator(GetDefault<UVantrelUISettings>()->CraftingResultToLocalizedText, CraftingResult);
    }
    template <std::same_as<EItemUsableResult> E>
    static FText GetItemUsableResultLocalizedName(const E& UsableResult)
    {
        return LocalizedEnumerator(GetDefault<UVantrelUISettings>()->ItemUsableResultTypeToLocalizedText, UsableResult);
    }
    template <std::same_as<EItemWeaponSubtype> E>
    static FText GetWeaponTypeLocalizedName(const E& WeaponType)
    {
        return LocalizedEnumerator(GetDefault<UVantrelUISettings>()->WeaponTypeToLocalizedText, WeaponType);
    }
    template <std::same_as<EArmorType> E>
    static FText GetArmorTypeLocalizedName(const E& ArmorType)
    {
        return LocalizedEnumerator(GetDefault<UVantrelUISettings>()->ArmorTypeToLocalizedText, ArmorType);
    }
    // Not NotEnoughResources: the outcome's text. NotEnoughResources: the texts of the mask's focus-charge, item and
    // blood bits (health only without blood), in that order, joined by "{0}\n{1}"; empty with none of them set.
    template <std::same_as<EAbilityActivationOutcome> E, std::same_as<EAbilityCostOutcomeMask> M>
    static FText GetAbilityActivationFailureTypeLocalizedText(const E& FailureResult, const M& AbilityCostOutcomeMask)
    {
        const UVantrelUISettings* Settings = GetDefault<UVantrelUISettings>();
        if (StaticEnum<E>()->GetNameByValue(int64(FailureResult)) != FName("NotEnoughResources"))
        {
            return LocalizedEnumerator(Settings->AbilityActivationFailureTypeToLocalizedText, FailureResult);
        }
        return JoinCostOutcomeTexts(uint8(AbilityCostOutcomeMask), [Settings](uint8 Bit) {
            return LocalizedEnumerator(Settings->AbilityCostOutcomeMaskToLocalizedText, M(Bit));
        });
    }

    static FText GetGameplayAttributeLocalizedName(const FGameplayAttribute& GameplayAttribute);
    static FText GetGameplayAttributeFullRestoreLocalizedText(const FGameplayAttribute& GameplayAttribute);
    // Integral when unmapped.
    static EAttributeValueDisplayType GetAttributeValueDisplayType(const FGameplayAttribute& GameplayAttribute);
    // 1 when unmapped.
    static float GetGameplayAttributeDisplayMultiplier(const FGameplayAttribute& GameplayAttribute);
    // True unless the attribute is listed as negative.
    static bool IsPositiveGameplayAttribute(const FGameplayAttribute& GameplayAttribute);

    // False in the build's refused sales regions (Japan alone).
    static bool CanShowIntroCinematic();
    static bool CanShowIntroCinematicInRegion(EOstraSKURegion Region);
    // False when the game user settings turn Game_Interface_PlayIntroVideoOnStart off; otherwise CanShowIntroCinematic.
    static bool CanShowIntroCinematicOnStartup();
    // The audio track of localized videos for Game_Language_Audio: Polish 2, German 3, French 4, Spanish 5, Italian 6,
    // any other language (or no readable setting) 1.
    static int32 GetBinkMediaPlayerLocalizationSoundTrackIndex();
    static int32 GetLocalizationSoundTrackIndex(EOstraLanguage AudioLanguage);
    // Chooses the player's sound track for the next video it opens; nothing while a video is open (or without a player).
    static void SetBinkMediaPlayerSoundTrack(UBinkMediaPlayer* InBinkMediaPlayer, int32 InTrack);
    // The open video's width and height; (0, 0) with none open (or without a player).
    static FIntPoint GetBinkMediaPlayerDimensions(const UBinkMediaPlayer* InBinkMediaPlayer);

    // The text of an enumerator's name in the map; the name with "_LocMissing" when unmapped.
    static FText FindLocalizedName(const std::map<FName, FText>& Map, FName EnumeratorName);
    // The cost-outcome bits' texts in the order above; Text(bit) gives one bit's text.
    template <typename F>
    static FText JoinCostOutcomeTexts(uint8 Mask, F&& Text)
    {
        constexpr uint8 Health = 1, Blood = 2, FocusCharges = 4, RequiredItem = 8;
        FText Joined;
        bool bAny = false;
        for (const uint8 Bit : {FocusCharges, RequiredItem, (Mask & Blood) ? Blood : Health})
        {
            if (Mask & Bit)
            {
                Joined = bAny ? FText::Format(FText::FromString("{0}\n{1}"), {Joined, Text(Bit)}) : Text(Bit);
                bAny = true;
            }
        }
        return Joined;
    }

private:
    template <typename E>
    static FText LocalizedEnumerator(const std::map<FName, FText>& Map, E Value)
    {
        return FindLocalizedName(Map, StaticEnum<E>()->GetNameByValue(int64(Value)));
    }
};
