#pragma once
// An agent's actions: the request, the context that runs it, and every fragment kind it is built from.
#include "Actions/Fragments/OstraAIActionFragment_Control.h"
#include "Actions/Fragments/OstraAIActionFragment_Effects.h"
#include "Actions/Fragments/OstraAIActionFragment_Filter.h"
#include "Actions/Fragments/OstraAIActionFragment_Montage.h"
#include "Actions/OstraAIActionExecutionContext.h"
