// The player's combat audio: hits taken, blocks, parries, the whoosh, low health and the attackers' focus.
#include "Audio/AudioNPCCombatComponent.h"
#include "Audio/AudioPlayerCombatComponent.h"
#include "Audio/Combat/AudioCharacterCombatHelper.h"
#include "CombatAudioTestFixture.h"
#include "Characters/SimpleCharacter.h"
#include "NPCCombatComponent.h"
#include "Components/PlayerCombatComponent.h"
#include "OstraAITags.h"
#include "VantrelAISettings.h"
#include "VantrelPlayerTags.h"
#include "Weapons/WeaponBase.h"
#include "Tags/NativeGameplayTags.h"

#include <functional>
#include <gmock/gmock.h>

using testing::ElementsAreArray;
using testing::IsEmpty;

namespace
{
// Fist and Sword make up the listed pair in these tests. Claw is the outsider: it is in no pair
// table, so it is the weapon that reaches the per-weapon entries and the fallbacks.
QS_DEFINE_NATIVE_TAG(TAG_CombatAudioTest_Fist, "Audio.Weapon.TestFist");
QS_DEFINE_NATIVE_TAG(TAG_CombatAudioTest_Sword, "Audio.Weapon.TestSword");
QS_DEFINE_NATIVE_TAG(TAG_CombatAudioTest_Claw, "Audio.Weapon.TestClaw");

// Fills the sound tables with named sounds, spawns a player against them and lets each test
// broadcast combat events, then compare the calls logged on an emitter with an exact, ordered
// list. The tables are deliberately partial: an entry left out here is what makes a fallback or
// silent case possible, so adding one can change the expected lists below.
class PlayerCombatAudio : public FCombatAudioTest
{
protected:
    void SetUp() override
    {
        FCombatAudioTest::SetUp();
        HitData->AttackStrengthRtpc = Sound<UAkRtpc>("Attack_Strength");
        // Fist is the only weapon with its own hit sound, so a hit by Claw has to take the
        // fallback set next.
        HitData->MainCharacterReceivedHit[TAG_CombatAudioTest_Fist] = Sound<UAkAudioEvent>("Hit_Fist");
        HitData->FallbackMainCharacterReceivedHit = Sound<UAkAudioEvent>("Hit_Fallback");
        FWeaponToWeaponKey SwordOnFist;
        // A fist attack met by a sword. The same key serves the block and parry tables, and the
        // omni-block test raises it with the two weapons swapped.
        SwordOnFist.AttackerWeapon = TAG_CombatAudioTest_Fist;
        SwordOnFist.DefenderWeapon = TAG_CombatAudioTest_Sword;
        HitData->MainCharacterBlocked[SwordOnFist] = Sound<UAkAudioEvent>("Blocked_Pair");
        // Claw counts here only as the defender's weapon. A claw attack blocked by a sword finds
        // neither a pair nor this entry and ends at the fallback.
        HitData->MainCharacterBlockedFallbackByWeapon[TAG_CombatAudioTest_Claw] = Sound<UAkAudioEvent>("Blocked_Claw");
        HitData->FallbackMainCharacterBlocked = Sound<UAkAudioEvent>("Blocked_Fallback");
        HitData->MainCharacterParried[SwordOnFist] = Sound<UAkAudioEvent>("Parried_Pair");
        HitData->FallbackMainCharacterAttackParried = Sound<UAkAudioEvent>("AttackParried_Fallback");
        HitData->BlockTypeBlockSwitch = Switch("Block_Type", "Block");
        HitData->BlockTypeOmniBlockSwitch = Switch("Block_Type", "Omni");
        HitData->StopWeaponArtWhooshEvent = Sound<UAkAudioEvent>("Stop_Whoosh");
        WeaponData->MainCharacterWhooshEvent = Sound<UAkAudioEvent>("Whoosh_MC");
        WeaponData->MainCharacterWhooshResetSwitch = Switch("Whoosh", "Reset");
        FAudioWeaponSoundTagSwitch FistWhoosh;
        FistWhoosh.WeaponSoundTag = TAG_CombatAudioTest_Fist;
        FistWhoosh.Switch = Switch("Whoosh", "Fist");
        // Only Fist has a switch of its own, so a whoosh with any other weapon tag sets the reset
        // switch alone.
        WeaponData->WhooshWeaponSwitches = {FistWhoosh};
        CharacterData->LowHealthEntered = Sound<UAkAudioEvent>("Low_Entered");
        CharacterData->LowHealthLeft = Sound<UAkAudioEvent>("Low_Left");
        auto& Strengths = GetMutableDefault<UVantrelAISettings>()->AttackStrengthToGenericAttackStrengthTag;
        // The settings are the class default object, shared by the whole process, so the old map
        // is kept here and put back in TearDown. Without that, later tests would run with this
        // two-entry map.
        SavedStrengths = Strengths;
        // Medium is left out on purpose: it is the strength with no generic tag in the hit test.
        Strengths = {{EAttackStrength::Light, TAG_OstraAI_Strength_Light}, {EAttackStrength::Strong, TAG_OstraAI_Strength_Strong}};

        Player = SpawnPlayer(Root);
        CompleteCacheLoads();
        Audio = Player->AudioPlayerCombatComponent;
        Combat = Player->GetPlayerCombatComponent();
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so
        // the settings are restored even when the player has no audio component.
        ASSERT_NE(Audio, nullptr);
        // Drops whatever was logged while the player started up, so a test's first expectation
        // holds only the calls it caused itself.
        FAkAudioDevice::Get()->SetCallLogEnabled(false);
        FAkAudioDevice::Get()->SetCallLogEnabled(true);
    }
    void TearDown() override
    {
        GetMutableDefault<UVantrelAISettings>()->AttackStrengthToGenericAttackStrengthTag = SavedStrengths;
        FCombatAudioTest::TearDown();
    }
    void ClearLog()
    {
        // Switching the log off and on empties it between cases. Only the log starts afresh:
        // switches, health state and focus carry over from one case to the next.
        FAkAudioDevice::Get()->SetCallLogEnabled(false);
        FAkAudioDevice::Get()->SetCallLogEnabled(true);
    }
    // An NPC with combat audio, started with the cache ready.
    UAudioNPCCombatComponent* SpawnAttacker(UCombatComponentBase*& OutCombat)
    {
        // Both components are needed: an attack names its instigator by the combat component,
        // while the focus is read from the audio component on the same actor. The first goes out
        // through the parameter, the second is returned.
        auto* Npc = World()->SpawnActor<ASimpleCharacter>();
        OutCombat = Cast<UCombatComponentBase>(Npc->AddComponentByClass(UNPCCombatComponent::StaticClass()));
        return Cast<UAudioNPCCombatComponent>(Npc->AddComponentByClass(UAudioNPCCombatComponent::StaticClass()));
    }
    static FAttackData AttackBy(UCombatComponentBase* Attacker)
    {
        // Only the instigator is filled in; it is what leads the player's audio from the attack to
        // the attacker's own audio component.
        FAttackData Attack;
        Attack.Instigator = Attacker;
        return Attack;
    }

