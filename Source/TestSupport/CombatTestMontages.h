#pragma once
// Attack montages as the combat tests build them: 2 s of one section, with an AttackHit window for each (start, end)
// in seconds.
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/AnimSequence.h"

#include <utility>
#include <vector>

inline UAnimMontage* MakeAttackHitWindowMontage(UObject* Outer, const std::vector<std::pair<float, float>>& Windows)
{
    auto* Sequence = NewObject<UAnimSequence>(Outer);
    Sequence->SequenceLength = 2.0f;
    auto* Made = NewObject<UAnimMontage>(Outer);
    Made->SequenceLength = 2.0f;
    Made->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 2.0f}}});
    Made->CompositeSections = {FCompositeSection{FName("A"), 0.0f, NAME_None}};
    for (const auto& [Start, End] : Windows)
    {
        auto* Window = NewObject<UAnimNotify_CombatNotifyState>(Made);
        Window->NotifyData.NotifyType = ECombatNotifyType::AttackHit;
        FAnimNotifyEvent Event;
        Event.TriggerTime = Start;
        Event.Duration = End - Start;
        Event.NotifyStateClass = Window;
        Made->Notifies.push_back(Event);
    }
    return Made;
}
