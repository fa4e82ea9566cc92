// The node classes: node objects that forward every operation to the node they
// are bound to. The binding (node and its name) lives in a NodeImpl that several
// objects may share through GetNodeHandle / SetNodeHandle. A binding outlives the
// node when its node map ends; every operation then fails as on a released map.
#include "CorvGenApi/NodeClasses.h"

#include <atomic>
#include <mutex>
#include <string>

#include "genapi/Engine.h"
#include "genapi/Errors.h"

namespace Corvantis
{
namespace GenApi
{
    struct Node::NodeImpl
    {
        // guarded by Engine::StripeLock(this), which a forked child finds free
        INode* node = nullptr;
        std::string name; // name of the node last bound, kept for SetNodeMap
    };

    namespace
    {
        // Gives back the same INode pointer if the node also has the interface I, else null.
        // Because the type stays INode*, calls can be nested to ask for two interfaces, and null
        // passes through.
        template <class I> INode* Checked(INode* p)
        {
            return p && dynamic_cast<I*>(p) ? p : nullptr;
        }

        // The kind is tested at every call although SetReference tests it too, because
        // SetNodeHandle can install a binding that was made through an object of another class.
        // The text in what completes the error message.
        template <class I> I* As(INode* target, const char* what)
        {
            I* p = dynamic_cast<I*>(target);
            if (!p) GC_THROW(GENICAM_ERR_ACCESS, std::string("The node object is bound to a node that is not ") + what);
            return p;
        }
    } // namespace

    // ---- Node ---------------------------------------------------------------------

    Node::Node() { GC_TRANSLATE(m_pImpl = std::make_shared<NodeImpl>()); }

    // Gives up this object's share of the NodeImpl. The bound node belongs to its node map and is
    // not deleted.
    Node::~Node() {}

    // Works on its own shared_ptr copy, so the NodeImpl stays alive even if another thread swaps
    // the handle meanwhile. The lock ends with the function: the pointer returned is a snapshot,
    // and a later rebinding does not change it.
    INode* Node::TargetOrNull() const
    {
        std::shared_ptr<NodeImpl> impl = Engine::LoadShared(m_pImpl);
        std::lock_guard<std::mutex> guard(Engine::StripeLock(impl.get()));
        return impl->node;
    }

    // The way to the node for the forwarding methods below. It throws when nothing is bound and
    // when the node's map has ended, and it does so before anything is called on the pointer.
    INode* Node::Target() const
    {
        INode* p = TargetOrNull();
        if (!p) GC_THROW(GENICAM_ERR_ACCESS, "The node object is bound to no node");
        // The bound node may have ended with its node map; its memory is gone then.
        Engine::CheckNotReleased(p);
        return p;
    }

    // An unbound node object resolves to null, as does null itself. One step is enough, because
    // every call of Bind passes its argument through here first and so no binding ever holds a
    // node object.
    INode* Node::Resolve(INode* pNode)
    {
        // A node object stands for its node: binding to it binds to that node, so
        // no binding ever depends on the lifetime of another node object.
        if (Node* other = dynamic_cast<Node*>(pNode)) return other->TargetOrNull();
        return pNode;
    }

    // Stores the pointer as given; resolving and checking the kind are up to the SetReference that
    // calls it. All objects sharing this NodeImpl see the new binding.
    void Node::Bind(INode* pNode)
    {
        std::string name;
        // Fetched before the lock is taken, so no node code runs under the stripe lock, and a
        // failure here leaves the old binding whole.
        if (pNode) GC_TRANSLATE(name = pNode->GetName().c_str());
        std::shared_ptr<NodeImpl> impl = Engine::LoadShared(m_pImpl);
        std::lock_guard<std::mutex> guard(Engine::StripeLock(impl.get()));
        impl->node = pNode;
        // Unbinding keeps the last name. After binding to a node named Gain and then to null,
        // SetNodeMap can still find Gain in a new map.
        if (pNode) impl->name.swap(name);
    }

    // An object that is not also an INode gives null from the cast and so unbinds, just like a
    // null argument.
    void Node::SetReference(IBase* pBase) { SetReference(pBase ? dynamic_cast<INode*>(pBase) : static_cast<INode*>(nullptr)); }

    // The plain Node accepts a node of any kind. The typed classes define their own version, which
    // adds a test for their interface.
    void Node::SetReference(INode* pBase) { Bind(Resolve(pBase)); }

