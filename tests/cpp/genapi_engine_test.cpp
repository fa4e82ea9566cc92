// GenICam node engine: loading, values, registers, formulas, access, callbacks.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "CorvGenApi/GenApi.h"
#include "CorvGenApi/Pointer.h"
#include "genapi/Engine.h"
#include "unit.h"

using namespace Corvantis;
using namespace Corvantis::GenApi;
using Corvantis::GenICam::gcstring;

namespace
{
    // Returns the text of a fixture file. The paths are relative, so the three directories let the
    // tests run from the directory that holds tests/ or from one or two levels below it. If none
    // of them has the file, the result is an empty string, not an error.
    std::string Fixture(const char* name)
    {
        for (const char* dir : {"tests/fixtures/genicam/", "../tests/fixtures/genicam/", "../../tests/fixtures/genicam/"})
        {
            std::ifstream f(std::string(dir) + name, std::ios::binary);
            if (f)
            {
                std::ostringstream s;
                s << f.rdbuf();
                return s.str();
            }
        }
        return std::string();
    }

    // A node map loaded from device.xml and connected to 256 bytes of memory that play the
    // camera's registers. Tests drive the nodes on one side and read or change the bytes on the
    // other. The description is loaded before Connect, which needs a Port node to attach the
    // memory to.
    struct Device
    {
        NodeMap map;
        MemoryPort port{256};
        Device()
        {
            map.LoadXMLFromString(Fixture("device.xml").c_str());
            map.Connect(&port);
        }
        // Gives null both when the name is unknown and when the node lacks the interface T. The
        // tests use the result unchecked, so a renamed fixture node shows up as a crash.
        template <class T> T* Get(const char* name)
        {
            return dynamic_cast<T*>(map.GetNode(name));
        }
        // Reads from the port directly, past the node map and its caches, so it shows what a write
        // really stored.
        uint8_t Byte(int64_t addr)
        {
            uint8_t b;
            port.Read(&b, addr, 1);
            return b;
        }
    };

    std::string Minimal(const std::string& body)
    {
        return "<RegisterDescription SchemaMajorVersion=\"1\" SchemaMinorVersion=\"0\">\n" + body + "\n<Port Name=\"Device\"/></RegisterDescription>";
    }

    // Loads into a map of its own and returns the error message. A description that loads gives
    // "", in which no expected text can be found, so a missing error fails the test as well.
    std::string ErrorOf(const std::string& xml)
    {
        NodeMap m;
        try
        {
            m.LoadXMLFromString(xml.c_str());
        }
        catch (const Corvantis::Exception& e)
        {
            return e.GetErrorMessage();
        }
        return "";
    }
} // namespace

TEST(genapi_load_device_info)
{
    Device d;
    CHECK(d.map.GetNumNodes() > 20);
    CHECK(d.map.GetDeviceName() == "Device");
    CHECK(d.map.GetModelName() == "TestCam");
    CHECK(d.map.GetVendorName() == "Corvantis");
    CHECK(d.map.GetProductGuid() == "P-GUID");
    GenICam::Version_t v = {0, 0, 0};
    d.map.GetSchemaVersion(v);
    CHECK_EQ(v.Major, 1);
    CHECK_EQ(v.Minor, 1);
    d.map.GetDeviceVersion(v);
    // Folds the three parts into one number: version 2.3.4 gives 200 + 30 + 4.
    CHECK_EQ(v.Major * 100 + v.Minor * 10 + v.SubMinor, 234);
    CHECK(d.map.GetNode("Nope") == nullptr);
    NodeList_t nodes;
    d.map.GetNodes(nodes);
    CHECK_EQ(nodes.size(), d.map.GetNumNodes());
    GenICam::gcstring_vector schemas;
    d.map.GetSupportedSchemaVersions(schemas);
    CHECK_EQ(schemas.size(), 2u);
    // Without a description the map answers with the name given to its constructor.
    CHECK(NodeMap("Cam2").GetDeviceName() == "Cam2");
}

