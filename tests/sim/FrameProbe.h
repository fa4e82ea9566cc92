// Objects of the test-control module that exercise the conversion frame: one
// method per argument kind, overloads and defaults, comparisons, owning and
// borrowed results, and a class with no destroy function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "CorvantisDefs.h"

namespace CorvSim
{
    class FrameProbe
    {
      public:
        FrameProbe();
        FrameProbe(int64_t seed);
        FrameProbe(const FrameProbe& other);
        virtual ~FrameProbe();

        bool TakeBool(bool value);
        int TakeInt(int value);
        long TakeLong(long value);
        short TakeShort(short value);
        uint16_t TakeUInt16(uint16_t value);
        unsigned int TakeUInt(unsigned int value);
        size_t TakeSize(size_t value);
        unsigned long TakeULong(unsigned long value);
        int64_t TakeInt64(int64_t value);
        uint64_t TakeUInt64(uint64_t value);
        double TakeDouble(double value);
        float TakeFloat(float value);
        int TakeChar(char value);
        const char* TakeCharPtr(const char* value);
        std::string TakeStdString(std::string value);
        Corvantis::Error TakeEnum(Corvantis::Error value);
        int64_t TakeProbe(const FrameProbe& other);
        int64_t TakeProbePtr(FrameProbe* other);

        // Overloads through default arguments, as the node interfaces have them.
        void SetValue(int64_t value, bool verify = true);
        double GetValue(bool verify = false, bool ignoreCache = false);
        int64_t GetSeed() const;
        bool GetLastVerify() const;

        // Explicit overloads of equal argument count.
        std::string Describe(int64_t value);
        std::string Describe(const char* text);

        bool operator==(const FrameProbe& other) const;
        bool operator==(int64_t value) const;
        bool operator!=(const FrameProbe& other) const;
        bool operator<(const FrameProbe& other) const;

        FrameProbe* Self();
        FrameProbe Copy() const;

        // Throws Corvantis::Exception with the given code and message.
        void Fail(int code, const char* message);

        static int64_t LiveCount();

      private:
        int64_t m_seed;
        bool m_verify;
        std::string m_text;
        static int64_t s_live;
    };

    class DerivedProbe : public FrameProbe
    {
      public:
        DerivedProbe();
        virtual ~DerivedProbe();
    };

    // Published with a constructor and no destroy function: releasing an owning
    // proxy reports a leak.
    class LeakProbe
    {
      public:
        LeakProbe();
        int value;
    };

    class UnrelatedProbe
    {
      public:
        UnrelatedProbe();
        ~UnrelatedProbe();
    };
} // namespace CorvSim
