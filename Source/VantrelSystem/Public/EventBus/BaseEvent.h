#pragma once
// An event for an actor's event bus: its class says what happened, its properties carry the details.
// Senders own their events; the bus neither copies nor keeps them.
#include "Object/Object.h"

class UBaseEvent : public UObject
{
    QS_CLASS(UBaseEvent, UObject)
};
