// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/document_file.h"

#include <climits>
#include <cmath>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "model/json.h"
#include "model/store.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "resources/utf8.h"

namespace {

namespace fs = std::filesystem;

// Paths are worked on as UTF-8 bytes, the system's own form here, so that no
// locale decides how a name converts; only the lexical operations are used.
fs::path PathOf(const std::wstring& text) { return fs::path(EncodeUtf8(text)); }

// `path` relative to `folder`, with "/", when it lies inside it; else empty.
std::wstring InsideFolder(const std::wstring& path, const std::wstring& folder) {
    if (folder.empty() || path.empty()) return {};
    // Folding "." and ".." first lets the two paths be compared part by part: with the folder
    // "/home/a", "/home/a/x/../d.txt" becomes "/home/a/d.txt" and gives "d.txt".
    const fs::path file = PathOf(path).lexically_normal();
    const fs::path base = PathOf(folder).lexically_normal();
    if (!file.is_absolute() || !base.is_absolute()) return {};
    const fs::path rel = file.lexically_relative(base);
    // "." is the folder itself, and a leading ".." means the file lies elsewhere: "/home/b/d.txt"
    // seen from "/home/a" is "../b/d.txt". The first part is compared whole, so a file named
    // "..d.txt" still counts as inside.
    if (rel.empty() || rel == "." || *rel.begin() == "..") return {};
    return DecodeUtf8(rel.generic_string());
}

// Undoes InsideFolder when a row is read: "x/d.txt" in the folder "/home/a" becomes
// "/home/a/x/d.txt". An absolute path comes back unchanged, and nothing is looked up on the disk.
std::wstring ResolveInFolder(const std::wstring& path, const std::wstring& folder) {
    if (folder.empty() || path.empty() || PathOf(path).is_absolute()) return path;
    return DecodeUtf8((PathOf(folder) / PathOf(path)).lexically_normal().string());
}

// --- writing ---

struct Writer {
    std::string out;

    // The name goes out without escaping, so it must be a plain literal with no quotes or
    // backslashes. Key writes no separator before itself: callers put Next between two members.
    void Key(const char* name) {
        out.push_back('"');
        out += name;
        out += "\": ";
    }
    void Bool(const char* name, bool value) {
        Key(name);
        out += value ? "true" : "false";
    }
    void Whole(const char* name, long long value) {
        Key(name);
        out += std::to_string(value);
    }
    void Real(const char* name, double value) {
        Key(name);
        AppendJsonNumber(out, value);
    }
    void Next() { out += ", "; }
};

// Compares the number behind the enum, since a row can hold a code that has no enumerator: 5 stays
// 5, while 6 and -1 both become 2. The reader accepts only 0 to 5, so an unmapped code would make
// a file that does not open.
int KindCode(GraphKind kind) {
    const auto code = static_cast<int32_t>(kind);
    return code >= 0 && code <= 5 ? code : static_cast<int>(GraphKind::Cartesian);
}

void WriteRow(Writer& w, const Row& row, const std::wstring& folder) {
    // Without a zero, find gives npos and substr keeps the whole text. The cut matters because
    // ReadRow refuses a text that holds a zero.
    std::wstring text = row.text.substr(0, row.text.find(L'\0'));
    if (row.kind == GraphKind::DataFile) {
        const std::wstring inside = InsideFolder(text, folder);
        // An empty answer means the file is not inside the folder; the path then stays as the row
        // has it.
        if (!inside.empty()) text = inside;
    }
    // Being unsigned, the method and the colour need only an upper limit below: method 13 is
    // written as 0 and 12 as itself.
    const auto method = static_cast<uint32_t>(row.approximation);
    w.out += "    {";
    w.Key("text");
    AppendJsonString(w.out, text);
    w.Next();
    w.Whole("kind", KindCode(row.kind));
    w.Next();
    w.Whole("color", row.color <= 9 ? row.color : 0);
    w.Next();
    w.Bool("shown", row.shown);
    w.Next();
    w.Key("approximation");
    w.out += "{";
    w.Whole("method", method <= 12 ? method : 0);
    w.Next();
    w.Whole("whole1", row.settings.whole1);
    w.Next();
    w.Whole("whole2", row.settings.whole2);
    w.Next();
    w.Real("real1", row.settings.real1);
    w.Next();
    w.Real("real2", row.settings.real2);
    // Closes the approximation and then the row. The comma between rows is left to DocumentToJson,
    // which knows which row is the last.
    w.out += "}}";
}

// --- reading ---

constexpr double kWholeLimit = 9007199254740992.0;  // 2^53: whole numbers past it are not exact

// The state of one reading: the fault found, and the place being read, which Fault copies into it.
// Each reader returns false or null after a fault and its caller must stop there, because a second
// call of Fault would overwrite the first.
struct Reading {
    DocumentError error;
    int row = -1;
    std::string prefix;  // "view.", "approximation."