    // The strength map as it was before SetUp replaced it.
    std::map<EAttackStrength, FGameplayTag> SavedStrengths;
    AQuillstonePlayerCharacter* Player = nullptr;
    // The emitter on which the player's hits, blocks, parries, low health and whoosh stop are
    // expected. The whoosh itself is logged on the weapon's emitter instead.
    UOVAudioComponent* Root = nullptr;
    UAudioPlayerCombatComponent* Audio = nullptr;
    UPlayerCombatComponent* Combat = nullptr;
};

TEST(CombatAudioChoice, AClashPlaysThePairInEitherOrderThenTheDefendersWeaponThenTheFallback)
{
    // Three distinct events, so comparing pointers shows which step of the choice gave the answer.
    auto* Pair = NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName("ClashChoicePair"));
    auto* ByClaw = NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName("ClashChoiceByClaw"));
    auto* Fallback = NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName("ClashChoiceFallback"));
    FWeaponToWeaponKey Key;
    Key.AttackerWeapon = TAG_CombatAudioTest_Sword;
    Key.DefenderWeapon = TAG_CombatAudioTest_Fist;
    const UAudioCombatHitDataAsset::FWeaponPairEvents Pairs = {{Key, Pair}};
    const UAudioCombatHitDataAsset::FWeaponEvents ByWeapon = {{FGameplayTag(TAG_CombatAudioTest_Claw), ByClaw}};
    const TSoftObjectPtr<UAkAudioEvent> FallbackEvent(Fallback);
    struct FCase
    {
        FGameplayTag Attacker, Defender;
        UAkAudioEvent* Expected;
    };
    const FGameplayTag Sword = TAG_CombatAudioTest_Sword, Fist = TAG_CombatAudioTest_Fist, Claw = TAG_CombatAudioTest_Claw;
    // The pair is stored as Sword on Fist and must also be found as Fist on Sword. Sword on Claw
    // has no pair, so the defender's Claw decides; Claw on Sword has Claw on the attacking side,
    // where it doesn't count, and falls through. Two empty tags also end at the fallback.
    for (const FCase& Case : std::vector<FCase>{{Sword, Fist, Pair}, {Fist, Sword, Pair}, {Sword, Claw, ByClaw}, {Claw, Sword, Fallback}, {{}, {}, Fallback}})
    {
        EXPECT_EQ(UAudioCombatHitDataAsset::ChooseClashEvent(Pairs, ByWeapon, FallbackEvent, Case.Attacker, Case.Defender).Get(), Case.Expected)
            << Case.Attacker.ToString() << " on " << Case.Defender.ToString();
    }
}

