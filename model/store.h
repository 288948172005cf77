// SPDX-License-Identifier: GPL-3.0-or-later
// The store's format: which key and value hold each part of the document, and
// how numbers are written. The store itself is handed in: the settings file
// from platform/ in the program, MemoryStore in tests. Loads and saves return
// what went wrong; the screens decide what to say.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/document.h"

// One key of a store: typed values under names that match without regard to case.
class StoreKey {
public:
    virtual ~StoreKey() = default;
    // Nothing when the value is missing or not a DWORD.
    virtual std::optional<uint32_t> ReadDword(const std::wstring& name) = 0;
    // A string of at most `maxBytes` stored bytes (two a character); nothing when
    // missing, not a string or longer. The text is what comes before the first zero.
    virtual std::optional<std::wstring> ReadString(const std::wstring& name, size_t maxBytes) = 0;
    // False when the store cannot be written.
    virtual bool WriteDword(const std::wstring& name, uint32_t value) = 0;
    // `bytes` is the stored length: the text, its zero and zeros up to it; a longer
    // text keeps its first bytes / 2 characters.
    virtual bool WriteString(const std::wstring& name, const std::wstring& text, size_t bytes) = 0;
};

class Store {
public:
    virtual ~Store() = default;
    // An existing key such as "Software\\Kalvora\\1"; nullptr when the key or the
    // store does not exist or cannot be read. A trailing backslash names the same key.
    virtual std::unique_ptr<StoreKey> Open(const std::wstring& path) = 0;
};

inline constexpr wchar_t kMainKey[] = L"Software\\Kalvora";
// The main key's value of the document's parameters, a string of entries
// "NAME VALUE MIN MAX STEP" joined by ";", numbers as number strings are. Stores
// from before parameters lack it: they load none.
inline constexpr wchar_t kParametersValue[] = L"Parameters";

// The key of row 0 to 8: "Software\\Kalvora\\1" to "\\9".
const std::wstring& RowKey(int row);

// The most characters of a row's text the store keeps, and of a number string it
// reads back: the fields that feed them take no more.
inline constexpr size_t kEquationChars = 254;
inline constexpr size_t kNumberChars = 255;
// True when a row's text can be stored whole (at most kEquationChars characters).
bool EquationFitsStore(const std::wstring& text);

// The leading decimal number of a stored number string, "." as decimal point
// whatever the user's locale; 0 when the text holds no number.
double StoredNumber(const std::wstring& text);
// The text a number string is stored as: "%f" when that reads back as the same
// value within the string's 100 bytes, else the shortest exact exponent form.
std::wstring StoredNumberText(double value);

// A key or a value that a load could not read: missing, of another type, or
// longer than the format reads. The value then keeps what it was.
struct StoreGap {
    int row = -1;         // 0 to 8: in the row's key; -1: in the main key
    std::wstring value;   // its name as read; empty: the key itself
    bool number = false;  // a number string
    bool operator==(const StoreGap&) const = default;
};

struct LoadStatus {
    std::vector<StoreGap> gaps;              // in the order they were read
    bool mainKeyRead = false;                // the options and the view were read
    std::array<bool, kRowCount> textRead{};  // the rows whose text was read
    bool complete() const { return gaps.empty(); }
};

struct LoadResult {
    Document document;
    // The number of the next saved picture: kept in the store beside the
    // document, but no part of it (undo leaves it).
    uint32_t pictureCounter = 0;
    LoadStatus status;
};

// The loads of the start, in their order: the rows' texts, the rows' settings,
// the options and the view. Each starts from `start`: what it cannot read stays
// as there, except that no row is shown and a store without "Smooth" draws
// pixel-exact. Only LoadOptionsAndView reads the picture counter.
LoadResult LoadRowTexts(Store& store, const Document& start);
LoadResult LoadRowSettings(Store& store, const Document& start);
LoadResult LoadOptionsAndView(Store& store, const Document& start, uint32_t pictureCounter = 0);
// All three in that order, with the gaps of all.
LoadResult LoadDocument(Store& store, const Document& start = {}, uint32_t pictureCounter = 0);

// The parts of a save.
enum StoredPart : unsigned {
    kRowTexts = 1,
    kRowSettings = 2,
    kViewPart = 4,  // with the parameter range
    kOptionsPart = 8,
    kAllParts = 15,
};

// What each part of a save wrote: true when it wrote all it had to.
struct SaveStatus {
    bool rowTexts = true;
    bool rowSettings = true;
    bool view = true;
    bool options = true;
    bool ok() const { return rowTexts && rowSettings && view && options; }
};

// One row's text; false when its key cannot be written or the text does not fit
// (the stored text then stays).
bool SaveRowText(Store& store, int row, const Row& text);
// Every row's kind, colour and approximation; stops at the first row that fails.
bool SaveRowSettings(Store& store, const Document& doc);
// The view, the parameter range and the parameters (written when there are some
// or the store holds some); stops at the first value that fails.
bool SaveView(Store& store, const Document& doc);
// Every option, each tried whatever the others did.
bool SaveOptions(Store& store, const Options& options);
// One DWORD of the main key (an option, the picture counter "Screen").
bool SaveMainValue(Store& store, const std::wstring& name, uint32_t value);
// The chosen parts in the order above. Every row text that fits is written, even
// after one failed.
SaveStatus SaveDocument(Store& store, const Document& doc, unsigned parts = kAllParts);

// A store in memory, for tests and for tools that have no settings file.
class MemoryStore final : public Store {
public:
    struct Value {
        bool isString = false;
        uint32_t dword = 0;
        std::wstring text;  // the stored characters, zeros included
        bool operator==(const Value&) const = default;
    };
    // By name as last written; the paths of `keys` are lower-cased.
    using Key = std::map<std::wstring, Value>;

    // The keys the installer creates: the main key and the nine row keys.
    static MemoryStore Installed();

    void AddKey(const std::wstring& path);
    void RemoveKey(const std::wstring& path);
    // Nothing when the key or the value is missing.
    const Value* Find(const std::wstring& path, const std::wstring& name) const;
    void Set(const std::wstring& path, const std::wstring& name, Value value);
    void Remove(const std::wstring& path, const std::wstring& name);

    std::unique_ptr<StoreKey> Open(const std::wstring& path) override;

    bool writable = true;  // false: every write fails and changes nothing
    std::map<std::wstring, Key> keys;
    bool operator==(const MemoryStore& other) const { return keys == other.keys; }
};
