#pragma once
// The game's combat questions and orders about an NPC's agent: its guard direction, the attack directions, the next
// incoming attacker and the animation blend times. A null agent or one without a board changes nothing.
#include "Object/SoftObjectPtr.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "Tags/GameplayTagContainer.h"

class UDataTable;
class UOstraAIStub;

class UVantrelAICombatBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UVantrelAICombatBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // Through the agent's guard service ("OstraAI.Service.Combat.Guard"; nothing without it or during the shadow
    // storm's slow motion): the given direction, else the guard predicted against its recent attacker, else a random
    // one; the next change is drawn and "OstraAI.Event.NPCBlockDirectionChanged" reported as a game event.
    static void ChangeGuardDirection(UOstraAIStub* AIStub, const FGameplayTag& DirectionTag);
    // Guards the mirror of the recent attacker's latest attack (nothing without the service, during the slow motion,
    // or without an attacker that attacked); the next change is drawn and the change reported.
    static void ForceGuardSuccess(UOstraAIStub* AIStub);
    // The blend time from the interrupted action to the action: the world's global table's value, replaced by the
    // custom table's when that is 0 or more; -1 when neither holds the pair, 0 without a world or a global table.
    static float GetBlendTimesBasedOnTags(const TSoftObjectPtr<UDataTable>& CustomBlendTimes, const FGameplayTag& ActionTag, const FGameplayTag& InterrruptedActionTag,
                                          const UObject* WorldContextObject);
    // Left and Right swapped; any other tag as it is.
    static FGameplayTag GetMirrorAttackDirection(const FGameplayTag& Tag);
    // The attacker whose hit window comes first, with the seconds until it; none, false and the largest float minus
    // now without one.
    static UOstraAIStub* GetNextIncomingAttacker(UOstraAIStub* AIStub, bool& bIsHitIncoming, float& TimeToHitWindow);
    // Top, Left, Right or Bottom by quarters of a random fraction.
    static FGameplayTag GetRandomAttackDirection();
    // The combat pose of the board's combat state record; empty without one.
    static FGameplayTag Temp_BP_GetCombatPose(const UOstraAIStub* AIStub);
    // One table's value for the pair of action tags: -1 for a missing row or column or a table of another row
    // struct; a tag the tag manager does not hold reads as "NoAnimation".
    static float FindBlendTime(const UDataTable* Table, const FGameplayTag& ActionTag, const FGameplayTag& InterruptedActionTag);
};