    // Returns false so that a reader can record a fault and leave in one statement. In the third
    // row, with the prefix "approximation.", a bad "method" is recorded as row 2 and field
    // "approximation.method".
    bool Fault(DocumentProblem problem, const char* name) {
        error.problem = problem;
        error.row = row;
        error.field = prefix + name;
        return false;
    }

    const JsonValue* Member(const JsonValue& object, const char* name) {
        // Widens the name character by character, which is right for ASCII names only.
        const std::wstring key(name, name + std::char_traits<char>::length(name));
        const JsonValue* v = object.Find(key);
        // The fault is already recorded when null is returned, so callers just leave; recording
        // another would hide that the member is missing.
        if (v == nullptr) Fault(DocumentProblem::MissingField, name);
        return v;
    }

    bool Bool(const JsonValue& object, const char* name, bool& out) {
        const JsonValue* v = Member(object, name);
        if (v == nullptr) return false;
        if (v->type != JsonValue::Type::Bool) return Fault(DocumentProblem::WrongType, name);
        out = v->boolean;
        return true;
    }

    bool Real(const JsonValue& object, const char* name, double& out) {
        const JsonValue* v = Member(object, name);
        if (v == nullptr) return false;
        if (v->type == JsonValue::Type::Number) {
            out = v->number;
            return true;
        }
        // These three spellings, matched exactly, stand for values that JSON numbers cannot
        // express; any other string is a wrong type.
        if (v->type == JsonValue::Type::String) {
            if (v->string == L"NaN")
                out = std::nan("");
            else if (v->string == L"Infinity")
                out = HUGE_VAL;
            else if (v->string == L"-Infinity")
                out = -HUGE_VAL;
            else
                return Fault(DocumentProblem::WrongType, name);
            return true;
        }
        return Fault(DocumentProblem::WrongType, name);
    }

    // A whole number from `least` to `most`.
    bool Whole(const JsonValue& object, const char* name, long long least, long long most,
               long long& out) {
        const JsonValue* v = Member(object, name);
        if (v == nullptr) return false;
        // The type and wholeness come before the range, so for a colour from 0 to 9 the value 2.5
        // is WrongType and 10 is OutOfRange. 2.0 passes, as it equals its floor.
        if (v->type != JsonValue::Type::Number || std::floor(v->number) != v->number)
            return Fault(DocumentProblem::WrongType, name);
        if (v->number < static_cast<double>(least) || v->number > static_cast<double>(most))
            return Fault(DocumentProblem::OutOfRange, name);
        out = static_cast<long long>(v->number);
        return true;
    }

    // Null means that a fault is recorded, either here or by Member; the caller needs no check of
    // its own.
    const JsonValue* Object(const JsonValue& object, const char* name) {
        const JsonValue* v = Member(object, name);
        if (v != nullptr && v->type != JsonValue::Type::Object) {
            Fault(DocumentProblem::WrongType, name);
            return nullptr;
        }
        return v;
    }

