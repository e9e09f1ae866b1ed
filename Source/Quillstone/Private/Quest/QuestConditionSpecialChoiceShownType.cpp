#include "Quest/Conditions/QuestConditionSpecialChoiceShownType.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Cinematic/Nodes/SpecialChoiceShownTest.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestConditionSpecialChoiceShownType, "Quillstone", [](auto& C) { QS_PROPERTY(C, ChoiceType); })

void UQuestConditionSpecialChoiceShownType::OnChoicesRevealed(const UCinematicNode_Choice& ChoiceNode)
{
    if (bMet || !RevealsPickableSpecialChoice(ChoiceNode, ChoiceType.Get()))
    {
        return;
    }
    bMet = true;
    RequestEvaluation();
}
