//=============================================================================
// The camera's feature members.
//
// Each member of Camera is a reference to one node object of the camera's
// feature store: an IntegerNode for an integer feature, a FloatNode for a
// floating-point one, and so on, and a CEnumerationTRef<<Feature>Enums> (values
// mapped to the entries of their names) for an enumeration feature.  The store
// is made with the camera and the
// members never change.  Init() binds every node object to the node of the
// same name in the camera node map; before that the node objects are bound to
// nothing and every operation on them throws.  After DeInit() they still point
// at the retired map, whose nodes refuse every call.  A camera's store ends
// with the camera, in pages whose addresses are never handed out again, so a
// node proxy that Python still holds meets a released address and gets the
// stand-in of its kind (an SDK error) rather than reading freed memory.
//=============================================================================
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Camera.h"
#include "Exception.h"
#include "device/TLFeatures.h"
#include "CorvGenApi/EnumerationTRef.h"
#include "CorvGenApi/INodeMap.h"
#include "CorvGenApi/NodeClasses.h"
#include "genapi/Engine.h"
#include "genapi_enumt/EnumTables.h"

// the node-object class that implements each kind of feature
#define CORV_FEATURE_NODE_Integer(NAME) GenApi::IntegerNode
#define CORV_FEATURE_NODE_Float(NAME) GenApi::FloatNode
#define CORV_FEATURE_NODE_Boolean(NAME) GenApi::BooleanNode
#define CORV_FEATURE_NODE_Command(NAME) GenApi::CommandNode
#define CORV_FEATURE_NODE_String(NAME) GenApi::StringNode
#define CORV_FEATURE_NODE_Register(NAME) GenApi::RegisterNode
#define CORV_FEATURE_NODE_Enumeration(NAME) GenApi::CEnumerationTRef<NAME##Enums>

// the names of a typed enumeration's values, given once when the camera is made
#define CORV_FEATURE_NAMES_Integer(NAME)
#define CORV_FEATURE_NAMES_Float(NAME)
#define CORV_FEATURE_NAMES_Boolean(NAME)
#define CORV_FEATURE_NAMES_Command(NAME)
#define CORV_FEATURE_NAMES_String(NAME)
#define CORV_FEATURE_NAMES_Register(NAME)
#define CORV_FEATURE_NAMES_Enumeration(NAME) GenApi::EnumTables::Apply(NAME, #NAME "Enums");

namespace Corvantis
{
    namespace
    {
        const char* const kFeatureNames[] = {
#define CORV_CAMERA_FEATURE(KIND, NAME) #NAME,
#include "device/CameraFeatureList.h"
#undef CORV_CAMERA_FEATURE
        };

        const size_t kFeatureCount = sizeof(kFeatureNames) / sizeof(kFeatureNames[0]);

        /** One node object per feature, in declaration order. */
        struct FeatureStore
        {
#define CORV_CAMERA_FEATURE(KIND, NAME) CORV_FEATURE_NODE_##KIND(NAME) NAME;
#include "device/CameraFeatureList.h"
#undef CORV_CAMERA_FEATURE

            /** The node objects as the table lists them. */
            GenApi::Node* nodes[kFeatureCount];

            FeatureStore()
            {
                size_t i = 0;
#define CORV_CAMERA_FEATURE(KIND, NAME) nodes[i++] = &NAME;
#include "device/CameraFeatureList.h"
#undef CORV_CAMERA_FEATURE
                // value i of <Feature>Enums stands for the entry of its name
#define CORV_CAMERA_FEATURE(KIND, NAME) CORV_FEATURE_NAMES_##KIND(NAME)
#include "device/CameraFeatureList.h"
#undef CORV_CAMERA_FEATURE
            }

            // In pages of their own: a node proxy that outlives the store meets a released
            // address. Node-map memory: a thread that checked a proxy's address is pinned, and
            // the store ends only after it has moved on (see ~Camera).
            static void* operator new(size_t size) { return GenApi::Engine::AllocatePages(size, true); }
            static void operator delete(void* p, size_t size) { GenApi::Engine::ReleasePages(p, size); }

