// SPDX-License-Identifier: GPL-3.0-or-later
// The program's loads and saves of its settings: orders, owners of the one error
// message, number strings and whole equation texts.
#include "state/settings.h"

#include <unistd.h>

#include <clocale>
#include <cmath>
#include <map>
#include <vector>

#include "app/screens.h"
#include "app/store_messages.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"
#include "store_fixture.h"

namespace {

// Holds the arguments of one message box call, so that a test can check who owned the box as well
// as what it said. A null owner is a valid expected value here.
struct ShownBox {
    plat::Window owner;
    std::wstring text;
    std::wstring caption;
    unsigned flags;
};

// Both records are filled by the two recorders below and emptied by ResetState. A test that loads
// twice without a reset has to clear g_boxes itself, or its count includes the earlier boxes.
std::vector<ShownBox> g_boxes;
// Keeps just the last text given to each window. Reading a window that got no text through
// operator[] yields an empty string and adds an entry, so checks for an empty map must come before
// such reads.
std::map<plat::Window, std::wstring> g_texts;

void RecordText(plat::Window w, const std::wstring& text) { g_texts[w] = text; }
// Stands in for the modal box: it records the call and answers at once as if OK had been pressed,
// so no test waits for a user.
int RecordBox(plat::Window owner, const std::wstring& text, const std::wstring& caption,
              unsigned flags) {
    g_boxes.push_back({owner, text, caption, flags});
    return plat::IdOk;
}

// The handles are plain numbers that the tests compare but never dereference. The dialog is 1, row
// i's edit field is 100 + i and its label 200 + i, so a text sent to the wrong field shows up
// under another key.
plat::Window FakeWindow(int n) { return reinterpret_cast<plat::Window>(static_cast<intptr_t>(n)); }
const plat::Window kDialog = FakeWindow(1);
plat::Window RowEdit(int i) { return FakeWindow(100 + i); }
plat::Window RowLabel(int i) { return FakeWindow(200 + i); }

// Sixty characters long, so a load that cut equations at 50 would lose the tail and fail the
// comparison.
const std::wstring kSixty = L"sin(x)+cos(x)*2-3/x+4^x-5*sin(x)+cos(x)*2-3/x+4^x-5*sin(x)+1";

struct SettingsStore : StoreFixture {
    void SetUp() override {
        StoreFixture::SetUp();
        ResetState();
    }

    // A fresh run: zero state, nothing shown yet.
    static void ResetState() {
        // Clears the program's memory but does not touch the store, which is why tests call it
        // between a save and a load to imitate a restart.
        Doc() = AppStateRec{};
        for (int i = 0; i < SLOT_COUNT; ++i) {
            Screens().RowEdits[i] = RowEdit(i);
            Screens().RowLabels[i] = RowLabel(i);
        }
        // Must be set before any load or save that may report something, since this is what sends
        // texts and boxes to the recorders.
        StoreMessagesOutput = {RecordText, RecordBox};
        // Arms the once-per-run messages again. Without it, a failure reported in an earlier run
        // would keep the next one silent.
        StoreMessagesSaid = {};
        g_boxes.clear();
        g_texts.clear();
    }

