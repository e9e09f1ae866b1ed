#pragma once
// An agent's actions: the request, the context that runs it, and the fragment kinds it is built from.
#include "Actions/Fragments/OstraAIActionFragment_Control.h"
#include "Actions/OstraAIActionExecutionContext.h"
