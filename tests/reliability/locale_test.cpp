// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers never follow the user's locale: under a locale whose decimal point is
// "," every number written uses "." and every number read expects it.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

#include "analysis/export.h"
#include "approx/reader.h"
#include "expr/calcformat.h"
#include "expr/compiler.h"
#include "expr/eval.h"
#include "model/parse.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "resources/format.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace {
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

namespace fs = std::filesystem;

namespace {

// Used for the C locale, the C++ locale and the environment of the calculator, so all three test
// the same comma.
const char kCommaLocale[] = "de_DE.UTF-8";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// savedCpp is default-constructed and so copies the global C++ locale as the fixture is built,
// before SetUp changes it.
struct CommaLocale : ::testing::Test {
    fs::path dir;
    std::string savedC;
    std::locale savedCpp;

    void SetUp() override {
        // A null locale only asks for the current one. The answer is copied into a string because
        // a later setlocale may overwrite the buffer it points to.
        savedC = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, kCommaLocale))
            GTEST_SKIP() << kCommaLocale << " is not installed (locales, locale-gen)";
        // Streams take the global C++ locale when they are constructed, so this reaches those
        // created from here on.
        std::locale::global(std::locale(kCommaLocale));
        ASSERT_EQ(*localeconv()->decimal_point, ',') << "the locale must use a comma";
        char pattern[] = "/tmp/kalvora-locale-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Puts the settings store into the test's own folder, where its text can be read back.
        plat::SetCommandLineOverrides((dir / "settings.json").wstring(), L"");
    }
    void TearDown() override {
        // The C++ locale goes first: setting a named one also sets the C locale, which would undo
        // the setlocale below if the order were reversed.
        std::locale::global(savedCpp);
        std::setlocale(LC_ALL, savedC.c_str());
        plat::SetCommandLineOverrides(L"", L"");
        // TearDown also runs after a skip, when no folder was made and dir is still empty.
        if (!dir.empty()) fs::remove_all(dir);
    }
};

TEST_F(CommaLocale, FormatsWriteAPoint) {
    EXPECT_EQ(WFormat(L"%f", -10.5), L"-10.500000");
    EXPECT_EQ(NFormat("%f", 0.25), "0.250000");
    EXPECT_EQ(NFormat("%.17f", 1.5), "1.50000000000000000");
    EvalResult half{0.5, 0};
    EXPECT_EQ(FormatCalculatorValue(half), L"0.500000");
}

TEST_F(CommaLocale, ExpressionsReadAPoint) {
    const ParsedText parsed = Parse(L"1.5*x+0.25", RowKind::Cartesian);
    ASSERT_TRUE(parsed.accepted());
    const double x = 2;
    // 1.5 * 2 + 0.25 = 3.25; these numbers are exact in binary, so plain equality will do.
    EXPECT_EQ(EvaluateAt(&x, 1, parsed.compiled.get())[0].value, 3.25);
}

TEST_F(CommaLocale, SettingsStoreWritesAndReadsAPoint) {
    // Both keys are created before SaveView runs, the parent first.
    for (const wchar_t* path : {L"Software\\Kalvora", L"Software\\Kalvora\\1"}) {
        plat::RegKey key = nullptr;
        ASSERT_TRUE(plat::RegCreateKey(path, key));
        plat::RegCloseKey(key);
    }
    doc = AppStateRec{};
    doc.ViewWindow.Xmin = -10.5;
    doc.ViewWindow.Xfactor = 1.25;
    doc.parameterMax = 6.283185;
    ASSERT_TRUE(SaveView(doc));
    const std::string file = ReadBytes(dir / "settings.json");
    // The quotes in the pattern pin the whole stored text: a string with six decimals, not a JSON
    // number.
    EXPECT_NE(file.find("\"-10.500000\""), std::string::npos) << file;
    EXPECT_NE(file.find("\"1.250000\""), std::string::npos) << file;
    EXPECT_EQ(file.find("10,5"), std::string::npos) << file;

    // Clearing the document makes sure that the values checked below come from the store and not
    // from memory. 6.283185 has just six decimals, so it comes back as the same double.
    doc = AppStateRec{};
    ReadOptions(doc);
    EXPECT_EQ(doc.ViewWindow.Xmin, -10.5);
    EXPECT_EQ(doc.ViewWindow.Xfactor, 1.25);
    EXPECT_EQ(doc.parameterMax, 6.283185);
    EXPECT_EQ(StoredNumber(L"2.5"), 2.5);
    EXPECT_EQ(StoredNumber(L"2,5"), 2.0);  // the comma ends the number
}

TEST_F(CommaLocale, DataAndFunctionFilesUseAPoint) {
    double x = 0, y = 0;
    EXPECT_TRUE(ParseDataLine("1.5 -2.25", &x, &y));
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.25);
    EXPECT_FALSE(ParseDataLine("1,5 2", &x, &y));

    RowSamples row;
    row.samples.resize(2);
    row.samples[0].x = 0.5;
    row.samples[0].y = 1.25;
    row.samples[1].x = 0.75;
    row.samples[1].y = -3.5;
    // The count is set apart from the size of the vector and must agree with it.
    row.count = 2;
    const fs::path exported = dir / "f.txt";
    ASSERT_TRUE(WriteFunctionFile(exported.wstring(), row));
    EXPECT_EQ(
        ReadBytes(exported),
        "0.50000000000000000 1.25000000000000000\n0.75000000000000000 -3.50000000000000000\n");
    std::vector<DataPoint> points;
    // Reads the exported file back with the data reader, so writer and reader must agree on the
    // point.
    ASSERT_EQ(ReadDataFile(exported.wstring(), points), DataFileOk);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].y, -3.5);
}

TEST_F(CommaLocale, CommandLineCalculator) {
    const std::string out = (dir / "out").string();
    // A new process does not inherit what setlocale did here, only the environment, hence LC_ALL.
    // The quotes keep the shell from expanding the asterisk.
    const std::string command = std::string("LC_ALL=") + kCommaLocale + " " + KALVORA_CALC_PATH +
                                " --x 0.5 '1.5*x' '1/8' 'x' > " + out;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // With x = 0.5 the results are 1.5 * 0.5 = 0.75, 1/8 = 0.125 and 0.5, one a line and without
    // trailing zeros.
    EXPECT_EQ(ReadBytes(out), "0.75\n0.125\n0.5\n");
}

}  // namespace
