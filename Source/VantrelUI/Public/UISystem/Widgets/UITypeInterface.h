#pragma once
// How a screen names its page for the UI sounds: its open and close sounds, and the sounds of the buttons inside it,
// are chosen by this category.
#include "Object/Object.h"
#include "UISystem/Audio/VantrelUIAudio.h"

class UUITypeInterface : public UInterface
{
    QS_CLASS(UUITypeInterface, UInterface)
};

class IUITypeInterface
{
    QS_INTERFACE(UUITypeInterface)
public:
    virtual ~IUITypeInterface() = default;
    virtual EUIAudioCategory GetPageType() const = 0;
};
