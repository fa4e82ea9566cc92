/*
 * Builds node objects, selector sets, selector digits, feature bags and text streams for tests,
 * and moves bags to and from text. Node objects, selector sets and bags are handed to the caller
 * as plain pointers to delete. Digits and streams instead stay owned by two process-wide lists
 * guarded by one lock, and the caller gets a borrowed pointer. The text of a stream is read back
 * by looking up its pointer in the list, so only streams made here are recognised.
 */
#include "nodeclasses_sim.h"

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include "genapi/Errors.h"
#include "genapi_classes/SelectorDigits.h"

namespace CorvSimNodeClasses
{
    using namespace Corvantis::GenApi;

    namespace
    {
        // Guards the lists behind Digits() and Streams(), which return bare references: callers
        // take it before they touch either. It does not cover reads and writes a test makes on a
        // stream itself.
        std::mutex g_lock;
        // Digits and streams have no destroy function: kept for the whole process.
        std::vector<std::unique_ptr<Classes::SelectorDigit>>& Digits()
        {
            // The list is allocated and never deleted, so its elements are not destroyed during
            // exit while a test may still hold pointers to them.
            static auto* v = new std::vector<std::unique_ptr<Classes::SelectorDigit>>();
            return *v;
        }
        std::vector<std::unique_ptr<std::stringstream>>& Streams()
        {
            static auto* v = new std::vector<std::unique_ptr<std::stringstream>>();
            return *v;
        }

        // Creates an unbound T and then binds it to pNode. SetReference may throw, and since the
        // caller has no pointer yet at that point, the object is deleted here before the exception
        // goes on.
        template <class T> T* Make(INode* pNode)
        {
            T* obj = new T();
            try
            {
                obj->SetReference(pNode);
            }
            catch (...)
            {
                delete obj;
                throw;
            }
            return obj;
        }
    } // namespace

    Node* NewNode(INode* pNode) { return Make<Node>(pNode); }
    ValueNode* NewValueNode(INode* pNode) { return Make<ValueNode>(pNode); }
    BooleanNode* NewBooleanNode(INode* pNode) { return Make<BooleanNode>(pNode); }
    CategoryNode* NewCategoryNode(INode* pNode) { return Make<CategoryNode>(pNode); }
    FloatNode* NewFloatNode(INode* pNode) { return Make<FloatNode>(pNode); }
    IntegerNode* NewIntegerNode(INode* pNode) { return Make<IntegerNode>(pNode); }
    EnumNode* NewEnumNode(INode* pNode) { return Make<EnumNode>(pNode); }
    StringNode* NewStringNode(INode* pNode) { return Make<StringNode>(pNode); }
    CommandNode* NewCommandNode(INode* pNode) { return Make<CommandNode>(pNode); }
    EnumEntryNode* NewEnumEntryNode(INode* pNode) { return Make<EnumEntryNode>(pNode); }
    RegisterNode* NewRegisterNode(INode* pNode) { return Make<RegisterNode>(pNode); }
    IntRegNode* NewIntRegNode(INode* pNode) { return Make<IntRegNode>(pNode); }
    FloatRegNode* NewFloatRegNode(INode* pNode) { return Make<FloatRegNode>(pNode); }
    StringRegNode* NewStringRegNode(INode* pNode) { return Make<StringRegNode>(pNode); }

    CSelectorSet* NewSelectorSet(INode* pFeature) { return new CSelectorSet(pFeature); }

    ISelectorDigit* NewSelectorDigit(INode* pSelector)
    {
        std::unique_ptr<Classes::SelectorDigit> d = Classes::MakeSelectorDigit(pSelector);
        // A node that cannot serve as a selector digit gives null, and nothing is added to the
        // list.
        if (!d) return nullptr;
        // The plain pointer is taken before the move empties d. It stays valid because moving a
        // unique_ptr, or growing the vector, does not move the object it owns.
        ISelectorDigit* p = d.get();
        std::lock_guard<std::mutex> g(g_lock);
        Digits().push_back(std::move(d));
        return p;
    }

