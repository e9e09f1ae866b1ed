#pragma once
// The audio of a humanoid character: the speed and altitude parameters its tick feeds, and, for an NPC run by an AI
// stub, the events of its AI sound configurations held loaded so the AI posts them without a load.
#include "Audio/AudioCharacterCommonBaseComponent.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AQuillstoneCharacterBase;
class UAkAudioEvent;
class UAkRtpc;
class UAkSwitchValue;
class UOstraAINPCSoundConfig;
class UOstraAIStub;

class UAudioCharacterBaseComponent : public UAudioCharacterCommonBaseComponent
{
    QS_CLASS(UAudioCharacterBaseComponent, UAudioCharacterCommonBaseComponent)
public:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // Each parameter is resolved on its first use once it is loaded (until then every call tries again), and sent
    // without interpolation; an unchanged value sends nothing (the emitter's own rule).
    void SetCharacterSpeed(double Speed);
    // On the global audio component while bProvideAltitudeAsGlobalRtpc (the altitude is heard as the world's), else on
    // the character's root.
    void SetCharacterAltitude(double Altitude);

    // The stub of the pawn owner, kept once found; null for a pawn without one.
    UOstraAIStub* GetCachedAIStub();
    const std::vector<UAkAudioEvent*>& GetCachedNPCAISoundConfigEvents() const { return CachedNPCAISoundConfigEvents; }

    TSoftObjectPtr<UAkRtpc> CharacterSpeedRTPC;
    TSoftObjectPtr<UAkRtpc> CharacterAltitudeRTPC;
    bool bProvideAltitudeAsGlobalRtpc = true;
    UAkRtpc* CharacterSpeedRTPCPtr = nullptr;
    UAkRtpc* CharacterAltitudeRTPCPtr = nullptr;
    UAkSwitchValue* NPCVoiceSwitch = nullptr;

private:
    // Loads the project's default sound configuration, then every event of it and of the NPC's own configuration.
    void LoadNPCSoundConfigs();
    void OnDefaultSoundConfigLoaded(const FSoftObjectPath& Path);
    void OnNPCSoundEventsLoaded(const std::vector<FSoftObjectPath>& Paths);
    AQuillstoneCharacterBase* GetOwnerCasted();

    TWeakObjectPtr<AQuillstoneCharacterBase> OwnerCasted;
    TWeakObjectPtr<UOstraAIStub> AIStub;
    const UOstraAINPCSoundConfig* DefaultSoundConfig = nullptr;
    std::vector<UAkAudioEvent*> CachedNPCAISoundConfigEvents;
    FDelegateHandle StubInitializedHandle;
};
