#pragma once
// The data of one of the game's transports: its formation, its guards and payload, and the sizes of the areas it
// guards and fights in. The transport logic reads them.
#include "Object/SubclassOf.h"
#include "OstraFormationDefinition.h"
#include "Tags/GameplayTagContainer.h"

#include <array>

class UOstraFormationGroupDefinition;

class UQuillstoneTransportDefinition : public UOstraFormationDataDefinition
{
    QS_CLASS(UQuillstoneTransportDefinition, UOstraFormationDataDefinition)
public:
    FGameplayTag TransportAIFaction;
    // The guards and the payload.
    UOstraFormationGroupDefinition* GroupDefinition = nullptr;
    UOstraFormationGroupDefinition* TransportDefinition = nullptr;
    TSubclassOf<UObject> ReactionConfig;
    // The per-alert-level sizes below replace the single ones.
    bool bBasedOnAlertLevel = false;
    // World units.
    float TransportGuardAreaSize = 0.0f;
    float TransportAggressionAreaSize = 0.0f;
    float TransportCombatArea = 0.0f;
    // One per alert level.
    std::array<float, 3> TransportGuardAreaSizePerAlertLevel{};
    std::array<float, 3> TransportAggressionAreaSizePerAlertLevel{};
    std::array<float, 3> TransportCombatAreaPerAlertLevel{};
    bool bRemovePawnsOnDefeat = false;
    bool bResetTransportAfterDefeat = false;
    // Seconds after a defeat before the transport resets.
    uint32 ResetAfterTime = 0;
    float TransportActiveCombatAreaSize = 0.0f;
};
