// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/store.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cwctype>

#include "resources/format.h"

namespace {

// Reads and writes a document through keyed stores: row texts and row settings live in one key per
// row, options, view and parameters in the main key. A load copies a starting document, overwrites
// what it can read and records the rest as gaps, so a damaged store still gives a usable document.
// LoadDocument chains the three loads, each starting from the document the one before it produced,
// and merges their statuses. Saves take the opposite path and report success as booleans. Numbers
// travel as strings that do not depend on the locale, and MemoryStore offers the same key
// interface over nested maps.
constexpr size_t kEquBufferBytes = 2 * (kEquationChars + 1);
// 2 * (255 + 1) = 512 bytes, wider than the 100 bytes WriteNumber stores, so longer number strings
// can still be read.
constexpr size_t kNumberBufferBytes = 2 * (kNumberChars + 1);
constexpr size_t kStringBytes = 100;  // the data length of every string value, at least

// Short texts keep the 100 bytes of the format; longer ones get their whole length
// rather than being cut at 50 characters.
size_t StoredBytes(const std::wstring& text) {
    // The + 1 is the closing zero: 49 characters need 2 * 50 = 100 bytes and stay at the minimum,
    // 60 characters get 122.
    return std::max(kStringBytes, 2 * (text.size() + 1));
}

// Reads of one key into a document: a value that cannot be read leaves the field
// as it was and is noted.
struct KeyReader {
    // Key and status are references, so a reader must not outlive the load that owns them. Row is
    // -1 for the main key, as in StoreGap.
    StoreKey& key;
    int row;
    LoadStatus& status;

    void Gap(const wchar_t* name, bool number) { status.gaps.push_back({row, name, number}); }

    template <typename T>
    void Dword(const wchar_t* name, T& field) {
        if (std::optional<uint32_t> v = key.ReadDword(name))
            field = static_cast<T>(*v);
        else
            Gap(name, false);
    }
    // Options are stored as 1 or 0; only the low byte counts.
    void Flag(const wchar_t* name, bool& field) {
        // With the mask 0x101 reads as true, but 0x100 as false although it is not zero.
        if (std::optional<uint32_t> v = key.ReadDword(name))
            field = (*v & 0xFF) != 0;
        else
            Gap(name, false);
    }
    // Only an unreadable string is a gap. One that is read but holds no number sets the field to
    // 0, because StoredNumber returns 0 for it.
    void Number(const wchar_t* name, double& field) {
        if (std::optional<std::wstring> text = key.ReadString(name, kNumberBufferBytes))
            field = StoredNumber(*text);
        else
            Gap(name, true);
    }
};

// The fixed 100 bytes are enough for finite values: StoredNumberText gives them at most 49
// characters, which leaves room for the zero.
bool WriteNumber(StoreKey& key, const wchar_t* name, double value) {
    return key.WriteString(name, StoredNumberText(value), kStringBytes);
}

bool WriteRowSettings(StoreKey& key, const Row& row) {
    // The && chain stops at the first failed write, and the values before it stay written.
    // LoadRowSettings asks for "Color" with a capital, which works because stores match names
    // without regard to case.
    return key.WriteDword(L"color", row.color) &&
           key.WriteDword(L"type", static_cast<uint32_t>(row.kind)) &&
           key.WriteDword(L"approx", static_cast<uint32_t>(row.approximation)) &&
           key.WriteDword(L"approx_val", static_cast<uint32_t>(row.settings.whole1)) &&
           key.WriteDword(L"approx_val2", static_cast<uint32_t>(row.settings.whole2)) &&
           WriteNumber(key, L"beta1", row.settings.real1) &&
           WriteNumber(key, L"beta2", row.settings.real2);
}

// 131072 bytes, or 65536 two-byte characters with the closing zero included.
constexpr size_t kParametersBufferBytes = size_t(1) << 17;

std::wstring ParametersText(const std::vector<Parameter>& list) {
    std::wstring text;
    for (const Parameter& p : list) {
        // Text is empty only before the first entry, so separators stand between entries and none
        // at the end. Blanks and semicolons are the only structure, so a name containing either
        // would not read back as one entry.
        if (!text.empty()) text += L';';
        text += p.name;
        for (double v : {p.value, p.min, p.max, p.step}) text += L' ' + StoredNumberText(v);
    }
    return text;
}

// Every entry whole and sound, or nothing.
std::optional<std::vector<Parameter>> ReadParametersText(const std::wstring& text) {
    std::vector<Parameter> list;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L';', start);
        if (end == std::wstring::npos) end = text.size();
        std::vector<std::wstring> words;
        for (size_t i = start; i < end;) {
            // The search runs over the whole text and may find a blank in a later entry or none at
            // all; the minimum with end keeps the word inside this entry.
            const size_t blank = std::min(text.find(L' ', i), end);
            words.push_back(text.substr(i, blank - i));
            i = blank + 1;
        }
        // A name and four numbers. An empty entry, as between two semicolons, gives no words and
        // rejects the whole text, while a single semicolon at the very end only ends the loop.
        if (words.size() != 5) return std::nullopt;
        Parameter p;
        p.name = words[0];
        // The order must match the one ParametersText writes: value, minimum, maximum, step.
        double* fields[] = {&p.value, &p.min, &p.max, &p.step};
        for (int k = 0; k < 4; ++k) {
            wchar_t* stop = nullptr;
            static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
            *fields[k] =
                c ? wcstod_l(words[k + 1].c_str(), &stop, c) : wcstod(words[k + 1].c_str(), &stop);
            // A word must be a number to its last character, so "1x" fails because stop points at
            // the x. An empty word, left by two blanks in a row, needs its own test: there stop
            // already points at the closing zero.
            if (words[k + 1].empty() || *stop != 0) return std::nullopt;
        }
        list.push_back(std::move(p));
        start = end + 1;
    }
    // Checked once the list is complete, so one bad entry discards the others too and the caller
    // keeps the parameters it had.
    if (CheckParameters(list) != ParameterProblem::None) return std::nullopt;
    return list;
}

