#include "Tags/NativeGameplayTags.h"

#include <algorithm>
#include <mutex>

namespace
{
// Both outlive every static: native tags leave the list at exit, after the statics that made it are gone.
std::vector<const FNativeGameplayTag*>& NativeTagList()
{
    static auto* List = new std::vector<const FNativeGameplayTag*>();
    return *List;
}

std::mutex& NativeTagMutex()
{
    static auto* Mutex = new std::mutex();
    return *Mutex;
}
} // namespace

FGameplayTag FNativeGameplayTag::ResolveTag() const
{
    std::lock_guard Lock(NativeTagMutex());
    if (!bResolved.load(std::memory_order_relaxed))
    {
        Tag = FGameplayTag(FName(TagName, 0));
        bResolved.store(true, std::memory_order_release);
    }
    return Tag;
}

void FNativeGameplayTag::Register() const
{
    ResolveTag();
    {
        std::lock_guard Lock(NativeTagMutex());
        NativeTagList().push_back(this);
    }
    if (UGameplayTagsManager* Manager = UGameplayTagsManager::GetIfCreated())
    {
        Manager->AddNativeTag(*this);
    }
}

void FNativeGameplayTag::Unregister() const
{
    std::lock_guard Lock(NativeTagMutex());
    std::erase(NativeTagList(), this);
}

std::vector<const FNativeGameplayTag*> FNativeGameplayTag::GetRegisteredNativeTags()
{
    std::lock_guard Lock(NativeTagMutex());
    return NativeTagList();
}