TEST(genapi_node_properties)
{
    Device d;
    INode* w = d.map.GetNode("Width");
    CHECK(w != nullptr);
    CHECK(w->GetName() == "Width");
    CHECK(w->GetName(true) == "Std::Width");
    CHECK_EQ(w->GetNameSpace(), Standard);
    CHECK_EQ(w->GetVisibility(), Expert);
    CHECK(w->GetToolTip() == "Image width");
    CHECK(w->GetDisplayName() == "Width");
    CHECK_EQ(w->GetPrincipalInterfaceType(), intfIInteger);
    CHECK(w->IsFeature());
    // Being in the map does not make a node a feature: Height is found by name and still is none.
    CHECK(!d.map.GetNode("Height")->IsFeature());
    CHECK(w->GetNodeMap() != nullptr);
    CHECK(w->GetNodeMap()->GetNode("Width") == w);
    INode* a = d.map.GetNode("AliasOf");
    // The alias relation runs one way, from the node that declares it to its target.
    CHECK(a->GetAlias() == w);
    CHECK(w->GetAlias() == nullptr);
    CHECK(a->GetEventID() == "9001");
    CHECK(a->GetDocuURL() == "http://example.invalid/doc");
    CHECK(a->IsDeprecated());
    CHECK(a->IsStreamable());
    CHECK_EQ(a->GetPollingTime(), 100);
    CHECK_EQ(w->GetPollingTime(), -1);
    gcstring val, attr;
    CHECK(w->GetProperty("Unit", val, attr));
    CHECK(val == "px");
    // An unknown property is reported through the return value, not by an exception.
    CHECK(!w->GetProperty("Nothing", val, attr));
    GenICam::gcstring_vector names;
    w->GetPropertyNames(names);
    CHECK(names.size() >= 6);
    // Here the node itself is compared with 0, not the pointer: its own operators make a live node
    // unequal to 0.
    CHECK(!(*w == 0));
    CHECK(*w != 0);
}

TEST(genapi_integer_register_big_endian)
{
    Device d;
    auto* w = d.Get<IInteger>("Width");
    // The value must pass the node's own limits: 0x120 is 288, which is 16 + 17 * 16 and below
    // 1024.
    w->SetValue(0x120);
    CHECK_EQ(w->GetValue(), 0x120);
    // Big endian: most significant byte first.
    CHECK_EQ(d.Byte(0), 0);
    // 0x120 fills the four bytes as 00 00 01 20.
    CHECK_EQ(d.Byte(2), 0x01);
    CHECK_EQ(d.Byte(3), 0x20);
    CHECK_EQ(w->GetMin(), 16);
    CHECK_EQ(w->GetMax(), 1024);
    CHECK_EQ(w->GetInc(), 16);
    CHECK_EQ(w->GetIncMode(), fixedIncrement);
    CHECK(w->GetUnit() == "px");
    CHECK(dynamic_cast<IValue*>(w)->ToString() == "288");
    // Text is written out in decimal but read in hexadecimal too: 0x40 is 64, again on the step of
    // 16.
    dynamic_cast<IValue*>(w)->FromString("0x40");
    CHECK_EQ((*w)(), 64);
}

TEST(genapi_integer_write_checks)
{
    Device d;
    auto* w = d.Get<IInteger>("Width");
    // One value for each way to miss the range 16 to 1024 in steps of 16: 8 is too small, 2048 too
    // large, and 33 lies inside but is 17 above the minimum, no multiple of 16.
    struct Case
    {
        int64_t value;
        Error code;
    } cases[] = {{8, GENICAM_ERR_OUT_OF_RANGE}, {2048, GENICAM_ERR_OUT_OF_RANGE}, {33, GENICAM_ERR_OUT_OF_RANGE}};
    for (const auto& c : cases) CHECK_THROWS_CODE(w->SetValue(c.value), c.code);
    // The zero of the untouched register comes back although it is below the minimum of 16: limits
    // apply to writes, not to reads.
    CHECK_EQ(w->GetValue(), 0); // nothing written
    // Valid value sets.
    auto* l = d.Get<IInteger>("Locked");
    l->SetValue(9);
    CHECK_THROWS_CODE(l->SetValue(7), GENICAM_ERR_OUT_OF_RANGE);
    CHECK_EQ(l->GetIncMode(), listIncrement);
    int64_autovector_t list = l->GetListOfValidValues();
    CHECK_EQ(list.size(), 3u);
    CHECK_EQ(list[2], 9);
    CHECK_THROWS_CODE(list[3], GENICAM_ERR_OUT_OF_RANGE);
}

