// GenICam utility functions: environment, paths, URL coding, file lists.
//
// Nothing here runs a shell or a command: variable names are looked up with
// getenv, templates are matched with fnmatch inside one folder.
#include "CorvGenApi/GCUtilities.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "genapi/Errors.h"

namespace Corvantis
{
namespace GenICam
{
    namespace
    {
        // The variables Fetch consults while no path has been stored. Each name is looked up
        // exactly as written, suffix included.
        const char* const kCLProtocolVariable = "GENICAM_CLPROTOCOL";
        const char* const kLogConfigVariable = "GENICAM_LOG_CONFIG_V3_0";
        const char* const kCacheVariable = "GENICAM_CACHE_V3_0";

        // A process-wide path, set once by its setter; until then the getter
        // falls back to an environment variable.
        struct StoredPath
        {
            // Guards both isSet and value, so a reader never sees the flag without its path.
            std::mutex lock;
            // Kept apart from value so that a stored empty path still counts as set and keeps the
            // environment from being consulted.
            bool isSet = false;
            std::string value;
        };

        // The static is built on the first call, which C++11 makes thread-safe, and every caller
        // shares that one object. LogConfig and CacheFolder work the same way.
        StoredPath& CLProtocolFolder()
        {
            static StoredPath p;
            return p;
        }

        StoredPath& LogConfig()
        {
            static StoredPath p;
            return p;
        }

        StoredPath& CacheFolder()
        {
            static StoredPath p;
            return p;
        }

        // The environment is read under one lock, so lookups from several threads
        // never see a half-copied value.
        std::mutex& EnvironmentLock()
        {
            static std::mutex m;
            return m;
        }

        // Returns false for a missing variable and leaves value unchanged. A variable that is set
        // but empty returns true with empty text.
        bool LookupVariable(const char* name, std::string& value)
        {
            // An empty name or one holding '=' names no variable.
            if (!name || !*name || std::strchr(name, '=')) return false;
            std::lock_guard<std::mutex> guard(EnvironmentLock());
            // getenv returns a pointer into storage this code does not own, so the text is copied
            // while the guard is still held.
            const char* v = std::getenv(name);
            if (!v) return false;
            GC_TRANSLATE(value.assign(v));
            return true;
        }

        // A later call replaces the earlier path. The flag is raised after the copy, so a first
        // copy that fails does not leave an empty path marked as set.
        void Store(StoredPath& p, const gcstring& path)
        {
            std::lock_guard<std::mutex> guard(p.lock);
            GC_TRANSLATE(p.value.assign(path.c_str()));
            p.isSet = true;
        }

        // A stored path wins over the environment. A value found in the environment is not stored,
        // so it is looked up afresh on each call until a setter runs. With neither present, this
        // throws.
        gcstring Fetch(StoredPath& p, const char* variable)
        {
            {
                std::lock_guard<std::mutex> guard(p.lock);
                // The returned copy is made before the guard is released, so a concurrent Store
                // cannot change the text midway.
                if (p.isSet) return gcstring(p.value.c_str());
            }
            std::string value;
            if (!LookupVariable(variable, value))
            {
                std::string msg;
                GC_TRANSLATE(msg = std::string("Environment variable '") + variable + "' not found");
                GC_THROW(GENICAM_ERR_RUN_TIME, msg);
            }
            return gcstring(value.c_str());
        }

        // Gives 0 to 15 for a hex digit in either case, such as 11 for 'b', and -1 for other
        // characters, which UrlDecode uses to detect a malformed escape.
        int HexValue(char c)
        {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        }

        // Slash and colon pass so that path separators and a scheme prefix survive encoding. The
        // percent sign does not, so a literal one becomes %25 and decodes back correctly.
        bool IsUrlSafe(unsigned char c)
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                   c == '.' || c == '~' || c == '/' || c == ':';
        }

        void Append(gcstring_vector& list, const std::string& s) { list.push_back(gcstring(s.c_str())); }
    } // namespace

