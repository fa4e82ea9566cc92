//=============================================================================
// The camera's feature members.
//
// Each member of Camera is a reference to one node object of the camera's
// feature store: an IntegerNode for an integer feature, a FloatNode for a
// floating-point one, and so on.  The store is made with the camera and the
// members never change.  Init() binds every node object to the node of the
// same name in the camera node map; before that the node objects are bound to
// nothing and every operation on them throws.  After DeInit() they still point
// at the retired map, whose nodes refuse every call.  A camera's store outlives
// the camera itself, bound to nothing, so a node proxy that Python still holds
// gets an SDK error rather than reading freed memory.
//=============================================================================
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Camera.h"
#include "CorvGenApi/INodeMap.h"
#include "CorvGenApi/NodeClasses.h"
#include "genapi/Errors.h"

// the node-object class that implements each kind of feature
#define CORV_FEATURE_NODE_Integer(NAME) GenApi::IntegerNode
#define CORV_FEATURE_NODE_Float(NAME) GenApi::FloatNode
#define CORV_FEATURE_NODE_Boolean(NAME) GenApi::BooleanNode
#define CORV_FEATURE_NODE_Command(NAME) GenApi::CommandNode
#define CORV_FEATURE_NODE_String(NAME) GenApi::StringNode
#define CORV_FEATURE_NODE_Register(NAME) GenApi::RegisterNode
#define CORV_FEATURE_NODE_Enumeration(NAME) FeatureEnumeration<NAME##Enums>

namespace Corvantis
{
    namespace
    {
        /** The entry names of an enumeration type, in the order of its values. */
        template <typename E> struct EnumNames;
#define CORV_CAMERA_ENUM(NAME, ...)                                                                 \
    template <> struct EnumNames<NAME##Enums>                                                       \
    {                                                                                               \
        static std::vector<std::string> Get()                                                       \
        {                                                                                           \
            const char* const names[] = {__VA_ARGS__};                                              \
            std::vector<std::string> out;                                                           \
            for (const char* n : names)                                                             \
                out.push_back(n ? n : "");                                                          \
            return out;                                                                             \
        }                                                                                           \
    };
#include "device/CameraFeatureEnums.h"
#undef CORV_CAMERA_ENUM

        /**
         * A typed enumeration feature: an enumeration node object that also maps
         * the values of E to the entries of its node, by entry name (value i of E
         * is the entry named by SetEnumReference(i, ...), initially the name the
         * SDK gives it).
         */
        template <typename E> class FeatureEnumeration final : public GenApi::EnumNode, public GenApi::IEnumerationT<E>
        {
          public:
            FeatureEnumeration() : m_names(EnumNames<E>::Get()) {}

            using GenApi::EnumNode::GetEntry;
            using GenApi::EnumNode::operator=;

            // ---- IEnumReference ----
            void SetEnumReference(int Index, GenICam::gcstring Name)
            {
                std::lock_guard<std::mutex> g(m_namesLock);
                if (Index < 0 || (size_t)Index >= m_names.size())
                    GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "The index " + std::to_string(Index) + " is beyond the number of values.");
                m_names[(size_t)Index] = Name.c_str() ? Name.c_str() : "";
            }

            void SetNumEnums(int NumEnums)
            {
                if (NumEnums < 0)
                    GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "The number of values cannot be negative.");
                std::lock_guard<std::mutex> g(m_namesLock);
                m_names.resize((size_t)NumEnums);
            }

            // ---- IEnumerationT<E> ----
            void SetValue(E Value, bool Verify = true)
            {
                GenApi::IEnumEntry* entry = EntryOf(Value);
                if (!entry)
                    GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "The value " + std::to_string((int)Value) +
                        " has no entry in the enumeration '" + std::string(GetName().c_str()) + "'.");
                SetIntValue(entry->GetValue(), Verify);
            }

            GenApi::IEnumeration& operator=(E Value)
            {
                SetValue(Value, true);
                return *this;
            }

            E GetValue(bool Verify = false, bool IgnoreCache = false)
            {
                GenApi::IEnumEntry* entry = GetCurrentEntry(Verify, IgnoreCache);
                if (!entry)
                    GC_THROW(GENICAM_ERR_RUN_TIME, "The enumeration '" + std::string(GetName().c_str()) + "' has no current entry.");
                const std::string symbolic = entry->GetSymbolic().c_str();
                std::lock_guard<std::mutex> g(m_namesLock);
                for (size_t i = 0; i < m_names.size(); ++i)
                    if (!m_names[i].empty() && m_names[i] == symbolic)
                        return static_cast<E>(i);
                GC_THROW(GENICAM_ERR_RUN_TIME, "The entry '" + symbolic + "' of the enumeration '" +
                    std::string(GetName().c_str()) + "' has no value.");
            }

            E operator()() { return GetValue(); }

            GenApi::IEnumEntry* GetEntry(const E Value) { return EntryOf(Value); }

          private:
            GenApi::IEnumEntry* EntryOf(E Value)
            {
                std::string symbolic;
                {
                    std::lock_guard<std::mutex> g(m_namesLock);
                    const int i = static_cast<int>(Value);
                    if (i >= 0 && (size_t)i < m_names.size())
                        symbolic = m_names[(size_t)i];
                }
                if (symbolic.empty())
                {
                    Target(); // bound to no node: that error first
                    return nullptr;
                }
                return GetEntryByName(GenICam::gcstring(symbolic.c_str()));
            }

            std::mutex m_namesLock;
            std::vector<std::string> m_names;
        };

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
            }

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

        // The stores of the live cameras, and those of cameras already destroyed
        // (kept, bound to nothing, for proxies that may still point into them).
        // Never destroyed: a camera may end while the process exits.
        std::mutex& g_storeLock = *new std::mutex;
        std::unordered_map<const Camera*, FeatureStore*>& g_stores = *new std::unordered_map<const Camera*, FeatureStore*>;
        std::vector<FeatureStore*>& g_endedStores = *new std::vector<FeatureStore*>;

        FeatureStore& StoreOf(const Camera* cam)
        {
            std::lock_guard<std::mutex> g(g_storeLock);
            return *g_stores.at(cam);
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
        g_endedStores.reserve(g_endedStores.size() + g_stores.size() + 1); // ~Camera must not allocate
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
        try
        {
            store->Bind(nullptr);
        }
        catch (...)
        {
            // unbinding looks nothing up; nothing to report from a destructor
        }
        std::lock_guard<std::mutex> g(g_storeLock);
        g_endedStores.push_back(store);
    }

    void Camera::Init()
    {
        CameraBase::Init();
        StoreOf(this).Bind(&GetNodeMap());
    }
} // namespace Corvantis
