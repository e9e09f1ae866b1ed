#pragma once
// Quest blocks: whether a kind of quest step may proceed now (not while blood is drunk or a dialogue plays,
// not behind a loading screen, not while the player is dead), and callbacks for the steps that wait.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

class UQuestGraphInstance;
class UQuestNode;

// Why quest steps wait.
enum class EQuestBlockReason : uint8
{
    BloodDrinking = 0,
    Dialogue = 1,
    LoadingScreen = 2,
    PlayerDead = 3,
};

// The kinds of check a waiting quest step makes:
//   0 proceeds without blood drinking and dialogue, 1 and 3 without a loading screen, 2 while the player
//   lives; 4 and above never.
using FQuestBlockCheckKind = uint8;

class UQuestBlockSystemInterface : public UTickableWorldSubsystem
{
    QS_CLASS(UQuestBlockSystemInterface, UTickableWorldSubsystem)
public:
    // Started and stopped by the world settings of game maps.
    virtual void OnBeginPlay() = 0;
    virtual void OnEndPlay() = 0;
    virtual bool CanProceed(FQuestBlockCheckKind CheckKind) const = 0;
    // The callback runs on the tick after each removal of a block reason while the kind may proceed, until
    // the owner unregisters. No test for duplicates.
    virtual void RegisterWaiter(uint64 OwnerKey, FQuestBlockCheckKind CheckKind, TDelegate<void()> Callback) = 0;
    // Removes the first waiter of the owner.
    virtual void UnregisterWaiter(uint64 OwnerKey) = 0;
};

// The key a game quest node's steps wait under: XXH3-64 over the node's full path (the path of its graph instance,
// then its own id).
uint64 MakeQuestBlockKey(const UQuestNode& Node, const UQuestGraphInstance* GraphInstance);
// The node's block ended: the world's quest-block system forgets the waiter registered under the node's key.
void ReleaseQuestBlock(UWorld* World, const UQuestNode& Node, const UQuestGraphInstance* GraphInstance);
