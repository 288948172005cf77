// SPDX-License-Identifier: GPL-3.0-or-later
// The store's format over a store in memory: what is written where, what comes
// back, and what a load says of a store that lacks something.
#include "model/store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const std::wstring kRow4 = L"Software\\Kalvora\\4";

// Every value a different one, so that two fields swapped show.
Document Varied() {
    Document doc;
    for (int i = 0; i < kRowCount; ++i) {
        Row& r = doc.rows[i];
        r.text = L"x^" + std::to_wstring(i) + L"+sin(x)";
        r.kind = static_cast<GraphKind>(i % 5 + 1);
        r.color = 9 - i;
        r.approximation = static_cast<ApproximationMethod>(i + 3);
        r.settings = {i, 2 - i % 3, 0.5 * i - 1, -1.25 * i};
    }
    doc.rows[3].text = L"/home/user/data files/points.txt";
    doc.view = {-10.5, 12.25, -3, 1e60, 1.5, 4};
    Options& o = doc.options;
    o.showNames = o.showGrid = o.smooth = true;
    o.lineWidth = 2;
    o.textSize = 29;
    o.interpolation = Interpolation::Quadratic;
    o.polarTurns = 3;
    o.parameterMin = -3.141593;
    o.parameterMax = 6.283185;
    return doc;
}

Document Extremes() {
    Document doc = Varied();
    doc.rows[0].text = std::wstring(kEquationChars, L'x');
    doc.rows[1].text.clear();
    doc.rows[2].kind = static_cast<GraphKind>(7);  // a code no kind has stays what it is
    doc.rows[2].color = 0;
    doc.rows[4].settings = {-5, INT32_MIN, 5e-324, -1.7976931348623157e308};
    doc.rows[5].text = L"\u00e9\u4e2d(x)";
    doc.view = {7e-7, 2.0000007, -1.234e-300, 1e250, 123456789012345678.0, 0.1};
    Options& o = doc.options;
    o.showNames = o.showGrid = o.smooth = false;
    o.showAxes = o.traceDerivative = o.coloredTexts = o.showCoordinates = true;
    o.lineWidth = 1;
    o.interpolation = Interpolation::Linear;
    o.polarTurns = 4;
    return doc;
}

TEST(DocumentStore, EveryFieldComesBackButWhichRowsAreShown) {
    for (const Document& saved : {Document{}, Varied(), Extremes()}) {
        MemoryStore store = MemoryStore::Installed();
        Document shown = saved;
        for (Row& r : shown.rows) r.shown = true;
        ASSERT_TRUE(SaveDocument(store, shown).ok());
        ASSERT_TRUE(SaveMainValue(store, L"Screen", 41));

        const LoadResult loaded = LoadDocument(store, Varied(), 3);
        EXPECT_TRUE(loaded.status.complete());
        EXPECT_TRUE(loaded.status.mainKeyRead);
        for (bool read : loaded.status.textRead) EXPECT_TRUE(read);
        for (int i = 0; i < kRowCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(loaded.document.rows[i], saved.rows[i]);
        }
        EXPECT_EQ(loaded.document.view, saved.view);
        EXPECT_EQ(loaded.document.options, saved.options);
        EXPECT_EQ(loaded.pictureCounter, 41u);
        // Saved again, the store is the same to the byte.
        MemoryStore again = MemoryStore::Installed();
        ASSERT_TRUE(SaveDocument(again, loaded.document).ok());
        ASSERT_TRUE(SaveMainValue(again, L"Screen", 41));
        EXPECT_EQ(again, store);
    }
}

MemoryStore::Value Text(const std::wstring& text, size_t bytes = 100) {
    MemoryStore::Value v{true, 0, text};
    v.text.resize(bytes / 2, L'\0');
    return v;
}
MemoryStore::Value Dword(uint32_t value) { return {false, value, {}}; }

