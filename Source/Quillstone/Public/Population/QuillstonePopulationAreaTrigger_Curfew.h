#pragma once
// A population trigger whose class alone says the place is under curfew: the AI's conditions ask whether the
// instigator stands in a trigger of this class.
#include "Population/QuillstonePopulationAreaTrigger.h"

class AQuillstonePopulationAreaTrigger_Curfew : public AQuillstonePopulationAreaTrigger
{
    QS_CLASS(AQuillstonePopulationAreaTrigger_Curfew, AQuillstonePopulationAreaTrigger)
};