TEST(CombatAudioChoice, WeaponPairKeysIgnoreTheOrderInEqualityAndHash)
{
    const FGameplayTag Sword = TAG_CombatAudioTest_Sword, Fist = TAG_CombatAudioTest_Fist, Claw = TAG_CombatAudioTest_Claw;
    auto KeyOf = [](FGameplayTag A, FGameplayTag B) {
        FWeaponToWeaponKey Key;
        Key.AttackerWeapon = A;
        Key.DefenderWeapon = B;
        return Key;
    };
    struct FCase
    {
        FWeaponToWeaponKey A, B;
        bool bEqual;
    };
    // An empty tag is a value like any other: empty with Fist equals Fist with empty, but two
    // empty tags don't equal empty with Fist. The third and last cases share one weapon between
    // the keys, so a comparison satisfied by a single match would fail them.
    for (const FCase& Case : std::vector<FCase>{{KeyOf(Sword, Fist), KeyOf(Sword, Fist), true},
                                                {KeyOf(Sword, Fist), KeyOf(Fist, Sword), true},
                                                {KeyOf(Sword, Fist), KeyOf(Sword, Claw), false},
                                                {KeyOf({}, Fist), KeyOf(Fist, {}), true},
                                                {KeyOf({}, {}), KeyOf(Fist, {}), false}})
    {
        EXPECT_EQ(Case.A == Case.B, Case.bEqual);
        // Equal keys must hash alike, or a hashed lookup with the weapons swapped could miss its
        // entry. Unequal keys may collide, so nothing is asked of them.
        if (Case.bEqual)
        {
            EXPECT_EQ(std::hash<FWeaponToWeaponKey>()(Case.A), std::hash<FWeaponToWeaponKey>()(Case.B));
        }
    }
}

TEST(CombatAudioChoice, TheGenericStrengthsAreOneToFourAndAnythingElseZero)
{
    struct FCase
    {
        FGameplayTag Tag;
        float Expected;
    };
    // The strength tag without a level gives 0 just as an unrelated weapon tag does, so belonging
    // to the strength family isn't enough.
    for (const FCase& Case : std::vector<FCase>{{TAG_OstraAI_Strength_Light, 1.0f},
                                                {TAG_OstraAI_Strength_Medium, 2.0f},
                                                {TAG_OstraAI_Strength_Strong, 3.0f},
                                                {TAG_OstraAI_Strength_Explosion, 4.0f},
                                                {TAG_OstraAI_Strength, 0.0f},
                                                {TAG_CombatAudioTest_Fist, 0.0f}})
    {
        EXPECT_EQ(UAudioCharacterCombatHelper::AttackStrengthValue(Case.Tag), Case.Expected) << Case.Tag.ToString();
    }
}

