// Reading GenICam XML descriptions (schema 1.0 and 1.1) into engine nodes.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "Engine.h"
#include "Parse.h"

namespace Corvantis
{
namespace GenApi
{
namespace Engine
{
    // Turns GenICam XML text into engine nodes, and merges, reduces, reads and writes such text.
    // PlanOf looks for a plan kept from an earlier load of the same text; failing that, MakePlan
    // parses the text, checks its nesting and root, and lets Builder flatten the elements into an
    // ordered list. LoadDescription then makes new nodes from the list and hands them to the map
    // in one go. Kept plans are shared between threads under PlansLock. MergeDescriptions and
    // ExtractSubtree return text, which has to be parsed again to be loaded.
    void SetEntrySymbolic(NodeBase* entry, const std::string& symbolic);

    namespace
    {
        const char* const kNs10 = "http://www.genicam.org/GenApi/Version_1_0";
        const char* const kNs11 = "http://www.genicam.org/GenApi/Version_1_1";
        const size_t kMaxFileSize = 512u * 1024u * 1024u;

        // Cuts blanks at both ends and keeps those inside. Text made of blanks alone gives an
        // empty string: find_first_not_of then returns npos, which substr must not be given.
        std::string Trim(const std::string& s)
        {
            size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
            return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
        }

        /** Line numbers of offsets into the parsed text. */
        struct Lines
        {
            std::vector<size_t> starts{0};
            explicit Lines(const std::string& text)
            {
                for (size_t i = 0; i < text.size(); ++i)
                    if (text[i] == '\n') starts.push_back(i + 1);
            }
            // Counts the line starts at or before the offset, which gives the line number from 1.
            // For "a\nbc" the starts are 0 and 2, so offset 3 gives 2. A negative offset,
            // pugixml's sign for an unknown place, gives 0.
            int At(ptrdiff_t offset) const
            {
                if (offset < 0) return 0;
                return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), static_cast<size_t>(offset)) - starts.begin());
            }
        };

