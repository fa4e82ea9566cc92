// The node kinds of the engine.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Engine.h"
#include "Parse.h"

namespace Corvantis
{
namespace GenApi
{
namespace Engine
{
    // Implements the node kinds that CreateNode builds from a kind name, from registers and
    // numbers to enumerations and categories. Link resolves a node's properties into values and
    // references and has to run before the node is used. A read goes from the public method, under
    // Locked, through an access check to RawGet, then along pValue or formula variables to a
    // register, which answers from its cache or its port. Writes take the same road down and end
    // in a call of Changed. Registers and formulas keep cached values that DropCache invalidates.
    int64_t ParseIntText(const std::string& s, bool& ok);
    double ParseFloatText(const std::string& s, bool& ok);

    namespace
    {
        std::string Trim(const std::string& s) { return TrimBlanks(s); }

        // The index found is cast to ERepresentation, so names has to keep the order of the
        // enumerators' values. An unknown text gives _UndefinedRepresentation, which the callers
        // turn into a load error.
        ERepresentation ParseRepresentation(const std::string& s)
        {
            static const char* names[] = {"Linear", "Logarithmic", "Boolean", "PureNumber", "HexNumber", "IPV4Address", "MACAddress"};
            for (int i = 0; i < 7; ++i)
                if (s == names[i]) return static_cast<ERepresentation>(i);
            return _UndefinedRepresentation;
        }

        // Assembles up to 8 bytes into an integer in the given byte order: the bytes 12 34 give
        // 0x1234 as BigEndian and 0x3412 as LittleEndian. With more than 8 bytes the first ones
        // taken would be shifted out, so the callers limit len.
        uint64_t BytesToU64(const uint8_t* b, size_t len, EEndianess e)
        {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            // Only a full 8-byte value is copied whole; a shorter copy would leave part of u
            // unset.
            if (len == 8 && e == LittleEndian)
            {
                uint64_t u;
                std::memcpy(&u, b, 8); // the host's own byte order
                return u;
            }
#endif
            uint64_t v = 0;
            for (size_t i = 0; i < len; ++i)
            {
                // The most significant byte is taken first, which is the first one in BigEndian
                // and the last one in LittleEndian.
                size_t idx = e == BigEndian ? i : len - 1 - i;
                v = (v << 8) | b[idx];
            }
            return v;
        }

        // The inverse of BytesToU64, working from the least significant byte. Bytes of v beyond
        // len are dropped, so a negative number keeps its low bytes: -2 in two bytes is FF FE as
        // BigEndian.
        void U64ToBytes(uint64_t v, uint8_t* b, size_t len, EEndianess e)
        {
            for (size_t i = 0; i < len; ++i)
            {
                size_t idx = e == BigEndian ? len - 1 - i : i;
                b[idx] = static_cast<uint8_t>(v & 0xFF);
                v >>= 8;
            }
        }

        // Widens a two's complement number of the given width, which must be at least 1. For 8
        // bits and 0xFF the sign bit is 0x80: 0xFF ^ 0x80 = 0x7F, and 0x7F - 0x80 = -1. For 0x7F
        // the same steps give 127 back.
        int64_t SignExtend(uint64_t v, int bits)
        {
            // A shift by 64 is undefined, and a full-width value needs no extension.
            if (bits >= 64) return static_cast<int64_t>(v);
            uint64_t sign = uint64_t(1) << (bits - 1);
            v &= (uint64_t(1) << bits) - 1;
            return static_cast<int64_t>((v ^ sign) - sign);
        }

        // Hexadecimal shows the 64-bit pattern, so -1 prints as sixteen F digits. The IPv4 form
        // uses the low 32 bits and the MAC form the low 48, highest byte first, and bits above
        // them are not shown. Other representations print as signed decimal.
        std::string FormatInt(int64_t v, ERepresentation rep)
        {
            char buf[64];
            uint64_t u = static_cast<uint64_t>(v);
            if (rep == HexNumber)
                std::snprintf(buf, sizeof buf, "0x%" PRIX64, u);
            else if (rep == IPV4Address)
                std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", unsigned((u >> 24) & 255), unsigned((u >> 16) & 255),
                              unsigned((u >> 8) & 255), unsigned(u & 255));
            else if (rep == MACAddress)
                std::snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", unsigned((u >> 40) & 255), unsigned((u >> 32) & 255),
                              unsigned((u >> 24) & 255), unsigned((u >> 16) & 255), unsigned((u >> 8) & 255), unsigned(u & 255));
            else
                std::snprintf(buf, sizeof buf, "%" PRId64, v);
            return buf;
        }
    } // namespace

    // ================================================================ registers

    class PortNode : public NodeBase, public virtual IPort
    {
      public:
        // Set through ConnectPortNode and not deleted here, so the port has to outlive the
        // connection. While it is null the node reports NA, and ReadPort and WritePort throw.
        IPort* m_port = nullptr;

        virtual EAccessMode BaseAccess() { return m_port ? RW : NA; }
        using NodeBase::GetAccessMode;

        // Takes no lock itself: Read wraps it in Locked, and the registers' interface methods have
        // locked before they reach it.
        void ReadPort(void* pBuffer, int64_t Address, int64_t Length)
        {
            if (!m_port) Fail(GENICAM_ERR_ACCESS, "no port is connected");
            m_port->Read(pBuffer, Address, Length);
        }

        void WritePort(const void* pBuffer, int64_t Address, int64_t Length)
        {
            if (!m_port) Fail(GENICAM_ERR_ACCESS, "no port is connected");
            m_port->Write(pBuffer, Address, Length);
            // the device may have changed other registers with it
            if (m_core->outsideChanges) CatchUpOutsideChanges(*m_core);
        }

        virtual void Read(void* pBuffer, int64_t Address, int64_t Length)
        {
            Locked([&] {
                // A null buffer is accepted only together with a length of zero.
                if (Length < 0 || (Length > 0 && !pBuffer)) Fail(GENICAM_ERR_INVALID_ARGUMENT, "invalid buffer");
                ReadPort(pBuffer, Address, Length);
            });
        }

        virtual void Write(const void* pBuffer, int64_t Address, int64_t Length)
        {
            Locked([&] {
                if (Length < 0 || (Length > 0 && !pBuffer)) Fail(GENICAM_ERR_INVALID_ARGUMENT, "invalid buffer");
                WritePort(pBuffer, Address, Length);
                // A raw write may change any register behind this port.
                Changed(true);
            });
        }
    };

    // Returns false, changing nothing, when the node is null or of another kind. A null port
    // disconnects the node, after which it and the registers that use it report NA as their base
    // access.
    bool ConnectPortNode(NodeBase* node, IPort* port)
    {
        PortNode* p = dynamic_cast<PortNode*>(node);
        if (!p) return false;
        p->m_port = port;
        return true;
    }