TEST_F(PlayerCombatAudio, AHitTakenSetsItsStrengthBeforeItsEventAndFallsBackForAnUnlistedWeapon)
{
    struct FCase
    {
        const char* Name;
        EAttackStrength Strength;
        FGameplayTag Weapon;
        bool bOnPlayer;
        std::vector<FString> Expected;
    };
    // Strong goes through the settings map to its generic tag and becomes 3, Light becomes 1.
    // Medium has no tag in the map, so no parameter is set, yet the hit still sounds. The
    // parameter has to come before the post so that the event starts with this hit's strength.
    const std::vector<FCase> Cases = {
        {"listed weapon", EAttackStrength::Strong, TAG_CombatAudioTest_Fist, true, {"rtpc Attack_Strength=3", "post Hit_Fist"}},
        {"unlisted weapon", EAttackStrength::Light, TAG_CombatAudioTest_Claw, true, {"rtpc Attack_Strength=1", "post Hit_Fallback"}},
        {"a strength without a generic tag leaves the parameter", EAttackStrength::Medium, TAG_CombatAudioTest_Fist, true, {"post Hit_Fist"}},
        {"a hit on someone else", EAttackStrength::Strong, TAG_CombatAudioTest_Fist, false, {}},
    };
    for (const FCase& Case : Cases)
    {
        ClearLog();
        Combat->Events.OnHitTakenNative.Broadcast(uint8(Case.Strength), Case.Weapon, 0, nullptr, Case.bOnPlayer ? Player : nullptr, false);
        EXPECT_THAT(Calls(Root), ElementsAreArray(Case.Expected)) << Case.Name;
    }
    ClearLog();
    // The table is changed after the player has started, so the fallback has to be looked up when
    // the hit arrives. The empty log rules out a parameter call as well as a post.
    HitData->FallbackMainCharacterReceivedHit = TSoftObjectPtr<UAkAudioEvent>();
    Combat->Events.OnHitTakenNative.Broadcast(uint8(EAttackStrength::Light), TAG_CombatAudioTest_Claw, 0, nullptr, Player, false);
    EXPECT_THAT(Calls(Root), IsEmpty()) << "no entry and no fallback";
}

TEST_F(PlayerCombatAudio, BlocksSetTheirKindFirstAndParriesChooseByPairWeaponAndFallback)
{
    struct FCase
    {
        const char* Name;
        std::function<void()> Raise;
        std::vector<FString> Expected;
    };
    const FGameplayTag Sword = TAG_CombatAudioTest_Sword, Fist = TAG_CombatAudioTest_Fist, Claw = TAG_CombatAudioTest_Claw;
    // The order of the cases matters. The first leaves Block_Type at Omni, the second moves it to
    // Block, and the third expects no switch call because Block is already set. The weapons are
    // passed attacker first, so Sword, Claw is a claw defending. The last case uses a listed pair
    // but still gets the fallback, since an attack being parried doesn't use the table for parries
    // made by the player.
    const std::vector<FCase> Cases = {
        {"omni-block of the pair stored the other way round", [&] { Combat->Events.OnOmniBlockedNative.Broadcast(Sword, Fist, nullptr, Player); },
         {"switch Block_Type=Omni", "post Blocked_Pair"}},
        {"block by the defender's weapon", [&] { Combat->Events.OnBlockedNative.Broadcast(Sword, Claw, nullptr, Player); }, {"switch Block_Type=Block", "post Blocked_Claw"}},
        {"block of nothing listed, its kind already set", [&] { Combat->Events.OnBlockedNative.Broadcast(Claw, Sword, nullptr, Player); }, {"post Blocked_Fallback"}},
        {"block by someone else", [&] { Combat->Events.OnBlockedNative.Broadcast(Sword, Fist, nullptr, nullptr); }, {}},
        {"parry of the pair", [&] { Combat->Events.OnParriedNative.Broadcast(Fist, Sword, nullptr, Player); }, {"post Parried_Pair"}},
        {"attack parried, nothing listed", [&] { Combat->Events.OnAttackParriedNative.Broadcast(Fist, Sword, nullptr, Player); }, {"post AttackParried_Fallback"}},
    };
    for (const FCase& Case : Cases)
    {
        ClearLog();
        Case.Raise();
        EXPECT_THAT(Calls(Root), ElementsAreArray(Case.Expected)) << Case.Name;
    }
}