    // The order matters twice. The first gap found takes the one message, so the equations are
    // heard before the options, and the options read picks row prefixes from the types that the
    // slot settings must already have filled in.
    void LoadAll() {
        LoadEquations(kDialog);
        LoadSlotSettings(kDialog);
        LoadOptions(kDialog);
    }
};

// A complete store as the installer writes it, without one key or one value.
std::string StoreWithout(const std::string& skipKey, const std::string& skipValue) {
    // Key 0 is the main key and keys 1 to SLOT_COUNT are the rows, so key k belongs to Slots[k -
    // 1]: leaving out key 4 affects Slots[3]. With both arguments empty no path matches and the
    // store is complete.
    std::string json = "{";
    for (int k = 0; k <= SLOT_COUNT; ++k) {
        // As JSON text: backslashes escaped.
        std::string path =
            k == 0 ? "Software\\\\Kalvora" : "Software\\\\Kalvora\\\\" + std::to_string(k);
        // An empty value name means the whole key is left out. Otherwise the key stays and add
        // drops the single value.
        if (path == skipKey && skipValue.empty()) continue;
        std::string values;
        // The skip test comes before the separator is written, so a dropped first or middle value
        // leaves no stray comma. The value argument must already be valid JSON.
        auto add = [&](const std::string& name, const std::string& value) {
            if (path == skipKey && name == skipValue) return;
            values += (values.empty() ? "\"" : ", \"") + name + "\": " + value;
        };
        auto dword = [&](const std::string& name, uint32_t v) {
            add(name, "{\"type\": \"dword\", \"value\": " + std::to_string(v) + "}");
        };
        auto text = [&](const std::string& name, const std::string& v) {
            add(name, "{\"type\": \"string\", \"value\": \"" + v + "\", \"bytes\": 100}");
        };
        if (k == 0) {
            for (const char* n : {"Axex", "ColorText", "Diff", "Coord", "Setka", "Label"})
                dword(n, 1);
            dword("Screen", 4);
            dword("TextSize", 12);
            dword("InterpolationType", 1);
            dword("Wight", 2);
            dword("MaxAngle", 2);
            for (const char* n : {"Xmin", "Ymin"}) text(n, "-10.000000");
            for (const char* n : {"Xmax", "Ymax"}) text(n, "10.000000");
            for (const char* n : {"Xfactor", "Yfactor"}) text(n, "2.000000");
            text("MinParam", "0.000000");
            text("MaxParam", "6.283185");
        } else {
            text("equ", "x");
            // The colour equals the key number, which gives each row its own value. Tests rely on
            // it: Slots[4] comes from key 5 and must load with colour 5.
            dword("color", k);
            dword("type", 2);
            dword("approx", 10);
            dword("approx_val", 0);
            dword("approx_val2", 0);
            text("beta1", "1.000000");
            text("beta2", "0.000000");
        }
        // The length is 1 while only the opening brace is there, so the first key written gets no
        // comma, even when the main key was skipped and key 1 comes first.
        json += (json.size() > 1 ? ", \"" : "\"") + std::string(path) + "\": {" + values + "}";
    }
    return json + "}";
}

void ExpectAllFieldsZero() {
    for (const FunctionSlot& s : Doc().Slots) {
        EXPECT_EQ(s.type, 0);
        EXPECT_EQ(s.color, 0u);
        EXPECT_EQ(s.approx, LeastSquares);
        EXPECT_EQ(s.approxVal, 0);
        EXPECT_EQ(s.approxVal2, 0);
        EXPECT_EQ(s.beta1, 0.0);
        EXPECT_EQ(s.beta2, 0.0);
    }
    EXPECT_FALSE(Doc().showAxes || Doc().coloredTexts || Doc().traceDerivative ||
                 Doc().showCoordinates || Doc().showGrid || Doc().showNames);
    EXPECT_EQ(Doc().pictureCounter + Doc().textSize + Doc().interpolation + Doc().lineWidth, 0u);
    const ViewWindow& v = Doc().ViewWindow;
    EXPECT_EQ(v.Xmin == 0 && v.Xmax == 0 && v.Ymin == 0 && v.Ymax == 0 && v.Xfactor == 0 &&
                  v.Yfactor == 0 && Doc().polarTurns == 0 && Doc().parameterMin == 0 &&
                  Doc().parameterMax == 0,
              true);
}

TEST_F(SettingsStore, StoreWithoutMainKeyShowsOneMessageAndLeavesEverythingZero) {
    // An empty entry means no store file at all, the other is a valid store that lacks the
    // program's key. The missing file has to come first, because the second pass leaves a file
    // behind.
    for (const char* store : {"", R"({"Software\\Other": {}})"}) {
        SCOPED_TRACE(store);
        if (*store) WriteStore(store);
        // Only the load flag and the boxes are reset between the passes. The fields need no reset,
        // since the first pass has just shown that they are all zero.
        StoreMessagesSaid.loadFailure = false;
        g_boxes.clear();
        LoadAll();
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].owner, kDialog);
        EXPECT_EQ(g_boxes[0].text, LoadStr(29));
        EXPECT_EQ(g_boxes[0].caption, LoadStr(30));
        EXPECT_EQ(g_boxes[0].flags, static_cast<unsigned>(plat::MbIconInformation));
        EXPECT_TRUE(StoreMessagesSaid.loadFailure);
        EXPECT_TRUE(g_texts.empty());
        ExpectAllFieldsZero();
        // "Draw" stops at the first row: nothing can be written.
        EXPECT_FALSE(SaveEquation(Doc(), 0));
        EXPECT_FALSE(SaveSlotSettings(Doc()));
        EXPECT_FALSE(SaveView(Doc()));
        EXPECT_FALSE(WriteOptionValue(L"Screen", 1));
        // A refused save must not create a store as a side effect: the file exists afterwards only
        // if the test wrote it.
        EXPECT_EQ(StoreExists(), *store != '\0');
    }
}