    void Node::SetReference(ISelector* pBase) { SetReference(pBase ? dynamic_cast<INode*>(pBase) : static_cast<INode*>(nullptr)); }

    // Binds to the node of the remembered name in another map. With a null map, no remembered name
    // or no such node in the map, the object ends up unbound, but the name stays for a later try.
    void Node::SetNodeMap(INodeMap* pNodeMap)
    {
        std::string name;
        {
            // Confined to a block of its own: SetReference leads to Bind, which takes the same
            // stripe lock again, and holding it until then would deadlock.
            std::shared_ptr<NodeImpl> impl = Engine::LoadShared(m_pImpl);
            std::lock_guard<std::mutex> guard(Engine::StripeLock(impl.get()));
            name = impl->name;
        }
        INode* node = nullptr;
        if (pNodeMap && !name.empty()) node = pNodeMap->GetNode(GenICam::gcstring(name.c_str()));
        SetReference(node);
    }

    // Shares the binding rather than copying it: an object given this handle follows later
    // rebindings made through this one, and the other way round.
    std::shared_ptr<Node::NodeImpl> Node::GetNodeHandle() const { return Engine::LoadShared(m_pImpl); }

    // Moves only this object to another binding; objects that share the old one keep it. The kind
    // of node behind the handle is not tested here but at the next typed call, in As.
    void Node::SetNodeHandle(std::shared_ptr<NodeImpl> NodeHandle)
    {
        // Null is replaced by a new, empty binding, so that m_pImpl is never null; TargetOrNull
        // dereferences it without a test.
        if (!NodeHandle) GC_TRANSLATE(NodeHandle = std::make_shared<NodeImpl>());
        Engine::StoreShared(m_pImpl, NodeHandle);
    }

    // The methods from here on look up the target anew at each call and keep nothing between
    // calls. A rebinding takes effect with the next call, and an unbound object throws instead of
    // giving a default.
    EAccessMode Node::GetAccessMode() const { return Target()->GetAccessMode(); }
    bool Node::IsSelector() const { return Target()->IsSelector(); }
    void Node::GetSelectedFeatures(FeatureList_t& Features) const { Target()->GetSelectedFeatures(Features); }
    void Node::GetSelectingFeatures(FeatureList_t& Features) const { Target()->GetSelectingFeatures(Features); }
    GenICam::gcstring Node::GetName(bool FullQualified) const { return Target()->GetName(FullQualified); }
    ENameSpace Node::GetNameSpace() const { return Target()->GetNameSpace(); }
    EVisibility Node::GetVisibility() const { return Target()->GetVisibility(); }
    void Node::InvalidateNode() { Target()->InvalidateNode(); }
    bool Node::IsCachable() const { return Target()->IsCachable(); }
    EYesNo Node::IsAccessModeCacheable() const { return Target()->IsAccessModeCacheable(); }
    ECachingMode Node::GetCachingMode() const { return Target()->GetCachingMode(); }
    int64_t Node::GetPollingTime() const { return Target()->GetPollingTime(); }
    GenICam::gcstring Node::GetToolTip() const { return Target()->GetToolTip(); }
    GenICam::gcstring Node::GetDescription() const { return Target()->GetDescription(); }
    GenICam::gcstring Node::GetDisplayName() const { return Target()->GetDisplayName(); }
    GenICam::gcstring Node::GetDeviceName() const { return Target()->GetDeviceName(); }
    void Node::GetChildren(NodeList_t& Children, ELinkType LinkType) const { Target()->GetChildren(Children, LinkType); }
    void Node::GetParents(NodeList_t& Parents) const { Target()->GetParents(Parents); }
    // The callback is registered at the bound node, not at this object, and does not move when the
    // object is rebound. To deregister it, the object must be bound to that same node again.
    CallbackHandleType Node::RegisterCallback(CNodeCallback* pCallback) { return Target()->RegisterCallback(pCallback); }
    bool Node::DeregisterCallback(CallbackHandleType hCallback) { return Target()->DeregisterCallback(hCallback); }
    INodeMap* Node::GetNodeMap() const { return Target()->GetNodeMap(); }
    GenICam::gcstring Node::GetEventID() const { return Target()->GetEventID(); }
    bool Node::IsStreamable() const { return Target()->IsStreamable(); }
    void Node::GetPropertyNames(GenICam::gcstring_vector& PropertyNames) const { Target()->GetPropertyNames(PropertyNames); }
    bool Node::GetProperty(const GenICam::gcstring& PropertyName, GenICam::gcstring& ValueStr, GenICam::gcstring& AttributeStr)
    {
        return Target()->GetProperty(PropertyName, ValueStr, AttributeStr);
    }
    // Acts on the node itself, so the imposed mode also holds for others who use the node and
    // stays when this object is rebound.
    void Node::ImposeAccessMode(EAccessMode ImposedAccessMode) { Target()->ImposeAccessMode(ImposedAccessMode); }
    void Node::ImposeVisibility(EVisibility ImposedVisibility) { Target()->ImposeVisibility(ImposedVisibility); }
    // The pointer comes from the target as it is, without a node object around it, so later calls
    // through it bypass the check in Target.
    INode* Node::GetAlias() const { return Target()->GetAlias(); }
    INode* Node::GetCastAlias() const { return Target()->GetCastAlias(); }
    GenICam::gcstring Node::GetDocuURL() const { return Target()->GetDocuURL(); }
    bool Node::IsDeprecated() const { return Target()->IsDeprecated(); }
    EInterfaceType Node::GetPrincipalInterfaceType() const { return Target()->GetPrincipalInterfaceType(); }
    bool Node::IsFeature() const { return Target()->IsFeature(); }
    // Lets a node object be compared with 0 like a pointer: equal means bound to nothing, and any
    // other number is unequal. It uses TargetOrNull and so does not throw; an object whose node
    // map has ended still counts as bound.
    bool Node::operator==(int nullPtr) const { return nullPtr == 0 && TargetOrNull() == nullptr; }
    bool Node::operator!=(int nullPtr) const { return !(*this == nullPtr); }

