// Apart from the plain stub's file: a test that names only the plain stub links nothing of the AI.
#include "ActorStubDoubles.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestAIStub, "QSTestDoubles")
