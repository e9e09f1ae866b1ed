#pragma once
// Whom the fighter's attack has reached, as a plain record: the actors its open hit window struck and those its
// earlier windows of the same attack struck. A new attack starts it empty; each window that closes hands its actors
// on to the earlier ones. The combat component owns one; the record never calls back into it. Game thread.
#include <vector>

class AActor;

struct FCombatHitWindow
{
    std::vector<AActor*> HitActorsThisWindow;
    std::vector<AActor*> HitActorsPreviousWindows;

    bool HasReached(const AActor* Actor) const;
    bool HasReachedEarlier(const AActor* Actor) const;
    // Actor is struck in this window (listed once however often it is struck; none is not listed).
    void Reach(AActor* Actor);
    // The window closes: what it reached counts as reached earlier.
    void Close();
    // A new attack: nothing reached.
    void Clear()
    {
        HitActorsThisWindow.clear();
        HitActorsPreviousWindows.clear();
    }
};
