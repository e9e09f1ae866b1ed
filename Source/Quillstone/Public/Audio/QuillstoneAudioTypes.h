#pragma once
// The audio types the game's audio settings and its world audio service share.
#include "Object/ObjectMacros.h"

// The fade events of the world audio: the picture faded in or out (loading screens, cinematics' fades) and the dark
// fades of the front end.
QS_ENUM(EAudioFadeState, uint8, FadedOut = 0, FadedIn = 1, DarkSimpleFadeIn = 2, DarkSimpleFadeOut = 3)
