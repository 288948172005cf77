// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora-calc end to end: output formats and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the calculator program through the shell as a user would and compares its output text and
// exit status. RunCalc feeds it arguments or standard input by way of temporary files, and
// ExpectRawLines builds on that for tables of --raw lines. In the cases here status 0 means that
// the expressions were accepted, 1 that at least one was rejected, and 2 that the command line
// itself was wrong. An accepted expression that fails to evaluate, such as 1/0, prints its error
// and does not raise the status.
struct RunResult {
    std::string out;
    std::string err;
    int status = -1;
};

// Inside single quotes the shell leaves characters such as *, ( and $ alone. A quote in the
// argument closes the string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A file that cannot be opened reads as an empty string, so the comparison in the test fails
// rather than this helper.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the calculator with the arguments and standard input given.
RunResult RunCalc(const std::vector<std::string>& args, const std::string& input = "") {
    // Own files per process: ctest runs the tests side by side.
    const std::string base = testing::TempDir() + "kalvora_calc_" + std::to_string(getpid());
    const std::string in = base + ".in", out = base + ".out", err = base + ".err";
    std::ofstream(in, std::ios::binary) << input;
    // German writes a decimal comma, so a calculator that followed the locale would print or parse
    // numbers differently from the expected texts with their points.
    std::string command = std::string("LC_ALL=de_DE.UTF-8 ") + Quote(KALVORA_CALC_PATH);
    for (const std::string& a : args) command += " " + Quote(a);
    // Standard input always comes from a file, even an empty one, so a run without arguments ends
    // at the end of that file and never waits for a terminal.
    command += " <" + Quote(in) + " >" + Quote(out) + " 2>" + Quote(err);
    RunResult r;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked. The -1 for
    // an abnormal end matches none of the expected statuses.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    // Must come after both files have been read; the next run in this process uses the same three
    // names.
    for (const std::string& f : {in, out, err}) std::remove(f.c_str());
    return r;
}

