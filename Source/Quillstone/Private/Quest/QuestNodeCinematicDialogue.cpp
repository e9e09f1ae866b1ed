#include "Quest/QuestNodeCinematicDialogue.h"
#include "Cinematic/CinematicDialogue.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestNodeCinematicDialogue, "Quillstone")

void UQuestNodeCinematicDialogue::OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == -3)
    {
        OnWakeUpFromStart(Context, GraphInstance, Activation);
        return;
    }
    LastInputName = Activation.GetInputName();
    if (bHasPendingOutput)
    {
        const bool bStayActive = !bPendingOutputTaken;
        if (PendingOutputName.IsNone())
        {
            Activation.SetResult(-1, bStayActive);
        }
        else
        {
            Activation.TriggerOutputByName(PendingOutputName, bStayActive);
        }
        bHasPendingOutput = false;
        bPendingOutputTaken = true;
        return;
    }
    const UCinematicDialogue* Dialogue = DialogueInstance.Get();
    if (!Dialogue)
    {
        return;
    }
    if (FindOutputIndex(Dialogue->FinishInputName) < 0)
    {
        LogError("Mismatch between dialogue output name and quest node output pin! Please refresh quest asset to update pins and reconnect them if "
                 "necessary.");
        Activation.SetResult(-1, false);
        return;
    }
    Activation.TriggerOutputByName(Dialogue->FinishInputName, false);
}