    /** Adds register access (location, length, port, cache) and IRegister to a node kind. */
    template <class Base> class RegisterT : public Base, public virtual IRegister
    {
      public:
        RegInfo m_reg;

        // Turns the properties into m_reg and reports mistakes at load with their place in the
        // XML. What is given as a number is checked here. Addresses and lengths that come from
        // other nodes can change, so RegAddress and RegLength work them out on each access.
        virtual void Link()
        {
            Base::Link();
            RegInfo& r = m_reg;
            for (const RawProp* p : this->AllProps("Address"))
            {
                bool ok = false;
                int64_t a = ParseIntText(Trim(p->value), ok);
                if (!ok) this->FailAt(p->line, "<Address> is not a number");
                // The builtin stores the sum and returns true on overflow, so a constant address
                // that does not fit is refused at load.
                if (__builtin_add_overflow(r.address, a, &r.address)) this->FailAt(p->line, "the <Address> elements add up beyond 64 bits");
            }
            for (const RawProp* p : this->AllProps("pAddress")) r.pAddress.push_back(this->Ref(*p));
            if (const RawProp* p = this->Prop("pIndex"))
            {
                r.pIndex = this->Ref(*p);
                std::string off = p->Attr("Offset"), poff = p->Attr("pOffset");
                bool ok = true;
                // The offset is the step by which the index is multiplied. A number in Offset wins
                // over a node named in pOffset.
                if (!off.empty()) r.offset.i = ParseIntText(off, ok);
                else if (!poff.empty())
                {
                    r.offset.node = this->m_core->map->Find(poff);
                    if (!r.offset.node) this->FailAt(p->line, "pOffset refers to the unknown node '" + poff + "'");
                }
                else r.offset.i = 1;
                if (!ok) this->FailAt(p->line, "bad Offset");
            }
            this->ReadNumProp(r.length, "Length", "pLength", false);
            if (!r.length.present) this->FailAt(this->m_line, "a register needs <Length>");
            // The bound is 2^26 bytes, or 64 MiB. A length taken from a node has no value to test
            // yet and is left to RegLength.
            if (!r.length.node && (r.length.i <= 0 || r.length.i > (1 << 26))) this->FailAt(this->m_line, "invalid register length");
            const RawProp* pp = this->Prop("pPort");
            if (!pp) this->FailAt(this->m_line, "a register needs <pPort>");
            r.port = dynamic_cast<PortNode*>(this->Ref(*pp));
            if (!r.port) this->FailAt(pp->line, "<pPort> must refer to a Port node");
            std::string am = this->Text("AccessMode", "RO");
            r.access = am == "RW" ? RW : am == "WO" ? WO : am == "RO" ? RO : _UndefinedAccesMode;
            // Prop cannot be null here: without the element the default RO applies, and that is a
            // known mode, so only a text that was really given can end up here.
            if (r.access == _UndefinedAccesMode) this->FailAt(this->Prop("AccessMode")->line, "unknown access mode '" + am + "'");
            // Without a caching property the register is cached write-through.
            r.caching = this->m_hasCachable ? this->m_cachable : WriteThrough;
            std::string en = this->Text("Endianess", "LittleEndian");
            r.endian = en == "BigEndian" ? BigEndian : LittleEndian;
            r.sign = this->Text("Sign", "Unsigned") == "Signed" ? Signed : Unsigned;
            if (const RawProp* p = this->Prop("IntSwissKnife"))
                this->FailAt(p->line, "inline <IntSwissKnife> addresses are not supported; use <pAddress>");
        }

        // Adds the constant address, the values of the pAddress nodes, and index times offset.
        // With 0x1000, a node giving 0x20, index 3 and offset 4 the result is 0x1000 + 0x20 + 12 =
        // 0x102C. In unsigned arithmetic negative parts still subtract, and overflow wraps where
        // int64_t would be undefined.
        int64_t RegAddress()
        {
            RegInfo& r = m_reg;
            uint64_t a = static_cast<uint64_t>(r.address);
            for (NodeBase* n : r.pAddress) a += static_cast<uint64_t>(n->EvalInt(false, false));
            if (r.pIndex) a += static_cast<uint64_t>(r.pIndex->EvalInt(false, false)) * static_cast<uint64_t>(this->GetNumI(r.offset));
            return static_cast<int64_t>(a);
        }

        // The bound is tested on each call, because a pLength node can return another value each
        // time and callers size their buffers from the result.
        int64_t RegLength()
        {
            int64_t len = this->GetNumI(m_reg.length);
            if (len <= 0 || len > (1 << 26)) this->Fail(GENICAM_ERR_OUT_OF_RANGE, "invalid register length " + std::to_string(len));
            return len;
        }

        std::vector<uint8_t> ReadReg(bool IgnoreCache)
        {
            std::vector<uint8_t> buf(static_cast<size_t>(RegLength()));
            ReadRegInto(buf.data(), buf.size(), IgnoreCache);
            return buf;
        }

        // Reads the register (len is its length) into the caller's buffer, from
        // the cache while it is valid; the read itself allocates nothing.
        void ReadRegInto(uint8_t* out, size_t len, bool IgnoreCache)
        {
            RegInfo& r = m_reg;
            int64_t addr = RegAddress();
            // The cached bytes count only for the same address and length. When an index or
            // address node moves the register, the comparison fails and the new place is read from
            // the port.
            if (!IgnoreCache && r.caching != NoCache && r.cacheValid && r.cacheAddress == addr && r.cache.size() == len)
            {
                std::memcpy(out, r.cache.data(), len);
                return;
            }
            r.port->ReadPort(out, addr, static_cast<int64_t>(len));
            // Reached only after the port call has returned, so a failed read stores nothing. A
            // read that ignored the cache still refreshes it for later ones.
            if (r.caching != NoCache)
            {
                r.cache.assign(out, out + len);
                r.cacheAddress = addr;
                r.cacheValid = true;
            }
        }

        // The callers pass a buffer of the full register length with the byte order already
        // applied; the bytes go out as they are.
        void WriteReg(const std::vector<uint8_t>& buf)
        {
            RegInfo& r = m_reg;
            int64_t addr = RegAddress();
            // Invalidated before the write: if the port throws, the content of the device is
            // unknown and the old bytes must not be returned later.
            r.cacheValid = false;
            r.port->WritePort(buf.data(), addr, static_cast<int64_t>(buf.size()));
            // Only write-through takes the written bytes for the new content. In the other modes
            // the cache stays invalid and the next read goes to the port.
            if (r.caching == WriteThrough)
            {
                r.cache = buf;
                r.cacheAddress = addr;
                r.cacheValid = true;
            }
            // The flag is true exactly when the cache was filled above with the bytes just
            // written.
            this->Changed(r.caching == WriteThrough);
        }

        // Without a connected port no access is possible, whatever mode was declared. The port is
        // tested on each call, since it can be connected or disconnected after loading.
        virtual EAccessMode BaseAccess()
        {
            if (!m_reg.port || !m_reg.port->m_port) return NA;
            return m_reg.access;
        }

        // False for a NoCache register even after a read, because its bytes are not kept.
        virtual bool CacheValidInternal() { return m_reg.caching != NoCache && m_reg.cacheValid; }
        // Only the flag is cleared. The old bytes and address stay in place but are not used until
        // a read or write sets them anew.
        virtual void DropCache() { m_reg.cacheValid = false; }

        // Lists the nodes whose values decide what a read returns: those for address, index,
        // offset and length, and the port. Parts given as plain numbers have no node and are left
        // out.
        virtual void ReadingChildren(std::vector<NodeBase*>& out) const
        {
            Base::ReadingChildren(out);
            for (NodeBase* n : m_reg.pAddress) out.push_back(n);
            if (m_reg.pIndex) out.push_back(m_reg.pIndex);
            if (m_reg.offset.node) out.push_back(m_reg.offset.node);
            if (m_reg.length.node) out.push_back(m_reg.length.node);
            if (m_reg.port) out.push_back(m_reg.port);
        }

        // A write goes out through the port only; the address nodes are read for it, not written.
        virtual void WritingChildren(std::vector<NodeBase*>& out) const
        {
            if (m_reg.port) out.push_back(m_reg.port);
        }

        virtual ECachingMode GetCachingMode() const
        {
            return this->Locked([&] { return m_reg.caching; });
        }

        // ---- IRegister
        virtual void Set(const uint8_t* pBuffer, int64_t Length, bool Verify = true)
        {
            (void)Verify;
            // Replaces the first Length bytes and always writes the register as a whole. Access is
            // checked before the length, as working out the length may need other nodes. A Length
            // of 0 still causes a write.
            this->Locked([&] {
                this->CheckWritable();
                int64_t len = RegLength();
                if (Length < 0 || Length > len)
                    this->Fail(GENICAM_ERR_OUT_OF_RANGE, "length " + std::to_string(Length) + " does not fit the register of " + std::to_string(len) + " bytes");
                if (Length > 0 && !pBuffer) this->Fail(GENICAM_ERR_INVALID_ARGUMENT, "null buffer");
                std::vector<uint8_t> buf;
                if (Length < len)
                {
                    // A shorter write keeps the register's remaining bytes.
                    EAccessMode m = this->Access();
                    // Where the register cannot be read, the bytes after the given ones go out as
                    // zeros: two bytes set in a write-only register of four are followed by two
                    // zeros.
                    buf = (m == RW || m == RO) ? ReadReg(false) : std::vector<uint8_t>(static_cast<size_t>(len), 0);
                }
                else
                    buf.resize(static_cast<size_t>(len));
                if (Length > 0) std::memcpy(buf.data(), pBuffer, static_cast<size_t>(Length));
                WriteReg(buf);
            });
        }

        // Reads the whole register even for a shorter Length, since the cache holds complete
        // registers, and then copies out the first bytes.
        virtual void Get(uint8_t* pBuffer, int64_t Length, bool Verify = false, bool IgnoreCache = false)
        {
            (void)Verify;
            this->Locked([&] {
                this->CheckReadable();
                int64_t len = RegLength();
                if (Length < 0 || Length > len)
                    this->Fail(GENICAM_ERR_OUT_OF_RANGE, "length " + std::to_string(Length) + " does not fit the register of " + std::to_string(len) + " bytes");
                if (Length > 0 && !pBuffer) this->Fail(GENICAM_ERR_INVALID_ARGUMENT, "null buffer");
                std::vector<uint8_t> buf = ReadReg(IgnoreCache);
                if (Length > 0) std::memcpy(pBuffer, buf.data(), static_cast<size_t>(Length));
            });
        }

        virtual int64_t GetLength()
        {
            return this->Locked([&] { return RegLength(); });
        }

        // Computed from the current values of the address nodes, so it can differ from call to
        // call and may itself cause reads.
        virtual int64_t GetAddress()
        {
            return this->Locked([&] { return RegAddress(); });
        }
    };

    // ================================================================ integers

    class IntegerBase : public NodeBase, public virtual IInteger
    {
      public:
        // Limits and increment, each given as a number or a node. Where present is false the XML
        // gives neither, and DefMin, DefMax or DefInc supplies the value.
        NumProp m_min, m_max, m_inc;
        std::vector<int64_t> m_validSet;
        bool m_hasValidSet = false;
        // Bounds set at run time through ImposeMin and ImposeMax. They start at the ends of
        // int64_t and so restrict nothing.
        int64_t m_imposedMin = INT64_MIN, m_imposedMax = INT64_MAX;
        ERepresentation m_rep = PureNumber;

        // RawGet and RawSet move the value without checking access or range. SetChecked,
        // GetChecked, EvalInt and StoreInt are built on them and add the checks they need.
        virtual int64_t RawGet(bool IgnoreCache) = 0;
        virtual void RawSet(int64_t v) = 0;
        // Used where Min, Max or Inc is not given. Kinds with a range of their own, such as
        // registers and converters, override them.
        virtual int64_t DefMin() { return INT64_MIN; }
        virtual int64_t DefMax() { return INT64_MAX; }
        virtual int64_t DefInc() { return 1; }

        virtual void Link()
        {
            NodeBase::Link();
            ReadNumProp(m_min, "Min", "pMin", false);
            ReadNumProp(m_max, "Max", "pMax", false);
            ReadNumProp(m_inc, "Inc", "pInc", false);
            if (const RawProp* p = Prop("ValidValueSet"))
            {
                m_hasValidSet = true;
                std::string s = p->value;
                // Splits the text at semicolons. Blank pieces are skipped, so "1; 2;" gives 1 and
                // 2, and the last piece, which has no semicolon after it, ends the loop.
                size_t pos = 0;
                while (pos <= s.size())
                {
                    size_t e = s.find(';', pos);
                    std::string item = Trim(s.substr(pos, e == std::string::npos ? std::string::npos : e - pos));
                    if (!item.empty())
                    {
                        bool ok = false;
                        int64_t v = ParseIntText(item, ok);
                        if (!ok) FailAt(p->line, "bad <ValidValueSet> entry '" + item + "'");
                        m_validSet.push_back(v);
                    }
                    if (e == std::string::npos) break;
                    pos = e + 1;
                }
            }
            if (const RawProp* p = Prop("Representation"))
            {
                m_rep = ParseRepresentation(p->value);
                if (m_rep == _UndefinedRepresentation) FailAt(p->line, "unknown representation '" + p->value + "'");
            }
        }

        virtual void ReadingChildren(std::vector<NodeBase*>& out) const
        {
            NodeBase::ReadingChildren(out);
            for (const NumProp* p : {&m_min, &m_max, &m_inc})
                if (p->node) out.push_back(p->node);
        }

        // The stricter limit holds: with Min 0 an imposed minimum of 10 gives 10, while one of -5
        // still gives 0. MaxI works the same way from above.
        int64_t MinI() { return std::max(m_min.present ? GetNumI(m_min) : DefMin(), m_imposedMin); }
        int64_t MaxI() { return std::min(m_max.present ? GetNumI(m_max) : DefMax(), m_imposedMax); }
        // An increment node may return zero or less; that counts as 1, which keeps CheckValue from
        // dividing by zero.
        int64_t IncI()
        {
            int64_t inc = m_inc.present ? GetNumI(m_inc) : DefInc();
            return inc <= 0 ? 1 : inc;
        }

        // Compares v with the current limits, then with the valid set or, where there is none,
        // with the increment counted from the minimum. With minimum 10 and increment 4, 18 passes
        // (8 % 4 = 0) and 19 fails (9 % 4 = 1).
        void CheckValue(int64_t v)
        {
            int64_t mn = MinI(), mx = MaxI();
            if (v < mn) Fail(GENICAM_ERR_OUT_OF_RANGE, "value " + std::to_string(v) + " is below the minimum " + std::to_string(mn));
            if (v > mx) Fail(GENICAM_ERR_OUT_OF_RANGE, "value " + std::to_string(v) + " is above the maximum " + std::to_string(mx));
            if (m_hasValidSet)
            {
                if (std::find(m_validSet.begin(), m_validSet.end(), v) == m_validSet.end())
                    Fail(GENICAM_ERR_OUT_OF_RANGE, "value " + std::to_string(v) + " is not in the set of valid values");
            }
            else
            {
                int64_t inc = IncI();
                // v is at least mn at this point, so the unsigned difference is exact even where v
                // - mn would overflow int64_t, as with a minimum of INT64_MIN.
                if (inc > 1 && (static_cast<uint64_t>(v) - static_cast<uint64_t>(mn)) % static_cast<uint64_t>(inc) != 0)
                    Fail(GENICAM_ERR_OUT_OF_RANGE, "value " + std::to_string(v) + " does not match the increment " + std::to_string(inc));
            }
        }

        // The path for writes from outside: access is always checked, the value only when Verify
        // asks for it.
        void SetChecked(int64_t v, bool Verify)
        {
            CheckWritable();
            if (Verify) CheckValue(v);
            RawSet(v);
        }