    // Fills the row piece by piece, so after a fault it may be half read; DocumentFromJson then
    // drops the whole document.
    bool ReadRow(const JsonValue& v, Row& row, const std::wstring& folder) {
        const JsonValue* text = Member(v, "text");
        if (text == nullptr) return false;
        if (text->type != JsonValue::Type::String) return Fault(DocumentProblem::WrongType, "text");
        // A JSON string can carry a zero as an escape. It is refused rather than cut, so no part
        // of a text is lost unnoticed.
        if (text->string.find(L'\0') != std::wstring::npos)
            return Fault(DocumentProblem::OutOfRange, "text");
        if (!EquationFitsStore(text->string)) return Fault(DocumentProblem::RowTooLong, "text");
        long long kind = 0, color = 0, method = 0, whole1 = 0, whole2 = 0;
        // The || chain stops at the first member that fails, which keeps its fault as the one
        // reported. The ranges match what WriteRow can write.
        if (!Whole(v, "kind", 0, 5, kind) || !Whole(v, "color", 0, 9, color) ||
            !Bool(v, "shown", row.shown))
            return false;
        const JsonValue* approx = Object(v, "approximation");
        if (approx == nullptr) return false;
        // Set only once the object itself is found: if it is missing, the field is reported as
        // "approximation" and not with the prefix doubled.
        prefix = "approximation.";
        if (!Whole(*approx, "method", 0, 12, method) ||
            !Whole(*approx, "whole1", INT32_MIN, INT32_MAX, whole1) ||
            !Whole(*approx, "whole2", INT32_MIN, INT32_MAX, whole2) ||
            !Real(*approx, "real1", row.settings.real1) ||
            !Real(*approx, "real2", row.settings.real2))
            return false;
        // After a fault the prefix stays set, which does no harm since nothing more is read. After
        // success it must go, or the faults of later members would carry it.
        prefix.clear();
        // The ranges checked above make these narrowing casts exact and keep the enums to codes
        // that have a name.
        row.kind = static_cast<GraphKind>(kind);
        row.color = static_cast<uint32_t>(color);
        row.approximation = static_cast<ApproximationMethod>(method);
        row.settings.whole1 = static_cast<int32_t>(whole1);
        row.settings.whole2 = static_cast<int32_t>(whole2);
        // The kind must be set before this: only a data-file row's text is a path. An equation
        // such as "x/2" would be spoiled by putting the folder in front.
        row.text =
            row.kind == GraphKind::DataFile ? ResolveInFolder(text->string, folder) : text->string;
        return true;
    }

    // Members are found by name, so their order in the file is free; the order here decides only
    // which of several faults is reported.
    bool ReadView(const JsonValue& v, View& view) {
        prefix = "view.";
        if (!Real(v, "xMin", view.xMin) || !Real(v, "xMax", view.xMax) ||
            !Real(v, "yMin", view.yMin) || !Real(v, "yMax", view.yMax) ||
            !Real(v, "xFactor", view.xFactor) || !Real(v, "yFactor", view.yFactor))
            return false;
        prefix.clear();
        return true;
    }

    bool ReadOptions(const JsonValue& v, Options& o) {
        prefix = "options.";
        // Whole delivers long long, wide enough for UINT32_MAX, so these are read into locals and
        // narrowed after their ranges are known to hold.
        long long lineWidth = 0, textSize = 0, interpolation = 0;
        if (!Bool(v, "showNames", o.showNames) || !Bool(v, "traceDerivative", o.traceDerivative) ||
            !Bool(v, "showAxes", o.showAxes) || !Bool(v, "showGrid", o.showGrid) ||
            !Bool(v, "coloredTexts", o.coloredTexts) ||
            !Bool(v, "showCoordinates", o.showCoordinates) || !Bool(v, "smooth", o.smooth) ||
            !Whole(v, "lineWidth", 0, UINT32_MAX, lineWidth) ||
            !Whole(v, "textSize", 0, UINT32_MAX, textSize) ||
            !Whole(v, "interpolation", 0, 1, interpolation) ||
            !Real(v, "polarTurns", o.polarTurns) || !Real(v, "parameterMin", o.parameterMin) ||
            !Real(v, "parameterMax", o.parameterMax))
            return false;
        o.lineWidth = static_cast<uint32_t>(lineWidth);
        o.textSize = static_cast<uint32_t>(textSize);
        o.interpolation = static_cast<Interpolation>(interpolation);
        prefix.clear();
        return true;
    }