TEST_F(PlayerCombatAudio, TheWhooshPlaysOnTheWeaponsSoundSlotAfterItsSwitchesAndThenGoes)
{
    auto* Weapon = World()->SpawnActor<AWeaponBase>();
    // The whoosh takes its weapon from the current attack, as the hit window event carries no
    // arguments.
    Combat->CurrentAttack.Weapon = Weapon;
    // The emitter already at the slot is the one the whoosh uses; real from the start, it gets every switch.
    UOVAudioComponent* Emitter = UAudioCharacterCombatHelper::GetWeaponEmitter(Weapon);
    ASSERT_NE(Emitter, nullptr);
    Emitter->SetCanBeVirtualised(false);
    struct FCase
    {
        FGameplayTag WeaponTag;
        std::vector<FString> Expected;
    };
    // The reset comes first each time. In the second case it is what takes the switch off Fist, as
    // Claw has nothing to put in its place.
    for (const FCase& Case : std::vector<FCase>{{TAG_CombatAudioTest_Fist, {"switch Whoosh=Reset", "switch Whoosh=Fist", "post Whoosh_MC"}},
                                                {TAG_CombatAudioTest_Claw, {"switch Whoosh=Reset", "post Whoosh_MC"}}})
    {
        ClearLog();
        // The same weapon changes its tag between two windows, so the tag must be read when the
        // window opens.
        Weapon->WeaponSoundTag = Case.WeaponTag;
        Combat->Events.OnAttackHitWindowOpened.Broadcast();
        // Stops the test if another emitter has taken the slot, because the log read next would
        // then belong to the wrong one.
        ASSERT_EQ(UAudioCharacterCombatHelper::GetWeaponEmitter(Weapon), Emitter);
        EXPECT_THAT(Calls(Emitter), ElementsAreArray(Case.Expected)) << Case.WeaponTag.ToString();
        EXPECT_TRUE(Emitter->bAutoDestroy);
    }
    ClearLog();
    // The stop event is posted on the player's emitter, not on the weapon's.
    Combat->Events.OnCombatNotifyStatesReset.Broadcast();
    EXPECT_THAT(Calls(Root), ElementsAreArray({"post Stop_Whoosh"}));
    ClearLog();
    Combat->CurrentAttack.Weapon = nullptr;
    Combat->Events.OnAttackHitWindowOpened.Broadcast();
    EXPECT_THAT(Calls(Emitter), IsEmpty()) << "no weapon in the attack";
}

