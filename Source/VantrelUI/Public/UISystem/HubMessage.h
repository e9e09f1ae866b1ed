#pragma once
// A message handed to the hub for one of its pages; game code subclasses it to carry the payload.
#include "Object/Object.h"

class UHubMessage : public UObject
{
    QS_CLASS(UHubMessage, UObject)
};