        // Verify compares the value read with the limits only. A value that misses the increment
        // or the valid set is still returned.
        int64_t GetChecked(bool Verify, bool IgnoreCache)
        {
            CheckReadable();
            int64_t v = RawGet(IgnoreCache);
            if (Verify)
            {
                int64_t mn = MinI(), mx = MaxI();
                if (v < mn || v > mx) Fail(GENICAM_ERR_OUT_OF_RANGE, "current value " + std::to_string(v) + " is out of range");
            }
            return v;
        }

        // engine
        virtual int64_t EvalInt(bool, bool IgnoreCache) { return RawGet(IgnoreCache); }
        // Called by nodes that point here through pValue. It makes no access check of its own,
        // because such a node takes this one's access into its BaseAccess and was checked on the
        // public path.
        virtual void StoreInt(int64_t v, bool Verify)
        {
            if (Verify) CheckValue(v);
            RawSet(v);
        }
        virtual int64_t EvalIntMin() { return MinI(); }
        virtual int64_t EvalIntMax() { return MaxI(); }
        virtual int64_t EvalIntInc() { return IncI(); }
        virtual std::string ValueText(bool Verify, bool IgnoreCache) { return FormatInt(GetChecked(Verify, IgnoreCache), m_rep); }
        virtual void ValueFromText(const std::string& text, bool Verify)
        {
            // The text is parsed completely before SetChecked runs, so a bad number leaves the
            // value untouched.
            int64_t v = 0;
            if (!ParseIntValue(text, v)) Fail(GENICAM_ERR_INVALID_ARGUMENT, "'" + text + "' is not an integer: give a decimal number within the signed 64-bit range, a 0x-hexadecimal one of up to 64 bits, "
                                              "an IPv4 address (such as 192.168.0.1) or a MAC address (such as 00:1A:2B:3C:4D:5E)");
            SetChecked(v, Verify);
        }

        // IInteger
        virtual void SetValue(int64_t Value, bool Verify = true)
        {
            // The interface methods take the lock and leave the work to helpers that do not lock,
            // which lets those helpers call one another.
            Locked([&] { SetChecked(Value, Verify); });
        }
        virtual IInteger& operator=(int64_t Value)
        {
            SetValue(Value, true);
            return *this;
        }
        virtual int64_t GetValue(bool Verify = false, bool IgnoreCache = false)
        {
            return Locked([&] { return GetChecked(Verify, IgnoreCache); });
        }
        virtual int64_t operator()() { return GetValue(); }
        virtual int64_t operator*() { return GetValue(); }
        virtual int64_t GetMin()
        {
            return Locked([&] { return MinI(); });
        }
        virtual int64_t GetMax()
        {
            return Locked([&] { return MaxI(); });
        }
        // Does not return noIncrement: an integer without Inc still steps by DefInc.
        virtual EIncMode GetIncMode()
        {
            return Locked([&] { return m_hasValidSet ? listIncrement : fixedIncrement; });
        }
        virtual int64_t GetInc()
        {
            return Locked([&] { return IncI(); });
        }
        // Empty when the node has no valid set. With bounded, entries outside the current limits
        // are left out, so the list can change as the limits do.
        virtual int64_autovector_t GetListOfValidValues(bool bounded = true)
        {
            return Locked([&] {
                int64_autovector_t list;
                int64_t mn = bounded ? MinI() : INT64_MIN, mx = bounded ? MaxI() : INT64_MAX;
                for (int64_t v : m_validSet)
                    if (v >= mn && v <= mx) list.push_back(v);
                return list;
            });
        }
        virtual ERepresentation GetRepresentation()
        {
            return Locked([&] { return m_rep; });
        }
        virtual gcstring GetUnit()
        {
            return Locked([&] { return gcstring(Text("Unit").c_str()); });
        }
        // Only stores the bound. The current value is not adjusted, and the next call of MinI
        // takes the bound into account.
        virtual void ImposeMin(int64_t Value)
        {
            Locked([&] { m_imposedMin = Value; });
        }
        virtual void ImposeMax(int64_t Value)
        {
            Locked([&] { m_imposedMax = Value; });
        }
    };

    /** Integer: a value of its own or one reached through pValue. */
    class IntegerNode : public IntegerBase
    {
      public:
        NodeBase* m_pValue = nullptr;
        int64_t m_value = 0;

        virtual void Link()
        {
            IntegerBase::Link();
            // With pValue a Value element is not looked at. Without it Value is required, so that
            // the node has a number from the start.
            m_pValue = OptRef("pValue");
            if (!m_pValue)
            {
                const RawProp* p = Prop("Value");
                if (!p) FailAt(m_line, "needs <Value> or <pValue>");
                bool ok = false;
                m_value = ParseIntText(Trim(p->value), ok);
                if (!ok) FailAt(p->line, "<Value> is not an integer");
            }
        }
        // IgnoreCache is passed on, because the cached bytes belong to the register at the end of
        // the pValue chain.
        virtual int64_t RawGet(bool IgnoreCache) { return m_pValue ? m_pValue->EvalInt(false, IgnoreCache) : m_value; }
        // The target is told not to verify: if verification was asked for, SetChecked has already
        // compared v with this node's limits, which default to those of the target.
        virtual void RawSet(int64_t v)
        {
            if (m_pValue)
                m_pValue->StoreInt(v, false);
            else
            {
                m_value = v;
                // An own value has no target that would announce the change, so it is done here.
                Changed(true);
            }
        }
        // Limits and increment not given here are taken from the target, so a node on a 2-byte
        // unsigned register ends at 65535 by default.
        virtual int64_t DefMin() { return m_pValue ? m_pValue->EvalIntMin() : INT64_MIN; }
        virtual int64_t DefMax() { return m_pValue ? m_pValue->EvalIntMax() : INT64_MAX; }
        virtual int64_t DefInc() { return m_pValue ? m_pValue->EvalIntInc() : 1; }
        // An own value can be read and written; otherwise the access of the target applies.
        virtual EAccessMode BaseAccess() { return m_pValue ? m_pValue->Access() : RW; }
        virtual void ReadingChildren(std::vector<NodeBase*>& out) const
        {
            IntegerBase::ReadingChildren(out);
            if (m_pValue) out.push_back(m_pValue);
        }
        virtual void WritingChildren(std::vector<NodeBase*>& out) const
        {
            if (m_pValue) out.push_back(m_pValue);
        }
    };

    /** IntReg: an integer of 1 to 8 bytes in a register. */
    class IntRegNode : public RegisterT<IntegerBase>
    {
      public:
        virtual void Link()
        {
            RegisterT<IntegerBase>::Link();
            // Only a length given as a number can be judged at load. One from a node is tested by
            // Len on each use.
            if (!m_reg.length.node && m_reg.length.i > 8) FailAt(m_line, "an integer register holds at most 8 bytes");
        }
        // The limit protects the 8-byte buffer in RawGet and the conversion to and from uint64_t.
        size_t Len()
        {
            int64_t len = RegLength();
            if (len > 8) Fail(GENICAM_ERR_OUT_OF_RANGE, "an integer register holds at most 8 bytes");
            return static_cast<size_t>(len);
        }
        virtual int64_t RawGet(bool IgnoreCache)
        {
            size_t len = Len();
            uint8_t b[8];
            ReadRegInto(b, len, IgnoreCache);
            uint64_t u = BytesToU64(b, len, m_reg.endian);
            // A signed value is extended from the register's width, so the single byte 0xFF reads
            // as -1. An unsigned 8-byte value with its top bit set comes out negative, since the
            // interface carries int64_t.
            return m_reg.sign == Signed ? SignExtend(u, static_cast<int>(len * 8)) : static_cast<int64_t>(u);
        }
        // Bytes above the register's length are cut off in the conversion. A verified value does
        // not get that far as long as the limits are those of DefMin and DefMax.
        virtual void RawSet(int64_t v)
        {
            size_t len = Len();
            std::vector<uint8_t> b(len);
            U64ToBytes(static_cast<uint64_t>(v), b.data(), len, m_reg.endian);
            WriteReg(b);
        }
        // The range follows from length and sign: two signed bytes give -32768 to 32767, two
        // unsigned ones 0 to 65535. Eight bytes are handled apart, because the shifted value would
        // not fit.
        virtual int64_t DefMin()
        {
            size_t len = Len();
            return m_reg.sign == Signed ? (len == 8 ? INT64_MIN : -(int64_t(1) << (len * 8 - 1))) : 0;
        }
        virtual int64_t DefMax()
        {
            size_t len = Len();
            if (m_reg.sign == Signed) return len == 8 ? INT64_MAX : (int64_t(1) << (len * 8 - 1)) - 1;
            // The upper half of an unsigned 8-byte range cannot be expressed in int64_t, so the
            // limit is INT64_MAX.
            return len == 8 ? INT64_MAX : static_cast<int64_t>((uint64_t(1) << (len * 8)) - 1);
        }
    };

    /** MaskedIntReg: a bit field of a register. */
    class MaskedIntRegNode : public RegisterT<IntegerBase>
    {
      public:
        int m_lsb = 0, m_msb = 0;
        // BigEndian registers number their bits from the most significant one, so there LSB has
        // the larger number: LSB 15 and MSB 8 make 15 - 8 + 1 = 8 bits. In LittleEndian LSB 4 and
        // MSB 7 make 4.
        int Width() const { return m_reg.endian == BigEndian ? m_lsb - m_msb + 1 : m_msb - m_lsb + 1; }

        virtual void Link()
        {
            RegisterT<IntegerBase>::Link();
            bool ok = true;
            int64_t lsb = 0, msb = 0;
            if (const RawProp* p = Prop("Bit"))
                lsb = msb = ParseIntText(Trim(p->value), ok);
            else
            {
                const RawProp* l = Prop("LSB");
                const RawProp* m = Prop("MSB");
                if (!l || !m) FailAt(m_line, "needs <Bit> or <LSB> and <MSB>");
                bool ok2 = true;
                lsb = ParseIntText(Trim(l->value), ok);
                msb = ParseIntText(Trim(m->value), ok2);
                ok = ok && ok2;
            }
            if (!ok) FailAt(m_line, "bad bit number");
            // The bit positions depend on the size of the register, so the length must be a plain
            // number and cannot come from a node.
            if (m_reg.length.node || m_reg.length.i > 8) FailAt(m_line, "a masked register holds at most 8 bytes");
            // Bit numbers are checked against the register before any arithmetic on them.
            int64_t bits = m_reg.length.i * 8;
            bool fits = lsb >= 0 && msb >= 0 && lsb < bits && msb < bits;
            if (fits)
            {
                m_lsb = static_cast<int>(lsb);
                m_msb = static_cast<int>(msb);
            }
            // Width is asked only when the numbers fit, because otherwise m_lsb and m_msb still
            // hold their defaults. A width of zero or less means that the ends are the wrong way
            // round for the byte order.
            if (!fits || Width() <= 0)
                FailAt(m_line, "bits " + std::to_string(lsb) + ".." + std::to_string(msb) + " do not fit the register");
        }
        // The distance of the field's lowest bit from bit 0 of the assembled integer. For a 4-byte
        // BigEndian register with LSB 15 it is 32 - 1 - 15 = 16; in LittleEndian it is LSB itself.
        int Shift() { return m_reg.endian == BigEndian ? static_cast<int>(RegLength() * 8) - 1 - m_lsb : m_lsb; }
        // The full width is handled apart, as a shift by 64 is undefined.
        uint64_t Mask() { return Width() >= 64 ? ~uint64_t(0) : (uint64_t(1) << Width()) - 1; }

