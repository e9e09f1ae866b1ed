// The localization library's texts and choices on their edges.
#include "EngineTestFixture.h"
#include "FocusAbilityBase.h"
#include "Items/ItemTypes.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "OstraGameUserSettings.h"
#include "UISystem/ULocalizationBlueprintLibrary.h"
#include "Framework/BinkMediaPlayer.h"
#include "Framework/Engine.h"

#include <gtest/gtest.h>

namespace
{
using Localization = UULocalizationBlueprintLibrary;

// Gives the engine a configuration of its own. Each text map is filled just far enough that some
// enumerators have a text and others must fall back to their name.
class LocalizationLibrary : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The engine creates its settings object from this class name. With another class the cast
        // in UserSettings would give null, which the region test asserts against first.
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"},
                {"Game", "[/Script/VantrelUI.VantrelUISettings]\n"
                         "ItemTypeToLocalizedText=((Junk,\"Rubbish\"))\n"
                         "AbilityActivationFailureTypeToLocalizedText=((TooFarAway,\"Too far\"))\n"
                         "AbilityCostOutcomeMaskToLocalizedText=((NotEnoughHealth,\"Health\"),(NotEnoughBlood,\"Blood\"),"
                         "(NotEnoughFocusCharges,\"Focus\"),(NoRequiredItemInInventory,\"Item\"))\n"}};
    }
    UOstraGameUserSettings* UserSettings() const { return Cast<UOstraGameUserSettings>(Loop.GetEngine()->GetGameUserSettings()); }
};

// Joins the bits through uint8, as a scoped enum has no | of its own. An empty list gives 0,
// meaning that no cost failed.
EAbilityCostOutcomeMask Mask(std::initializer_list<EAbilityCostOutcomeMask> Bits)
{
    uint8 Value = 0;
    for (EAbilityCostOutcomeMask Bit : Bits)
    {
        Value |= uint8(Bit);
    }
    return EAbilityCostOutcomeMask(Value);
}
} // namespace

TEST_F(LocalizationLibrary, EnumeratorsTakeTheirMappedTextOrTheirNameMarkedMissing)
{
    EXPECT_EQ(Localization::GetItemTypeLocalizedName(EItemType::Junk).ToString(), "Rubbish");
    // No row maps Weapon, so its bare enumerator name appears with the suffix that marks a gap in
    // the texts.
    EXPECT_EQ(Localization::GetItemTypeLocalizedName(EItemType::Weapon).ToString(), "Weapon_LocMissing");
    EXPECT_EQ(Localization::GetWeaponTypeLocalizedName(EItemWeaponSubtype::Long).ToString(), "Long_LocMissing");
}

TEST_F(LocalizationLibrary, AFailureForWantOfResourcesListsTheCostsInOrder)
{
    using M = EAbilityCostOutcomeMask;
    struct FCase
    {
        EAbilityCostOutcomeMask Mask;
        const char* Text;
    };
    // The lines come in a fixed order, whatever the order of the bits: focus, item, then health.
    // Missing blood displaces health, so both bits together give just "Blood", while health alone
    // or beside focus and item is listed. Each cost has its own line with no line break at the
    // end, and an empty mask gives an empty text.
    const FCase Cases[] = {
        {Mask({M::NotEnoughBlood, M::NotEnoughHealth}), "Blood"},
        {Mask({M::NotEnoughHealth}), "Health"},
        {Mask({M::NotEnoughHealth, M::NoRequiredItemInInventory, M::NotEnoughFocusCharges}), "Focus\nItem\nHealth"},
        {Mask({}), ""},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Localization::GetAbilityActivationFailureTypeLocalizedText(EAbilityActivationOutcome::NotEnoughResources, Case.Mask).ToString(), Case.Text)
            << int(Case.Mask);
    }
    // The blood bit is set on purpose: had the mask been read, the answer would have been "Blood".
    EXPECT_EQ(Localization::GetAbilityActivationFailureTypeLocalizedText(EAbilityActivationOutcome::TooFarAway, Mask({M::NotEnoughBlood})).ToString(),
              "Too far")
        << "other outcomes ignore the mask";
    EXPECT_EQ(Localization::GetAbilityActivationFailureTypeLocalizedText(EAbilityActivationOutcome::NoTarget, Mask({})).ToString(), "NoTarget_LocMissing");
}