TEST_F(SettingsStore, SavedSettingsLoadBack) {
    // The keys must exist before the saves, which fail when the main key is missing.
    CreateAllKeys();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        FunctionSlot& s = Doc().Slots[i];
        // The types run through 1 to 5 and the other fields vary with i, so values swapped between
        // rows or fields are noticed. The beta values have at most two decimals and so survive the
        // six-decimal text exactly.
        s.type = i % 5 + 1;
        s.color = 9 - i;
        s.approx = static_cast<ApproximationMethod>(i + 3);
        s.approxVal = i;
        s.approxVal2 = 2 - i % 3;
        s.beta1 = 0.5 * i - 1;
        s.beta2 = -1.25 * i;
        s.text = L"x^" + std::to_wstring(i);
        // Selection is not part of the stored settings: it is set here so that the 0 expected
        // after the load proves it.
        s.selected = 1;
    }
    Doc().Slots[0].text = kSixty;
    Doc().Slots[3].expr = L"/home/user/data files/points.txt";  // a File row: its full path
    Doc().Slots[3].text = L"points.txt";
    // After four zeros come Xmin, Xmax, Ymin, Ymax, Xfactor and Yfactor. The 1e60 is too wide for
    // the fixed form and makes this save use the exponent form too.
    Doc().ViewWindow = {0, 0, 0, 0, -10.5, 12.25, -3, 1e60, 1.5, 4};
    Doc().parameterMin = -3.141593;
    Doc().parameterMax = 6.283185;
    for (int i = 0; i < SLOT_COUNT; ++i) ASSERT_TRUE(SaveEquation(Doc(), i));
    ASSERT_TRUE(SaveSlotSettings(Doc()));
    ASSERT_TRUE(SaveView(Doc()));
    // Each option is written singly under its stored name. Label is 0x100, a nonzero number whose
    // low byte is 0, so it must load as false; MaxAngle 3 comes back as the floating-point
    // polarTurns 3.0.
    struct {
        const wchar_t* name;
        uint32_t value;
    } options[] = {{L"Axex", 1},   {L"ColorText", 0}, {L"Diff", 1},
                   {L"Coord", 0},  {L"Setka", 1},     {L"Label", 0x100},
                   {L"Screen", 7}, {L"TextSize", 29}, {L"InterpolationType", 1},
                   {L"Wight", 2},  {L"MaxAngle", 3}};
    for (const auto& o : options) ASSERT_TRUE(WriteOptionValue(o.name, o.value));

    // The copy has to be taken before ResetState, which wipes the document the loaded values are
    // compared with.
    AppStateRec saved = Doc();
    ResetState();
    LoadAll();

    EXPECT_TRUE(g_boxes.empty());
    for (int i = 0; i < SLOT_COUNT; ++i) {
        SCOPED_TRACE(i);
        const FunctionSlot& s = Doc().Slots[i];
        const FunctionSlot& was = saved.Slots[i];
        EXPECT_EQ(s.type, was.type);
        EXPECT_EQ(s.color, was.color);
        EXPECT_EQ(s.approx, was.approx);
        EXPECT_EQ(s.approxVal, was.approxVal);
        EXPECT_EQ(s.approxVal2, was.approxVal2);
        EXPECT_DOUBLE_EQ(s.beta1, was.beta1);
        EXPECT_DOUBLE_EQ(s.beta2, was.beta2);
        EXPECT_EQ(s.selected, 0);
        // A File row shows its full path from expr, not the short name kept in text: row 3 must
        // come back as the whole path to points.txt.
        EXPECT_EQ(g_texts[RowEdit(i)], was.type == File ? was.expr : was.text);
        EXPECT_EQ(g_texts[RowLabel(i)], TypePrefix(was.type));
    }
    EXPECT_EQ(g_texts[RowEdit(0)], kSixty);  // whole, not its first 50 characters
    const ViewWindow& v = Doc().ViewWindow;
    EXPECT_EQ(v.Xmin, -10.5);
    EXPECT_EQ(v.Xmax, 12.25);
    EXPECT_EQ(v.Ymin, -3);
    EXPECT_EQ(v.Ymax, 1e60);
    EXPECT_EQ(v.Xfactor, 1.5);
    EXPECT_EQ(v.Yfactor, 4);
    EXPECT_EQ(Doc().parameterMin, -3.141593);
    EXPECT_EQ(Doc().parameterMax, 6.283185);
    EXPECT_TRUE(Doc().showAxes && Doc().traceDerivative && Doc().showGrid);
    EXPECT_FALSE(Doc().coloredTexts || Doc().showCoordinates || Doc().showNames);  // low byte only
    EXPECT_EQ(Doc().pictureCounter, 7u);
    EXPECT_EQ(Doc().textSize, 29u);
    EXPECT_EQ(Doc().interpolation, 1u);
    EXPECT_EQ(Doc().lineWidth, 2u);
    EXPECT_EQ(Doc().polarTurns, 3.0);
}

