#pragma once
// Implemented by characters that can ride a horse: the horse asks them before a mount and answers dismount
// queries through them. Game thread.
#include "Object/Object.h"

// What a dismount is asked with; nothing yet, handed through unchanged.
struct FOstraHorseRiderDismountInfo
{
    QS_STRUCT(FOstraHorseRiderDismountInfo)
};

class UOstraHorseRiderInterface : public UInterface
{
    QS_CLASS(UOstraHorseRiderInterface, UInterface)
};

class IOstraHorseRiderInterface
{
    QS_INTERFACE(UOstraHorseRiderInterface)
public:
    virtual ~IOstraHorseRiderInterface() = default;
    // Whether the character may mount a horse now.
    virtual bool CanMountHorse() const = 0;
    // Whether the character may get off the horse it rides, for the horse's query with the same record.
    virtual bool CanDismountHorse(const FOstraHorseRiderDismountInfo& DismountInfo) const = 0;
};
