// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora-calc: the calculator of the graph window, on the command line.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "expr/ball_eval.h"
#include "expr/calcformat.h"
#include "expr/checker.h"
#include "expr/compiler.h"
#include "expr/eval.h"
#include "expr/numtext.h"
#include "expr/parameters.h"
#include "model/parameters.h"
#include "model/parse.h"
#include "resources/escape.h"
#include "resources/format.h"
#include "resources/strings.h"
#include "resources/utf8.h"

namespace {

// Evaluates expressions given as arguments or as lines of standard input and prints one line for
// each. ParseArguments fills a CalcOptions, then main hands the expressions in order to
// RunExpression, which puts in the previous answer, parses, evaluates in double, has the result
// proven in ball arithmetic and prints it. The answer and the parameters carry over from one
// expression to the next, so the order of the input matters. A rejected expression doesn't stop
// the run; it only turns the exit status to 1.
const char kUsage[] =
    "Usage: kalvora-calc [--implicit] [--x VALUE] [--y VALUE] [--param NAME=VALUE ...] [--raw]\n"
    "                    [EXPRESSION ...]\n"
    "Evaluates each EXPRESSION, or each line of standard input when none is given.\n"
    "\n"
    "  --implicit  treat expressions as implicit equations in x and y; an\n"
    "              equation L=R (blanks allowed around the =) gives L - R\n"
    "  --x VALUE   value of x (default 1)\n"
    "  --y VALUE   value of y with --implicit (default 0)\n"
    "  --param NAME=VALUE  a parameter: NAME (letters, not a reserved name) stands\n"
    "              for VALUE in the expressions; repeatable\n"
    "  --raw       print nine tab-separated fields per expression: normalised text,\n"
    "              checker code, checker message, value (%.17g), error kind, error\n"
    "              title, message raised by a special routine, the character (from\n"
    "              1) where a rejected expression goes wrong (\"-\" where none),\n"
    "              the proven relative error bound of the value (%.3g; for a value\n"
    "              of 0 the bound of its absolute value), \"undecided\" where even\n"
    "              4096 bits leave it open, \"-\" for an error or a rejection;\n"
    "              control characters and \\ in the text are written as escapes\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "Every value printed is checked in ball arithmetic at the same inputs; a\n"
    "double that is wrong is replaced by the correctly rounded value, and where\n"
    "the proof stays open only the proven digits are printed.\n"
    "\"ans\" in an expression stands for the previous finite result of the run.\n"
    "A line NAME=EXPRESSION sets the parameter NAME for the lines after it and\n"
    "prints NAME = value.\n"
    "Arguments beginning with \"--\" are options; \"--\" ends the options.\n"
    "Exit status: 0 when every expression was accepted, 1 when one was rejected,\n"
    "2 for a usage error.\n";

// Filled by ParseArguments, but not fixed after it: RunExpression adds to `parameters` when a line
// is an assignment, which is why it takes the options by non-const reference.
struct CalcOptions {
    bool implicit = false;
    bool raw = false;
    double x = 1.0;
    double y = 0.0;
    std::vector<std::pair<std::wstring, double>> parameters;  // the last of a name counts
    std::vector<std::string> expressions;
};

// Sets or adds a parameter of the run, and binds them all.
void SetParameter(CalcOptions& options, const std::wstring& name, double value) {
    // One entry per name: a=1 followed by a=2 leaves the single pair a=2, and the list grows only
    // for a new name.
    bool found = false;
    for (auto& [n, v] : options.parameters)
        if (n == name) v = value, found = true;
    if (!found) options.parameters.emplace_back(name, value);
    BindParameters(options.parameters);
}

// Help and Version end the program with status 0, Usage with 2 after `problem` was filled in; only
// Run goes on to the expressions.
enum class ParseOutcome { Run, Help, Version, Usage };

// A VALUE: a decimal number as C writes it ("." as the point), whatever the locale.
bool ParseValue(const std::string& text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars takes a leading minus but no plus, so "+2.5" is read from the "2".
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return false;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Both tests are needed: "1.5abc" converts but stops at the "a", and "1e999" is read to its
    // end but is out of range.
    return ec == std::errc() && ptr == end;
}

// One pass from left to right. Expressions are only collected here, so an option applies to them
// even when it comes after them. --help and --version return at once, before later arguments are
// looked at.
ParseOutcome ParseArguments(int argc, char** argv, CalcOptions& options, std::string& problem) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The prefix has two dashes, so "-x" is an expression and needs no "--" before it.
        if (optionsEnded || arg.rfind("--", 0) != 0) {
            options.expressions.push_back(arg);
            continue;
        }
        std::string name = arg, value;
        // The split is at the first "=", so "--param=a=2" gives the name "--param" and the value
        // "a=2".
        const bool inlineValue = arg.find('=') != std::string::npos;
        if (inlineValue) {
            name = arg.substr(0, arg.find('='));
            value = arg.substr(arg.find('=') + 1);
        }
        // The options without a value are compared with the whole argument, so "--raw=1" matches
        // none of them and ends as an unknown option.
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
        } else if (name == "--param") {
            if (!inlineValue) {
                if (i + 1 >= argc) {
                    problem = "--param needs NAME=VALUE";
                    return ParseOutcome::Usage;
                }
                // Takes the next argument whatever it begins with, and the loop then steps past
                // it.
                value = argv[++i];
            }
            const size_t eq = value.find('=');
            // `eq` may still be npos here; the name is then the whole value, and the missing "="
            // is reported just below.
            const std::wstring parameter = DecodeUtf8(value.substr(0, std::min(eq, value.size())));
            double number = 0;
            if (eq == std::string::npos) {
                problem = "--param needs NAME=VALUE: " + value;
                return ParseOutcome::Usage;
            }
            if (!IsParameterName(parameter)) {
                problem = "not a parameter name for --param: " + value.substr(0, eq);
                return ParseOutcome::Usage;
            }
            // std::from_chars also reads "inf" and "nan", hence the separate test for a finite
            // number.
            if (!ParseValue(value.substr(eq + 1), number) || !std::isfinite(number)) {
                problem = "not a number for --param: " + value;
                return ParseOutcome::Usage;
            }
            SetParameter(options, parameter, number);
        } else if (name == "--x" || name == "--y") {
            if (!inlineValue) {
                if (i + 1 >= argc) {
                    problem = name + " needs a VALUE";
                    return ParseOutcome::Usage;
                }
                value = argv[++i];
            }
            // --y is stored with or without --implicit, but RunExpression reads it only in
            // implicit mode.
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

void WriteLine(const std::wstring& line) {
    const std::string bytes = EncodeUtf8(line) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// The previous result of this run, for "ans"; none until one was a finite number.
bool g_hasAnswer = false;
// Meaningful only once g_hasAnswer is true; RunExpression sets the two together.
double g_answer = 0;

bool IsNameChar(wchar_t c) { return std::iswalnum(c) || c == L'_'; }

// "ans" (a whole name) replaced by the previous result in brackets; `origin` maps
// each character of the result to the typed character it came from.
std::wstring ReplaceAnswer(const std::wstring& typed, std::vector<int>& origin) {
    std::wstring out;
    origin.clear();
    // The brackets keep a negative answer one operand: with -2 as the answer, "ans^2" becomes
    // "(-2)^2", not "-2^2".
    const std::wstring value = L"(" + ShortestNumber(g_answer) + L")";
    for (size_t i = 0; i < typed.size(); ++i) {
        // Without an answer yet, the word stays as typed and is left to the parser. The tests on
        // both neighbours keep "answer" and "xans" whole.
        const bool name = g_hasAnswer && typed.compare(i, 3, L"ans") == 0 &&
                          (i == 0 || !IsNameChar(typed[i - 1])) &&
                          (i + 3 >= typed.size() || !IsNameChar(typed[i + 3]));
        if (!name) {
            out += typed[i];
            origin.push_back(static_cast<int>(i));
            continue;
        }
        out += value;
        // Every character of the inserted value points at the "a" of "ans". With "(0.5)" put into
        // "2*ans+1", `origin` becomes 0, 1, 2, 2, 2, 2, 2, 5, 6.
        origin.insert(origin.end(), value.size(), static_cast<int>(i));
        // The loop's own step adds the third letter.
        i += 2;
    }
    return out;
}

// The digits of an undecided value; none proven at all is "undecided".
std::wstring ProvenDigits(const ProvenResult& proof) {
    return proof.digits.empty() ? L"undecided" : DecodeUtf8(proof.digits);
}

// The ninth field of --raw.
std::wstring ProofField(const ProvenResult& proof) {
    switch (proof.status) {
        case ProofStatus::Kept:
        case ProofStatus::Replaced:
            return WFormat(L"%.3g", proof.bound);
        case ProofStatus::Undecided:
            return L"undecided";
        case ProofStatus::None:
            break;
    }
    return L"-";
}

// Normalises, checks, compiles and evaluates one expression and prints its line;
// an assignment sets its parameter as well. Returns false when the checker rejected it.
bool RunExpression(const std::string& input, CalcOptions& options) {
    std::vector<int> answerOrigin;
    const std::wstring line = DecodeUtf8(input);
    // In implicit mode the "=" belongs to the equation, so the line isn't split into a name and an
    // expression.
    const ParameterAssignment assignment =
        options.implicit ? ParameterAssignment{} : SplitAssignment(line);
    const std::wstring original = line.substr(assignment.start);
    const std::wstring typed = ReplaceAnswer(original, answerOrigin);
    // The parser sees the text with the answer already put in, so the rejection's position counts
    // in `typed`, not in what the user wrote.
    ParsedText parsed = Parse(typed, options.implicit ? RowKind::Implicit : RowKind::Cartesian);
    const std::wstring& text = parsed.normalized;
    const Rejection& rejection = parsed.rejection;
    const std::wstring message = RejectionWords(rejection);
    const bool accepted = parsed.accepted();
    // A terminal counts characters, not UTF-16 units.
    TypedPlace place;
    if (rejection.position >= 0) {
        // The length is the difference of two converted indices, so a character made of two units
        // counts once in it.
        place.position = CodePointIndex(typed, rejection.position);
        place.length =
            CodePointIndex(typed, rejection.position + rejection.length) - place.position;
    }
    if (place.position >= 0 && typed != original) {  // back onto what was typed
        // With 5 as the answer, "ans+)" becomes "(5)+)" with the origins 0, 0, 0, 3, 4. A
        // rejection of one character at 4 stays at 4, while one at 1, inside the answer, maps to
        // 0.
        const int first = answerOrigin[place.position];
        // The last index is held to the end of the text, for a span that runs past it.
        const int last = answerOrigin[std::min<size_t>(place.position + place.length - 1,
                                                       answerOrigin.size() - 1)];
        // Where the span ends inside an inserted answer, `last` is the "a" of "ans", so the whole
        // word is covered: three characters instead of one.
        place = {first, last - first + (original.compare(last, 3, L"ans") == 0 ? 3 : 1)};
    }

    EvalResult result;
    ProvenResult proof;
    std::string raised;
    if (accepted) {
        const CompiledExpr* tree = parsed.compiled.get();
        if (options.implicit) {
            result = EvaluateXY(options.x, options.y, tree);
            // Read before the proof runs, so the message is the one left by the evaluation just
            // above.
            raised = LastRaisedMessage();
            proof = ProveXY(tree, options.x, options.y, result);
        } else {
            result = EvaluateAt(&options.x, 1, tree)[0];
            raised = LastRaisedMessage();
            proof = ProveAt(tree, options.x, result);
        }
        // From here on the proven result counts: the answer, an assigned parameter and the printed
        // line all take a replaced value instead of the first double.
        result = proof.result;
        // Kind 0 means no error. An error, an infinity or a NaN leaves the previous answer and the
        // parameter as they were.
        if (result.kind == 0 && std::isfinite(result.value)) {
            g_hasAnswer = true;
            g_answer = result.value;
            // Set after the evaluation, so the right side still sees the old value: with a at 1,
            // "a=a+1" makes it 2.
            if (!assignment.name.empty()) SetParameter(options, assignment.name, result.value);
        }
    }
    // Positions count in the whole line.
    if (place.position >= 0) place.position += static_cast<int>(assignment.start);
    // An assignment that set nothing prints without "NAME = ".
    const bool set =
        !assignment.name.empty() && accepted && result.kind == 0 && std::isfinite(result.value);

    if (!options.raw) {
        // Past the cap only the digits the ball proves.
        const std::wstring shown =
            proof.status == ProofStatus::Undecided ? ProvenDigits(proof) : FormatExactValue(result);
        if (set)
            WriteLine(assignment.name + L" = " + shown);
        else if (accepted)
            WriteLine(shown);
        else if (place.position < 0)
            WriteLine(WFormat(LoadStr(33), message));
        else
            WriteLine(WFormat(LoadStr(33), message) +
                      WFormat(L" at character %d: ", place.position + 1) +
                      EscapeControls(line.substr(place.position, place.length)));
        return accepted;
    }
    const bool failed = accepted && result.kind != 0;
    // Escaped, so a tab or line break in the text can't split the record.
    std::wstring out =
        EscapeControls(assignment.name.empty() ? text : assignment.name + L"=" + text);
    out += WFormat(L"\t%d\t", ProblemCheckerCode(rejection.problem)) + message + L"\t";
    // An evaluation error still prints its value here; the error kind in the next field tells the
    // two cases apart.
    if (!accepted)
        out += L"-";
    else if (std::isnan(result.value))
        out += L"nan";  // no "-nan": the sign of a NaN means nothing
    else
        out += WFormat(L"%.17g", result.value);
    out += L"\t" + (accepted ? WFormat(L"%d", result.kind) : L"-");
    out += L"\t" + (failed ? DescribeEvalError(result.kind).title : L"-");
    out += L"\t" + (raised.empty() ? L"-" : EscapeControls(DecodeUtf8(raised)));
    out += L"\t" + (place.position < 0 ? L"-" : WFormat(L"%d", place.position + 1));
    out += L"\t" + ProofField(proof);
    WriteLine(out);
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
            // Goes to standard error, so standard output holds nothing but results.
            std::fprintf(stderr, "kalvora-calc: %s\n%s", problem.c_str(), kUsage);
            return 2;
        case ParseOutcome::Run:
            break;
    }
    bool allAccepted = true;
    if (!options.expressions.empty()) {
        // `&=` doesn't short-circuit, so the expressions after a rejected one still run.
        for (const std::string& e : options.expressions) allAccepted &= RunExpression(e, options);
    } else {
        std::string line;
        // An empty line isn't skipped: it runs as an expression and gets its own output line.
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF input
            allAccepted &= RunExpression(line, options);
        }
    }
    std::fflush(stdout);
    return allAccepted ? 0 : 1;
}
