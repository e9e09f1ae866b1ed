/*
 * Builds the starting instance data of one logic tree node in three layers.
 * InitializeNodeInstanceData first fills the slot from a template found in the running asset or in
 * an include node above, then applies the node's bindings, then calls the node's own hook. Bound
 * values travel as text: the source property is exported, combined with the text of the current
 * value when the binding adds or multiplies, and imported at the target path. A layer that finds
 * nothing leaves the result of the layer before it.
 */
#include "LogicTree/OstraAILogicTreeNodeInstanceData.h"

#include "LogicTree/Nodes/OstraAILogicNode_Include.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "Core/StringUtils.h"
#include "Object/Class.h"
#include "Object/PropertyBag.h"
#include "Object/PropertyPath.h"
#include "OstraGenericTree.h"

#include <charconv>

namespace OstraAILogicTree
{
namespace
{
// An index past the end of the template array counts as no template. The result points into the
// asset's own array, so it must not be kept across a change of that array.
const FInstancedStruct* AssetTemplate(const UOstraGenericTree* Asset, uint32 NodeId)
{
    if (!Asset)
    {
        return nullptr;
    }
    const auto Found = Asset->InstanceDataIndices.find(NodeId);
    return Found != Asset->InstanceDataIndices.end() && Found->second < Asset->InstanceDataTemplates.size() ? &Asset->InstanceDataTemplates[Found->second]
                                                                                                             : nullptr;
}

// The first entry that fits wins. A node matches by index, or by Guid when its Guid is valid, so
// nodes without a Guid cannot match an entry whose Guid is unset too.
const FOstraGenericTreeBindingData* FindBinding(const UOstraGenericTree* Asset, const FOstraAILogicNode& Node)
{
    if (!Asset)
    {
        return nullptr;
    }
    for (const FOstraGenericTreeBindingData& Binding : Asset->BindingData)
    {
        if (Binding.TargetIndex == Node.Id.Id || (Node.Id.Guid.IsValid() && Binding.Target == Node.Id.Guid))
        {
            return &Binding;
        }
    }
    return nullptr;
}

std::optional<FString> AliasValue(const FOstraAIService_LogicTree& Service, const FOstraGenericTreeBindingInfo& Info)
{
    for (const FOstraAILogicNode* Alias : Service.Aliases)
    {
        // The source Guid is compared only when valid, since two unset Guids would compare equal.
        // The index is tried in either case.
        if (!Alias || !((Info.Source.IsValid() && Alias->Id.Guid == Info.Source) || Alias->Id.Id == Info.SourceIndex))
        {
            continue;
        }
        const FInstancedPropertyBag* Bag = Alias->GetParameterBag();
        const FPropertyBagPropertyDesc* Desc = Bag ? Bag->FindPropertyDescByID(Info.PropertyID) : nullptr;
        // The first matching alias decides: if it lacks the parameter, the search ends without a
        // value and later aliases are not tried.
        if (!Desc || !Desc->Type)
        {
            return std::nullopt;
        }
        FString Text;
        Desc->Type->ExportText(Text, Bag->GetValueAddress(*Desc));
        return Text;
    }
    return std::nullopt;
}

// Reads the named property from the default object of the stub's config class. A missing stub,
// class or property gives no value, and the binding is then skipped.
std::optional<FString> ConfigValue(const FOstraAIService_LogicTree& Service, const FOstraGenericTreeBindingInfo& Info)
{
    const UOstraAIStub* Stub = Service.Owner.Get();
    const UClass* ConfigClass = Stub ? Stub->GetAIConfigClass() : nullptr;
    const UObject* Config = ConfigClass ? ConfigClass->GetDefaultObject() : nullptr;
    const FProperty* Property = ConfigClass ? ConfigClass->FindPropertyByName(Info.PropertyName) : nullptr;
    if (!Config || !Property)
    {
        return std::nullopt;
    }
    FString Text;
    Property->GetType().ExportText(Text, Property->ContainerPtrToValuePtr(Config));
    return Text;
}

// Reads a number from the start of the text and ignores what follows it, so "12abc" gives 12.
// Empty text, a leading space or an out-of-range number gives nullopt.
template <typename T>
std::optional<T> Parse(std::string_view Text)
{
    T Value{};
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return Error == std::errc() ? std::optional<T>(Value) : std::nullopt;
}

// Computes in T and prints with Format, which must fit T. The printed text is what gets stored, so
// its decimals limit the result: with "%.2f", 0.1 times 0.33 becomes "0.03".
template <typename T>
std::optional<FString> Combine(std::string_view Current, std::string_view Source, bool bMultiply, const char* Format)
{
    const std::optional<T> A = Parse<T>(Current);
    const std::optional<T> B = Parse<T>(Source);
    if (!A || !B)
    {
        return std::nullopt;
    }
    const T Result = bMultiply ? T(*A * *B) : T(*A + *B);
    if constexpr (std::is_same_v<T, float>)
    {
        return QS::Printf(Format, double(Result));
    }
    else
    {
        return QS::Printf(Format, Result);
    }
}
} // namespace

// Searches the trees of the include nodes above Node. The walk goes upwards and inserts each
// include at the front, so the outermost is searched first and its template wins over that of a
// nested include.
const FInstancedStruct* FindIncludedInstanceDataTemplate(const FOstraAILogicNode& Node)
{
    std::vector<const FOstraAILogicNode_Include*> Includes;
    for (const FOstraAILogicNode* Up = Node.Parent; Up; Up = Up->Parent)
    {
        if (Up->IsExactly<FOstraAILogicNode_Include>())
        {
            Includes.insert(Includes.begin(), static_cast<const FOstraAILogicNode_Include*>(Up));
        }
    }
    for (const FOstraAILogicNode_Include* Include : Includes)
    {
        const auto& Data = Include->IncludeTree;
        const auto Found = Data.InstanceDataIndices.find(Node.Id.Id);
        if (Found != Data.InstanceDataIndices.end() && Found->second < Data.InstanceDataTemplates.size())
        {
            return &Data.InstanceDataTemplates[Found->second];
        }
    }
    return nullptr;
}

// Example for int32 with current "3" and source "4": Replace gives "4", Multiply gives "12", and
// other behaviours add to "7". Types outside the numeric list take the source text whatever the
// behaviour. Numeric text that does not parse gives nullopt.
std::optional<FString> CombineBindingText(const FPropertyType& Type, std::string_view Current, std::string_view Source,
                                          EOstraGenericTreeBindingBehaviour Behaviour)
{
    if (Behaviour == EOstraGenericTreeBindingBehaviour::Replace)
    {
        return FString(Source);
    }
    const bool bMultiply = Behaviour == EOstraGenericTreeBindingBehaviour::Multiply;
    const FString TypeName = Type.GetTypeName();
    if (TypeName == PropertyTypeOf<int32>().GetTypeName())
        return Combine<int32>(Current, Source, bMultiply, "%d");
    if (TypeName == PropertyTypeOf<uint32>().GetTypeName())
        return Combine<uint32>(Current, Source, bMultiply, "%u");
    if (TypeName == PropertyTypeOf<int64>().GetTypeName())
        return Combine<long long>(Current, Source, bMultiply, "%lld");
    if (TypeName == PropertyTypeOf<uint64>().GetTypeName())
        return Combine<unsigned long long>(Current, Source, bMultiply, "%llu");
    if (TypeName == PropertyTypeOf<float>().GetTypeName())
        return Combine<float>(Current, Source, bMultiply, "%.2f");
    if (TypeName == PropertyTypeOf<double>().GetTypeName())
        return Combine<double>(Current, Source, bMultiply, "%.6lf");
    return FString(Source);
}

// Returns false before writing anything when the slot is empty, the path does not resolve or the
// values cannot be combined. After that the result is that of the import.
bool ApplyBindingValue(FInstancedStruct& Data, std::string_view Path, std::string_view SourceText, EOstraGenericTreeBindingBehaviour Behaviour)
{
    if (!Data.IsValid() || Path.empty())
    {
        return false;
    }
    const FPropertyPathResolution Resolved = FPropertyPath(Path).Resolve(Data.GetScriptStruct(), Data.GetMutableMemory());
    if (!Resolved.IsValid() || !Resolved.Type || !Resolved.Value)
    {
        return false;
    }
    FString Current;
    Resolved.Type->ExportText(Current, Resolved.Value);
    const std::optional<FString> Text = CombineBindingText(*Resolved.Type, Current, SourceText, Behaviour);
    if (!Text)
    {
        return false;
    }
    FPropertyImportContext Import;
    return Resolved.Type->ImportText(*Text, Resolved.Value, Import);
}

void InitializeNodeInstanceData(FOstraAILogicTree_ExecutionContext& Context, const FOstraAILogicNode& Node, FInstancedStruct& Slot, bool bSlotHoldsDefault)
{
    const UScriptStruct* Type = Node.GetRecordedInstanceDataType();
    const FOstraAIService_LogicTree* Service = Context.GetService();
    const UOstraGenericTree* Asset = Service ? Service->LogicTree : nullptr;
    if (bSlotHoldsDefault && KeepsDefaultValue(Context, Node, Slot))
    {
        // A default value already, with no template, binding or hook to change it.
        return;
    }
    const FInstancedStruct* Template = Asset && !Asset->InstanceDataIndices.empty() ? AssetTemplate(Asset, Node.Id.Id) : nullptr;
    if (!Template && Node.IncludedNodeType != EOstraGenericTreeIncludedNodeType::NotIncluded)
    {
        Template = FindIncludedInstanceDataTemplate(Node);
    }
    // A template of another struct is ignored: the node reads its data as its own type.
    const void* Source = Template && Template->GetScriptStruct() == Type ? Template->GetMemory() : nullptr;
    // The slot is left as it is only when it already holds a default of the right type and no
    // template has to replace it.
    if (Source || !bSlotHoldsDefault || Slot.GetScriptStruct() != Type)
    {
        Slot.InitializeAs(Type, Source);
    }

    if (const FOstraGenericTreeBindingData* Binding = Service && Asset && !Asset->BindingData.empty() ? FindBinding(Asset, Node) : nullptr)
    {
        // Bindings apply in list order, each on the result of the one before. On an int32 of 2,
        // adding 3 and then multiplying by 4 on the same path gives 20.
        for (const FOstraGenericTreeBindingInfo& Info : Binding->Properties)
        {
            std::optional<FString> Value;
            if (Info.Type == EOstraGenericTreeBindingType::Alias)
                Value = AliasValue(*Service, Info);
            else if (Info.Type == EOstraGenericTreeBindingType::Config)
                Value = ConfigValue(*Service, Info);
            if (Value)
            {
                ApplyBindingValue(Slot, Info.Path.ToString(), *Value, Info.Behaviour);
            }
        }
    }
    // The hook comes last so that it sees the template and bound values, and what it writes is not
    // overwritten here.
    if (Node.OverridesHook(FOstraAILogicNode::HookInitializeData))
    {
        Node.OnInitializeInstanceData(Slot, Context);
    }
}
} // namespace OstraAILogicTree
