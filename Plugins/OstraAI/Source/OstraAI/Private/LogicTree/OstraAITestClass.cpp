/*
 * A small test actor that exposes two reference properties and calls MakeInstance on
 * StructReference when play begins.
 */
#include "LogicTree/OstraAITestClass.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AOstraAITestClass, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, StructReference);
    QS_PROPERTY(C, BlueprintReference);
})

void AOstraAITestClass::BeginPlay()
{
    Super::BeginPlay();
    StructReference.MakeInstance();
}
