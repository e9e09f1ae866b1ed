#include "CommunityController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ACommunityController, "Population")
