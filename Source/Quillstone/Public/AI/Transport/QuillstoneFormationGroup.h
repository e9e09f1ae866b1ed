#pragma once
// The game's formation group: the group of a transport, with its payload pawns. Its behaviour (transport slots,
// area queries, combat, reactions to deaths and cinematics) comes with the transports; until then it is the
// formation group as it stands.
#include "Core/ConsoleManager.h"
#include "OstraFormationGroup.h"

class UOstraFormationGroupDefinition;

// Compared with a member's distance before it is told to stop changing position (world units).
extern TAutoConsoleVariable<float> CVarFormationChangePositionDistance;

class UQuillstoneFormationGroup : public UOstraFormationGroup
{
    QS_CLASS(UQuillstoneFormationGroup, UOstraFormationGroup)
public:
    // The payload pawns (type 1).
    UOstraFormationGroupDefinition* TransportDefinition = nullptr;

    // Handlers that the game binds; no behaviour until the transports exist.
    void OnCharacterDied() {}
    void OnCinematicStarted() {}
    void OnCinematicFinished() {}
};
