//=============================================================================
// Which simulated cameras a new system starts with (see SimDevices.h).
//=============================================================================
#include <cstdlib>
#include <set>

#include "device/SimDevices.h"
#include "genapi/Engine.h"
#include "genapi/Parse.h"

namespace Corvantis
{
namespace sim
{
    namespace
    {
        // Guards g_override and g_configs, which change together. Both the mutex and the list are
        // allocated with new and not deleted, so static destruction at process exit leaves them
        // usable.
        std::mutex& g_configLock = *new std::mutex;
        [[maybe_unused]] const bool g_configForkTracked =
            (GenApi::Engine::TrackMutexForFork(g_configLock, GenApi::Engine::kForkLeaf), true);
        // While this is false g_configs is ignored and StartupConfigs turns to the environment. An
        // active override with an empty list is a valid choice and means no cameras.
        bool g_override = false;
        std::vector<CameraConfig>& g_configs = *new std::vector<CameraConfig>;

        const char* kDefaultModel = "CV-SIM-M13";

        // Strips spaces and tabs only, so a line break stays in the text. A blank string gives an
        // empty one, since find_first_not_of then finds nothing and e must not be used.
        std::string Trim(const std::string& s)
        {
            size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
            return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
        }

        // Returns at least one field and keeps empty ones: "A,,GEV" gives "A", "" and "GEV", and
        // an empty string gives one empty field. ParseConfigs relies on this when it reads f[0]
        // without a size check.
        std::vector<std::string> Split(const std::string& s, char sep)
        {
            std::vector<std::string> out;
            size_t start = 0;
            for (;;)
            {
                size_t p = s.find(sep, start);
                out.push_back(Trim(s.substr(start, p == std::string::npos ? std::string::npos : p - start)));
                if (p == std::string::npos)
                    return out;
                start = p + 1;
            }
        }

        // Works in two passes: the given serials are collected first, so that a generated one
        // cannot collide with a serial that stands later in the list. With an unnamed camera
        // followed by one named 21000001, the unnamed camera gets 21000002.
        void FillSerials(std::vector<CameraConfig>& configs)
        {
            std::set<std::string> used;
            for (auto& s : configs)
                if (!s.serial.empty())
                {
                    if (!used.insert(s.serial).second)
                        CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER,
                            ("Duplicate simulated camera serial number: " + s.serial).c_str());
                }
            unsigned next = 21000001;
            for (auto& s : configs)
                if (s.serial.empty())
                {
                    // The counter is not advanced after use. The number just handed out is in the
                    // set, so this loop steps past it for the next camera.
                    while (used.count(std::to_string(next)))
                        ++next;
                    s.serial = std::to_string(next);
                    used.insert(s.serial);
                }
        }
    }