    // The optional list of parameters; data the document refuses is out of range.
    bool ReadParameters(const JsonValue& top, std::vector<Parameter>& out) {
        // Find and not Member, because Member would record a missing list as a fault. Without the
        // list `out` is left as it was.
        const JsonValue* list = top.Find(L"parameters");
        if (list == nullptr) return true;
        if (list->type != JsonValue::Type::Array)
            return Fault(DocumentProblem::WrongType, "parameters");
        // The list is gathered apart and moved to `out` only when CheckParameters has passed it as
        // a whole, so a fault never leaves part of it there.
        std::vector<Parameter> read;
        for (const JsonValue& item : list->items) {
            if (item.type != JsonValue::Type::Object)
                return Fault(DocumentProblem::WrongType, "parameters");
            Parameter p;
            const JsonValue* name = Member(item, "name");
            if (name == nullptr) return false;
            if (name->type != JsonValue::Type::String)
                return Fault(DocumentProblem::WrongType, "name");
            p.name = name->string;
            if (!Real(item, "value", p.value) || !Real(item, "min", p.min) ||
                !Real(item, "max", p.max) || !Real(item, "step", p.step))
                return false;
            read.push_back(std::move(p));
        }
        if (CheckParameters(read) != ParameterProblem::None)
            return Fault(DocumentProblem::OutOfRange, "parameters");
        out = std::move(read);
        return true;
    }
};

DocumentError Problem(DocumentProblem problem) {
    DocumentError e;
    e.problem = problem;
    return e;
}

// The first character of the text: a document starts with "{".
bool LooksLikeObject(std::string_view bytes) {
    // A UTF-8 byte order mark may stand before the text and is no part of it.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const size_t first = bytes.find_first_not_of(" \t\r\n");
    // Empty or blank bytes have no first character and so count as not an object; DocumentFromJson
    // then reports them as Foreign.
    return first != std::string_view::npos && bytes[first] == '{';
}

std::wstring FieldName(const DocumentError& e) {
    const std::wstring field = DecodeUtf8(e.field);
    // Rows are counted from 0 inside and from 1 on the screen: row 2 is shown as 3. A fault
    // outside the rows has row -1 and shows the quoted field alone.
    if (e.row >= 0) return WFormat(LoadStr(kStrDocumentRowField), field, e.row + 1);
    return L"\"" + field + L"\"";
}

}  // namespace

// Each member name here must be spelled as Reading spells it: a required one that differs would
// make the program refuse its own files.
std::string DocumentToJson(const Document& doc, const std::wstring& folder) {
    Writer w;
    w.out += "{\n  ";
    w.Key("format");
    AppendJsonString(w.out, DecodeUtf8(kDocumentFormat));
    w.out += ",\n  ";
    w.Whole("version", kDocumentVersion);
    w.out += ",\n  ";
    w.Key("rows");
    w.out += "[\n";
    for (int i = 0; i < kRowCount; ++i) {
        WriteRow(w, doc.rows[i], folder);
        // JSON allows no comma after the last element, so nine rows get eight commas.
        w.out += i + 1 < kRowCount ? ",\n" : "\n";
    }
    w.out += "  ],\n  ";
    const View& v = doc.view;
    w.Key("view");
    w.out += "{";
    w.Real("xMin", v.xMin);
    w.Next();
    w.Real("xMax", v.xMax);
    w.Next();
    w.Real("yMin", v.yMin);
    w.Next();
    w.Real("yMax", v.yMax);
    w.Next();
    w.Real("xFactor", v.xFactor);
    w.Next();
    w.Real("yFactor", v.yFactor);
    w.out += "},\n  ";
    const Options& o = doc.options;
    w.Key("options");
    w.out += "{";
    w.Bool("showNames", o.showNames);
    w.Next();
    w.Bool("traceDerivative", o.traceDerivative);
    w.Next();
    w.Bool("showAxes", o.showAxes);
    w.Next();
    w.Bool("showGrid", o.showGrid);
    w.Next();
    w.Bool("coloredTexts", o.coloredTexts);
    w.Next();
    w.Bool("showCoordinates", o.showCoordinates);
    w.Next();
    w.Bool("smooth", o.smooth);
    w.Next();
    w.Whole("lineWidth", o.lineWidth);
    w.Next();
    w.Whole("textSize", o.textSize);
    w.Next();
    // Any value but Quadratic is written as 0, which keeps the number inside the 0 to 1 that
    // ReadOptions accepts.
    w.Whole("interpolation", o.interpolation == Interpolation::Quadratic ? 1 : 0);
    w.Next();
    w.Real("polarTurns", o.polarTurns);
    w.Next();
    w.Real("parameterMin", o.parameterMin);
    w.Next();
    w.Real("parameterMax", o.parameterMax);
    w.out += "}";
    // Only a document with parameters has the member, so files without stay as they were.
    if (!doc.parameters.empty()) {
        // The options end without a comma, so the one that separates them from the list is written
        // here, together with the list.
        w.out += ",\n  ";
        w.Key("parameters");
        w.out += "[\n";
        for (size_t i = 0; i < doc.parameters.size(); ++i) {
            const Parameter& p = doc.parameters[i];
            w.out += "    {";
            w.Key("name");
            AppendJsonString(w.out, p.name);
            w.Next();
            w.Real("value", p.value);
            w.Next();
            w.Real("min", p.min);
            w.Next();
            w.Real("max", p.max);
            w.Next();
            w.Real("step", p.step);
            w.out += i + 1 < doc.parameters.size() ? "},\n" : "}\n";
        }
        w.out += "  ]";
    }
    w.out += "\n}\n";
    // The string is a member of a local and not a local itself, so without std::move it would be
    // copied.
    return std::move(w.out);
}

