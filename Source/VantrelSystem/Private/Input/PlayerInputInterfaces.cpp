/*
 * Registers the input blocker and flush notifier classes and holds the one suspension event,
 * created on first use.
 */
#include "Input/InputFlushNotifier.h"
#include "Input/InputSuspension.h"
#include "Input/PlayerInputBlocker.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPlayerInputBlocker, "VantrelSystem")
QS_IMPLEMENT_CLASS(UInputFlushNotifier, "VantrelSystem")

TMulticastDelegate<void(bool)>& FInputSuspension::OnSuspensionChanged()
{
    static TMulticastDelegate<void(bool)> Event;
    return Event;
}
