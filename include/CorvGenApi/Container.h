//=============================================================================
// Corvantis SDK - GenApi node lists and value lists
//=============================================================================
#ifndef CORVGENAPI_CONTAINER_H
#define CORVGENAPI_CONTAINER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "GCTypes.h"

namespace Corvantis
{
namespace GenApi
{
    struct INode;
    struct IValue;

#ifndef SWIG
    // The wrapper generator learns this name before the string list's namespace
    // (PyCorv.i), so it keeps the relative spelling GenICam::gcstring_vector.
    /** List of symbolic names and other texts. */
    typedef GenICam::gcstring_vector StringList_t;
#endif

    /**
     * A list of INode pointers. Indexes and positions outside the list throw
     * Corvantis::Exception (GENICAM_ERR_OUT_OF_RANGE).
     */
    class node_vector
    {
      public:
        typedef INode* T;

        /** A position in the list. */
        class iterator
        {
          public:
            iterator(T* pPtr = 0) : _ps(pPtr) {}
            bool operator==(const iterator& rhs) const { return _ps == rhs._ps; }
            bool operator!=(const iterator& rhs) const { return _ps != rhs._ps; }
            T& operator*() const { return *_ps; }
            iterator& operator++() { ++_ps; return *this; }
            T* _ps;
        };

        /** A position in a constant list. */
        class const_iterator
        {
          public:
            const_iterator(const T* pPtr = 0) : _ps(pPtr) {}
            bool operator==(const const_iterator& rhs) const { return _ps == rhs._ps; }
            bool operator!=(const const_iterator& rhs) const { return _ps != rhs._ps; }
            const T& operator*() const { return *_ps; }
            const_iterator& operator++() { ++_ps; return *this; }
            const T* _ps;
        };

        node_vector();
        explicit node_vector(size_t uiSize);
        node_vector(const node_vector& obj);
        virtual ~node_vector();
        node_vector& operator=(const node_vector& obj);

        virtual void assign(size_t n, const T& val);
        virtual void clear();
        virtual iterator erase(iterator pos);
        virtual T& at(size_t uiIndex);
        virtual const T& at(size_t uiIndex) const;
        virtual T& back();
        virtual const T& back() const;
        virtual iterator begin();
        virtual const_iterator begin() const;
        virtual size_t capacity() const;
        virtual iterator end();
        virtual const_iterator end() const;
        virtual T& front();
        virtual const T& front() const;
        virtual size_t max_size() const;
        virtual size_t size() const;
        virtual iterator insert(iterator pos, const T& val);
        virtual bool empty() const;
        virtual void pop_back();
        virtual void push_back(const T& val);
        virtual void resize(size_t uiSize);
        virtual void reserve(size_t uiSize);
        virtual void erase(size_t uiIndex);
        virtual void insert(size_t uiIndex, const T& val);

        static void* operator new(size_t size);
        static void operator delete(void* p);

      private:
        std::vector<T> m_items;
    };

    /**
     * A list of IValue pointers. Indexes and positions outside the list throw
     * Corvantis::Exception (GENICAM_ERR_OUT_OF_RANGE).
     */
    class value_vector
    {
      public:
        typedef IValue* T;

        /** A position in the list. */
        class iterator
        {
          public:
            iterator(T* pPtr = 0) : _ps(pPtr) {}
            bool operator==(const iterator& rhs) const { return _ps == rhs._ps; }
            bool operator!=(const iterator& rhs) const { return _ps != rhs._ps; }
            T& operator*() const { return *_ps; }
            iterator& operator++() { ++_ps; return *this; }
            T* _ps;
        };

        /** A position in a constant list. */
        class const_iterator
        {
          public:
            const_iterator(const T* pPtr = 0) : _ps(pPtr) {}
            bool operator==(const const_iterator& rhs) const { return _ps == rhs._ps; }
            bool operator!=(const const_iterator& rhs) const { return _ps != rhs._ps; }
            const T& operator*() const { return *_ps; }
            const_iterator& operator++() { ++_ps; return *this; }
            const T* _ps;
        };

        value_vector();
        explicit value_vector(size_t uiSize);
        value_vector(const value_vector& obj);
        virtual ~value_vector();
        value_vector& operator=(const value_vector& obj);

        virtual void assign(size_t n, const T& obj);
        virtual void clear();
        virtual iterator erase(iterator pos);
        virtual T& at(size_t uiIndex);
        virtual const T& at(size_t uiIndex) const;
        virtual T& back();
        virtual const T& back() const;
        virtual iterator begin();
        virtual const_iterator begin() const;
        virtual size_t capacity() const;
        virtual iterator end();
        virtual const_iterator end() const;
        virtual T& front();
        virtual const T& front() const;
        virtual size_t max_size() const;
        virtual size_t size() const;
        virtual iterator insert(iterator pos, const T& val);
        virtual bool empty() const;
        virtual void pop_back();
        virtual void push_back(const T& val);
        virtual void resize(size_t uiSize, const T& val);
        virtual void reserve(size_t uiSize);
        virtual void erase(size_t uiIndex);
        virtual void insert(size_t uiIndex, const T& val);

        static void* operator new(size_t size);
        static void operator delete(void* p);

      private:
        std::vector<T> m_items;
    };

    /**
     * A list of int64_t values, as GetListOfValidValues returns them. operator[]
     * throws Corvantis::Exception (GENICAM_ERR_OUT_OF_RANGE) for an index at
     * or beyond the size.
     */
    class int64_autovector_t
    {
      public:
        /** Creates an empty list. */
        int64_autovector_t();
        /** Creates a copy of obj. */
        int64_autovector_t(const int64_autovector_t& obj);
        /** Creates a list of n values, each 0. */
        explicit int64_autovector_t(size_t n);
        /** Destroys the list. */
        virtual ~int64_autovector_t();
        int64_autovector_t& operator=(const int64_autovector_t& obj);

        /** The number of values in the list. */
        size_t size() const;
        int64_t& operator[](size_t uiIndex);
        const int64_t& operator[](size_t uiIndex) const;
        void push_back(int64_t value);

        static void* operator new(size_t size);
        static void operator delete(void* p);

      private:
        std::vector<int64_t> m_items;
    };

    /**
     * A list of double values, as GetListOfValidValues returns them. operator[]
     * throws Corvantis::Exception (GENICAM_ERR_OUT_OF_RANGE) for an index at
     * or beyond the size.
     */
    class double_autovector_t
    {
      public:
        /** Creates an empty list. */
        double_autovector_t();
        /** Creates a copy of obj. */
        double_autovector_t(const double_autovector_t& obj);
        /** Creates a list of n values, each 0. */
        explicit double_autovector_t(size_t n);
        /** Destroys the list. */
        virtual ~double_autovector_t();
        double_autovector_t& operator=(const double_autovector_t& obj);

        /** The number of values in the list. */
        size_t size() const;
        double& operator[](size_t uiIndex);
        const double& operator[](size_t uiIndex) const;
        void push_back(double value);

        static void* operator new(size_t size);
        static void operator delete(void* p);

      private:
        std::vector<double> m_items;
    };

    typedef node_vector NodeList_t;
#ifndef SWIG
    // The SDK's interfaces name this list before it is known to the wrapper
    // generator, so their parameters keep the plain name FeatureList_t.
    typedef value_vector FeatureList_t;
#endif
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_CONTAINER_H
