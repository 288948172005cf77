// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's own settings through the store and back, and the window's
// documents as a person uses them: saved and opened again, the question before
// unsaved changes are lost, a failed open that changes nothing.
#include "desktop/documents.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "desktop/desktop_settings.h"
#include "desktop/function_row.h"
#include "desktop/main_window.h"
#include "model/store.h"
#include "resources/ids.h"
#include "state/document_file.h"

namespace {

using desktop::DesktopSettings;
using desktop::Theme;
using desktop::UnsavedAnswer;

// Checks the desktop settings against an in-memory store, then drives a real main window through
// its document commands. The window tests share a fixture that replaces the prompts with
// callbacks: a test queues its answers and the chosen path first, runs the command, then looks at
// the number of questions, the messages told and the document. Typing, closing and dropping go in
// as Qt events, so the window's own handlers do the work. Documents are compared as whole
// snapshots, which covers the rows and the view together.
DesktopSettings Full() {
    DesktopSettings s;
    s.shown =
        std::array<bool, kRowCount>{true, false, true, false, false, false, false, false, true};
    s.geometry = "AdnQywADAAAAAAAAAAAAAAAABXsAAAOH";
    s.panelWidth = 321;
    // Accented letters and quotation marks in a path make the round trip depend on correct
    // escaping in the JSON text.
    s.recent = {L"/home/a/one.kalvora", L"/home/a/\u00e9t\u00e9 \"q\".kalvora"};
    s.theme = Theme::Dark;
    return s;
}

TEST(DesktopSettingsStore, KeepsEveryPartAsOneValueOfTheMainKey) {
    // The default settings go through as well, so parts that were never set must come back unset.
    // Each pass has its own store and cannot read what the other wrote.
    for (const DesktopSettings& s : {Full(), DesktopSettings{}}) {
        MemoryStore store = MemoryStore::Installed();
        ASSERT_TRUE(desktop::SaveDesktopSettings(store, s));
        // One value beside the store's own, and no key of its own.
        EXPECT_NE(store.Find(kMainKey, desktop::kDesktopValue), nullptr);
        EXPECT_EQ(store.keys.size(), MemoryStore::Installed().keys.size());
        // The load returns an optional, so an unreadable value fails this comparison too.
        EXPECT_EQ(desktop::LoadDesktopSettings(store), s);
    }
}

TEST(DesktopSettingsStore, AStoreWithoutTheValueOrWithAForeignOneGivesWhatItCan) {
    MemoryStore store = MemoryStore::Installed();
    EXPECT_EQ(desktop::LoadDesktopSettings(store), std::nullopt);  // never run on the desktop
    const struct {
        const char* text;
        bool read;
        int panel;
        bool shown;
    } cases[] = {
        {"not json", false, 0, false},
        {"[1,2]", false, 0, false},
        {"{\"panel\": 250, \"later\": {\"x\": 1}}", true, 250,
         false},  // members of later versions skipped
        {"{\"panel\": -4, \"shown\": [true, false]}", true, 0,
         false},                                               // out of range, eight rows short
        {"{\"shown\": [1,0,0,0,0,0,0,0,0]}", true, 0, false},  // not check-box values
        {"{\"shown\": [false,false,false,false,false,false,false,false,true]}", true, 0, true},
    };
    for (const auto& c : cases) {
        const std::optional<DesktopSettings> s = desktop::DesktopSettingsFromJson(c.text);
        // The text as a whole is refused only when it is not a JSON object. Inside an object a bad
        // member falls back alone: a panel of -4 reads as 0 and a list of two rows as no list,
        // while the rest is kept. ASSERT stops here because the lines below dereference the
        // result.
        ASSERT_EQ(s.has_value(), c.read) << c.text;
        if (!s) continue;
        EXPECT_EQ(s->panelWidth, c.panel) << c.text;
        EXPECT_EQ(s->shown.has_value(), c.shown) << c.text;
    }
    // A geometry that is no base64 is none.
    EXPECT_TRUE(desktop::DesktopSettingsFromJson("{\"geometry\": \"a\\\"b\"}")->geometry.empty());
}

TEST(DesktopSettingsStore, AFailedWriteSaysSo) {
    MemoryStore store = MemoryStore::Installed();
    store.writable = false;
    EXPECT_FALSE(desktop::SaveDesktopSettings(store, Full()));
    MemoryStore none;
    EXPECT_FALSE(desktop::SaveDesktopSettings(none, Full()));  // no main key to put it in
}

TEST(DesktopSettingsStore, RecentFilesPutTheLastFirstOnceAndKeepEight) {
    std::vector<std::wstring> recent;
    // Ten names go into a list of eight: f9 ends up in front, and the two oldest, f0 and f1, drop
    // off the end, which leaves f2 last.
    for (int i = 0; i < 10; ++i) desktop::AddRecentFile(recent, L"f" + std::to_wstring(i));
    ASSERT_EQ(recent.size(), desktop::kRecentFiles);
    EXPECT_EQ(recent.front(), L"f9");
    EXPECT_EQ(recent.back(), L"f2");
    // f5 is already listed, so it moves to the front instead of being added, and nothing drops
    // off.
    desktop::AddRecentFile(recent, L"f5");
    EXPECT_EQ(recent.front(), L"f5");
    EXPECT_EQ(std::count(recent.begin(), recent.end(), L"f5"), 1);
    EXPECT_EQ(recent.size(), desktop::kRecentFiles);
}

class DesktopDocuments : public ::testing::Test {
protected:
    // Declared before the window, so it is destroyed after the window that was built on it.
    AppStateRec doc;
    std::unique_ptr<desktop::MainWindow> window;
    QTemporaryDir dir;
    std::vector<std::wstring> told;
    std::vector<UnsavedAnswer> answers;  // for the questions, in order
    int asked = 0;
    std::wstring chosen;  // the file dialogs' answer; empty: cancelled

