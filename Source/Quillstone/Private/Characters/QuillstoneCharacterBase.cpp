#include "Characters/QuillstoneCharacterBase.h"
#include "ActorStubComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuillstoneCharacterBase, "Quillstone", [](auto& C) { C.Abstract(); })

bool AQuillstoneCharacterBase::SetTorchEnabled(bool, bool) { QSFatalError("Pure virtual not implemented (AQuillstoneCharacterBase::SetTorchEnabled)"); }
