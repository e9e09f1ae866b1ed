#pragma once
// Tells a fighting NPC's logic, every tick, whether its combat target is inside the area it guards
// ("OstraAI.Event.OpponentInsideCombatGuardArea") or outside it ("OstraAI.Event.OpponentOutsideCombatGuardArea").
// Nothing outside combat, without a live target, for an NPC that ignores guard areas outside a formation, or for a
// formation whose combat area has no size. A player counts as inside while no farther from the area than the NPC is,
// or within 3 s of hitting the NPC; whenever the target counts as inside, a forced return to the area ends.
// Game thread only.
#include "OstraAIService.h"
#include "Tags/GameplayTagContainer.h"

struct FVantrelAIService_GuardAreaWatcher : public FOstraAIService
{
    QS_DERIVED_STRUCT(FVantrelAIService_GuardAreaWatcher, FOstraAIService)

    void OnInitialize() override;
    void OnTick(float DeltaSeconds) override;

    // How long a player who hit the NPC still counts as inside the area, seconds.
    static constexpr double PlayerHitGraceSeconds = 3.0;

    TWeakObjectPtr<UOstraAIStub> Stub;
    // The character state the NPC takes when its forced return ends; empty.
    FGameplayTag CharacterStateTag;

private:
    // The forced return to the guard area ends: the AI's invulnerability and the flag go, the NPC takes the
    // character state and looks at its target.
    void EndForcedReturn(UOstraAIStub& Own, UOstraAIStub& Target) const;
};
