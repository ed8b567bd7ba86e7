// Handing out benches: the teacher's names in, one distinct bench per group
// out, and a class list the check reads back as it was handed out.
#include <gtest/gtest.h>

#include <set>

#include "benchstate.h"
#include "classlist.h"
#include "handout.h"

namespace ardemix {
namespace {

// Gives HandOutBenches a teacher's list as text with a fixed seed, then checks either the groups
// it returns or the line and message of its refusal. An accepted group carries its names, the line
// it came from, its bench and whether that bench was drawn. One test passes the groups on through
// HandOutClassList to ReadClassList, so what the first writes the second must be able to read. The
// fixed seeds make the draws repeatable.
TEST(HandOut, DrawsDistinctBenchesAndKeepsThoseGiven)
{
    std::string list = "nom;banc\r\nLéa Martin + Jean Dupont\r\nÉmile Müller;4242\rN'Diaye\n";
    for (int i = 0; i < 200; ++i)
        list += "Élève " + std::to_string(i) + "\n";
    const Result<std::vector<HandOutGroup>> groups = HandOutBenches(list, 7);
    ASSERT_TRUE(groups) << groups.error().Message;
    ASSERT_EQ(groups->size(), 203u);
    EXPECT_EQ((*groups)[0].Names, (std::vector<std::string>{"Léa Martin", "Jean Dupont"}));
    EXPECT_EQ((*groups)[0].Line, 2);
    EXPECT_EQ((*groups)[1].Bench, 4242u);
    EXPECT_FALSE((*groups)[1].Drawn);
    EXPECT_EQ((*groups)[2].Names, std::vector<std::string>{"N'Diaye"});
    EXPECT_EQ((*groups)[2].Line, 4);  // a CR alone ends a line too
    std::set<std::uint32_t> benches;
    for (const HandOutGroup& group : *groups) {
        EXPECT_LE(group.Bench, kLargestBenchNumber);
        benches.insert(group.Bench);
    }
    // The set drops repeats, so equal sizes mean that no two groups share a bench, the given 4242
    // included.
    EXPECT_EQ(benches.size(), groups->size()) << "a drawn bench repeats one drawn or given";

    // The same seed draws the same list; another seed another one.
    const Result<std::vector<HandOutGroup>> again = HandOutBenches(list, 7);
    const Result<std::vector<HandOutGroup>> other = HandOutBenches(list, 8);
    ASSERT_TRUE(again && other);
    EXPECT_EQ((*again)[0].Bench, (*groups)[0].Bench);
    EXPECT_NE((*other)[0].Bench, (*groups)[0].Bench);
}

TEST(HandOut, TheClassListReadsBackAsHandedOut)
{
    const Result<std::vector<HandOutGroup>> groups =
        HandOutBenches("Léa Martin + Jean Dupont\n\"Zoé\" ; 12\nAnne; Marie;\n", 1);
    ASSERT_FALSE(groups) << "a third field is refused";
    const Result<std::vector<HandOutGroup>> fine = HandOutBenches("Léa Martin + Jean Dupont\n\"Zoé\" ; 12\n", 1);
    ASSERT_TRUE(fine) << fine.error().Message;
    const Result<std::vector<ClassListEntry>> read = ReadClassList(HandOutClassList(*fine));
    ASSERT_TRUE(read) << read.error().Message;
    // Two groups give three entries: each student of the pair has an entry of their own, with the
    // pair's bench.
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ((*read)[0].Name, "Léa Martin");
    EXPECT_EQ((*read)[1].Name, "Jean Dupont");
    EXPECT_EQ((*read)[0].Bench, (*fine)[0].Bench);
    EXPECT_EQ((*read)[1].Bench, (*fine)[0].Bench);
    // The quotes belong to the name, so they have to survive both the writing and the reading.
    EXPECT_EQ((*read)[2].Name, "\"Zoé\"");
    EXPECT_EQ((*read)[2].Bench, 12u);
}

TEST(HandOut, RefusesWhatCannotBeHandedOut)
{
    // Message is compared whole. « léa » repeats « Léa » although the case differs, and the error
    // is placed on the second of them. 1000000 is the first number past the range.
    struct Case {
        const char* Text;
        int Line;
        const char* Message;
    };
    // clang-format off
    const Case cases[] = {
        {"",                          1, "la liste ne nomme aucun élève"},
        {"\n  \n",                    1, "la liste ne nomme aucun élève"},
        {"Léa\nléa\n",                2, "l'élève « léa » est déjà à la ligne 1"},
        {"Léa + \n",                  1, "nom d'élève vide"},
        {"Léa\n;12\n",                2, "nom d'élève vide"},
        {"Léa\nJean;1000000\n",       2, "« 1000000 » n'est pas un numéro de banc (de 0 à 999999)"},
        {"Léa\nJean;-3\n",            2, "« -3 » n'est pas un numéro de banc (de 0 à 999999)"},
        {"\xFF\xFE\x41",              1, "ce n'est pas une liste de noms : son contenu n'est pas du texte"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Result<std::vector<HandOutGroup>> groups = HandOutBenches(c.Text, 1);
        ASSERT_FALSE(groups) << c.Text;
        EXPECT_EQ(groups.error().Line, c.Line) << c.Text;
        EXPECT_EQ(groups.error().Message, c.Message) << c.Text;
    }
}

}  // namespace
}  // namespace ardemix
