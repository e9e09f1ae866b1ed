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
    // Only the save that asked for the picture waits for it; it is written with that save's files, or not at all.
    if (!bSaveAwaitsThumbnail || SlotName != PendingSaveSlotName)
    {
        return false;
    }
    const bool bHasPng = Png && !Png->empty();
    WritePendingSave(std::move(Png));
    return bHasPng;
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
