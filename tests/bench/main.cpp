#include <clocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Machine-readable numbers in the tests are C-locale; the French cases
    // switch the locale themselves.
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
