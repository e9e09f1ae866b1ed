#pragma once
// What the map pins share: a pin's identity, its kind, group and state, the places pins are shown, day phases and
// elevations, the per-kind configuration row and the rows of the prebuilt lookup tables.
#include "Content/DataTable.h"
#include "Content/PaperSprite.h"
#include "Core/Color.h"
#include "Core/Guid.h"
#include "Core/Hash.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Core/Text.h"
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <map>

class UMappinFilter;

// A map pin's identity, stable across saves: XXH3-64 of the owning thing's GUID and an index. 0 is no pin.
struct FMappinInstanceId
{
    uint64 Value = 0;

    // The 20 bytes hashed are the GUID's words A, B, C, D and the index, each little-endian.
    static FMappinInstanceId Make(const FGuid& Guid, int32 Index);
    bool IsValid() const { return Value != 0; }
    bool operator==(const FMappinInstanceId&) const = default;
    auto operator<=>(const FMappinInstanceId&) const = default;
};

template <>
struct std::hash<FMappinInstanceId>
{
    // The value is an XXH3 hash already: it is used as it is.
    size_t operator()(const FMappinInstanceId& Id) const noexcept { return size_t(Id.Value); }
};

// The kind of a pin. Content stores kinds by these names; a name that is none of them reads as 255 (group Other,
// no configuration row). The range markers after Count share their values with the kinds: code tests ranges by
// them, inclusively, never by single kinds.
QS_ENUM(EMappinType, uint8, None = 0, MainQuest = 1, SideQuest = 2, POIQuest = 3, StoryQuest = 4, StoryQuestAtDay = 5, StoryQuestAtNight = 6,
        StoryQuestTimeSensitive = 7, StoryQuestTimeSensitiveAtDay = 8, StoryQuestTimeSensitiveAtNight = 9, NanoPOIQuest = 10, NanoPOIQuestAtDay = 11,
        NanoPOIQuestAtNight = 12, MainQuestStart = 13, SideQuestStart = 14, POIQuestStart = 15, StoryQuestStart = 16, StoryQuestStartAtDay = 17,
        StoryQuestStartAtNight = 18, NanoPOIQuestStart = 19, NanoPOIQuestStartAtDay = 20, NanoPOIQuestStartAtNight = 21, Player = 22, User = 23,
        FastTravel = 24, Village = 25, House = 26, TimeSkip = 27, Pillory = 28, NanoPoiDestroyedShrine = 29, NanoPoiPixie = 30,
        NanoPoiDunmereRemnants = 31, NanoPoiTower = 32, NanoPoiHauntedPlace = 33, NanoPoiCorvantFlag = 34, NanoPoiCorvantCheckpoint = 35,
        NanoPoiEnvirostorytellingInHouses = 36, NanoPoiHumanEnemyCamp = 37, NanoPoiBanditCamp = 38, NanoPoiCorvantMenCamp = 39,
        NanoPoiHeadhunters = 40, NanoPoiTransport = 41, NanoPoiMonsterNest = 42, NanoPoiManVsMan = 43, NanoPoiManVsNature = 44, NanoPoiGate = 45,
        NPCGeneralStore = 46, NPCBlacksmith = 47, NPCArmorer = 48, NPCMedic = 49, NPCMagicVendor = 50, NPCTavern = 51, NPCSilverTrader = 52,
        NPCFoodTrader = 53, NPCSwordmaster = 54, NPCJeweleryTrader = 55, CustomOpenWorld = 56, Count = 57, First = 1, Last = 56, QuestFirst = 1,
        QuestLast = 12, QuestStartFirst = 13, QuestStartLast = 21, OpenWorldFirst = 24, OpenWorldLast = 56, NanoPoiFirst = 29, NanoPoiLast = 45,
        NpcFirst = 46, NpcLast = 55)

QS_ENUM(EMappinGroupType, uint8, Quest = 0, QuestStart = 1, OpenWorld = 2, Other = 3)

QS_ENUM(EMappinState, uint8, None = 0, Locked = 1, Invisible = 2, Unknown = 3, Regular = 4, Completed = 5)

// Where pins are shown; the map-pin service keeps one set of pins for each.
QS_ENUM(EMappinTarget, uint8, Compass = 0, WorldMap = 1, Count = 2)

// When a pin means something: None is at any time.
QS_ENUM(EMappinDayPhaseType, uint8, Day = 0, Night = 1, None = 2)

// Whether a pin lies clearly above or below the player.
QS_ENUM(EMappinElevationType, uint8, Above = 0, Below = 1, None = 2)

// The answer of library calls that may decline.
QS_ENUM(EMappinFunctionReturnType, uint8, Handled = 0, NotHandled = 1)

QS_ENUM(EMapLabelType, uint8, Region = 0, District = 1, Village = 2)

// The ruling faction of a labelled region.
QS_ENUM(ERegionAllegiance, uint8, None = 0, Crown = 1, Church = 2, Occupiers = 3)

