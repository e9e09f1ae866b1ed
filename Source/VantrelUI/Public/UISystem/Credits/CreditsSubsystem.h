#pragma once
// The end credits: a world service that rolls them and says when they are over. Declared with what quests call; the
// service itself arrives with the menus (until then a world has none). Game thread only.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

class UCreditsSubsystem : public UWorldSubsystem
{
    QS_CLASS(UCreditsSubsystem, UWorldSubsystem)
public:
    // The service of the context object's world; null without one.
    static UCreditsSubsystem* Get(const UObject* WorldContextObject);
    // Starts the credits with the default data; false when they cannot start (they run once per world).
    virtual bool ShowCredits() = 0;

    // Raised when the credits are over.
    TMulticastDelegate<void()> OnCreditsEnded;
};
