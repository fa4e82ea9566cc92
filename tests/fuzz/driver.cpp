// A small coverage-guided mutation fuzzer for the sanitizer build.
//
// Each fuzz program links this driver with one target, which defines
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// (the libFuzzer entry point, so a target also builds under libFuzzer). The
// code under test is compiled with -fsanitize-coverage=trace-pc; the driver
// counts the edges between the basic blocks each input runs through, keeps the
// inputs that reach new edges (or new hit counts of an edge) and mutates them.
// AddressSanitizer and UndefinedBehaviorSanitizer end the process on any
// report; the driver then writes the input that caused it into the output
// folder first.
//
//   fuzz_<target> [options] <corpus folder or file>...
//     --seconds N    fuzz for N seconds (default 60); 0 only runs the inputs
//     --out DIR      where the input of a failure goes (default: the current folder)
//     --dict FILE    tokens to insert, one per line, "\n", "\t", "\\" and "\xHH" escaped
//     --save DIR     also write the inputs that found new edges to DIR
//     --max-len N    longest input to make (default 65536)
//     --timeout N    seconds one input may take (default 20)
//     --seed N       random seed (default: from the clock)
// Files given are run once each, in order, before fuzzing: the committed seeds
// and the regression inputs of past failures.
#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{
    const size_t kMapSize = 1 << 16;
    uint8_t g_map[kMapSize];
    uintptr_t g_prev = 0;
    bool g_tracing = false;

    // The input running now, for the failure handlers.
    const uint8_t* g_current = nullptr;
    size_t g_currentSize = 0;
    std::string g_outDir = ".";
    volatile sig_atomic_t g_saved = 0;

    void SaveCurrent(const char* why)
    {
        if (g_saved || !g_current) return;
        g_saved = 1;
        char path[4096];
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < g_currentSize; ++i) h = (h ^ g_current[i]) * 1099511628211ull;
        std::snprintf(path, sizeof path, "%s/failure-%016llx", g_outDir.c_str(), static_cast<unsigned long long>(h));
        if (FILE* f = std::fopen(path, "wb"))
        {
            std::fwrite(g_current, 1, g_currentSize, f);
            std::fclose(f);
        }
        std::fprintf(stderr, "fuzz: %s; the input (%zu bytes) is in %s\n", why, g_currentSize, path);
    }

    void OnDeath() { SaveCurrent("the sanitizer reported a fault"); }

    void OnAlarm(int)
    {
        SaveCurrent("one input ran too long");
        std::_Exit(3);
    }

    // Hit counts fold into buckets, so a loop that runs more often counts as new.
    uint8_t Bucket(uint8_t n)
    {
        if (n == 0) return 0;
        if (n <= 3) return n;
        if (n <= 7) return 4;
        if (n <= 15) return 5;
        if (n <= 31) return 6;
        if (n <= 127) return 7;
        return 8;
    }

    std::vector<std::string> Unescaped(const std::string& path)
    {
        std::vector<std::string> out;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line))
        {
            if (line.empty() || line[0] == '#') continue;
            std::string t;
            for (size_t i = 0; i < line.size(); ++i)
            {
                if (line[i] != '\\' || i + 1 >= line.size())
                {
                    t += line[i];
                    continue;
                }
                char c = line[++i];
                if (c == 'n') t += '\n';
                else if (c == 't') t += '\t';
                else if (c == 'x' && i + 2 < line.size())
                {
                    t += static_cast<char>(std::strtol(line.substr(i + 1, 2).c_str(), nullptr, 16));
                    i += 2;
                }
                else t += c;
            }
            out.push_back(t);
        }
        return out;
    }

    void Collect(const std::string& path, std::vector<std::string>& files)
    {
        struct stat st;
        if (stat(path.c_str(), &st) != 0)
        {
            std::fprintf(stderr, "fuzz: no such file or folder: %s\n", path.c_str());
            std::exit(2);
        }
        if (!S_ISDIR(st.st_mode))
        {
            files.push_back(path);
            return;
        }
        std::vector<std::string> names;
        if (DIR* d = opendir(path.c_str()))
        {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        for (const auto& n : names) Collect(path + "/" + n, files);
    }

    std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    class Fuzzer
    {
      public:
        std::mt19937_64 rng;
        std::vector<std::string> corpus, dict;
        uint8_t seen[kMapSize] = {};
        size_t maxLen = 65536;
        unsigned timeout = 20;
        std::string saveDir;
        uint64_t execs = 0;
        size_t edges = 0;

        size_t R(size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; }

        // Runs one input; true when it reached something new.
        bool Run(const std::string& input)
        {
            std::memset(g_map, 0, sizeof g_map);
            g_prev = 0;
            g_current = reinterpret_cast<const uint8_t*>(input.data());
            g_currentSize = input.size();
            alarm(timeout);
            g_tracing = true;
            try
            {
                LLVMFuzzerTestOneInput(g_current, g_currentSize);
            }
            catch (const std::exception& e)
            {
                g_tracing = false;
                std::fprintf(stderr, "fuzz: an exception escaped the target: %s\n", e.what());
                SaveCurrent("an exception escaped the target");
                std::_Exit(4);
            }
            catch (...)
            {
                g_tracing = false;
                SaveCurrent("an exception escaped the target");
                std::_Exit(4);
            }
            g_tracing = false;
            alarm(0);
            // A report after this point (a leak found at exit) belongs to no one input.
            g_current = nullptr;
            ++execs;
            bool fresh = false;
            for (size_t i = 0; i < kMapSize; ++i)
            {
                if (!g_map[i]) continue;
                uint8_t bit = static_cast<uint8_t>(1u << (Bucket(g_map[i]) - 1));
                if (!(seen[i] & bit))
                {
                    if (!seen[i]) ++edges;
                    seen[i] |= bit;
                    fresh = true;
                }
            }
            return fresh;
        }

        void Keep(const std::string& input)
        {
            corpus.push_back(input);
            if (saveDir.empty()) return;
            uint64_t h = 1469598103934665603ull;
            for (unsigned char c : input) h = (h ^ c) * 1099511628211ull;
            char name[32];
            std::snprintf(name, sizeof name, "/%016llx", static_cast<unsigned long long>(h));
            std::ofstream(saveDir + name, std::ios::binary) << input;
        }

        std::string Token()
        {
            if (!dict.empty() && R(3) != 0) return dict[R(dict.size())];
            // A piece of another input.
            const std::string& o = corpus[R(corpus.size())];
            if (o.empty()) return "0";
            size_t at = R(o.size()), n = 1 + R(std::min<size_t>(o.size() - at, 64));
            return o.substr(at, n);
        }

        void Mutate(std::string& s)
        {
            static const char* const numbers[] = {"0", "1", "-1", "255", "256", "65536", "2147483647", "-2147483648",
                                                  "4294967296", "9223372036854775807", "-9223372036854775808",
                                                  "18446744073709551615", "0x7FFFFFFFFFFFFFFF", "1e308", "nan"};
            static const uint8_t bytes[] = {0, 1, 0x7f, 0x80, 0xff, '<', '>', '/', '"', '(', ')', '\n', '\t', '\\'};
            int rounds = 1 + static_cast<int>(R(4));
            for (int r = 0; r < rounds; ++r)
            {
                switch (R(9))
                {
                case 0: // flip a bit
                    if (!s.empty()) s[R(s.size())] ^= static_cast<char>(1 << R(8));
                    break;
                case 1: // a byte of interest
                    if (!s.empty()) s[R(s.size())] = static_cast<char>(bytes[R(sizeof bytes)]);
                    break;
                case 2: // random bytes in
                {
                    size_t n = 1 + R(8);
                    std::string in;
                    for (size_t i = 0; i < n; ++i) in += static_cast<char>(rng());
                    s.insert(R(s.size() + 1), in);
                    break;
                }
                case 3: // a range out
                    if (!s.empty())
                    {
                        size_t at = R(s.size());
                        s.erase(at, 1 + R(std::min<size_t>(s.size() - at, 128)));
                    }
                    break;
                case 4: // a range repeated, up to many times: deep and long input
                    if (!s.empty())
                    {
                        size_t at = R(s.size()), n = 1 + R(std::min<size_t>(s.size() - at, 32));
                        std::string piece = s.substr(at, n), rep;
                        size_t times = R(4) == 0 ? 1 + R(2000) : 1 + R(8);
                        for (size_t i = 0; i < times && rep.size() < maxLen; ++i) rep += piece;
                        s.insert(at, rep);
                    }
                    break;
                case 5: // a token in, or over what is there
                {
                    std::string t = Token();
                    size_t at = R(s.size() + 1);
                    if (R(2) && at < s.size()) s.replace(at, std::min(t.size(), s.size() - at), t);
                    else s.insert(at, t);
                    break;
                }
                case 6: // a number replaced
                {
                    std::vector<size_t> starts;
                    for (size_t i = 0; i < s.size(); ++i)
                        if (std::isdigit(static_cast<unsigned char>(s[i])) && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1]))))
                            starts.push_back(i);
                    if (starts.empty()) break;
                    size_t at = starts[R(starts.size())], end = at;
                    while (end < s.size() && std::isalnum(static_cast<unsigned char>(s[end]))) ++end;
                    s.replace(at, end - at, numbers[R(sizeof numbers / sizeof *numbers)]);
                    break;
                }
                case 7: // crossover with another input
                {
                    const std::string& o = corpus[R(corpus.size())];
                    size_t cut = R(s.size() + 1), from = R(o.size() + 1);
                    s = s.substr(0, cut) + o.substr(from);
                    break;
                }
                case 8: // a byte changed by a little
                    if (!s.empty())
                    {
                        size_t at = R(s.size());
                        s[at] = static_cast<char>(s[at] + static_cast<int>(R(33)) - 16);
                    }
                    break;
                }
            }
            if (s.size() > maxLen) s.resize(maxLen);
        }
    };
} // namespace