// The shortest text that reads back to the same double, so a result can be reused.
TEST(CliCalc, PrintsTheShortestExactText) {
    // x is 1 unless it is set, hence 2 for "x+1" and -1 for "-x". The powers around 2^31 must come
    // out as whole numbers with their sign, beyond the range of a 32-bit integer.
    const RunResult r = RunCalc({"2^10", "1/4", "x+1", "-x", "1/0", "2^31", "0-2^31", "Y(0,0-1)",
                                 "exp(1000)", "K(200,1)", "1/3000000", "2^0.5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "1024\n0.25\n2\n-1\nDevide error\n2147483648\n-2147483648\nY error\ninf\n"
              "K error\n3.3333333333333335e-07\n1.4142135623730951\n");
    EXPECT_EQ(r.err, "");
}

// "ans" is the previous finite result of the same run; errors keep the last one,
// and a rejected text is placed by what was typed.
TEST(CliCalc, AnsIsThePreviousResult) {
    // The first "ans" is unknown because nothing has been computed yet. Then 1/3 times 3 gives 1,
    // the failed 1/0 leaves that 1 in place, and "ans+1" gives 2. In "2*ans+tann(1)" the bad word
    // starts at character 7 of the typed text, whatever number ans stands for.
    const RunResult r = RunCalc({"ans", "1/3", "ans*3", "1/0", "ans+1", "2*ans+tann(1)", "answer"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "Error There is an unknown lexeme at character 1: ans\n0.3333333333333333\n1\n"
              "Devide error\n2\nError There is an unknown lexeme at character 7: tann\n"
              "Error There is an unknown lexeme at character 1: answer\n");
}

TEST(CliCalc, RejectedExpressionGivesTheCheckerMessageWhereAndStatusOne) {
    // A rejected expression does not stop the ones after it: "2x" is still read as 2*x and answers
    // 2. The status covers the whole run, so one rejection is enough for 1.
    const RunResult r = RunCalc({"x+", "2x", "sin x", "1+sin(x)+tann(1)", ""});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "Error Check the placement of commas at character 2: +\n2\n"
              "Error There is an unknown lexeme at character 1: sin x\n"
              "Error There is an unknown lexeme at character 10: tann\n"
              "Error Empty string\n");
}

TEST(CliCalc, RowCallsAreRefusedForWantOfADocument) {
    const RunResult r = RunCalc({"Y1(2)", "3+Y2'(x)", "Y(0,1)"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "Error Rows are not available here at character 1: Y1(\n"
              "Error Rows are not available here at character 3: Y2'(\n0.08825696421567696\n");
}

TEST(CliCalc, BindsXAndYOfImplicitEquations) {
    // An option takes its value either as the next argument or after an equals sign. With x = 2
    // and y = 3 the result is 9 - 2 = 7.
    EXPECT_EQ(RunCalc({"--implicit", "--x", "2", "--y=3", "y^2-x"}).out, "7\n");
    EXPECT_EQ(RunCalc({"--x=-0.5", "x"}).out, "-0.5\n");
    EXPECT_EQ(RunCalc({"--implicit", "xy+1"}).out, "1\n");  // y defaults to 0
    EXPECT_EQ(RunCalc({"y"}).status, 1);                    // no y outside --implicit
}

TEST(CliCalc, RawGivesNineFields) {
    const RunResult r =
        RunCalc({"--raw", "K(200,1)", "-x", "x2", "1/0", "Y(0,0-1)", "\t\xc3\xa9", "-x+)"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.out,
        "K(200,1)\t0\tSucsses!\t1e+30\t14\tK error\tOverflow in BesselKN\t-\t-\n"
        "0-x\t0\tSucsses!\t-1\t0\t-\t-\t-\t0\n"
        "x2\t-6\tThere is an unknown lexeme\t-\t-\t-\t-\t1\t-\n"
        "1/0\t0\tSucsses!\t1e+30\t1\tDevide error\t-\t-\t-\n"
        "Y(0,0-1)\t0\tSucsses!\t1e+30\t13\tY error\tArgument out of domain of BesselYN\t-\t-\n"
        "\\t\xc3\xa9\t-6\tThere is an unknown lexeme\t-\t-\t-\t-\t1\t-\n"
        // The position counts in the typed text, not in the normalised "0-x+)".
        "0-x+)\t-1\tToo many closing brackets\t-\t-\t-\t-\t4\t-\n");
}

// One --raw run over a table: each expression's line, every field included.
void ExpectRawLines(const std::vector<std::pair<std::string, std::string>>& table,
                    const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = options;
    args.push_back("--raw");
    std::string want;
    for (const auto& [text, line] : table) args.push_back(text), want += line + "\n";
    const RunResult r = RunCalc(args);
    EXPECT_EQ(r.out, want);
}

// "L = R" is L - R with --implicit, and "ans" still stands in either side; without
// --implicit "=" is refused where it stands.
TEST(CliCalc, ImplicitEquationIsItsDifference) {
    const RunResult r = RunCalc({"--implicit", "--x", "1", "--y", "2", "x^2+y^2=4", "x^2 + y^2 = 4",
                                 "0=x^2+y^2-4", "y = -x", "ans=1", "x=1=2", "x^2+y^2=4+tann(1)"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "1\nError There is an unknown lexeme at character 3: 2 \n-1\n3\n2\n"
              "Error Only one '=' is allowed at character 4: =\n"
              "Error There is an unknown lexeme at character 11: tann\n");
    ExpectRawLines({{"x^2+y^2 = 4", "x*0+x^2+y^2=4\t0\tSucsses!\t-3\t0\t-\t-\t-\t0"},
                    {"y=x=1", "x*0+y=x=1\t-12\tOnly one '=' is allowed\t-\t-\t-\t-\t4\t-"}},
                   {"--implicit"});
    const RunResult plain = RunCalc({"x^2=4"});
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.out, "Error There is an unknown lexeme at character 4: =\n");
}

TEST(CliCalc, TextbookForms) {
    const std::string ok = "\t0\tSucsses!\t";
    ExpectRawLines({
        {"pi", "pi" + ok + "3.1415926535897931\t0\t-\t-\t-\t0"},
        {"2pi", "2*pi" + ok + "6.2831853071795862\t0\t-\t-\t-\t0"},
        {"e", "e" + ok + "2.7182818284590451\t0\t-\t-\t-\t0"},
        {"-e*x", "0-e*x" + ok + "-2.7182818284590451\t0\t-\t-\t-\t0"},
        {"pi(x+1)", "pi*(x+1)" + ok + "6.2831853071795862\t0\t-\t-\t-\t0"},
        {"(x+1)pi", "(x+1)*pi" + ok + "6.2831853071795862\t0\t-\t-\t-\t0"},
        {"sin(pi)", "sin(pi)" + ok + "1.2246467991473532e-16\t0\t-\t-\t-\t2.45e-17"},
        {"1.5e5", "1.5e5" + ok + "150000\t0\t-\t-\t-\t0"},
        {"2E-3", "2E-3" + ok + "0.002\t0\t-\t-\t-\t0"},
        {"1e+10", "1e+10" + ok + "10000000000\t0\t-\t-\t-\t0"},
        {".5e1", ".5e1" + ok + "5\t0\t-\t-\t-\t0"},
        {"2.5e-3x", "2.5e-3*x" + ok + "0.0025000000000000001\t0\t-\t-\t-\t0"},
        {"1e400", "1e400" + ok + "inf\t0\t-\t-\t-\t-"},
        {"1e-400", "1e-400" + ok + "0\t0\t-\t-\t-\t0"},
        {"4.9406564584124654e-324",
         "4.9406564584124654e-324" + ok + "4.9406564584124654e-324\t0\t-\t-\t-\t0"},
        {"2exp(1)", "2*exp(1)" + ok + "5.4365636569180902\t0\t-\t-\t-\t5.32e-17"},
        {"tan(1)", "tan(1)" + ok + "1.5574077246549023\t0\t-\t-\t-\t3.98e-17"},
        {"atan(1)", "atan(1)" + ok + "0.78539816339744828\t0\t-\t-\t-\t3.9e-17"},
        {"arctan(1)", "arctan(1)" + ok + "0.78539816339744828\t0\t-\t-\t-\t3.9e-17"},
        {"arcsin(1)", "arcsin(1)" + ok + "1.5707963267948966\t0\t-\t-\t-\t3.9e-17"},
        {"arccos(0)", "arccos(0)" + ok + "1.5707963267948966\t0\t-\t-\t-\t3.9e-17"},
        {"arcsin(2)", "arcsin(2)" + ok + "1e+30\t6\tasin error\t-\t-\t-"},
        {"sinh(1)", "sinh(1)" + ok + "1.1752011936438014\t0\t-\t-\t-\t6.68e-17"},
        {"cosh(1)", "cosh(1)" + ok + "1.5430806348152437\t0\t-\t-\t-\t4.29e-17"},
        {"tanh(1)", "tanh(1)" + ok + "0.76159415595576485\t0\t-\t-\t-\t4.88e-17"},
        {"log10(1000)", "log10(1000)" + ok + "3\t0\t-\t-\t-\t0"},
        {"2log10(0)", "2*log10(0)" + ok + "1e+30\t4\tlg error\t-\t-\t-"},
        // sqrt is x^0.5 correctly rounded, with its error kind.
        {"sqrt(2)", "sqrt(2)" + ok + "1.4142135623730951\t0\t-\t-\t-\t6.85e-17"},
        {"sqrt(0.01)", "sqrt(0.01)" + ok + "0.10000000000000001\t0\t-\t-\t-\t4.52e-17"},
        {"sqrt(-1)", "sqrt(0-1)" + ok + "1e+30\t2\tPow error\t-\t-\t-"},
        {"cbrt(-8)", "cbrt(0-8)" + ok + "-2\t0\t-\t-\t-\t1.14e-19"},
        {"cbrt(27)", "cbrt(27)" + ok + "3\t0\t-\t-\t-\t1.56e-19"},
        // cot and ctg are 1/tg, bit for bit, and fail where it divides by 0.
        {"cot(1)", "cot(1)" + ok + "0.64209261593433065\t0\t-\t-\t-\t8.87e-17"},
        {"1/tg(1)", "1/tg(1)" + ok + "0.64209261593433065\t0\t-\t-\t-\t8.88e-17"},
        {"ctg(0.5)", "ctg(0.5)" + ok + "1.830487721712452\t0\t-\t-\t-\t4.33e-17"},
        {"cot(0)", "cot(0)" + ok + "1e+30\t1\tDevide error\t-\t-\t-"},
    });
}

// Forms one letter or sign away from the additions stay unknown lexemes, and say where.
TEST(CliCalc, NearMissesStayRejected) {
    const std::string unknown = "\t-6\tThere is an unknown lexeme\t-\t-\t-\t-\t";
    ExpectRawLines({
        {"1e", "1e" + unknown + "1\t-"},
        {"1e+", "1e+" + unknown + "1\t-"},
        {"x+2e", "x+2e" + unknown + "3\t-"},
        {"2e(x)", "2e(x)" + unknown + "1\t-"},
        {"pie", "pie" + unknown + "1\t-"},
        {"Pi", "Pi" + unknown + "1\t-"},
        {"xpi", "xpi" + unknown + "1\t-"},
        {"pi2", "pi2" + unknown + "1\t-"},
        {"sqrtx", "sqrtx" + unknown + "1\t-"},
        {"e5", "e5" + unknown + "1\t-"},
        {"x*e5", "x*e5" + unknown + "3\t-"},
        {"1e5e5", "1e5e5" + unknown + "1\t-"},
        {"tann(1)", "tann(1)" + unknown + "1\t-"},
        {"arctg(1)", "arctg(1)" + unknown + "1\t-"},
        {"tan x", "tan x" + unknown + "1\t-"},
    });
}

TEST(CliCalc, ReadsLinesFromStandardInput) {
    // Without expressions as arguments the lines of standard input are used. The carriage return
    // is dropped, the last line counts without a line feed, and the empty line gets an answer of
    // its own, so answers stay in step with lines. That empty line is also what makes the status
    // 1.
    const RunResult r = RunCalc({}, "2+2\r\n\nsin(0)\n3/4");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "4\nError Empty string\n0\n0.75\n");
}

TEST(CliCalc, AnswersGarbageAndVeryLongLines) {
    std::string input;
    for (int c = 0; c < 256; ++c)
        if (c != '\n') input += static_cast<char>(c);
    input += "\n" + std::string(100000, '(') + "\n" + std::string(200000, '9') + "\n";
    for (int i = 0; i < 50000; ++i) input += "x+";
    input += "x\n";
    const RunResult r = RunCalc({}, input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "Error Next two characters at character 42: *+\n"
              "Error Various number of opening and closing brackets at character 1: (\n"
              "inf\n"
              "Error The expression is too long: at most 255 symbols at character 256: +\n");
}

TEST(CliCalc, UsageErrorsGiveStatusTwo) {
    // The type is spelled out because a bare nested brace list has no type that auto could deduce.
    // The cases are an unknown option, a missing value, a value that is no number, and a decimal
    // comma, which is refused even under the German locale.
    for (auto args : {std::initializer_list<std::string>{"--bogus", "1"},
                      std::initializer_list<std::string>{"--x"},
                      std::initializer_list<std::string>{"--x", "one", "1"},
                      std::initializer_list<std::string>{"--y=1,5", "1"}}) {
        const RunResult r = RunCalc(args);
        EXPECT_EQ(r.status, 2);
        // The "1" that follows in three of the cases must not be evaluated: a bad option leaves
        // standard output empty and the usage text goes to the error stream.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Usage: kalvora-calc"), std::string::npos);
    }
}

TEST(CliCalc, HelpAndVersion) {
    RunResult r = RunCalc({"--help"});
    EXPECT_EQ(r.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(r.out.rfind("Usage: kalvora-calc", 0), 0u);
    r = RunCalc({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              std::string("kalvora-calc ") + KALVORA_VERSION + "\n" KALVORA_LICENCE_LINE "\n");
    // After "--" everything is an expression.
    r = RunCalc({"--", "--x"});
    // Status 1 rather than 2 shows that "--x" was taken as an expression and rejected, not as an
    // option without its value.
    EXPECT_EQ(r.status, 1);
}

}  // namespace

namespace {

// Parameters: --param binds a name for every expression, a line NAME=EXPRESSION
// sets it for the lines after it, and a name no parameter has stays refused.
TEST(CliCalc, ParametersFromOptionsAndAssignments) {
    RunResult r = RunCalc({"--param", "a=2", "a*3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "6\n");
    r = RunCalc({"--param=amp=-1.5", "--param", "k=+4", "--param", "k=3", "amp*k*x", "amp(1)",
                 "b = k-1", "b^2", "c=1/0", "c", "x=2", "amp=sin(", "ans+amp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "-4.5\n"
              "Error There is an unknown lexeme at character 1: amp\n"
              "b = 2\n4\n"
              "Devide error\n"
              "Error There is an unknown lexeme at character 1: c\n"
              "Error There is an unknown lexeme at character 2: =\n"
              "Error Various number of opening and closing brackets at character 8: (\n"
              "2.5\n");
    r = RunCalc({"--raw", "--param", "a=0.5"}, "a=a*4\na+x\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "a=a*4\t0\tSucsses!\t2\t0\t-\t-\t-\t0\na+x\t0\tSucsses!\t3\t0\t-\t-\t-\t0\n");
    // Without parameters the language is the original one.
    r = RunCalc({"a*3"});
    EXPECT_EQ(r.out, "Error There is an unknown lexeme at character 1: a\n");
}

TEST(CliCalc, BadParameterOptionsAreUsageErrors) {
    for (auto args : {std::initializer_list<std::string>{"--param", "x=1", "1"},
                      std::initializer_list<std::string>{"--param", "sin=1", "1"},
                      std::initializer_list<std::string>{"--param", "pi=1", "1"},
                      std::initializer_list<std::string>{"--param", "min=1", "1"},
                      std::initializer_list<std::string>{"--param", "a1=1", "1"},
                      std::initializer_list<std::string>{"--param", "a=", "1"},
                      std::initializer_list<std::string>{"--param", "a=1,5", "1"},
                      std::initializer_list<std::string>{"--param", "a=inf", "1"},
                      std::initializer_list<std::string>{"--param", "a", "1"},
                      std::initializer_list<std::string>{"--param"}}) {
        const RunResult r = RunCalc(args);
        EXPECT_EQ(r.status, 2) << *(args.begin() + 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Usage: kalvora-calc"), std::string::npos);
    }
}

}  // namespace

namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

}  // namespace

// Each value against the truth at the same doubles (fractions or mpmath, made
// by gen_proven_cases.py): a double that cancellation or a jump made wrong
// gives way to the correctly rounded value, a kept one is within the bound it
// prints, and errors and open proofs say so in the ninth field.
TEST(CliCalc, PrintedValuesAreProvenAgainstTheTruth) {
    std::ifstream cases(KALVORA_PROVEN_CASES);
    ASSERT_TRUE(cases) << KALVORA_PROVEN_CASES;
    std::string line;
    int seen = 0;
    while (std::getline(cases, line)) {
        const std::vector<std::string> c = SplitTabs(line);
        ASSERT_EQ(c.size(), 5u) << line;
        const std::string &text = c[0], &mode = c[3];
        SCOPED_TRACE(text + " at x=" + c[1]);
        const RunResult r = RunCalc({"--raw", "--x", c[1], text});
        const std::vector<std::string> f = SplitTabs(r.out.substr(0, r.out.find('\n')));
        ASSERT_EQ(f.size(), 9u) << r.out;
        ++seen;
        if (mode == "undecided" || mode == "error") {
            EXPECT_EQ(f[8], mode == "error" ? "-" : "undecided");
            continue;
        }
        const double value = std::strtod(f[3].c_str(), nullptr);
        const double truth = std::strtod(c[2].c_str(), nullptr);
        char* end = nullptr;
        const double bound = std::strtod(f[8].c_str(), &end);
        ASSERT_TRUE(end && *end == 0 && end != f[8].c_str()) << f[8];
        if (mode == "zero") {
            EXPECT_EQ(f[3], "0");
            EXPECT_EQ(f[8], "0");
        } else if (mode == "exact") {
            EXPECT_EQ(f[3], c[2]);
            // Half an ulp, or for a zero an absolute bound below every double.
            EXPECT_LE(bound, truth == 0 ? 5e-324 : 1.12e-16);
        } else {
            ASSERT_EQ(mode, "faithful");
            EXPECT_LE(std::fabs(value - truth),
                      std::fabs(std::nextafter(truth, value) - truth) * (1 + 1e-9));
            // The bound holds against the truth to 30 digits (held to 64 bits
            // here) and says no more than an ulp (2.3e-16 at worst).
            const long double t = std::strtold(c[4].c_str(), nullptr);
            EXPECT_LE(std::fabs(value - t), std::fabs(t) * (bound * (1 + 1e-3L) + 2e-19L));
            EXPECT_LE(bound, 2.3e-16);
        }
    }
    EXPECT_GT(seen, 0);
}

// The default output: the issue of cancellation shown right, assignments and
// ans read the proven value, and where the proof stays open only its digits.
TEST(CliCalc, ShowsProvenDigits) {
    const RunResult r =
        RunCalc({"--x", "0.999999999", "1/(1-x)-2/(1-x^2)", "ans*2", "a=1/(1-x)-2/(1-x^2)", "a",
                 "1+int(sqrt(2)^2)*1e-15", "(0-1-int(sqrt(2)^2)*1e-15)*1e-30", "int(sqrt(2)^2)",
                 "x-x", "10^400", "1/(x-x)", "J(1e6,1e6)"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "-0.50000000025\n-1.0000000005\na = -0.50000000025\n-0.50000000025\n"
              "1.00000000000000...\n-1.00000000000000...e-30\nundecided\n0\ninf\n"
              "Devide error\n0.00447307318...\n");
}

// The proof reads the same inputs as the double: y of an implicit equation and
// the parameters, set by an option or by an assignment.
TEST(CliCalc, ProofReadsYAndParameters) {
    EXPECT_EQ(RunCalc({"--implicit", "--x", "1e16", "--y", "1", "x+y-x", "x+y=x"}).out, "1\n1\n");
    EXPECT_EQ(RunCalc({"--param", "a=1e16", "a+1-a", "b=a+1-a", "b*3"}).out, "1\nb = 1\n3\n");
}

TEST(CliCalc, HelpDescribesTheProofField) {
    const std::string help = RunCalc({"--help"}).out;
    EXPECT_NE(help.find("nine tab-separated fields"), std::string::npos);
    EXPECT_NE(help.find("proven relative error bound"), std::string::npos);
    EXPECT_NE(help.find("\"undecided\""), std::string::npos);
}