// Gaps are appended in call order. The flags are or-ed because each load sets only its own: the
// row texts set textRead, the main key sets mainKeyRead.
void Append(LoadStatus& into, const LoadStatus& part) {
    into.gaps.insert(into.gaps.end(), part.gaps.begin(), part.gaps.end());
    into.mainKeyRead = into.mainKeyRead || part.mainKeyRead;
    for (int i = 0; i < kRowCount; ++i) into.textRead[i] = into.textRead[i] || part.textRead[i];
}

}  // namespace

// Made once: a start and an "Exit" each open every row's key several times.
const std::wstring& RowKey(int row) {
    // Rows count from 0 but keys from 1, so row 0 gives "Software\Kalvora\1". The array is static,
    // so the returned reference stays valid; row must lie between 0 and kRowCount - 1, as it is
    // not checked here.
    static const auto keys = [] {
        std::array<std::wstring, kRowCount> k;
        for (int j = 0; j < kRowCount; ++j) k[j] = WFormat(L"Software\\Kalvora\\%d", j + 1);
        return k;
    }();
    return keys[row];
}

bool EquationFitsStore(const std::wstring& text) {
    // 254 characters give 2 * 255 = 510 bytes and just fit; 255 give 512 and do not. This is the
    // limit LoadRowTexts reads with, so a text that passes can be loaded again.
    return 2 * (text.size() + 1) <= kEquBufferBytes;
}

double StoredNumber(const std::wstring& text) {
    // Created on the first call and kept for the whole run. If it cannot be made, the conversion
    // falls back to the current locale, where the decimal point may be a comma.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c ? wcstod_l(text.c_str(), nullptr, c) : wcstod(text.c_str(), nullptr);
}

std::wstring StoredNumberText(double value) {
    // Infinities and NaN must leave first: NaN compares unequal even to itself, so the read-back
    // test below could never accept it.
    if (!std::isfinite(value)) return WFormat(L"%f", value);
    // "%f" keeps the familiar form where it is exact and short enough for the
    // string's 100 bytes; tiny and huge values need the exponent. From 1e43 on
    // the fixed form has more than the 49 characters that fit.
    char buffer[64];
    if (std::fabs(value) < 1e43) {
        // The digits "%f" prints, without the formatter: a save writes some thirty numbers.
        const auto r =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
        std::wstring fixed(buffer, r.ptr);
        // 0.5 becomes "0.500000", reads back equal and is kept. 1e-7 becomes "0.000000", reads
        // back as 0 and goes on to the exponent form "1e-07".
        if (2 * (fixed.size() + 1) <= kStringBytes && StoredNumber(fixed) == value) return fixed;
    }
    // Without a precision to_chars writes the fewest digits that read back as the same value, at
    // most 24 characters for a double, so the buffer cannot overflow.
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return std::wstring(buffer, r.ptr);
}