    void SetUp() override {
        for (int i = 0; i < SLOT_COUNT; ++i) {
            doc.Slots[i].type = Cartesian;
            doc.Slots[i].color = static_cast<uint32_t>(i + 1);
        }
        doc.lineWidth = 1;
        doc.ViewWindow.Xfactor = doc.ViewWindow.Yfactor = 2;
        ApplyPreset(doc.ViewWindow, PresetStandard);
        window = std::make_unique<desktop::MainWindow>(doc);
        window->resize(1000, 700);
        window->show();
        // A fatal failure in SetUp keeps the test body from running, so no test types into a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->ShowLoaded(SettingsLoaded{});
        Files().Restore(std::nullopt);
        // Answers are taken from the front, one for each question. With none left the reply is
        // Cancel, so an unexpected question loses no changes and still shows in the count.
        Files().prompts.askUnsaved = [this](const std::wstring&) {
            ++asked;
            if (answers.empty()) return UnsavedAnswer::Cancel;
            const UnsavedAnswer a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
        // Open and save dialogs get the same answer; the flag that tells them apart is ignored.
        Files().prompts.chooseFile = [this](bool, std::wstring& path) {
            path = chosen;
            return !chosen.empty();
        };
        Files().prompts.tell = [this](const std::wstring& text) { told.push_back(text); };
    }
    desktop::Documents& Files() { return window->Files(); }
    std::wstring In(const char* name) { return dir.filePath(QLatin1String(name)).toStdWString(); }
    // Selecting everything first makes the typed text replace the old one. The keys arrive one by
    // one, so for x^3 the row also passes through x and x^.
    void Type(int row, const QString& text) {
        QLineEdit& editor = *window->Row(row)->Editor();
        editor.setFocus();
        editor.selectAll();
        QTest::keyClicks(&editor, text);
    }
    // A QCloseEvent starts out accepted, so false means that the window's handler turned the close
    // down.
    bool Close() {
        QCloseEvent close;
        QCoreApplication::sendEvent(window.get(), &close);
        return close.isAccepted();
    }
};

TEST_F(DesktopDocuments, ASavedDocumentOpensAsTheSameGraphAndTheOpenIsOneUndoStep) {
    Type(2, QStringLiteral("x^3"));
    window->RunGraphCommand(kCmdCtxZoomIn);
    // Taken after the row and the view have both changed, so the reopened file must bring back
    // both.
    const Document saved = window->Current();
    chosen = In("graph");  // the extension is added
    ASSERT_TRUE(Files().SaveAs());
    EXPECT_EQ(Files().Path(), In("graph.kalvora"));
    EXPECT_FALSE(Files().Modified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("graph.kalvora - Kalvora"));

    Type(2, QStringLiteral("x^4"));
    window->RunGraphCommand(kCmdQuickStandard);
    EXPECT_TRUE(Files().Modified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("graph.kalvora* - Kalvora"));
    // The unsaved state just before the open; a single undo must lead back to exactly this,
    // although the changes were discarded.
    const Document changed = window->Current();

    answers = {UnsavedAnswer::Discard};
    chosen = In("graph.kalvora");
    ASSERT_TRUE(Files().Open());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window->Current(), saved);
    EXPECT_EQ(window->Row(2)->Text(), L"x^3");
    EXPECT_EQ(Files().Recent().front(), In("graph.kalvora"));
    window->Undo();
    EXPECT_EQ(window->Current(), changed);
    window->Redo();
    EXPECT_EQ(window->Current(), saved);
}

TEST_F(DesktopDocuments, CloseAsksWhenChangesWouldBeLost) {
    EXPECT_TRUE(Close());  // nothing changed: nothing asked
    EXPECT_EQ(asked, 0);

    window->show();
    Type(4, QStringLiteral("x/2"));
    answers = {UnsavedAnswer::Cancel};
    EXPECT_FALSE(Close());
    EXPECT_TRUE(window->isVisible());

    // Save of a document never saved asks for its file; cancelled, the window stays.
    answers = {UnsavedAnswer::Save};
    // The chosen path is still empty, which counts as a cancelled file dialog: the save does not
    // happen, so the close must be refused as well.
    EXPECT_FALSE(Close());
    chosen = In("kept.kalvora");
    answers = {UnsavedAnswer::Save};
    EXPECT_TRUE(Close());
    EXPECT_TRUE(QFile::exists(QString::fromStdWString(chosen)));

    window->show();
    Type(4, QStringLiteral("x/3"));
    answers = {UnsavedAnswer::Discard};
    EXPECT_TRUE(Close());
    // The four questions were answered Cancel, Save without a file, Save with a file, and Discard;
    // the first close asked nothing.
    EXPECT_EQ(asked, 4);
    // Discarded: the file keeps what was saved.
    const DocumentRead read = OpenDocumentFile(chosen);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.document.rows[4].text, L"x/2");
}