TEST(genapi_signed_and_bit_fields)
{
    Device d;
    auto* s = d.Get<IInteger>("Signed16");
    CHECK_EQ(s->GetMin(), -32768);
    CHECK_EQ(s->GetMax(), 32767);
    s->SetValue(-2);
    // -2 in 16 bits is 0xFFFE, and this register is little endian, so the low byte FE comes first.
    CHECK_EQ(d.Byte(4), 0xFE);
    CHECK_EQ(d.Byte(5), 0xFF);
    CHECK_EQ(s->GetValue(), -2);

    auto* le = d.Get<IInteger>("BitsLE");
    auto* be = d.Get<IInteger>("BitsBE");
    CHECK_EQ(le->GetMax(), 15);
    le->SetValue(0x5);
    CHECK_EQ(d.Byte(8), 0x50); // little endian: bits 4..7 of the first byte
    // The limit comes from the width of the field: four bits hold 0 to 15. The value is refused,
    // not cut down to 0, and the neighbouring bits stay untouched.
    CHECK_THROWS_CODE(le->SetValue(16), GENICAM_ERR_OUT_OF_RANGE);
    // Big endian bit 0 is the most significant bit of the register.
    be->SetValue(1);
    // Only the top bit may change: 0x50 with 0x80 set is 0xD0. A write to a bit field has to merge
    // with the rest of the register, or the 5 written above would be lost.
    CHECK_EQ(d.Byte(8), 0xD0);
    CHECK_EQ(le->GetValue(), 0xD); // the same bit seen through the little-endian field; bits 4..6 kept
    // Flag works on the bit of BitsBE: it reads true after the 1 written there, and setting it to
    // false clears that field.
    auto* flag = d.Get<IBoolean>("Flag");
    CHECK(flag->GetValue());
    flag->SetValue(false);
    CHECK_EQ(be->GetValue(), 0);
    CHECK(!(*flag)());
}

TEST(genapi_float_converter_and_float_register)
{
    Device d;
    auto* g = d.Get<IFloat>("Gain");
    CHECK_EQ(g->GetValue(), 5.0);
    g->SetValue(12.5);
    // The converter turns a written value into the raw one: 12.5 is stored as 125, ten times as
    // much.
    CHECK_EQ(d.Get<IInteger>("GainRaw")->GetValue(), 125);
    CHECK_EQ(g->GetMin(), 0.0);
    CHECK_EQ(g->GetMax(), 48.0);
    CHECK_THROWS_CODE(g->SetValue(49.0), GENICAM_ERR_OUT_OF_RANGE);
    // Display notation and precision shape the text: fixed with two digits gives 12.50 where the
    // shortest form would be 12.5.
    CHECK(dynamic_cast<IValue*>(g)->ToString() == "12.50");
    CHECK_EQ(g->GetDisplayPrecision(), 2);
    CHECK_EQ(g->GetDisplayNotation(), fnFixed);
    CHECK(!g->HasInc());
    CHECK_EQ(g->GetIncMode(), noIncrement);

    auto* e = d.Get<IFloat>("Exposure");
    e->SetValue(1.5);
    CHECK_EQ(d.Byte(0x10), 0x3F); // big-endian IEEE double 1.5 = 3FF8000000000000
    CHECK_EQ(d.Byte(0x11), 0xF8);
    CHECK_EQ(e->GetValue(), 1.5);
}

TEST(genapi_swissknife)
{
    Device d;
    auto* area = d.Get<IInteger>("Area");
    d.Get<IInteger>("Width")->SetValue(64);
    CHECK_EQ(area->GetValue(), 64 * 8);
    d.Get<IInteger>("Width")->SetValue(128);
    // 1025, not the 512 read before: a write to Width has to reach the nodes computed from it. The
    // extra 1 shows that the formula does more than multiply by 8.
    CHECK_EQ(area->GetValue(), 128 * 8 + 1);
    // A formula can be evaluated but not solved backwards, so the node is read-only and a write is
    // an access error.
    CHECK_EQ(area->GetAccessMode(), RO);
    CHECK_THROWS_CODE(area->SetValue(1), GENICAM_ERR_ACCESS);
}

