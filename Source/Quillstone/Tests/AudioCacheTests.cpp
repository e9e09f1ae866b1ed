// What the open world's audio cache loads: the references of the four character audio data assets and the settings'
// fade events, each answered by its class once the cache is ready.
#include "Audio/AudioCharacterAnimationNotifyDataAsset.h"
#include "Audio/AudioCombatHitDataAsset.h"
#include "Audio/AudioWeaponDataAsset.h"
#include "CharacterAudioTestFixture.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{
// The configuration is ini text: the section names the settings class and each line gives one
// asset property as package path and object name. The assets must exist under the test content for
// the loads to find them.
class AudioCacheTest : public FCharacterAudioTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", "[/Script/Quillstone.QuillstoneAudioSettings]\n"
                         "AudioCharacterBaseDataAsset=/Game/Audio/DA_CharacterAudioTestBase.DA_CharacterAudioTestBase\n"
                         "CombatHitDataAsset=/Game/Audio/DA_AudioCacheTestHits.DA_AudioCacheTestHits\n"
                         "AudioWeaponDataAsset=/Game/Audio/DA_AudioCacheTestWeapons.DA_AudioCacheTestWeapons\n"
                         "CharacterAnimationNotifyDataAsset=/Game/Audio/DA_AudioCacheTestNotifies.DA_AudioCacheTestNotifies\n"}};
    }
};

// Leaves the asset properties unset. SetUp calls FEngineTest directly, passing over any set-up of
// FCharacterAudioTest, and so points the registry at the test content itself before the engine
// starts.
class AudioCacheWithoutAssetsTest : public FCharacterAudioTest
{
protected:
    std::map<FString, FString> GetConfig() const override { return {}; }
    void SetUp() override
    {
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
        FEngineTest::SetUp();
    }
};
} // namespace