    std::vector<CameraConfig> ParseConfigs(const std::string& text)
    {
        std::vector<CameraConfig> configs;
        std::string t = Trim(text);
        // Text made of digits alone is a camera count, not a model name: "3" gives three cameras
        // of the default model and "0" gives none. Blank text also gives an empty list.
        if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos)
        {
            // strtoul returns the largest value when the digits overflow, so an overlong number
            // still fails the limit below.
            unsigned long n = strtoul(t.c_str(), nullptr, 10);
            if (n > 64)
                CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "At most 64 simulated cameras.");
            configs.resize(n);
            for (auto& s : configs)
                s.model = kDefaultModel;
        }
        else if (!t.empty())
        {
            for (const std::string& entry : Split(t, ';'))
            {
                // Skips the gap left by a doubled or trailing semicolon. An entry of just "," is
                // not empty: it has two empty fields and makes a default camera with a generated
                // serial.
                if (entry.empty())
                    continue;
                std::vector<std::string> f = Split(entry, ',');
                if (f.size() > 3)
                    CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, ("Malformed simulated camera entry: " + entry).c_str());
                CameraConfig s;
                s.model = f[0].empty() ? kDefaultModel : f[0];
                if (f.size() > 1)
                    s.serial = f[1];
                // Both strings are later written to fixed-length identity registers. A string
                // exactly as long as its register is refused too.
                if (s.model.size() >= Sim::CameraRegisters::DeviceModelName_Length || s.serial.size() >= Sim::CameraRegisters::DeviceSerialNumber_Length)
                    CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, ("Simulated camera name too long: " + entry).c_str());
                if (f.size() > 2 && !f[2].empty())
                {
                    const std::string& tl = f[2];
                    if (tl == "GEV") s.transport = TL_GEV;
                    else if (tl == "U3V") s.transport = TL_U3V;
                    else if (tl == "CXP") s.transport = TL_CXP;
                    else if (tl == "CL") s.transport = TL_CL;
                    else
                        CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, ("Unknown transport layer: " + tl).c_str());
                }
                configs.push_back(s);
                if (configs.size() > 64)
                    CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "At most 64 simulated cameras.");
            }
        }
        FillSerials(configs);
        return configs;
    }

    // Accepts off, on, or "shot,read" with an optional third field for the seed. Blank, "off" and
    // "0" return the default settings; "on" and "1" only switch the noise on and keep the default
    // strengths and seed.
    SensorNoise ParseNoise(const std::string& text)
    {
        SensorNoise n;
        const std::string t = Trim(text);
        if (t.empty() || t == "off" || t == "0")
            return n;
        n.on = true;
        if (t == "on" || t == "1")
            return n;
        const std::vector<std::string> f = Split(t, ',');
        if (f.size() < 2 || f.size() > 3)
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, ("Malformed sensor noise setting: " + text).c_str());
        char* end = nullptr;
        n.shot = GenApi::Engine::StrToDouble(f[0].c_str(), &end);
        // The number must fill the whole field, so "1.5x" fails. The test for an empty field is
        // separate because its end is also the terminator.
        const bool shotOk = end && *end == 0 && !f[0].empty();
        n.read = GenApi::Engine::StrToDouble(f[1].c_str(), &end);
        const bool readOk = end && *end == 0 && !f[1].empty();
        bool seedOk = true;
        if (f.size() == 3)
        {
            n.seed = strtoull(f[2].c_str(), &end, 10);
            seedOk = end && *end == 0 && !f[2].empty();
        }
        // The range tests are written as negated comparisons so that NaN, for which every
        // comparison is false, is refused as well.
        if (!shotOk || !readOk || !seedOk || !(n.shot >= 0 && n.shot <= 1e6) || !(n.read >= 0 && n.read <= 1e6))
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, ("Malformed sensor noise setting: " + text).c_str());
        return n;
    }

    SensorNoise NoiseFromEnvironment()
    {
        const char* env = getenv("CORV_SIM_NOISE");
        if (!env)
            return SensorNoise();
        try
        {
            return ParseNoise(env);
        }
        catch (const Exception&)
        {
            return SensorNoise(); // a malformed setting leaves the cameras noise free
        }
    }

    // An active override comes first, then the environment variable, then one default camera. A
    // variable that is set but blank gives no cameras, and a malformed one throws to the caller,
    // unlike the noise setting.
    std::vector<CameraConfig> StartupConfigs()
    {
        {
            std::lock_guard<std::mutex> g(g_configLock);
            // The returned copy is made before the guard releases the lock.
            if (g_override)
                return g_configs;
        }
        const char* env = getenv("CORV_SIM_CAMERAS");
        if (env)
            return ParseConfigs(env);
        return ParseConfigs("1");
    }

    // Serials are filled in on a copy before the lock is taken, so a duplicate serial throws while
    // the current override is still untouched.
    void OverrideStartupConfigs(const std::vector<CameraConfig>& configs, bool active)
    {
        std::vector<CameraConfig> copy = configs;
        FillSerials(copy);
        std::lock_guard<std::mutex> g(g_configLock);
        g_override = active;
        g_configs = copy;
    }
} // namespace sim
} // namespace Corvantis
