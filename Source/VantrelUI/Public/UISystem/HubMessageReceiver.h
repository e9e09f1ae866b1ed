#pragma once
// Implemented by a hub page that takes the messages handed to the hub while it is the page shown.
#include "Object/Object.h"

class UHubMessage;

class UHubMessageReceiver : public UInterface
{
    QS_CLASS(UHubMessageReceiver, UInterface)
};

class IHubMessageReceiver
{
    QS_INTERFACE(UHubMessageReceiver)
public:
    virtual ~IHubMessageReceiver() = default;
    virtual void ReceiveMessage(UHubMessage* InMessage) = 0;
};
