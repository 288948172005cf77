// SPDX-License-Identifier: GPL-3.0-or-later
// The document file's format without a file system: what a document becomes as
// bytes and back, and the fault found first in bytes that are not a document.
#include "model/document_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/json.h"
#include "model/store.h"

namespace {

// The smallest positive subnormal, unlike numeric_limits::min(), which is the smallest normal
// double. Row 7 of Awkward() uses it to show that the last bit survives being written as decimal.
constexpr double kMin = std::numeric_limits<double>::denorm_min();

// Every field set, each to a different value, many of them awkward to write.
Document Awkward() {
    Document doc;
    // The formulas give neighbouring rows different values, and the fault tests count on the exact
    // numbers. Row 3, for instance, gets text x^3, kind 3, color 9 - 3 = 6, method 3 + 4 = 7 and
    // whole1 3 - 4 = -1, and each of those first occurs in the file at row 3. Changing a formula
    // moves the places those tests edit.
    for (int i = 0; i < kRowCount; ++i) {
        Row& r = doc.rows[i];
        r.text = L"x^" + std::to_wstring(i);
        r.kind = static_cast<GraphKind>(i % 6);
        r.color = static_cast<uint32_t>(9 - i);
        r.shown = i % 2 == 0;
        r.approximation = static_cast<ApproximationMethod>(i + 4);
        r.settings = {i - 4, 3 * i, 0.1 * i, -1.0 / (i + 3)};
    }
    // Covers what a JSON string has to escape (quote, backslash, tab, line break, control
    // character) next to \x7f, which JSON allows unescaped.
    doc.rows[0].text = L"say \"hi\" \\ back\\slash \t tab\nline \x01\x7f";
    doc.rows[1].text = L"\u00e9t\u00e9 \u4e2d\u6587 \U0001F600 \U0010FFFF";
    // Exactly at the length limit. Each of these characters takes four bytes in UTF-8, so a limit
    // counted in bytes would refuse a row that is allowed.
    doc.rows[2].text = std::wstring(kEquationChars, L'\U0001D465');  // 254 astral characters
    doc.rows[6].text.clear();
    doc.rows[4].kind = GraphKind::DataFile;
    // Lies outside the /docs folder used for saving, so it has to stay absolute. The relative form
    // has its own test below.
    doc.rows[4].text = L"/elsewhere/data \u00fc.txt";
    doc.rows[5].text = std::wstring(L"lone ") + static_cast<wchar_t>(0xD800) + L" high";
    // The order is whole1, whole2, real1, real2: both ends of the 32-bit range, a subnormal, and a
    // negative zero that only Reals() can tell from 0.0.
    doc.rows[6].settings = {INT32_MIN, INT32_MAX, 1e-310, -0.0};
    doc.rows[7].settings = {0, 0, kMin, std::numeric_limits<double>::max()};
    doc.rows[8].approximation = ApproximationMethod::Lagrange;
    doc.rows[8].color = 0;
    // 0.30000000000000004 needs all 17 significant digits. Written with fewer it would come back
    // as 0.3, a different double.
    doc.view = {0.1, 0.30000000000000004, -1.234e-300, 1e300, 123456789012345678.0, 5e-324};
    Options& o = doc.options;
    o.showNames = o.showGrid = o.coloredTexts = o.smooth = true;
    // Above INT32_MAX, so it comes back only if the field is read as unsigned and not through a
    // 32-bit signed integer.
    o.lineWidth = UINT32_MAX;
    o.textSize = 29;
    o.interpolation = Interpolation::Quadratic;
    o.polarTurns = 1.0 / 3;
    o.parameterMin = -3.141592653589793;
    o.parameterMax = 2.2250738585072014e-308;
    return doc;
}

uint64_t Bits(double v) {
    // Copying the bytes gives the exact representation without breaking the aliasing rules, as
    // reading through a cast pointer would.
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The doubles of a document, in a fixed order, so that -0.0 and NaN compare by bits.
std::vector<uint64_t> Reals(const Document& d) {
    std::vector<uint64_t> out;
    for (const Row& r : d.rows) {
        out.push_back(Bits(r.settings.real1));
        out.push_back(Bits(r.settings.real2));
    }
    for (double v :
         {d.view.xMin, d.view.xMax, d.view.yMin, d.view.yMax, d.view.xFactor, d.view.yFactor,
          d.options.polarTurns, d.options.parameterMin, d.options.parameterMax})
        out.push_back(Bits(v));
    return out;
}

// Uses the same folder as the tests that save with /docs, so a path made relative on writing is
// joined to where it came from.
DocumentRead Read(const std::string& bytes) { return DocumentFromJson(bytes, L"/docs"); }

// `text` with the `nth` occurrence (from 0) of `from` replaced by `to`.
std::string Swap(std::string text, const std::string& from, const std::string& to, int nth = 0) {
    // The loop below tests for npos before it searches again. Without that, at + 1 would wrap to 0
    // and the search would start over from the front.
    size_t at = text.find(from);
    while (nth-- > 0 && at != std::string::npos) at = text.find(from, at + 1);
    // A pattern that is not found fails the test here instead of leaving a case that quietly
    // checks unchanged text. It is EXPECT because ASSERT needs a function returning void, so the
    // next line must guard replace(), which would throw on npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(DocumentFile, EveryFieldComesBackExactly) {
    // The default document covers empty texts and untouched settings, the awkward one the
    // extremes.
    for (const Document& saved : {Document{}, Awkward()}) {
        const std::string bytes = DocumentToJson(saved, L"/docs");
        const DocumentRead back = Read(bytes);
        ASSERT_TRUE(back.ok()) << bytes;
        EXPECT_EQ(back.document, saved);
        EXPECT_EQ(Reals(back.document), Reals(saved));  // -0.0 keeps its sign
        // Writing what was read must give the same bytes, so opening and saving an unchanged
        // document leaves its file as it was.
        EXPECT_EQ(DocumentToJson(back.document, L"/docs"), bytes);
    }
}

TEST(DocumentFile, NumbersTheJsonHasNoNumberForComeBack) {
    Document doc;
    // Reals() is the only comparison of the values in this test, because a NaN is unequal to
    // itself and would defeat a plain comparison of the doubles.
    doc.view = {std::nan(""), HUGE_VAL, -HUGE_VAL, -0.0, 1e-310, 0.1};
    const std::string bytes = DocumentToJson(doc, L"");
    // NaN and the infinities are written as strings, while negative zero stays the number -0. The
    // search text also fixes the order of the members and the spacing between them.
    EXPECT_NE(bytes.find("\"xMin\": \"NaN\", \"xMax\": \"Infinity\", \"yMin\": \"-Infinity\", "
                         "\"yMax\": -0, \"xFactor\": 1e-310, \"yFactor\": 0.1"),
              std::string::npos)
        << bytes;
    const DocumentRead back = DocumentFromJson(bytes, L"");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(Reals(back.document), Reals(doc));
}

TEST(DocumentFile, TextsAreReadAsJsonWritesThem) {
    struct Case {
        const char* json;  // the row's text as it stands in the file
        std::wstring text;
    };
    // The raw literals pass their backslashes on to the reader. Surrogate pairs, with hex digits
    // in either case, join into one character; the same character as plain UTF-8 is equal to it; a
    // surrogate without its partner is kept as it is.
    const std::vector<Case> cases = {
        {R"("\ud83d\ude00 and \uD834\uDD1E")", L"\U0001F600 and \U0001D11E"},
        {"\"\xF0\x9F\x98\x80\"", L"\U0001F600"},
        {R"("\u00e9\/\b\f\r")", L"\u00e9/\b\f\r"},
        {R"("\udc00 then \ud800x")",
         std::wstring{wchar_t(0xDC00)} + L" then " + wchar_t(0xD800) + L"x"},
    };
    const std::string base = DocumentToJson(Document{}, L"");
    for (const Case& c : cases) {
        // The first empty text in the file belongs to row 0, which is why the result is looked up
        // there. Each case brings its own quotes.
        const DocumentRead back =
            Read(Swap(base, "\"text\": \"\"", std::string("\"text\": ") + c.json));
        ASSERT_TRUE(back.ok()) << c.json;
        EXPECT_EQ(back.document.rows[0].text, c.text) << c.json;
    }
}

TEST(DocumentFile, ADataPathInsideTheFolderIsKeptRelativeToIt) {
    struct Case {
        const wchar_t* path;
        const char* written;  // as it stands in the file
        const wchar_t* read;  // as it comes back from a copy of the folder in /moved
    };
    // Being inside the folder is decided on whole path components after resolving dots: docs2 only
    // shares leading letters with docs, and docs/../p.txt leads out of it. A path that is not
    // inside is written exactly as typed, dots included. The folder itself does not count as a
    // file inside it.
    const std::vector<Case> cases = {
        {L"/home/u/docs/points.txt", "\"points.txt\"", L"/moved/points.txt"},
        {L"/home/u/docs/sub/dir/p.txt", "\"sub/dir/p.txt\"", L"/moved/sub/dir/p.txt"},
        {L"/home/u/docs/./sub/../q.txt", "\"q.txt\"", L"/moved/q.txt"},
        {L"/home/u/docs2/p.txt", "\"/home/u/docs2/p.txt\"", L"/home/u/docs2/p.txt"},
        {L"/home/u/docs/../p.txt", "\"/home/u/docs/../p.txt\"", L"/home/u/docs/../p.txt"},
        {L"/home/u/docs", "\"/home/u/docs\"", L"/home/u/docs"},
        {L"/tmp/data \u00fc.txt", "\"/tmp/data \xC3\xBC.txt\"", L"/tmp/data \u00fc.txt"},
    };
    for (const Case& c : cases) {
        Document doc;
        doc.rows[2].kind = GraphKind::DataFile;
        doc.rows[2].text = c.path;
        doc.rows[3].text = L"/home/u/docs/not/a/file/row";  // a Cartesian row keeps its text
        // Saved with a trailing slash on the folder and read back without one, so both spellings
        // have to work.
        const std::string bytes = DocumentToJson(doc, L"/home/u/docs/");
        EXPECT_NE(bytes.find(std::string("\"text\": ") + c.written), std::string::npos) << bytes;
        const DocumentRead back = DocumentFromJson(bytes, L"/moved");
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.document.rows[2].text, c.read);
        EXPECT_EQ(back.document.rows[3].text, doc.rows[3].text);
    }
    // With no folder to go by, a relative path stays as it is.
    Document doc;
    doc.rows[0].kind = GraphKind::DataFile;
    doc.rows[0].text = L"/a/b.txt";
    EXPECT_EQ(DocumentFromJson(DocumentToJson(doc, L"/a"), L"").document.rows[0].text, L"b.txt");
}

TEST(DocumentFile, CodesNoScreenCanSetAreWrittenAsWhatTheyDraw) {
    Document doc;
    // The reader refuses a color of 10 or more, a kind of 6 or more, a method of 13 or more and a
    // NUL in a text. The writer therefore has to replace such values, or the saved file could not
    // be opened again.
    doc.rows[0].color = 12;
    doc.rows[1].kind = static_cast<GraphKind>(7);
    doc.rows[2].approximation = static_cast<ApproximationMethod>(40);
    // Built in pieces because a single literal with \0 inside would be cut at the NUL when
    // converted to a wstring, and the test would prove nothing.
    doc.rows[3].text = std::wstring(L"cut") + L'\0' + L"after";
    const DocumentRead back = Read(DocumentToJson(doc, L""));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.document.rows[0].color, 0u);
    EXPECT_EQ(back.document.rows[1].kind, GraphKind::Cartesian);
    EXPECT_EQ(back.document.rows[2].approximation, ApproximationMethod::LeastSquares);
    EXPECT_EQ(back.document.rows[3].text, L"cut");
}

