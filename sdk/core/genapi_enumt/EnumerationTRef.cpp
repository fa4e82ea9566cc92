// The value-to-entry map shared by every typed enumeration node object.
#include "CorvGenApi/EnumerationTRef.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "genapi/Engine.h"
#include "genapi/Errors.h"

namespace Corvantis
{
namespace GenApi
{
    struct EnumValueMap::Impl
    {
        mutable std::mutex mutex;
        bool named = false;              // names given: values map by name, else by integer value
        std::vector<std::string> names;  // names[i]: symbolic name of the entry of value i ("" none)

        /** The name value Value stands for; false when it stands for none. */
        bool NameOf(int Value, std::string& out) const
        {
            std::lock_guard<std::mutex> guard(mutex);
            if (Value < 0 || static_cast<size_t>(Value) >= names.size() || names[static_cast<size_t>(Value)].empty())
                return false;
            out = names[static_cast<size_t>(Value)];
            return true;
        }

        /** The value that stands for the entry named Symbolic; false when none does. */
        bool ValueOf(const std::string& Symbolic, int& out) const
        {
            std::lock_guard<std::mutex> guard(mutex);
            for (size_t i = 0; i < names.size(); ++i)
            {
                if (!names[i].empty() && names[i] == Symbolic)
                {
                    out = static_cast<int>(i);
                    return true;
                }
            }
            return false;
        }

        bool Named() const
        {
            std::lock_guard<std::mutex> guard(mutex);
            return named;
        }
    };

    EnumValueMap::EnumValueMap() { GC_TRANSLATE(m_pImpl.reset(new Impl)); }

    EnumValueMap::~EnumValueMap() {}

    void EnumValueMap::SetNumEnums(int NumEnums)
    {
        if (NumEnums < 0) GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "The number of values cannot be negative.");
        std::lock_guard<std::mutex> guard(m_pImpl->mutex);
        GC_TRANSLATE(m_pImpl->names.resize(static_cast<size_t>(NumEnums)));
        m_pImpl->named = true;
    }

    void EnumValueMap::SetEnumReference(int Index, const GenICam::gcstring& Name)
    {
        std::lock_guard<std::mutex> guard(m_pImpl->mutex);
        if (Index < 0 || static_cast<size_t>(Index) >= m_pImpl->names.size())
            GC_THROW(GENICAM_ERR_OUT_OF_RANGE,
                     "The value " + std::to_string(Index) + " lies beyond the number of values (" +
                         std::to_string(m_pImpl->names.size()) + ").");
        GC_TRANSLATE(m_pImpl->names[static_cast<size_t>(Index)] = Name.c_str());
        m_pImpl->named = true;
    }

    IEnumEntry* EnumValueMap::Entry(IEnumeration& Node, int Value) const
    {
        if (!m_pImpl->Named()) return Node.GetEntry(static_cast<int64_t>(Value));
        std::string name;
        if (!m_pImpl->NameOf(Value, name))
        {
            Node.GetAccessMode(); // a stale or unbound object still reports its own error
            return nullptr;
        }
        return Node.GetEntryByName(GenICam::gcstring(name.c_str()));
    }

    void EnumValueMap::Set(IEnumeration& Node, int Value, bool Verify) const
    {
        Engine::CallPin pin; // the entry stays whole while it is used, whatever ends its map
        IEnumEntry* entry = Entry(Node, Value);
        if (!entry)
            GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "The value " + std::to_string(Value) + " stands for no entry of the node '" +
                                                       std::string(Node.GetName().c_str()) + "'.");
        Node.SetIntValue(entry->GetValue(), Verify);
    }

    int EnumValueMap::Get(IEnumeration& Node, bool Verify, bool IgnoreCache) const
    {
        Engine::CallPin pin; // the entry stays whole while it is used, whatever ends its map
        IEnumEntry* entry = Node.GetCurrentEntry(Verify, IgnoreCache);
        if (!entry)
            GC_THROW(GENICAM_ERR_RUN_TIME, "The node '" + std::string(Node.GetName().c_str()) + "' has no current entry.");
        if (!m_pImpl->Named())
        {
            const int64_t v = entry->GetValue();
            if (v < INT32_MIN || v > INT32_MAX)
                GC_THROW(GENICAM_ERR_RUN_TIME, "The current entry of the node '" + std::string(Node.GetName().c_str()) +
                                                   "' has a value beyond 32 bits.");
            return static_cast<int>(v);
        }
        const std::string symbolic = entry->GetSymbolic().c_str();
        int value = 0;
        if (!m_pImpl->ValueOf(symbolic, value))
            GC_THROW(GENICAM_ERR_RUN_TIME, "The entry '" + symbolic + "' of the node '" +
                                               std::string(Node.GetName().c_str()) + "' stands for no value.");
        return value;
    }
} // namespace GenApi
} // namespace Corvantis
