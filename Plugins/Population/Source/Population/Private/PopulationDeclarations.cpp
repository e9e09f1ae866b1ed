#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "CommunitySystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UActorStub, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UActorStubComponent, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UCommunitySystemInterface, "Population")
QS_IMPLEMENT_CLASS(UCommunitySingleEntryPhaseActivator, "Population")
