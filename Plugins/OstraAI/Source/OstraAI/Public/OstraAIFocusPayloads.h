#pragma once
// Payloads of the AI events focus abilities send.
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"

class UAnimMontage;

// "OstraAI.Event.ExitedVats": the agent leaves the ability; when its reaction still plays, it carries on from there.
struct FOstraAI_ExitedVats_Payload
{
    QS_STRUCT(FOstraAI_ExitedVats_Payload)
    TWeakObjectPtr<UAnimMontage> ExitMontage;
    float StartTimeOffset = 0.0f;
    bool bBlendInstant = false;
};
