// SPDX-License-Identifier: GPL-3.0-or-later
// Parameters: the names rows take as values, the document's checks of their
// data, and their way through the store and the document file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "expr/eval.h"
#include "expr/parameters.h"
#include "model/document_file.h"
#include "model/parameters.h"
#include "model/parse.h"
#include "model/store.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Past the 64 points where the block path starts to run compiled code.
const std::vector<double> kXs = [] {
    std::vector<double> xs;
    for (int i = 0; i < 100; ++i) xs.push_back(-3.7 + i * 0.0731);
    return xs;
}();

Parameter Param(const wchar_t* name, double value, double min = -10, double max = 10,
                double step = 0.1) {
    return {name, value, min, max, step};
}

// Defines exactly `list` for the checker and the programs; none after the test.
struct Bound {
    explicit Bound(const std::vector<Parameter>& list) { BindParameters(list); }
    ~Bound() { BindParameters(std::vector<Parameter>{}); }
};

// The walk and the block path of one tree, which must agree bit for bit.
std::vector<double> Values(const CompiledExpr* tree) {
    const int n = static_cast<int>(kXs.size());
    const std::vector<EvalResult> walk = EvaluateAtTree(kXs.data(), n, tree);
    const std::vector<EvalResult> block = EvaluateAt(kXs.data(), n, tree);
    std::vector<double> out;
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(SameBits(walk[i].value, block[i].value)) << "x=" << kXs[i];
        EXPECT_EQ(walk[i].kind, block[i].kind) << "x=" << kXs[i];
        out.push_back(walk[i].value);
    }
    return out;
}

void ExpectSameValues(const std::vector<double>& got, const std::vector<double>& want,
                      const std::wstring& text) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(SameBits(got[i], want[i]))
            << std::string(text.begin(), text.end()) << " at x=" << kXs[i] << ": " << got[i]
            << " != " << want[i];
}

// A row with parameters has the values of the same row with their numbers written in.
TEST(ParameterLanguage, NamesStandForTheirValues) {
    const Bound bound({Param(L"a", 2), Param(L"b", 3), Param(L"amp", 0.5), Param(L"k", -1.25)});
    const struct {
        const wchar_t* text;
        const wchar_t* literal;
        RowKind kind;
    } cases[] = {
        {L"a*sin(b*x)", L"2*sin(3*x)", RowKind::Cartesian},
        {L"2a+x", L"2*2+x", RowKind::Cartesian},
        {L"amp*x^2-k", L"0.5*x^2-(0-1.25)", RowKind::Cartesian},
        {L"(x+a)(x-b)/k", L"(x+2)*(x-3)/(0-1.25)", RowKind::Cartesian},
        {L"x^a+x^b", L"x^2+x^3", RowKind::Cartesian},
        {L"a*t", L"2*t", RowKind::Polar},
        {L"cos(k*t)", L"cos((0-1.25)*t)", RowKind::ParametricHalf},
        {L"Gamma(a+x)", L"Gamma(2+x)", RowKind::Cartesian},
    };
    for (const auto& c : cases) {
        const ParsedText p = Parse(c.text, c.kind);
        const ParsedText q = Parse(c.literal, c.kind);
        ASSERT_TRUE(p.accepted()) << std::string(c.text, c.text + wcslen(c.text));
        ASSERT_TRUE(q.accepted());
        ExpectSameValues(Values(p.compiled.get()), Values(q.compiled.get()), c.text);
    }
    // An implicit row binds x and y by name, and a parameter is neither.
    const ParsedText eq = Parse(L"a*x = y-b", RowKind::Implicit);
    ASSERT_TRUE(eq.accepted());
    EXPECT_EQ(EvaluateXY(1.5, 4, eq.compiled.get()).value, 2 * 1.5 - (4 - 3));
    EXPECT_EQ(EvaluateXYTree(1.5, 4, eq.compiled.get()).value, 2 * 1.5 - (4 - 3));
}

