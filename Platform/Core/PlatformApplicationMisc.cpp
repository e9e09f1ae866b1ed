/*
 * Keeps one clipboard record for the process, and each function holds its mutex for the whole
 * call, so calls from several threads take effect one after another.
 */
#include "Core/PlatformApplicationMisc.h"

#include <mutex>

namespace
{
struct FClipboard
{
    std::mutex Mutex;
    FString Text;
    bool bBusy = false;
    // Counts only the copies that took effect; those refused while busy are left out.
    int32 CopyCount = 0;
};

FClipboard& Clipboard()
{
    static FClipboard* Instance = new FClipboard;
    return *Instance;
}
} // namespace

void FPlatformApplicationMisc::ClipboardCopy(std::string_view Text)
{
    FClipboard& C = Clipboard();
    std::lock_guard Lock(C.Mutex);
    if (C.bBusy)
    {
        return;
    }
    C.Text.assign(Text);
    ++C.CopyCount;
}

void FPlatformApplicationMisc::ClipboardPaste(FString& OutText)
{
    FClipboard& C = Clipboard();
    std::lock_guard Lock(C.Mutex);
    // Being busy hides the text without losing it: a paste after the busy state ends gets it
    // again.
    OutText = C.bBusy ? FString() : C.Text;
}

void FPlatformApplicationMisc::SetClipboardBusy(bool bBusy)
{
    FClipboard& C = Clipboard();
    std::lock_guard Lock(C.Mutex);
    C.bBusy = bBusy;
}

int32 FPlatformApplicationMisc::GetClipboardCopyCount()
{
    FClipboard& C = Clipboard();
    std::lock_guard Lock(C.Mutex);
    return C.CopyCount;
}

void FPlatformApplicationMisc::ResetClipboard()
{
    FClipboard& C = Clipboard();
    std::lock_guard Lock(C.Mutex);
    C.Text.clear();
    C.bBusy = false;
    C.CopyCount = 0;
}
