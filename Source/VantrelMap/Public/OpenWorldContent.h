#pragma once
// Authored open-world content: a world's groups of pins (fast-travel points, villages, vendors, small points of
// interest), each pin standing on an actor or a stub, and the references designers make to one pin or one group.
#include "MappinTypes.h"
#include "Content/DataAsset.h"
#include "Content/DataTable.h"
#include "Tags/GameplayTagContainer.h"

#include <optional>
#include <vector>

class UActorReferenceType;
class UOpenWorldMappinAdditionalInfo;
class UOpenWorldContent;
class UWorld;

struct FOpenWorldContentMappin
{
    QS_STRUCT(FOpenWorldContentMappin)
    // The pin's identity: its identifier is made from it.
    FGuid Id;
    // An editor name.
    FString Name;
    // The name of an EMappinType kind (24 to 56 in the editor); read by MappinTypeFromName.
    FName MappinType;
    EMappinDayPhaseType DayPhase = EMappinDayPhaseType::None;
    // The world actor or stub the pin stands on.
    UActorReferenceType* ActorRef = nullptr;
    bool bLockedOnRegionEnter = false;
    // The pin's display name.
    FText Description;
    std::vector<UOpenWorldMappinAdditionalInfo*> AdditionalInfos;
    // The state before anything happened to the point; what the journal reads until its first change.
    EMappinState InitialState = EMappinState::Invisible;
};

struct FOpenWorldContentGroup
{
    QS_STRUCT(FOpenWorldContentGroup)
    FGuid Id;
    FString GroupName;
    std::vector<FOpenWorldContentMappin> Mappins;
};

// Extra details a content pin carries for the map screen; made inline in the pin's list, one class per kind of detail.
class UOpenWorldMappinAdditionalInfo : public UObject
{
    QS_CLASS(UOpenWorldMappinAdditionalInfo, UObject)
};

// The item categories a vendor trades in.
class UVendorMappinAdditionalInfo : public UOpenWorldMappinAdditionalInfo
{
    QS_CLASS(UVendorMappinAdditionalInfo, UOpenWorldMappinAdditionalInfo)
public:
    std::vector<FDataTableRowHandle> VendorItemCategories;
};

// Replaces the kind's long description for this pin.
class ULongDescriptionTextOverride : public UOpenWorldMappinAdditionalInfo
{
    QS_CLASS(ULongDescriptionTextOverride, UOpenWorldMappinAdditionalInfo)
public:
    FText LongDescriptionOverride;
};

class UOpenWorldContent : public UDataAsset
{
    QS_CLASS(UOpenWorldContent, UDataAsset)
public:
    // The first pin of that Id, groups and their pins in order.
    const FOpenWorldContentMappin* FindMappin(const FGuid& MappinId) const;
    // The kinds a content pin may have (FastTravel to CustomOpenWorld), by name, in value order.
    static std::vector<FName> GetOpenWorldMappinTypeNames();

    TSoftObjectPtr<UWorld> World;
    FGameplayTag RegionTag;
    std::vector<FOpenWorldContentGroup> Groups;
};

// A reference to one content pin.
struct FOpenWorldMappinRow
{
    QS_STRUCT(FOpenWorldMappinRow)
    UOpenWorldContent* OpenWorldContent = nullptr;
    FText MappinName;
    FGuid MappinGuid;
};

// A reference to one content group.
struct FOpenWorldGroupRow
{
    QS_STRUCT(FOpenWorldGroupRow)
    UOpenWorldContent* OpenWorldContent = nullptr;
    FText GroupName;
    FGuid GroupGuid;
};