// Changing a value changes what the compiled row gives, on both paths, with no
// new compile: the programs read the cell, nothing was folded into a number.
TEST(ParameterLanguage, ChangedValueIsReadWithoutRecompiling) {
    const Bound bound({Param(L"a", 2)});
    const wchar_t* texts[] = {
        L"a*x^2+sin(a*x)/a", L"x^a", L"a^2*x", L"x/a", L"exp(a)+x", L"a",
    };
    for (const wchar_t* text : texts) {
        SetParameterCell(L"a", 2);
        const ParsedText p = Parse(text, RowKind::Cartesian);
        ASSERT_TRUE(p.accepted());
        (void)Values(p.compiled.get());  // the first run makes the compiled code
        for (double value : {2.5, -3.0, 0.0, 1e-300}) {
            SetParameterCell(L"a", value);
            // The same text with the number written in, compiled afresh.
            const ParsedText fresh = [&] {
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%.17g", value);
                std::wstring v(buffer, buffer + std::strlen(buffer));
                if (value < 0) v = L"(0" + v + L")";
                std::wstring out;
                for (const wchar_t* c = text; *c; ++c) out += *c == L'a' ? v : std::wstring(1, *c);
                return Parse(out, RowKind::Cartesian);
            }();
            ASSERT_TRUE(fresh.accepted());
            ExpectSameValues(Values(p.compiled.get()), Values(fresh.compiled.get()), text);
        }
    }
}

// A name that is no parameter keeps the unknown-lexeme rejection, and tells the screens
// the name when it could become one; reserved names never become parameters.
TEST(ParameterLanguage, UnknownAndReservedNames) {
    const struct {
        const wchar_t* text;
        int position, length;
        const wchar_t* offered;
    } unknown[] = {
        {L"a*x", 0, 1, L"a"},    {L"2k+x", 1, 1, L"k"}, {L"x*amp", 2, 3, L"amp"},
        {L"ax", 0, 2, L"ax"},    {L"k(x)", 0, 1, L""},  {L"ax(1)", 0, 2, L""},
        {L"sin(b)", 4, 1, L"b"}, {L"a2", 0, 2, L""},    {L"y+1", 0, 1, L""},
        {L"ans+1", 0, 3, L""},   {L"min+1", 0, 3, L""}, {L"nCr*2", 0, 3, L""},
    };
    for (const auto& c : unknown) {
        const ParsedText p = Parse(c.text, RowKind::Cartesian);
        EXPECT_EQ(p.rejection.problem, ParseProblem::UnknownLexeme)
            << std::string(c.text, c.text + wcslen(c.text));
        EXPECT_EQ(p.rejection.position, c.position);
        EXPECT_EQ(p.rejection.length, c.length);
        EXPECT_EQ(p.rejection.name, c.offered);
    }
    for (const wchar_t* name :
         {L"x",     L"y",     L"t",    L"pi",  L"e",   L"E",   L"ans", L"sin", L"tan",
          L"Gamma", L"Y",     L"and",  L"or",  L"not", L"min", L"max", L"mod", L"floor",
          L"ceil",  L"round", L"sign", L"nCr", L"nPr", L"a1",  L""}) {
        std::vector<Parameter> list;
        EXPECT_EQ(AddParameter(list, Param(name, 1)), ParameterProblem::ReservedName)
            << std::string(name, name + wcslen(name));
        EXPECT_TRUE(list.empty());
    }
    // Defined, a name followed by "(" is still an unknown function; x stays x.
    const Bound bound({Param(L"a", 2), Param(L"ax", 5)});
    EXPECT_EQ(Parse(L"a(x)", RowKind::Cartesian).rejection.problem, ParseProblem::UnknownLexeme);
    EXPECT_EQ(Parse(L"a(x)", RowKind::Cartesian).rejection.name, L"");
    const ParsedText ax = Parse(L"ax+x", RowKind::Cartesian);
    ASSERT_TRUE(ax.accepted());
    const double at = 3;
    EXPECT_EQ(EvaluateAt(&at, 1, ax.compiled.get())[0].value, 8);
    // Not defined any longer: the unknown-lexeme rejection again.
    BindParameters(std::vector<Parameter>{});
    EXPECT_EQ(Parse(L"ax+x", RowKind::Cartesian).rejection.problem, ParseProblem::UnknownLexeme);
}

