#include "OpenWorldContent.h"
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
QS_IMPLEMENT_CLASS(UOpenWorldMappinAdditionalInfo, "VantrelMap")
QS_IMPLEMENT_CLASS(UOpenWorldContent, "VantrelMap", [](auto& C) {
    QS_PROPERTY(C, World);
    QS_PROPERTY(C, RegionTag);
    QS_PROPERTY(C, Groups);
})

const FOpenWorldContentMappin* UOpenWorldContent::FindMappin(const FGuid& MappinId) const
{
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
