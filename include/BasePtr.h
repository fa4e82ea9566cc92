//=============================================================================
// Corvantis SDK - reference-counted handle template
//
// The SDK hands out its systems, interfaces, cameras and images only through
// handles.  A handle is either empty or shares its target with every other
// handle to it; the target stays alive while a handle refers to it.
//=============================================================================
#ifndef CORVANTIS_BASEPTR_H
#define CORVANTIS_BASEPTR_H

#include <atomic>
#include <cstddef>
#include <memory>

#include "Exception.h"

namespace Corvantis
{
    /**
     * The SDK's reference-counted handle.  T is the type that member access
     * yields, B the type the handle is named after.
     */
    template <class T, class B = T>
    class BasePtr
    {
      public:
        /** Virtual destructor: gives up this handle's share of the target. */
        virtual ~BasePtr(void) { Drop(); }

        // Default constructor: an empty handle.
        BasePtr() noexcept : m_pT(nullptr) {}

        // Copy constructor: a second handle to the same target.
        /** */
        BasePtr(const BasePtr& other) throw() : m_pT(other.m_pT)
        {
            if (m_pT)
                m_pT->refs.fetch_add(1, std::memory_order_relaxed);
        }

        // Assignment: shares the other handle's target.
        virtual BasePtr& operator=(const BasePtr& other)
        {
            if (other.m_pT)
                other.m_pT->refs.fetch_add(1, std::memory_order_relaxed);
            Drop();
            m_pT = other.m_pT;
            return *this;
        }

        // Assigning 0 empties the handle.
        virtual BasePtr& operator=(const int nMustBeNull) { return AssignNull(nMustBeNull); }

        // Assigning 0 empties the handle.
        virtual BasePtr& operator=(const long nMustBeNull) { return AssignNull(nMustBeNull); }

        // Assigning nullptr empties the handle.
        virtual BasePtr& operator=(std::nullptr_t)
        {
            Drop();
            return *this;
        }

        // The target, or null for an empty handle.
        virtual operator T*() const { return get(); }

        // Member access: the target; throws for an empty or invalidated handle.
        virtual T* operator->() const
        {
            if (!m_pT || !m_pT->target)
                throw Exception(__LINE__, __FILE__, __FUNCTION__,
                    "Unable to dereference an empty handle.", CORVANTIS_ERR_INVALID_HANDLE);
            if (m_pT->valid && !m_pT->valid->load())
                throw Exception(__LINE__, __FILE__, __FUNCTION__,
                    "The object behind this handle is no longer valid.", CORVANTIS_ERR_INVALID_HANDLE);
            return m_pT->target.get();
        }

        //! true if the pointer is valid
        virtual bool IsValid() const throw()
        {
            return m_pT && m_pT->target && (!m_pT->valid || m_pT->valid->load());
        }

        // Same as IsValid().
        virtual operator bool() const noexcept { return IsValid(); }

        // True when both handles refer to the same target.
        virtual bool operator==(const BasePtr& rT) const { return get() == rT.get(); }

        // True for an empty handle.
        virtual bool operator==(std::nullptr_t) const { return get() == nullptr; }

        // Compares with 0 (an empty handle); other numbers are refused.
        virtual bool operator==(int nMustBeNull) const { return EqualsNull(nMustBeNull); }

        // Compares with 0 (an empty handle); other numbers are refused.
        virtual bool operator==(long nMustBeNull) const { return EqualsNull(nMustBeNull); }

        // The target, or null when the handle is empty or no longer valid.
        virtual T* get() const
        {
            if (!IsValid())
                return nullptr;
            return m_pT->target.get();
        }

#ifndef SWIG
        /**
         * SDK-internal: makes this handle refer to a target.  valid, when given, is
         * the target's liveness flag; a handle whose flag is cleared refuses member
         * access.
         */
        void Reset(std::shared_ptr<T> target, std::shared_ptr<const std::atomic<bool>> valid = {})
        {
            PointerData* d = new PointerData;
            d->target = std::move(target);
            d->valid = std::move(valid);
            Drop();
            m_pT = d;
        }

        /** SDK-internal: the shared target. */
        std::shared_ptr<T> Shared() const { return m_pT ? m_pT->target : std::shared_ptr<T>(); }

        /** SDK-internal: how many handles share this one's target, this one included (0 for
            an empty handle). */
        long Sharers() const { return m_pT ? m_pT->refs.load(std::memory_order_acquire) : 0; }
#endif

      protected:
#ifndef SWIG
        struct PointerData
        {
            std::atomic<long> refs{1};
            std::shared_ptr<T> target;
            std::shared_ptr<const std::atomic<bool>> valid;
        };
#else
        struct PointerData;
#endif
        PointerData* m_pT;

      private:
#ifndef SWIG
        void Drop() noexcept
        {
            PointerData* d = m_pT;
            m_pT = nullptr;
            if (d && d->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete d;
        }

        template <class N> BasePtr& AssignNull(N n)
        {
            if (n != 0)
                throw Exception(__LINE__, __FILE__, __FUNCTION__,
                    "Only 0 may be assigned to a handle.", CORVANTIS_ERR_INVALID_PARAMETER);
            Drop();
            return *this;
        }

        template <class N> bool EqualsNull(N n) const
        {
            if (n != 0)
                throw Exception(__LINE__, __FILE__, __FUNCTION__,
                    "A handle can only be compared with 0.", CORVANTIS_ERR_INVALID_PARAMETER);
            return get() == nullptr;
        }
#endif
    };
} // namespace Corvantis

#endif // CORVANTIS_BASEPTR_H
