/*
 * Quest graph node that writes bJailEnabled to the facts database as 1 or 0 and then fires Out.
 * Out fires even when no facts database is found, so the graph moves on.
 */
#include "Police/QuestNodeSetJailEnabled.h"
#include "FactsDB.h"
#include "Object/ClassRegistration.h"
#include "VantrelWorldTags.h"

QS_IMPLEMENT_CLASS(UQuestNodeSetJailEnabled, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, bJailEnabled); })

UQuestNodeSetJailEnabled::UQuestNodeSetJailEnabled()
{
    Inputs = {FName("In")};
    Outputs = {FName("Out")};
}

void UQuestNodeSetJailEnabled::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UFactsDB* Facts = GetFactsDB())
    {
        Facts->FactSetInt(TAG_System_Player_Police_JailEnabled, bJailEnabled ? 1 : 0);
    }
    Activation.TriggerOutputByName(FName("Out"));
}
