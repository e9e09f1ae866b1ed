#pragma once
// Shows one of a list of pictures on its full-screen background (the loading screen's changing artwork): by index,
// held to the list, or at random. With no pictures it clears the background.
#include "Object/SoftObjectPtr.h"
#include "UI/UserWidget.h"

#include <vector>

class UFullscreenBackground;
class UTexture2D;

class UImageCycler : public UUserWidget
{
    QS_CLASS(UImageCycler, UUserWidget)
public:
    // An index past the end shows the last picture, one below 1 the first.
    void SetImage(int32 ImageIndex, bool WithFadeOut);
    // Draws the index with the shared 15-bit generator.
    void ShowRandomImage(bool WithFadeOut);
    // No picture: the background's cover goes on at once and stays.
    void Clear();

    std::vector<TSoftObjectPtr<UTexture2D>> Textures;
    UFullscreenBackground* Background = nullptr;
};