        // Moves the field down to bit 0 and masks off its neighbours. A signed field is extended
        // from its own width and not from that of the register, so a 4-bit 0xF reads as -1.
        virtual int64_t RawGet(bool IgnoreCache)
        {
            size_t len = static_cast<size_t>(RegLength());
            std::vector<uint8_t> b = ReadReg(IgnoreCache);
            uint64_t u = (BytesToU64(b.data(), len, m_reg.endian) >> Shift()) & Mask();
            return m_reg.sign == Signed ? SignExtend(u, Width()) : static_cast<int64_t>(u);
        }
        // Reads, changes and writes back, so that the neighbouring fields keep their bits. With
        // LSB 4 and MSB 7 in a LittleEndian byte holding 0xAB, the value 5 gives the mask 0xF0 and
        // writes 0x0B | 0x50 = 0x5B.
        virtual void RawSet(int64_t v)
        {
            size_t len = static_cast<size_t>(RegLength());
            EAccessMode m = m_reg.access;
            // The old bytes may come from the cache. A write-only register offers none, so the
            // bits outside the field go out as 0.
            std::vector<uint8_t> b = (m == RW || m == RO) ? ReadReg(false) : std::vector<uint8_t>(len, 0);
            uint64_t u = BytesToU64(b.data(), len, m_reg.endian);
            uint64_t mask = Mask() << Shift();
            // The mask is applied to the new value too, so bits of v beyond the field's width
            // cannot spill into a neighbour.
            u = (u & ~mask) | ((static_cast<uint64_t>(v) << Shift()) & mask);
            U64ToBytes(u, b.data(), len, m_reg.endian);
            WriteReg(b);
        }
        virtual int64_t DefMin() { return m_reg.sign == Signed ? (Width() >= 64 ? INT64_MIN : -(int64_t(1) << (Width() - 1))) : 0; }
        virtual int64_t DefMax()
        {
            if (m_reg.sign == Signed) return Width() >= 64 ? INT64_MAX : (int64_t(1) << (Width() - 1)) - 1;
            // An unsigned field of 64 bits reaches past int64_t and is capped; at 63 bits the mask
            // equals INT64_MAX anyway.
            return Width() >= 63 ? INT64_MAX : static_cast<int64_t>(Mask());
        }
    };

    // ================================================================ formulas

    Formula ParseFormulaAt(const RawProp& p, const std::string& node, const std::vector<std::string>& declared);

    /** Variables (pVariable, Constant, Expression) of SwissKnife and Converter nodes. */
    struct FormulaVars
    {
        // The nodes are not owned here, and Lookup asks them for their current value on each
        // evaluation.
        std::vector<std::pair<std::string, NodeBase*>> vars;
        std::vector<std::pair<std::string, double>> constants;
        std::vector<std::pair<std::string, std::unique_ptr<Formula>>> expressions;
        std::vector<std::string> names; // every declared name, for the formulas' parser

        void Link(NodeBase& self, const std::vector<RawProp>& props, NodeBase* (NodeBase::*)(const RawProp&) const,
                  const std::function<NodeBase*(const RawProp&)>& ref)
        {
            // The names are gathered in a pass of their own, because an Expression may use a name
            // declared after it, and a variable called E or PI must be known before the text is
            // parsed.
            for (const auto& p : props)
                if (p.name == "pVariable" || p.name == "Constant" || p.name == "Expression") names.push_back(p.Attr("Name"));
            for (const auto& p : props)
            {
                if (p.name == "pVariable") vars.emplace_back(p.Attr("Name"), ref(p));
                else if (p.name == "Constant")
                {
                    bool ok = false;
                    double d = ParseFloatText(Trim(p.value), ok);
                    if (!ok) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "XML line " + std::to_string(p.line) + ": bad <Constant>");
                    constants.emplace_back(p.Attr("Name"), d);
                }
                else if (p.name == "Expression")
                {
                    auto f = std::make_unique<Formula>(ParseFormulaAt(p, self.Name(), names));
                    expressions.emplace_back(p.Attr("Name"), std::move(f));
                }
            }
        }

        // Searches variables, then constants, then expressions, so an earlier group hides a later
        // one with the same name. Returns false for an unknown name and leaves out unchanged.
        template <typename T> bool Lookup(const std::string& name, T& out, bool isFloat, int depth = 0) const
        {
            for (const auto& v : vars)
                if (v.first == name)
                {
                    if constexpr (std::is_same_v<T, double>)
                        out = v.second->EvalFloat(false, false);
                    else
                        out = v.second->EvalInt(false, false);
                    return true;
                }
            for (const auto& c : constants)
                if (c.first == name)
                {
                    // an integer formula takes the constant saturated to 64 bits, never through a
                    // double that cannot hold the largest of them
                    if constexpr (std::is_same_v<T, double>)
                        out = isFloat ? c.second : static_cast<double>(SaturateToInt64(c.second));
                    else
                        out = static_cast<T>(SaturateToInt64(c.second));
                    return true;
                }
            for (const auto& e : expressions)
                if (e.first == name)
                {
                    // An expression used inside another raises depth by one. Two that use each
                    // other would recurse without end, so the chain is cut off with an error.
                    if (depth > 32) GC_THROW(GENICAM_ERR_RUN_TIME, "Expressions refer to each other in a loop");
                    out = Eval<T>(*e.second, nullptr, depth + 1);
                    return true;
                }
            return false;
        }