// Whether the kind lies in the inclusive range of two markers.
constexpr bool IsMappinTypeWithin(EMappinType Type, EMappinType First, EMappinType Last) { return uint8(Type) >= uint8(First) && uint8(Type) <= uint8(Last); }
constexpr bool IsQuestMappinType(EMappinType Type) { return IsMappinTypeWithin(Type, EMappinType::QuestFirst, EMappinType::QuestLast); }
// Quest kinds, quest-start kinds and open-world kinds; Player, User, None, Count and unknown kinds are Other.
EMappinGroupType GetMappinTypeGroup(EMappinType Type);
// A content name to a kind: 255 for a name that names no kind.
EMappinType MappinTypeFromName(std::string_view Name);
// A kind to its content name (the first enumerator of its value); empty for a value that is no kind.
FString MappinTypeName(EMappinType Type);
// A source's day phase as 1 (day) or 2 (night); anything else means any time.
EMappinDayPhaseType MappinDayPhaseFromSource(uint8 SourceDayPhase);
// A GUID as the name of its cache row: 32 upper-case hexadecimal digits, A, B, C, D in order.
FName MappinCacheRowName(const FGuid& Guid);

// The icon of one state of one kind.
struct FMappinConfigState
{
    QS_STRUCT(FMappinConfigState)
    TSoftObjectPtr<UPaperSprite> Icon;
};

// How a kind shows: one row per kind in the map settings' MappinTypesConfig table.
struct FMappinConfigRow : FTableRowBase
{
    QS_DERIVED_STRUCT(FMappinConfigRow, FTableRowBase)
    // The kind the row configures; rows are cached under it.
    EMappinType Type = EMappinType::None;
    // The icon per state: a kind has a display of its own for a state exactly when the state is a key here.
    std::map<EMappinState, FMappinConfigState> States;
    std::map<EMappinState, FLinearColor> ColorOverrides;
    bool bVisibleInCompass = false;
    // The compass keeps the pin at its edge when it is out of view.
    bool bClampPositionInCompass = false;
    // The compass shows the kind only within CompassVisibilityMaxDistance world units.
    bool CompassVisibilityDistanceLimit = false;
    float CompassVisibilityMaxDistance = 0.0f;
    bool bVisibleInMap = false;
    // The normalised map zooms between which the kind shows.
    float MapVisibilityMinZoom = 0.0f;
    float MapVisibilityMaxZoom = 1.0f;
    // A key callers compare before they show the kind.
    FName RequiredKey;
    FText Description;
    FText LongDescription;

    bool HasStateIcon(EMappinState State) const { return States.contains(State); }
};

// One filter the map offers: its caption and the filter class.
struct FMappinFilterConfig
{
    QS_STRUCT(FMappinFilterConfig)
    FText Name;
    TSoftClassPtr<UMappinFilter> Filter;
};

// --- the prebuilt lookup tables, made offline from the levels ---

struct FQuestMappinCacheRow : FTableRowBase
{
    QS_DERIVED_STRUCT(FQuestMappinCacheRow, FTableRowBase)
    FGuid MappinGuid;
    FVector MappinLocation = FVector::ZeroVector();
};

struct FQuestStartMappinCacheRow : FTableRowBase
{
    QS_DERIVED_STRUCT(FQuestStartMappinCacheRow, FTableRowBase)
    FGuid QuestGuid;
    FVector MappinLocation = FVector::ZeroVector();
};

struct FOpenWorldMappinCacheRow : FTableRowBase
{
    QS_DERIVED_STRUCT(FOpenWorldMappinCacheRow, FTableRowBase)
    FGuid MappinGuid;
    FVector MappinLocation = FVector::ZeroVector();
    EMappinType MappinType = EMappinType::None;
};

struct FFastTravelDestinationCacheRow : FTableRowBase
{
    QS_DERIVED_STRUCT(FFastTravelDestinationCacheRow, FTableRowBase)
    FGuid MappinGuid;
    FVector DestinationLocation = FVector::ZeroVector();
    FRotator DestinationRotation = FRotator::ZeroRotator();
};

// Keyed by the community object's name.
struct FCommunityObjectMappinCacheRow : FTableRowBase
{
    QS_DERIVED_STRUCT(FCommunityObjectMappinCacheRow, FTableRowBase)
    FVector MappinLocation = FVector::ZeroVector();
};

// A name written on the map.
struct FMapLabelRow : FTableRowBase
{
    QS_DERIVED_STRUCT(FMapLabelRow, FTableRowBase)
    EMapLabelType Type = EMapLabelType::Region;
    FText LabelText;
    FVector2D WorldPosition;
    ERegionAllegiance Allegiance = ERegionAllegiance::None;
    // The region's row.
    FDataTableRowHandle Region;
};

// The compass's record of one pin.
struct FWidgetMappinStub
{
    QS_STRUCT(FWidgetMappinStub)
    EMappinType Type = EMappinType::None;
    EMappinState State = EMappinState::None;
    FVector Position = FVector::ZeroVector();
    TWeakObjectPtr<UObject> CompassWidget;
    TWeakObjectPtr<UObject> SpatialWidget;
    // The identifier's value; -1 in a record that names no pin.
    int64 ID = -1;
};
