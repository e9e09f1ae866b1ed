#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCharacterDevelopmentSubsystem, "VantrelCharacterDevelopment")