TEST_F(PlayerCombatAudio, LowHealthSoundsOnlyInHumanFormAndFollowsTheFormWhileLow)
{
    using FStep = std::function<void()>;
    UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent();
    const FStep Low = [&] { Player->GetEvents().OnLowHealthChangedEvent.Broadcast(true); };
    const FStep Healthy = [&] { Player->GetEvents().OnLowHealthChangedEvent.Broadcast(false); };
    // The tag is put on before the audio is told, so the ability system and the notification agree
    // on the form by the time the handler runs. ToHuman keeps the same order.
    const FStep ToVampire = [&] {
        Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
        Audio->OnIsPlayerVampireChanged(true);
    };
    const FStep ToHuman = [&] {
        Abilities->RemoveLooseGameplayTag(TAG_Player_IsVampire);
        Audio->OnIsPlayerVampireChanged(false);
    };
    struct FCase
    {
        const char* Name;
        std::vector<FStep> Steps;
        std::vector<FString> Expected;
    };
    // In the second case Low is silent because the player is a vampire, and the entry sound comes
    // with the return to human form. In the third the leaving sound plays although health is still
    // low.
    const std::vector<FCase> Cases = {
        {"entering and leaving", {Low, Healthy}, {"post Low_Entered", "post Low_Left"}},
        {"entering as a vampire, then human again", {ToVampire, Low, ToHuman}, {"post Low_Entered"}},
        {"turning vampire while low", {Low, ToVampire}, {"post Low_Entered", "post Low_Left"}},
        {"form changes while healthy", {ToVampire, ToHuman}, {}},
    };
    for (const FCase& Case : Cases)
    {
        // Brings the player back to healthy and human, since a case can end low, as a vampire, or
        // both.
        Healthy();
        // Loose tags are counted and one removal takes off one count, so a large number clears
        // whatever the last case left.
        Abilities->RemoveLooseGameplayTag(TAG_Player_IsVampire, 100);
        // Must follow the reset: after a case that ended low in human form, Healthy itself posts
        // the leaving sound, which isn't part of the next case.
        ClearLog();
        for (const FStep& Step : Case.Steps)
        {
            Step();
        }
        EXPECT_THAT(Calls(Root), ElementsAreArray(Case.Expected)) << Case.Name;
    }
}

TEST_F(PlayerCombatAudio, AttackersHoldFocusUntilClearedAndAreForgottenWhenGone)
{
    UCombatComponentBase* FirstCombat = nullptr;
    UCombatComponentBase* SecondCombat = nullptr;
    UAudioNPCCombatComponent* First = SpawnAttacker(FirstCombat);
    UAudioNPCCombatComponent* Second = SpawnAttacker(SecondCombat);
    ASSERT_NE(First, nullptr);

    Combat->PlayerEvents.OnEnemyStartedAttack.Broadcast(AttackBy(FirstCombat));
    EXPECT_EQ(First->GetAttackerFocus(), 1.0f);
    // A new main attacker replaces the first, which keeps its focus until its own clearing.
    Combat->PlayerEvents.OnEnemyStartedAttack.Broadcast(AttackBy(SecondCombat));
    EXPECT_EQ(Audio->GetMainAttacker(), Second);
    EXPECT_EQ(First->GetAttackerFocus(), 1.0f);
    // The end of the attack clears only the current main attacker. First was replaced earlier and
    // still holds 1 here.
    Combat->PlayerEvents.OnCurrentlyAttackingEnemyAttackEnded.Broadcast();
    EXPECT_EQ(Second->GetAttackerFocus(), 0.0f);
    EXPECT_EQ(Audio->GetMainAttacker(), nullptr);

    // First takes the helper's role with its focus still at 1 from before, so the 0 below can only
    // come from the helper's removal.
    Combat->PlayerEvents.OnHelperStartedAttack.Broadcast(AttackBy(FirstCombat));
    Combat->PlayerEvents.OnCurrentlyAttackingHelperRemoved.Broadcast();
    EXPECT_EQ(First->GetAttackerFocus(), 0.0f);

    // A destroyed attacker is never reached.
    Combat->PlayerEvents.OnEnemyStartedAttack.Broadcast(AttackBy(SecondCombat));
    Second->GetOwner()->Destroy();
    EXPECT_EQ(Audio->GetMainAttacker(), nullptr);
    // Nothing is checked after this call: the point is that ending the attack of a destroyed
    // attacker gets through without touching it.
    Combat->PlayerEvents.OnCurrentlyAttackingEnemyAttackEnded.Broadcast();

    // The player's audio forgets its attackers when it ends, and hears no more events.
    Combat->PlayerEvents.OnEnemyStartedAttack.Broadcast(AttackBy(FirstCombat));
    Audio->DestroyComponent();
    EXPECT_EQ(Audio->GetMainAttacker(), nullptr);
    // Half is neither the 1 of an attack starting nor the 0 of one being cleared, so a handler
    // still bound after the component's end would show as a changed value.
    First->SetAttackerFocus(0.5f);
    Combat->PlayerEvents.OnEnemyStartedAttack.Broadcast(AttackBy(FirstCombat));
    EXPECT_EQ(First->GetAttackerFocus(), 0.5f);
}
} // namespace
