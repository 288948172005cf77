// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile typed text and hostile data files: each gets an answer, nothing crashes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "approx/reader.h"
#include "expr/eval.h"
#include "model/parse.h"
#include "resources/strings.h"

namespace fs = std::filesystem;

namespace {

// Joins n copies of s; n = 0 gives an empty string. It builds inputs far past the 255-symbol limit
// without long literals in the table.
std::wstring Repeat(const std::wstring& s, size_t n) {
    std::wstring out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// The code is compared for the Cartesian kind only, and the value is looked at only when the text
// was accepted, so the 0 in rejected entries has no meaning.
struct Typed {
    const char* name;
    std::wstring text;
    int code;      // the checker's code in explicit mode
    double value;  // at x = 1 when accepted; NAN for any value
};

// Both the in-process test and the command-line test run this list, so a new entry must suit both.
// No text may hold a line feed: the command-line test counts one line for each entry.
std::vector<Typed> HostileTexts() {
    // The embedded NUL needs the constructor with a length, as a plain literal would end at the
    // NUL and leave only "x". The literal with \x7f is split because a hex escape would take the
    // following 1 as another digit. Of the long numbers, 400 nines overflow to infinity, while 400
    // zeros before a 1 add too little to change x = 1.
    return {
        {"100000 characters", L"1" + Repeat(L"+1", 49999) + L"+x", -9, 0},
        {"100000 nested brackets", Repeat(L"(", 100000) + L"x" + Repeat(L")", 100000), -9, 0},
        {"100000 opening brackets", Repeat(L"(", 100000), -2, 0},
        {"100000 closing brackets", Repeat(L")", 100000), -1, 0},
        {"120 nested brackets", Repeat(L"(", 120) + L"x" + Repeat(L")", 120), 0, 1},
        {"non-ASCII", L"sin(\u00e4)+\u20ac", -6, 0},
        {"outside the BMP", L"x+\U0001F600", -6, 0},
        {"control characters",
         L"x\x01+\x7f"
         L"1",
         -6, 0},
        {"embedded NUL", std::wstring(L"x\0+1", 4), -6, 0},
        {"400 digits", std::wstring(400, L'9') + L"*x", 0, HUGE_VAL},
        {"400 decimals", L"0." + std::wstring(400, L'0') + L"1+x", 0, 1},
        {"long fraction", L"1." + std::wstring(400, L'5') + L"*x", 0, 1.5555555555555556},
        {"only blanks", L"   ", -6, 0},
    };
}

TEST(HostileText, CheckedCompiledAndEvaluated) {
    for (const Typed& t : HostileTexts()) {
        SCOPED_TRACE(t.name);
        // The implicit kind has no expected code or value here; it runs to show that checking and
        // evaluating come back for the same texts.
        for (RowKind kind : {RowKind::Cartesian, RowKind::Implicit}) {
            const ParsedText parsed = Parse(t.text, kind);
            const int code = ProblemCheckerCode(parsed.rejection.problem);
            if (kind == RowKind::Cartesian) {
                EXPECT_EQ(code, t.code) << LoadStr(ProblemMessageId(parsed.rejection.problem));
            }
            // The tree is used only past this point, as only accepted texts are evaluated.
            if (!parsed.accepted()) continue;
            const CompiledExpr* tree = parsed.compiled.get();
            const double x = 1;
            EvalResult r =
                kind == RowKind::Cartesian ? EvaluateAt(&x, 1, tree)[0] : EvaluateXY(1, 0, tree);
            // NAN has to be filtered out first, because a NaN equals nothing, itself included, and
            // EXPECT_EQ would fail.
            if (kind == RowKind::Cartesian && !std::isnan(t.value)) {
                EXPECT_EQ(r.value, t.value);
            }
        }
    }
}

// Binary mode keeps each byte as it stands. A file that cannot be opened gives an empty string,
// the same as an empty file.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The command-line calculator answers every line of its input with one line.
TEST(HostileText, CommandLineCalculatorAnswersEachLine) {
    // The process id keeps test processes that run at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("kalvora-calc-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string input;
    int lines = 0;
    for (const Typed& t : HostileTexts()) {
        std::string line;
        for (wchar_t c : t.text) {
            // NUL and characters past 0x7f become the two UTF-8 bytes of one letter; \x01 and \x7f
            // go through unchanged.
            if (c == 0 || c > 0x7f) {
                line += "\xc3\xa4";  // any non-ASCII character: the line ends at a line feed only
            } else {
                line += static_cast<char>(c);
            }
        }
        input += line + "\n";
        ++lines;
    }
    input += "\xff\xfe\x80 invalid UTF-8\n";
    ++lines;
    // The temporary stream is closed at the end of this statement, so the whole input is on disk
    // before the command starts.
    std::ofstream(dir / "in", std::ios::binary) << input;
    const std::string command = std::string(KALVORA_CALC_PATH) + " <" + (dir / "in").string() +
                                " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
    // The status is that of the shell. If the shell outlives a calculator killed by a signal, it
    // reports 128 plus the signal number, which the check for exit code 1 below refuses.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 1);  // some lines were rejected
    const std::string out = ReadBytes(dir / "out");
    // 13 texts and the invalid line make 14 line feeds. A failure prints only the first 2000
    // characters of the output.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), lines) << out.substr(0, 2000);
    EXPECT_NE(out.find("Error The expression is too long: at most 255 symbols at character 256"),
              std::string::npos);
    EXPECT_NE(out.find("Error There is an unknown lexeme at character "), std::string::npos);
    EXPECT_EQ(ReadBytes(dir / "err"), "");
    fs::remove_all(dir);
}

struct HostileFiles : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kalvora-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Each call truncates and rewrites the same file, so a case sees nothing of the one before;
    // the stream is closed before the reader opens it.
    int Read(const std::string& content, std::vector<DataPoint>& points) {
        std::ofstream(dir / "data.txt", std::ios::binary) << content;
        return ReadDataFile((dir / "data.txt").wstring(), points);
    }
};

TEST_F(HostileFiles, LineEndsAndBytes) {
    // The points field counts only for DataFileOk. Contents with NUL bytes are given with their
    // length, 9 and 10 bytes, or they would be cut at the first NUL.
    struct Case {
        const char* name;
        std::string content;
        int status;
        size_t points;
    } cases[] = {
        {"CR LF", "0 1\r\n1 2\r\n", DataFileOk, 2},
        {"CR only", "0 1\r1 2\r", DataFileMalformed, 0},  // one line holding CRs
        {"tabs", "0\t1\n", DataFileMalformed, 0},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "0 1\n",
         DataFileOk, 1},
        {"byte-order mark twice",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "0 1\n",
         DataFileMalformed, 0},
        {"NUL bytes", std::string("0 1\n1\0 2\n", 9), DataFileMalformed, 0},
        {"UTF-16",
         std::string("\xFF\xFE"
                     "0\0 \0"
                     "1\0\n\0",
                     10),
         DataFileMalformed, 0},
        {"nan", "nan 1\n", DataFileOk, 0},  // no point: a gap
        {"inf", "0 inf\n", DataFileOk, 0},
        {"1e999", "1e999 1\n", DataFileOk, 0},
        {"decimal comma", "1,5 2\n", DataFileMalformed, 0},
        {"empty", "", DataFileOk, 0},
        {"1 MB line", "1" + std::string(1 << 20, ' ') + "2\n", DataFileOk, 1},
        {"1 MB number", std::string(1 << 20, '7') + " 2\n", DataFileOk, 0},  // overflows: a gap
    };
    for (const Case& c : cases) {
        // Three points stand in the vector beforehand, which tells the outcomes apart: a failed
        // read must leave 3, while "CR LF" must give 2, so a successful read replaces them and
        // does not append (that would be 5).
        std::vector<DataPoint> points(3);  // kept on failure
        EXPECT_EQ(Read(c.content, points), c.status) << c.name;
        EXPECT_EQ(points.size(), c.status == DataFileOk ? c.points : 3u) << c.name;
    }
}