TEST(DocumentStore, ValuesHaveTheirKeysNamesAndForms) {
    MemoryStore store = MemoryStore::Installed();
    Document doc;
    doc.rows[1] = {
        L"", GraphKind::Implicit, 4, true, ApproximationMethod::SplineCubic, {1, -1, -10, 0.25}};
    doc.rows[2].text = std::wstring(60, L'y');
    doc.view = {-10, 10, -1e-7, 5, 2, 2};
    doc.options.showGrid = doc.options.smooth = true;
    doc.options.polarTurns = 2;
    doc.options.parameterMax = 6.283185;
    ASSERT_TRUE(SaveDocument(store, doc).ok());

    const std::wstring row2 = L"Software\\Kalvora\\2";
    struct {
        std::wstring key, name;
        MemoryStore::Value value;
    } expected[] = {
        {row2, L"equ", Text(L"")},  // 100 bytes whatever the text
        {row2, L"color", Dword(4)},
        {row2, L"type", Dword(5)},
        {row2, L"approx", Dword(10)},
        {row2, L"approx_val", Dword(1)},
        {row2, L"approx_val2", Dword(0xFFFFFFFF)},
        {row2, L"beta1", Text(L"-10.000000")},
        {row2, L"beta2", Text(L"0.250000")},
        // Longer than 50 characters: its whole length, not cut.
        {L"Software\\Kalvora\\3", L"equ", Text(std::wstring(60, L'y'), 122)},
        {kMainKey, L"Xmin", Text(L"-10.000000")},
        {kMainKey, L"Ymin", Text(L"-1e-07")},  // "%f" would read back as 0
        {kMainKey, L"Yfactor", Text(L"2.000000")},
        {kMainKey, L"MinParam", Text(L"0.000000")},
        {kMainKey, L"MaxParam", Text(L"6.283185")},
        {kMainKey, L"Setka", Dword(1)},
        {kMainKey, L"Axex", Dword(0)},
        {kMainKey, L"Smooth", Dword(1)},
        {kMainKey, L"MaxAngle", Dword(2)},
        {kMainKey, L"InterpolationType", Dword(0)},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(std::string(e.name.begin(), e.name.end()));
        const MemoryStore::Value* v = store.Find(e.key, e.name);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(*v, e.value);
    }
    // The written names keep their case ("color", "Xmin") while the loads read
    // "Color" and "xmin": the store matches them without regard to case.
    EXPECT_EQ(store.keys.at(L"software\\kalvora\\2").count(L"color"), 1u);
    EXPECT_EQ(store.keys.at(L"software\\kalvora").count(L"Xmin"), 1u);
    EXPECT_EQ(LoadDocument(store).document.rows[1].color, 4u);
    EXPECT_EQ(LoadDocument(store).document.view.xMin, -10);
}

// A store holding `doc` and the picture counter, which is no part of it.
MemoryStore StoreOf(const Document& doc) {
    MemoryStore store = MemoryStore::Installed();
    EXPECT_TRUE(SaveDocument(store, doc).ok());
    EXPECT_TRUE(SaveMainValue(store, L"Screen", 1));
    return store;
}

TEST(DocumentStore, OptionsReadTheLowByteAndAStoreWithoutSmoothIsPixelExact) {
    MemoryStore store = StoreOf(Document{});
    store.Set(kMainKey, L"Label", Dword(0x100));
    store.Set(kMainKey, L"Setka", Dword(0x101));
    store.Remove(kMainKey, L"Smooth");
    Document start;
    start.options.smooth = start.options.showNames = true;
    const LoadResult loaded = LoadDocument(store, start);
    EXPECT_TRUE(loaded.status.complete());  // no "Smooth" is no gap
    EXPECT_FALSE(loaded.document.options.showNames);
    EXPECT_TRUE(loaded.document.options.showGrid);
    EXPECT_FALSE(loaded.document.options.smooth);
}

// A complete store lacking one thing, or holding one of the wrong type: the
// gaps name it, the rest is read and the field keeps what it had.
TEST(DocumentStore, WhatALoadCannotReadIsNamedAndKeepsItsValue) {
    struct Case {
        std::wstring key, name;                         // name empty: the whole key is missing
        std::optional<MemoryStore::Value> replacement;  // instead of removing it
        std::vector<StoreGap> gaps;
    } cases[] = {
        {kRow4, L"", {}, {{3, L"", false}, {3, L"", false}}},  // once for texts, once for settings
        {kRow4, L"equ", {}, {{3, L"equ", false}}},
        {kRow4, L"color", {}, {{3, L"Color", false}}},
        {kRow4, L"approx_val2", {}, {{3, L"approx_val2", false}}},
        {kRow4, L"beta1", {}, {{3, L"beta1", true}}},
        {kRow4, L"type", Text(L"2"), {{3, L"type", false}}},
        {kRow4, L"beta1", Dword(1), {{3, L"beta1", true}}},
        // Beyond the 254 characters the format reads.
        {kRow4, L"equ", Text(std::wstring(255, L'x'), 512), {{3, L"equ", false}}},
        {kMainKey, L"Wight", {}, {{-1, L"Wight", false}}},
        {kMainKey, L"Screen", {}, {{-1, L"Screen", false}}},
        {kMainKey, L"Ymax", {}, {{-1, L"Ymax", true}}},
        {kMainKey, L"", {}, {{-1, L"", false}}},
    };
    Document start;
    start.rows[3].settings.real1 = 0.25;
    start.rows[3].text = L"kept";
    start.options.lineWidth = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key.begin(), c.key.end()) + " " +
                     std::string(c.name.begin(), c.name.end()));
        MemoryStore store = MemoryStore::Installed();
        Document saved = Varied();
        ASSERT_TRUE(SaveDocument(store, saved).ok());
        ASSERT_TRUE(SaveMainValue(store, L"Screen", 5));
        if (c.name.empty())
            store.RemoveKey(c.key);
        else if (c.replacement)
            store.Set(c.key, c.name, *c.replacement);
        else
            store.Remove(c.key, c.name);

        const LoadResult loaded = LoadDocument(store, start, 9);
        EXPECT_EQ(loaded.status.gaps, c.gaps);
        EXPECT_EQ(loaded.status.mainKeyRead, c.key != kMainKey || !c.name.empty());
        EXPECT_EQ(loaded.document.rows[4], saved.rows[4]);  // the other rows were read
        const bool rowKey = c.key == kRow4;
        const bool textKept = rowKey && (c.name.empty() || c.name == L"equ");
        EXPECT_EQ(loaded.status.textRead[3], !textKept);
        EXPECT_EQ(loaded.document.rows[3].text, textKept ? L"kept" : saved.rows[3].text);
        const bool betaKept = rowKey && (c.name.empty() || c.name == L"beta1");
        EXPECT_EQ(loaded.document.rows[3].settings.real1,
                  betaKept ? 0.25 : saved.rows[3].settings.real1);
        const bool mainKept = c.key == kMainKey && (c.name.empty() || c.name == L"Wight");
        EXPECT_EQ(loaded.document.options.lineWidth, mainKept ? 7u : 2u);
        const bool counterKept = c.key == kMainKey && (c.name.empty() || c.name == L"Screen");
        EXPECT_EQ(loaded.pictureCounter, counterKept ? 9u : 5u);
    }
}

