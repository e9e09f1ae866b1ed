#pragma once
// An animation notify that spans a stretch of a montage or sequence (it begins, ticks and ends).
#include "Object/Object.h"

class UAnimNotifyState : public UObject
{
    QS_CLASS(UAnimNotifyState, UObject)
};
