/*
 * Gives each player state a blood bar component, built in the constructor as a default subobject.
 */
#include "GameFramework/QuillstonePlayerStateBase.h"
#include "BloodBarComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuillstonePlayerStateBase, "Quillstone", [](auto& C) { C.Config("Engine"); })

AQuillstonePlayerStateBase::AQuillstonePlayerStateBase() { BloodBar = CreateDefaultSubobject<UBloodBarComponent>("Blood Bar"); }
