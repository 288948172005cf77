// SPDX-License-Identifier: GPL-3.0-or-later
// The application state as a document and back, and the start-up's whole load
// against its three parts.
#include "state/document_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "app/screens.h"
#include "app/store_messages.h"
#include "platform/msgbox.h"
#include "state/app_state.h"
#include "state/settings.h"
#include "store_fixture.h"

namespace {

// Each field of the state lands in its own field of the document and comes back.
TEST(DocumentState, EachFieldHasItsPlace) {
    // One field at a time: set gives a fresh state a value in that field, and changed looks for
    // the value in the place of the document where it belongs. A new field of the state needs its
    // own entry here, since nothing else in the loop would notice that it is left out.
    struct Case {
        const char* name;
        std::function<void(AppStateRec&)> set;
        std::function<bool(const Document&)> changed;
    } cases[] = {
        {"type", [](AppStateRec& s) { s.Slots[2].type = File; },
         [](const Document& d) { return d.rows[2].kind == GraphKind::DataFile; }},
        {"color", [](AppStateRec& s) { s.Slots[2].color = 7; },
         [](const Document& d) { return d.rows[2].color == 7; }},
        {"selected", [](AppStateRec& s) { s.Slots[2].selected = 1; },
         [](const Document& d) { return d.rows[2].shown; }},
        {"approx", [](AppStateRec& s) { s.Slots[2].approx = Lagrange; },
         [](const Document& d) {
             return d.rows[2].approximation == ApproximationMethod::Lagrange;
         }},
        {"approxVal", [](AppStateRec& s) { s.Slots[2].approxVal = 3; },
         [](const Document& d) { return d.rows[2].settings.whole1 == 3; }},
        {"approxVal2", [](AppStateRec& s) { s.Slots[2].approxVal2 = 4; },
         [](const Document& d) { return d.rows[2].settings.whole2 == 4; }},
        {"beta1", [](AppStateRec& s) { s.Slots[2].beta1 = 5; },
         [](const Document& d) { return d.rows[2].settings.real1 == 5; }},
        {"beta2", [](AppStateRec& s) { s.Slots[2].beta2 = 6; },
         [](const Document& d) { return d.rows[2].settings.real2 == 6; }},
        {"Xmin", [](AppStateRec& s) { s.ViewWindow.Xmin = 1; },
         [](const Document& d) { return d.view.xMin == 1; }},
        {"Xmax", [](AppStateRec& s) { s.ViewWindow.Xmax = 1; },
         [](const Document& d) { return d.view.xMax == 1; }},
        {"Ymin", [](AppStateRec& s) { s.ViewWindow.Ymin = 1; },
         [](const Document& d) { return d.view.yMin == 1; }},
        {"Ymax", [](AppStateRec& s) { s.ViewWindow.Ymax = 1; },
         [](const Document& d) { return d.view.yMax == 1; }},
        {"Xfactor", [](AppStateRec& s) { s.ViewWindow.Xfactor = 1; },
         [](const Document& d) { return d.view.xFactor == 1; }},
        {"Yfactor", [](AppStateRec& s) { s.ViewWindow.Yfactor = 1; },
         [](const Document& d) { return d.view.yFactor == 1; }},
        {"Label", [](AppStateRec& s) { s.showNames = true; },
         [](const Document& d) { return d.options.showNames; }},
        {"Diff", [](AppStateRec& s) { s.traceDerivative = true; },
         [](const Document& d) { return d.options.traceDerivative; }},
        {"Axex", [](AppStateRec& s) { s.showAxes = true; },
         [](const Document& d) { return d.options.showAxes; }},
        {"Setka", [](AppStateRec& s) { s.showGrid = true; },
         [](const Document& d) { return d.options.showGrid; }},
        {"ColorText", [](AppStateRec& s) { s.coloredTexts = true; },
         [](const Document& d) { return d.options.coloredTexts; }},
        {"Coord", [](AppStateRec& s) { s.showCoordinates = true; },
         [](const Document& d) { return d.options.showCoordinates; }},
        {"Smooth", [](AppStateRec& s) { s.smooth = true; },
         [](const Document& d) { return d.options.smooth; }},
        {"Wight", [](AppStateRec& s) { s.lineWidth = 2; },
         [](const Document& d) { return d.options.lineWidth == 2; }},
        {"TextSize", [](AppStateRec& s) { s.textSize = 12; },
         [](const Document& d) { return d.options.textSize == 12; }},
        {"InterpolationType", [](AppStateRec& s) { s.interpolation = 1; },
         [](const Document& d) { return d.options.interpolation == Interpolation::Quadratic; }},
        {"MaxAngle", [](AppStateRec& s) { s.polarTurns = 3; },
         [](const Document& d) { return d.options.polarTurns == 3; }},
        {"MinParam", [](AppStateRec& s) { s.parameterMin = -1; },
         [](const Document& d) { return d.options.parameterMin == -1; }},
        {"MaxParam", [](AppStateRec& s) { s.parameterMax = 9; },
         [](const Document& d) { return d.options.parameterMax == 9; }},
    };
    // The control for every entry: changed must be false on the document of an untouched state. An
    // entry whose set writes the default value fails here instead of passing without proving
    // anything.
    const Document empty = StateDocument(AppStateRec{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRec state;
        c.set(state);
        const Document doc = StateDocument(state);
        EXPECT_TRUE(c.changed(doc));
        EXPECT_FALSE(c.changed(empty));
        // The way back is judged by turning the state into a document again and comparing the
        // whole of it. A field that ApplyDocument dropped would return as its default and differ
        // from doc, and one written to a second place as well would show there.
        AppStateRec back;
        ApplyDocument(doc, back);
        EXPECT_EQ(StateDocument(back), doc);
    }
}

TEST(DocumentState, ARowsTextIsWhatDrawStores) {
    FunctionSlot slot;
    slot.text = L"points.txt";
    slot.expr = L"/data/points.txt";
    slot.type = File;
    // A data file row gives its expr, here the full path, while any text shown for it stays out of
    // the document.
    EXPECT_EQ(StateRow(slot).text, L"/data/points.txt");
    slot.type = Cartesian;
    // Only the type has changed since the check above, so it is the type that picks between expr
    // and text.
    EXPECT_EQ(StateRow(slot).text, L"points.txt");
    // Applying a document leaves the drawn texts: they are the fields' to show.
    AppStateRec state;
    state.Slots[0].text = L"drawn";
    Document doc;
    doc.rows[0].text = L"typed";
    ApplyDocument(doc, state);
    EXPECT_EQ(state.Slots[0].text, L"drawn");
}

// What a load put on the screen. The map keeps the last text of each window, so setting a text
// twice compares equal to setting it once; the boxes are a list, so their number and order count.
struct Shown {
    std::map<plat::Window, std::wstring> texts;
    std::vector<std::pair<plat::Window, std::wstring>> boxes;
};
// Global because the two recorders below are plain functions and have no object of their own to
// write to. Fresh empties it before each load.
Shown g_shown;

void RecordText(plat::Window w, const std::wstring& text) { g_shown.texts[w] = text; }
// Answers as if OK had been pressed, so no box waits for a user. The title and the flags are not
// recorded, and a difference in them alone would go unnoticed.
int RecordBox(plat::Window owner, const std::wstring& text, const std::wstring&, unsigned) {
    g_shown.boxes.push_back({owner, text});
    return plat::IdOk;
}

// A handle made from a number, with no window behind it. It serves to tell windows apart in the
// recorded texts and must not reach a call that needs a real window.
plat::Window FakeWindow(int n) { return reinterpret_cast<plat::Window>(static_cast<intptr_t>(n)); }

// Both ways of loading must start from the same state, or their results could not be compared;
// Fresh is therefore called before each of them, twice for every store.
struct WholeLoad : StoreFixture {
    static void Fresh() {
        // Replacing the whole state also puts pictureCounter back to its start, which the
        // comparison of the counters relies on.
        Doc() = AppStateRec{};
        for (int i = 0; i < SLOT_COUNT; ++i) {
            // Edits count from 100, labels from 200 and the owner passed to the loads is 1, so a
            // text sent to the wrong control lands under another key.
            Screens().RowEdits[i] = FakeWindow(100 + i);
            Screens().RowLabels[i] = FakeWindow(200 + i);
        }
        Doc().Slots[3].beta1 = 0.25;  // kept where the store lacks it
        StoreMessagesOutput = {RecordText, RecordBox};
        // Cleared so that nothing remembered from the first load can change what the second one
        // reports.
        StoreMessagesSaid = {};
        g_shown = {};
    }
};

// The start-up's one load shows and sets what its three parts did one after
// the other, whatever the store lacks.
TEST_F(WholeLoad, IsItsThreePartsInOne) {
    const std::string row =
        R"({"equ": {"type": "string", "value": "x+1", "bytes": 100},
            "color": {"type": "dword", "value": 3}, "type": {"type": "dword", "value": 1},
            "approx": {"type": "dword", "value": 2}, "approx_val": {"type": "dword", "value": 1},
            "approx_val2": {"type": "dword", "value": 0},
            "beta1": {"type": "string", "value": "1.500000", "bytes": 100},
            "beta2": {"type": "string", "value": "-2.000000", "bytes": 100}})";
    // Of the view's bounds only xmin is given, so even the fullest store below lacks some values
    // of the main key.
    const std::string main =
        R"({"Axex": {"type": "dword", "value": 1}, "Screen": {"type": "dword", "value": 4},
            "TextSize": {"type": "dword", "value": 12}, "Wight": {"type": "dword", "value": 2},
            "InterpolationType": {"type": "dword", "value": 1},
            "MaxAngle": {"type": "dword", "value": 2},
            "xmin": {"type": "string", "value": "-5.000000", "bytes": 100}})";
    // Builds the store's JSON. Rows are numbered from 1, so withoutRow 0 leaves none out; rowValue
    // replaces row 4 alone, the others get the complete row.
    auto store = [&](bool withMain, int withoutRow, const std::string& rowValue) {
        std::string json = "{";
        if (withMain) json += R"("Software\\Kalvora": )" + main;
        for (int k = 1; k <= SLOT_COUNT; ++k) {
            if (k == withoutRow) continue;
            // A length above 1 means something already follows the opening brace. Without the main
            // key, row 1 finds just "{" and gets no comma, while row 2 does.
            if (json.size() > 1) json += ", ";
            // The raw string keeps both backslashes, which JSON reads as one: the key for k = 4 is
            // Software\Kalvora\4. That row is Slots[3], where Fresh has put the beta1 that a store
            // with only a colour must leave alone.
            json += R"("Software\\Kalvora\\)" + std::to_string(k) + R"(": )" +
                    (k == 4 ? rowValue : row);
        }
        return json + "}";
    };
    // In order: everything present, no main key, row 2 missing, row 4 with nothing but its colour,
    // and a text that breaks off.
    const std::string stores[] = {
        store(true, 0, row),          store(false, 0, row),
        store(true, 2, row),          store(true, 0, R"({"color": {"type": "dword", "value": 5}})"),
        "{\"Software\\\\Kalvora\": ",  // unparsable
    };
    for (const std::string& json : stores) {
        SCOPED_TRACE(json);
        WriteStore(json);
        Fresh();
        // The order of these three matters: the boxes are compared as a sequence, so LoadSettings
        // has to raise its own in the order they come up here.
        LoadEquations(FakeWindow(1));
        LoadSlotSettings(FakeWindow(1));
        LoadOptions(FakeWindow(1));
        // Copies, taken before the next Fresh wipes both the state and the record.
        const Document parts = StateDocument(Doc());
        const uint32_t partsCounter = Doc().pictureCounter;
        const Shown partsShown = g_shown;

        Fresh();
        LoadSettings(FakeWindow(1));
        EXPECT_EQ(StateDocument(Doc()), parts);
        // Compared apart from the document, so a whole load that advances the counter more or less
        // often than the three parts together fails.
        EXPECT_EQ(Doc().pictureCounter, partsCounter);
        EXPECT_EQ(g_shown.texts, partsShown.texts);
        EXPECT_EQ(g_shown.boxes, partsShown.boxes);
    }
}

}  // namespace