LoadResult LoadRowTexts(Store& store, const Document& start) {
    LoadResult result{start, 0, {}};
    for (int i = 0; i < kRowCount; ++i) {
        std::unique_ptr<StoreKey> key = store.Open(RowKey(i));
        if (!key) {
            // One gap with an empty name stands for the whole key, instead of one for each value
            // in it.
            result.status.gaps.push_back({i, L"", false});
            continue;
        }
        Row& row = result.document.rows[i];
        row.shown = false;
        if (std::optional<std::wstring> text = key->ReadString(L"equ", kEquBufferBytes)) {
            row.text = *text;
            result.status.textRead[i] = true;
        } else {
            result.status.gaps.push_back({i, L"equ", false});
        }
    }
    return result;
}

LoadResult LoadRowSettings(Store& store, const Document& start) {
    LoadResult result{start, 0, {}};
    for (int i = 0; i < kRowCount; ++i) {
        std::unique_ptr<StoreKey> key = store.Open(RowKey(i));
        if (!key) {
            result.status.gaps.push_back({i, L"", false});
            continue;
        }
        Row& row = result.document.rows[i];
        // The reader adds to result.status directly, so gaps appear in the order of the reads
        // below.
        KeyReader read{*key, i, result.status};
        read.Dword(L"Color", row.color);
        read.Dword(L"type", row.kind);
        read.Dword(L"approx", row.approximation);
        read.Dword(L"approx_val", row.settings.whole1);
        read.Dword(L"approx_val2", row.settings.whole2);
        read.Number(L"beta1", row.settings.real1);
        read.Number(L"beta2", row.settings.real2);
    }
    return result;
}

LoadResult LoadOptionsAndView(Store& store, const Document& start, uint32_t pictureCounter) {
    LoadResult result{start, pictureCounter, {}};
    std::unique_ptr<StoreKey> key = store.Open(kMainKey);
    if (!key) {
        result.status.gaps.push_back({-1, L"", false});
        return result;
    }
    result.status.mainKeyRead = true;
    Options& options = result.document.options;
    KeyReader read{*key, -1, result.status};
    read.Flag(L"Axex", options.showAxes);
    read.Flag(L"ColorText", options.coloredTexts);
    read.Flag(L"Diff", options.traceDerivative);
    read.Flag(L"Coord", options.showCoordinates);
    read.Flag(L"Setka", options.showGrid);
    read.Flag(L"Label", options.showNames);
    // Stores from before smooth drawing lack the value: they keep the pixel-exact picture.
    const std::optional<uint32_t> smooth = key->ReadDword(L"Smooth");
    options.smooth = smooth && (*smooth & 0xFF) != 0;
    // When "Screen" is missing, the counter passed in by the caller stays.
    read.Dword(L"Screen", result.pictureCounter);
    read.Dword(L"TextSize", options.textSize);
    read.Dword(L"InterpolationType", options.interpolation);
    read.Dword(L"Wight", options.lineWidth);
    read.Dword(L"MaxAngle", options.polarTurns);  // stored in whole turns
    View& view = result.document.view;
    read.Number(L"xmin", view.xMin);
    read.Number(L"Xmax", view.xMax);
    read.Number(L"Ymin", view.yMin);
    read.Number(L"Ymax", view.yMax);
    read.Number(L"Xfactor", view.xFactor);
    read.Number(L"Yfactor", view.yFactor);
    // The parameter range belongs to the options in memory, but SaveView writes it together with
    // the view, not SaveOptions.
    read.Number(L"MinParam", options.parameterMin);
    read.Number(L"MaxParam", options.parameterMax);
    // A string that cannot be read is no gap and leaves the parameters of start. Only a text that
    // was read but fails to parse is noted.
    if (std::optional<std::wstring> text =
            key->ReadString(kParametersValue, kParametersBufferBytes)) {
        if (std::optional<std::vector<Parameter>> list = ReadParametersText(*text))
            result.document.parameters = std::move(*list);
        else
            result.status.gaps.push_back({-1, kParametersValue, false});
    }
    return result;
}

