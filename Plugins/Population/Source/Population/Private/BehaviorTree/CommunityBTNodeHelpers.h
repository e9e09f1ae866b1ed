#pragma once
// What the community tree's nodes share: the pieces of the run they read.
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "Animation/AnimMontage.h"
#include "Actors/ActionPoint.h"
#include "Actors/ActionSlotComponent.h"
#include "CommunityController.h"
#include "Framework/Pawn.h"

namespace CommunityBT
{
inline APawn* PawnOf(const UBehaviorTreeComponent& OwnerComp)
{
    const AAIController* Controller = OwnerComp.GetAIOwner();
    return Controller ? Controller->GetPawn() : nullptr;
}

// "TargetCommunityObject" when it is an action point.
inline AActionPoint* TargetActionPoint(const UBlackboardComponent& Board)
{
    return Cast<AActionPoint>(Board.GetValueAsObject(CommunityBlackboardKeys::TargetCommunityObject));
}

// The slot's chosen montage is in memory (a slot without a montage needs none).
inline bool IsSlotMontageReady(const UActionSlotComponent& Slot)
{
    const TSoftObjectPtr<UAnimMontage>& Montage = Slot.GetSelectedMontage();
    return Montage.IsNull() || (Slot.GetLoadedAnimMontage() && Slot.GetLoadedAnimMontage() == Montage.Get());
}

// Starts the slot's montage load unless one runs already.
inline void EnsureSlotMontageLoad(UActionSlotComponent& Slot)
{
    if (!Slot.IsMontageLoadInProgress())
    {
        Slot.StartMontageLoad();
    }
}

inline UActionSlotComponent* SlotAt(const AActionPoint& Point, int32 Index)
{
    const auto& Slots = Point.GetSlots();
    return Index >= 0 && Index < int32(Slots.size()) ? Slots[size_t(Index)] : nullptr;
}
} // namespace CommunityBT