TEST(genapi_enumeration)
{
    Device d;
    auto* m = d.Get<IEnumeration>("Mode");
    CHECK_EQ(m->GetIntValue(), 0);
    // The first star follows the pointer, the second is the enumeration's own operator and gives
    // the current symbolic name.
    CHECK(**m == "Off");
    m->FromString("On");
    CHECK_EQ(m->GetIntValue(), 1);
    CHECK(m->GetCurrentEntry()->GetSymbolic() == "On");
    NodeList_t entries;
    m->GetEntries(entries);
    // All entries are listed here, available or not, so the count is one higher than that of the
    // symbolic names below.
    CHECK_EQ(entries.size(), 3u);
    StringList_t syms;
    m->GetSymbolics(syms);
    CHECK_EQ(syms.size(), 2u); // "Hidden" is not available
    CHECK(m->GetEntryByName("Hidden") != nullptr);
    CHECK_EQ(m->GetEntryByName("Hidden")->GetAccessMode(), NA);
    CHECK(m->GetEntryByName("Nope") == nullptr);
    // Three refusals with three codes: 2 belongs to an entry that exists but is not available, 7
    // belongs to no entry, and an unknown name is a bad argument.
    CHECK_THROWS_CODE(m->SetIntValue(2), GENICAM_ERR_ACCESS);
    CHECK_THROWS_CODE(m->SetIntValue(7), GENICAM_ERR_OUT_OF_RANGE);
    CHECK_THROWS_CODE(m->FromString("Nope"), GENICAM_ERR_INVALID_ARGUMENT);
    IEnumEntry* on = m->GetEntry(1);
    CHECK_EQ(on->GetValue(), 1);
    CHECK_EQ(on->GetNumericValue(), 1.0);
    CHECK(dynamic_cast<INode*>(on)->GetName() == "EnumEntry_Mode_On");
    // Selector relations.
    CHECK(m->IsSelector());
    FeatureList_t sel;
    m->GetSelectedFeatures(sel);
    CHECK_EQ(sel.size(), 1u);
    // Asks for the same relation from the other end. The list still holds one element from the
    // call before, so a call that appended instead of replacing would give 2.
    d.Get<INode>("Width")->GetSelectingFeatures(sel);
    CHECK_EQ(sel.size(), 1u);
}

TEST(genapi_command_string_register)
{
    Device d;
    auto* c = d.Get<ICommand>("Start");
    // Executing writes the command value 1 to the register at 0x18. The command counts as running
    // until the device changes that register.
    c->Execute();
    CHECK_EQ(d.Byte(0x18), 1);
    CHECK(!c->IsDone());
    uint8_t zero[4] = {0, 0, 0, 0};
    d.port.Write(zero, 0x18, 4); // the device finishes the command
    // The zeros went in through the port, unseen by the map, so IsDone must ask the device and not
    // rely on a cached value.
    CHECK(c->IsDone());

    auto* s = d.Get<IString>("DeviceName");
    s->SetValue("cam1");
    CHECK(s->GetValue() == "cam1");
    CHECK_EQ(s->GetMaxLength(), 8);
    CHECK_THROWS_CODE(s->SetValue("123456789"), GENICAM_ERR_OUT_OF_RANGE);
    auto* r = d.Get<IRegister>("Raw");
    CHECK_EQ(r->GetLength(), 4);
    // Raw lies over the first four bytes of DeviceName, which is why "cam1" written there is read
    // back here.
    CHECK_EQ(r->GetAddress(), 0x20);
    uint8_t buf[4];
    // The last argument reads past the cache, since the bytes were written through another node.
    // The one before it turns verification off.
    r->Get(buf, 4, false, true);
    CHECK(std::memcmp(buf, "cam1", 4) == 0);
    // The buffer length must fit the register: 5 bytes are refused for a register of 4.
    CHECK_THROWS_CODE(r->Get(buf, 5), GENICAM_ERR_OUT_OF_RANGE);
    CHECK_THROWS_CODE(r->Set(buf, 4), GENICAM_ERR_ACCESS);
    // A register's text is its bytes in hexadecimal, in address order: c, a, m, 1 are 63, 61, 6D,
    // 31.
    CHECK(dynamic_cast<IValue*>(r)->ToString() == "0x63616D31");

    auto* u = d.Get<IString>("UserName");
    // Nothing has written "abc" to the port: this string's value comes from the description and is
    // kept in the map.
    CHECK(u->GetValue() == "abc");
    u->SetValue("xyz");
    CHECK(*(*u) == "xyz");
}

