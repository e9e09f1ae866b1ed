#include "Framework/GameUserSettings.h"
#include "Framework/Engine.h"
#include "Framework/RenderRecords.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGameUserSettings, "Engine", [](auto& C) {
    C.Config("GameUserSettings");
    QS_CONFIG_PROPERTY(C, ResolutionSizeX);
    QS_CONFIG_PROPERTY(C, ResolutionSizeY);
    QS_CONFIG_PROPERTY(C, LastUserConfirmedResolutionSizeX);
    QS_CONFIG_PROPERTY(C, LastUserConfirmedResolutionSizeY);
    QS_CONFIG_PROPERTY(C, FullscreenMode);
    QS_CONFIG_PROPERTY(C, LastConfirmedFullscreenMode);
    QS_CONFIG_PROPERTY(C, FrameRateLimit);
    QS_CONFIG_PROPERTY(C, bUseVSync);
})

void UGameUserSettings::ApplySettings(bool bCheckForCommandLineOverrides)
{
    ApplyResolutionSettings(bCheckForCommandLineOverrides);
    ApplyNonResolutionSettings();
    SaveSettings();
}

void UGameUserSettings::ApplyResolutionSettings(bool) { ++NumResolutionApplies; }

void UGameUserSettings::ApplyNonResolutionSettings()
{
    ++NumNonResolutionApplies;
    ApplyFrameRateLimit();
}

void UGameUserSettings::ConfirmVideoMode()
{
    LastUserConfirmedResolutionSizeX = ResolutionSizeX;
    LastUserConfirmedResolutionSizeY = ResolutionSizeY;
    LastConfirmedFullscreenMode = FullscreenMode;
}

void UGameUserSettings::ApplyFrameRateLimit()
{
    if (UEngine* Engine = GetTypedOuter<UEngine>())
    {
        Engine->MaxFPS = FrameRateLimit;
    }
}

void UGameUserSettings::SetScreenResolution(FIntPoint Resolution)
{
    ResolutionSizeX = Resolution.X;
    ResolutionSizeY = Resolution.Y;
}

FIntPoint UGameUserSettings::GetDesktopResolution() { return FRenderRecords::DesktopDisplay().Resolution; }