            /** Binds every node object to the node of its name in pMap (null: to nothing). */
            void Bind(GenApi::INodeMap* pMap)
            {
                for (size_t i = 0; i < kFeatureCount; ++i)
                {
                    GenApi::INode* node = pMap ? pMap->GetNode(GenICam::gcstring(kFeatureNames[i])) : nullptr;
                    nodes[i]->SetReference(node);
                }
            }
        };

        // The stores of the live cameras.  Never destroyed: a camera may end while the
        // process exits.
        std::mutex& g_storeLock = *new std::mutex;
        std::unordered_map<const Camera*, FeatureStore*>& g_stores = *new std::unordered_map<const Camera*, FeatureStore*>;
        [[maybe_unused]] const bool g_storeForkTracked =
            (GenApi::Engine::TrackMutexForFork(g_storeLock, GenApi::Engine::kForkLeaf), true);

        FeatureStore& StoreOf(const Camera* cam)
        {
            std::lock_guard<std::mutex> g(g_storeLock);
            auto it = g_stores.find(cam);
            if (it == g_stores.end())
                throw Exception(__LINE__, __FILE__, __FUNCTION__, "The camera object no longer exists.",
                    CORVANTIS_ERR_INVALID_HANDLE);
            return *it->second;
        }
    } // namespace

    struct Camera::FeatureNodes : FeatureStore
    {
    };

    Camera::Camera() : Camera(*new FeatureNodes) {}

    Camera::Camera(FeatureNodes& n)
        : CameraBase()
#define CORV_CAMERA_FEATURE(KIND, NAME) , NAME(n.NAME)
#include "device/CameraFeatureList.h"
#undef CORV_CAMERA_FEATURE
    {
        std::unique_ptr<FeatureNodes> owned(&n);
        std::lock_guard<std::mutex> g(g_storeLock);
        g_stores[this] = owned.release();
    }

    Camera::~Camera()
    {
        FeatureStore* store = nullptr;
        {
            std::lock_guard<std::mutex> g(g_storeLock);
            auto it = g_stores.find(this);
            if (it == g_stores.end())
                return;
            store = it->second;
            g_stores.erase(it);
        }
        // Another thread may have checked a proxy into the store and be on its way into the
        // node object (a camera removed, or its last handle let go, while cam.Width is read):
        // the store is marked released now, so that a check from here on refuses it, and is
        // destroyed once every thread on its way in has moved on.
        GenApi::Engine::MarkPagesReleased(store, sizeof(FeatureNodes));
        GenApi::Engine::ReclaimLater([store] {
            try
            {
                store->Bind(nullptr);
            }
            catch (...)
            {
                // unbinding looks nothing up; nothing to report from a reclaim
            }
            delete static_cast<FeatureNodes*>(store);
        });
    }

    void Camera::Init()
    {
        CameraBase::Init();
        StoreOf(this).Bind(&GetNodeMap());
    }

    Camera* RetiredCamera();

    void* RetiredEnumerationT(const char* enumType)
    {
        // the node object of the feature with these values, in the feature store of the
        // camera that stands in for released ones (bound to nothing: every call raises)
        FeatureStore& store = StoreOf(RetiredCamera());
#define CORV_FEATURE_RETIRED_Integer(NAME)
#define CORV_FEATURE_RETIRED_Float(NAME)
#define CORV_FEATURE_RETIRED_Boolean(NAME)
#define CORV_FEATURE_RETIRED_Command(NAME)
#define CORV_FEATURE_RETIRED_String(NAME)
#define CORV_FEATURE_RETIRED_Register(NAME)
#define CORV_FEATURE_RETIRED_Enumeration(NAME)                                                               \
    if (!std::strcmp(enumType, #NAME "Enums"))                                                               \
        return static_cast<void*>(static_cast<GenApi::IEnumerationT<NAME##Enums>*>(&store.NAME));
#define CORV_CAMERA_FEATURE(KIND, NAME) CORV_FEATURE_RETIRED_##KIND(NAME)
#include "device/CameraFeatureList.h"
#undef CORV_CAMERA_FEATURE
        return RetiredTLEnumeration(enumType);
    }
} // namespace Corvantis
