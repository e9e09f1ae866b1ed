#pragma once
// Gameplay tags of the AI plug-in.
#include "Tags/NativeGameplayTags.h"

// The death reaction of an AI agent.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Died);
