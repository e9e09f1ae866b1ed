/*
 * Provides two behavior tree conditions: one tests whether the target is within the current attack
 * pattern's range and may be attacked from where the NPC stands, the other passes at random.
 */
#include "AI/CombatBTDecorators.h"
#include "CombatBTLookups.h"
#include "Core/Random.h"
#include "Data/CombatAttackPattern.h"
#include "NPCCombatComponent.h"
#include "NPCOffenseController.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UBTDecorator_CheckAttackRange, "VantrelCombat")
QS_IMPLEMENT_CLASS(UBTDecorator_Random, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, Percentage); })

bool UBTDecorator_CheckAttackRange::CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8*) const
{
    const UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp);
    const UNPCOffenseController* Offense = Npc ? Npc->OffenseController : nullptr;
    const UCombatAttackPattern* Pattern = Offense ? Offense->CurrentPattern.Get() : nullptr;
    const UCombatComponentBase* Target = CombatBT::GetTargetInKey(OwnerComp, GetSelectedBlackboardKey());
    // Without an NPC there is no pattern either, so this check also covers the use of Npc below.
    if (!Pattern || !Target)
    {
        return false;
    }
    const double Distance = CombatBT::HorizontalDistance(*Npc, *Target);
    // How far the distance lies beyond the nearer bound, negative when inside. With a range of 100
    // to 300 and a distance of 350 it is max(50, -250) = 50, which passes from a tolerance of 50
    // upwards.
    const double Outside = std::max(Distance - Pattern->MaxAttackRange, Pattern->MinAttackRange - Distance);
    return Outside <= Offense->CurrentPatternTolerance && CombatBT::MayAttackFromWhereItStands(*Npc, *Target);
}

bool UBTDecorator_Random::CalculateRawConditionValue(UBehaviorTreeComponent&, uint8*) const
{
    // Keeps 15 random bits and divides by 32767, giving a draw from 0 to about 1. Percentage is
    // therefore a fraction: 0.25 passes roughly one time in four.
    const float Draw = float(FMath::Rand() & 0x7FFF) * 3.0518509e-5f;
    return Draw <= Percentage;
}
