#pragma once
// What designers' scripts and the map's widgets call on the map pins: look-ups by identifier (each answers its empty
// value for an identifier that names no pin, or without the service), tracking, the player's marker and the filter
// rules, an iterator over a target's pins and the identifier's conversions. Game thread only.
#include "MappinInstance.h"
#include "MappinTypes.h"
#include "Core/Color.h"
#include "Core/Math.h"
#include "Core/Text.h"
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

struct FSlateColor;
class UMappinAreaType;
class UMappinSystemInterface;
class UOpenWorldJournalInterface;
class UOpenWorldMappinAdditionalInfo;
class UPaperSprite;
class UQuest;
struct FMappinConfigRow;
struct FOpenWorldContentMappin;

class UMappinSystemBlueprintLibrary
{
public:
    // A debugging teleport that this build does not make: NotHandled.
    static void DebugTeleportPlayer(UMappinSystemInterface* MappinSystem, const FVector2D& Location, EMappinFunctionReturnType& ReturnType);
    static void DebugUnlockAllFastTravelDestinations(UOpenWorldJournalInterface* OpenWorldJournal);
    // The first additional information of exactly that class; none for a class that is no such information.
    static UOpenWorldMappinAdditionalInfo* FindMappinAdditionalInfo(const FOpenWorldContentMappin& Mappin, const UClass* AdditionalInfoClass);

    static FLinearColor GetMappinColor(const UMappinSystemInterface* MappinSystem, EMappinType Type, EMappinState State);
    static FSlateColor GetMappinColorForState(const FMappinConfigRow& MappinConfig, EMappinState State);
    static float GetMappinCompassVisibilityMaxDistance(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static bool GetMappinFastTravelDestination(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id, FVector& Location, FRotator& Rotation);
    static EMappinGroupType GetMappinGroupType(const UMappinSystemInterface* MappinSystem, EMappinType Type);
    static EMappinGroupType GetMappinGroupType_NoSystem(EMappinType Type);
    static const UMappinAreaType* GetMappinInstanceArea(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static EMappinDayPhaseType GetMappinInstanceDayPhase(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    // The pin's name; for a pin in state Unknown the map settings' unknown name (the fast-travel one for FastTravel).
    static FText GetMappinInstanceDescription(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static EMappinElevationType GetMappinInstanceElevationType(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    // The value as unsigned decimal digits.
    static FString GetMappinInstanceIdString(FMappinInstanceId Id);
    static FVector GetMappinInstanceLocation(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    // In 0 to 360.
    static float GetMappinInstanceRotation(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    // The open-world journal's state for the pin's GUID; None for an identifier that names no pin or without a journal.
    static EMappinState GetMappinInstanceState(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static EMappinType GetMappinInstanceType(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static TSoftObjectPtr<UPaperSprite> GetMappinTextureForState(const FMappinConfigRow& MappinConfig, EMappinState State);
    static void GetMappinVisibilityZoomMinMax(const UMappinSystemInterface* MappinSystem, EMappinType Type, float& Min, float& Max);
    // Each pin of the objective once, in visit order.
    static std::vector<FMappinInstanceId> GetMappinsForObjective(const UMappinSystemInterface* MappinSystem, const UQuest* Quest, const FGuid& ObjectiveID);
    // A copy of the content pin of an open-world pin; an empty one for any other pin or one the journal does not know.
    static FOpenWorldContentMappin GetOpenWorldContentMappin(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    // A quest pin's quest and objective (true); zero GUIDs for another pin (false); nothing touched for no pin.
    static bool GetQuestInfo(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id, FGuid& OutQuestID, FGuid& OutObjectiveID);
    static FMappinInstanceId GetTrackedMappin(const UMappinSystemInterface* MappinSystem);
    static bool IsAreaMappinInstance(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    // True for an identifier that names no pin.
    static bool IsMappinInstanceEnabled(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static bool IsMappinInstanceIdEqual(FMappinInstanceId MappinInstanceIdA, FMappinInstanceId MappinInstanceIdB) { return MappinInstanceIdA == MappinInstanceIdB; }
    static bool IsMappinInstancePositionClampedInCompass(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static bool IsMappinInstanceVisibleInCompass(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static bool IsMappinPositionClampedInCompass(const UMappinSystemInterface* MappinSystem, EMappinType Type);
    static bool IsMappinVisibleInCompass(const UMappinSystemInterface* MappinSystem, EMappinType Type);
    static bool IsMappinVisibleInMap(const UMappinSystemInterface* MappinSystem, EMappinType Type);
    static bool IsMappinVisibleForDifficultySettings(const FMappinConfigRow& MappinConfig, EMappinState State);
    // Quest starts and open-world points can be tracked; quest pins, the player, the marker and no pin cannot.
    static bool IsMappinTrackable(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static bool IsPlayerInsideAreaMappinInstance(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static bool IsSetUserMappin(const UMappinSystemInterface* MappinSystem);
    static bool IsTimeSensitiveMappinInstance(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static bool IsTrackedMappin(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static FMappinInstanceId MakeMappinInstanceIdFromInt64(int64 Int64) { return FMappinInstanceId{uint64(Int64)}; }
    // The map screen calls it before it opens: the player's pin moves to the player.
    static void OnPreOpenWorldMap(UMappinSystemInterface* MappinSystem);
    static void SetTrackedMappin(UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static void SetUserMappin(UMappinSystemInterface* MappinSystem, const FVector& Location);
    // Untracks the tracked pin, tracks any other.
    static void ToggleMappinTracked(UMappinSystemInterface* MappinSystem, FMappinInstanceId Id);
    static void UnsetUserMappin(UMappinSystemInterface* MappinSystem);
};

// Walks a snapshot of a target's pins: create, Initialize, then while IsValid: GetMappinInstanceId, Increment. Pins
// added or removed afterwards do not change what it yields; Initialize keeps the position.
class UMappinInstanceIterator : public UObject
{
    QS_CLASS(UMappinInstanceIterator, UObject)
public:
    // Nothing for a target without a set.
    void Initialize(const UMappinSystemInterface* MappinSystem, EMappinTarget MappinTarget);
    void IsValid(bool& Output) const { Output = Position < int32(Ids.size()); }
    // 0 outside the list.
    void GetMappinInstanceId(FMappinInstanceId& Id) const { Id = Position >= 0 && Position < int32(Ids.size()) ? Ids[size_t(Position)] : FMappinInstanceId(); }
    void Increment() { ++Position; }

private:
    int32 Position = 0;
    std::vector<FMappinInstanceId> Ids;
};

class UMappinInstanceHelper
{
public:
    static int64 ConventMappinInstanceIdToInt64(FMappinInstanceId Id) { return int64(Id.Value); }
};
