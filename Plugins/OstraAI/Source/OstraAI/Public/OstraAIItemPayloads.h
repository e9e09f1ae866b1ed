#pragma once
// Payloads of the AI events world objects send when the player takes things.
#include "Object/ObjectMacros.h"

// "OstraAI.Event.Item.Stolen": the player took a stealable thing.
struct FOstraAI_ItemStolen_Payload
{
    QS_STRUCT(FOstraAI_ItemStolen_Payload)
    // The police may send an extra squad when no guard answers.
    bool bAllowExtraPoliceSpawning = false;
    // The player was at risk of punishment when taking it.
    bool bAtRiskOfPunishment = false;
};
