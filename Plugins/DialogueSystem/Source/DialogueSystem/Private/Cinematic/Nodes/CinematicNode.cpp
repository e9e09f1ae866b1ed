#include "Cinematic/Nodes/CinematicNode.h"
#include "Cinematic/CinematicDialogue.h"
#include "Nodes/FlowNode_Finish.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UDialogueLevelSequenceNodeBase, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, bIsFirstLevelSequenceNode);
    QS_PROPERTY(C, bIsLastLevelSequenceNode);
})
QS_IMPLEMENT_CLASS(UCinematicNode, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, Type); })

void UDialogueLevelSequenceNodeBase::MarkConnectedFinish()
{
    UCinematicDialogue* Dialogue = GetDialogue();
    const UFlowNode_Finish* Finish = bAmbiguousConnectedFinishNode ? nullptr : ConnectedFinishNode.Get();
    if (Dialogue && Finish)
    {
        Dialogue->FinishInputName = Finish->GetEffectivePinName();
        Dialogue->bHasFinishInputName = true;
    }
}