        // Evaluates f in the arithmetic of T. extra is asked before the declared names, which is
        // how a converter supplies FROM and TO. A name that neither knows throws.
        template <typename T> T Eval(const Formula& f, const std::function<bool(const std::string&, T&)>* extra, int depth = 0) const
        {
            auto resolve = [&](const std::string& name) -> T {
                T v{};
                if (extra && (*extra)(name, v)) return v;
                if (Lookup<T>(name, v, std::is_same_v<T, double>, depth)) return v;
                GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "Formula '" + f.Text() + "' uses the unknown variable '" + name + "'");
            };
            if constexpr (std::is_same_v<T, double>)
                return f.EvalFloat(resolve);
            else
                return f.EvalInt(resolve);
        }

        // Constants and expressions are not nodes; what an expression reads is already listed
        // among the variables.
        void Children(std::vector<NodeBase*>& out) const
        {
            for (const auto& v : vars) out.push_back(v.second);
        }

        /** Every variable of the formula must be known (checked at load). */
        void CheckKnown(const Formula& f, const std::vector<std::string>& extra, NodeBase& self, int line) const
        {
            for (const auto& name : f.Variables())
            {
                // extra lists the names that are supplied only at evaluation, such as FROM and TO,
                // and so have no declaration to be found.
                bool known = std::find(extra.begin(), extra.end(), name) != extra.end();
                for (const auto& v : vars) known = known || v.first == name;
                for (const auto& c : constants) known = known || c.first == name;
                for (const auto& e : expressions) known = known || e.first == name;
                if (!known)
                    GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "XML line " + std::to_string(line) + ": node '" + self.Name() +
                                                               "': formula uses the unknown variable '" + name + "'");
            }
        }
    };

    // The parser knows only the formula's text, so its message is extended here with the node's
    // name and the place in the XML.
    Formula ParseFormulaAt(const RawProp& p, const std::string& node, const std::vector<std::string>& declared)
    {
        Formula f;
        try
        {
            f.Parse(p.value, declared);
        }
        catch (const Corvantis::Exception& e)
        {
            GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "XML line " + std::to_string(p.line) + ": node '" + node + "': " + e.GetErrorMessage());
        }
        return f;
    }

    /**
     * A formula's last value, kept until a node it reads changes (the map drops it
     * then, as it drops register caches). It is kept only when every node read
     * holds its own value cached: a value read straight from the device each time
     * is read again next time.
     */
    template <typename T> struct FormulaCache
    {
        bool valid = false;
        T value{};

        // Returns the kept value while it is valid, without reading any node. With IgnoreCache the
        // value is computed anew, and the result still replaces the kept one for later calls.
        template <typename F> T Get(NodeBase& node, bool IgnoreCache, F&& compute)
        {
            if (valid && !IgnoreCache) return value;
            T v = compute();
            value = v;
            // Asked after compute, because reading the nodes is what fills their caches. The
            // qualified name calls NodeBase's own version without virtual dispatch.
            valid = node.NodeBase::CacheValidInternal();
            return v;
        }
    };

    // A read-only value computed from other nodes. Base supplies the number interface and T the
    // arithmetic: IntSwissKnifeNode uses int64_t and SwissKnifeNode double.
    template <class Base, typename T> class SwissKnifeT : public Base
    {
      public:
        FormulaVars m_vars;
        Formula m_formula;
        FormulaCache<T> m_cache;

        // Called after the base class has been linked. The variables come first, since parsing
        // needs the declared names and CheckKnown the complete lists.
        void LinkKnife()
        {
            m_vars.Link(*this, this->Props(), nullptr, [this](const RawProp& p) { return this->Ref(p); });
            const RawProp* f = this->Prop("Formula");
            if (!f) this->FailAt(this->m_line, "needs <Formula>");
            m_formula = ParseFormulaAt(*f, this->m_name, m_vars.names);
            m_vars.CheckKnown(m_formula, {}, *this, f->line);
        }
        T Compute(bool IgnoreCache)
        {
            return m_cache.Get(*this, IgnoreCache, [&] { return m_vars.Eval<T>(m_formula, nullptr); });
        }
        virtual void DropCache()
        {
            m_cache.valid = false;
            Base::DropCache();
        }
        // The formula may need any of its variables, so a single unreadable one makes the node NA.
        // A formula without variables is RO.
        virtual EAccessMode BaseAccess()
        {
            for (const auto& v : m_vars.vars)
            {
                EAccessMode m = v.second->Access();
                if (m != RO && m != RW) return NA;
            }
            return RO;
        }
        virtual void ReadingChildren(std::vector<NodeBase*>& out) const
        {
            Base::ReadingChildren(out);
            m_vars.Children(out);
        }
    };

    class IntSwissKnifeNode : public SwissKnifeT<IntegerBase, int64_t>
    {
      public:
        virtual void Link()
        {
            IntegerBase::Link();
            LinkKnife();
        }
        virtual int64_t RawGet(bool IgnoreCache) { return Compute(IgnoreCache); }
        // BaseAccess offers no more than RO. A store that arrives through StoreInt, which makes no
        // access check, is refused here.
        virtual void RawSet(int64_t) { Fail(GENICAM_ERR_ACCESS, "an IntSwissKnife is read-only"); }
    };

    // Presents another node's value in converted form. m_from turns the target's value, called TO,
    // into this node's value, and m_to turns this node's value, called FROM, into what the target
    // stores. With FormulaTo "FROM * 10" and FormulaFrom "TO / 10" in doubles, setting 2.5 stores
    // 25, which reads back as 2.5.
    template <class Base, typename T> class ConverterT : public Base
    {
      public:
        FormulaVars m_vars;
        Formula m_to, m_from;
        NodeBase* m_pValue = nullptr;
        ESlope m_slope = Automatic;
        FormulaCache<T> m_cache;

        // Both formulas and pValue are required, so the later methods use m_pValue without testing
        // it for null.
        void LinkConverter()
        {
            m_vars.Link(*this, this->Props(), nullptr, [this](const RawProp& p) { return this->Ref(p); });
            const RawProp* to = this->Prop("FormulaTo");
            const RawProp* from = this->Prop("FormulaFrom");
            if (!to || !from) this->FailAt(this->m_line, "needs <FormulaTo> and <FormulaFrom>");
            m_to = ParseFormulaAt(*to, this->m_name, m_vars.names);
            m_from = ParseFormulaAt(*from, this->m_name, m_vars.names);
            m_vars.CheckKnown(m_to, {"FROM", "TO"}, *this, to->line);
            m_vars.CheckKnown(m_from, {"FROM", "TO"}, *this, from->line);
            const RawProp* pv = this->Prop("pValue");
            if (!pv) this->FailAt(this->m_line, "needs <pValue>");
            m_pValue = this->Ref(*pv);
            std::string s = this->Text("Slope", "Automatic");
            // Any other text counts as Automatic, where Limits finds the direction by comparing
            // the converted ends.
            m_slope = s == "Increasing" ? Increasing : s == "Decreasing" ? Decreasing : s == "Varying" ? Varying : Automatic;
        }

        static T Value(NodeBase* n)
        {
            if constexpr (std::is_same_v<T, double>)
                return n->EvalFloat(false, false);
            else
                return n->EvalInt(false, false);
        }

        T From(T to)
        {
            std::function<bool(const std::string&, T&)> extra = [&](const std::string& name, T& v) {
                // The comma expression assigns the value and then returns true, which tells Eval
                // that the name is settled.
                if (name == "TO") return v = to, true;
                return false;
            };
            return m_vars.Eval<T>(m_from, &extra);
        }

        // IgnoreCache acts twice: it bypasses the converted value kept here and is passed on to
        // the target, so that the device is asked again.
        T ConvertedValue(bool IgnoreCache)
        {
            return m_cache.Get(*this, IgnoreCache, [&] {
                T to;
                if constexpr (std::is_same_v<T, double>)
                    to = m_pValue->EvalFloat(false, IgnoreCache);
                else
                    to = m_pValue->EvalInt(false, IgnoreCache);
                return From(to);
            });
        }
        virtual void DropCache()
        {
            m_cache.valid = false;
            Base::DropCache();
        }

        // The target stores without verifying. A range check that was asked for has already been
        // made on the unconverted value against this node's own limits, which by default derive
        // from the target's.
        void Store(T from)
        {
            std::function<bool(const std::string&, T&)> extra = [&](const std::string& name, T& v) {
                if (name == "FROM") return v = from, true;
                return false;
            };
            T to = m_vars.Eval<T>(m_to, &extra);
            if constexpr (std::is_same_v<T, double>)
                m_pValue->StoreFloat(to, false);
            else
                m_pValue->StoreInt(to, false);
        }

        // Converts the two ends of the target's range; values between them are not looked at. A
        // falling formula turns the ends round: with "100 - TO" and a target range of 0 to 30 they
        // become 100 and 70 and are swapped to 70 and 100.
        std::pair<T, T> Limits()
        {
            T a, b;
            if constexpr (std::is_same_v<T, double>)
            {
                a = From(m_pValue->EvalFloatMin());
                b = From(m_pValue->EvalFloatMax());
            }
            else
            {
                a = From(m_pValue->EvalIntMin());
                b = From(m_pValue->EvalIntMax());
            }
            // Decreasing swaps without comparing and Increasing keeps the order as it is; for the
            // other slopes the converted values decide.
            if (m_slope == Decreasing || (m_slope != Increasing && b < a)) std::swap(a, b);
            return {a, b};
        }

        // Reading needs the target readable and writing needs it writable, so its access is taken
        // over as it is.
        virtual EAccessMode BaseAccess() { return m_pValue->Access(); }
        virtual void ReadingChildren(std::vector<NodeBase*>& out) const
        {
            Base::ReadingChildren(out);
            out.push_back(m_pValue);
            m_vars.Children(out);
        }
        virtual void WritingChildren(std::vector<NodeBase*>& out) const { out.push_back(m_pValue); }
    };

    class IntConverterNode : public ConverterT<IntegerBase, int64_t>
    {
      public:
        virtual void Link()
        {
            IntegerBase::Link();
            LinkConverter();
        }
        virtual int64_t RawGet(bool IgnoreCache) { return ConvertedValue(IgnoreCache); }
        virtual void RawSet(int64_t v) { Store(v); }
        // Used where the node gives no Min of its own. The target's current limits are converted
        // on each call, so the range follows when they move.
        virtual int64_t DefMin() { return Limits().first; }
        virtual int64_t DefMax() { return Limits().second; }
    };

    // ================================================================ floats

    class FloatBase : public NodeBase, public virtual IFloat
    {
      public:
        NumProp m_min, m_max, m_inc;
        std::vector<double> m_validSet;
        bool m_hasValidSet = false;
        // The largest finite doubles of either sign, so no finite value is restricted until a
        // bound is imposed.
        double m_imposedMin = -std::numeric_limits<double>::max(), m_imposedMax = std::numeric_limits<double>::max();
        ERepresentation m_rep = PureNumber;
        EDisplayNotation m_notation = fnAutomatic;
        int64_t m_precision = 6;

        // As in IntegerBase, RawGet and RawSet check nothing; access and range belong to the
        // methods built on them.
        virtual double RawGet(bool IgnoreCache) = 0;
        virtual void RawSet(double v) = 0;
        virtual double DefMin() { return -std::numeric_limits<double>::max(); }
        virtual double DefMax() { return std::numeric_limits<double>::max(); }

        virtual void Link()
        {
            NodeBase::Link();
            ReadNumProp(m_min, "Min", "pMin", true);
            ReadNumProp(m_max, "Max", "pMax", true);
            ReadNumProp(m_inc, "Inc", "pInc", true);
            if (const RawProp* p = Prop("ValidValueSet"))
            {
                m_hasValidSet = true;
                size_t pos = 0;
                const std::string& s = p->value;
                while (pos <= s.size())
                {
                    size_t e = s.find(';', pos);
                    std::string item = Trim(s.substr(pos, e == std::string::npos ? std::string::npos : e - pos));
                    if (!item.empty())
                    {
                        bool ok = false;
                        double v = ParseFloatText(item, ok);
                        if (!ok) FailAt(p->line, "bad <ValidValueSet> entry '" + item + "'");
                        m_validSet.push_back(v);
                    }
                    if (e == std::string::npos) break;
                    pos = e + 1;
                }
            }
            if (const RawProp* p = Prop("Representation"))
            {
                m_rep = ParseRepresentation(p->value);
                if (m_rep == _UndefinedRepresentation) FailAt(p->line, "unknown representation '" + p->value + "'");
            }
            std::string dn = Text("DisplayNotation", "Automatic");
            // An unknown notation falls back to automatic, whereas an unknown representation is a
            // load error.
            m_notation = dn == "Fixed" ? fnFixed : dn == "Scientific" ? fnScientific : fnAutomatic;
            if (const RawProp* p = Prop("DisplayPrecision"))
            {
                bool ok = false;
                m_precision = ParseIntText(Trim(p->value), ok);
                if (!ok || m_precision < 0 || m_precision > 60) FailAt(p->line, "bad <DisplayPrecision>");
            }
        }

        virtual void ReadingChildren(std::vector<NodeBase*>& out) const
        {
            NodeBase::ReadingChildren(out);
            for (const NumProp* p : {&m_min, &m_max, &m_inc})
                if (p->node) out.push_back(p->node);
        }

        // An imposed bound can only narrow the range, as in IntegerBase.
        double MinF() { return std::max(m_min.present ? GetNumF(m_min) : DefMin(), m_imposedMin); }
        double MaxF() { return std::min(m_max.present ? GetNumF(m_max) : DefMax(), m_imposedMax); }

        void CheckValue(double v)
        {
            // A NaN compares false with both limits and would pass them, so it is refused first.
            if (std::isnan(v)) Fail(GENICAM_ERR_OUT_OF_RANGE, "value is not a number");
            double mn = MinF(), mx = MaxF();
            if (v < mn) Fail(GENICAM_ERR_OUT_OF_RANGE, "value " + ShortestFloat(v) + " is below the minimum " + ShortestFloat(mn));
            if (v > mx) Fail(GENICAM_ERR_OUT_OF_RANGE, "value " + ShortestFloat(v) + " is above the maximum " + ShortestFloat(mx));
            if (m_hasValidSet)
            {
                bool found = false;
                // Decimal fractions are seldom exact in binary, so a difference of up to 1e-9
                // counts as a match. For entries larger than 1 in size it is scaled by the entry;
                // for smaller ones it is absolute.
                for (double d : m_validSet) found = found || std::fabs(d - v) <= 1e-9 * std::max(1.0, std::fabs(d));
                if (!found) Fail(GENICAM_ERR_OUT_OF_RANGE, "value " + ShortestFloat(v) + " is not in the set of valid values");
            }
            else if (m_inc.present)
            {
                double inc = GetNumF(m_inc);
                // Zero or less, as an increment node may return, means that no steps are checked;
                // it also keeps the division below defined.
                if (inc > 0)
                {
                    // The distance from the minimum must be a whole number of steps, up to
                    // rounding. With minimum 0 and increment 0.1, the value 0.3 gives
                    // 2.9999999999999996 steps and passes, while 0.35 gives about 3.5 and fails.
                    double steps = (v - mn) / inc;
                    if (std::fabs(steps - std::round(steps)) > 1e-6)
                        Fail(GENICAM_ERR_OUT_OF_RANGE, "value " + ShortestFloat(v) + " does not match the increment " + ShortestFloat(inc));
                }
            }
        }

        void SetChecked(double v, bool Verify)
        {
            CheckWritable();
            if (Verify) CheckValue(v);
            RawSet(v);
        }

        double GetChecked(bool Verify, bool IgnoreCache)
        {
            CheckReadable();
            double v = RawGet(IgnoreCache);
            // The limits are worked out only with Verify, which spares a plain read the nodes
            // behind them.
            if (Verify && (v < MinF() || v > MaxF())) Fail(GENICAM_ERR_OUT_OF_RANGE, "current value " + ShortestFloat(v) + " is out of range");
            return v;
        }

        virtual double EvalFloat(bool, bool IgnoreCache) { return RawGet(IgnoreCache); }
        // Integer callers get the value truncated towards zero and saturated, so 2.9 becomes 2.
        virtual int64_t EvalInt(bool Verify, bool IgnoreCache) { return SaturateToInt64(EvalFloat(Verify, IgnoreCache)); }
        virtual void StoreFloat(double v, bool Verify)
        {
            if (Verify) CheckValue(v);
            RawSet(v);
        }
        // Integers above 2^53 in size may be rounded to the nearest double before they are stored.
        virtual void StoreInt(int64_t v, bool Verify) { StoreFloat(static_cast<double>(v), Verify); }
        virtual double EvalFloatMin() { return MinF(); }
        virtual double EvalFloatMax() { return MaxF(); }
        // Saturating maps the default limits of a double to the ends of int64_t, so an integer
        // node on top of this one sees the full range and not an undefined cast.
        virtual int64_t EvalIntMin() { return SaturateToInt64(MinF()); }
        virtual int64_t EvalIntMax() { return SaturateToInt64(MaxF()); }

        virtual std::string ValueText(bool Verify, bool IgnoreCache)
        {
            double v = GetChecked(Verify, IgnoreCache);
            // The letter tells FormatFloat which notation to use. The precision fits an int
            // because Link limits it to 60.
            return FormatFloat(v, m_notation == fnFixed ? 'f' : m_notation == fnScientific ? 'e' : 'g', static_cast<int>(m_precision));
        }
        virtual void ValueFromText(const std::string& text, bool Verify)
        {
            double v = 0;
            if (!ParseFloatValue(text, v)) Fail(GENICAM_ERR_INVALID_ARGUMENT, "'" + text + "' is not a floating-point number within the double range");
            SetChecked(v, Verify);
        }

        // IFloat
        virtual void SetValue(double Value, bool Verify = true)
        {
            Locked([&] { SetChecked(Value, Verify); });
        }
        virtual IFloat& operator=(double Value)
        {
            SetValue(Value, true);
            return *this;
        }
        virtual double GetValue(bool Verify = false, bool IgnoreCache = false)
        {
            return Locked([&] { return GetChecked(Verify, IgnoreCache); });
        }
        virtual double operator()() { return GetValue(); }
        virtual double operator*() { return GetValue(); }
        virtual double GetMin()
        {
            return Locked([&] { return MinF(); });
        }
        virtual double GetMax()
        {
            return Locked([&] { return MaxF(); });
        }
        virtual bool HasInc()
        {
            return Locked([&] { return m_inc.present; });
        }
        // A float, unlike an integer, can be without an increment. Where a valid set and Inc are
        // both given the set wins, just as in CheckValue.
        virtual EIncMode GetIncMode()
        {
            return Locked([&] { return m_hasValidSet ? listIncrement : (m_inc.present ? fixedIncrement : noIncrement); });
        }
        virtual double GetInc()
        {
            return Locked([&] {
                // There is no default step to return, so callers ask HasInc or GetIncMode first.
                if (!m_inc.present) Fail(GENICAM_ERR_ACCESS, "has no increment");
                return GetNumF(m_inc);
            });
        }
        virtual double_autovector_t GetListOfValidValues(bool bounded = true)
        {
            return Locked([&] {
                double_autovector_t list;
                // Infinite bounds let the whole set through when the limits are not to be applied.
                double mn = bounded ? MinF() : -std::numeric_limits<double>::infinity();
                double mx = bounded ? MaxF() : std::numeric_limits<double>::infinity();
                for (double v : m_validSet)
                    if (v >= mn && v <= mx) list.push_back(v);
                return list;
            });
        }
        virtual ERepresentation GetRepresentation()
        {
            return Locked([&] { return m_rep; });
        }
        virtual gcstring GetUnit() const
        {
            return Locked([&] { return gcstring(Text("Unit").c_str()); });
        }
        virtual EDisplayNotation GetDisplayNotation() const
        {
            return Locked([&] { return m_notation; });
        }
        virtual int64_t GetDisplayPrecision() const
        {
            return Locked([&] { return m_precision; });
        }
        // Takes effect the next time MinF is evaluated; the current value stays as it is, even if
        // it lies below the bound.
        virtual void ImposeMin(double Value)
        {
            Locked([&] { m_imposedMin = Value; });
        }
        virtual void ImposeMax(double Value)
        {
            Locked([&] { m_imposedMax = Value; });
        }
    };

    class FloatNode : public FloatBase
    {
      public:
        NodeBase* m_pValue = nullptr;
        double m_value = 0;

        virtual void Link()
        {
            FloatBase::Link();
            // A target takes the place of Value, which is required only when there is none.
            m_pValue = OptRef("pValue");
            if (!m_pValue)
            {
                const RawProp* p = Prop("Value");
                if (!p) FailAt(m_line, "needs <Value> or <pValue>");
                bool ok = false;
                m_value = ParseFloatText(Trim(p->value), ok);
                if (!ok) FailAt(p->line, "<Value> is not a number");
            }
        }
        virtual double RawGet(bool IgnoreCache) { return m_pValue ? m_pValue->EvalFloat(false, IgnoreCache) : m_value; }
        // An own value is changed here and announced through Changed. A target is left to do both
        // itself, and is told not to verify again.
        virtual void RawSet(double v)
        {
            if (m_pValue)
                m_pValue->StoreFloat(v, false);
            else
            {
                m_value = v;
                Changed(true);
            }
        }
        // The qualified name reaches the wide default of FloatBase; an unqualified call would come
        // back to this method without end.
        virtual double DefMin() { return m_pValue ? m_pValue->EvalFloatMin() : FloatBase::DefMin(); }
        virtual double DefMax() { return m_pValue ? m_pValue->EvalFloatMax() : FloatBase::DefMax(); }
        virtual EAccessMode BaseAccess() { return m_pValue ? m_pValue->Access() : RW; }
        virtual void ReadingChildren(std::vector<NodeBase*>& out) const
        {
            FloatBase::ReadingChildren(out);
            if (m_pValue) out.push_back(m_pValue);
        }
        virtual void WritingChildren(std::vector<NodeBase*>& out) const
        {
            if (m_pValue) out.push_back(m_pValue);
        }
    };

    class FloatRegNode : public RegisterT<FloatBase>
    {
      public:
        virtual void Link()
        {
            RegisterT<FloatBase>::Link();
            // The length decides between float and double, so it has to be a plain number known at
            // load; a length node is refused.
            if (m_reg.length.node || (m_reg.length.i != 4 && m_reg.length.i != 8)) FailAt(m_line, "a float register is 4 or 8 bytes long");
        }
        // A 4-byte register holds a float: a larger value would be stored as infinity.
        virtual double DefMin() { return RegLength() == 4 ? -std::numeric_limits<float>::max() : FloatBase::DefMin(); }
        virtual double DefMax() { return RegLength() == 4 ? std::numeric_limits<float>::max() : FloatBase::DefMax(); }
        virtual double RawGet(bool IgnoreCache)
        {
            size_t len = static_cast<size_t>(RegLength());
            if (len != 4 && len != 8) Fail(GENICAM_ERR_OUT_OF_RANGE, "a float register is 4 or 8 bytes long");
            uint8_t b[8];
            ReadRegInto(b, len, IgnoreCache);
            // The bits are put in numeric order first, so the byte order of the register does not
            // matter afterwards. They are then copied into a float or double with memcpy, since a
            // cast would convert the integer's value and not reinterpret its bits.
            uint64_t u = BytesToU64(b, len, m_reg.endian);
            if (len == 4)
            {
                uint32_t u32 = static_cast<uint32_t>(u);
                float f;
                std::memcpy(&f, &u32, 4);
                return f;
            }
            double d;
            std::memcpy(&d, &u, 8);
            return d;
        }
        virtual void RawSet(double v)
        {
            size_t len = static_cast<size_t>(RegLength());
            std::vector<uint8_t> b(len);
            uint64_t u;
            if (len == 4)
            {
                // Narrowing rounds to the nearest float, so 0.1 reads back as 0.10000000149011612.
                float f = static_cast<float>(v);
                uint32_t u32;
                std::memcpy(&u32, &f, 4);
                u = u32;
            }
            else
                std::memcpy(&u, &v, 8);
            U64ToBytes(u, b.data(), len, m_reg.endian);
            WriteReg(b);
        }
    };

    class SwissKnifeNode : public SwissKnifeT<FloatBase, double>
    {
      public:
        virtual void Link()
        {
            FloatBase::Link();
            LinkKnife();
        }
        virtual double RawGet(bool IgnoreCache) { return Compute(IgnoreCache); }
        // As with IntSwissKnife, a store that comes past the access check through StoreFloat or
        // StoreInt ends here.
        virtual void RawSet(double) { Fail(GENICAM_ERR_ACCESS, "a SwissKnife is read-only"); }
    };

    class ConverterNode : public ConverterT<FloatBase, double>
    {
      public:
        virtual void Link()
        {
            FloatBase::Link();
            LinkConverter();
        }
        virtual double RawGet(bool IgnoreCache) { return ConvertedValue(IgnoreCache); }
        virtual void RawSet(double v) { Store(v); }
        virtual double DefMin() { return Limits().first; }
        virtual double DefMax() { return Limits().second; }
    };

    // ================================================================ boolean, command, string

    /** The Value / pValue source shared by Boolean, Command, Enumeration and String. */
    struct ValueSource
    {
        // When pValue is set it is the source and value is not consulted; otherwise value holds
        // the number itself.
        NodeBase* pValue = nullptr;
        int64_t value = 0;
        bool hasValue = false;
    };

    class BooleanNode : public NodeBase, public virtual IBoolean
    {
      public:
        ValueSource m_src;
        int64_t m_on = 1, m_off = 0;

        virtual void Link()
        {
            NodeBase::Link();
            m_src.pValue = OptRef("pValue");
            bool ok = true;
            if (!m_src.pValue)
            {
                const RawProp* p = Prop("Value");
                if (!p) FailAt(m_line, "needs <Value> or <pValue>");
                std::string v = Trim(p->value);
                m_src.value = v == "true" ? 1 : v == "false" ? 0 : ParseIntText(v, ok);
                if (!ok) FailAt(p->line, "bad <Value>");
            }
            if (const RawProp* p = Prop("OnValue")) m_on = ParseIntText(Trim(p->value), ok);
            if (const RawProp* p = Prop("OffValue")) m_off = ParseIntText(Trim(p->value), ok);
            // Equal values are refused because Decode could not tell the two states apart.
            if (!ok || m_on == m_off) FailAt(m_line, "bad <OnValue>/<OffValue>");
        }
        // The number as it is stored, before Decode compares it with the on and off values.
        int64_t Raw(bool IgnoreCache) { return m_src.pValue ? m_src.pValue->EvalInt(false, IgnoreCache) : m_src.value; }
        // A number that is neither of the two is an error and is not taken for true: with on 1 and
        // off 0, a device answer of 2 throws.
        bool Decode(int64_t v)
        {
            if (v == m_on) return true;
            if (v == m_off) return false;
            Fail(GENICAM_ERR_OUT_OF_RANGE, "value " + std::to_string(v) + " is neither the on nor the off value");
        }
        // Writes the configured on or off number, which need not be 1 or 0.
        void Store(bool b)
        {
            int64_t v = b ? m_on : m_off;
            if (m_src.pValue)
                m_src.pValue->StoreInt(v, false);
            else
            {
                m_src.value = v;
                Changed(true);
            }
        }
        virtual EAccessMode BaseAccess() { return m_src.pValue ? m_src.pValue->Access() : RW; }
        virtual void ReadingChildren(std::vector<NodeBase*>& out) const
        {
            NodeBase::ReadingChildren(out);
            if (m_src.pValue) out.push_back(m_src.pValue);
        }
        virtual void WritingChildren(std::vector<NodeBase*>& out) const
        {
            if (m_src.pValue) out.push_back(m_src.pValue);
        }
        // Formulas and other nodes see 1 or 0 whatever the on and off values are: with OnValue 5,
        // a stored 5 evaluates to 1.
        virtual int64_t EvalInt(bool, bool IgnoreCache) { return Decode(Raw(IgnoreCache)) ? 1 : 0; }
        // Any number but zero means true, and Store translates it into the on value.
        virtual void StoreInt(int64_t v, bool) { Store(v != 0); }
        virtual std::string ValueText(bool, bool IgnoreCache)
        {
            CheckReadable();
            return Decode(Raw(IgnoreCache)) ? "1" : "0";
        }
        virtual void ValueFromText(const std::string& text, bool)
        {
            // Case and surrounding blanks do not matter; a text other than these four is refused.
            const std::string t = Ascii::Lower(Trim(text));
            if (t == "1" || t == "true") Store(true);
            else if (t == "0" || t == "false") Store(false);
            else Fail(GENICAM_ERR_INVALID_ARGUMENT, "'" + text + "' is not a boolean");
        }
        virtual void SetValue(bool Value, bool Verify = true)
        {
            (void)Verify;
            Locked([&] {
                CheckWritable();
                Store(Value);
            });
        }
        virtual void operator=(bool Value) { SetValue(Value, true); }
        virtual bool GetValue(bool Verify = false, bool IgnoreCache = false) const
        {
            (void)Verify;
            // The interface method is const, while the helpers are not, because reading can fill
            // caches further down; hence the cast.
            BooleanNode* self = const_cast<BooleanNode*>(this);
            return Locked([&] {
                self->CheckReadable();
                return self->Decode(self->Raw(IgnoreCache));
            });
        }
    };

    class CommandNode : public NodeBase, public virtual ICommand
    {
      public:
        ValueSource m_src;
        NumProp m_cmd;

        virtual void Link()
        {
            NodeBase::Link();
            m_src.pValue = OptRef("pValue");
            if (!m_src.pValue && !Prop("Value")) FailAt(m_line, "needs <Value> or <pValue>");
            ReadNumProp(m_cmd, "CommandValue", "pCommandValue", false);
            // Without a command value in the XML, 1 is used.
            if (!m_cmd.present) m_cmd.i = 1;
        }
        virtual EAccessMode BaseAccess() { return m_src.pValue ? m_src.pValue->Access() : RW; }
        virtual void ReadingChildren(std::vector<NodeBase*>& out) const
        {
            NodeBase::ReadingChildren(out);
            if (m_src.pValue) out.push_back(m_src.pValue);
            if (m_cmd.node) out.push_back(m_cmd.node);
        }
        virtual void WritingChildren(std::vector<NodeBase*>& out) const
        {
            if (m_src.pValue) out.push_back(m_src.pValue);
        }
        virtual void Execute(bool Verify = true)
        {
            (void)Verify;
            Locked([&] {
                CheckWritable();
                // The command value is looked up at the moment of execution, because a
                // pCommandValue node can change. Without a target nothing is written and only
                // Changed is called.
                if (m_src.pValue)
                    m_src.pValue->StoreInt(GetNumI(m_cmd), false);
                else
                    Changed(true);
            });
        }
        virtual void operator()() { Execute(true); }
        // The command counts as done once the target no longer holds the command value: with
        // command value 1, reading 1 means busy and reading 0 means done. Without a target it is
        // done at once.
        virtual bool IsDone(bool Verify = true)
        {
            (void)Verify;
            return Locked([&] {
                if (!m_src.pValue) return true;
                EAccessMode m = m_src.pValue->Access();
                // A target that cannot be read could never show the end of the command, so it is
                // reported as done and a caller that polls does not wait for ever.
                if (m != RO && m != RW) return true;
                // The second argument bypasses the cache, which after Execute may hold the very
                // value just written and would make the command look busy.
                return m_src.pValue->EvalInt(false, true) != GetNumI(m_cmd);
            });
        }
    };

    class StringBase : public NodeBase, public virtual IString
    {
      public:
        // RawGet and RawSet check neither access nor length. MaxLen is in bytes, as SetChecked
        // compares it with std::string::size.
        virtual std::string RawGet(bool IgnoreCache) = 0;
        virtual void RawSet(const std::string& v) = 0;
        virtual int64_t MaxLen() = 0;
        /** The value as GetValue returns it; kinds that hold the text make it without a copy in between. */
        virtual gcstring RawGetText(bool IgnoreCache) { return gcstring(RawGet(IgnoreCache).c_str()); }

        void SetChecked(const std::string& v, bool Verify)
        {
            (void)Verify;
            CheckWritable();
            // The length is checked even when Verify is false, so a text that is too long is
            // refused and not shortened on this path.
            if (static_cast<int64_t>(v.size()) > MaxLen())
                Fail(GENICAM_ERR_OUT_OF_RANGE, "text of " + std::to_string(v.size()) + " characters is longer than the maximum " + std::to_string(MaxLen()));
            RawSet(v);
        }
        virtual std::string EvalString(bool, bool IgnoreCache) { return RawGet(IgnoreCache); }
        // Leaves out the length test of SetChecked, since the node that points here takes its own
        // limit from EvalMaxLength.
        virtual void StoreString(const std::string& v, bool) { RawSet(v); }
        virtual int64_t EvalMaxLength() { return MaxLen(); }
        virtual std::string ValueText(bool, bool IgnoreCache)
        {
            CheckReadable();
            return RawGet(IgnoreCache);
        }
        virtual void ValueFromText(const std::string& text, bool Verify) { SetChecked(text, Verify); }

        virtual void SetValue(const gcstring& Value, bool Verify = true)
        {
            // Passing c_str() ends the text at its first NUL, even if the gcstring holds more
            // characters.
            Locked([&] { SetChecked(Value.c_str(), Verify); });
        }
        virtual IString& operator=(const gcstring& Value)
        {
            SetValue(Value, true);
            return *this;
        }
        virtual gcstring GetValue(bool Verify = false, bool IgnoreCache = false)
        {
            (void)Verify;
            return Locked([&] {
                CheckReadable();
                return RawGetText(IgnoreCache);
            });
        }
        virtual gcstring operator()() { return GetValue(); }
        virtual gcstring operator*() { return GetValue(); }
        virtual int64_t GetMaxLength()
        {
            return Locked([&] { return MaxLen(); });
        }
    };

    class StringNode : public StringBase
    {
      public:
        // The limit for a text kept in the node itself; with a target the limit of the target
        // applies.
        static const int64_t kMaxLength = 4096;
        NodeBase* m_pValue = nullptr;
        std::string m_value;

        virtual void Link()
        {
            NodeBase::Link();
            m_pValue = OptRef("pValue");
            if (!m_pValue)
            {
                const RawProp* p = Prop("Value");
                if (!p) FailAt(m_line, "needs <Value> or <pValue>");
                // Taken as it stands, without Trim, because blanks at the ends belong to the text.
                m_value = p->value;
            }
        }
        virtual std::string RawGet(bool IgnoreCache) { return m_pValue ? m_pValue->EvalString(false, IgnoreCache) : m_value; }
        virtual gcstring RawGetText(bool IgnoreCache)
        {
            return m_pValue ? StringBase::RawGetText(IgnoreCache) : gcstring(m_value.c_str());
        }
        virtual void RawSet(const std::string& v)
        {
            if (m_pValue)
                m_pValue->StoreString(v, false);
            else
            {
                m_value = v;
                Changed(true);
            }
        }
        virtual int64_t MaxLen() { return m_pValue ? m_pValue->EvalMaxLength() : kMaxLength; }
        virtual EAccessMode BaseAccess() { return m_pValue ? m_pValue->Access() : RW; }
        virtual void ReadingChildren(std::vector<NodeBase*>& out) const
        {
            NodeBase::ReadingChildren(out);
            if (m_pValue) out.push_back(m_pValue);
        }
        virtual void WritingChildren(std::vector<NodeBase*>& out) const
        {
            if (m_pValue) out.push_back(m_pValue);
        }
    };

    class StringRegNode : public RegisterT<StringBase>
    {
      public:
        // The text ends at the first NUL or at the end of the register, so one that fills the
        // register completely needs no terminator.
        virtual std::string RawGet(bool IgnoreCache)
        {
            std::vector<uint8_t> b = ReadReg(IgnoreCache);
            size_t n = 0;
            while (n < b.size() && b[n]) ++n;
            return std::string(reinterpret_cast<const char*>(b.data()), n);
        }
        virtual gcstring RawGetText(bool IgnoreCache)
        {
            // The text up to its NUL, straight from the register's bytes (on the stack when short).
            const size_t len = static_cast<size_t>(RegLength());
            uint8_t small[256];
            std::vector<uint8_t> large;
            uint8_t* b = small;
            if (len > sizeof small)
            {
                large.resize(len);
                b = large.data();
            }
            ReadRegInto(b, len, IgnoreCache);
            // len bounds the search for the NUL in gcstring's constructor, so a register without
            // one is still read only within its own bytes.
            return gcstring(reinterpret_cast<const char*>(b), len);
        }
        virtual void RawSet(const std::string& v)
        {
            // The buffer starts as zeros, so a shorter text is terminated and nothing of the old
            // one stays behind. std::min cuts off a longer text, which can arrive through
            // StoreString without a length check.
            std::vector<uint8_t> b(static_cast<size_t>(RegLength()), 0);
            std::memcpy(b.data(), v.data(), std::min(v.size(), b.size()));
            WriteReg(b);
        }
        // The whole length is usable, because reading does not depend on a closing NUL.
        virtual int64_t MaxLen() { return RegLength(); }
    };

    /** Register: raw bytes. */
    class RegisterNode : public RegisterT<NodeBase>
    {
      public:
        // Prints two digits per byte in the order of the register's addresses, with no regard to
        // endianness: the bytes 01 A0 give 0x01A0.
        virtual std::string ValueText(bool, bool IgnoreCache)
        {
            CheckReadable();
            std::vector<uint8_t> b = ReadReg(IgnoreCache);
            std::string s = "0x";
            char buf[4];
            for (uint8_t c : b)
            {
                std::snprintf(buf, sizeof buf, "%02X", c);
                s += buf;
            }
            return s;
        }
        // Accepts the form that ValueText produces, with or without 0x. Leading zeros have to be
        // written out, since the digits must cover the register exactly: a 2-byte register takes
        // 01A0 but not 1A0.
        virtual void ValueFromText(const std::string& text, bool)
        {
            std::string t = Trim(text);
            if (t.compare(0, 2, "0x") == 0 || t.compare(0, 2, "0X") == 0) t = t.substr(2);
            size_t len = static_cast<size_t>(RegLength());
            if (t.size() != len * 2) Fail(GENICAM_ERR_INVALID_ARGUMENT, "text must give exactly " + std::to_string(len) + " bytes in hexadecimal");
            std::vector<uint8_t> b(len);
            for (size_t i = 0; i < len; ++i)
            {
                unsigned v;
                // sscanf alone would accept a blank or a sign before a digit, so both characters
                // are tested as well. The size test above keeps the index 2 * i + 1 inside the
                // text.
                if (std::sscanf(t.c_str() + 2 * i, "%2x", &v) != 1 || !Ascii::IsXDigit(t[2 * i]) ||
                    !Ascii::IsXDigit(t[2 * i + 1]))
                    Fail(GENICAM_ERR_INVALID_ARGUMENT, "'" + text + "' is not hexadecimal");
                b[i] = static_cast<uint8_t>(v);
            }
            // Reached only when all digits were accepted, so a bad text changes nothing in the
            // device.
            WriteReg(b);
        }
    };

    // ================================================================ enumerations, categories

    class EnumEntryNode : public NodeBase, public virtual IEnumEntry
    {
      public:
        int64_t m_value = 0;
        double m_numeric = 0;
        // Filled through SetEntrySymbolic and not by Link. Until then it is empty, and ByName
        // cannot find the entry under its name.
        std::string m_symbolic;
        bool m_selfClearing = false;

        virtual void Link()
        {
            NodeBase::Link();
            const RawProp* p = Prop("Value");
            if (!p) FailAt(m_line, "an enumeration entry needs <Value>");
            bool ok = false;
            m_value = ParseIntText(Trim(p->value), ok);
            if (!ok) FailAt(p->line, "<Value> is not an integer");
            // Stands unless NumericValue gives another number; values above 2^53 in size may be
            // rounded.
            m_numeric = static_cast<double>(m_value);
            if (const RawProp* n = Prop("NumericValue"))
            {
                m_numeric = ParseFloatText(Trim(n->value), ok);
                if (!ok) FailAt(n->line, "<NumericValue> is not a number");
            }
            m_selfClearing = Text("IsSelfClearing", "No") == "Yes";
        }
        virtual EAccessMode BaseAccess() { return RO; }
        virtual int64_t EvalInt(bool, bool) { return m_value; }
        virtual std::string ValueText(bool, bool) { return m_symbolic; }
        virtual int64_t GetValue()
        {
            return Locked([&] { return m_value; });
        }
        virtual gcstring GetSymbolic() const
        {
            return Locked([&] { return gcstring(m_symbolic.c_str()); });
        }
        virtual double GetNumericValue()
        {
            return Locked([&] { return m_numeric; });
        }
        virtual bool IsSelfClearing()
        {
            return Locked([&] { return m_selfClearing; });
        }
    };

    // A node that is not an enumeration entry is ignored without an error.
    void SetEntrySymbolic(NodeBase* entry, const std::string& symbolic)
    {
        if (auto* e = dynamic_cast<EnumEntryNode*>(entry)) e->m_symbolic = symbolic;
    }

    class EnumerationNode : public NodeBase, public virtual IEnumeration
    {
      public:
        ValueSource m_src;
        // The entries are not owned. ByValue and ByName return the first match, so with duplicates
        // the earlier entry wins.
        std::vector<EnumEntryNode*> m_entries;

        virtual void Link()
        {
            NodeBase::Link();
            for (const RawProp* p : AllProps("EnumEntry"))
            {
                auto* e = dynamic_cast<EnumEntryNode*>(Ref(*p));
                if (!e) FailAt(p->line, "'" + p->value + "' is not an enumeration entry");
                m_entries.push_back(e);
            }
            m_src.pValue = OptRef("pValue");
            if (!m_src.pValue)
            {
                const RawProp* p = Prop("Value");
                if (!p) FailAt(m_line, "needs <Value> or <pValue>");
                bool ok = false;
                m_src.value = ParseIntText(Trim(p->value), ok);
                if (!ok) FailAt(p->line, "<Value> is not an integer");
            }
        }
        int64_t Raw(bool IgnoreCache) { return m_src.pValue ? m_src.pValue->EvalInt(false, IgnoreCache) : m_src.value; }
        EnumEntryNode* ByValue(int64_t v)
        {
            for (auto* e : m_entries)
                if (e->m_value == v) return e;
            // Null means that no entry has the value. StoreChecked and ValueText turn that into an
            // error, while GetEntry hands it on to its caller.
            return nullptr;
        }
        EnumEntryNode* ByName(const std::string& s)
        {
            for (auto* e : m_entries)
                if (e->m_symbolic == s) return e;
            return nullptr;
        }
        // Stores a number only if it belongs to an entry that is available at the moment. This
        // holds for writes from other nodes through StoreInt too, and even where a caller asked
        // for no verification.
        void StoreChecked(int64_t v)
        {
            EnumEntryNode* e = ByValue(v);
            if (!e) Fail(GENICAM_ERR_OUT_OF_RANGE, "no entry has the value " + std::to_string(v));
            EAccessMode m = e->Access();
            if (m == NA || m == NI) Fail(GENICAM_ERR_ACCESS, "entry '" + e->m_symbolic + "' is not available");
            if (m_src.pValue)
                m_src.pValue->StoreInt(v, false);
            else
            {
                // The own value changes only after both tests have passed, so a refused write
                // leaves the old entry selected.
                m_src.value = v;
                Changed(true);
            }
        }
        virtual EAccessMode BaseAccess() { return m_src.pValue ? m_src.pValue->Access() : RW; }
        virtual void ReadingChildren(std::vector<NodeBase*>& out) const
        {
            NodeBase::ReadingChildren(out);
            if (m_src.pValue) out.push_back(m_src.pValue);
            for (auto* e : m_entries) out.push_back(e);
        }
        virtual void WritingChildren(std::vector<NodeBase*>& out) const
        {
            if (m_src.pValue) out.push_back(m_src.pValue);
        }
        // Returns the number even when no entry has it, so a formula can still use a value for
        // which ValueText would throw.
        virtual int64_t EvalInt(bool, bool IgnoreCache) { return Raw(IgnoreCache); }
        virtual void StoreInt(int64_t v, bool) { StoreChecked(v); }
        virtual std::string ValueText(bool, bool IgnoreCache)
        {
            CheckReadable();
            int64_t v = Raw(IgnoreCache);
            EnumEntryNode* e = ByValue(v);
            if (!e) Fail(GENICAM_ERR_OUT_OF_RANGE, "the value " + std::to_string(v) + " matches no entry");
            return e->m_symbolic;
        }
        virtual void ValueFromText(const std::string& text, bool)
        {
            // Blanks around the name are ignored, but upper and lower case are told apart.
            EnumEntryNode* e = ByName(Trim(text));
            if (!e) Fail(GENICAM_ERR_INVALID_ARGUMENT, "has no entry '" + text + "'");
            StoreChecked(e->m_value);
        }

        // Offers only the names that can be chosen now, whereas GetEntries also lists entries that
        // are not available.
        virtual void GetSymbolics(StringList_t& Symbolics)
        {
            Locked([&] {
                Symbolics.clear();
                for (auto* e : m_entries)
                {
                    EAccessMode m = e->Access();
                    if (m != NA && m != NI) Symbolics.push_back(gcstring(e->m_symbolic.c_str()));
                }
            });
        }
        virtual void GetEntries(NodeList_t& Entries)
        {
            Locked([&] {
                Entries.clear();
                for (auto* e : m_entries) Entries.push_back(static_cast<INode*>(e));
            });
        }
        virtual IEnumeration& operator=(const gcstring& ValueStr)
        {
            FromString(ValueStr, true);
            return *this;
        }
        virtual void SetIntValue(int64_t Value, bool Verify = true)
        {
            (void)Verify;
            Locked([&] {
                CheckWritable();
                StoreChecked(Value);
            });
        }
        virtual gcstring operator*() { return ToString(); }
        virtual int64_t GetIntValue(bool Verify = false, bool IgnoreCache = false)
        {
            return Locked([&] {
                CheckReadable();
                int64_t v = Raw(IgnoreCache);
                // Without Verify the number is returned even if it matches no entry.
                if (Verify && !ByValue(v)) Fail(GENICAM_ERR_OUT_OF_RANGE, "the value " + std::to_string(v) + " matches no entry");
                return v;
            });
        }
        // Gives null for an unknown name and does not look at whether the entry is available.
        virtual IEnumEntry* GetEntryByName(const gcstring& Symbolic)
        {
            return Locked([&] { return static_cast<IEnumEntry*>(ByName(Symbolic.c_str())); });
        }
        virtual IEnumEntry* GetEntry(const int64_t IntValue)
        {
            return Locked([&] { return static_cast<IEnumEntry*>(ByValue(IntValue)); });
        }
        // Gives null when the current value matches no entry, where ValueText would throw, so the
        // result has to be tested before use.
        virtual IEnumEntry* GetCurrentEntry(bool Verify = false, bool IgnoreCache = false)
        {
            (void)Verify;
            return Locked([&] {
                CheckReadable();
                return static_cast<IEnumEntry*>(ByValue(Raw(IgnoreCache)));
            });
        }
    };

    class CategoryNode : public NodeBase, public virtual ICategory
    {
      public:
        // The nodes are not owned. A feature named twice is kept twice; only GetChildren removes
        // repetitions.
        std::vector<NodeBase*> m_features;

        virtual void Link()
        {
            NodeBase::Link();
            for (const RawProp* p : AllProps("pFeature")) m_features.push_back(Ref(*p));
        }
        virtual EAccessMode BaseAccess() { return RO; }

        // A category's features are its reading children (after the nodes of its
        // own pIsImplemented, pIsAvailable and pIsLocked). They stay out of the
        // dependency graph: a category holds no value a feature's change touches.
        virtual void GetChildren(NodeList_t& Children, ELinkType LinkType = ctReadingChildren) const
        {
            // Features are children of the reading kind only; other link types are left to the
            // base class.
            if (LinkType != ctReadingChildren) return NodeBase::GetChildren(Children, LinkType);
            Locked([&] {
                Children.clear();
                std::vector<NodeBase*> out;
                ReadingChildren(out);
                out.insert(out.end(), m_features.begin(), m_features.end());
                // Keeps the first occurrence of each node and with it the order, which a set of
                // pointers would lose.
                std::vector<NodeBase*> unique;
                for (NodeBase* n : out)
                    if (std::find(unique.begin(), unique.end(), n) == unique.end()) unique.push_back(n);
                for (NodeBase* n : unique) Children.push_back(n);
            });
        }

        // Returns the pFeature targets alone, without the other reading children that GetChildren
        // adds and with repetitions left in.
        virtual void GetFeatures(FeatureList_t& Features) const
        {
            Locked([&] {
                Features.clear();
                for (NodeBase* n : m_features) Features.push_back(static_cast<IValue*>(n));
            });
        }
    };

    // Gives other parts of the engine the feature list without showing them CategoryNode. Null
    // means that the node is no category; otherwise the pointer leads into the node and is valid
    // only while that lives.
    const std::vector<NodeBase*>* CategoryFeatures(NodeBase* n)
    {
        auto* c = dynamic_cast<CategoryNode*>(n);
        return c ? &c->m_features : nullptr;
    }

    // The kind is matched exactly, including case. The caller owns the result, which holds only
    // defaults until Link has run. An unknown kind gives null and not an exception, so the caller
    // decides how to report it.
    std::unique_ptr<NodeBase> CreateNode(const std::string& kind)
    {
        if (kind == "Integer") return std::make_unique<IntegerNode>();
        if (kind == "IntReg") return std::make_unique<IntRegNode>();
        if (kind == "MaskedIntReg") return std::make_unique<MaskedIntRegNode>();
        if (kind == "IntConverter") return std::make_unique<IntConverterNode>();
        if (kind == "IntSwissKnife") return std::make_unique<IntSwissKnifeNode>();
        if (kind == "Float") return std::make_unique<FloatNode>();
        if (kind == "FloatReg") return std::make_unique<FloatRegNode>();
        if (kind == "Converter") return std::make_unique<ConverterNode>();
        if (kind == "SwissKnife") return std::make_unique<SwissKnifeNode>();
        if (kind == "Boolean") return std::make_unique<BooleanNode>();
        if (kind == "Command") return std::make_unique<CommandNode>();
        if (kind == "String") return std::make_unique<StringNode>();
        if (kind == "StringReg") return std::make_unique<StringRegNode>();
        if (kind == "Register") return std::make_unique<RegisterNode>();
        if (kind == "Enumeration") return std::make_unique<EnumerationNode>();
        if (kind == "EnumEntry") return std::make_unique<EnumEntryNode>();
        if (kind == "Category") return std::make_unique<CategoryNode>();
        if (kind == "Port") return std::make_unique<PortNode>();
        return nullptr;
    }
} // namespace Engine
} // namespace GenApi
} // namespace Corvantis