    // ---- ValueNode ----------------------------------------------------------------

#define CORV_VALUE() As<IValue>(Target(), "a value node")

    ValueNode::ValueNode() {}
    // Returns what the bound node reports as its node, not this object, so the result does not
    // follow a later rebinding.
    INode* ValueNode::GetNode() { return CORV_VALUE()->GetNode(); }
    GenICam::gcstring ValueNode::ToString(bool Verify, bool IgnoreCache) { return CORV_VALUE()->ToString(Verify, IgnoreCache); }
    void ValueNode::FromString(const GenICam::gcstring& ValueStr, bool Verify) { CORV_VALUE()->FromString(ValueStr, Verify); }
    bool ValueNode::IsValueCacheValid() const { return CORV_VALUE()->IsValueCacheValid(); }
    // Resolve has to come first: a node object passed in has the interfaces of its own class, and
    // the test must judge the node behind it. A node of the wrong kind unbinds without an error
    // here; the next operation then throws that no node is bound.
    void ValueNode::SetReference(INode* pBase) { Bind(Checked<IValue>(Resolve(pBase))); }

    // ---- BooleanNode --------------------------------------------------------------

#define CORV_BOOLEAN() As<IBoolean>(Target(), "a boolean node")

    BooleanNode::BooleanNode() {}
    BooleanNode::~BooleanNode() {}
    void BooleanNode::SetValue(bool Value, bool Verify) { CORV_BOOLEAN()->SetValue(Value, Verify); }
    // Assignment writes the value to the bound node, with verification on, and leaves the binding
    // alone. To choose the verify flag, call SetValue.
    void BooleanNode::operator=(bool Value) { CORV_BOOLEAN()->SetValue(Value, true); }
    bool BooleanNode::GetValue(bool Verify, bool IgnoreCache) const { return CORV_BOOLEAN()->GetValue(Verify, IgnoreCache); }
    void BooleanNode::SetReference(INode* pBase) { Bind(Checked<IBoolean>(Resolve(pBase))); }

    // ---- CategoryNode -------------------------------------------------------------

    CategoryNode::CategoryNode() {}
    CategoryNode::~CategoryNode() {}
    // The features listed are those the bound category reports, not node objects of the classes in
    // this file.
    void CategoryNode::GetFeatures(FeatureList_t& Features) const { As<ICategory>(Target(), "a category")->GetFeatures(Features); }
    void CategoryNode::SetReference(INode* pBase) { Bind(Checked<ICategory>(Resolve(pBase))); }

