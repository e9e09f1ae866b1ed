#pragma once
// The character audio world with the hit and weapon data of the test content as well, and a player whose root
// emitter is its own (real from the start, so every call reaches the sound engine).
#include "Audio/AudioCombatHitDataAsset.h"
#include "Audio/AudioWeaponDataAsset.h"
#include "CharacterAudioTestFixture.h"
#include "Characters/QuillstonePlayerCharacter.h"

class FCombatAudioTest : public FCharacterAudioTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", "[/Script/Quillstone.QuillstoneAudioSettings]\n"
                         "AudioCharacterBaseDataAsset=/Game/Audio/DA_CharacterAudioTestBase.DA_CharacterAudioTestBase\n"
                         "CombatHitDataAsset=/Game/Audio/DA_CombatAudioTestHits.DA_CombatAudioTestHits\n"
                         "AudioWeaponDataAsset=/Game/Audio/DA_CombatAudioTestWeapons.DA_CombatAudioTestWeapons\n"}};
    }
    void SetUp() override
    {
        FCharacterAudioTest::SetUp();
        HitData = UQuillstoneAudioSettings::Get()->CombatHitDataAsset.LoadSynchronous();
        WeaponData = UQuillstoneAudioSettings::Get()->AudioWeaponDataAsset.LoadSynchronous();
        ASSERT_NE(HitData, nullptr);
        ASSERT_NE(WeaponData, nullptr);
    }
    AQuillstonePlayerCharacter* SpawnPlayer(UOVAudioComponent*& OutRoot)
    {
        auto* Player = World()->SpawnActorDeferred<AQuillstonePlayerCharacter>(nullptr, FTransform());
        OutRoot = Cast<UOVAudioComponent>(Player->AddComponentByClass(UOVAudioComponent::StaticClass()));
        OutRoot->SetCanBeVirtualised(false);
        Player->AkRootComponentRef.ComponentProperty = FName(OutRoot->GetName());
        Player->FinishSpawning(FTransform());
        return Player;
    }
    UAudioCombatHitDataAsset* HitData = nullptr;
    UAudioWeaponDataAsset* WeaponData = nullptr;
};