TEST_F(DesktopDocuments, AFailedOpenOrSaveSaysWhyAndChangesNothing) {
    Type(0, QStringLiteral("cos(x)"));
    chosen = In("first.kalvora");
    ASSERT_TRUE(Files().SaveAs());
    const Document before = window->Current();
    // Kept for comparison at the end, since a failed open or save must not add an undo step.
    const bool couldUndo = window->CanUndo();

    QFile damaged(dir.filePath(QStringLiteral("damaged.kalvora")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The text breaks off inside the rows array, so the file can be opened but not parsed.
    damaged.write("{\"format\": \"kalvora\", \"version\": 1, \"rows\": [");
    damaged.close();
    for (const char* name : {"damaged.kalvora", "missing.kalvora"}) {
        told.clear();
        // The document was saved just before, so no question is due. If one were asked, the
        // fixture would answer Cancel, no message would be told and the size check below would
        // fail.
        EXPECT_FALSE(Files().OpenPath(In(name)));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(In(name)), std::wstring::npos) << name;  // it names the file
        EXPECT_EQ(window->Current(), before);
        EXPECT_EQ(Files().Path(), In("first.kalvora"));
    }
    told.clear();
    // The folder does not exist, so the write fails after a path has been chosen; the document
    // must keep its earlier path.
    chosen = In("no/such/folder/x.kalvora");
    EXPECT_FALSE(Files().SaveAs());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(chosen), std::wstring::npos);
    EXPECT_EQ(Files().Path(), In("first.kalvora"));
    EXPECT_EQ(window->CanUndo(), couldUndo);
    // Only first.kalvora is listed: neither the failed opens nor the failed save enter the recent
    // files.
    EXPECT_EQ(Files().Recent().size(), 1u);
}

TEST_F(DesktopDocuments, TheShownRowsAndThePanelComeBackFromTheSettings) {
    Type(0, QStringLiteral("x"));
    Type(1, QStringLiteral("2x"));
    DesktopSettings kept = Files().Settings();
    // Both typed rows are shown at this point. The list must exist before its first entry is
    // switched off, because the next line dereferences it.
    ASSERT_TRUE(kept.shown.has_value());
    (*kept.shown)[0] = false;
    kept.panelWidth = 280;
    Files().Restore(kept);
    EXPECT_FALSE(doc.Slots[0].selected);
    EXPECT_TRUE(doc.Slots[1].selected);
    // The first splitter pane is the panel; value(0) gives 0 instead of reading past the end if
    // there are no panes.
    EXPECT_EQ(window->Splitter()->sizes().value(0), 280);
    EXPECT_FALSE(Files().Modified());  // what the start shows is no change
    EXPECT_FALSE(window->CanUndo());
    EXPECT_EQ(Files().Settings().shown, kept.shown);
}

}  // namespace

