#include "Cinematic/DialogueFreezeFrame.h"
#include "Framework/RenderCommands.h"
#include "Framework/SceneViewExtension.h"

#include <atomic>
#include <memory>

namespace
{
bool bIndefiniteFreezeActive = false;
// The render thread's count (written by the render commands only).
std::atomic<int32> FreezeFrameCount = 0;

// Keeps the held frame out of the temporal history, and the two frames after a freeze or a cut during one.
class FDialogueFreezeViewExtension : public ISceneViewExtension
{
public:
    void BeginRenderViewFamily(FSceneViewFamilyFlags& ViewFamily) override
    {
        const int32 Count = FreezeFrameCount.load();
        const bool bViewCut = ViewFamily.bFirstViewCameraCut;
        if (Count > 0 || Count == -1)
        {
            bPendingCut = bPendingCut || bViewCut;
            ViewFamily.bAccumulateTemporalHistory = false;
            return;
        }
        if (bPendingCut || bViewCut)
        {
            Countdown = 2;
            bPendingCut = false;
        }
        if (Countdown > 0)
        {
            ViewFamily.bAccumulateTemporalHistory = false;
            --Countdown;
        }
    }

private:
    bool bPendingCut = false;
    int32 Countdown = 0;
};

void EnsureViewExtension()
{
    // Made once, on the first freeze, and kept for the rest of the process.
    static const bool bRegistered = [] {
        FSceneViewExtensions::Register(std::make_shared<FDialogueFreezeViewExtension>());
        return true;
    }();
    (void)bRegistered;
}

void SendCount(const char* Command, int32 Count)
{
    EnqueueRenderCommand(Command, [Count] { FreezeFrameCount.store(Count); });
}
} // namespace

bool DialogueFreezeFrame::IsIndefiniteFreezeActive() { return bIndefiniteFreezeActive; }

int32 DialogueFreezeFrame::GetFreezeFrameCount() { return FreezeFrameCount.load(); }

void DialogueFreezeFrame::StartIndefiniteFreeze()
{
    EnsureViewExtension();
    bIndefiniteFreezeActive = true;
    SendCount("StartIndefiniteFreezeCmd", -1);
}

void DialogueFreezeFrame::StopIndefiniteFreeze()
{
    bIndefiniteFreezeActive = false;
    SendCount("StopIndefiniteFreezeCmd", 0);
}

void DialogueFreezeFrame::SetFreezeFrames()
{
    EnsureViewExtension();
    if (!bIndefiniteFreezeActive)
    {
        SendCount("SetFreezeFramesCmd", 1);
    }
}
