//=============================================================================
// Firmware update of the simulated cameras.
//=============================================================================
#include "CorvUpdate.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "device/SimDevices.h"
#include "genapi/Parse.h"
#include "device/Stream.h"

namespace CorvUpdate
{
    namespace
    {
        // Guards the callbacks and the error state below, which outlive a single run.
        std::mutex g_lock;
        UpdatorProgressCallback g_progress = nullptr;
        UpdatorMessageCallback g_message = nullptr;
        char g_error[512];
        bool g_hasError = false;

        // Carries a refusal from any depth of a run to the catch in Run, which turns it into -1
        // and the stored error text. Other exception types pass through to the caller.
        struct Failure
        {
            std::string text;
        };

        [[noreturn]] void Fail(const std::string& text) { throw Failure{text}; }

        /** True when address lies in executable memory of the process. */
        bool InExecutableMapping(uintptr_t address)
        {
            // Linux lists each mapping on a line such as "7f10-7f20 r-xp", in hexadecimal with an
            // exclusive end; the third permission letter is x where code may run. If the list
            // cannot be opened, the address counts as not executable.
            std::ifstream maps("/proc/self/maps");
            std::string line;
            while (std::getline(maps, line))
            {
                unsigned long long begin = 0, end = 0;
                char perms[8] = {0};
                if (sscanf(line.c_str(), "%llx-%llx %7s", &begin, &end, perms) != 3)
                    continue;
                if (address >= begin && address < end)
                    return perms[2] == 'x';
            }
            return false;
        }

        /** A callback must point into the process's code (null: no callback); a stray address is refused. */
        void CheckFunctionAddress(void* address, const char* what)
        {
            if (!address)
                return;
            if (!InExecutableMapping(reinterpret_cast<uintptr_t>(address)))
                throw Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__,
                    (std::string("The ") + what + " callback does not point to code.").c_str(),
                    Corvantis::CORVANTIS_ERR_INVALID_PARAMETER);
        }