TEST(genapi_access_modes)
{
    Device d;
    auto* l = d.Get<IInteger>("Locked");
    CHECK_EQ(l->GetAccessMode(), RW);
    // The access mode is worked out from another node's value, so setting LockFlag turns the same
    // Locked node from RW to RO at once.
    d.Get<IInteger>("LockFlag")->SetValue(1);
    CHECK_EQ(l->GetAccessMode(), RO);
    CHECK_THROWS_CODE(l->SetValue(1), GENICAM_ERR_ACCESS);
    auto* w = d.Get<IInteger>("Width");
    // A mode can also be imposed from the program, on top of what the description and the port
    // allow.
    dynamic_cast<INode*>(w)->ImposeAccessMode(RO);
    CHECK_EQ(w->GetAccessMode(), RO);
    // A register on an unconnected port is not available.
    NodeMap m;
    m.LoadXMLFromString(Fixture("device.xml").c_str());
    auto* w2 = dynamic_cast<IInteger*>(m.GetNode("Width"));
    CHECK_EQ(w2->GetAccessMode(), NA);
    CHECK_THROWS_CODE(w2->GetValue(), GENICAM_ERR_ACCESS);
    // Neither a null port nor an unknown port name throws: Connect returns false and the nodes
    // stay unavailable.
    CHECK(!m.Connect(nullptr));
    MemoryPort p(16);
    CHECK(!m.Connect(&p, "NoSuchPort"));
    CHECK(m.Connect(&p, "Device"));
    // The node pointer taken before the connection is still good: its access mode follows the port
    // without a new load.
    CHECK_EQ(w2->GetAccessMode(), RW);
}

TEST(genapi_cache_and_invalidation)
{
    Device d;
    auto* w = d.Get<IInteger>("Width");
    w->SetValue(32);
    CHECK(dynamic_cast<IValue*>(w)->IsValueCacheValid());
    uint8_t v[4] = {0, 0, 0, 64};
    d.port.Write(v, 0, 4); // changed behind the map's back
    CHECK_EQ(w->GetValue(), 32);           // cached
    CHECK_EQ(w->GetValue(false, true), 64); // past the cache
    // v + 1 points at a zero byte, and address 3 holds the lowest byte of the big-endian register,
    // so this one byte turns 64 into 0.
    d.port.Write(v + 1, 3, 1);              // 0
    // Width takes its value from WidthReg, so dropping the register's cache must drop that of
    // Width as well.
    dynamic_cast<INode*>(d.map.GetNode("WidthReg"))->InvalidateNode();
    CHECK(!dynamic_cast<IValue*>(w)->IsValueCacheValid());
    CHECK_EQ(w->GetValue(), 0);
    d.port.Write(v, 0, 4);
    d.map.InvalidateNodes();
    CHECK_EQ(w->GetValue(), 64);
    // pInvalidator: writing BitsBE drops BitsLE's cache.
    auto* le = d.Get<IInteger>("BitsLE");
    CHECK_EQ(le->GetValue(), 0);
    // 0x50 has 5 in bits 4 to 7, the field BitsLE reads.
    uint8_t b = 0x50;
    d.port.Write(&b, 8, 1);
    CHECK_EQ(le->GetValue(), 0); // still cached
    d.Get<IInteger>("BitsBE")->SetValue(0);
    // The bit BitsBE wrote was already clear, so the byte is still 0x50 and the fresh read gives
    // 5. What counts is that the write dropped the cached 0.
    CHECK_EQ(le->GetValue(), 5);
}

