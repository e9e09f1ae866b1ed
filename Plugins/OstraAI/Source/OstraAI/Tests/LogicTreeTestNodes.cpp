#include "LogicTreeTestNodes.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FLTTestNode, "OstraAITests")
QS_IMPLEMENT_STRUCT(FLTTestDecorator, "OstraAITests")
