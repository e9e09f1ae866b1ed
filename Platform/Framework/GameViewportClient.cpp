/*
 * Manages the viewport's window and the widgets shown over the world. Init makes a window if there
 * is none and announces the client through an event shared by all clients, while ticks and size
 * changes go out through each client's own delegates. Contents must stay sorted by ZOrder, because
 * each insertion finds its place by binary search.
 */
#include "Framework/GameViewportClient.h"
#include "Framework/BackBuffer.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UGameViewportClient, "Engine")
QS_IMPLEMENT_CLASS(UCommonGameViewportClient, "CommonUI")

UGameViewportClient::UGameViewportClient() = default;
// Defined here because deleting the unique_ptr's window needs the complete FViewportWindow, which
// the header only forward-declares.
UGameViewportClient::~UGameViewportClient() = default;

void UGameViewportClient::Init(UGameInstance* OwningGameInstance)
{
    GameInstance = OwningGameInstance;
    // A window already made by SetViewportSize keeps its size.
    if (!Window)
    {
        Window = std::make_unique<FViewportWindow>(1280, 720);
    }
    OnViewportCreated().Broadcast(*this);
}

TMulticastDelegate<void(UGameViewportClient&)>& UGameViewportClient::OnViewportCreated()
{
    static TMulticastDelegate<void(UGameViewportClient&)> Event;
    return Event;
}

void UGameViewportClient::SetViewportSize(int32 SizeX, int32 SizeY)
{
    // Clamped before the comparison below, so -5 on a window of size 0 counts as no change.
    SizeX = std::max(SizeX, 0);
    SizeY = std::max(SizeY, 0);
    if (!Window)
    {
        Window = std::make_unique<FViewportWindow>(SizeX, SizeY);
    }
    else if (Window->GetSizeX() == SizeX && Window->GetSizeY() == SizeY)
    {
        return;
    }
    else
    {
        Window->Resize(SizeX, SizeY, Window->GetPixelFormat());
    }
    OnViewportResized.Broadcast(FIntPoint{SizeX, SizeY});
}

void UGameViewportClient::AddViewportWidgetContent(std::shared_ptr<SWidget> Content, int32 ZOrder)
{
    if (!Content)
    {
        return;
    }
    // Removing an existing entry first keeps the widget listed once; Content still holds a
    // reference, so the widget survives the removal.
    RemoveViewportWidgetContent(Content.get());
    // After every content of the same order, before the first of a higher one.
    const auto Place = std::upper_bound(Contents.begin(), Contents.end(), ZOrder,
                                        [](int32 Order, const FViewportWidgetContent& Entry) { return Order < Entry.ZOrder; });
    // With orders 0, 5, 5, 10, a new 5 goes in at index 3.
    Contents.insert(Place, FViewportWidgetContent{std::move(Content), ZOrder});
}

void UGameViewportClient::RemoveViewportWidgetContent(const SWidget* Content)
{
    std::erase_if(Contents, [Content](const FViewportWidgetContent& Entry) { return Entry.Widget.get() == Content; });
}

void UGameViewportClient::RemoveAllViewportWidgets() { Contents.clear(); }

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