TEST_F(SettingsStore, StoredFormsOfValues) {
    CreateAllKeys();
    // Slots[1] is stored under key 2, the key opened below.
    Doc().Slots[1].beta1 = -10;
    Doc().Slots[1].color = 4;
    ASSERT_TRUE(SaveSlotSettings(Doc()));
    ASSERT_TRUE(SaveEquation(Doc(), 1));  // an empty row
    plat::RegKey key = nullptr;
    ASSERT_TRUE(plat::RegOpenKey(L"Software\\Kalvora\\2", key));
    std::wstring text;
    ASSERT_TRUE(plat::RegQueryString(key, L"beta1", 512, text));
    EXPECT_EQ(text, L"-10.000000");
    // The recorded size is 100 whatever the text's length: the ten characters of the number and
    // the empty equation both report it.
    EXPECT_EQ(plat::RegStringBytes(key, L"beta1"), 100);
    EXPECT_EQ(plat::RegStringBytes(key, L"equ"), 100);
    uint32_t color = 0;
    // Value names are found regardless of case, while the file keeps the spelling "color", as the
    // last check of this test shows.
    EXPECT_TRUE(plat::RegQueryDword(key, L"COLOR", color));
    EXPECT_EQ(color, 4u);
    plat::RegCloseKey(key);
    EXPECT_NE(ReadStore().find("\"color\""), std::string::npos);
}

// Run as another user than the store's owner (root, say): the settings load,
// the user is told once that they are not saved, and nothing is written.
TEST_F(SettingsStore, AnotherUsersStoreLoadsButIsNeverWritten) {
    WriteStore(StoreWithout("", ""));
    // Only root can give a file away, so the test is skipped for other users. The chown must
    // follow WriteStore and precede the loads.
    if (geteuid() != 0 || chown(storePath.c_str(), 4321, 4321) != 0)
        GTEST_SKIP() << "cannot give the store to another user";
    const std::string before = ReadStore();
    LoadAll();
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, LoadStr(kStrForeignStore));
    EXPECT_EQ(Doc().Slots[4].color, 5u);
    // Differs from the stored -10, so a save that did reach the file would change its text.
    Doc().ViewWindow.Xmin = -3;
    {
        // Saves to a foreign store report success although nothing is written, inside a
        // transaction and outside it. The user has already been told, so no second box may appear.
        StoreTransaction store;
        EXPECT_TRUE(SaveView(Doc()));
        EXPECT_TRUE(SaveSlotSettings(Doc()));
        EXPECT_TRUE(store.End());
    }
    EXPECT_TRUE(WriteOptionValue(L"Screen", 9));
    EXPECT_EQ(ReadStore(), before);
    EXPECT_EQ(g_boxes.size(), 1u);
}

