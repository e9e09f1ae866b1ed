/*
 * Registers the test structs for reflection and lists each FLTTestData field as a property; a
 * field left out here would stay unreflected.
 */
#include "LogicTreeTestNodes.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FLTTestNode, "OstraAITests")
QS_IMPLEMENT_STRUCT(FLTTestDecorator, "OstraAITests")
QS_IMPLEMENT_STRUCT(FLTHookDecorator, "OstraAITests")
QS_IMPLEMENT_STRUCT(FLTTestData, "OstraAITests", [](auto& S) {
    QS_PROPERTY(S, Int);
    QS_PROPERTY(S, UInt);
    QS_PROPERTY(S, Long);
    QS_PROPERTY(S, ULong);
    QS_PROPERTY(S, Float);
    QS_PROPERTY(S, Double);
    QS_PROPERTY(S, Word);
})
