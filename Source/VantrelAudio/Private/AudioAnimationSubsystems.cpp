#include "AudioAnimationSubsystems.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAudioAnimationNotifyProcessingSubsystem, "VantrelAudio")
QS_IMPLEMENT_CLASS(UAudioAnimPoseMockupSubsystem, "VantrelAudio")

void UAudioAnimationNotifyProcessingSubsystem::ClearReferenceCharacter(const AActor* Character)
{
    if (Character && ReferenceCharacter.Get() == Character)
    {
        ReferenceCharacter.Reset();
    }
}

void UAudioAnimPoseMockupSubsystem::ForgetMainCharacter(const AActor* Character)
{
    if (Character && MainCharacter.Get() == Character)
    {
        MainCharacter.Reset();
    }
}
