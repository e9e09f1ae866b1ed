#pragma once
// The game's loading screen, made and driven by the loading system (IOstraLoadingScreenWidgetInterface): a fade in
// and out with the designer's two animations, a background picture or a queue of videos, flavour texts cycling from a
// string table, and a progress message while many shader pipelines still compile.
//
// Flavour texts: every text of FlavorTextStringTable shows once, in a shuffled order drawn from the shared 15-bit
// generator, before any text repeats. Each showing is four steps run one after another by the widget's tick: slide in
// (1 s), hold (FlavorTextHoldDuration), fade out (1 s, then the next text is queued), pause (0.5 s).
//
// Shader progress: only while more than 100 precompiles are outstanding and at least 0.5 s after the fade-in ended;
// the shown progress never goes back. An empty or missing flavour table shows no flavour text, a missing progress
// format no progress label; neither fails. Game thread only.
#include "OstraLoadingSystem.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Core/Text.h"
#include "UI/WidgetTransform.h"

#include <deque>
#include <memory>

class UBinkMediaPlayer;
class UImageCycler;
class UQSLoadingScreenWidget;
class UStringTable;
class UTextBlock;
class UWidgetAnimation;

// One timed step of the flavour-text sequence: Elapsed is -1 while queued; the step finishes once Duration is no longer
// greater than Elapsed. The base only counts time (a hold).
struct FTweenAnimation
{
    FTweenAnimation() = default;
    explicit FTweenAnimation(float InDuration) : Duration(InDuration) {}
    virtual ~FTweenAnimation() = default;
    virtual void Start(UQSLoadingScreenWidget& Widget) {}
    virtual void Update(UQSLoadingScreenWidget& Widget, float DeltaTime) {}
    virtual void Finish(UQSLoadingScreenWidget& Widget) {}
    // Elapsed / Duration within 0..1.
    float Progress() const;

    float Elapsed = -1.0f;
    float Duration = 0.0f;
};

// Slides the flavour text in from 20 units to the left while it fades in (a circular ease out).
struct FFlavorFadeInAnimation : FTweenAnimation
{
    FFlavorFadeInAnimation() = default;
    FFlavorFadeInAnimation(FText InText, float InDuration) : FTweenAnimation(InDuration), Text(std::move(InText)) {}
    void Start(UQSLoadingScreenWidget& Widget) override;
    void Update(UQSLoadingScreenWidget& Widget, float DeltaTime) override;

    FText Text;
    FWidgetTransform StartTransform;
    FWidgetTransform TargetTransform;
};

// Fades the flavour text out (a sine ease in and out) and queues the next one at its end.
struct FFlavorFadeOutAnimation : FTweenAnimation
{
    using FTweenAnimation::FTweenAnimation;
    void Start(UQSLoadingScreenWidget& Widget) override;
    void Update(UQSLoadingScreenWidget& Widget, float DeltaTime) override;
    void Finish(UQSLoadingScreenWidget& Widget) override;
};

class UQSLoadingScreenWidget : public UQSActivatableWidget, public IOstraLoadingScreenWidgetInterface
{
    QS_CLASS(UQSLoadingScreenWidget, UQSActivatableWidget)
public:
    // Where the videos are: "./Movies/<name>.bk2".
    static FString GetVideoUrl(const FString& VideoName);
    // The indices 0..Count-1 in the order the shared generator draws them without repeats.
    static std::vector<int32> ShuffleIndices(int32 Count);
    // The progress label's "Value": a whole number of percent, a tie to the even one, with digit grouping.
    static FText FormatProgressValue(float Progress);

    // IOstraLoadingScreenWidgetInterface
    void ShowLoadingScreenImmediately(const FLoadingScreenParams& Params) override;
    void FadeInLoadingScreen(const FLoadingScreenParams& Params, TDelegate<void()> OnFinished) override;
    void OnLoadingScreenStateChanged(ELoadingScreenState NewState) override;
    double GetEarliestHideTime() const override;
    void FadeOutLoadingScreen() override;

    // Designer-callable: what the end of the fade-in does (the shader display restarts, the pending fade-in callback
    // runs once).
    void NotifyLoadingScreenStarted();
    // The video player's end of media: the next video plays.
    void OnMediaReacheEnd();

    const std::vector<FText>& GetFlavorTexts() const { return FlavorTexts; }
    const std::vector<int32>& GetShuffledOrder() const { return ShuffledOrder; }
    size_t GetNumQueuedSteps() const { return Steps.size(); }
    float GetShownProgress() const { return ShownProgress; }

    // Every entry is one flavour text.
    UStringTable* FlavorTextStringTable = nullptr;
    float FlavorTextHoldDuration = 8.0f;
    // Holds "ShaderCompilationProgressFormat" (with the argument {Value}).
    UStringTable* LoadingScreenStringTable = nullptr;
    UBinkMediaPlayer* VideoPlayer = nullptr;

    UWidget* Fade = nullptr;
    UWidget* ShaderCompilationMessageBox = nullptr;
    UTextBlock* ShaderCompilationProgressLabel = nullptr;
    UTextBlock* FlavorText = nullptr;
    UWidget* Panel = nullptr;
    UWidget* Content = nullptr;
    UWidget* FullLoadingContent = nullptr;
    UWidget* VideoContainer = nullptr;
    UImageCycler* BackgroundImages = nullptr;
    UWidgetAnimation* FadeInAnim = nullptr;
    UWidgetAnimation* FadeOutAnim = nullptr;
    std::vector<FText> FlavorTexts;

protected:
    void NativeOnInitialized() override;
    void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
    void NativeOnDeactivated() override;
    void OnAnimationFinished(const UWidgetAnimation* Animation) override;

private:
    friend struct FFlavorFadeOutAnimation;
    void PrepareForRequest(const FLoadingScreenParams& Params, bool bWithFade);
    void OnFadeInFinished();
    void OnFadeOutFinished();
    void TickShaderProgress(float DeltaTime);
    void TickSteps(float DeltaTime);
    void ResetFlavorSequence();
    void QueueNextFlavorText();
    void PlayNextVideo();
    const std::vector<FString>* GetVideoNames() const;

    bool bHasProgressFormat = false;
    FText ProgressFormat;
    bool bVideoPlaying = false;
    double VideoStartTime = 0.0;
    double VideoDuration = 0.0;
    int32 VideoIndex = 0;
    FDelegateHandle MediaEndHandle;
    std::vector<int32> ShuffledOrder;
    size_t OrderCursor = 0;
    TDelegate<void()> PendingFadeIn;
    std::deque<std::unique_ptr<FTweenAnimation>> Steps;
    // Set by FadeOutLoadingScreen, cleared by every show: only a fade-out this widget started deactivates it.
    bool bFadingOut = false;
    int32 CurrentShaderJobs = 0;
    int32 PeakShaderJobs = 0;
    float ShownProgress = 0.0f;
    float ShaderDisplayDelay = 0.0f;
};
