#include "AI/EnvQuery.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UEnvQuery, "AIModule")
