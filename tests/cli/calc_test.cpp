// kalvora-calc end to end: output formats and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace {

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;
};

std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the calculator with the arguments and standard input given.
RunResult RunCalc(std::initializer_list<std::string> args, const std::string& input = "") {
    // Own files per process: ctest runs the tests side by side.
    const std::string base = testing::TempDir() + "kalvora_calc_" + std::to_string(getpid());
    const std::string in = base + ".in", out = base + ".out", err = base + ".err";
    std::ofstream(in, std::ios::binary) << input;
    std::string command = std::string("LC_ALL=de_DE.UTF-8 ") + Quote(KALVORA_CALC_PATH);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " <" + Quote(in) + " >" + Quote(out) + " 2>" + Quote(err);
    RunResult r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    for (const std::string& f : {in, out, err}) std::remove(f.c_str());
    return r;
}

// The shortest text that reads back to the same double, so a result can be reused.
TEST(CliCalc, PrintsTheShortestExactText) {
    const RunResult r = RunCalc({"2^10", "1/4", "x+1", "-x", "1/0", "2^31", "0-2^31", "Y(0,0-1)",
                                 "exp(1000)", "K(200,1)", "1/3000000", "2^0.5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "1024\n0.25\n2\n-1\nDevide error\n2147483648\n-2147483648\nY error\ninf\n"
              "K error\n3.3333333333333335e-07\n1.4142135623730951\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliCalc, RejectedExpressionGivesTheCheckerMessageAndStatusOne) {
    const RunResult r = RunCalc({"x+", "2x", "sin x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error Check the placement of commas\n2\nError There is an unknown lexeme\n");
}

TEST(CliCalc, BindsXAndYOfImplicitEquations) {
    EXPECT_EQ(RunCalc({"--implicit", "--x", "2", "--y=3", "y^2-x"}).out, "7\n");
    EXPECT_EQ(RunCalc({"--x=-0.5", "x"}).out, "-0.5\n");
    EXPECT_EQ(RunCalc({"--implicit", "xy+1"}).out, "1\n");  // y defaults to 0
    EXPECT_EQ(RunCalc({"y"}).status, 1);                    // no y outside --implicit
}

TEST(CliCalc, RawGivesSevenFields) {
    const RunResult r = RunCalc({"--raw", "K(200,1)", "-x", "x2", "1/0", "Y(0,0-1)", "\t\xc3\xa9"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "K(200,1)\t0\tSucsses!\t1e+30\t14\tK error\tOverflow in BesselKN\n"
              "0-x\t0\tSucsses!\t-1\t0\t-\t-\n"
              "x2\t-6\tThere is an unknown lexeme\t-\t-\t-\t-\n"
              "1/0\t0\tSucsses!\t1e+30\t1\tDevide error\t-\n"
              "Y(0,0-1)\t0\tSucsses!\t1e+30\t13\tY error\tArgument out of domain of BesselYN\n"
              "\\t\xc3\xa9\t-6\tThere is an unknown lexeme\t-\t-\t-\t-\n");
}

TEST(CliCalc, ReadsLinesFromStandardInput) {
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
              "Error Next two characters\n"
              "Error Various number of opening and closing brackets\n"
              "inf\n"
              "Error Check the placement of commas\n");
}

TEST(CliCalc, UsageErrorsGiveStatusTwo) {
    for (auto args : {std::initializer_list<std::string>{"--bogus", "1"},
                      std::initializer_list<std::string>{"--x"},
                      std::initializer_list<std::string>{"--x", "one", "1"},
                      std::initializer_list<std::string>{"--y=1,5", "1"}}) {
        const RunResult r = RunCalc(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Usage: kalvora-calc"), std::string::npos);
    }
}

TEST(CliCalc, HelpAndVersion) {
    RunResult r = RunCalc({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: kalvora-calc", 0), 0u);
    r = RunCalc({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              std::string("kalvora-calc ") + KALVORA_VERSION + "\n" KALVORA_LICENCE_LINE "\n");
    // After "--" everything is an expression.
    r = RunCalc({"--", "--x"});
    EXPECT_EQ(r.status, 1);
}

}  // namespace
