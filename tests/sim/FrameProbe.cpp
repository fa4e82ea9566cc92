/*
 * Echoes arguments of many C++ types and exposes small, predictable pieces of state, so that a
 * caller can compare what it passed with what comes back. FrameProbe keeps a seed, the last verify
 * flag and a text buffer; SetValue and GetValue both overwrite the flag that GetLastVerify
 * reports. Its constructors and destructor also keep a shared count of live objects, which shows
 * whether copies and temporaries were destroyed.
 */
#include "FrameProbe.h"

#include "Exception.h"

namespace CorvSim
{
    // A plain integer without locking, so the count is only reliable while probes are created and
    // destroyed by one thread at a time.
    int64_t FrameProbe::s_live = 0;

    FrameProbe::FrameProbe() : m_seed(0), m_verify(false) { ++s_live; }
    FrameProbe::FrameProbe(int64_t seed) : m_seed(seed), m_verify(false) { ++s_live; }
    // Written out so that copies are counted too; otherwise the destructor would lower the count
    // for objects that never raised it. m_text is not copied and starts empty.
    FrameProbe::FrameProbe(const FrameProbe& other) : m_seed(other.m_seed), m_verify(other.m_verify) { ++s_live; }
    FrameProbe::~FrameProbe() { --s_live; }

    bool FrameProbe::TakeBool(bool value) { return value; }
    int FrameProbe::TakeInt(int value) { return value; }
    long FrameProbe::TakeLong(long value) { return value; }
    short FrameProbe::TakeShort(short value) { return value; }
    uint16_t FrameProbe::TakeUInt16(uint16_t value) { return value; }
    unsigned int FrameProbe::TakeUInt(unsigned int value) { return value; }
    size_t FrameProbe::TakeSize(size_t value) { return value; }
    unsigned long FrameProbe::TakeULong(unsigned long value) { return value; }
    int64_t FrameProbe::TakeInt64(int64_t value) { return value; }
    uint64_t FrameProbe::TakeUInt64(uint64_t value) { return value; }
    double FrameProbe::TakeDouble(double value) { return value; }
    float FrameProbe::TakeFloat(float value) { return value; }
    // Going through unsigned char gives 0 to 255 whether or not char is signed: the byte 0xFF
    // returns 255, not -1.
    int FrameProbe::TakeChar(char value) { return static_cast<unsigned char>(value); }

    // The result points into m_text, not at the caller's buffer, and holds until the next non-null
    // call or the end of this object. Null comes back as null and leaves the stored text alone.
    const char* FrameProbe::TakeCharPtr(const char* value)
    {
        if (!value) return nullptr;
        m_text = value;
        return m_text.c_str();
    }

    std::string FrameProbe::TakeStdString(std::string value) { return value; }
    Corvantis::Error FrameProbe::TakeEnum(Corvantis::Error value) { return value; }
    int64_t FrameProbe::TakeProbe(const FrameProbe& other) { return other.m_seed; }
    // Null gives -1, which a probe whose seed is -1 returns as well.
    int64_t FrameProbe::TakeProbePtr(FrameProbe* other) { return other ? other->m_seed : -1; }

    void FrameProbe::SetValue(int64_t value, bool verify)
    {
        m_seed = value;
        m_verify = verify;
    }

    // Not a pure getter: it stores verify. ignoreCache shows up as an added half, so seed 7 gives
    // 7.0 without it and 7.5 with it.
    double FrameProbe::GetValue(bool verify, bool ignoreCache)
    {
        m_verify = verify;
        return static_cast<double>(m_seed) + (ignoreCache ? 0.5 : 0.0);
    }

    int64_t FrameProbe::GetSeed() const { return m_seed; }
    bool FrameProbe::GetLastVerify() const { return m_verify; }

    std::string FrameProbe::Describe(int64_t value) { return "int:" + std::to_string(value); }
    // The prefix tells the caller which overload ran: the number 5 gives "int:5", the string 5
    // gives "text:5".
    std::string FrameProbe::Describe(const char* text) { return std::string("text:") + (text ? text : "(null)"); }

    // Comparisons look at the seed alone, so two probes with different flags or texts can be
    // equal.
    bool FrameProbe::operator==(const FrameProbe& other) const { return m_seed == other.m_seed; }
    bool FrameProbe::operator==(int64_t value) const { return m_seed == value; }
    bool FrameProbe::operator!=(const FrameProbe& other) const { return m_seed != other.m_seed; }
    bool FrameProbe::operator<(const FrameProbe& other) const { return m_seed < other.m_seed; }

    FrameProbe* FrameProbe::Self() { return this; }
    // Unlike Self, which hands out this same object, this returns a new one that raises LiveCount
    // until it is destroyed.
    FrameProbe FrameProbe::Copy() const { return *this; }

    // A null message becomes an empty string, and code is cast without checking that it names a
    // known error.
    void FrameProbe::Fail(int code, const char* message)
    {
        throw Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, message ? message : "",
                                   static_cast<Corvantis::Error>(code));
    }

    int64_t FrameProbe::LiveCount() { return s_live; }

    // The base constructor and destructor do the counting, so derived probes are part of LiveCount
    // as well.
    DerivedProbe::DerivedProbe() : FrameProbe(7) {}
    DerivedProbe::~DerivedProbe() {}

    LeakProbe::LeakProbe() : value(42) {}

    UnrelatedProbe::UnrelatedProbe() {}
    UnrelatedProbe::~UnrelatedProbe() {}
} // namespace CorvSim