    // ---- FloatNode ----------------------------------------------------------------

#define CORV_FLOAT() As<IFloat>(Target(), "a floating-point node")

    FloatNode::FloatNode() {}
    FloatNode::~FloatNode() {}
    void FloatNode::SetValue(double Value, bool Verify) { CORV_FLOAT()->SetValue(Value, Verify); }
    // Returns this object rather than the bound node, so whatever is done with the result goes
    // through the binding and its checks again.
    IFloat& FloatNode::operator=(double Value)
    {
        CORV_FLOAT()->SetValue(Value, true);
        return *this;
    }
    double FloatNode::GetValue(bool Verify, bool IgnoreCache) { return CORV_FLOAT()->GetValue(Verify, IgnoreCache); }
    // The macro yields a pointer, so it is dereferenced once to reach the call operator of IFloat.
    double FloatNode::operator()() { return (*CORV_FLOAT())(); }
    // The first star dereferences the pointer from the macro, the second calls the star operator
    // of IFloat. With a single star this would name the interface object, not its value.
    double FloatNode::operator*() { return **CORV_FLOAT(); }
    double FloatNode::GetMin() { return CORV_FLOAT()->GetMin(); }
    double FloatNode::GetMax() { return CORV_FLOAT()->GetMax(); }
    bool FloatNode::HasInc() { return CORV_FLOAT()->HasInc(); }
    EIncMode FloatNode::GetIncMode() { return CORV_FLOAT()->GetIncMode(); }
    double FloatNode::GetInc() { return CORV_FLOAT()->GetInc(); }
    double_autovector_t FloatNode::GetListOfValidValues(bool bounded) { return CORV_FLOAT()->GetListOfValidValues(bounded); }
    ERepresentation FloatNode::GetRepresentation() { return CORV_FLOAT()->GetRepresentation(); }
    GenICam::gcstring FloatNode::GetUnit() const { return CORV_FLOAT()->GetUnit(); }
    EDisplayNotation FloatNode::GetDisplayNotation() const { return CORV_FLOAT()->GetDisplayNotation(); }
    int64_t FloatNode::GetDisplayPrecision() const { return CORV_FLOAT()->GetDisplayPrecision(); }
    // Like the other Impose methods, this changes the bound node and not this object, so the limit
    // is seen by others who use the node.
    void FloatNode::ImposeMin(double Value) { CORV_FLOAT()->ImposeMin(Value); }
    void FloatNode::ImposeMax(double Value) { CORV_FLOAT()->ImposeMax(Value); }
    void FloatNode::SetReference(INode* pBase) { Bind(Checked<IFloat>(Resolve(pBase))); }

    namespace
    {
        // The alias of a node (else its cast alias) as the interface I, or null.
        template <class I> I* AliasAs(INode* node)
        {
            // An alias that exists but has a different interface does not end the search; the cast
            // alias is tried next.
            if (INode* a = node->GetAlias())
                if (I* p = dynamic_cast<I*>(a)) return p;
            if (INode* a = node->GetCastAlias())
                if (I* p = dynamic_cast<I*>(a)) return p;
            return nullptr;
        }
    } // namespace

    // Starts from the node of the target, so the alias is that of the node in the map. The pointer
    // is valid only as long as that node map, and null means there is no alias of this type.
    IInteger* FloatNode::GetIntAlias() { return AliasAs<IInteger>(CORV_FLOAT()->GetNode()); }
    IEnumeration* FloatNode::GetEnumAlias() { return AliasAs<IEnumeration>(CORV_FLOAT()->GetNode()); }

    // ---- IntegerNode --------------------------------------------------------------

#define CORV_INTEGER() As<IInteger>(Target(), "an integer node")