// A missing key, or a missing equ, color or approx_val2, is reported with the dialog as owner; a
// missing beta1 or main option value is reported with no owner.
TEST_F(SettingsStore, EachReadFailureHasItsOwnerAndOnlyTheFirstIsShown) {
    struct Case {
        const char* key;
        const char* value;  // empty: the whole key is missing
        plat::Window owner;
    } cases[] = {
        {"Software\\\\Kalvora\\\\4", "", kDialog},
        {"Software\\\\Kalvora\\\\4", "equ", kDialog},
        {"Software\\\\Kalvora\\\\4", "color", kDialog},  // read as "Color"
        {"Software\\\\Kalvora\\\\4", "approx_val2", kDialog},
        {"Software\\\\Kalvora\\\\4", "beta1", nullptr},
        {"Software\\\\Kalvora", "Wight", nullptr},
        {"Software\\\\Kalvora", "Ymax", nullptr},
        {"Software\\\\Kalvora", "", kDialog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.value);
        WriteStore(StoreWithout(c.key, c.value));
        ResetState();
        // A marker unlike the stored 1.0, so the check below can tell a field that was read from
        // one that was left alone.
        Doc().Slots[3].beta1 = 0.25;
        LoadAll();
        // Later failures (every row of a missing main key) stay silent.
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].owner, c.owner);
        EXPECT_EQ(Doc().Slots[4].color, 5u);  // the other rows were read
        // The marker survives only if row 4's key or its beta1 is missing. Without equ, color or
        // approx_val2 the load still goes on to beta1 and reads 1.0.
        bool kept =
            std::string(c.key).back() == '4' && (!*c.value || c.value == std::string("beta1"));
        EXPECT_EQ(Doc().Slots[3].beta1, kept ? 0.25 : 1.0);
    }
}

// The loads themselves show nothing: they return the row texts, the first gap
// with its owner and the store's write-back, which the function list then shows.
TEST_F(SettingsStore, LoadsReturnWhatTheFunctionListShows) {
    // Holds the reader as a function pointer, so the same checks run on each separate read and on
    // ReadSettings. Owned and Unowned stand for the boxes with the dialog and with no owner.
    struct Case {
        const char* key;
        const char* value;
        SettingsLoaded (*read)(AppStateRec&);
        LoadGap gap;
        bool readOnly;
    } cases[] = {
        {"", "", ReadEquations, LoadGap::None, false},
        {"Software\\\\Kalvora\\\\4", "equ", ReadEquations, LoadGap::Owned, false},
        {"Software\\\\Kalvora\\\\4", "beta1", ReadSlotSettings, LoadGap::Unowned, false},
        {"Software\\\\Kalvora", "Ymax", ReadOptions, LoadGap::Unowned, false},
        {"Software\\\\Kalvora", "", ReadOptions, LoadGap::Owned, false},
        {"", "", ReadOptions, LoadGap::None, true},
        {"", "", ReadSettings, LoadGap::None, true},
        {"Software\\\\Kalvora\\\\4", "equ", ReadSettings, LoadGap::Owned, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.value << " " << c.readOnly);
        WriteStore(StoreWithout(c.key, c.value));
        ResetState();
        // Read-only mode is a switch outside the fixture's state, so it is turned off right after
        // the read and cannot leak into the next case.
        plat::RegSetReadOnly(c.readOnly);
        const SettingsLoaded loaded = c.read(Doc());
        plat::RegSetReadOnly(false);
        EXPECT_TRUE(g_boxes.empty());
        EXPECT_TRUE(g_texts.empty());
        EXPECT_EQ(loaded.gap, c.gap);
        const bool mainRead = c.read == ReadOptions || c.read == ReadSettings;
        EXPECT_EQ(loaded.writeBack,
                  c.readOnly && mainRead ? StoreWriteBack::ReadOnly : StoreWriteBack::Written);
        std::vector<RowFieldText> texts, prefixes;
        // Only reads that cover the equations return row texts. Key 4 is row 3, so when its equ is
        // missing that row gets no entry at all, not an empty one.
        if (c.read == ReadEquations || c.read == ReadSettings)
            for (int i = 0; i < SLOT_COUNT; ++i)
                if (i != 3 || std::string(c.value) != "equ") texts.push_back({i, L"x"});
        // Prefixes come with the main key's read and follow the types in the document at that
        // moment. ReadOptions alone therefore works on the types ResetState has just cleared.
        if (mainRead)
            for (int i = 0; i < SLOT_COUNT; ++i) {
                const int32_t type = Doc().Slots[i].type;
                if (type >= Polar && type <= Implicit) prefixes.push_back({i, TypePrefix(type)});
            }
        EXPECT_EQ(loaded.rowTexts, texts);
        EXPECT_EQ(loaded.rowPrefixes, prefixes);
        // Shown, they are the fields' texts and the one message the loads used to show.
        ShowSettingsLoaded(loaded, kDialog);
        // Each comparison counts as 0 or 1: one box for a gap, one for a read-only store. No case
        // has both, so at most one box is expected.
        EXPECT_EQ(g_boxes.size(), (c.gap != LoadGap::None) + (c.readOnly && mainRead));
        for (const RowFieldText& t : texts) EXPECT_EQ(g_texts[RowEdit(t.row)], t.text);
        for (const RowFieldText& t : prefixes) EXPECT_EQ(g_texts[RowLabel(t.row)], t.text);
    }
}