TEST(genapi_callbacks_inside_then_outside_lock)
{
    Device d;
    std::vector<std::string> calls;
    INode* w = d.map.GetNode("Width");
    INode* area = d.map.GetNode("Area");
    // Setting Width must run the callbacks of Width and of Area, which is computed from it. Those
    // inside the lock come first, in an order the test leaves open, and those outside the lock
    // come last.
    CallbackHandleType h1 = Register(w, [&](INode* n) { calls.push_back("in:" + std::string(n->GetName().c_str())); }, cbPostInsideLock);
    CallbackHandleType h2 = Register(w, [&](INode* n) {
        // Outside the lock another thread could take it: TryLock succeeds on ours anyway, so check the map is usable.
        calls.push_back("out:" + std::string(n->GetName().c_str()));
    }, cbPostOutsideLock);
    // No type is given here. As the call must come before "out:Width", the default has to be a
    // callback inside the lock.
    CallbackHandleType h3 = Register(area, [&](INode*) { calls.push_back("area"); });
    CHECK(h1 != h2);
    dynamic_cast<IInteger*>(w)->SetValue(64);
    CHECK_EQ(calls.size(), 3u);
    // A failed check is recorded and the test goes on, so the index below needs its own guard.
    if (calls.size() == 3)
    {
        CHECK(calls[2] == "out:Width");
    }
    calls.clear();
    CHECK(Deregister(h1));
    // A handle works once: the second removal returns false and does no harm.
    CHECK(!Deregister(h1));
    // The node itself can remove a handle that Register gave out.
    CHECK(w->DeregisterCallback(h2));
    dynamic_cast<IInteger*>(w)->SetValue(32);
    CHECK_EQ(calls.size(), 1u); // only the dependent Area
    CHECK(Deregister(h3));
    CHECK_THROWS_CODE(Register(static_cast<INode*>(nullptr), [](INode*) {}), GENICAM_ERR_INVALID_ARGUMENT);
}

TEST(genapi_polling)
{
    Device d;
    int calls = 0;
    Register(d.map.GetNode("AliasOf"), [&](INode*) { ++calls; });
    d.map.Poll(60);
    CHECK_EQ(calls, 0);
    // The times add up: 60 is short of AliasOf's polling time of 100, but 60 + 60 = 120 passes it,
    // and that gives one call, not one per Poll.
    d.map.Poll(60);
    CHECK_EQ(calls, 1);
}

TEST(genapi_stale_nodes_report_errors)
{
    // A node ends with its map: its memory goes, its address is never handed out again,
    // and what still points there (a node pointer, a callback handle) reports an error.
    INode* w = nullptr;
    // Five kinds of reference outlive the map on purpose: plain pointers to a node and to the map,
    // a smart pointer to each, and a callback handle.
    INodeMap* map = nullptr;
    CIntegerPtr width;
    CNodeMapPtr mapPtr;
    CallbackHandleType h;
    {
        NodeMap* m = new NodeMap;
        m->LoadXMLFromString(Fixture("device.xml").c_str());
        w = m->GetNode("Width");
        map = m;
        width = w;
        mapPtr = map;
        h = Register(w, [](INode*) {});
        delete m;
    }
    CHECK(Engine::IsReleased(w) && Engine::IsReleased(map));
    // Calls through stale references throw an access error, while Deregister just returns false
    // for its stale handle.
    CHECK_THROWS_CODE(width->GetValue(), GENICAM_ERR_ACCESS);
    CHECK_THROWS_CODE(mapPtr->GetNode("Width"), GENICAM_ERR_ACCESS);
    CHECK(!Deregister(h));
    NodeMap m2;
    m2.LoadXMLFromString(Fixture("device.xml").c_str());
    INode* old = m2.GetNode("Width");
    // A fresh map with the same description must not get the old address, or the stale pointer w
    // would silently mean another camera's node.
    CHECK(old != w);
    // A loaded map refuses a second load. Destroy has to come first; it retires the nodes just as
    // deleting the map does, but the map itself lives on and can be loaded again.
    CHECK_THROWS_CODE(m2.LoadXMLFromString(Fixture("device.xml").c_str()), GENICAM_ERR_LOGICAL);
    m2.Destroy();
    CHECK_EQ(m2.GetNumNodes(), 0u);
    CHECK(Engine::IsReleased(old));
    m2.LoadXMLFromString(Fixture("device.xml").c_str());
    CHECK(m2.GetNode("Width") != nullptr && !Engine::IsReleased(m2.GetNode("Width")));
    // the stand-ins the wrapper gives such references refuse every call
    CHECK_THROWS_CODE(Engine::RetiredNode(intfIInteger)->GetName(), GENICAM_ERR_ACCESS);
    CHECK_THROWS_CODE(dynamic_cast<IInteger*>(Engine::RetiredNode(intfIInteger))->GetValue(), GENICAM_ERR_ACCESS);
    CHECK_THROWS_CODE(Engine::RetiredMap()->GetNumNodes(), GENICAM_ERR_ACCESS);
    CHECK_THROWS_CODE(Engine::RetiredNodeMap()->GetModelName(), GENICAM_ERR_ACCESS);
}

