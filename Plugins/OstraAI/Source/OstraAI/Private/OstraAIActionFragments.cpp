/*
 * Registers the action description and fragment structs with the object system and gives the
 * execution context a bare life cycle, in which starting and ending each only set a flag.
 */
#include "OstraAIActionFragments.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraAIActionDesc, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Id);
    QS_PROPERTY(S, ActionTag);
    QS_PROPERTY(S, Tags);
    QS_PROPERTY(S, ASCLooseTags);
    QS_PROPERTY(S, Params);
    QS_PROPERTY(S, bOptional);
    QS_PROPERTY(S, bUnbreakableDuringCinematics);
})
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Delay, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_MoveTo, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAIActionExecutionContext, "OstraAI")

// The asset trees of actions come with the AI's actions; until then nothing is selectable.
bool UOstraAIActionExecutionContext::SelectAssets() { return false; }

void UOstraAIActionExecutionContext::Start() { bStarted = true; }

// bStarted is left set, so a context that has run through has both flags true.
void UOstraAIActionExecutionContext::End() { bEnded = true; }
