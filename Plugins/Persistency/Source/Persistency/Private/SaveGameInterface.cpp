#include "SaveGameInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(USaveGameInterface, "Persistency", [](auto& C) { C.Abstract(); })
