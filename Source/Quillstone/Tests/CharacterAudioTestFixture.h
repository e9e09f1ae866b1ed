#pragma once
// A world with the audio cache (its map name holds the cache's filter) and the character audio data of the test
// content, whose references the test fills with sound objects made here before the cache's second load; the sound
// engine's calls are logged in order, read back per emitter as text.
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Audio/AudioCacheSubsystem.h"
#include "Audio/AudioCharacterBaseDataAsset.h"
#include "Audio/QuillstoneAudioSettings.h"
#include "Components/OVAudioComponent.h"
#include "EngineTestFixture.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"

#include <cstdio>
#include <vector>

class FCharacterAudioTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", "[/Script/Quillstone.QuillstoneAudioSettings]\n"
                         "AudioCharacterBaseDataAsset=/Game/Audio/DA_CharacterAudioTestBase.DA_CharacterAudioTestBase\n"}};
    }
    FString GetMapUrl() const override { return "/Game/Maps/Rivoruze_Dadivu_CharacterAudio"; }
    void SetUp() override
    {
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
        UAssetManager::Get().RescanPrimaryAssets();
        FEngineTest::SetUp();
        FAkAudioDevice::Get()->SetCallLogEnabled(true);
        CharacterData = UQuillstoneAudioSettings::Get()->AudioCharacterBaseDataAsset.LoadSynchronous();
        ASSERT_NE(CharacterData, nullptr);
    }
    void TearDown() override
    {
        FAkAudioDevice::Get()->SetCallLogEnabled(false);
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
        UAssetManager::Get().RescanPrimaryAssets();
    }
    UAudioCacheSubsystem* Cache() const { return UAudioCacheSubsystem::Get(World()); }
    // Runs the cache's two loads to their end (the data filled by then are what it loads).
    void CompleteCacheLoads()
    {
        for (int32 Drain = 0; Drain < 4 && !Cache()->IsCacheReady(); ++Drain)
        {
            FGameThreadQueue::Drain();
        }
        ASSERT_TRUE(Cache()->IsCacheReady());
    }
    template <typename T>
    T* Sound(const char* Name)
    {
        return NewObject<T>(GameInstance(), nullptr, FName(Name));
    }
    UAkSwitchValue* Switch(const char* Group, const char* Value)
    {
        auto* Result = NewObject<UAkSwitchValue>(GameInstance(), nullptr, FName(FString(Group) + "_" + Value));
        Result->GroupName = FName(Group);
        Result->ValueName = FName(Value);
        return Result;
    }
    // The calls on the emitter, in order: "post Event", "rtpc Name=Value", "switch Group=Value"; null: the calls made
    // for every game object (what the global emitter sends).
    static std::vector<FString> Calls(const UAkComponent* Emitter)
    {
        std::vector<FString> Result;
        const AkGameObjectID Object = Emitter ? AkGameObjectID(Emitter->GetAkGameObjectID()) : AK_INVALID_GAME_OBJECT;
        for (const FAkAudioDevice::FCall& Call : FAkAudioDevice::Get()->GetCallLog())
        {
            if (Call.Object != Object)
            {
                continue;
            }
            if (Call.Kind == EAkCall::PostEvent)
            {
                Result.push_back("post " + FAkAudioDevice::GetNameOfID(Call.ID));
            }
            else if (Call.Kind == EAkCall::SetRTPCValue)
            {
                Result.push_back("rtpc " + FAkAudioDevice::GetNameOfID(Call.ID) + "=" + Number(Call.Value));
            }
            else if (Call.Kind == EAkCall::SetSwitch)
            {
                Result.push_back("switch " + FAkAudioDevice::GetNameOfID(Call.ID) + "=" + FAkAudioDevice::GetNameOfID(uint32(Call.SecondID)));
            }
        }
        return Result;
    }
    static FString Number(float Value)
    {
        char Text[32];
        std::snprintf(Text, sizeof(Text), "%g", double(Value));
        return Text;
    }
    UAudioCharacterBaseDataAsset* CharacterData = nullptr;
};
