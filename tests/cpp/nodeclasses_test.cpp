// Node classes, selector sets and feature bags over an engine node map.
#include <fstream>
#include <sstream>
#include <string>

#include "CorvGenApi/FeatureBag.h"
#include "CorvGenApi/GenApi.h"
#include "CorvGenApi/NodeClasses.h"
#include "CorvGenApi/SelectorSet.h"
#include "unit.h"

using namespace Corvantis;
using namespace Corvantis::GenApi;

namespace
{
    // Runs an XML node map over a memory port to test feature bags, node references and selector
    // sets. The fixture text is read from disk, loaded into a map and connected to the port before
    // a test touches its nodes. Bags are then stored from one map and replayed into another or
    // through text streams, and the results compared.
    std::string ClassesFixture()
    {
        for (const char* dir : {"tests/fixtures/nodeclasses/", "../tests/fixtures/nodeclasses/", "../../tests/fixtures/nodeclasses/"})
        {
            std::ifstream f(std::string(dir) + "nodeclasses.xml", std::ios::binary);
            if (f)
            {
                std::ostringstream s;
                s << f.rdbuf();
                return s.str();
            }
        }
        return std::string();
    }

    struct ClassesMap
    {
        // Declared before the map that is connected to it, so it is built first and destroyed
        // last.
        MemoryPort port{256};
        NodeMap map;
        explicit ClassesMap(const std::string& xml)
        {
            map.LoadXMLFromString(xml.c_str());
            map.Connect(&port);
        }
    };
} // namespace

TEST(nodeclasses_error_list_names_missing_features)
{
    std::string xml = ClassesFixture();
    CHECK(!xml.empty());
    ClassesMap full(xml);
    CFeatureBag bag;
    CHECK(bag.StoreToBag(&full.map) > 0);
    std::string smaller = xml;
    // Renames the node and its formula reference together and drops its feature entry, leaving no
    // mention of Tap in these three places. A pattern absent from the fixture makes replace throw
    // std::out_of_range.
    smaller.replace(smaller.find("<Integer Name=\"Tap\">"), 20, "<Integer Name=\"Tip\">");
    smaller.replace(smaller.find("<pVariable Name=\"T\">Tap<"), 24, "<pVariable Name=\"T\">Tip<");
    smaller.replace(smaller.find("<pFeature>Tap</pFeature>"), 24, "");
    ClassesMap target(smaller);
    GenICam::gcstring_vector errors;
    CHECK(!bag.LoadFromBag(&target.map, true, &errors));
    CHECK(errors.size() > 0);
    for (size_t i = 0; i < errors.size(); ++i) CHECK_EQ(std::string(errors.at(i).c_str()), std::string("Tap: the node map has no such node"));
    // Without a list the result alone reports it.
    CHECK(!bag.LoadFromBag(&target.map, false));
}

TEST(nodeclasses_bag_text_round_trip)
{
    ClassesMap m(ClassesFixture());
    // Tab, backslash and newline also structure the bag's text, so this value survives only if
    // they are escaped.
    dynamic_cast<IString*>(m.map.GetNode("Label"))->SetValue("tab\there\\\nline");
    CFeatureBag bag, read;
    GenICam::gcstring info("line1\nline2");
    bag.SetInfo(info);
    bag.StoreToBag(&m.map);
    std::stringstream text;
    text << bag;
    text >> read;
    CHECK(read == bag);
    // EatComments skips the comment lines, the info among them; the entries stay.
    CFeatureBag entries;
    std::stringstream text2(text.str());
    EatComments(text2) >> entries;
    CHECK(entries == bag);
    std::stringstream again;
    again << read;
    std::ostringstream first;
    first << bag;
    // Equality held above for a bag read without its info, so comparing the written text is what
    // shows the info survived.
    CHECK_EQ(again.str(), first.str());
    std::istringstream bad("Width\t64\nbroken\\q\tx\n");
    CHECK_THROWS_CODE(bad >> read, GENICAM_ERR_INVALID_ARGUMENT);
    // The valid Width line came before the bad escape, yet nothing of it may reach the bag.
    CHECK(read == bag);
}

TEST(nodeclasses_unbound_and_destroyed_through_base)
{
    ClassesMap m(ClassesFixture());
    Node* n = new IntRegNode();
    CHECK(*n == 0);
    CHECK_THROWS_CODE(n->GetName(), GENICAM_ERR_ACCESS);
    n->SetReference(m.map.GetNode("Counter"));
    CHECK(*n != 0);
    CHECK_EQ(std::string(n->GetName().c_str()), std::string("Counter"));
    delete n;  // virtual destructor: the whole IntRegNode goes
    CSelectorSet empty(static_cast<IBase*>(0));
    CHECK(empty.IsEmpty());
    // An empty set still counts as one combination, so a first/next loop runs its body once.
    CHECK(empty.SetFirst());
    CHECK(!empty.SetNext());
}