extern "C" void __sanitizer_cov_trace_pc()
{
    if (!g_tracing) return;
    uintptr_t pc = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    g_map[(pc ^ g_prev) % kMapSize]++;
    g_prev = pc >> 1;
}

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    Fuzzer fz;
    double seconds = 60;
    uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
    {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "fuzz: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seconds") seconds = std::atof(value().c_str());
        else if (a == "--out") g_outDir = value();
        else if (a == "--dict") fz.dict = Unescaped(value());
        else if (a == "--save") fz.saveDir = value();
        else if (a == "--max-len") fz.maxLen = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--timeout") fz.timeout = static_cast<unsigned>(std::atoi(value().c_str()));
        else if (a == "--seed") seed = std::strtoull(value().c_str(), nullptr, 10);
        else Collect(a, files);
    }
    fz.rng.seed(seed);
    __sanitizer_set_death_callback(OnDeath);
    std::signal(SIGALRM, OnAlarm);

    for (const auto& f : files)
    {
        std::string input = ReadFile(f);
        fz.Run(input);
        fz.Keep(input);
    }
    if (fz.corpus.empty()) fz.Keep(std::string());
    std::fprintf(stderr, "fuzz: %zu inputs run, %zu edges, seed %llu\n", files.size(), fz.edges,
                 static_cast<unsigned long long>(seed));

    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    double report = 10;
    while (elapsed() < seconds)
    {
        // Newer finds are picked more often.
        size_t n = fz.corpus.size();
        size_t pick = fz.R(2) ? n - 1 - fz.R(std::min<size_t>(n, 16)) : fz.R(n);
        std::string input = fz.corpus[pick];
        fz.Mutate(input);
        if (fz.Run(input)) fz.Keep(input);
        if (elapsed() >= report)
        {
            std::fprintf(stderr, "fuzz: %.0f s, %llu runs, %zu edges, %zu inputs kept\n", elapsed(),
                         static_cast<unsigned long long>(fz.execs), fz.edges, fz.corpus.size());
            report += 10;
        }
    }
    std::fprintf(stderr, "fuzz: done: %llu runs, %zu edges, %zu inputs kept, no failure\n",
                 static_cast<unsigned long long>(fz.execs), fz.edges, fz.corpus.size());
    return 0;
}
