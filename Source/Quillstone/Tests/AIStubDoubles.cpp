/*
 * Registers the two test doubles with the reflection system.
 */
#include "AIStubDoubles.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestAIStub, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestStubComponent, "QuillstoneTests")
