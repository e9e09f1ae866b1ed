/*
 * Gives UI code static entry points for sound that forward to the audio subsystem. The play calls
 * find the subsystem through a context object, while the enable and disable calls go through the
 * engine's game instance. When no subsystem is found, each call does nothing.
 */
#include "UISystem/Audio/VantrelUIAudio.h"
#include "Framework/WorldContextSubsystem.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

// Registered as abstract, so a concrete subclass has to supply the instance that the static
// functions look up.
QS_IMPLEMENT_ABSTRACT_CLASS(UVantrelUIAudio, "VantrelUI")

namespace
{
UVantrelUIAudio* FindUIAudioService(const UObject* Context)
{
    return GetSubsystem<UVantrelUIAudio>(Context);
}
} // namespace

void UVantrelUIAudio::PlayUISound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, const UWidget* Widget,
                                  const UObject* WorldContextObject)
{
    // Callers need no null check of their own: a missing service just means silence.
    if (UVantrelUIAudio* Audio = FindUIAudioService(WorldContextObject))
    {
        Audio->PlaySound(Category, WidgetType, Action, Widget, WorldContextObject);
    }
}

void UVantrelUIAudio::PlayUIItemMaterialSound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, int32 ItemHandle,
                                              const UObject* Context)
{
    if (UVantrelUIAudio* Audio = FindUIAudioService(Context))
    {
        Audio->PlayItemMaterialSound(Category, WidgetType, Action, ItemHandle, Context);
    }
}

void UVantrelUIAudio::EnableUIAudio()
{
    SetEngineUIAudioEnabled(true);
}

void UVantrelUIAudio::DisableUIAudio()
{
    SetEngineUIAudioEnabled(false);
}

void UVantrelUIAudio::SetEngineUIAudioEnabled(bool bEnabled)
{
    // The switch has no context: it is the game's one game instance's.
    UGameInstance* GameInstance = GEngine ? GEngine->GameInstance : nullptr;
    // Before the engine or its game instance exists the request is dropped, not remembered, so it
    // must be repeated later to take effect.
    if (UVantrelUIAudio* Audio = GameInstance ? GameInstance->GetSubsystem<UVantrelUIAudio>() : nullptr)
    {
        Audio->SetUIAudioEnabled(bEnabled);
    }
}
