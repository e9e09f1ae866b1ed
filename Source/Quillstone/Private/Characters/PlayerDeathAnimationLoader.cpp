/*
 * Keeps the death animations that suit the player's present form loaded and drops the rest. A
 * change of form goes through PrepareForForm, which redraws the human sword animation and either
 * requests the two vampire claw maps or cancels them. The claw maps load asynchronously: a request
 * collects the soft paths, and its callback copies the loaded animations into the matching
 * transient map. The two stored handles are what lets a later change of form, or the destructor,
 * stop a load that is still running.
 */
#include "Characters/PlayerDeathAnimationLoader.h"
#include "Animation/AnimSequence.h"
#include "Characters/RandomAnimationLoader.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"

QS_IMPLEMENT_CLASS(UPlayerDeathAnimationLoader, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, HumanSwordDeathAnimations);
    QS_PROPERTY(C, VampireSwordDeathAnimations);
    QS_PROPERTY(C, VampireClawDeathAnimationsRegularPtrs);
    QS_PROPERTY(C, FallbackAnimation);
    QS_PROPERTY(C, VampireClawDeathAnimationsHeavyPtrs);
    QS_PROPERTY(C, VampireClawDeathAnimationsRegular, EPropertyFlags::Transient);
    QS_PROPERTY(C, VampireClawDeathAnimationsHeavy, EPropertyFlags::Transient);
})

namespace
{
constexpr uint8 HumanForm = 0;
constexpr uint8 VampireForm = 1;
} // namespace

UPlayerDeathAnimationLoader::~UPlayerDeathAnimationLoader() { CancelClawLoads(); }

void UPlayerDeathAnimationLoader::PrepareForForm(uint8 Form)
{
    // A form that is neither human nor vampire returns before anything is cleared or cancelled, so
    // the animations of the last known form stay.
    if (Form == VampireForm)
    {
        if (HumanSwordDeathAnimations)
        {
            HumanSwordDeathAnimations->ClearLoadedAnimation();
        }
        if (VampireSwordDeathAnimations)
        {
            VampireSwordDeathAnimations->LoadRandomAnimation();
        }
        // The handles are about to be overwritten. Without the cancel, an older request could no
        // longer be stopped and could still write into the maps.
        CancelClawLoads();
        RegularClawHandle = RequestClawMap(VampireClawDeathAnimationsRegularPtrs, &UPlayerDeathAnimationLoader::VampireClawDeathAnimationsRegular);
        HeavyClawHandle = RequestClawMap(VampireClawDeathAnimationsHeavyPtrs, &UPlayerDeathAnimationLoader::VampireClawDeathAnimationsHeavy);
    }
    else if (Form != HumanForm)
    {
        return;
    }
    // Both forms: the vampire results are cleared here; in vampire form the requests above fill them again when
    // they complete. In human form a vampire load still pending must not fill them afterwards.
    if (VampireSwordDeathAnimations)
    {
        if (Form == HumanForm)
        {
            VampireSwordDeathAnimations->CancelAndClear();
        }
        else
        {
            VampireSwordDeathAnimations->ClearLoadedAnimation();
        }
    }
    if (Form == HumanForm)
    {
        CancelClawLoads();
    }
    // Emptying the maps drops the old animations at once, so no lookup finds those of an earlier
    // form while a new load runs.
    VampireClawDeathAnimationsRegular.clear();
    VampireClawDeathAnimationsHeavy.clear();
    if (HumanSwordDeathAnimations)
    {
        HumanSwordDeathAnimations->LoadRandomAnimation();
    }
}

bool UPlayerDeathAnimationLoader::IsClawLoadPending() const
{
    // A handle is null before the first vampire form and after a cancel, which counts as nothing
    // pending.
    return (RegularClawHandle && RegularClawHandle->IsLoadingInProgress()) || (HeavyClawHandle && HeavyClawHandle->IsLoadingInProgress());
}

std::shared_ptr<FStreamableHandle> UPlayerDeathAnimationLoader::RequestClawMap(const FSoftAnimationMap& Source, FAnimationMap UPlayerDeathAnimationLoader::*Target)
{
    std::vector<FSoftObjectPath> Paths;
    for (const auto& [Direction, Animation] : Source)
    {
        Paths.push_back(Animation.ToSoftObjectPath());
    }
    // The load can outlive this object, so the callback holds a weak pointer and does nothing when
    // the loader is gone.
    const TWeakObjectPtr<UPlayerDeathAnimationLoader> WeakThis(this);
    return UAssetManager::GetStreamableManager().RequestAsyncLoad(
        std::move(Paths),
        std::function<void()>([WeakThis, Target] {
            UPlayerDeathAnimationLoader* Loader = WeakThis.Get();
            if (!Loader)
            {
                return;
            }
            // The target member decides which soft map is read, so that the regular animations
            // land in the regular map and the heavy ones in the heavy map, under the same
            // direction keys.
            const FSoftAnimationMap& Soft = Target == &UPlayerDeathAnimationLoader::VampireClawDeathAnimationsRegular
                                                ? Loader->VampireClawDeathAnimationsRegularPtrs
                                                : Loader->VampireClawDeathAnimationsHeavyPtrs;
            FAnimationMap& Loaded = Loader->*Target;
            for (const auto& [Direction, Animation] : Soft)
            {
                Loaded[Direction] = Animation.Get();
            }
        }),
        FStreamableManager::DefaultAsyncLoadPriority, false, "UPlayerDeathAnimationLoader");
}

void UPlayerDeathAnimationLoader::CancelClawLoads()
{
    // Cancelling comes before releasing, so that the completion callback of an unfinished load
    // does not run. The reset makes a second call harmless, which the destructor relies on after a
    // change to human form.
    for (std::shared_ptr<FStreamableHandle>* Handle : {&RegularClawHandle, &HeavyClawHandle})
    {
        if (*Handle)
        {
            (*Handle)->CancelHandle();
            (*Handle)->ReleaseHandle();
            Handle->reset();
        }
    }
}