    // Gives empty text for a missing variable as well as for an empty one; the overload returning
    // bool tells them apart.
    gcstring GetValueOfEnvironmentVariable(const gcstring& VariableName)
    {
        std::string value;
        LookupVariable(VariableName.c_str(), value);
        return gcstring(value.c_str());
    }

    // VariableContent is written only when the variable exists.
    bool GetValueOfEnvironmentVariable(const gcstring& VariableName, gcstring& VariableContent)
    {
        std::string value;
        if (!LookupVariable(VariableName.c_str(), value)) return false;
        VariableContent = gcstring(value.c_str());
        return true;
    }

    bool DoesEnvironmentVariableExist(const gcstring& VariableName)
    {
        std::string value;
        return LookupVariable(VariableName.c_str(), value);
    }

    // Expands each $(NAME) in one pass from left to right. Inserted values are not scanned again,
    // so a value holding $(X) stays literal and cannot cause endless expansion. Unknown names keep
    // their whole $(NAME) text.
    void ReplaceEnvironmentVariables(gcstring& Buffer, bool ReplaceBlankBy20)
    {
        std::string out;
        GC_TRANSLATE({
            const std::string in(Buffer.c_str());
            size_t pos = 0;
            while (pos < in.size())
            {
                size_t start = in.find("$(", pos);
                if (start == std::string::npos)
                {
                    out.append(in, pos, std::string::npos);
                    break;
                }
                size_t end = in.find(')', start + 2);
                // An opening without a closing parenthesis is no reference, so the rest is copied
                // as it stands.
                if (end == std::string::npos)
                {
                    out.append(in, pos, std::string::npos);
                    break;
                }
                out.append(in, pos, start - pos);
                // In "a$(B)c" start is 1 and end is 4, so the name is the one character at 3, and
                // the scan goes on at 5.
                const std::string name = in.substr(start + 2, end - start - 2);
                std::string value;
                if (LookupVariable(name.c_str(), value))
                    out += value;
                else
                    out.append(in, start, end - start + 1);
                pos = end + 1;
            }
            if (ReplaceBlankBy20)
            {
                // Runs after expansion, so blanks that came in with a variable's value are
                // replaced too: with D set to "a b", "$(D)" becomes "a%20b".
                std::string encoded;
                for (char c : out)
                {
                    if (c == ' ')
                        encoded += "%20";
                    else
                        encoded += c;
                }
                out.swap(encoded);
            }
        });
        Buffer = gcstring(out.c_str());
    }

    // Malformed escapes are not errors: "%G1" or a trailing "%4" is copied unchanged. A plus sign
    // stays a plus sign.
    gcstring UrlDecode(const gcstring& Input)
    {
        std::string out;
        GC_TRANSLATE({
            const char* s = Input.c_str();
            const size_t n = std::strlen(s);
            for (size_t i = 0; i < n; ++i)
            {
                // Both digits must lie inside the text: for "%41" n is 3 and 0 + 2 < 3 holds, for
                // "%4" it does not.
                if (s[i] == '%' && i + 2 < n)
                {
                    const int hi = HexValue(s[i + 1]);
                    const int lo = HexValue(s[i + 2]);
                    if (hi >= 0 && lo >= 0)
                    {
                        out += static_cast<char>(hi * 16 + lo);
                        // Skips the two digits; the loop's own step then passes the percent sign.
                        i += 2;
                        continue;
                    }
                }
                out += s[i];
            }
        });
        // The length is passed because "%00" decodes to a zero byte, at which a plain C string
        // would end.
        return gcstring(out.data(), out.size());
    }

    // Backslashes become slashes before encoding, so UrlDecode does not bring them back.
    gcstring UrlEncode(const gcstring& Input)
    {
        static const char hex[] = "0123456789ABCDEF";
        std::string out;
        GC_TRANSLATE({
            for (const char* p = Input.c_str(); *p; ++p)
            {
                // The unsigned type keeps the shift below within 0 to 15 for bytes above 127: 0xC3
                // is written as %C3.
                unsigned char c = static_cast<unsigned char>(*p == '\\' ? '/' : *p);
                if (IsUrlSafe(c))
                {
                    out += static_cast<char>(c);
                }
                else
                {
                    out += '%';
                    out += hex[c >> 4];
                    out += hex[c & 0x0F];
                }
            }
        });
        return gcstring(out.c_str());
    }