TEST(DocumentFile, MembersOfALaterKalvoraAreSkipped) {
    const Document doc = Awkward();
    std::string bytes = DocumentToJson(doc, L"/docs");
    // The four edits put unknown members at the top level, in a row, in the view and in an
    // approximation. This one nests an array and objects, so skipping has to step over a whole
    // value and not just one token.
    bytes = Swap(bytes, "\"version\": 1,", "\"version\": 1, \"animations\": [{\"a\": [1, {}]}],");
    // Index 3 picks the fourth match, which is in row 3, so a row in the middle of the list is
    // tried as well.
    bytes = Swap(bytes, "\"shown\"", "\"glow\": null, \"shown\"", 3);
    bytes = Swap(bytes, "\"xMin\"", "\"zMin\": -1, \"xMin\"");
    bytes = Swap(bytes, "\"method\"", "\"order\": \"x\", \"method\"");
    const DocumentRead back = Read(bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.document, doc);
}

TEST(DocumentFile, TheFirstFaultIsNamed) {
    const std::string good = DocumentToJson(Awkward(), L"/docs");
    const std::string row3 = "\"text\": \"x^3\"";  // row 4 in the file is the 4th "kind"
    struct Case {
        std::string bytes;
        DocumentProblem problem;
        // Rows count from 0, and -1 with an empty field means the fault belongs to no row or
        // field. The loop below compares these defaults too, so a reader that fills them in for a
        // file-level fault fails.
        int row = -1;
        std::string field = {};
    };
    using P = DocumentProblem;
    // The cases pin the order of the checks. The format comes before the version, and the version
    // before the content: version 3 with "rows": 7 is reported as newer, not as a wrong type. Even
    // 1e300 counts as newer, though no integer type holds it, while 1.5 is a wrong type and 0 is
    // out of range. The value 2147483648 is one more than whole1 can hold.
    const std::vector<Case> cases = {
        {"", P::Foreign},
        {"\x89PNG\r\n\x1a\n", P::Foreign},
        {"[1, 2]", P::Foreign},
        {"{\"format\": \"other\", \"version\": 1}", P::Foreign},
        {Swap(good, "\"format\": \"kalvora\",", ""), P::Foreign},
        {Swap(good, "\"kalvora\"", "\"Kalvora\""), P::Foreign},
        {Swap(good, "\"version\": 1", "\"version\": 2"), P::NewerVersion},
        {"{\"format\": \"kalvora\", \"version\": 3, \"rows\": 7}", P::NewerVersion},
        {"{\"format\": \"kalvora\", \"version\": 1e300}", P::NewerVersion},
        {Swap(good, "\"version\": 1", "\"version\": \"1\""), P::WrongType, -1, "version"},
        {Swap(good, "\"version\": 1", "\"version\": 1.5"), P::WrongType, -1, "version"},
        {Swap(good, "\"version\": 1", "\"version\": 0"), P::OutOfRange, -1, "version"},
        {Swap(good, "\"version\": 1,", ""), P::MissingField, -1, "version"},
        {Swap(good, "\"rows\": [", "\"rows\": {\"a\": ["), P::NotJson},
        {Swap(good, "\"rows\"", "\"lines\""), P::MissingField, -1, "rows"},
        {"{\"format\": \"kalvora\", \"version\": 1, \"rows\": {}}", P::WrongType, -1, "rows"},
        {"{\"format\": \"kalvora\", \"version\": 1, \"rows\": [{}, {}]}", P::RowCount},
        {Swap(good, row3, "\"text\": \"" + std::string(kEquationChars + 1, 'x') + "\""),
         P::RowTooLong, 3, "text"},
        {Swap(good, row3, "\"text\": \"x\\u0000y\""), P::OutOfRange, 3, "text"},
        {Swap(good, row3, "\"text\": 3"), P::WrongType, 3, "text"},
        {Swap(good, "\"kind\": 3", "\"kind\": 6"), P::OutOfRange, 3, "kind"},
        {Swap(good, "\"kind\": 3", "\"kind\": -1"), P::OutOfRange, 3, "kind"},
        {Swap(good, "\"kind\": 3", "\"kind\": 2.5"), P::WrongType, 3, "kind"},
        {Swap(good, "\"color\": 6", "\"color\": 10"), P::OutOfRange, 3, "color"},
        {Swap(good, "\"method\": 7", "\"method\": 13"), P::OutOfRange, 3, "approximation.method"},
        {Swap(good, "\"whole1\": -1", "\"whole1\": 2147483648"), P::OutOfRange, 3,
         "approximation.whole1"},
        {Swap(good, "\"shown\": false", "\"shown\": \"no\""), P::WrongType, 1, "shown"},
        {Swap(good, "\"approximation\": {\"method\": 4", "\"approximation\": [4"), P::NotJson},
        {Swap(good, "\"approximation\": {", "\"approximation\": 5, \"x\": {"), P::WrongType, 0,
         "approximation"},
        {Swap(good, ", \"real2\": -0.3333333333333333", ""), P::MissingField, 0,
         "approximation.real2"},
        {Swap(good, "\"xMin\": 0.1", "\"xMin\": \"0.1\""), P::WrongType, -1, "view.xMin"},
        {Swap(good, "\"xMin\": 0.1", "\"xMin\": null"), P::WrongType, -1, "view.xMin"},
        {Swap(good, "\"interpolation\": 1", "\"interpolation\": 2"), P::OutOfRange, -1,
         "options.interpolation"},
        {Swap(good, "\"lineWidth\": 4294967295", "\"lineWidth\": -1"), P::OutOfRange, -1,
         "options.lineWidth"},
        {Swap(good, "\"options\"", "\"settings\""), P::MissingField, -1, "options"},
        {Swap(good, "\"smooth\": true", "\"smooth\": 1"), P::WrongType, -1, "options.smooth"},
    };
    for (const Case& c : cases) {
        const DocumentRead read = Read(c.bytes);
        EXPECT_EQ(read.error.problem, c.problem) << c.bytes;
        EXPECT_EQ(read.error.row, c.row) << c.bytes;
        EXPECT_EQ(read.error.field, c.field) << c.bytes;
    }
}

