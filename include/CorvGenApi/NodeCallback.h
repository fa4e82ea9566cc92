//=============================================================================
// Corvantis SDK - GenApi node callbacks
//
// A node calls its callbacks whenever its value may have changed: first the
// cbPostInsideLock ones while the node map's lock is held, then the
// cbPostOutsideLock ones after the lock has been given back.
//=============================================================================
#ifndef CORVGENAPI_NODECALLBACK_H
#define CORVGENAPI_NODECALLBACK_H

#include <cstdint>
#include <functional>

#include "Types.h"

namespace Corvantis
{
namespace GenApi
{
    struct INode;

    /** Handle of a callback registration. */
    typedef intptr_t CallbackHandleType;

    /** A callback object registered on a node. The node owns it once registered. */
    class CNodeCallback
    {
      public:
        CNodeCallback(INode* pNode, ECallbackType CallbackType) : m_pNode(pNode), m_CallbackType(CallbackType) {}
        virtual ~CNodeCallback() {}
        /** Fires the callback for the given moment. */
        virtual void operator()(ECallbackType CallbackType) const = 0;
        /** Destroys the object. */
        virtual void Destroy() = 0;
        /** The node the callback is registered on. */
        INode* GetNode() { return m_pNode; }

      protected:
        INode* m_pNode;
        ECallbackType m_CallbackType;
    };

    namespace Detail
    {
        template <class F> bool IsCallable(const F&) { return true; }
        template <class R, class... A> bool IsCallable(const std::function<R(A...)>& f) { return static_cast<bool>(f); }
    } // namespace Detail

    /** A callback that calls a function object with the node. */
    template <class Function> class Function_NodeCallback : public CNodeCallback
    {
      public:
        Function_NodeCallback(INode* pNode, const Function& function, ECallbackType CallbackType)
            : CNodeCallback(pNode, CallbackType), m_pFunction(function)
        {
        }
        virtual ~Function_NodeCallback() {}
        virtual void operator()(ECallbackType CallbackType) const
        {
            if (Detail::IsCallable(m_pFunction) && CallbackType == m_CallbackType) m_pFunction(m_pNode);
        }
        virtual void Destroy() { delete this; }

      private:
        const Function m_pFunction;
        Function_NodeCallback& operator=(const Function_NodeCallback&);
    };

    /**
     * Registers a function object on a node; returns the registration handle.
     * Defined in INode.h. A null node throws Corvantis::Exception.
     */
    template <class Function>
    CallbackHandleType Register(INode* pNode, Function f, ECallbackType CallbackType = cbPostInsideLock);

    /** Throws the error for a callback registered on a null node. */
    [[noreturn]] void ThrowNullCallbackNode();

    /**
     * Removes a registration. Waits for a call of that callback that is in
     * progress on another thread. Returns false for an unknown handle.
     */
    bool Deregister(CallbackHandleType pCallbackInfo);
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_NODECALLBACK_H
