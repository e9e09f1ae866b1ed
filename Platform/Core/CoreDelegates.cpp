/*
 * Gives each process-wide hook a single instance, created on first use and never destroyed, so
 * code that runs during static initialisation or destruction can still reach it through the
 * returned reference.
 */
#include "Core/CoreDelegates.h"

FCoreDelegates::FContentArchiveKeyDelegate& FCoreDelegates::GetContentArchiveKeyDelegate()
{
    static auto* Delegate = new FContentArchiveKeyDelegate;
    return *Delegate;
}

TMulticastDelegate<void()>& FCoreDelegates::OnEngineStartupComplete()
{
    static auto* Delegate = new TMulticastDelegate<void()>;
    return *Delegate;
}

TMulticastDelegate<void()>& FCoreDelegates::OnEndFrame()
{
    static auto* Delegate = new TMulticastDelegate<void()>;
    return *Delegate;
}

FString& FCoreDelegates::ProjectName()
{
    static auto* Name = new FString();
    return *Name;
}
