#include "Framework/GameViewportClient.h"
#include "Framework/BackBuffer.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGameViewportClient, "Engine")
QS_IMPLEMENT_CLASS(UCommonGameViewportClient, "CommonUI")

UGameViewportClient::UGameViewportClient() = default;
UGameViewportClient::~UGameViewportClient() = default;

void UGameViewportClient::Init(UGameInstance* OwningGameInstance)
{
    GameInstance = OwningGameInstance;
    if (!Window)
    {
        Window = std::make_unique<FViewportWindow>(1280, 720);
    }
}

void UGameViewportClient::Tick(float DeltaTime) { OnTick.Broadcast(DeltaTime); }

bool UGameViewportClient::GetViewportSize(FVector2D& OutSize) const
{
    if (!Window)
    {
        return false;
    }
    OutSize = FVector2D(Window->GetSizeX(), Window->GetSizeY());
    return true;
}
