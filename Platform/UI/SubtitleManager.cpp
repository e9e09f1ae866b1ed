/*
 * One process-wide object stores the current line, then broadcasts it to listeners.
 */
#include "UI/SubtitleManager.h"

FSubtitleManager& FSubtitleManager::Get()
{
    static FSubtitleManager Manager;
    return Manager;
}

void FSubtitleManager::SetSubtitleText(const FText& Text)
{
    CurrentText = Text;
    SetSubtitleTextEvent.Broadcast(Text);
}
