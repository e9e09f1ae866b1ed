#pragma once
// Marks an NPC definition class as an animal's: its one-shot audio notifies sound off screen only while the notify
// processing service fires them itself.
#include "Object/Object.h"

class UAudioAnimalInterface : public UInterface
{
    QS_CLASS(UAudioAnimalInterface, UInterface)
};
class IAudioAnimalInterface
{
    QS_INTERFACE(UAudioAnimalInterface)
public:
    virtual ~IAudioAnimalInterface() = default;
};
