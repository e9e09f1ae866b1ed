#pragma once
// The AI's combat and aggression controllers: the events combat relays. Declared with what combat binds; the
// controllers' logic waits until the game AI exists.
#include "Core/Delegate.h"
#include "Object/Object.h"

class UOstraAIStub;
enum class EOstraAIAttitude : uint8;

// The AI's faction rules and the attitudes set towards the player over them.
class UOstraAIFactionsController : public UObject
{
    QS_CLASS(UOstraAIFactionsController, UObject)
public:
    // The agent stands so towards the player from now on, whatever its faction says; a null agent is ignored.
    virtual void SetAttitudeTowardsPlayer(UOstraAIStub* Stub, EOstraAIAttitude Attitude);
};

class UOstraAICombatController : public UObject
{
    QS_CLASS(UOstraAICombatController, UObject)
public:
    // (victim, killer; the killer may be none) before a character of the stub-based AI dies, and after.
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnCharacterPreDeathDelegate;
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnCharacterDiedDelegate;
};

class UOstraAIAggressionController : public UObject
{
    QS_CLASS(UOstraAIAggressionController, UObject)
public:
    // (attacker, defender) when an attacker is registered against a defender, and when it is unregistered.
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnAttackerAdded;
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnAttackerRemoved;
};

// The reactions of every agent, per situation; the settings name its class. Its behaviour comes with the game AI.
class UOstraAIReactionsController : public UObject
{
    QS_CLASS(UOstraAIReactionsController, UObject)
};

// Turns game events into AI events; the settings name its class. Its behaviour comes with the game AI.
class UOstraAIGameEventProcessor : public UObject
{
    QS_CLASS(UOstraAIGameEventProcessor, UObject)
};