    IntegerNode::IntegerNode() {}
    IntegerNode::~IntegerNode() {}
    void IntegerNode::SetValue(int64_t Value, bool Verify) { CORV_INTEGER()->SetValue(Value, Verify); }
    // Writes with verification on, as the other value assignments do, and leaves the binding
    // unchanged.
    IInteger& IntegerNode::operator=(int64_t Value)
    {
        CORV_INTEGER()->SetValue(Value, true);
        return *this;
    }
    int64_t IntegerNode::GetValue(bool Verify, bool IgnoreCache) { return CORV_INTEGER()->GetValue(Verify, IgnoreCache); }
    int64_t IntegerNode::operator()() { return (*CORV_INTEGER())(); }
    int64_t IntegerNode::operator*() { return **CORV_INTEGER(); }
    int64_t IntegerNode::GetMin() { return CORV_INTEGER()->GetMin(); }
    int64_t IntegerNode::GetMax() { return CORV_INTEGER()->GetMax(); }
    EIncMode IntegerNode::GetIncMode() { return CORV_INTEGER()->GetIncMode(); }
    int64_t IntegerNode::GetInc() { return CORV_INTEGER()->GetInc(); }
    int64_autovector_t IntegerNode::GetListOfValidValues(bool bounded) { return CORV_INTEGER()->GetListOfValidValues(bounded); }
    ERepresentation IntegerNode::GetRepresentation() { return CORV_INTEGER()->GetRepresentation(); }
    GenICam::gcstring IntegerNode::GetUnit() { return CORV_INTEGER()->GetUnit(); }
    void IntegerNode::ImposeMin(int64_t Value) { CORV_INTEGER()->ImposeMin(Value); }
    void IntegerNode::ImposeMax(int64_t Value) { CORV_INTEGER()->ImposeMax(Value); }
    // The counterpart of FloatNode::GetIntAlias, with the same search order and the same null
    // result when neither alias is a float.
    IFloat* IntegerNode::GetFloatAlias() { return AliasAs<IFloat>(CORV_INTEGER()->GetNode()); }
    // For example, passing a FloatNode whose node has no integer interface leaves this object
    // unbound, though its last name is kept for SetNodeMap.
    void IntegerNode::SetReference(INode* pBase) { Bind(Checked<IInteger>(Resolve(pBase))); }

    // ---- EnumNode -----------------------------------------------------------------

#define CORV_ENUM() As<IEnumeration>(Target(), "an enumeration")

    EnumNode::EnumNode() {}
    EnumNode::~EnumNode() {}
    void EnumNode::GetSymbolics(StringList_t& Symbolics) { CORV_ENUM()->GetSymbolics(Symbolics); }
    void EnumNode::GetEntries(NodeList_t& Entries) { CORV_ENUM()->GetEntries(Entries); }
    // Takes text and goes through FromString, so the entry is chosen by its text; SetIntValue is
    // the way to choose it by number.
    IEnumeration& EnumNode::operator=(const GenICam::gcstring& ValueStr)
    {
        CORV_ENUM()->FromString(ValueStr, true);
        return *this;
    }
    void EnumNode::SetIntValue(int64_t Value, bool Verify) { CORV_ENUM()->SetIntValue(Value, Verify); }
    GenICam::gcstring EnumNode::operator*() { return **CORV_ENUM(); }
    int64_t EnumNode::GetIntValue(bool Verify, bool IgnoreCache) { return CORV_ENUM()->GetIntValue(Verify, IgnoreCache); }
    // The entry returned here, as by the two getters below, is handed on as a plain pointer: it
    // does not follow this object to another node and must not be used after its node map has
    // ended.
    IEnumEntry* EnumNode::GetEntryByName(const GenICam::gcstring& Symbolic) { return CORV_ENUM()->GetEntryByName(Symbolic); }
    IEnumEntry* EnumNode::GetEntry(const int64_t IntValue) { return CORV_ENUM()->GetEntry(IntValue); }
    IEnumEntry* EnumNode::GetCurrentEntry(bool Verify, bool IgnoreCache) { return CORV_ENUM()->GetCurrentEntry(Verify, IgnoreCache); }
    void EnumNode::SetReference(INode* pBase) { Bind(Checked<IEnumeration>(Resolve(pBase))); }

    // ---- StringNode ---------------------------------------------------------------

#define CORV_STRING() As<IString>(Target(), "a string node")

    StringNode::StringNode() {}
    StringNode::~StringNode() {}
    void StringNode::SetValue(const GenICam::gcstring& Value, bool Verify) { CORV_STRING()->SetValue(Value, Verify); }
    // Assigns the string value of the bound node. It does not look up a node by that name;
    // SetReference and SetNodeMap are what change the binding.
    IString& StringNode::operator=(const GenICam::gcstring& Value)
    {
        CORV_STRING()->SetValue(Value, true);
        return *this;
    }
    GenICam::gcstring StringNode::GetValue(bool Verify, bool IgnoreCache) { return CORV_STRING()->GetValue(Verify, IgnoreCache); }
    GenICam::gcstring StringNode::operator()() { return (*CORV_STRING())(); }
    // As with the numeric nodes, one star is for the pointer and one for the operator of the
    // interface, here IString.
    GenICam::gcstring StringNode::operator*() { return **CORV_STRING(); }
    int64_t StringNode::GetMaxLength() { return CORV_STRING()->GetMaxLength(); }
    void StringNode::SetReference(INode* pBase) { Bind(Checked<IString>(Resolve(pBase))); }