namespace {

// A file dragged from a file manager and let go over `target`.
bool DropOn(QWidget* target, const QString& path) {
    // Both events hold only a pointer to this data, so it has to outlive them.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // As Qt delivers them: the drop goes where the entering drag was accepted.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A drag that was refused on entering gets no drop, so the caller sees false without a drop
    // being sent.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST_F(DesktopDocuments, ADroppedDataFileMakesAFileRowAndADroppedDocumentOpens) {
    const QString data = dir.filePath(QStringLiteral("points.txt"));
    QFile points(data);
    ASSERT_TRUE(points.open(QIODevice::WriteOnly));
    points.write("1 2\n2 3\n3 5\n4 4\n");
    points.close();
    // The drop goes to the row's text editor, which is what a user would hit; the row changes its
    // kind and takes the full path as its text.
    ASSERT_TRUE(DropOn(window->Row(3)->Editor(), data));
    EXPECT_EQ(window->Current().rows[3].kind, GraphKind::DataFile);
    EXPECT_EQ(window->Row(3)->Text(), data.toStdWString());
    window->Undo();  // one step
    EXPECT_EQ(window->Current().rows[3].kind, GraphKind::Cartesian);
    // Over the window but no row, a data file is not taken.
    EXPECT_FALSE(DropOn(window.get(), data));

    Type(6, QStringLiteral("x+1"));
    chosen = In("dropped.kalvora");
    ASSERT_TRUE(Files().SaveAs());
    Type(6, QStringLiteral("x+2"));
    answers = {UnsavedAnswer::Discard};
    // The window has unsaved x+2, so a dropped document asks the same question as an open from the
    // menu, and Discard lets it replace the row.
    EXPECT_TRUE(DropOn(window.get(), QString::fromStdWString(chosen)));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window->Row(6)->Text(), L"x+1");
    EXPECT_FALSE(Files().Modified());
}

TEST_F(DesktopDocuments, NewAsksFirstThenEmptiesTheRowsAsOneStep) {
    Type(0, QStringLiteral("x^2"));
    chosen = In("before.kalvora");
    ASSERT_TRUE(Files().SaveAs());
    Type(0, QStringLiteral("x^3"));
    // Cancel comes first to show that New then leaves the typed text alone; only the second call,
    // with Discard, empties the rows.
    answers = {UnsavedAnswer::Cancel};
    EXPECT_FALSE(Files().New());
    EXPECT_EQ(window->Row(0)->Text(), L"x^3");
    answers = {UnsavedAnswer::Discard};
    ASSERT_TRUE(Files().New());
    for (int i = 0; i < kRowCount; ++i) EXPECT_EQ(window->Row(i)->Text(), L"") << i;
    EXPECT_TRUE(Files().Path().empty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kalvora"));
    // The discarded x^3 was never saved, yet it comes back, because New is recorded in the undo
    // history.
    window->Undo();
    EXPECT_EQ(window->Row(0)->Text(), L"x^3");
}

TEST_F(DesktopDocuments, OpenRecentListsTheFilesNewestFirstAndOpensThem) {
    // Reads the menu afresh on every call, since saving and opening change its entries.
    const auto items = [this] {
        QStringList texts;
        for (QAction* a : Files().RecentMenu()->actions()) texts << a->text();
        return texts;
    };
    EXPECT_FALSE(Files().RecentMenu()->actions().value(0)->isEnabled());  // "No recent files"
    Type(0, QStringLiteral("x+1"));
    chosen = In("a.kalvora");
    ASSERT_TRUE(Files().SaveAs());
    Type(0, QStringLiteral("x+2"));
    chosen = In("b.kalvora");
    ASSERT_TRUE(Files().SaveAs());
    EXPECT_EQ(items(), QStringList({QString::fromStdWString(In("b.kalvora")),
                                    QString::fromStdWString(In("a.kalvora"))}));
    // Entry 1 is the older file, a.kalvora. The document was just saved as b.kalvora, so opening
    // it asks nothing, and the opened file moves to the front of the list.
    Files().RecentMenu()->actions().value(1)->trigger();
    EXPECT_EQ(window->Row(0)->Text(), L"x+1");
    EXPECT_EQ(Files().Path(), In("a.kalvora"));
    EXPECT_EQ(items().value(0), QString::fromStdWString(In("a.kalvora")));
    // Kept in the settings, and back at the next start.
    EXPECT_EQ(Files().Settings().recent,
              (std::vector<std::wstring>{In("a.kalvora"), In("b.kalvora")}));
}

}  // namespace