TEST(genapi_failed_loads_leave_nothing_behind)
{
    // A load that fails frees the nodes it made; the map can be loaded afterwards.
    NodeMap m;
    const std::string good = Fixture("device.xml");
    std::string bad = good;
    // The second Width goes right before the closing tag, so the error comes after the fixture's
    // own nodes, and there is something to free.
    bad.insert(bad.rfind("</RegisterDescription>"), "<Integer Name=\"Width\"><Value>1</Value></Integer>");
    // Repeated on one map: nodes left over from a failed load would show in the next attempt or in
    // the count of 0 below.
    for (int i = 0; i < 3; ++i) CHECK_THROWS_CODE(m.LoadXMLFromString(bad.c_str()), GENICAM_ERR_INVALID_ARGUMENT);
    CHECK_EQ(m.GetNumNodes(), 0u);
    m.LoadXMLFromString(good.c_str());
    CHECK(m.GetNode("Width") != nullptr);
}

TEST(genapi_malformed_descriptions)
{
    struct Case
    {
        std::string xml;
        const char* expect;
    } cases[] = {
        {"<RegisterDescription SchemaMajorVersion=\"1\" SchemaMinorVersion=\"0\">\n<Integer Name=\"A\">\n<Value>1</Value>\n", "line 3"},
        {"<RegisterDescription SchemaMajorVersion=\"2\" SchemaMinorVersion=\"0\"/>", "schema version"},
        {"<RegisterDescription xmlns=\"http://example.invalid/other\"/>", "unsupported schema"},
        {"<Other SchemaMajorVersion=\"1\"/>", "RegisterDescription"},
        {Minimal("<Integer Name=\"A\">\n<pValue>Missing</pValue>\n</Integer>"), "line 3"},
        {Minimal("<Integer Name=\"A\"><Value>1</Value></Integer>\n<Integer Name=\"A\"><Value>2</Value></Integer>"), "second node"},
        {Minimal("<Integer Name=\"A\"><pValue>B</pValue></Integer>\n<Integer Name=\"B\"><pValue>A</pValue></Integer>"), "loop"},
        {Minimal("<IntSwissKnife Name=\"K\">\n<Formula>1 +* 2</Formula>\n</IntSwissKnife>"), "line 3"},
        {Minimal("<IntSwissKnife Name=\"K\">\n<Formula>X + 1</Formula>\n</IntSwissKnife>"), "unknown variable"},
        {Minimal("<MaskedIntReg Name=\"M\"><Address>0</Address><Length>1</Length><pPort>Device</pPort><LSB>3</LSB><MSB>9</MSB></MaskedIntReg>"), "do not fit"},
        {Minimal("<Integer Name=\"A\"><Value>x1</Value></Integer>"), "not an integer"},
    };
    for (const auto& c : cases)
    {
        std::string msg = ErrorOf(c.xml);
        // Fails by hand to show the expected and the actual text together; the remaining cases
        // still run.
        if (msg.find(c.expect) == std::string::npos) unit::Fail(__FILE__, __LINE__, "expected '" + std::string(c.expect) + "' in '" + msg + "'");
    }
    NodeMap m;
    CHECK_THROWS_CODE(m.LoadXMLFromString("<RegisterDescription"), GENICAM_ERR_INVALID_ARGUMENT);
    // A file that cannot be read is a run-time error, unlike bad content, which is an invalid
    // argument.
    CHECK_THROWS_CODE(m.LoadXMLFromFile("/nonexistent/dir/cam.xml"), GENICAM_ERR_RUN_TIME);
    // A failed load leaves the map empty and loadable.
    m.LoadXMLFromString(Minimal("<Integer Name=\"A\"><Value>1</Value></Integer>").c_str());
    // Node A and the Port that Minimal adds.
    CHECK_EQ(m.GetNumNodes(), 2u);
}

