#include "Tags/NativeGameplayTags.h"
#include "Tags/NativeGameplayTagModules.h"
#include "Tags/TagsLog.h"

#include <algorithm>
#include <map>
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

namespace
{
// "by module "A" and by module "B"", in the order given.
FString DescribeDeclarers(const std::vector<std::string_view>& Modules)
{
    FString Text;
    for (std::string_view Module : Modules)
    {
        Text += (Text.empty() ? "by module \"" : " and by module \"") + FString(Module) + "\"";
    }
    return Text;
}
} // namespace

void FNativeGameplayTag::Register() const
{
    const FGameplayTag Name = ResolveTag();
    std::vector<std::string_view> Declarers;
    {
        std::lock_guard Lock(NativeTagMutex());
        for (const FNativeGameplayTag* Other : NativeTagList())
        {
            if (Other->Tag.GetTagName() == Name.GetTagName())
            {
                Declarers.push_back(Other->ModuleName);
            }
        }
        NativeTagList().push_back(this);
    }
    if (UGameplayTagsManager* Manager = UGameplayTagsManager::GetIfCreated())
    {
        // Tags made at static initialisation are checked together once the manager exists, in an order that does not
        // depend on how the program was linked; a tag made later is checked as it comes.
        if (!Declarers.empty())
        {
            Declarers.push_back(ModuleName);
            QS_LOG(LogGameplayTags, Warning, "Native gameplay tag \"%.*s\" is declared twice: %s", int(TagName.size()), TagName.data(),
                   DescribeDeclarers(Declarers).c_str());
        }
        Manager->AddNativeTag(*this);
    }
}

void WarnOfNativeGameplayTagsDeclaredTwice()
{
    std::map<FString, std::vector<std::string_view>> Declarers;
    {
        std::lock_guard Lock(NativeTagMutex());
        std::map<FName, std::vector<std::string_view>> ByName;
        for (const FNativeGameplayTag* Native : NativeTagList())
        {
            ByName[Native->GetTag().GetTagName()].push_back(Native->GetModuleName());
        }
        for (auto& [Name, Modules] : ByName)
        {
            if (Modules.size() > 1)
            {
                std::sort(Modules.begin(), Modules.end());
                Declarers.emplace(Name.ToString(), std::move(Modules));
            }
        }
    }
    // The first declaration keeps the tag; a second is a mistake of the program's build.
    for (const auto& [Name, Modules] : Declarers)
    {
        QS_LOG(LogGameplayTags, Warning, "Native gameplay tag \"%s\" is declared twice: %s", Name.c_str(), DescribeDeclarers(Modules).c_str());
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

std::vector<FName> GetNativeGameplayTagModules(FName TagName)
{
    if (TagName.GetNumber() != 0)
    {
        // Parsed as base plus number ("Foo_1"); tags are interned whole.
        TagName = FName(std::string_view(TagName.ToString()), 0);
    }
    std::vector<FName> Modules;
    std::lock_guard Lock(NativeTagMutex());
    for (const FNativeGameplayTag* Native : NativeTagList())
    {
        // Every listed tag is resolved: registration resolves it first.
        if (Native->GetTag().GetTagName() == TagName)
        {
            Modules.push_back(FName(Native->GetModuleName()));
        }
    }
    return Modules;
}