        // CRC-32 with the reflected polynomial, computed bit by bit. The register starts as all
        // ones and is inverted at the end, so empty data gives 0 and "123456789" gives cbf43926.
        uint32_t Crc32(const std::string& data)
        {
            uint32_t crc = 0xFFFFFFFFu;
            for (unsigned char c : data)
            {
                crc ^= c;
                // The subtraction yields all ones when the low bit is set and 0 otherwise, so the
                // polynomial is applied without a branch.
                for (int k = 0; k < 8; ++k)
                    crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
            return ~crc;
        }

        void Progress(UpdatorProgressCallback cb, const char* stage, unsigned percent, int step, int steps)
        {
            if (cb)
                cb(stage, percent, step, steps);
        }

        void Message(UpdatorMessageCallback cb, const std::string& text)
        {
            if (cb)
                cb(text.c_str());
        }

        struct Firmware
        {
            std::string model, version, image;
        };

        // Expects the line CORVFW1, then "Key: value" lines, a blank line and the raw image. It
        // returns only when size and checksum match; Run calls it before changing the camera.
        Firmware ReadFirmware(const std::string& path)
        {
            std::ifstream in(path, std::ios::binary);
            if (!in)
                Fail("Cannot open the firmware file '" + path + "'.");
            std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The first blank line ends the header; later ones belong to the image, which may hold
            // any bytes. With carriage returns in the line ends the two newlines would not be
            // adjacent.
            const size_t headerEnd = content.find("\n\n");
            if (content.compare(0, 8, "CORVFW1\n") != 0 || headerEnd == std::string::npos)
                Fail("'" + path + "' is not a Corvantis firmware file.");
            Firmware fw;
            std::istringstream header(content.substr(8, headerEnd - 8));
            std::string line, size, crc;
            while (std::getline(header, line))
            {
                const size_t colon = line.find(": ");
                if (colon == std::string::npos)
                    Fail("Malformed firmware header line: '" + line + "'.");
                // Splits at the first ": ", so a value may contain another. Unknown keys are
                // ignored, and a repeated key keeps its last value.
                const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
                if (key == "Model") fw.model = value;
                else if (key == "Version") fw.version = value;
                else if (key == "Size") size = value;
                else if (key == "CRC32") crc = value;
            }
            if (fw.model.empty() || fw.version.empty() || size.empty() || crc.empty())
                Fail("The firmware header lacks Model, Version, Size or CRC32.");
            if (fw.version.find_first_not_of("0123456789.") != std::string::npos || fw.version.size() > 32)
                Fail("Malformed firmware version '" + fw.version + "'.");
            fw.image = content.substr(headerEnd + 2);
            char* end = nullptr;
            const unsigned long long n = strtoull(size.c_str(), &end, 10);
            // The number must fill the whole value: "120x" is refused even when the image holds
            // 120 bytes. Surplus bytes after the image fail just as missing ones do.
            if (*end || n != fw.image.size())
                Fail("The firmware image is truncated or its size is wrong.");
            char want[16];
            // Pads to eight digits: a checksum of 1a2b is compared as 00001a2b, so the header must
            // keep its leading zeros. Letter case does not matter.
            snprintf(want, sizeof want, "%08x", Crc32(fw.image));
            if (!Corvantis::Ascii::EqualNoCase(crc, want))
                Fail("The firmware image is corrupt (CRC mismatch).");
            return fw;
        }

        // Shared by the three public entry points. The checks of arguments, camera, file and
        // acquisition state all come before SetFirmwareVersion, so a refused update leaves the
        // version as it was. Returns 0 on success.
        int Run(const std::vector<std::string>& args)
        {
            UpdatorProgressCallback progress;
            UpdatorMessageCallback message;
            {
                // Copies the callbacks, so a setter called during the run takes effect only with
                // the next one, and drops the previous run's error.
                std::lock_guard<std::mutex> g(g_lock);
                g_hasError = false;
                progress = g_progress;
                message = g_message;
            }
            try
            {
                std::string serial, path;
                for (size_t i = 0; i < args.size(); ++i)
                {
                    if (args[i] == "-s")
                    {
                        if (i + 1 >= args.size())
                            Fail("Option -s needs a serial number.");
                        // Takes the next argument whatever it looks like, even with a leading
                        // dash, and steps past it. A second -s replaces the first.
                        serial = args[++i];
                    }
                    else if (!args[i].empty() && args[i][0] == '-')
                        Fail("Unknown option '" + args[i] + "'.");
                    else if (path.empty())
                        path = args[i];
                    else
                        Fail("More than one firmware file given.");
                }
                if (path.empty())
                    Fail("No firmware file given.");

                std::shared_ptr<Corvantis::Camera> cam;
                if (serial.empty())
                {
                    // Without a serial number exactly one camera must be attached. An empty serial
                    // after -s lands here too.
                    auto all = Corvantis::sim::SystemControl::AllCameras();
                    if (all.size() != 1)
                        Fail(all.empty() ? "No camera is attached." : "More than one camera is attached: give -s <serial>.");
                    cam = all[0];
                }
                else
                {
                    cam = Corvantis::sim::SystemControl::FindCamera(serial);
                    if (!cam)
                        Fail("No camera with serial number " + serial + " is attached.");
                }
                Corvantis::sim::Device& dev = *Corvantis::CameraAccess::Data(*cam).device;

                Progress(progress, "Validating", 0, 1, 3);
                Firmware fw = ReadFirmware(path);
                if (fw.model != dev.config.model)
                    Fail("The firmware is for model " + fw.model + ", the camera is a " + dev.config.model + ".");
                if (dev.stream->Running())
                    Fail("The camera is acquiring: stop acquisition before updating its firmware.");
                Message(message, "Updating camera " + dev.config.serial + " to firmware " + fw.version + ".");

                const size_t chunks = 4;
                // Reports 30, 50, 70 and 90 percent: for c = 2, 10 + 80 * 2 / 4 = 50. Dividing c
                // by chunks first would give 0 until the last round. The loop only reports; the
                // camera is changed by the version call below.
                for (size_t c = 1; c <= chunks; ++c)
                    Progress(progress, "Writing", (unsigned)(10 + 80 * c / chunks), 2, 3);
                dev.SetFirmwareVersion(fw.version);
                Progress(progress, "Verifying", 100, 3, 3);
                Message(message, "Firmware update complete.");
                return 0;
            }
            catch (const Failure& f)
            {
                std::lock_guard<std::mutex> g(g_lock);
                snprintf(g_error, sizeof g_error, "%s", f.text.c_str());
                g_hasError = true;
                Message(message, f.text);
                return -1;
            }
        }

        // Quotes have no meaning here, so a path containing a blank falls apart into several
        // arguments and Run refuses it. UpdateFirmware takes such a path whole.
        std::vector<std::string> SplitBlanks(const std::string& s)
        {
            std::vector<std::string> out;
            std::istringstream in(s);
            std::string w;
            while (in >> w)
                out.push_back(w);
            return out;
        }
    }

    void SetProgressCallback(UpdatorProgressCallback progressCallbackFunction)
    {
        // Runs before anything is stored: a refused address throws and leaves the earlier callback
        // in place, while null removes it.
        CheckFunctionAddress(reinterpret_cast<void*>(progressCallbackFunction), "progress");
        std::lock_guard<std::mutex> g(g_lock);
        g_progress = progressCallbackFunction;
    }

    void SetMessageCallback(UpdatorMessageCallback messageCallbackFunction)
    {
        CheckFunctionAddress(reinterpret_cast<void*>(messageCallbackFunction), "message");
        std::lock_guard<std::mutex> g(g_lock);
        g_message = messageCallbackFunction;
    }

    int UpdateFirmwareConsole(int argc, char** argv)
    {
        std::vector<std::string> args;
        for (int i = 1; i < argc && argv; ++i) // argv[0]: the program name
            if (argv[i])
                args.push_back(argv[i]);
        return Run(args);
    }

    int UpdateFirmwareGUI(std::string args)
    {
        return Run(SplitBlanks(args));
    }

    int UpdateFirmware(std::vector<std::string> args)
    {
        return Run(args);
    }

    // Returns null unless the latest run failed. The pointer refers to the shared buffer, which
    // the next failure overwrites, so callers should copy text they want to keep.
    const char* GetErrorMessage()
    {
        std::lock_guard<std::mutex> g(g_lock);
        return g_hasError ? g_error : nullptr;
    }
}