// Goes from the general to the particular: JSON, format, version, then the contents. The order
// lets a foreign or newer file be named as such before its members are judged by the rules of this
// version.
DocumentRead DocumentFromJson(std::string_view bytes, const std::wstring& folder) {
    DocumentRead result;
    JsonParse parse = ParseJson(bytes);
    if (!parse.value) {
        // Text that begins like an object is taken for a damaged document; anything else for a
        // file of another kind.
        result.error =
            Problem(LooksLikeObject(bytes) ? DocumentProblem::NotJson : DocumentProblem::Foreign);
        result.error.offset = parse.errorOffset;
        return result;
    }
    const JsonValue& top = *parse.value;
    const JsonValue* format = top.Find(L"format");
    if (format == nullptr || format->type != JsonValue::Type::String ||
        format->string != DecodeUtf8(kDocumentFormat)) {
        result.error = Problem(DocumentProblem::Foreign);
        return result;
    }
    Reading r;
    long long version = 0;
    // The upper limit is far above kDocumentVersion so that a version such as 2 passes here and is
    // reported below as newer, not as out of range. 0 is OutOfRange and 1.5 WrongType.
    if (!r.Whole(top, "version", 1, LLONG_MAX, version)) {
        const JsonValue* v = top.Find(L"version");
        // OutOfRange is given only after the member was found to be a number, so v is not null
        // here. 1e300 is thus a newer version, while -1 stays out of range.
        if (r.error.problem == DocumentProblem::OutOfRange && v->number > 0) {
            r.error = Problem(DocumentProblem::NewerVersion);  // past what a whole number holds
            r.error.count = LLONG_MAX;
        }
        result.error = r.error;
        return result;
    }
    if (version > kDocumentVersion) {
        result.error = Problem(DocumentProblem::NewerVersion);
        result.error.count = version;
        return result;
    }
    Document doc;
    const JsonValue* rows = r.Member(top, "rows");
    if (rows != nullptr && rows->type != JsonValue::Type::Array)
        r.Fault(DocumentProblem::WrongType, "rows");
    // Catches both a missing and a mistyped "rows"; past this point the pointer is not null and
    // has items.
    if (!r.error.ok()) {
        result.error = r.error;
        return result;
    }
    if (rows->items.size() != static_cast<size_t>(kRowCount)) {
        result.error = Problem(DocumentProblem::RowCount);
        result.error.count = static_cast<long long>(rows->items.size());
        return result;
    }
    for (int i = 0; i < kRowCount; ++i) {
        const JsonValue& item = rows->items[i];
        if (item.type != JsonValue::Type::Object) {
            // The row is not set yet, so the fault is reported for "rows" as a whole.
            r.Fault(DocumentProblem::WrongType, "rows");
            break;
        }
        // Set before reading so that Fault can name the row, and reset only after success;
        // otherwise a fault in the view would be blamed on the ninth row.
        r.row = i;
        if (!r.ReadRow(item, doc.rows[i], folder)) break;
        r.row = -1;
    }
    // Each later part is read only while there is no fault, so the first one found is the one
    // returned.
    if (r.error.ok()) {
        if (const JsonValue* view = r.Object(top, "view")) r.ReadView(*view, doc.view);
    }
    if (r.error.ok()) {
        if (const JsonValue* options = r.Object(top, "options"))
            r.ReadOptions(*options, doc.options);
    }
    if (r.error.ok()) r.ReadParameters(top, doc.parameters);
    if (!r.error.ok()) {
        result.error = r.error;
        return result;
    }
    // Handed over only when every part was read; after a fault the result keeps its default
    // document.
    result.document = doc;
    return result;
}

