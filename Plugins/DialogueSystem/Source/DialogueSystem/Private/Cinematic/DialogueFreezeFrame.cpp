#include "Cinematic/DialogueFreezeFrame.h"

namespace
{
bool bIndefiniteFreezeActive = false;
int32 FreezeFrameCount = 0;
} // namespace

bool DialogueFreezeFrame::IsIndefiniteFreezeActive() { return bIndefiniteFreezeActive; }

int32 DialogueFreezeFrame::GetFreezeFrameCount() { return FreezeFrameCount; }

void DialogueFreezeFrame::StartIndefiniteFreeze()
{
    bIndefiniteFreezeActive = true;
    FreezeFrameCount = -1;
}

void DialogueFreezeFrame::StopIndefiniteFreeze()
{
    bIndefiniteFreezeActive = false;
    FreezeFrameCount = 0;
}

void DialogueFreezeFrame::SetFreezeFrames()
{
    if (!bIndefiniteFreezeActive)
    {
        FreezeFrameCount = 1;
    }
}