    // Returns empty text for null or an address that dladdr can assign to no loaded module.
    gcstring GetModulePathFromFunction(void* pFunction)
    {
        if (!pFunction) return gcstring();
        Dl_info info;
        std::memset(&info, 0, sizeof(info));
        if (!dladdr(pFunction, &info) || !info.dli_fname || !*info.dli_fname) return gcstring();
        char resolved[PATH_MAX];
        // realpath resolves links and relative parts; if it fails, the name known to the loader is
        // returned instead.
        if (realpath(info.dli_fname, resolved)) return gcstring(resolved);
        return gcstring(info.dli_fname);
    }

    gcstring GetGenICamCLProtocolFolder() { return Fetch(CLProtocolFolder(), kCLProtocolVariable); }

    gcstring GetGenICamLogConfig() { return Fetch(LogConfig(), kLogConfigVariable); }

    gcstring GetGenICamCacheFolder() { return Fetch(CacheFolder(), kCacheVariable); }

    void SetGenICamCLProtocolFolder(const gcstring& path) { Store(CLProtocolFolder(), path); }

    void SetGenICamLogConfig(const gcstring& path) { Store(LogConfig(), path); }

    void SetGenICamCacheFolder(const gcstring& path) { Store(CacheFolder(), path); }

    // Appends bare names, without the folder, to what FileNames already holds. Wildcards work only
    // after the last slash. A folder that cannot be opened adds nothing and raises no error.
    void GetFiles(const gcstring& FileTemplate, gcstring_vector& FileNames, const bool DirectoriesOnly)
    {
        // Names are gathered and sorted first, because readdir promises no order.
        std::vector<std::string> names;
        GC_TRANSLATE({
            const std::string templ(FileTemplate.c_str());
            const size_t slash = templ.rfind('/');
            std::string folder = slash == std::string::npos ? std::string(".") : templ.substr(0, slash);
            if (folder.empty()) folder = "/";
            const std::string pattern = slash == std::string::npos ? templ : templ.substr(slash + 1);
            if (!pattern.empty())
            {
                if (DIR* dir = opendir(folder.c_str()))
                {
                    while (struct dirent* ent = readdir(dir))
                    {
                        const std::string name(ent->d_name);
                        if (name == "." || name == "..") continue;
                        // FNM_PERIOD makes a leading dot match only an explicit dot, so "*" skips
                        // hidden entries.
                        if (fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
                        struct stat st;
                        const std::string full = folder == "/" ? "/" + name : folder + "/" + name;
                        // stat follows links, so a link to a folder counts as a folder and a
                        // dangling link is skipped.
                        if (stat(full.c_str(), &st) != 0) continue;
                        if (S_ISDIR(st.st_mode) != DirectoriesOnly) continue;
                        names.push_back(name);
                    }
                    closedir(dir);
                }
            }
            std::sort(names.begin(), names.end());
        });
        for (const std::string& n : names) Append(FileNames, n);
    }

    // Runs of delimiters count as one and yield no empty tokens: ";a;;b" split at ";" appends "a"
    // and "b". With no delimiters, nonempty text is one token.
    void Tokenize(const gcstring& str, gcstring_vector& tokens, const gcstring& delimiters)
    {
        std::vector<std::string> parts;
        GC_TRANSLATE({
            const std::string s(str.c_str());
            const std::string d(delimiters.c_str());
            size_t pos = s.find_first_not_of(d);
            while (pos != std::string::npos)
            {
                size_t end = s.find_first_of(d, pos);
                parts.push_back(s.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
                pos = end == std::string::npos ? end : s.find_first_not_of(d, end);
            }
        });
        for (const std::string& p : parts) Append(tokens, p);
    }

    void ThrowBadAlloc() { GC_THROW(GENICAM_ERR_BAD_ALLOCATION, "Out of memory"); }
} // namespace GenICam
} // namespace Corvantis