TEST(DocumentStore, NoStoreAtAllIsAGapPerKeyInReadingOrder) {
    MemoryStore none;
    Document start = Varied();
    const LoadResult loaded = LoadDocument(none, start);
    std::vector<StoreGap> expected;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < kRowCount; ++i) expected.push_back({i, L"", false});
    expected.push_back({-1, L"", false});
    EXPECT_EQ(loaded.status.gaps, expected);
    EXPECT_FALSE(loaded.status.mainKeyRead);
    EXPECT_EQ(loaded.document, start);
    EXPECT_FALSE(SaveDocument(none, start).rowTexts);
}

TEST(DocumentStore, NumberStringsReadTheirLeadingNumber) {
    struct {
        const wchar_t* text;
        double value;
    } cases[] = {
        {L"-10.000000", -10}, {L"3.5abc", 3.5}, {L"  -2.25", -2.25}, {L"1e3", 1000},
        {L"abc", 0},          {L"", 0},         {L"3,5", 3},
    };
    for (const auto& c : cases) {
        MemoryStore store = StoreOf(Varied());
        store.Set(kMainKey, L"Xmax", Text(c.text));
        const LoadResult loaded = LoadDocument(store);
        EXPECT_TRUE(loaded.status.complete()) << "no number is 0, not a gap";
        EXPECT_EQ(loaded.document.view.xMax, c.value);
    }
}

TEST(DocumentStore, FailedWritesStopWhereTheyStoppedBefore) {
    // A store without row 4's key: the other texts are written, the settings stop
    // at row 4 and the view is written all the same.
    MemoryStore store = MemoryStore::Installed();
    store.RemoveKey(kRow4);
    const Document doc = Varied();
    const SaveStatus saved = SaveDocument(store, doc);
    EXPECT_FALSE(saved.rowTexts);
    EXPECT_FALSE(saved.rowSettings);
    EXPECT_TRUE(saved.view);
    EXPECT_TRUE(saved.options);
    EXPECT_NE(store.Find(L"Software\\Kalvora\\9", L"equ"), nullptr);
    EXPECT_NE(store.Find(L"Software\\Kalvora\\3", L"beta2"), nullptr);
    EXPECT_EQ(store.Find(L"Software\\Kalvora\\5", L"color"), nullptr);

    // A text too long is refused and the stored one stays.
    Document longer = doc;
    longer.rows[0].text = std::wstring(kEquationChars + 1, L'x');
    EXPECT_FALSE(SaveRowText(store, 0, longer.rows[0]));
    EXPECT_EQ(*store.Find(L"Software\\Kalvora\\1", L"equ"), Text(doc.rows[0].text));

    // A store that cannot be written changes nothing and says so for each part.
    MemoryStore locked = store;
    locked.writable = false;
    const SaveStatus none = SaveDocument(locked, Extremes());
    EXPECT_FALSE(none.rowTexts || none.rowSettings || none.view || none.options);
    EXPECT_FALSE(SaveMainValue(locked, L"Screen", 1));
    EXPECT_EQ(locked, store);
}

TEST(DocumentStore, NumberStringsRoundTripWithinTheirHundredBytes) {
    for (double v : {-1.7976931348623157e308, 5e-324, 1e250, -1.234e-300, 7e-7,
                     123456789012345678.0, 2.0000007, 0.1}) {
        const std::wstring text = StoredNumberText(v);
        EXPECT_LE(2 * (text.size() + 1), 100u) << v;
        EXPECT_EQ(StoredNumber(text), v);
    }
    EXPECT_EQ(StoredNumberText(-10), L"-10.000000");
}

}  // namespace
