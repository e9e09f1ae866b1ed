#pragma once
// The context a chat area's chat is started in: whether an NPC may take part in it. Game thread only.
#include "Object/Object.h"

class UOstraAIStub;

class UChatParticipantFilter : public UInterface
{
    QS_CLASS(UChatParticipantFilter, UInterface)
};

class IChatParticipantFilter
{
    QS_INTERFACE(UChatParticipantFilter)
public:
    virtual ~IChatParticipantFilter() = default;
    virtual bool AcceptsChatParticipant(const UOstraAIStub& Stub) const = 0;
};