TEST(DocumentFile, TextThatIsNoJsonSaysWhereItStops) {
    const std::string good = DocumentToJson(Awkward(), L"/docs");
    struct Case {
        std::string bytes;
        size_t offset;
    };
    // A text cut short is reported at its own length, the place where the next byte was expected.
    const size_t half = good.size() / 2;
    const size_t textAt = good.find("x^3");
    // Offsets count bytes from 0. Malformed UTF-8 is reported at its first byte, a bad escape at
    // the character after the backslash. "whole1": with its space is 10 bytes, so 1e400 is
    // reported where the number starts, but 01 one byte later, since 0 is already a complete
    // number. In the last case the object is level 1 and the first bracket, at byte 6, level 2, so
    // the first bracket too deep is at 6 + kJsonMaxDepth - 1. That needs a limit of at most 100.
    const std::vector<Case> cases = {
        {good.substr(0, half), half},                      // cut short
        {good + "x", good.size()},                         // more after the end
        {Swap(good, "x^3", "x\xC3(3"), textAt + 1},        // bytes that are no UTF-8
        {Swap(good, "x^3", "x\xE0\x80\x80"), textAt + 1},  // an overlong form
        {Swap(good, "x^3", "x\xED\xA0\x80"), textAt + 1},  // a surrogate in UTF-8
        {Swap(good, "x^3", "x\n3"), textAt + 1},           // a raw line break in a string
        {Swap(good, "x^3", "x\\q"), textAt + 2},           // no such escape
        {Swap(good, "\"whole1\": -1", "\"whole1\": 1e400"), good.find("\"whole1\": -1") + 10},
        {Swap(good, "\"whole1\": -1", "\"whole1\": 01"), good.find("\"whole1\": -1") + 11},
        {Swap(good, "\"xMin\": 0.1", "\"xMin\": .1"), good.find("\"xMin\": 0.1") + 8},
        {"{\"a\": " + std::string(100, '[') + std::string(100, ']') + "}", 6 + kJsonMaxDepth - 1},
    };
    for (const Case& c : cases) {
        const DocumentRead read = Read(c.bytes);
        EXPECT_EQ(read.error.problem, DocumentProblem::NotJson) << c.bytes;
        EXPECT_EQ(read.error.offset, c.offset) << c.bytes;
    }
    // A byte-order mark is no fault; an underflowing number is the nearest.
    EXPECT_TRUE(Read("\xEF\xBB\xBF" + good).ok());
    const DocumentRead tiny = Read(Swap(good, "\"xMin\": 0.1", "\"xMin\": -1e-400"));
    ASSERT_TRUE(tiny.ok());
    // The value underflows to zero but keeps its minus sign. Comparing with == would accept +0.0
    // as well, hence the bits.
    EXPECT_EQ(Bits(tiny.document.view.xMin), Bits(-0.0));
}

