#include "CommunityRespawnServiceInterface.h"
#include "CommunitySystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UCommunityRespawnServiceInterface, "Population")