TEST(ParameterModel, BadDataIsRefusedAndChangesNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Parameter p;
        ParameterProblem problem;
    } cases[] = {
        {Param(L"b", 1), ParameterProblem::None},
        {Param(L"b", -10), ParameterProblem::None},
        {Param(L"b", 10), ParameterProblem::None},
        {Param(L"b", 1, 2, 2), ParameterProblem::RangeOrder},
        {Param(L"b", 1, 3, 2), ParameterProblem::RangeOrder},
        {Param(L"b", 1, -10, 10, 0), ParameterProblem::StepNotPositive},
        {Param(L"b", 1, -10, 10, -0.5), ParameterProblem::StepNotPositive},
        {Param(L"b", 10.5), ParameterProblem::OutsideRange},
        {Param(L"b", -11), ParameterProblem::OutsideRange},
        {Param(L"b", nan), ParameterProblem::NotFinite},
        {Param(L"b", 1, -inf, 10), ParameterProblem::NotFinite},
        {Param(L"b", 1, -10, 10, inf), ParameterProblem::NotFinite},
        {Param(L"a", 1), ParameterProblem::Exists},
        {Param(L"sin", 1), ParameterProblem::ReservedName},
    };
    for (const auto& c : cases) {
        std::vector<Parameter> list = {Param(L"a", 0.5)};
        const std::vector<Parameter> before = list;
        EXPECT_EQ(AddParameter(list, c.p), c.problem);
        if (c.problem == ParameterProblem::None) {
            ASSERT_EQ(list.size(), 2u);
            EXPECT_EQ(list.back(), c.p);
        } else {
            EXPECT_EQ(list, before);
            EXPECT_FALSE(ParameterMessage(c.problem, c.p.name).empty());
        }
    }
    std::vector<Parameter> list = {Param(L"a", 0.5)};
    EXPECT_EQ(SetParameterValue(list, L"a", 11), ParameterProblem::OutsideRange);
    EXPECT_EQ(SetParameterValue(list, L"b", 1), ParameterProblem::Missing);
    EXPECT_EQ(SetParameterValue(list, L"a", nan), ParameterProblem::NotFinite);
    EXPECT_EQ(ReplaceParameter(list, Param(L"a", 0.5, 1, 0)), ParameterProblem::RangeOrder);
    EXPECT_EQ(list, std::vector<Parameter>{Param(L"a", 0.5)});
    EXPECT_EQ(AssignParameter(list, L"a", -2), ParameterProblem::None);
    EXPECT_EQ(AssignParameter(list, L"c", 3), ParameterProblem::None);
    EXPECT_EQ(list, (std::vector<Parameter>{Param(L"a", -2), Param(L"c", 3)}));
    EXPECT_EQ(RemoveParameter(list, L"a"), ParameterProblem::None);
    EXPECT_EQ(RemoveParameter(list, L"a"), ParameterProblem::Missing);
    // At least 26, then a clear refusal.
    std::vector<Parameter> full;
    for (size_t i = 0; i < kMaxParameters; ++i) {
        std::wstring name(1, static_cast<wchar_t>(L'a' + i % 26));
        if (i >= 26) name += L"q";
        if (name == L"e" || name == L"t" || name == L"x" || name == L"y") name += L"w";
        ASSERT_EQ(AddParameter(full, Param(name.c_str(), 1)), ParameterProblem::None);
    }
    EXPECT_GE(kMaxParameters, 26u);
    EXPECT_EQ(AddParameter(full, Param(L"zz", 1)), ParameterProblem::TooMany);
    EXPECT_EQ(full.size(), kMaxParameters);
}

