/*
 * Registers the open-world content types and their properties with the object system, and answers
 * look-ups over the authored data. An asset holds groups and each group holds its mappin records,
 * so a record is found by walking both levels. A mappin reference goes from its row to the asset,
 * from there to the record, and ends at the name of the record's type.
 */
#include "OpenWorldContent.h"
#include "OpenWorldMappinReference.h"
#include "Actors/ActorReference.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOpenWorldContentMappin, "VantrelMap", [](auto& S) {
    QS_PROPERTY(S, Id);
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, MappinType);
    QS_PROPERTY(S, DayPhase);
    QS_PROPERTY(S, ActorRef, EPropertyFlags::Instanced);
    QS_PROPERTY(S, bLockedOnRegionEnter);
    QS_PROPERTY(S, Description);
    QS_PROPERTY(S, AdditionalInfos, EPropertyFlags::Instanced);
    QS_PROPERTY(S, InitialState);
})
QS_IMPLEMENT_STRUCT(FOpenWorldContentGroup, "VantrelMap", [](auto& S) {
    QS_PROPERTY(S, Id);
    QS_PROPERTY(S, GroupName);
    QS_PROPERTY(S, Mappins);
})
QS_IMPLEMENT_STRUCT(FOpenWorldMappinRow, "VantrelMap", [](auto& S) {
    QS_PROPERTY(S, OpenWorldContent);
    QS_PROPERTY(S, MappinName);
    QS_PROPERTY(S, MappinGuid);
})
QS_IMPLEMENT_STRUCT(FOpenWorldGroupRow, "VantrelMap", [](auto& S) {
    QS_PROPERTY(S, OpenWorldContent);
    QS_PROPERTY(S, GroupName);
    QS_PROPERTY(S, GroupGuid);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UOpenWorldMappinAdditionalInfo, "VantrelMap")
QS_IMPLEMENT_CLASS(UVendorMappinAdditionalInfo, "VantrelMap", [](auto& C) { QS_PROPERTY(C, VendorItemCategories); })
QS_IMPLEMENT_CLASS(ULongDescriptionTextOverride, "VantrelMap", [](auto& C) { QS_PROPERTY(C, LongDescriptionOverride); })
QS_IMPLEMENT_CLASS(UOpenWorldMappinReference, "VantrelMap", [](auto& C) { QS_PROPERTY(C, OpenWorldMappinRow); })
QS_IMPLEMENT_CLASS(UOpenWorldContent, "VantrelMap", [](auto& C) {
    QS_PROPERTY(C, World);
    QS_PROPERTY(C, RegionTag);
    QS_PROPERTY(C, Groups);
})

const FOpenWorldContentMappin* UOpenWorldContent::FindMappin(const FGuid& MappinId) const
{
    // A linear search in array order: with a duplicate Id the first record wins. The result points
    // into this asset's own arrays, so it is good only while the asset lives and its groups stay
    // unchanged.
    for (const FOpenWorldContentGroup& Group : Groups)
    {
        for (const FOpenWorldContentMappin& Mappin : Group.Mappins)
        {
            if (Mappin.Id == MappinId)
            {
                return &Mappin;
            }
        }
    }
    return nullptr;
}

std::vector<FName> UOpenWorldContent::GetOpenWorldMappinTypeNames()
{
    std::vector<FName> Names;
    // Both ends of the range are included. The counter is a uint8, so OpenWorldLast must stay
    // below 255, or the counter would wrap to 0 and the loop would not end.
    for (uint8 Value = uint8(EMappinType::OpenWorldFirst); Value <= uint8(EMappinType::OpenWorldLast); ++Value)
    {
        Names.emplace_back(MappinTypeName(EMappinType(Value)));
    }
    return Names;
}

void UOpenWorldMappinReference::GetMappinReference(FName& OutReference) const
{
    // The asset pointer is tested before the search runs on it; an unset GUID, an unset asset or
    // an unknown record all give null.
    const FOpenWorldContentMappin* Mappin =
        OpenWorldMappinRow.MappinGuid.IsValid() && OpenWorldMappinRow.OpenWorldContent ? OpenWorldMappinRow.OpenWorldContent->FindMappin(OpenWorldMappinRow.MappinGuid) : nullptr;
    const EMappinType Type = Mappin ? MappinTypeFromName(Mappin->MappinType.ToString()) : EMappinType::None;
    // The output is written on every path. A type at or past Count falls back to the name of None,
    // as does a missing record.
    OutReference = FName(uint8(Type) < uint8(EMappinType::Count) ? MappinTypeName(Type) : MappinTypeName(EMappinType::None));
}
