#pragma once
// The AI side that runs a chat in a chat area (the AI's chat situation): it may turn the area down, hears the chat
// begin, and lets each NPC go when the chat is over. Game thread only.
#include "Object/Object.h"

class AChatArea;
class UOstraAIStub;

class UChatAreaUser : public UInterface
{
    QS_CLASS(UChatAreaUser, UInterface)
};

class IChatAreaUser
{
    QS_INTERFACE(UChatAreaUser)
public:
    virtual ~IChatAreaUser() = default;
    // Asked before the chat starts, when the start asks for the check; false abandons the chat.
    virtual bool AcceptsChatArea(const AChatArea& Area) const = 0;
    // The chat's dialogue plays.
    virtual void OnChatStarted(AChatArea& Area) = 0;
    // The chat ended: the NPC goes back to what it did before.
    virtual void ReleaseFromChat(AChatArea& Area, UOstraAIStub& Stub) = 0;
};
