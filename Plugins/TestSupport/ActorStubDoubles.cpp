/*
 * Registers the plain stub and the component that holds a stub.
 */
#include "ActorStubDoubles.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestActorStub, "QSTestDoubles")
QS_IMPLEMENT_CLASS(UTestStubComponent, "QSTestDoubles")
