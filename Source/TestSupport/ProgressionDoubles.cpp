#include "ProgressionDoubles.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestNewGamePlus, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
