/*
 * Fills a table of function pointers through dlopen and dlsym and publishes it once for all
 * threads. LoadCodecs has Open fill a local table, copies it to g_codecs when complete and only
 * then sets g_loaded, so readers see either null or a full table. After that the table stays
 * unchanged and calls return it without locking. LoadedCodecs only looks at the pointer and never
 * starts a load.
 */
#include "Codecs.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

#include "Exception.h"

namespace Corvantis
{
namespace Video
{
    namespace
    {
// Two steps are needed because # does not expand its argument: with a major version of 58,
// CORV_STR gives "58", while CORV_STR2 alone would give the macro's name.
#define CORV_STR2(x) #x
#define CORV_STR(x) CORV_STR2(x)
        // the major versions the recorder was built against: their interfaces are the headers'
        const char* const kLibraries[4] = {
            "libavutil.so." CORV_STR(LIBAVUTIL_VERSION_MAJOR),
            "libswscale.so." CORV_STR(LIBSWSCALE_VERSION_MAJOR),
            "libavcodec.so." CORV_STR(LIBAVCODEC_VERSION_MAJOR),
            "libavformat.so." CORV_STR(LIBAVFORMAT_VERSION_MAJOR),
        };

        Codecs g_codecs;
        std::atomic<const Codecs*> g_loaded{nullptr};
        std::mutex g_loadLock;

        /** Opens the libraries and takes every function; returns the failure's text, empty
            on success. The handles stay open for the life of the process. */
        std::string Open(Codecs& c)
        {
            void* libs[4] = {};
            for (int i = 0; i < 4; ++i)
            {
                // RTLD_NOW makes unresolved functions fail here rather than in the middle of a
                // recording; RTLD_LOCAL keeps the library's symbols from serving libraries loaded
                // later.
                libs[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
                if (!libs[i])
                {
                    const char* why = dlerror();
                    return std::string("Video recording needs the codec library ") + kLibraries[i] +
                           ", which could not be loaded: " + (why ? why : "unknown error");
                }
            }
#define CORV_CODEC_TAKE(lib, name)                                                                                      \
    c.name = reinterpret_cast<decltype(c.name)>(dlsym(libs[lib], #name));                                               \
    if (!c.name)                                                                                                        \
        return std::string("Video recording needs the function " #name " of ") + kLibraries[lib] +                     \
               ", which it does not export.";
            CORV_CODEC_FUNCTIONS(CORV_CODEC_TAKE)
#undef CORV_CODEC_TAKE
            return std::string();
        }
    } // namespace

    const Codecs& LoadCodecs()
    {
        if (const Codecs* c = g_loaded.load(std::memory_order_acquire))
            return *c;
        std::lock_guard<std::mutex> g(g_loadLock);
        // Another thread may have finished loading while this one waited. Relaxed order suffices,
        // as the mutex already orders the two.
        if (const Codecs* c = g_loaded.load(std::memory_order_relaxed))
            return *c;
        Codecs c{};
        const std::string failure = Open(c);
        if (!failure.empty())
            throw ::Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, failure.c_str(), CORVANTIS_ERR_NOT_AVAILABLE);
        // the libraries report problems through our exceptions, not on stderr
        c.av_log_set_level(AV_LOG_QUIET);
        g_codecs = c;
        g_loaded.store(&g_codecs, std::memory_order_release);
        return g_codecs;
    }

    const Codecs* LoadedCodecs()
    {
        return g_loaded.load(std::memory_order_acquire);
    }
} // namespace Video
} // namespace Corvantis
