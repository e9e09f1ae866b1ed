#pragma once
// What the world borders tell the actor that must stay inside the playable world: the border volumes call these
// as it crosses into and back out of their outside.
#include "Core/Delegate.h"
#include "Object/Object.h"
#include "World/QuillstoneWorldSettings.h"

class AActor;

class UQuillstoneWorldBorderProvider : public UInterface
{
    QS_CLASS(UQuillstoneWorldBorderProvider, UInterface)
};
class IQuillstoneWorldBorderProvider
{
    QS_INTERFACE(UQuillstoneWorldBorderProvider)
public:
    virtual ~IQuillstoneWorldBorderProvider() = default;
    // The actor entered the border's outside; Definition is the border's return configuration.
    virtual void EnterWorldBorder(AActor* Border, const FWorldBorderDef& Definition) = 0;
    // The actor came back inside from that border.
    virtual void LeaveWorldBorder(AActor* Border) = 0;
    // Outside (true) or back inside (false), with the return configuration held.
    TMulticastDelegate<void(bool bOutOfBounds, const FWorldBorderDef& Definition)> OnOutOfWorldBounds;
};
