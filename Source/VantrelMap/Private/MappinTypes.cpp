/*
 * Describes the pin data structs to the object system and converts between pin types, names, ids
 * and cache row names. Instance ids are computed from a GUID and an index, so code that knows both
 * can name a pin without asking for its id.
 */
#include "MappinTypes.h"
#include "MappinFilter.h"
#include "Core/GuidBytes.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

#include <cstring>

QS_IMPLEMENT_STRUCT(FMappinConfigState, "VantrelMap", [](auto& S) { QS_PROPERTY(S, Icon); })
QS_IMPLEMENT_STRUCT(FMappinConfigRow, "VantrelMap", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, States);
    QS_PROPERTY(S, ColorOverrides);
    QS_PROPERTY(S, bVisibleInCompass);
    QS_PROPERTY(S, bClampPositionInCompass);
    QS_PROPERTY(S, CompassVisibilityDistanceLimit);
    QS_PROPERTY(S, CompassVisibilityMaxDistance);
    QS_PROPERTY(S, bVisibleInMap);
    QS_PROPERTY(S, MapVisibilityMinZoom);
    QS_PROPERTY(S, MapVisibilityMaxZoom);
    QS_PROPERTY(S, RequiredKey);
    QS_PROPERTY(S, Description);
    QS_PROPERTY(S, LongDescription);
})
QS_IMPLEMENT_STRUCT(FMappinFilterConfig, "VantrelMap", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, Filter);
})
QS_IMPLEMENT_STRUCT(FQuestMappinCacheRow, "VantrelMap", [](auto& S) {
    QS_PROPERTY(S, MappinGuid);
    QS_PROPERTY(S, MappinLocation);
})
QS_IMPLEMENT_STRUCT(FQuestStartMappinCacheRow, "VantrelMap", [](auto& S) {
    QS_PROPERTY(S, QuestGuid);
    QS_PROPERTY(S, MappinLocation);
})
QS_IMPLEMENT_STRUCT(FOpenWorldMappinCacheRow, "VantrelMap", [](auto& S) {
    QS_PROPERTY(S, MappinGuid);
    QS_PROPERTY(S, MappinLocation);
    QS_PROPERTY(S, MappinType);
})
QS_IMPLEMENT_STRUCT(FFastTravelDestinationCacheRow, "VantrelMap", [](auto& S) {
    QS_PROPERTY(S, MappinGuid);
    QS_PROPERTY(S, DestinationLocation);
    QS_PROPERTY(S, DestinationRotation);
})
QS_IMPLEMENT_STRUCT(FCommunityObjectMappinCacheRow, "VantrelMap", [](auto& S) { QS_PROPERTY(S, MappinLocation); })
QS_IMPLEMENT_STRUCT(FMapLabelRow, "VantrelMap", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, LabelText);
    QS_PROPERTY(S, WorldPosition);
    QS_PROPERTY(S, Allegiance);
    QS_PROPERTY(S, Region);
})
QS_IMPLEMENT_STRUCT(FWidgetMappinStub, "VantrelMap", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, State);
    QS_PROPERTY(S, Position);
    QS_PROPERTY(S, ID);
})

FMappinInstanceId FMappinInstanceId::Make(const FGuid& Guid, int32 Index)
{
    // Hashes 20 bytes: the GUID's 16, then the index's 4 with the low byte first. Index 258
    // (0x0102) adds 02 01 00 00. Fixing the byte order gives the same id on any machine. Save
    // records store ids, so changing this layout would stop saved ids from matching.
    uint8 Bytes[20];
    const std::array<uint8, 16> GuidBytes = GuidLittleEndianBytes(Guid);
    std::memcpy(Bytes, GuidBytes.data(), GuidBytes.size());
    for (size_t Byte = 0; Byte < 4; ++Byte)
    {
        // The cast to unsigned comes before the shift, so a negative index has a defined pattern:
        // -1 gives four FF bytes.
        Bytes[16 + Byte] = uint8(uint32(Index) >> (8 * Byte));
    }
    return FMappinInstanceId{XXH3Hash64(Bytes, sizeof(Bytes))};
}

EMappinGroupType GetMappinTypeGroup(EMappinType Type)
{
    // The tests run in order and the first match decides; a type outside all the ranges ends as
    // Other.
    if (IsQuestMappinType(Type))
    {
        return EMappinGroupType::Quest;
    }
    if (IsMappinTypeWithin(Type, EMappinType::QuestStartFirst, EMappinType::QuestStartLast))
    {
        return EMappinGroupType::QuestStart;
    }
    return IsMappinTypeWithin(Type, EMappinType::OpenWorldFirst, EMappinType::OpenWorldLast) ? EMappinGroupType::OpenWorld : EMappinGroupType::Other;
}

EMappinType MappinTypeFromName(std::string_view Name)
{
    const int64 Value = StaticEnum<EMappinType>()->GetValueByName(Name);
    // A value that does not fit a byte becomes 255 instead of being cut down; 256 would otherwise
    // turn into type 0. MappinTypeName gives an empty string for 255, as it does for Count and
    // everything above it.
    return Value < 0 || Value > 255 ? EMappinType(255) : EMappinType(Value);
}

FString MappinTypeName(EMappinType Type) { return uint8(Type) < uint8(EMappinType::Count) ? StaticEnum<EMappinType>()->GetNameStringByValue(int64(Type)) : FString(); }

EMappinDayPhaseType MappinDayPhaseFromSource(uint8 SourceDayPhase)
{
    // Only 1 and 2 carry a phase; 0 and any other value mean no restriction to a phase.
    return SourceDayPhase == 1 ? EMappinDayPhaseType::Day : SourceDayPhase == 2 ? EMappinDayPhaseType::Night : EMappinDayPhaseType::None;
}

FName MappinCacheRowName(const FGuid& Guid) { return FName(Guid.ToString(FGuid::EFormat::Digits)); }
