// Helpers shared by the imaging unit tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "imaging/Imaging.h"

namespace imgtest
{
    using namespace Corvantis;
    using namespace Corvantis::Imaging;

    // An owned image buffer with its geometry.
    struct Buf
    {
        Geometry g;
        std::vector<uint8_t> bytes;

        Buf() = default;
        // The byte count comes from the geometry, so padding is included. Both padding and pixels
        // start as the fill value.
        Buf(PixelFormatEnums f, uint32_t w, uint32_t h, size_t xPad = 0, uint8_t fill = 0)
            : g(MakeGeometry(f, w, h, xPad)), bytes(g.ImageSize(), fill)
        {
        }
        // Takes the bytes as given, so the caller supplies as many as the packed geometry needs.
        Buf(PixelFormatEnums f, uint32_t w, uint32_t h, std::vector<uint8_t> data) : g(MakeGeometry(f, w, h)), bytes(std::move(data)) {}
        // The view points into bytes. It is good only while this Buf lives and its vector is not
        // resized.
        ConstView cv() const { return MakeConstView(g, bytes.data(), bytes.size()); }
        MutableView mv() { return MakeMutableView(g, bytes.data(), bytes.size()); }
        // The index counts 16-bit samples from the start of the buffer, low byte first: sample 1
        // is bytes 2 and 3. Row padding is not skipped.
        uint16_t u16(size_t i) const { return static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); }
        void set16(size_t i, uint16_t v)
        {
            bytes[2 * i] = static_cast<uint8_t>(v);
            bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
    };

    // The result has the source's width and height, with its own padding of xPad bytes per row.
    inline Buf Converted(const Buf& src, PixelFormatEnums to, int alg = DEFAULT, size_t xPad = 0)
    {
        Buf out(to, src.g.width, src.g.height, xPad);
        Convert(src.cv(), out.mv(), alg);
        return out;
    }

    // A private temporary directory, removed with its files.
    struct TempDir
    {
        std::string path;
        TempDir()
        {
            char tmpl[] = "/tmp/corv_imaging_XXXXXX";
            char* p = mkdtemp(tmpl);
            path = p ? p : "/tmp";
        }
        ~TempDir()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        std::string operator/(const std::string& name) const { return path + "/" + name; }
    };

    inline bool FileExists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }

    // A file that cannot be opened gives an empty vector, the same as an empty file.
    inline std::vector<uint8_t> Slurp(const std::string& p)
    {
        std::vector<uint8_t> d;
        if (FILE* f = std::fopen(p.c_str(), "rb"))
        {
            // An int, so that the end marker differs from a data byte of 0xFF.
            int c;
            while ((c = std::fgetc(f)) != EOF) d.push_back(static_cast<uint8_t>(c));
            std::fclose(f);
        }
        return d;
    }
} // namespace imgtest
