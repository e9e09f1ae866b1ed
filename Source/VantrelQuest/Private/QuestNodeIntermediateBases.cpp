#include "QuestNodeIntermediateBases.h"
#include "Quest.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FSingleObjectiveMappinRow, "VantrelQuest", [](auto& S) {
    QS_PROPERTY(S, Quest);
    QS_PROPERTY(S, ObjectiveText);
    QS_PROPERTY(S, ObjectiveGuid);
    QS_PROPERTY(S, MappinText);
    QS_PROPERTY(S, MappinGuid);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeTransportBase, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, TransportReference);
    QS_PROPERTY(C, TransportGuid);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeMappinBase, "VantrelQuest", [](auto& C) { QS_PROPERTY(C, ObjectiveAndMappin); })
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeConditionBased, "VantrelQuest")