DocumentError CheckDocumentForFile(const Document& doc) {
    for (int i = 0; i < kRowCount; ++i) {
        const std::wstring& text = doc.rows[i].text;
        // Cuts at the first zero as WriteRow does, so characters that are not written do not
        // count. A data-file row is judged by its path as held, even if a shorter relative one
        // would be written.
        if (!EquationFitsStore(text.substr(0, text.find(L'\0')))) {
            DocumentError e = Problem(DocumentProblem::RowTooLong);
            e.row = i;
            e.field = "text";
            return e;
        }
    }
    return {};
}

// Builds the reason first and then sets it, with the path, into the sentence for opening or
// saving. With no problem the message is empty.
std::wstring DocumentErrorMessage(DocumentAction action, const std::wstring& path,
                                  const DocumentError& e) {
    std::wstring reason;
    switch (e.problem) {
        case DocumentProblem::None:
            return {};
        case DocumentProblem::NotJson:
            // The offset counts from 0 and the message from 1, so a fault at the first byte is
            // shown as 1.
            reason = WFormat(LoadStr(kStrDocumentNotJson), static_cast<long long>(e.offset) + 1);
            break;
        case DocumentProblem::WrongType:
            reason = WFormat(LoadStr(kStrDocumentWrongType), FieldName(e));
            break;
        case DocumentProblem::MissingField:
            reason = WFormat(LoadStr(kStrDocumentMissing), FieldName(e));
            break;
        case DocumentProblem::RowCount:
            reason = WFormat(LoadStr(kStrDocumentRowCount), e.count, kRowCount);
            break;
        case DocumentProblem::OutOfRange:
            reason = WFormat(LoadStr(kStrDocumentOutOfRange), FieldName(e));
            break;
        case DocumentProblem::RowTooLong:
            reason = WFormat(LoadStr(kStrDocumentRowTooLong), e.row + 1,
                             static_cast<int>(kEquationChars));
            break;
        case DocumentProblem::Foreign:
            reason = LoadStr(kStrDocumentForeign);
            break;
        case DocumentProblem::NewerVersion:
            reason = WFormat(LoadStr(kStrDocumentNewer), e.count, kDocumentVersion);
            break;
        case DocumentProblem::NotFound:
            reason = LoadStr(kStrDocumentNotFound);
            break;
        case DocumentProblem::NotAFile:
            reason = LoadStr(kStrDocumentNotAFile);
            break;
        case DocumentProblem::NoPermission:
            reason = LoadStr(kStrDocumentNoPermission);
            break;
        case DocumentProblem::DiskFull:
            reason = LoadStr(kStrDocumentDiskFull);
            break;
        case DocumentProblem::SystemError:
            // The system's own words (in English, whatever the locale), as a sentence.
            reason = DecodeUtf8(std::generic_category().message(e.systemError)) + L".";
            // Only the first letter is lowered: "No space left on device." becomes "no space left
            // on device."
            if (!reason.empty()) reason[0] = static_cast<wchar_t>(std::towlower(reason[0]));
            break;
    }
    return WFormat(
        LoadStr(action == DocumentAction::Open ? kStrDocumentOpenFailed : kStrDocumentSaveFailed),
        path, reason);
}
