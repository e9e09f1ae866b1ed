#pragma once
// Marks the end of a transition for animation graphs to test; no behaviour of its own.
#include "Animation/AnimNotifyState.h"

class UOstraNotifyState_TransitionEnd : public UAnimNotifyState
{
    QS_CLASS(UOstraNotifyState_TransitionEnd, UAnimNotifyState)
};
