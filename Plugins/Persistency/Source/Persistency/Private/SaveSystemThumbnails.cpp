// Save thumbnails: writing the captured one beside the save, and reading slots' thumbnails back.
#include "SaveSystemImpl.h"
#include "Core/Tasks.h"
#include "PersistencyLog.h"
#include "SaveGame/PngImage.h"
#include "SaveGame/SaveGameSystem.h"
#include "SaveThumbnailCapture.h"

bool USaveSystemImpl::SaveSlotThumbnail(const FString& SlotName)
{
    if (SlotName.empty() || !GetSaveGameSystem() || !ThumbnailCapture)
    {
        return false;
    }
    std::shared_ptr<FBytes> Png = ThumbnailCapture->TakePng();
    ThumbnailCapture->Reset();
    if (!Png)
    {
        return false;
    }
    if (SlotName != PendingSaveSlotName)
    {
        // Its save ended while the picture was being made (a later save ignored the lock); the slot is listed only
        // when that save's data reached the disk.
        if (!SaveList.Contains(SlotName))
            return false;
        WriteThumbnail(SlotName, std::move(Png));
        return true;
    }
    if (bPendingDataWritten && !bPendingDataSucceeded)
    {
        // The save failed: the slot keeps the thumbnail it had.
        return false;
    }
    if (!bPendingDataWritten)
    {
        // Written once the data is on disk.
        ThumbnailPng = std::move(Png);
        bThumbnailAwaitsData = true;
        return true;
    }
    WriteThumbnail(SlotName, std::move(Png));
    return true;
}

void USaveSystemImpl::WriteThumbnail(const FString& SlotName, std::shared_ptr<const FBytes> Png)
{
    ISaveGameSystem* Platform = GetSaveGameSystem();
    if (!Platform || !Png || Png->empty())
    {
        return;
    }
    // The platform keeps the bytes until they are written; nothing here changes them afterwards.
    Platform->SaveThumbnailAsync(SlotName, GetUserIndex(), std::move(Png),
                                 [Self = TWeakObjectPtr<USaveSystemImpl>(this)](const FString& Slot, int32, bool bSuccess) {
                                     USaveSystemImpl* Service = Self.Get();
                                     if (!Service || !bSuccess)
                                         return;
                                     if (FUISaveInfo* Entry = Service->SaveList.Find(Slot))
                                         Entry->Thumbnail.reset();
                                     Service->OnSaveThumbnailSaved.Broadcast(Slot);
                                 });
}

bool USaveSystemImpl::LoadSaveThumbnail(const FString& SlotName, std::vector<uint8>& OutPng)
{
    OutPng.clear();
    ISaveGameSystem* Platform = GetSaveGameSystem();
    return Platform && Platform->LoadThumbnail(SlotName, GetUserIndex(), OutPng);
}

bool USaveSystemImpl::RequestSaveThumbnailTexture(const FString& SlotName, FOnSaveThumbnailTexture Callback)
{
    ISaveGameSystem* Platform = GetSaveGameSystem();
    if (!Platform)
    {
        return false;
    }
    if (const FUISaveInfo* Entry = SaveList.Find(SlotName); Entry && Entry->Thumbnail)
    {
        if (Callback)
            Callback(Entry->Thumbnail);
        return true;
    }
    Platform->LoadThumbnailAsync(SlotName, GetUserIndex(), [Self = TWeakObjectPtr<USaveSystemImpl>(this), SlotName, Callback = std::move(Callback)](bool bSuccess, FBytes Png) {
        // Decoded off the game thread; the answer comes back to it.
        FTasks::Launch([Self, SlotName, Callback, bSuccess, Png = std::move(Png)] {
            auto Image = std::make_shared<FBgraImage>();
            FSaveThumbnailTexturePtr Texture;
            if (bSuccess && FPngImage::Decode(Png, *Image))
                Texture = std::move(Image);
            FGameThreadQueue::Enqueue([Self, SlotName, Callback, Texture] {
                if (Callback)
                    Callback(Texture);
                USaveSystemImpl* Service = Self.Get();
                FUISaveInfo* Entry = Service ? Service->SaveList.Find(SlotName) : nullptr;
                if (Entry && !Entry->Thumbnail)
                    Entry->Thumbnail = Texture;
            });
        });
    });
    return true;
}
