#pragma once
// The kind of start-up task that a dialogue asset names among its own additional tasks.
#include "Cinematic/StartupTasks/DialogueStartupTaskBase.h"

class UOptionalDialogueStartupTaskBase : public UDialogueStartupTaskBase
{
    QS_CLASS(UOptionalDialogueStartupTaskBase, UDialogueStartupTaskBase)
};