TEST(DocumentFile, AnUnstorableRowIsFoundBeforeAnyFileIsWritten) {
    Document doc;
    // Exactly at the limit is still accepted; the one character added below is the first that is
    // too many.
    doc.rows[5].text = std::wstring(kEquationChars, L'y');
    EXPECT_TRUE(CheckDocumentForFile(doc).ok());
    doc.rows[5].text += L'y';
    const DocumentError e = CheckDocumentForFile(doc);
    EXPECT_EQ(e.problem, DocumentProblem::RowTooLong);
    EXPECT_EQ(e.row, 5);
}

TEST(DocumentFile, MessagesNameTheFileAndTheReason) {
    using P = DocumentProblem;
    const std::wstring path = L"/home/u/Graphs \u00e9.kalvora";
    struct Case {
        DocumentAction action;
        DocumentError error;
        std::wstring reason;
    };
    // Only the members a message uses need to be given. The count has two meanings: the document
    // version for NewerVersion and the number of rows found for RowCount.
    auto E = [](P p, int row = -1, std::string field = {}, long long count = 0, size_t offset = 0,
                int system = 0) {
        DocumentError e;
        e.problem = p;
        e.row = row;
        e.field = std::move(field);
        e.count = count;
        e.offset = offset;
        e.systemError = system;
        return e;
    };
    const auto open = DocumentAction::Open;
    const auto save = DocumentAction::Save;
    // Messages count from 1 where the error counts from 0: row 2 becomes function 3, offset 41
    // becomes byte 42. With row -1 the words "of function" are left out.
    const std::vector<Case> cases = {
        {open, E(P::NewerVersion, -1, {}, 4),
         L"it was made by a newer Kalvora (document version 4; this one reads version 1)."},
        {open, E(P::Foreign), L"it is not a Kalvora document."},
        {open, E(P::NotJson, -1, {}, 0, 41),
         L"it is damaged: its text stops being JSON at byte 42."},
        {open, E(P::WrongType, 2, "approximation.real1"),
         L"it is damaged: \"approximation.real1\" of function 3 has the wrong type."},
        {open, E(P::MissingField, -1, "view.yMax"), L"it is damaged: \"view.yMax\" is missing."},
        {open, E(P::OutOfRange, 0, "kind"),
         L"it is damaged: \"kind\" of function 1 is out of range."},
        {open, E(P::RowCount, -1, {}, 8), L"it is damaged: it holds 8 functions instead of 9."},
        {save, E(P::RowTooLong, 8, "text"),
         L"the text of function 9 is longer than 254 characters."},
        {save, E(P::NoPermission), L"permission is denied for the file or its folder."},
        {save, E(P::DiskFull), L"the disk is full."},
        {save, E(P::NotFound), L"there is no such file or folder."},
        {save, E(P::NotAFile),
         L"the name belongs to a folder or a special file, not to a document."},
        {save, E(P::SystemError, -1, {}, 0, 0, EIO), L"input/output error."},
    };
    for (const Case& c : cases) {
        const std::wstring start = c.action == open
                                       ? L"The document " + path + L" cannot be opened: "
                                       : L"The document " + path + L" cannot be saved: ";
        EXPECT_EQ(DocumentErrorMessage(c.action, path, c.error), start + c.reason);
    }
    // An error without a problem gives an empty text, without even the opening words about the
    // document.
    EXPECT_EQ(DocumentErrorMessage(open, path, DocumentError{}), L"");
}

}  // namespace