// "Error save value into registry!" is said at the first failed save of a run,
// whichever it is and whatever the loads said; later failures stay silent.
TEST_F(SettingsStore, ASaveFailureIsSaidOncePerRun) {
    WriteStore(StoreWithout("Software\\\\Kalvora", ""));
    LoadAll();
    ASSERT_EQ(g_boxes.size(), 1u);  // the load's own message
    // Loads and saves have separate flags, so the load's message does not use up this one. The
    // first call decides owner and icon; the run after the reset swaps the two calls to prove it.
    ReportSaveFailure(kDialog, plat::MbIconStop);
    ReportSaveFailure(nullptr, plat::MbOk);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[1].owner, kDialog);
    EXPECT_EQ(g_boxes[1].text, LoadStr(kStrSaveRegistryError));
    EXPECT_EQ(g_boxes[1].caption, LoadStr(kStrError));
    EXPECT_EQ(g_boxes[1].flags, static_cast<unsigned>(plat::MbIconStop));
    EXPECT_TRUE(StoreMessagesSaid.saveFailure);

    ResetState();  // the next run says it again
    ReportSaveFailure(nullptr, plat::MbOk);
    ReportSaveFailure(kDialog, plat::MbIconStop);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].owner, nullptr);
    EXPECT_EQ(g_boxes[0].flags, static_cast<unsigned>(plat::MbOk));
}

TEST_F(SettingsStore, UnparsableStoreIsReportedOnceAndKept) {
    // The JSON breaks off after a colon. Saving over it would destroy what the user could still
    // repair, so each save must fail and the file must stay the same to the byte.
    const std::string broken = "{\"Software\\\\Kalvora\": {\"Axex\": ";
    WriteStore(broken);
    LoadAll();
    EXPECT_EQ(g_boxes.size(), 1u);
    ExpectAllFieldsZero();
    Doc().Slots[0].text = L"x";
    EXPECT_FALSE(SaveEquation(Doc(), 0));
    EXPECT_FALSE(SaveSlotSettings(Doc()));
    EXPECT_FALSE(SaveView(Doc()));
    EXPECT_FALSE(WriteOptionValue(L"Screen", 2));
    EXPECT_EQ(ReadStore(), broken);
}

TEST_F(SettingsStore, EquationsUpToTheReadLimitAreStoredWhole) {
    CreateAllKeys();
    // 254 characters is the last length that fits and 255 the first that does not. Saving the
    // longer one must fail outright, not store a shortened text.
    const std::wstring longest(254, L'x');
    const std::wstring tooLong(255, L'x');
    EXPECT_TRUE(EquationFitsStore(longest));
    EXPECT_FALSE(EquationFitsStore(tooLong));
    Doc().Slots[2].text = longest;
    ASSERT_TRUE(SaveEquation(Doc(), 2));
    Doc().Slots[2].text = tooLong;
    EXPECT_FALSE(SaveEquation(Doc(), 2));  // refused, the stored text stays
    LoadEquations(kDialog);
    EXPECT_EQ(g_texts[RowEdit(2)], longest);
}

