//=============================================================================
// Register spaces of the simulated devices.
//
// Each simulated module (camera, and the transport layer's system, interface,
// device and stream modules) owns one register space laid out as
// sim/RegisterMap.h says.  It is the port behind the module's node map and,
// for a camera, what ReadPort/WritePort read and write.
//
// The layout of a module is read once from its GenICam description:
//  - registers the description declares read-only, and the slots of the
//    features the node map computes, refuse writes from outside (node map,
//    WritePort); the device itself publishes into them;
//  - registers of features locked by TLParamsLocked refuse writes from outside
//    while the TLParamsLocked register holds a non-zero value (acquisition);
//  - a selector's slot written from outside stores the slots of the features
//    it selects under the old selector values and loads those stored under the
//    new ones (power-up values the first time), so every selected feature keeps
//    one value per selector setting (camera only; the transport layer fills the
//    selected slots of its own modules itself).
// After an outside write the owner's write hook runs (outside the space's lock)
// so the device can act on commands; before an outside read the read hook runs
// so it can publish values it computes.
//=============================================================================
#ifndef CORV_SIM_REGISTERS_H
#define CORV_SIM_REGISTERS_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CorvGenApi/MemoryPort.h"
#include "sim/RegisterMap.h"

namespace Corvantis
{
namespace sim
{
    /** What a module's register space knows of its description. */
    struct RegisterLayout
    {
        struct Range
        {
            uint64_t begin, end;
        };
        struct Selector
        {
            size_t slot;                 // index of the selector's own slot
            std::vector<size_t> selected; // slots of the features it selects, breadth first
        };
        const std::vector<Sim::RegisterSlot>* slots = nullptr;
        uint64_t size = 0;
        std::vector<Range> readOnly;
        std::map<uint64_t, Selector> selectors;          // by the selector slot's address
        std::map<size_t, std::vector<size_t>> selectedBy; // slot -> slots of its direct selectors
        bool banked = false;
        // registers refused while the lock register (TLParamsLocked) is non-zero
        std::vector<Range> lockable;
        uint64_t lockAddress = 0;
        bool hasLock = false;
        // slots of the features a user set stores (streamable features, and the
        // register blocks of streamable features' data such as the LUT)
        std::vector<size_t> persistent;
        // feature name of each 8-byte slot by address (for the device's messages)
        std::map<uint64_t, size_t> byAddress;

        const Sim::RegisterSlot* Find(const char* feature) const;
    };

    const RegisterLayout& CameraLayout();
    const RegisterLayout& SystemLayout();
    const RegisterLayout& InterfaceLayout();
    const RegisterLayout& DeviceModuleLayout();
    const RegisterLayout& StreamLayout();

    class RegisterSpace : public GenApi::MemoryPort
    {
      public:
        /** The stored values of a set of slots: live bytes and every selector setting's bank. */
        struct Snapshot
        {
            std::vector<std::pair<size_t, std::vector<uint8_t>>> live;
            std::map<std::pair<size_t, std::vector<int64_t>>, std::vector<uint8_t>> banks;
        };

        using Hook = std::function<void(uint64_t address, uint64_t length)>;

        explicit RegisterSpace(const RegisterLayout& layout);
        virtual ~RegisterSpace();

        /** Outside access (node map, ReadPort/WritePort): checked, with the hooks. */
        virtual void Read(void* pBuffer, int64_t Address, int64_t Length);
        virtual void Write(const void* pBuffer, int64_t Address, int64_t Length);

        void SetHooks(Hook onRead, Hook onWrite);

        /** The device's own access: no checks beyond the address range, no hooks. */
        int64_t GetInt(uint64_t address) const;
        void SetInt(uint64_t address, int64_t value);
        double GetFloat(uint64_t address) const;
        void SetFloat(uint64_t address, double value);
        std::string GetString(uint64_t address, uint32_t length) const;
        void SetString(uint64_t address, uint32_t length, const std::string& value);

        /**
         * The integer a selected feature holds while its selector has the value
         * selectorValue (the live slot when the selector has it now).
         */
        int64_t SelectedInt(uint64_t selectorAddress, int64_t selectorValue, uint64_t featureAddress) const;
        double SelectedFloat(uint64_t selectorAddress, int64_t selectorValue, uint64_t featureAddress) const;
        /** Sets what a selected feature holds while its selector has the value selectorValue. */
        void SetSelectedInt(uint64_t selectorAddress, int64_t selectorValue, uint64_t featureAddress, int64_t value);
        void SetSelectedFloat(uint64_t selectorAddress, int64_t selectorValue, uint64_t featureAddress, double value);

        /** Back to the power-up values (stored selector settings dropped). */
        void PowerUp();

        /** The values of these slots (all selector settings). */
        Snapshot Save(const std::vector<size_t>& slots) const;
        /** Puts back what Save took (the slots' other selector settings are dropped). */
        void Restore(const Snapshot& snapshot);
        /** These slots back to their power-up values (all selector settings). */
        void PowerUpSlots(const std::vector<size_t>& slots);
        /** Raw bytes of the space (the device's own access). */
        void GetBytes(uint64_t address, void* dst, uint64_t length) const;
        void SetBytes(uint64_t address, const void* src, uint64_t length);

        const RegisterLayout& Layout() const { return m_layout; }

      private:
        using Key = std::pair<size_t, std::vector<int64_t>>;
        std::vector<int64_t> KeyOf(size_t slot) const;
        /** The bank key of a feature's slot with one selector taking another value; false when not selected by it. */
        bool SelectedKey(uint64_t selectorAddress, int64_t selectorValue, uint64_t featureAddress, Key& key) const;
        void Load(size_t slot);
        void Raw(void* dst, uint64_t address, uint64_t length) const;
        void PutRaw(const void* src, uint64_t address, uint64_t length);

        const RegisterLayout& m_layout;
        std::map<Key, std::vector<uint8_t>> m_banks;
        Hook m_onRead, m_onWrite;
    };
} // namespace sim
} // namespace Corvantis

#endif // CORV_SIM_REGISTERS_H
