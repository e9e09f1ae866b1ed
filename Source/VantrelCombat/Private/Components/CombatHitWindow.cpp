/*
 * Keeps the actors reached in the current hit window, without duplicates, apart from those of
 * earlier windows. Close moves the current ones over and starts an empty window; an actor reached
 * in two windows is then listed twice.
 */
#include "Components/CombatHitWindow.h"

#include <algorithm>

bool FCombatHitWindow::HasReached(const AActor* Actor) const
{
    return std::find(HitActorsThisWindow.begin(), HitActorsThisWindow.end(), Actor) != HitActorsThisWindow.end();
}

bool FCombatHitWindow::HasReachedEarlier(const AActor* Actor) const
{
    return std::find(HitActorsPreviousWindows.begin(), HitActorsPreviousWindows.end(), Actor) != HitActorsPreviousWindows.end();
}

void FCombatHitWindow::Reach(AActor* Actor)
{
    if (Actor && !HasReached(Actor))
    {
        HitActorsThisWindow.push_back(Actor);
    }
}

void FCombatHitWindow::Close()
{
    HitActorsPreviousWindows.insert(HitActorsPreviousWindows.end(), HitActorsThisWindow.begin(), HitActorsThisWindow.end());
    HitActorsThisWindow.clear();
}
