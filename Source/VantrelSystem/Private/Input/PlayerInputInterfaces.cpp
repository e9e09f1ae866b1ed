#include "Input/InputFlushNotifier.h"
#include "Input/InputSuspension.h"
#include "Input/PlayerInputBlocker.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPlayerInputBlocker, "VantrelSystem")
QS_IMPLEMENT_CLASS(UInputFlushNotifier, "VantrelSystem")

// Unimplemented calls fall into the engine's pure-virtual report.
void IPlayerInputBlocker::AddPawnInputBlocker(FName) { QSFatalError("Pure virtual not implemented (IPlayerInputBlocker::AddPawnInputBlocker)"); }
void IPlayerInputBlocker::RemovePawnInputBlocker(FName) { QSFatalError("Pure virtual not implemented (IPlayerInputBlocker::RemovePawnInputBlocker)"); }

TMulticastDelegate<void(bool)>& FInputSuspension::OnSuspensionChanged()
{
    static TMulticastDelegate<void(bool)> Event;
    return Event;
}