// Leading blanks are skipped and reading stops at the first character that cannot belong to the
// number: "3.5abc" gives 3.5, and text with no number gives 0.
TEST_F(SettingsStore, NumberStringsReadTheirLeadingNumber) {
    struct {
        const wchar_t* text;
        double value;
    } cases[] = {
        {L"-10.000000", -10},
        {L"6.283185", 6.283185},
        {L"3.5abc", 3.5},
        {L"  -2.25", -2.25},
        {L"1e3", 1000},
        {L"abc", 0},
        {L"", 0},
        {L"3,5", 3},
    };
    // The user's locale never changes the decimal point.
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // "3,5" must give 3 even under German rules, where the comma is the decimal sign. If that
    // locale is not installed, setlocale returns null and the cases run under the current locale;
    // the failure text says which it was.
    for (const auto& c : cases) EXPECT_EQ(StoredNumber(c.text), c.value) << (german ? "de" : "C");
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace

namespace {

// Tiny and huge views come back as they were saved, every stored text within
// the string's 100 bytes; plain values keep their "%f" form.
TEST_F(SettingsStore, NumberStringsRoundTripTinyAndHugeValues) {
    // The fixed form is kept when it reads back exactly and fits. 2.0000007 would become 2.000001
    // and so takes the exponent form. 1.5e41 needs 42 digits plus seven characters, 49 in all, and
    // still fits; 1e42 would need 50 and does not. The sign of -0.0 is checked by its text,
    // because -0.0 == 0.0.
    struct {
        double value;
        const wchar_t* text;  // nullptr: any exact form
    } cases[] = {
        {-10, L"-10.000000"},
        {6.283185, L"6.283185"},
        {0.1, L"0.100000"},
        {2.0000007, L"2.0000007e+00"},
        {7e-7, L"7e-07"},
        {-1.234e-300, L"-1.234e-300"},
        {5e-324, L"5e-324"},
        {1e250, L"1e+250"},
        {-1.7976931348623157e308, L"-1.7976931348623157e+308"},
        {123456789012345678.0, L"123456789012345680.000000"},
        {-0.015625, L"-0.015625"},
        {-0.0, L"-0.000000"},
        // The widest fixed form that fits, and the first values too wide for it.
        {1.5e41, L"149999999999999991258606410644134081593344.000000"},
        {1e42, L"1e+42"},
        {-9.5e42, L"-9.5e+42"},
        {1e43, L"1e+43"},
    };
    CreateAllKeys();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::wstring text = StoredNumberText(c.value);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        Doc().ViewWindow.Xmin = Doc().ViewWindow.Ymax = c.value;
        // Makes a very narrow view: 0.1 gives about 0.10000007, which six decimals would merge
        // with Xmin. The step is relative to the value, with 1 in place of zero. For the most
        // negative double it moves towards zero and cannot overflow.
        Doc().ViewWindow.Xmax = c.value + 7e-7 * (c.value == 0 ? 1 : std::fabs(c.value));
        // The slot settings are saved by another function, so the same value is sent through that
        // path as well.
        Doc().Slots[4].beta2 = c.value;
        ASSERT_TRUE(SaveView(Doc()));
        ASSERT_TRUE(SaveSlotSettings(Doc()));
        const AppStateRec saved = Doc();
        ResetState();
        LoadAll();
        EXPECT_EQ(Doc().ViewWindow.Xmin, saved.ViewWindow.Xmin);
        EXPECT_EQ(Doc().ViewWindow.Xmax, saved.ViewWindow.Xmax);
        EXPECT_EQ(Doc().ViewWindow.Ymax, saved.ViewWindow.Ymax);
        EXPECT_EQ(Doc().Slots[4].beta2, c.value);
        plat::RegKey key = nullptr;
        ASSERT_TRUE(plat::RegOpenKey(L"Software\\Kalvora", key));
        // The recorded size stays 100 for the fixed and the exponent form alike.
        EXPECT_EQ(plat::RegStringBytes(key, L"Xmin"), 100);
        plat::RegCloseKey(key);
    }
}

}  // namespace