TEST_F(LocalizationLibrary, AttributesFallBackToTheirNeutralAnswers)
{
    // An attribute that names nothing. Its localized name is therefore the bare suffix with no
    // name before it, and the other answers are the ones that leave a value as it is: integral,
    // multiplied by 1, counted as positive.
    const FGameplayAttribute None;
    EXPECT_EQ(Localization::GetAttributeValueDisplayType(None), EAttributeValueDisplayType::Integral);
    EXPECT_FLOAT_EQ(Localization::GetGameplayAttributeDisplayMultiplier(None), 1.0f);
    EXPECT_TRUE(Localization::IsPositiveGameplayAttribute(None));
    EXPECT_EQ(Localization::GetGameplayAttributeLocalizedName(None).ToString(), "_LocMissing");
    EXPECT_EQ(Localization::GetGameplayAttributeFullRestoreLocalizedText(None).ToString(), "FullRestore_LocMissing");
}

TEST_F(LocalizationLibrary, TheIntroAndTheVideoTrackFollowRegionAndSettings)
{
    // The two Japanese regions differ: the intro is withheld in the first and allowed in the
    // second.
    EXPECT_FALSE(Localization::CanShowIntroCinematicInRegion(EOstraSKURegion::Japan));
    EXPECT_TRUE(Localization::CanShowIntroCinematicInRegion(EOstraSKURegion::Japan2));
    EXPECT_TRUE(Localization::CanShowIntroCinematic()) << "this build's region";

    ASSERT_NE(UserSettings(), nullptr);
    // Settings are stored as floats, so this switch is 0 for off and 1 for on.
    UserSettings()->SetSetting(EOstraSetting::Game_Interface_PlayIntroVideoOnStart, 0.0f, EOstraSettingChangeMode::Regular);
    EXPECT_FALSE(Localization::CanShowIntroCinematicOnStartup());
    UserSettings()->SetSetting(EOstraSetting::Game_Interface_PlayIntroVideoOnStart, 1.0f, EOstraSettingChangeMode::Regular);
    EXPECT_TRUE(Localization::CanShowIntroCinematicOnStartup());

    // Five languages have tracks of their own, 2 to 6. The rest share track 1, and that includes
    // SpanishLatino, which does not borrow the Spanish track 5.
    const std::pair<EOstraLanguage, int32> Tracks[] = {{EOstraLanguage::Polish, 2}, {EOstraLanguage::German, 3}, {EOstraLanguage::French, 4},
                                                       {EOstraLanguage::Spanish, 5}, {EOstraLanguage::Italian, 6}, {EOstraLanguage::English, 1},
                                                       {EOstraLanguage::SpanishLatino, 1}, {EOstraLanguage::Japanese, 1}};
    for (const auto& [Language, Track] : Tracks)
    {
        EXPECT_EQ(Localization::GetLocalizationSoundTrackIndex(Language), Track) << int(Language);
    }
    EXPECT_EQ(Localization::GetBinkMediaPlayerLocalizationSoundTrackIndex(), 1) << "the voices of this build are English";
}

TEST_F(LocalizationLibrary, AVideoPlayerTakesItsTrackBeforeOpeningAndReportsTheOpenVideosSize)
{
    // Registered by URL before the player opens it, so the size can be reported as soon as the
    // video is open.
    UBinkMediaPlayer::SetMediaDimensions("Movies/Intro.bk2", FIntPoint{1920, 1080});
    auto* Player = NewObject<UBinkMediaPlayer>();
    EXPECT_EQ(Localization::GetBinkMediaPlayerDimensions(Player), (FIntPoint{0, 0})) << "nothing open";
    Localization::SetBinkMediaPlayerSoundTrack(Player, 3);
    EXPECT_EQ(Player->GetSoundTrack(), 3);

    ASSERT_TRUE(Player->OpenUrl("Movies/Intro.bk2"));
    EXPECT_EQ(Localization::GetBinkMediaPlayerDimensions(Player), (FIntPoint{1920, 1080}));
    // A track is taken while nothing is open. With the video open the request for 5 is dropped,
    // not held back: the track is 3 until the same call is made again after Close.
    Localization::SetBinkMediaPlayerSoundTrack(Player, 5);
    EXPECT_EQ(Player->GetSoundTrack(), 3) << "the open video keeps its track";

    Player->Close();
    EXPECT_EQ(Localization::GetBinkMediaPlayerDimensions(Player), (FIntPoint{0, 0}));
    Localization::SetBinkMediaPlayerSoundTrack(Player, 5);
    EXPECT_EQ(Player->GetSoundTrack(), 5);

    // A null player is accepted: setting a track does nothing and the size is zero, the same
    // answer as for a player with nothing open.
    Localization::SetBinkMediaPlayerSoundTrack(nullptr, 2);
    EXPECT_EQ(Localization::GetBinkMediaPlayerDimensions(nullptr), (FIntPoint{0, 0}));
}
