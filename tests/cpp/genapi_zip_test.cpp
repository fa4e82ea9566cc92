// XML descriptions in ZIP files and ZIP data.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "CorvGenApi/GenApi.h"
#include "genapi/Engine.h"
#include "unit.h"

using namespace Corvantis;
using namespace Corvantis::GenApi;

namespace
{
    // The archives are packed by the build from the descriptions in tests/fixtures.
    std::string FixturePath(const char* name)
    {
        const std::string n = name;
        // The length test comes first because n.size() - 4 would wrap around for a shorter name.
        // For "device.zip" the comparison starts at 10 - 4 = 6 and matches, so the file is taken
        // from the build's archive directory; "device.xml" goes to the source fixtures.
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".zip") == 0)
            return std::string(CORV_ZIP_FIXTURE_DIR) + "/" + n;
        return std::string(CORV_FIXTURE_DIR) + "/genicam/" + n;
    }

    std::string Bytes(const char* name)
    {
        // Binary mode keeps the archive bytes unchanged. A file that cannot be opened gives an
        // empty string, not an error.
        std::ifstream f(FixturePath(name), std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
} // namespace

TEST(genapi_zip_files)
{
    // Deflated, stored, and streamed (sizes after the data) archives.
    for (const char* name : {"device.zip", "device_stored.zip", "device_stream.zip"})
    {
        // A new map for each archive, so the nodes found cannot be left over from the one before.
        NodeMap m;
        m.LoadXMLFromZIPFile(FixturePath(name).c_str());
        CHECK(m.GetNode("Width") != nullptr);
        CHECK(m.GetModelName() == "TestCam");
    }
    NodeMap m;
    // A ZIP without a description and a file that is no ZIP are both invalid arguments; a file
    // that cannot be opened is a run-time error.
    CHECK_THROWS_CODE(m.LoadXMLFromZIPFile(FixturePath("no_xml.zip").c_str()), GENICAM_ERR_INVALID_ARGUMENT);
    CHECK_THROWS_CODE(m.LoadXMLFromZIPFile(FixturePath("device.xml").c_str()), GENICAM_ERR_INVALID_ARGUMENT);
    CHECK_THROWS_CODE(m.LoadXMLFromZIPFile("/nonexistent/x.zip"), GENICAM_ERR_RUN_TIME);
}

TEST(genapi_zip_data_sizes)
{
    std::string zip = Bytes("device.zip");
    // Catches a fixture that could not be read, and keeps the cut sizes below from going under
    // zero: zip.size() - 30 must stay positive.
    CHECK(zip.size() > 100);
    {
        NodeMap m;
        m.LoadXMLFromZIPData(zip.data(), zip.size());
        CHECK(m.GetNode("Gain") != nullptr);
    }
    // A size shorter than the archive's directory needs, at several cut points.
    for (size_t cut : {size_t(1), size_t(10), size_t(22), zip.size() / 2, zip.size() - 30})
    {
        NodeMap m;
        CHECK_THROWS_CODE(m.LoadXMLFromZIPData(zip.data(), zip.size() - cut), GENICAM_ERR_INVALID_ARGUMENT);
        // A refused load leaves no nodes behind.
        CHECK_EQ(m.GetNumNodes(), 0u);
    }
    NodeMap m;
    CHECK_THROWS_CODE(m.LoadXMLFromZIPData(nullptr, 0), GENICAM_ERR_INVALID_ARGUMENT);
    // A null pointer is refused whatever size comes with it.
    CHECK_THROWS_CODE(m.LoadXMLFromZIPData(nullptr, 1000), GENICAM_ERR_INVALID_ARGUMENT);
    std::string junk(64, 'x');
    CHECK_THROWS_CODE(m.LoadXMLFromZIPData(junk.data(), junk.size()), GENICAM_ERR_INVALID_ARGUMENT);
    // Corrupt compressed data.
    std::string bad = zip;
    // In a ZIP the name stands in the entry's local header, ahead of its data, so the first match
    // leads to the compressed bytes.
    size_t at = bad.find("device.xml");
    // Overwrites up to 40 bytes, starting 20 after the start of the name and so beyond its 10
    // characters.
    for (size_t i = at + 20; i < at + 60 && i < bad.size(); ++i) bad[i] = static_cast<char>(0xFF);
    CHECK_THROWS_CODE(m.LoadXMLFromZIPData(bad.data(), bad.size()), GENICAM_ERR_INVALID_ARGUMENT);
    // Trailing bytes after the archive are never read and do no harm.
    std::string longer = zip + std::string(16, '\0');
    // The same map has just refused several inputs, so this also shows that failed loads do not
    // prevent a later one.
    m.LoadXMLFromZIPData(longer.data(), longer.size());
    CHECK(m.GetNode("Width") != nullptr);
}

TEST(genapi_inject_merge_extract)
{
    const char* target =
        "<RegisterDescription SchemaMajorVersion=\"1\" SchemaMinorVersion=\"1\">"
        "<Category Name=\"Root\"><pFeature>A</pFeature></Category>"
        "<Integer Name=\"A\"><Value>1</Value></Integer>"
        "<Integer Name=\"B\"><pValue>C</pValue></Integer><Integer Name=\"C\"><Value>7</Value></Integer>"
        "<Integer Name=\"Unrelated\"><Value>0</Value></Integer></RegisterDescription>";
    const char* inject =
        "<RegisterDescription SchemaMajorVersion=\"1\" SchemaMinorVersion=\"1\">"
        "<Category Name=\"Root\"><pFeature>D</pFeature></Category>"
        "<Integer Name=\"A\"><Value>2</Value></Integer><Integer Name=\"D\"><Value>4</Value></Integer></RegisterDescription>";
    NodeMap m;
    m.LoadXMLFromStringInject(target, inject);
    // A exists in both descriptions, and the injected value 2 replaces the 1.
    CHECK_EQ(dynamic_cast<IInteger*>(m.GetNode("A"))->GetValue(), 2);
    CHECK(m.GetNode("D")->IsFeature());
    // The two Root categories are joined: D is added and A stays a feature, although the injected
    // Root does not list it.
    CHECK(m.GetNode("A")->IsFeature());

    // A path prefix, not a directory: the suffixes "_t.xml", "_i.xml" and so on are appended to
    // it.
    std::string dir = "/tmp/corv_genapi_test_" + std::to_string(reinterpret_cast<uintptr_t>(&m));
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(dir + "_t.xml") << target;
    std::ofstream(dir + "_i.xml") << inject;
    NodeMap f;
    f.LoadXMLFromFileInject((dir + "_t.xml").c_str(), (dir + "_i.xml").c_str());
    CHECK(f.GetNode("D") != nullptr);

    Engine::NodeMapImpl dyn("Device");
    // The merged description goes to the third path and is loaded from there to check it.
    dyn.MergeXMLFiles((dir + "_t.xml").c_str(), (dir + "_i.xml").c_str(), (dir + "_m.xml").c_str());
    NodeMap merged;
    merged.LoadXMLFromFile((dir + "_m.xml").c_str());
    CHECK(merged.GetNode("D") != nullptr);

    GenICam::gcstring sub;
    dyn.ExtractIndependentSubtree(target, "", "B", sub);
    NodeMap s;
    s.LoadXMLFromString(sub);
    CHECK_EQ(s.GetNumNodes(), 2u); // B and the C it needs
    // B has no value of its own; the 7 comes from C through pValue, so the link survived the
    // extraction.
    CHECK_EQ(dynamic_cast<IInteger*>(s.GetNode("B"))->GetValue(), 7);
    CHECK_THROWS_CODE(dyn.ExtractIndependentSubtree(target, "", "Nope", sub), GENICAM_ERR_INVALID_ARGUMENT);

    dyn.PreprocessXMLFromFile((dir + "_t.xml").c_str(), "", (dir + "_p.xml").c_str());
    CHECK(std::ifstream(dir + "_p.xml").good());
    CHECK_THROWS_CODE(dyn.PreprocessXMLFromFile((dir + "_t.xml").c_str(), "style.xsl", (dir + "_p.xml").c_str()), GENICAM_ERR_RUN_TIME);
    // A test step that writes a file with another suffix must add it here, or the file stays in
    // /tmp.
    for (const char* suffix : {"_t.xml", "_i.xml", "_m.xml", "_p.xml"}) std::remove((dir + suffix).c_str());
}
