#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "CommunitySystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UActorStub, "Population", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UActorStubComponent, "Population", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UCommunitySystemInterface, "Population", [](auto& C) { C.Abstract(); })
