#include "CommunityRespawnServiceInterface.h"
#include "CommunitySystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCommunityRespawnServiceInterface, "Population", [](auto& C) { C.Abstract(); })

