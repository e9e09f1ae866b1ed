#include "OstraCharacterMovement.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraLocomotion)
QS_IMPLEMENT_CLASS(UOstraCharacterMovement, "OstraLocomotion", [](auto& C) { C.Abstract(); })

void UOstraCharacterMovement::SetInputSizeOverride(float) { QSFatalError("Pure virtual not implemented (UOstraCharacterMovement::SetInputSizeOverride)"); }
bool UOstraCharacterMovement::IsMovementValid() const { QSFatalError("Pure virtual not implemented (UOstraCharacterMovement::IsMovementValid)"); }