LoadResult LoadDocument(Store& store, const Document& start, uint32_t pictureCounter) {
    // Passing each document on matters: the last result then holds the texts and settings too, and
    // its picture counter is the one that was read.
    LoadResult texts = LoadRowTexts(store, start);
    LoadResult settings = LoadRowSettings(store, texts.document);
    LoadResult result = LoadOptionsAndView(store, settings.document, pictureCounter);
    LoadStatus status = texts.status;
    Append(status, settings.status);
    Append(status, result.status);
    result.status = status;
    return result;
}

bool SaveRowText(Store& store, int row, const Row& text) {
    // Tested before the key is opened, so a text that is too long leaves the stored one untouched.
    if (!EquationFitsStore(text.text)) return false;
    std::unique_ptr<StoreKey> key = store.Open(RowKey(row));
    return key && key->WriteString(L"equ", text.text, StoredBytes(text.text));
}

bool SaveRowSettings(Store& store, const Document& doc) {
    for (int i = 0; i < kRowCount; ++i) {
        std::unique_ptr<StoreKey> key = store.Open(RowKey(i));
        // Rows before the failing one stay written; there is no rollback.
        if (!key || !WriteRowSettings(*key, doc.rows[i])) return false;
    }
    return true;
}

namespace {

// A store that never held parameters is left without the value.
bool SaveParameters(StoreKey& key, const Document& doc) {
    // An empty list is still written when the store holds an older one, otherwise the removed
    // parameters would come back with the next load.
    if (doc.parameters.empty() && !key.ReadString(kParametersValue, kParametersBufferBytes))
        return true;
    const std::wstring text = ParametersText(doc.parameters);
    return key.WriteString(kParametersValue, text, StoredBytes(text));
}

}  // namespace

bool SaveView(Store& store, const Document& doc) {
    std::unique_ptr<StoreKey> key = store.Open(kMainKey);
    if (!key) return false;
    const View& view = doc.view;
    // Evaluated left to right: the parameters come last and are written only if every number
    // before them was.
    return WriteNumber(*key, L"Xmin", view.xMin) && WriteNumber(*key, L"Xmax", view.xMax) &&
           WriteNumber(*key, L"Ymin", view.yMin) && WriteNumber(*key, L"Ymax", view.yMax) &&
           WriteNumber(*key, L"Xfactor", view.xFactor) &&
           WriteNumber(*key, L"Yfactor", view.yFactor) &&
           WriteNumber(*key, L"MinParam", doc.options.parameterMin) &&
           WriteNumber(*key, L"MaxParam", doc.options.parameterMax) && SaveParameters(*key, doc);
}

bool SaveMainValue(Store& store, const std::wstring& name, uint32_t value) {
    // The key is opened anew for each value. The trailing backslash names the same key, which a
    // Store must accept.
    std::unique_ptr<StoreKey> key = store.Open(std::wstring(kMainKey) + L"\\");
    return key && key->WriteDword(name, value);
}

bool SaveOptions(Store& store, const Options& options) {
    // In the order of the Options dialog.
    const struct {
        const wchar_t* name;
        uint32_t value;
    } values[] = {
        {L"Axex", options.showAxes},
        {L"Label", options.showNames},
        {L"Setka", options.showGrid},
        {L"Coord", options.showCoordinates},
        {L"Diff", options.traceDerivative},
        {L"ColorText", options.coloredTexts},
        {L"Smooth", options.smooth},
        {L"TextSize", options.textSize},
        {L"Wight", options.lineWidth},
        {L"InterpolationType", static_cast<uint32_t>(options.interpolation)},
        {L"MaxAngle", static_cast<uint32_t>(options.polarTurns)},
    };
    bool stored = true;
    // The save stands left of && so that it runs even when an earlier option has failed; swapped,
    // the first failure would skip the rest.
    for (const auto& v : values) stored = SaveMainValue(store, v.name, v.value) && stored;
    return stored;
}

SaveStatus SaveDocument(Store& store, const Document& doc, unsigned parts) {
    // Parts that were not chosen keep their initial true, so ok() judges only what was asked for.
    // For the row texts the save again comes before the &&, so each row is tried.
    SaveStatus status;
    if (parts & kRowTexts)
        for (int i = 0; i < kRowCount; ++i)
            status.rowTexts = SaveRowText(store, i, doc.rows[i]) && status.rowTexts;
    if (parts & kRowSettings) status.rowSettings = SaveRowSettings(store, doc);
    if (parts & kViewPart) status.view = SaveView(store, doc);
    if (parts & kOptionsPart) status.options = SaveOptions(store, doc.options);
    return status;
}