    // ---- CommandNode --------------------------------------------------------------

#define CORV_COMMAND() As<ICommand>(Target(), "a command")

    CommandNode::CommandNode() {}
    CommandNode::~CommandNode() {}
    void CommandNode::Execute(bool Verify) { CORV_COMMAND()->Execute(Verify); }
    // Has no verify parameter, so the call operator of the bound command decides about
    // verification. Use Execute to choose it.
    void CommandNode::operator()() { (*CORV_COMMAND())(); }
    bool CommandNode::IsDone(bool Verify) { return CORV_COMMAND()->IsDone(Verify); }
    void CommandNode::SetReference(INode* pBase) { Bind(Checked<ICommand>(Resolve(pBase))); }

    // ---- EnumEntryNode ------------------------------------------------------------

#define CORV_ENTRY() As<IEnumEntry>(Target(), "an enumeration entry")

    EnumEntryNode::EnumEntryNode() {}
    EnumEntryNode::~EnumEntryNode() {}
    int64_t EnumEntryNode::GetValue() { return CORV_ENTRY()->GetValue(); }
    GenICam::gcstring EnumEntryNode::GetSymbolic() const { return CORV_ENTRY()->GetSymbolic(); }
    double EnumEntryNode::GetNumericValue() { return CORV_ENTRY()->GetNumericValue(); }
    bool EnumEntryNode::IsSelfClearing() { return CORV_ENTRY()->IsSelfClearing(); }
    // Binds to a single entry node, such as one obtained from EnumNode::GetEntryByName, not to the
    // enumeration that holds it.
    void EnumEntryNode::SetReference(INode* pBase) { Bind(Checked<IEnumEntry>(Resolve(pBase))); }

    // ---- RegisterNode and the register classes ------------------------------------

#define CORV_REGISTER() As<IRegister>(Target(), "a register")

    RegisterNode::RegisterNode() {}
    RegisterNode::~RegisterNode() {}
    // Buffer and length go to the bound register unchanged; GetLength tells the length that the
    // register itself reports.
    void RegisterNode::Set(const uint8_t* pBuffer, int64_t Length, bool Verify) { CORV_REGISTER()->Set(pBuffer, Length, Verify); }
    void RegisterNode::Get(uint8_t* pBuffer, int64_t Length, bool Verify, bool IgnoreCache)
    {
        CORV_REGISTER()->Get(pBuffer, Length, Verify, IgnoreCache);
    }
    int64_t RegisterNode::GetLength() { return CORV_REGISTER()->GetLength(); }
    int64_t RegisterNode::GetAddress() { return CORV_REGISTER()->GetAddress(); }
    void RegisterNode::SetReference(INode* pBase) { Bind(Checked<IRegister>(Resolve(pBase))); }

    IntRegNode::IntRegNode() {}
    IntRegNode::~IntRegNode() {}
    // The node must have both interfaces, so that integer and register operations both find what
    // they need in As. An integer node without a register behind it passes the inner test, fails
    // the outer one and leaves the object unbound.
    void IntRegNode::SetReference(INode* pBase) { Bind(Checked<IRegister>(Checked<IInteger>(Resolve(pBase)))); }

    FloatRegNode::FloatRegNode() {}
    FloatRegNode::~FloatRegNode() {}
    // Demands a float that is also a register, by the same nested test; null from the inner test
    // passes through the outer one.
    void FloatRegNode::SetReference(INode* pBase) { Bind(Checked<IRegister>(Checked<IFloat>(Resolve(pBase)))); }

    StringRegNode::StringRegNode() {}
    StringRegNode::~StringRegNode() {}
    // Demands a string that is also a register. A plain string node unbinds the object rather than
    // leaving it half usable.
    void StringRegNode::SetReference(INode* pBase) { Bind(Checked<IRegister>(Checked<IString>(Resolve(pBase)))); }
} // namespace GenApi
} // namespace Corvantis
