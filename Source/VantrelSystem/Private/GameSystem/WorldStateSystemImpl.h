#pragma once
// The world state (see UWorldStateSystemInterface). Its stores are short lists searched in order; the
// playing time counts the seconds of unpaused play.
#include "GameSystem/WorldStateSystemInterface.h"
#include "TimeSystem/TimeSystemTypes.h"
#include "SaveGameInterface.h"
#include "Framework/Tickable.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class UMaterialParameterCollection;
class UQuillstoneStreamingManager;
class UTimeSystemInterface;

class UWorldStateSystemImpl : public UWorldStateSystemInterface, public ISaveGameInterface, public FTickableGameObject
{
    QS_CLASS(UWorldStateSystemImpl, UWorldStateSystemInterface)
public:
    // The engine's case-insensitive string CRC (upper-cased a to z, each character fed low byte then high
    // byte through the CRC-32 table from 0, no final inversion): the key of object paths. A character is
    // a UTF-16 code unit of the path (of its UTF-8 text decoded), not a byte of the UTF-8.
    static uint32 PathCrc(const FString& Path);

    // Loads the sky kit's common parameter collection, where the snow line goes.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void OnBeginPlay() override;
    void OnEndPlay() override;
    bool SetDataLayerState(const FString& DataLayerName, uint8 State) override;
    bool SetActorVisibility(const FString& ActorPath, bool bVisible) override;
    bool SetFocusableStateById(const FGuid& ActorGuid, uint8 State) override;
    bool GetFocusableStateById(const FGuid& ActorGuid, uint8& OutState) const override;
    bool SetFocusableStateByName(const FString& ObjectPath, uint8 State) override;
    bool GetFocusableStateByName(const FString& ObjectPath, uint8& OutState) const override;
    bool RemoveFocusableStateByName(const FString& ObjectPath) override;
    bool SetActorRemoved(const FString& ActorPath, bool bRemoved) override;
    bool IsActorRemoved(const FString& ActorPath) const override;
    bool SetPopulationAreaEnabled(const FGuid& AreaGuid, bool bEnabled) override;
    bool GetPopulationAreaEnabled(const FGuid& AreaGuid, bool& bOutEnabled) const override;
    void SaveActorOnSplineLocation(const FGuid& PersistentActorGuid, int32 CurrentPointIndex, float Alpha) override;
    bool LoadActorOnSplineLocation(const FGuid& PersistentActorGuid, int32& OutCurrentPointIndex, float& OutAlpha) const override;
    bool SetOneLinerOverride(uint32 NpcId, bool bEnable) override;
    bool GetOneLinerOverride(uint32 NpcId, bool& bOutEnable) const override;
    FGuid CreateStreamingSource(const FVector& Location) override;
    bool DestroyStreamingSource(const FGuid& SourceGuid) override;
    void DestroyAllStreamingSources() override;
    FStreamingProbeResult GetStreamingStatusNear(const FVector& Location) const override;
    bool IsStreamingSourceReady(const FGuid& SourceGuid) const override;
    void ChangeWeather(UObject* InWeatherPreset, float InBlendTime, float InFogMinHeight, float InFogTargetHeight, FName Source, bool bFromQuestNode) override;
    UObject* GetWeatherPreset() const override { return WeatherPreset; }
    bool WasWeatherSetFromQuestNode() const override { return bWeatherSetFromQuestNode; }
    float GetFogMinHeight() const override { return FogMinHeight; }
    float GetFogTargetHeight() const override { return FogTargetHeight; }
    FDelegateHandle AddOnWeatherChanged(FOnWeatherChanged Delegate) override { return OnWeatherChanged.Add(std::move(Delegate)); }
    bool RemoveOnWeatherChanged(FDelegateHandle Handle) override { return OnWeatherChanged.Remove(Handle); }
    void SetSnowMinLevel(float Value, FName Source) override;
    void BP_ChangeWeather(UObject* InWeatherPreset, float InBlendTime, float InFogMinHeight, float InFogTargetHeight, FName Source) override
    {
        ChangeWeather(InWeatherPreset, InBlendTime, InFogMinHeight, InFogTargetHeight, Source, false);
    }
    int32 RegisterObject(const FSoftObjectPath& Object) override;
    FSoftObjectPath GetObjectById(int32 Id) const override;

    float GetPlayTime() const { return PlayTime; }
    int32 GetWeatherIndex() const { return WeatherIndex; }
    float GetBlendTime() const { return BlendTime; }
    FName GetWeatherSource() const { return WeatherSource; }
    float GetSnowMinLevel() const { return SnowMinLevel; }
    UQuillstoneStreamingManager* GetStreamingManager() const { return StreamingManager; }

    // The sky kit's common material parameters (null when the kit's content is not there).
    UMaterialParameterCollection* CommonMPC = nullptr;

    // ISaveGameInterface
    UObject* _getUObject() const override { return const_cast<UWorldStateSystemImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingWorldStateSystem; }
    bool Save(SaveArchiveBase& Archive) override;
    void AddSaveMetadata(FSaveMetadataMap& Metadata) override;
    bool Load(SaveArchiveBase& Archive) override;

    // FTickableGameObject: the playing time, also while paused (a pause is then not counted).
    void Tick(float DeltaTime) override;
    ETickableTickType GetTickableTickType() const override { return IsTemplate() ? ETickableTickType::Never : ETickableTickType::Conditional; }
    bool IsTickable() const override { return bPlaying; }
    bool IsTickableWhenPaused() const override { return true; }

    // The stores, for the save record and debug views.
    struct FSplinePosition
    {
        int32 PointIndex = -1;
        float Alpha = 0.0f;
        bool operator==(const FSplinePosition&) const = default;
    };
    std::vector<std::pair<FString, uint8>> DataLayerStates;
    std::vector<std::pair<FString, bool>> ActorVisibilities;
    std::vector<std::pair<FGuid, bool>> PopulationAreaStates;
    std::vector<std::pair<FGuid, FSplinePosition>> SplineActorPositions;
    std::vector<std::pair<FGuid, uint8>> FocusableStatesById;
    std::vector<std::pair<uint32, uint8>> FocusableStatesByName;
    std::vector<std::pair<uint32, bool>> RemovedActors;
    // NPC identifier in the upper 31 bits, the enable flag in the lowest.
    std::vector<uint32> OneLinerOverrides;
    std::vector<FSoftObjectPath> ObjectTable;

private:
    bool Serialize(SaveArchiveBase& Archive);
    AActor* FindActorByPath(const FString& ActorPath) const;
    void HandleDayPhaseChanged(EDayPhase Phase);
    void ResetWeather();

    UObject* WeatherPreset = nullptr;
    int32 WeatherIndex = -1;
    float BlendTime = 0.0f;
    float FogMinHeight = 0.0f;
    float FogTargetHeight = 0.0f;
    FName WeatherSource;
    bool bWeatherSetFromQuestNode = false;
    float SnowMinLevel = 23000.0f;
    FName SnowSource;

    float PlayTime = 0.0f;
    float PlayTimeAccumulator = 0.0f;
    double LastPlayTimeUpdate = 0.0;
    bool bPlaying = false;

    UQuillstoneStreamingManager* StreamingManager = nullptr;
    TWeakObjectPtr<UTimeSystemInterface> TimeSystem;
    FDelegateHandle DayPhaseHandle;
    TMulticastDelegate<void(UObject*, float, float, float, bool)> OnWeatherChanged;
};
