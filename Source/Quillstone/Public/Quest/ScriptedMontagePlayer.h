#pragma once
// Plays a montage on the player for interactions and quest nodes. So far it handles what it holds on the
// player's abilities: jumping stays blocked while it runs.
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

class AActor;

class UScriptedMontagePlayer : public UObject
{
    QS_CLASS(UScriptedMontagePlayer, UObject)
public:
    // Blocks the player's jumping the first time it is needed; nothing when already blocked or when the
    // player cannot block jumping.
    void BlockJump();
    // Gives back what it holds on the player and forgets the player.
    void End();

    bool IsJumpBlocked() const { return bJumpBlocked; }

    TWeakObjectPtr<AActor> Player;

private:
    bool bJumpBlocked = false;
};
