#include "AI/BTNode.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UBTNode, "AIModule", [](auto& C) {
    QS_PROPERTY(C, NodeName);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UBTTaskNode, "AIModule")
QS_IMPLEMENT_ABSTRACT_CLASS(UBTAuxiliaryNode, "AIModule")
QS_IMPLEMENT_ABSTRACT_CLASS(UBTDecorator, "AIModule")
