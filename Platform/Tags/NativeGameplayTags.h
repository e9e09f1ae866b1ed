#pragma once
// Native gameplay tags: tags declared in code, present in the tags manager from start-up whatever content
// is loaded.
//
//   Public header:  QS_DECLARE_NATIVE_TAG(TAG_Player_Input_Sprint);
//   One .cpp:       QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Sprint, "Player.Input.Sprint", "Sprint Player Input");
//
// The object is constant-initialised (it holds only texts), so other modules may read it from their own
// static initialisers in any order: the tag value is resolved on first read. A registrant made beside it
// enters it in the list of native tags during static initialisation (and adds it to the manager at once
// when the manager exists) and takes it out again at exit.
#include "Tags/GameplayTagsManager.h"

#include <atomic>

#ifndef QS_MODULE_NAME
#define QS_MODULE_NAME ""
#endif
#ifndef QS_PLUGIN_NAME
#define QS_PLUGIN_NAME ""
#endif

class FNativeGameplayTag
{
public:
    constexpr FNativeGameplayTag(std::string_view InPluginName, std::string_view InModuleName, std::string_view InTagName,
                                 std::string_view InDevComment, EGameplayTagSourceType InSourceType = EGameplayTagSourceType::Native)
        : PluginName(InPluginName), ModuleName(InModuleName), TagName(InTagName), DevComment(InDevComment), SourceType(InSourceType)
    {
    }
    QS_NONCOPYABLE(FNativeGameplayTag)

    // The tag. Valid as a name from the first read; it matches as soon as the registrant has run.
    FGameplayTag GetTag() const
    {
        if (bResolved.load(std::memory_order_acquire)) [[likely]]
        {
            return Tag;
        }
        return ResolveTag();
    }
    operator FGameplayTag() const { return GetTag(); }

    std::string_view GetPluginName() const { return PluginName; }
    std::string_view GetModuleName() const { return ModuleName; }
    std::string_view GetTagNameText() const { return TagName; }
    std::string_view GetDevComment() const { return DevComment; }
    EGameplayTagSourceType GetSourceType() const { return SourceType; }

    // The native tags registered and not yet destroyed, in registration order.
    static std::vector<const FNativeGameplayTag*> GetRegisteredNativeTags();

private:
    friend struct FNativeGameplayTagRegistrant;
    FGameplayTag ResolveTag() const;
    void Register() const;
    void Unregister() const;

    std::string_view PluginName;
    std::string_view ModuleName;
    std::string_view TagName;
    std::string_view DevComment;
    EGameplayTagSourceType SourceType;
    mutable std::atomic<bool> bResolved{false};
    mutable FGameplayTag Tag;
};

// Enters a native tag in the list while it lives; QS_DEFINE_NATIVE_TAG makes one per tag.
struct FNativeGameplayTagRegistrant
{
    explicit FNativeGameplayTagRegistrant(const FNativeGameplayTag& InTag) : Tag(InTag) { Tag.Register(); }
    ~FNativeGameplayTagRegistrant() { Tag.Unregister(); }
    QS_NONCOPYABLE(FNativeGameplayTagRegistrant)

    const FNativeGameplayTag& Tag;
};

#define QS_DECLARE_NATIVE_TAG(Id) extern const FNativeGameplayTag Id

// QS_DEFINE_NATIVE_TAG(Id, "Tag.Name") or QS_DEFINE_NATIVE_TAG(Id, "Tag.Name", "Developer comment").
#define QS_DEFINE_NATIVE_TAG(Id, TagName, ...)                                                                         \
    extern constinit const FNativeGameplayTag Id;                                                                      \
    constinit const FNativeGameplayTag Id(QS_PLUGIN_NAME, QS_MODULE_NAME, TagName, "" __VA_ARGS__);                    \
    static const FNativeGameplayTagRegistrant Id##_Registrant(Id)