// The gaps of a load in the parameters' value.
int ParameterGaps(const LoadResult& read) {
    int n = 0;
    for (const StoreGap& g : read.status.gaps) n += g.value == kParametersValue;
    return n;
}

Document WithParameters() {
    Document doc;
    doc.view = {-10, 10, -5, 5, 2, 2};
    doc.parameters = {Param(L"a", 0.1 + 0.2, -1e-300, 3.5e300, 1.0 / 3),
                      Param(L"amp", -7.25, -8, -7, 0.25), Param(L"k", 1)};
    return doc;
}

TEST(ParameterStore, RoundTripBesideTheStoresOwnValues) {
    MemoryStore store = MemoryStore::Installed();
    const Document doc = WithParameters();
    ASSERT_TRUE(SaveDocument(store, doc).ok());
    const LoadResult read = LoadDocument(store);
    EXPECT_EQ(ParameterGaps(read), 0);
    EXPECT_EQ(read.document.parameters, doc.parameters);
    EXPECT_EQ(read.document.view, doc.view);
    // A store without parameters reads as none, and writes no value for them.
    MemoryStore plain = MemoryStore::Installed();
    ASSERT_TRUE(SaveDocument(plain, Document{}).ok());
    EXPECT_EQ(plain.Find(kMainKey, kParametersValue), nullptr);
    EXPECT_TRUE(LoadDocument(plain).document.parameters.empty());
    // Deleting the last one clears what the store held.
    ASSERT_TRUE(SaveDocument(store, Document{}).ok());
    EXPECT_TRUE(LoadDocument(store).document.parameters.empty());
}

TEST(ParameterStore, DamagedValueIsAGapAndKeepsTheStart) {
    const wchar_t* damaged[] = {L"a",
                                L"a 1 2",
                                L"sin 1 -10 10 0.1",
                                L"a 20 -10 10 0.1",
                                L"a 1 -10 10 0.1;a 2 -10 10 0.1",
                                L"a 1 -10 10 x"};
    for (const wchar_t* text : damaged) {
        MemoryStore store = MemoryStore::Installed();
        ASSERT_TRUE(SaveDocument(store, Document{}).ok());
        store.Set(kMainKey, kParametersValue, {true, 0, text});
        Document start;
        start.parameters = {Param(L"q", 2)};
        const LoadResult read = LoadDocument(store, start);
        EXPECT_EQ(read.document.parameters, start.parameters);
        EXPECT_EQ(ParameterGaps(read), 1);
    }
}

TEST(ParameterDocumentFile, RoundTripAndOlderFiles) {
    const Document doc = WithParameters();
    const std::string bytes = DocumentToJson(doc, L"");
    const DocumentRead read = DocumentFromJson(bytes, L"");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.document.parameters, doc.parameters);
    EXPECT_EQ(DocumentToJson(read.document, L""), bytes);
    // A file without the member has none; the version is unchanged.
    const std::string older = DocumentToJson(Document{}, L"");
    EXPECT_EQ(older.find("parameters"), std::string::npos);
    EXPECT_NE(bytes.find("\"version\": 1"), std::string::npos);
    ASSERT_TRUE(DocumentFromJson(older, L"").ok());
    // Bad data in the member is a damaged document.
    std::string bad = bytes;
    const size_t step = bad.find("\"step\": 0.25");
    ASSERT_NE(step, std::string::npos);
    bad.replace(step, 12, "\"step\": -1");
    const DocumentRead refused = DocumentFromJson(bad, L"");
    EXPECT_EQ(refused.error.problem, DocumentProblem::OutOfRange);
    EXPECT_EQ(refused.error.field, "parameters");
}

}  // namespace
