#include "UISystem/Audio/VantrelUIAudio.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UVantrelUIAudio, "VantrelUI")

void UVantrelUIAudio::PlayUIItemMaterialSound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, int32 ItemHandle,
                                              const UObject* Context)
{
    const UWorld* World = Context ? Context->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (UVantrelUIAudio* Audio = GameInstance ? GameInstance->GetSubsystem<UVantrelUIAudio>() : nullptr)
    {
        Audio->PlayItemMaterialSound(Category, WidgetType, Action, ItemHandle, Context);
    }
}
