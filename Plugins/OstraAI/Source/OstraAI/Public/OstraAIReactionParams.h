#pragma once
// The reaction parameter kinds, under their older include name.
#include "Params/OstraAIParams_Reaction.h"
