/*
 * Registers the component through which AVantrelAIController announces possession to its pawn.
 */
#include "VantrelAIControllerProxyComponent.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelAIControllerProxyComponent, "VantrelAI")