    CFeatureBag* NewFeatureBag() { return new CFeatureBag(); }

    void SaveBag(const CFeatureBag& Bag, const std::string& Path)
    {
        // Binary mode keeps line feeds as they are on every platform, and an existing file is
        // emptied first.
        std::ofstream out(Path, std::ios::binary | std::ios::trunc);
        if (!out) GC_THROW(Corvantis::GENICAM_ERR_INVALID_ARGUMENT, "cannot open '" + Path + "' for writing");
        out << Bag;
        // Closing flushes what is still buffered, so the check after it also catches errors that
        // appear only then, such as a full disk.
        out.close();
        if (!out) GC_THROW(Corvantis::GENICAM_ERR_RUN_TIME, "cannot write '" + Path + "'");
    }

    void ReadBag(CFeatureBag& Bag, const std::string& Path)
    {
        std::ifstream in(Path, std::ios::binary);
        // Only a failure to open is reported here; the text itself is left to operator>>.
        if (!in) GC_THROW(Corvantis::GENICAM_ERR_INVALID_ARGUMENT, "cannot open '" + Path + "' for reading");
        in >> Bag;
    }

    std::string BagText(const CFeatureBag& Bag)
    {
        std::ostringstream out;
        out << Bag;
        return out.str();
    }

    void BagFromText(CFeatureBag& Bag, const std::string& Text)
    {
        std::istringstream in(Text);
        in >> Bag;
    }

    std::string LoadErrors(CFeatureBag& Bag, INodeMap* pNodeMap, bool Verify)
    {
        Corvantis::GenICam::gcstring_vector errors;
        Bag.LoadFromBag(pNodeMap, Verify, &errors);
        std::string text;
        for (size_t i = 0; i < errors.size(); ++i)
        {
            // The line feed goes before each error but the first, so two errors "a" and "b" give
            // "a\nb" with none at the end.
            if (i) text += "\n";
            text += errors.at(i).c_str();
        }
        return text;
    }

    std::istream* NewInputStream(const std::string& Text)
    {
        // A stringstream is used for input too, so that both kinds of stream fit in the one list.
        // Reading starts at the beginning of Text.
        auto s = std::make_unique<std::stringstream>(Text, std::ios::in | std::ios::out);
        std::istream* p = s.get();
        std::lock_guard<std::mutex> g(g_lock);
        Streams().push_back(std::move(s));
        return p;
    }

    std::ostream* NewOutputStream()
    {
        auto s = std::make_unique<std::stringstream>();
        std::ostream* p = s.get();
        std::lock_guard<std::mutex> g(g_lock);
        Streams().push_back(std::move(s));
        return p;
    }

    std::string OutputText(std::ostream* pStream)
    {
        std::lock_guard<std::mutex> g(g_lock);
        // A stringstream has separate istream and ostream bases, which may lie at different
        // addresses, so each element is cast to the type of pStream before comparing. A pointer
        // that is not in the list gives "".
        for (auto& s : Streams())
            if (static_cast<std::ostream*>(s.get()) == pStream) return s->str();
        return std::string();
    }

    std::string RemainingText(std::istream* pStream)
    {
        std::lock_guard<std::mutex> g(g_lock);
        for (auto& s : Streams())
            if (static_cast<std::istream*>(s.get()) == pStream)
            {
                std::string all = s->str();
                // The read position splits the text: after "abc" is read from "abc def", it is 3
                // and " def" remains. Once a read has failed or reached the end, tellg gives -1,
                // which counts as nothing left.
                std::streampos pos = s->tellg();
                if (pos < 0) return std::string();
                return all.substr(static_cast<size_t>(pos));
            }
        return std::string();
    }
} // namespace CorvSimNodeClasses
