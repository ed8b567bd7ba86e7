// The model with native long double and with MPFR reals, in one program:
// realforms.cpp is compiled for each, the second copy of the model and of
// that file in the namespace ardemix_other (tests/bench/CMakeLists.txt).
#include <cstdio>

#include <gtest/gtest.h>

#include "realforms.h"

namespace ardemix_other::test {
std::vector<std::string> SolvedCases();
std::vector<std::string> ArithmeticSamples();
}  // namespace ardemix_other::test

namespace {

void ExpectSame(const std::vector<std::string>& model, const std::vector<std::string>& other, const char* what)
{
    ASSERT_EQ(model.size(), other.size()) << what;
    long differences = 0;
    for (std::size_t i = 0; i < model.size(); ++i)
        if (model[i] != other[i] && ++differences <= 5)
            ADD_FAILURE() << what << " " << i << " differs";
    EXPECT_EQ(differences, 0) << "of " << model.size() << " " << what;
    std::printf("%s: %zu compared bit for bit\n", what, model.size());
}

TEST(RealForms, SolveToTheSameBitsAndTexts)
{
    ExpectSame(ardemix::test::SolvedCases(), ardemix_other::test::SolvedCases(), "solves");
}

TEST(RealForms, RoundAndConvertAlike)
{
    ExpectSame(ardemix::test::ArithmeticSamples(), ardemix_other::test::ArithmeticSamples(), "samples");
}

}  // namespace