        [[noreturn]] void BadXml(int line, const std::string& msg)
        {
            GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "XML line " + std::to_string(line) + ": " + msg);
        }

        // Deeper nesting is refused, so every walk over the elements below stays
        // within a bounded depth of calls.
        const int kMaxNesting = 256;

        // Walks by child, sibling and parent links instead of recursion, so the check needs no
        // deep stack on the very input it refuses. The root element has depth 1: an element at
        // depth 256 passes, one at 257 throws. Text inside the deepest element is not counted.
        void CheckNesting(const pugi::xml_document& doc, const Lines& lines)
        {
            pugi::xml_node n = doc.first_child();
            int depth = 1;
            while (n)
            {
                if (n.type() == pugi::node_element && depth > kMaxNesting)
                    BadXml(lines.At(n.offset_debug()), "elements are nested deeper than " + std::to_string(kMaxNesting) + " levels");
                if (n.first_child())
                {
                    n = n.first_child();
                    ++depth;
                    continue;
                }
                while (n && !n.next_sibling())
                {
                    n = n.parent();
                    --depth;
                    if (n == doc) n = pugi::xml_node();
                }
                if (n) n = n.next_sibling();
            }
        }

        void Parse(pugi::xml_document& doc, const std::string& text, const Lines& lines)
        {
            // UTF-8 is named outright so that pugixml converts nothing and the offsets it reports
            // index the same bytes as lines.
            pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
            if (!r) BadXml(lines.At(r.offset), std::string("malformed XML: ") + r.description());
            CheckNesting(doc, lines);
        }

        // Accepts a description that gives xmlns, SchemaMajorVersion or both, and checks whichever
        // is there against 1.0 and 1.1. A missing minor version passes; major 1 with minor 2
        // throws.
        pugi::xml_node CheckRoot(const pugi::xml_document& doc, const Lines& lines)
        {
            pugi::xml_node root = doc.document_element();
            if (!root) BadXml(1, "no root element");
            int line = lines.At(root.offset_debug());
            if (std::strcmp(root.name(), "RegisterDescription") != 0)
                BadXml(line, std::string("the root element is <") + root.name() + ">, not <RegisterDescription>");
            pugi::xml_attribute ns = root.attribute("xmlns");
            pugi::xml_attribute major = root.attribute("SchemaMajorVersion");
            pugi::xml_attribute minor = root.attribute("SchemaMinorVersion");
            if (!ns && !major) BadXml(line, "the description names no schema version");
            if (ns && std::strcmp(ns.value(), kNs10) != 0 && std::strcmp(ns.value(), kNs11) != 0)
                BadXml(line, std::string("unsupported schema '") + ns.value() + "'");
            if (major && (major.as_int(-1) != 1 || (minor && minor.as_int(-1) != 0 && minor.as_int(-1) != 1)))
                BadXml(line, std::string("unsupported schema version ") + major.value() + "." + minor.value());
            return root;
        }

        // Saturates instead of wrapping: 70000 gives 65535, where a plain cast would give 4464. A
        // missing attribute gives 0.
        uint16_t U16(const pugi::xml_node& root, const char* attr)
        {
            unsigned v = root.attribute(attr).as_uint(0);
            return static_cast<uint16_t>(v > 65535 ? 65535 : v);
        }

        /** One node of a description: what the loader makes it from. */
        struct PlannedNode
        {
            std::string kind, name;
            int line = 0;
            std::shared_ptr<const std::vector<RawProp>> props;
            bool entry = false;
            std::string symbolic; // (entries)
        };

        /**
         * A parsed description: its nodes in the order they are made, and the map's
         * information.  Never changed once made, so that maps loaded from the same text
         * share it (their nodes share the properties).
         */
        struct Plan
        {
            NodeMapImpl::Info info;
            std::vector<PlannedNode> specs;
        };

        struct Builder
        {
            const Lines& lines;
            std::vector<PlannedNode> specs;

            int LineOf(const pugi::xml_node& n) const { return lines.At(n.offset_debug()); }

            // Flattens an element into properties: its attributes except Name, then its child
            // elements in document order. The order matters, as NodeBase::Prop takes the first
            // match. StructEntry children are left out because Element turns them into nodes of
            // their own.
            std::vector<RawProp> PropsOf(const pugi::xml_node& e, bool skipEntries)
            {
                std::vector<RawProp> props;
                const int line = LineOf(e);
                for (pugi::xml_attribute a : e.attributes())
                {
                    if (std::strcmp(a.name(), "Name") == 0) continue;
                    props.push_back(RawProp{a.name(), a.value(), {}, line});
                }
                for (pugi::xml_node c : e.children())
                {
                    if (c.type() != pugi::node_element) continue;
                    if (skipEntries && std::strcmp(c.name(), "EnumEntry") == 0) continue;
                    if (std::strcmp(c.name(), "StructEntry") == 0) continue;
                    RawProp p;
                    p.name = c.name();
                    // Blanks around the text go, so a reference written on a line of its own still
                    // matches the name of its node.
                    p.value = Trim(c.child_value());
                    p.line = LineOf(c);
                    for (pugi::xml_attribute a : c.attributes()) p.attrs.emplace_back(a.name(), a.value());
                    props.push_back(std::move(p));
                }
                return props;
            }

            // The returned reference points into specs, so it holds until the next Add, which may
            // move the vector's storage.
            PlannedNode& Add(const std::string& kind, const std::string& name, int line, std::vector<RawProp> props)
            {
                if (name.empty()) BadXml(line, "a <" + kind + "> has no Name");
                PlannedNode s;
                s.kind = kind;
                s.name = name;
                s.line = line;
                s.props = std::make_shared<const std::vector<RawProp>>(std::move(props));
                specs.push_back(std::move(s));
                return specs.back();
            }

            void Element(const pugi::xml_node& e)
            {
                std::string kind = e.name();
                std::string name = e.attribute("Name").value();
                int line = LineOf(e);
                // A Group makes no node: its elements are planned as though they stood in its
                // place. CheckNesting bounds this recursion.
                if (kind == "Group")
                {
                    for (pugi::xml_node c : e.children())
                        if (c.type() == pugi::node_element) Element(c);
                    return;
                }
                if (kind == "StructReg")
                {
                    // Each entry is a bit field of the shared register.
                    std::vector<RawProp> shared = PropsOf(e, false);
                    // No node is made for the StructReg itself. A register with an Address and two
                    // entries, with LSB 0 and LSB 1, yields two MaskedIntReg nodes that both carry
                    // the Address and their own LSB.
                    for (pugi::xml_node s : e.children("StructEntry"))
                    {
                        std::vector<RawProp> own = PropsOf(s, false);
                        std::vector<RawProp> props = own;
                        // The entry's own properties win. If both the register and the entry give
                        // AccessMode, the entry's value stays and the register's is not copied.
                        for (const RawProp& p : shared)
                        {
                            bool overridden = false;
                            for (const RawProp& o : own) overridden = overridden || o.name == p.name;
                            if (!overridden && p.name != "Comment") props.push_back(p);
                        }
                        Add("MaskedIntReg", s.attribute("Name").value(), LineOf(s), std::move(props));
                    }
                    return;
                }
                if (!CreateNode(kind)) return; // descriptive elements and node kinds the engine does not model
                if (kind == "Enumeration")
                {
                    std::vector<RawProp> props = PropsOf(e, true);
                    for (pugi::xml_node c : e.children("EnumEntry"))
                    {
                        // In PixelFormat, the entry Mono8 is registered as
                        // EnumEntry_PixelFormat_Mono8 with the symbolic name Mono8; an entry
                        // already written as EnumEntry_PixelFormat_Mono8 gives the same pair. The
                        // prefix keeps equal entry names in different enumerations apart.
                        std::string entryName = c.attribute("Name").value();
                        std::string symbolic = entryName;
                        std::string reg = entryName;
                        std::string prefix = "EnumEntry_" + name + "_";
                        if (reg.compare(0, prefix.size(), prefix) == 0)
                            symbolic = reg.substr(prefix.size());
                        else
                            reg = prefix + entryName;
                        if (pugi::xml_node sym = c.child("Symbolic")) symbolic = Trim(sym.child_value());
                        PlannedNode& entry = Add("EnumEntry", reg, LineOf(c), PropsOf(c, false));
                        entry.entry = true;
                        entry.symbolic = symbolic;
                        // The enumeration refers to its entries by registered name, through these
                        // properties. It is added after them, so entries precede their enumeration
                        // in the plan.
                        props.push_back(RawProp{"EnumEntry", reg, {}, LineOf(c)});
                    }
                    Add(kind, name, line, std::move(props));
                    return;
                }
                Add(kind, name, line, PropsOf(e, false));
            }
        };

        // The plan holds copies of the strings it needs, so text, doc and lines may go when this
        // returns.
        std::shared_ptr<const Plan> MakePlan(const std::string& text)
        {
            Lines lines(text);
            pugi::xml_document doc;
            Parse(doc, text, lines);
            pugi::xml_node root = CheckRoot(doc, lines);

            auto plan = std::make_shared<Plan>();
            NodeMapImpl::Info& info = plan->info;
            info.modelName = root.attribute("ModelName").value();
            info.vendorName = root.attribute("VendorName").value();
            info.toolTip = root.attribute("ToolTip").value();
            info.standardNameSpace = root.attribute("StandardNameSpace").value();
            info.productGuid = root.attribute("ProductGuid").value();
            info.versionGuid = root.attribute("VersionGuid").value();
            info.schema = {U16(root, "SchemaMajorVersion"), U16(root, "SchemaMinorVersion"), U16(root, "SchemaSubMinorVersion")};
            // Without SchemaMajorVersion, CheckRoot has made sure that xmlns is one of the two
            // known names, so anything but 1.1 means 1.0 here.
            if (!root.attribute("SchemaMajorVersion"))
                info.schema = {1, static_cast<uint16_t>(std::strcmp(root.attribute("xmlns").value(), kNs11) == 0 ? 1 : 0), 0};
            info.device = {U16(root, "MajorVersion"), U16(root, "MinorVersion"), U16(root, "SubMinorVersion")};

            Builder b{lines, {}};
            for (pugi::xml_node c : root.children())
                if (c.type() == pugi::node_element) b.Element(c);
            plan->specs = std::move(b.specs);
            return plan;
        }

        /**
         * The plans of the last few descriptions loaded: a camera's maps are made from the
         * same texts at every Init.  At most kPlansKept of them, of kPlanBytesMax of text
         * in all; a longer text is planned afresh each time, so a large description goes
         * with its last map.  The lock is a leaf (nothing is taken under it) and is taken
         * between the engine's locks by a fork.
         */
        const size_t kPlansKept = 8;
        const size_t kPlanBytesMax = 8u << 20;

        struct KeptPlan
        {
            // Compared before the text to avoid long comparisons. Equal hashes are not enough; the
            // texts must match too.
            size_t hash;
            std::string text;
            std::shared_ptr<const Plan> plan;
        };

        std::mutex& PlansLock()
        {
            static std::mutex* lock = [] {
                auto* m = new std::mutex; // never destroyed: a load may run while the process exits
                TrackMutexForFork(*m, kForkLeaf);
                return m;
            }();
            return *lock;
        }

        std::list<KeptPlan>& KeptPlans()
        {
            static auto* kept = new std::list<KeptPlan>; // (as its lock)
            return *kept;
        }

        // Looks the text up and, if it is not kept, plans it outside the lock. Two threads may
        // therefore plan the same text at once; the second to take the lock finds the first one's
        // entry and returns that plan, so their maps still share one.
        std::shared_ptr<const Plan> PlanOf(const std::string& text)
        {
            if (text.size() > kPlanBytesMax) return MakePlan(text);
            const size_t hash = std::hash<std::string>()(text);
            {
                std::lock_guard<std::mutex> g(PlansLock());
                auto& kept = KeptPlans();
                for (auto it = kept.begin(); it != kept.end(); ++it)
                    if (it->hash == hash && it->text == text)
                    {
                        kept.splice(kept.begin(), kept, it); // the most recent first
                        return it->plan;
                    }
            }
            // Made outside the lock: a description that fails throws here, and is not kept.
            std::shared_ptr<const Plan> plan = MakePlan(text);
            // Both lists are declared before the lock guard, so they are destroyed after it has
            // let go, and freeing a dropped plan does not hold up other loads. The splices move
            // list nodes and allocate nothing.
            std::list<KeptPlan> entry{KeptPlan{hash, text, plan}}, dropped; // (both end outside the lock)
            std::lock_guard<std::mutex> g(PlansLock());
            auto& kept = KeptPlans();
            for (const KeptPlan& k : kept)
                if (k.hash == hash && k.text == text) return k.plan; // another thread's load kept it meanwhile
            kept.splice(kept.begin(), entry);
            size_t bytes = 0;
            for (const KeptPlan& k : kept) bytes += k.text.size();
            // Evicts from the back, the least recently used. With 5 MiB kept and a new text of 4
            // MiB, 9 exceeds 8 and the older one goes. The newest entry, at the front, stays.
            while (kept.size() > kPlansKept || (kept.size() > 1 && bytes > kPlanBytesMax))
            {
                bytes -= kept.back().text.size();
                dropped.splice(dropped.begin(), kept, std::prev(kept.end()));
            }
            return plan;
        }
    } // namespace

    // The nodes are made and given their properties before Install receives them together, so an
    // exception on the way means that Install is not called. After a merge, line numbers in errors
    // refer to the merged text.
    void LoadDescription(NodeMapImpl& map, const std::string& xml, const std::string* inject)
    {
        std::shared_ptr<const Plan> plan = PlanOf(inject ? MergeDescriptions(xml, *inject) : xml);
        std::vector<std::unique_ptr<NodeBase>> nodes;
        nodes.reserve(plan->specs.size());
        for (const PlannedNode& s : plan->specs)
        {
            std::unique_ptr<NodeBase> n = CreateNode(s.kind);
            n->Init(map.CoreState(), s.name, s.kind, s.line, s.props);
            if (s.entry) SetEntrySymbolic(n.get(), s.symbolic);
            nodes.push_back(std::move(n));
        }
        map.Install(std::move(nodes), plan->info);
    }

    // Applies inject to target. An element that shares its name with one in target replaces it,
    // two categories are united, and the rest is appended to the root. Groups in inject are
    // dissolved; the root's attributes stay those of target.
    std::string MergeDescriptions(const std::string& target, const std::string& inject)
    {
        Lines tl(target), il(inject);
        pugi::xml_document t, i;
        Parse(t, target, tl);
        Parse(i, inject, il);
        pugi::xml_node troot = CheckRoot(t, tl), iroot = CheckRoot(i, il);
        std::vector<pugi::xml_node> injected;
        std::function<void(pugi::xml_node)> collect = [&](pugi::xml_node n) {
            for (pugi::xml_node c : n.children())
            {
                if (c.type() != pugi::node_element) continue;
                if (std::strcmp(c.name(), "Group") == 0)
                    collect(c);
                else
                    injected.push_back(c);
            }
        };
        collect(iroot);
        for (pugi::xml_node n : injected)
        {
            std::string name = n.attribute("Name").value();
            // Searches inside Groups too. EnumEntry and StructEntry are passed over, so an
            // injected node does not replace an entry that happens to bear its name. Nodes
            // appended earlier in this loop are found as well: of two injected nodes with one
            // name, the later wins unless both are categories.
            pugi::xml_node existing = name.empty() ? pugi::xml_node() : troot.find_node([&](pugi::xml_node x) {
                return x.type() == pugi::node_element && x.parent() && name == x.attribute("Name").value() && std::strcmp(x.name(), "EnumEntry") != 0 &&
                       std::strcmp(x.name(), "StructEntry") != 0;
            });
            if (existing && std::strcmp(existing.name(), "Category") == 0 && std::strcmp(n.name(), "Category") == 0)
            {
                // Adds the features the target's category lacks and leaves its other children
                // alone. Target A, B and injected B, C give A, B, C.
                for (pugi::xml_node f : n.children("pFeature"))
                {
                    bool have = false;
                    for (pugi::xml_node g : existing.children("pFeature")) have = have || std::strcmp(g.child_value(), f.child_value()) == 0;
                    if (!have) existing.append_copy(f);
                }
                continue;
            }
            if (existing) existing.parent().remove_child(existing);
            troot.append_copy(n);
        }
        std::ostringstream os;
        t.save(os, "  ");
        return os.str();
    }

    // Reduces a description to rootName and the nodes it reaches through references. The nodes are
    // indexed by name, the references followed from rootName, and the kept nodes copied under a
    // new root. That root takes over the old attributes, without which CheckRoot would refuse the
    // result.
    std::string ExtractSubtree(const std::string& xml, const std::string* inject, const std::string& rootName)
    {
        std::string text = inject ? MergeDescriptions(xml, *inject) : xml;
        Lines lines(text);
        pugi::xml_document doc;
        Parse(doc, text, lines);
        pugi::xml_node root = CheckRoot(doc, lines);
        std::map<std::string, pugi::xml_node> byName;
        std::function<void(pugi::xml_node)> index = [&](pugi::xml_node n) {
            for (pugi::xml_node c : n.children())
            {
                if (c.type() != pugi::node_element) continue;
                if (std::strcmp(c.name(), "Group") == 0)
                    index(c);
                else if (c.attribute("Name"))
                    byName[c.attribute("Name").value()] = c;
            }
        };
        index(root);
        if (!byName.count(rootName)) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "The description has no node '" + rootName + "'");
        std::set<std::string> keep{rootName};
        std::vector<std::string> todo{rootName};
        while (!todo.empty())
        {
            pugi::xml_node n = byName[todo.back()];
            todo.pop_back();
            std::function<void(pugi::xml_node)> refs = [&](pugi::xml_node e) {
                for (pugi::xml_node c : e.children())
                {
                    if (c.type() != pugi::node_element) continue;
                    // By this test pValue and pIsLocked are references, while Port is not. Text
                    // that names no indexed node is ignored.
                    if (c.name()[0] == 'p' && Ascii::IsUpper(c.name()[1]))
                    {
                        std::string ref = Trim(c.child_value());
                        if (byName.count(ref) && keep.insert(ref).second) todo.push_back(ref);
                    }
                    refs(c);
                }
            };
            refs(n);
        }
        pugi::xml_document out;
        pugi::xml_node oroot = out.append_child("RegisterDescription");
        for (pugi::xml_attribute a : root.attributes()) oroot.append_copy(a);
        // byName is sorted, so the nodes come out in name order, and outside any Group.
        for (const auto& kv : byName)
            if (keep.count(kv.first)) oroot.append_copy(kv.second);
        std::ostringstream os;
        out.save(os, "  ");
        return os.str();
    }

    // Takes the size from the end position and then reads that many bytes at once. A failed seek
    // shows as a negative size. Exactly 512 MiB passes, one byte more throws, and an empty file
    // gives an empty string without a read.
    std::string ReadBinaryFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) GC_THROW(GENICAM_ERR_RUN_TIME, "Cannot open the file '" + path + "'");
        in.seekg(0, std::ios::end);
        std::streamoff size = in.tellg();
        if (size < 0 || static_cast<uint64_t>(size) > kMaxFileSize) GC_THROW(GENICAM_ERR_RUN_TIME, "The file '" + path + "' cannot be read");
        in.seekg(0, std::ios::beg);
        std::string data(static_cast<size_t>(size), '\0');
        if (size > 0 && !in.read(&data[0], size)) GC_THROW(GENICAM_ERR_RUN_TIME, "Cannot read the file '" + path + "'");
        return data;
    }

    std::string ReadTextFile(const std::string& path) { return ReadBinaryFile(path); }

    void WriteTextFile(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) GC_THROW(GENICAM_ERR_RUN_TIME, "Cannot create the file '" + path + "'");
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) GC_THROW(GENICAM_ERR_RUN_TIME, "Cannot write the file '" + path + "'");
    }
} // namespace Engine
} // namespace GenApi
} // namespace Corvantis
