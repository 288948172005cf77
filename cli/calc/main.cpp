// kalvora-calc: the calculator of the graph window, on the command line.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/calc/utf8.h"
#include "expr/calcformat.h"
#include "expr/checker.h"
#include "expr/compiler.h"
#include "expr/eval.h"
#include "resources/format.h"
#include "resources/strings.h"

namespace {

const char kUsage[] =
    "Usage: kalvora-calc [--implicit] [--x VALUE] [--y VALUE] [--raw] [EXPRESSION ...]\n"
    "Evaluates each EXPRESSION, or each line of standard input when none is given.\n"
    "\n"
    "  --implicit  treat expressions as implicit equations in x and y\n"
    "  --x VALUE   value of x (default 1)\n"
    "  --y VALUE   value of y with --implicit (default 0)\n"
    "  --raw       print eight tab-separated fields per expression: normalised text,\n"
    "              checker code, checker message, value (%.17g), error kind, error\n"
    "              title, message raised by a special routine, the character (from\n"
    "              1) where a rejected expression goes wrong (\"-\" where none);\n"
    "              control characters and \\ in the text are written as escapes\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "Arguments beginning with \"--\" are options; \"--\" ends the options.\n"
    "Exit status: 0 when every expression was accepted, 1 when one was rejected,\n"
    "2 for a usage error.\n";

struct CalcOptions {
    bool implicit = false;
    bool raw = false;
    double x = 1.0;
    double y = 0.0;
    std::vector<std::string> expressions;
};

enum class ParseOutcome { Run, Help, Version, Usage };

// A VALUE: a decimal number as C writes it ("." as the point), whatever the locale.
bool ParseValue(const std::string& text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return false;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end;
}

ParseOutcome ParseArguments(int argc, char** argv, CalcOptions& options, std::string& problem) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.rfind("--", 0) != 0) {
            options.expressions.push_back(arg);
            continue;
        }
        std::string name = arg, value;
        const bool inlineValue = arg.find('=') != std::string::npos;
        if (inlineValue) {
            name = arg.substr(0, arg.find('='));
            value = arg.substr(arg.find('=') + 1);
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            return ParseOutcome::Help;
        } else if (arg == "--version") {
            return ParseOutcome::Version;
        } else if (arg == "--implicit") {
            options.implicit = true;
        } else if (arg == "--raw") {
            options.raw = true;
        } else if (name == "--x" || name == "--y") {
            if (!inlineValue) {
                if (i + 1 >= argc) {
                    problem = name + " needs a VALUE";
                    return ParseOutcome::Usage;
                }
                value = argv[++i];
            }
            double& target = name == "--x" ? options.x : options.y;
            if (!ParseValue(value, target)) {
                problem = "not a number for " + name + ": " + value;
                return ParseOutcome::Usage;
            }
        } else {
            problem = "unknown option: " + arg;
            return ParseOutcome::Usage;
        }
    }
    return ParseOutcome::Run;
}

// A raw field on one line: no tab, line break or other control character inside.
std::wstring EscapeField(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\\')
            out += L"\\\\";
        else if (c == L'\t')
            out += L"\\t";
        else if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else if ((c >= 0 && c < 0x20) || c == 0x7F)
            out += WFormat(L"\\x%02X", static_cast<int>(c));
        else
            out += c;
    }
    return out;
}

void WriteLine(const std::wstring& line) {
    const std::string bytes = EncodeUtf8(line) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// Normalises, checks, compiles and evaluates one expression and prints its line.
// Returns false when the checker rejected it.
bool RunExpression(const std::string& input, const CalcOptions& options) {
    const std::wstring typed = DecodeUtf8(input);
    std::wstring text = typed;
    const CheckMode mode = options.implicit ? CheckMode::Implicit : CheckMode::Explicit;
    if (options.implicit)
        NormalizeImplicit(text);
    else
        NormalizeExplicit(text);
    const CheckResult check = CheckExpression(text, mode);
    const std::wstring message = check.message ? check.message : L"";
    const bool accepted = check.code >= 0;
    const TypedPlace place = PlaceInTyped(typed, mode, check);

    EvalResult result;
    std::string raised;
    if (accepted) {
        CompiledExpr* tree = CompileExpression(text);
        if (options.implicit) {
            result = EvaluateXY(options.x, options.y, tree);
        } else {
            result = EvaluateAt(&options.x, 1, tree)[0];
        }
        raised = LastRaisedMessage();
        ReleaseExpression(tree);
    }

    if (!options.raw) {
        if (accepted)
            WriteLine(FormatExactValue(result));
        else if (place.position < 0)
            WriteLine(WFormat(LoadStr(33), message));
        else
            WriteLine(WFormat(LoadStr(33), message) +
                      WFormat(L" at character %d: ", place.position + 1) +
                      EscapeField(typed.substr(place.position, place.length)));
        return accepted;
    }
    const bool failed = accepted && result.kind != 0;
    std::wstring line = EscapeField(text);
    line += WFormat(L"\t%d\t", check.code) + message + L"\t";
    if (!accepted)
        line += L"-";
    else if (std::isnan(result.value))
        line += L"nan";  // no "-nan": the sign of a NaN means nothing
    else
        line += WFormat(L"%.17g", result.value);
    line += L"\t" + (accepted ? WFormat(L"%d", result.kind) : L"-");
    line += L"\t" + (failed ? DescribeEvalError(result.kind).title : L"-");
    line += L"\t" + (raised.empty() ? L"-" : EscapeField(DecodeUtf8(raised)));
    line += L"\t" + (place.position < 0 ? L"-" : WFormat(L"%d", place.position + 1));
    WriteLine(line);
    return accepted;
}

}  // namespace

int main(int argc, char** argv) {
    CalcOptions options;
    std::string problem;
    switch (ParseArguments(argc, argv, options, problem)) {
        case ParseOutcome::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case ParseOutcome::Version:
            std::printf("kalvora-calc %s\n%s\n", KALVORA_VERSION, KALVORA_LICENCE_LINE);
            return 0;
        case ParseOutcome::Usage:
            std::fprintf(stderr, "kalvora-calc: %s\n%s", problem.c_str(), kUsage);
            return 2;
        case ParseOutcome::Run:
            break;
    }
    bool allAccepted = true;
    if (!options.expressions.empty()) {
        for (const std::string& e : options.expressions) allAccepted &= RunExpression(e, options);
    } else {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF input
            allAccepted &= RunExpression(line, options);
        }
    }
    std::fflush(stdout);
    return allAccepted ? 0 : 1;
}
