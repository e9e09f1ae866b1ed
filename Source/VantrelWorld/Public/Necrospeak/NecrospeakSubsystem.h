#pragma once
// The world's speaking-with-the-dead service: it tells the characters when a speaking is over. Declared with what the
// characters use; the service itself waits until the world objects exist.
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"

class UNecrospeakSubsystem : public UWorldSubsystem
{
    QS_CLASS(UNecrospeakSubsystem, UWorldSubsystem)
public:
    // The speaking with the identifier (a UNecrospeakConfig's NecrospeakID) is over.
    TMulticastDelegate<void(FName NecrospeakID)> OnNecrospeakFinished;
};
