/*
 * Registers the plugin's interface classes and resolves whether roads are used from modes stored
 * per channel. Set records or withdraws one channel's mode, and Get ranks the channels afresh on
 * each call.
 */
#include "OstraRoadsAgentInterface.h"
#include "OstraRoadsPathFindingQueryOwnerWithContext.h"
#include "OstraRoadsSubsystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraRoadsAgentInterface, "OstraRoads")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraRoadsSubsystemInterface, "OstraRoads")
QS_IMPLEMENT_CLASS(UOstraRoadsPathFindingQueryOwnerWithContext, "OstraRoads")

void FOstraRoadsUseModes::Set(EOstraRoadsUseMode Mode, EOstraRoadsUseRoadsChannel Channel)
{
    const size_t Index = size_t(Channel);
    if (Index >= Modes.size())
    {
        return;
    }
    // Only the set mark is dropped; the old mode stays behind but Get does not read it.
    if (Mode == EOstraRoadsUseMode::Unset)
    {
        bSet[Index] = false;
        return;
    }
    Modes[Index] = Mode;
    bSet[Index] = true;
}

EOstraRoadsUseMode FOstraRoadsUseModes::Get() const
{
    const auto Votes = [this](EOstraRoadsUseRoadsChannel Channel, EOstraRoadsUseMode Mode) {
        return bSet[size_t(Channel)] && Modes[size_t(Channel)] == Mode;
    };
    // These two channels can only veto: another mode set there has no effect.
    if (Votes(EOstraRoadsUseRoadsChannel::BTServiceIgnoreRoads, EOstraRoadsUseMode::Disable) ||
        Votes(EOstraRoadsUseRoadsChannel::Blueprint, EOstraRoadsUseMode::Disable))
    {
        return EOstraRoadsUseMode::Disable;
    }
    // Order is priority: a mode from Trait hides one from Volume.
    for (const EOstraRoadsUseRoadsChannel Channel : {EOstraRoadsUseRoadsChannel::Trait, EOstraRoadsUseRoadsChannel::Volume})
    {
        if (bSet[size_t(Channel)])
        {
            return Modes[size_t(Channel)];
        }
    }
    return EOstraRoadsUseMode::Disable;
}
