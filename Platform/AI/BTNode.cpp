#include "AI/BTNode.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBTNode, "AIModule", [](auto& C) {
    C.Abstract();
    QS_PROPERTY(C, NodeName);
})
QS_IMPLEMENT_CLASS(UBTTaskNode, "AIModule", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UBTAuxiliaryNode, "AIModule", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UBTDecorator, "AIModule", [](auto& C) { C.Abstract(); })
