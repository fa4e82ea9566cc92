//=============================================================================
// Corvantis SDK - GenICam string class
//
// The node model passes every name, value text, file name and XML text as a
// gcstring. Positions are size_t; "not found" and "up to the end" are npos,
// which is 0xFFFFFFFF on every platform.
//=============================================================================
#ifndef CORVGENAPI_GCSTRING_H
#define CORVGENAPI_GCSTRING_H

#include <cstddef>
#include <string>

/** Position meaning "not found" or "up to the end of the string". */
#define GCSTRING_NPOS static_cast<size_t>(0xFFFFFFFFu)

namespace Corvantis
{
namespace GenICam
{
    /**
     * A character string of the node model.
     *
     * Operations given a position beyond the string throw Corvantis::Exception
     * (GENICAM_ERR_OUT_OF_RANGE); allocation failures throw
     * Corvantis::Exception (GENICAM_ERR_BAD_ALLOCATION).
     */
    class gcstring
    {
      public:
        /** The position meaning "not found" / "up to the end". */
        static const size_t npos;

        // Returns npos.
        static size_t _npos();

        /** Creates an empty string. */
        gcstring();

        /** Creates a string from a NUL-terminated text (a null text gives the empty string). */
        gcstring(const char* pc);

        /** Creates a string from at most n characters of a text (never past its NUL). */
        gcstring(const char* pc, size_t n);

        /** Creates a string of count copies of ch. */
        gcstring(size_t count, char ch);

        /** Copy constructor. */
        gcstring(const gcstring& str);

        /** Destructor. */
        virtual ~gcstring();

        /** Copy assignment. */
        gcstring& operator=(const gcstring& str);

        /** Appends a string. */
        virtual gcstring& append(const gcstring& str);

        /** Appends count copies of ch. */
        virtual gcstring& append(size_t count, char ch);

        /** Replaces the content by a copy of str. */
        virtual gcstring& assign(const gcstring& str);

        /** Replaces the content by count copies of ch. */
        virtual gcstring& assign(size_t count, char ch);

        /** Replaces the content by a NUL-terminated text (a null text gives the empty string). */
        virtual gcstring& assign(const char* pc);

        /** Replaces the content by at most n characters of a text (never past its NUL). */
        virtual gcstring& assign(const char* pc, size_t n);

        /** Compares with str: negative, zero or positive. */
        virtual int compare(const gcstring& str) const;

        /** The NUL-terminated text. */
        virtual const char* c_str() const;

        /** True for the empty string. */
        virtual bool empty() const;

        /** Position of the first ch at or after offset, or npos. */
        virtual size_t find(char ch, size_t offset = 0) const;

        /** Position of the first occurrence of str at or after offset, or npos. */
        virtual size_t find(const gcstring& str, size_t offset = 0) const;

        /** Position of the first occurrence of the first count characters of str at or after offset, or npos. */
        virtual size_t find(const gcstring& str, size_t offset, size_t count) const;

        /** Position of the first occurrence of a text at or after offset, or npos. */
        virtual size_t find(const char* pc, size_t offset = 0) const;

        /** Position of the first occurrence of the first count characters of a text at or after offset, or npos. */
        virtual size_t find(const char* pc, size_t offset, size_t count) const;

        /** Number of characters. */
        virtual size_t length() const;

        /** Number of characters. */
        virtual size_t size() const;

        /** Changes the length to n, filling with NUL characters. */
        virtual void resize(size_t n);

        /** Largest possible length. */
        virtual size_t max_size() const;

        /** The part from offset of at most count characters. */
        virtual gcstring substr(size_t offset = 0, size_t count = GCSTRING_NPOS) const;

        /** Position of the first character at or after offset that is in str, or npos. */
        virtual size_t find_first_of(const gcstring& str, size_t offset = 0) const;

        /** Position of the first character at or after offset that is not in str, or npos. */
        virtual size_t find_first_not_of(const gcstring& str, size_t offset = 0) const;

        /** Exchanges the contents with Right. */
        virtual void swap(gcstring& Right);

        /** The NUL-terminated text. */
        operator const char*() const;

        bool operator==(const gcstring& str) const;
        bool operator==(const char* pc) const;
        bool operator!=(const gcstring& str) const;
        bool operator!=(const char* pc) const;
        bool operator<(const gcstring& str) const;
        bool operator>(const gcstring& str) const;

        static void* operator new(size_t size);
        static void operator delete(void* p);

      private:
        std::string m_str;
    };
} // namespace GenICam
} // namespace Corvantis

#endif // CORVGENAPI_GCSTRING_H