// The assets are loaded first and filled in memory with references to sounds made here. Only then
// is the cache allowed to finish its loads, so it gathers from the changed objects.
TEST_F(AudioCacheTest, EverySoftReferenceOfTheAssetsAndTheFadeEventsIsLoadedAndFoundByItsClass)
{
    const UQuillstoneAudioSettings* Settings = UQuillstoneAudioSettings::Get();
    UAudioCombatHitDataAsset* Hits = Settings->CombatHitDataAsset.LoadSynchronous();
    UAudioWeaponDataAsset* Weapons = Settings->AudioWeaponDataAsset.LoadSynchronous();
    UAudioCharacterAnimationNotifyDataAsset* Notifies = Settings->CharacterAnimationNotifyDataAsset.LoadSynchronous();
    ASSERT_TRUE(Hits && Weapons && Notifies);
    // The cache must not be ready yet, since references added after the gathering would not be
    // loaded.
    ASSERT_FALSE(Cache()->IsCacheReady());
    EXPECT_EQ(Cache()->FindLoadedEvent(FSoftObjectPath()), nullptr);

    // A soft reference of each kind the gathering walks: plain fields, map values, both events of a hit pair, the
    // members of the whoosh entries, and the settings' fade events.
    struct FExpected
    {
        // Printed when a check fails, to tell which reference was missed.
        const char* Where;
        UObject* Object;
    };
    const auto Event = [this](const char* Name) { return Sound<UAkAudioEvent>(Name); };
    const auto Rtpc = [this](const char* Name) { return Sound<UAkRtpc>(Name); };
    std::vector<FExpected> Expected;
    // Notes the object for the checks below and returns a soft pointer of the object's own class.
    // From a UAkRtpc* it makes a TSoftObjectPtr<UAkRtpc>, so one helper serves events, parameters
    // and switches.
    const auto Keep = [&Expected](const char* Where, auto* Object) {
        Expected.push_back({Where, Object});
        return TSoftObjectPtr<std::remove_pointer_t<decltype(Object)>>(Object);
    };
    CharacterData->CharacterWaterDepthRtpc = Keep("water depth", Rtpc("RTPC_WaterDepth"));
    CharacterData->SimpleCharacterDamage = {{FGameplayTag(), Keep("a creature's damage", Event("Play_Creature_Damage"))}};
    CharacterData->LowHealthEntered = Keep("low health", Event("Play_LowHealth"));
    CharacterData->CombatFocusRTPC = Keep("combat focus", Rtpc("RTPC_CombatFocus"));
    Hits->NPCParried = {{FWeaponToWeaponKey(), Keep("a parry by weapon pair", Event("Play_Parry_Pair"))}};
    // One map entry whose value holds two events; both have to be found, not just the first.
    Hits->NPCWasHit = {{FWeaponToBodyTypeKey(), {Keep("a hit's first event", Event("Play_Hit_First")), Keep("a hit's second event", Event("Play_Hit_Second"))}}};
    Hits->FallbackParry = Keep("the fallback parry", Event("Play_Parry_Fallback"));
    Hits->NPCWasHitNormal = Keep("the normal hit switch", Switch("HitType", "Normal"));
    // A hard reference comes with its asset and is not looked up.
    Hits->AttackStrengthRtpc = Rtpc("RTPC_AttackStrength");
    Weapons->WhooshWeaponSwitches = {{FGameplayTag(), Keep("a whoosh switch", Switch("Whoosh", "Blade"))}};
    Weapons->NPCWhooshEvents = {{FGameplayTag(), Keep("an NPC's whoosh", Event("Play_Whoosh_NPC"))}};
    Weapons->MainCharacterWhooshResetSwitch = Keep("the whoosh reset", Switch("Whoosh", "None"));
    Notifies->SlowMotionFromNotifyEnable = Keep("the slow motion", Event("Play_SlowMotion"));
    // These sit on the settings' class defaults and not in a data asset, so they are gathered from
    // a separate place.
    ChangeDefaults<UQuillstoneAudioSettings>()->AudioFadeEvents = {{EAudioFadeState::FadedIn, Keep("a fade", Event("Play_FadedIn"))}};

    CompleteCacheLoads();
    EXPECT_EQ(Cache()->GetHitDataAsset(), Hits);
    EXPECT_EQ(Cache()->GetWeaponDataAsset(), Weapons);
    EXPECT_EQ(Cache()->GetCharacterAnimationNotifyDataAsset(), Notifies);
    for (const FExpected& Reference : Expected)
    {
        const FSoftObjectPath Path(Reference.Object);
        // The object's class chooses the lookup: events and parameters have their own, and
        // whatever remains in the list is a switch.
        UObject* Found = Cast<UAkAudioEvent>(Reference.Object)  ? static_cast<UObject*>(Cache()->FindLoadedEvent(Path))
                         : Cast<UAkRtpc>(Reference.Object)      ? static_cast<UObject*>(Cache()->FindLoadedRtpc(Path))
                                                                : static_cast<UObject*>(Cache()->FindLoadedSwitch(Path));
        EXPECT_EQ(Found, Reference.Object) << Reference.Where;
        // Finding the object is not enough; its sound data must have been loaded as well.
        EXPECT_TRUE(Cast<UAkAudioType>(Reference.Object)->IsDataLoaded()) << Reference.Where;
    }
    EXPECT_EQ(Cache()->FindLoadedRtpc(Hits->FallbackParry.ToSoftObjectPath()), nullptr) << "an event is no parameter";
    EXPECT_EQ(Cache()->FindLoadedRtpc(FSoftObjectPath(Hits->AttackStrengthRtpc)), nullptr);
    // The fourteen kept references divide into nine events, two parameters and three switches. The
    // hard reference to RTPC_AttackStrength would make a third parameter if it were gathered.
    EXPECT_EQ(Cache()->GetNumLoadedEvents(), 9);
    EXPECT_EQ(Cache()->GetNumLoadedRtpcs(), 2);
    EXPECT_EQ(Cache()->GetNumLoadedSwitches(), 3);
}

// The fade events are cleared because the settings would otherwise add their own references to
// those of the assets.
TEST_F(AudioCacheTest, ACharacterBaseOfEmptyReferencesStillAsksForTheWaterDepth)
{
    // The test's documents hold no reference at all.
    ChangeDefaults<UQuillstoneAudioSettings>()->AudioFadeEvents.clear();
    CompleteCacheLoads();
    // The result is a list of one empty path, not an empty list: the water depth is added even
    // when unset, while the other unset references add nothing. The cache still has to finish its
    // loads with that path among them.
    EXPECT_EQ(Cache()->GatherReferences(), std::vector<FSoftObjectPath>{FSoftObjectPath()}) << "the unset water depth alone";
}

TEST_F(AudioCacheWithoutAssetsTest, NothingToGatherMakesTheCacheReadyRightAfterTheFirstLoad)
{
    ChangeDefaults<UQuillstoneAudioSettings>()->AudioFadeEvents.clear();
    // Readiness may come at once or through work queued for the game thread. Both are accepted,
    // but a single drain has to be enough.
    if (!Cache()->IsCacheReady())
    {
        FGameThreadQueue::Drain();
    }
    EXPECT_TRUE(Cache()->IsCacheReady());
    // Without a character asset not even the empty water depth path is gathered, unlike in the
    // test before.
    EXPECT_EQ(Cache()->GetCharacterDataAsset(), nullptr);
    EXPECT_TRUE(Cache()->GatherReferences().empty());
}