TEST(genapi_schema_1_0_groups_and_structreg)
{
    NodeMap m;
    // This description names its schema by the namespace alone, without version attributes. Group
    // only wraps nodes, and each StructEntry becomes a node of its own that shares the address,
    // length and port of its StructReg.
    m.LoadXMLFromString(("<RegisterDescription xmlns=\"http://www.genicam.org/GenApi/Version_1_0\">"
                         "<Group Comment=\"g\"><Integer Name=\"A\"><Value>3</Value></Integer></Group>"
                         "<StructReg Comment=\"s\"><Address>4</Address><Length>2</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>"
                         "<StructEntry Name=\"Lo\"><LSB>0</LSB><MSB>7</MSB></StructEntry>"
                         "<StructEntry Name=\"Hi\"><LSB>8</LSB><MSB>15</MSB><AccessMode>RO</AccessMode></StructEntry></StructReg>"
                         "<Port Name=\"Device\"/></RegisterDescription>"));
    // Filled with nines so that the 0 checked below must have been written by the call.
    GenICam::Version_t v = {9, 9, 9};
    m.GetSchemaVersion(v);
    CHECK_EQ(v.Minor, 0);
    MemoryPort p(8);
    m.Connect(&p);
    CHECK_EQ(dynamic_cast<IInteger*>(m.GetNode("A"))->GetValue(), 3);
    auto* lo = dynamic_cast<IInteger*>(m.GetNode("Lo"));
    auto* hi = dynamic_cast<IInteger*>(m.GetNode("Hi"));
    lo->SetValue(0x34);
    uint8_t b[2] = {0x34, 0x12};
    p.Write(b, 4, 2);
    // The bytes 34 12 make 0x1234 in little endian, and bits 8 to 15 of it are 0x12. The read goes
    // past the cache because the bytes were written straight to the port.
    CHECK_EQ(hi->GetValue(false, true), 0x12);
    // The entry's own access mode wins over the RW of the StructReg around it.
    CHECK_EQ(hi->GetAccessMode(), RO);
}

TEST(genapi_memory_port_range)
{
    // Sixteen bytes that start at 0x100, so the valid addresses are 0x100 to 0x10F.
    MemoryPort p(16, 0x100);
    uint8_t buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Ends exactly at the limit: 0x108 + 8 = 0x110. One byte further on, the same length no longer
    // fits.
    p.Write(buf, 0x108, 8);
    CHECK_THROWS_CODE(p.Write(buf, 0x109, 8), CORVANTIS_ERR_INVALID_ADDRESS);
    CHECK_THROWS_CODE(p.Read(buf, 0xFF, 1), CORVANTIS_ERR_INVALID_ADDRESS);
    // The address is good, so a negative length is reported as a bad parameter, not as a bad
    // address.
    CHECK_THROWS_CODE(p.Read(buf, 0x100, -1), CORVANTIS_ERR_INVALID_PARAMETER);
    // Address plus length would overflow a signed 64-bit number here, so the range check must hold
    // without relying on that sum.
    CHECK_THROWS_CODE(p.Read(buf, INT64_MAX, 8), CORVANTIS_ERR_INVALID_ADDRESS);
    uint8_t out[8] = {0};
    p.Read(out, 0x108, 8);
    CHECK_EQ(out[7], 8);
}

TEST(genapi_register_write_keeps_other_caches)
{
    Device d;
    auto* w = d.Get<IInteger>("Width");
    auto* s = d.Get<IInteger>("Signed16");
    // This read fills the cache of Signed16, which the rest of the test depends on.
    CHECK_EQ(s->GetValue(), 0);
    uint8_t v = 7;
    d.port.Write(&v, 4, 1); // behind the map's back
    w->SetValue(32);        // another register on the same port
    CHECK_EQ(s->GetValue(), 0); // still the cached value
    // A raw write through the port node invalidates every register behind it.
    auto* portNode = dynamic_cast<IPort*>(d.map.GetNode("Device"));
    uint8_t z[2] = {7, 0};
    // A raw write names an address, not a node, so the map drops the caches of the registers
    // behind the port, and Signed16 now shows 07 00, little endian for 7.
    portNode->Write(z, 4, 2);
    CHECK_EQ(s->GetValue(), 7);
}
