#include "Framework/GameViewportClient.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGameViewportClient, "Engine")
QS_IMPLEMENT_CLASS(UCommonGameViewportClient, "CommonUI")

void UGameViewportClient::Init(UGameInstance* OwningGameInstance) { GameInstance = OwningGameInstance; }

void UGameViewportClient::Tick(float DeltaTime) { OnTick.Broadcast(DeltaTime); }