TEST_F(HostileFiles, TenMillionLines) {
    // Mostly short lines, a point every thousandth: streamed, never held whole.
    std::string block = "1.5 2\n" + std::string(999, '\n');
    {
        // The inner scope closes the stream, which flushes its last buffer before the file is
        // read. Each block is one point and 999 empty lines, so 10000 blocks make 10 million lines
        // and 10000 points in about 10 MB.
        std::ofstream out(dir / "data.txt", std::ios::binary);
        for (int i = 0; i < 10000; ++i) out << block;
    }
    std::vector<DataPoint> points;
    ASSERT_EQ(ReadDataFile((dir / "data.txt").wstring(), points), DataFileOk);
    EXPECT_EQ(points.size(), 10000u);
    EXPECT_EQ(points.back().x, 1.5);
}

TEST_F(HostileFiles, ThingsThatAreNoDataFile) {
    std::vector<DataPoint> points(1);
    // /dev/null would otherwise pass for an empty file, which is DataFileOk, and /dev/zero would
    // never end nor hold a line feed.
    for (const std::wstring& path :
         {dir.wstring(), std::wstring(L"/dev/null"), std::wstring(L"/dev/zero"),
          (dir / "missing").wstring(), std::wstring(L"")}) {
        EXPECT_EQ(ReadDataFile(path, points), DataFileCannotOpen) << fs::path(path);
    }
    // A link can be created although its target does not exist; opening it then fails.
    fs::create_symlink(dir / "missing", dir / "dangling");
    EXPECT_EQ(ReadDataFile((dir / "dangling").wstring(), points), DataFileCannotOpen);
    // The one point put in at the start is still there after all six failed reads.
    EXPECT_EQ(points.size(), 1u);
}

}  // namespace