// MemoryStore

namespace {

std::wstring Folded(const std::wstring& text) {
    std::wstring folded = text;
    for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towlower(c));
    return folded;
}

std::wstring FoldedPath(const std::wstring& path) {
    // Folding makes "Software\Kalvora\" and "software\kalvora" the same map key.
    std::wstring folded = Folded(path);
    while (!folded.empty() && folded.back() == L'\\') folded.pop_back();
    return folded;
}

// Holds the path rather than a pointer into the map, so each access looks the key up again. After
// RemoveKey its reads find nothing, while a write creates the key anew through Set. The store must
// outlive it.
class MemoryKey final : public StoreKey {
public:
    MemoryKey(MemoryStore& store, std::wstring path) : store_(store), path_(std::move(path)) {}

    std::optional<uint32_t> ReadDword(const std::wstring& name) override {
        const MemoryStore::Value* v = store_.Find(path_, name);
        if (!v || v->isString) return std::nullopt;
        return v->dword;
    }
    std::optional<std::wstring> ReadString(const std::wstring& name, size_t maxBytes) override {
        const MemoryStore::Value* v = store_.Find(path_, name);
        // The size counts the padding zeros, so a short text stored in 100 bytes needs maxBytes of
        // at least 100.
        if (!v || !v->isString || 2 * v->text.size() > maxBytes) return std::nullopt;
        // Cuts the padding off; without a zero, find returns npos and the whole text is kept.
        return v->text.substr(0, v->text.find(L'\0'));
    }
    bool WriteDword(const std::wstring& name, uint32_t value) override {
        if (!store_.writable) return false;
        store_.Set(path_, name, {false, value, {}});
        return true;
    }
    bool WriteString(const std::wstring& name, const std::wstring& text, size_t bytes) override {
        if (!store_.writable) return false;
        // Cut first, then padded: with 100 bytes a text of 3 characters gets 47 zeros, and one of
        // 60 keeps its first 50 with no closing zero.
        std::wstring stored = text.substr(0, bytes / 2);
        stored.resize(bytes / 2, L'\0');
        store_.Set(path_, name, {true, 0, stored});
        return true;
    }

private:
    MemoryStore& store_;
    std::wstring path_;
};

}  // namespace

MemoryStore MemoryStore::Installed() {
    MemoryStore store;
    store.AddKey(kMainKey);
    for (int i = 0; i < kRowCount; ++i) store.AddKey(RowKey(i));
    return store;
}

// The bare index expression creates an empty key; one that already exists keeps its values.
void MemoryStore::AddKey(const std::wstring& path) { keys[FoldedPath(path)]; }

void MemoryStore::RemoveKey(const std::wstring& path) { keys.erase(FoldedPath(path)); }

const MemoryStore::Value* MemoryStore::Find(const std::wstring& path,
                                            const std::wstring& name) const {
    auto key = keys.find(FoldedPath(path));
    if (key == keys.end()) return nullptr;
    const std::wstring folded = Folded(name);
    // The map is ordered by names as written, so a match without regard to case needs a scan. The
    // returned pointer is good only until that value is set again or removed.
    for (const auto& [written, value] : key->second)
        if (Folded(written) == folded) return &value;
    return nullptr;
}

void MemoryStore::Set(const std::wstring& path, const std::wstring& name, Value value) {
    // Without this, writing "Xmin" after "xmin" would leave two entries for one name, and Find
    // would return whichever sorts first.
    Remove(path, name);
    keys[FoldedPath(path)][name] = std::move(value);
}

void MemoryStore::Remove(const std::wstring& path, const std::wstring& name) {
    auto key = keys.find(FoldedPath(path));
    if (key == keys.end()) return;
    const std::wstring folded = Folded(name);
    std::erase_if(key->second, [&](const auto& entry) { return Folded(entry.first) == folded; });
}

std::unique_ptr<StoreKey> MemoryStore::Open(const std::wstring& path) {
    // Opening never creates a key, so saving into a store without the keys fails; Installed or
    // AddKey must come first.
    if (keys.find(FoldedPath(path)) == keys.end()) return nullptr;
    return std::make_unique<MemoryKey>(*this, FoldedPath(path));
}
