#pragma once
// The designer's "wait for shader compilation" node: while shader precompiles remain it puts up the loading screen
// (lifting the main-menu block for it) and reports when the screen goes; with none it reports at once.
#include "Framework/CancellableAsyncAction.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

enum class ELoadingScreenState : uint8;
class UOstraLoadingSystem;

class UAsyncAction_WaitForShaderCompilation : public UCancellableAsyncAction
{
    QS_CLASS(UAsyncAction_WaitForShaderCompilation, UCancellableAsyncAction)
public:
    static UAsyncAction_WaitForShaderCompilation* WaitForShaderCompilation(UObject* WorldContextObject);

    void Activate() override;
    // Stops listening and puts the main-menu block back.
    void Cancel() override;

    // Raised once, when no screen is needed for the shaders any more; the action then ends.
    TMulticastDelegate<void()> OnShadersCompiled;

private:
    void HandleStateChanged(ELoadingScreenState NewState);
    void Finish(bool bBroadcast);

    TWeakObjectPtr<UObject> WorldContext;
    TWeakObjectPtr<UOstraLoadingSystem> LoadingSystem;
    FDelegateHandle StateChangedHandle;
    bool bSavedMainMenuBlock = false;
    bool bBlockSaved = false;
};
