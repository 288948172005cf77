// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving document files on a real disk: a save replaces the file in
// one step or not at all, and every failure says why and leaves the old file.
#include "state/document_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "resources/utf8.h"

namespace fs = std::filesystem;

namespace {

// Used as both the group id and the user id that InChild switches to when the tests run as root.
constexpr uid_t kNobody = 65534;

// Names as the program has them: UTF-8 on the disk, whatever the locale.
std::wstring W(const fs::path& path) { return DecodeUtf8(path.string()); }

// A file that cannot be opened reads as an empty string rather than an error, so callers compare
// against content that is not empty.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed before
// the function returns and a child started next sees all the bytes.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A document whose values are easy to damage on the way to text and back; the tests compare what
// they read with a fresh copy of it.
Document Sample() {
    Document doc;
    for (int i = 0; i < kRowCount; ++i) {
        doc.rows[i].text = L"sin(" + std::to_wstring(i) + L"x)";
        doc.rows[i].kind = GraphKind::Cartesian;
        doc.rows[i].color = static_cast<uint32_t>(i + 1);
        doc.rows[i].shown = i % 3 == 0;
    }
    // Quotes and a backslash need escaping in JSON, and the last two characters take two and four
    // bytes in UTF-8.
    doc.rows[1].text = L"\"quoted\" \\ \u00e9\U0001F600";
    // 0.1 has no exact binary form, and -0.0 keeps its sign only if the writer and the reader both
    // preserve it.
    doc.rows[2].settings = {3, -7, 0.1, -0.0};
    // -1e-310 is subnormal, below the smallest normal double of about 2.2e-308.
    doc.view = {-10, 10, -1e-310, 7.5, 2, 0.5};
    doc.options.smooth = doc.options.showAxes = true;
    doc.options.lineWidth = 2;
    doc.options.parameterMax = 6.283185307179586;
    return doc;
}

// Runs `work` in a child, as another user when `otherUser` (for a root that
// permissions do not stop) and with files of at most `fileLimit` bytes: the
// problem it returns.
DocumentProblem InChild(const std::function<DocumentProblem()>& work, bool otherUser = false,
                        rlim_t fileLimit = RLIM_INFINITY) {
    // The child has its own copy of memory, so its user, limits and signal settings never reach
    // the test process, and only its exit status comes back.
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(30);  // a read or write that blocks fails the test instead of hanging it
        // The group has to change first: once the user id is given up, the process may no longer
        // set its group. Without root nothing is switched.
        if (otherUser && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(100);
        // By default this signal kills a process that writes past its file size limit. Ignored,
        // the write fails with an error that the save can report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileLimit, fileLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The problem travels as the exit status, which holds 8 bits. _exit also skips the exit
        // handlers and buffered output copied from the parent.
        _exit(static_cast<int>(work()));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Status 100 means the user switch failed. A child ended by a signal, such as the alarm, has
    // no exit status and comes back as 101.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 100) << status;
    return static_cast<DocumentProblem>(WIFEXITED(status) ? WEXITSTATUS(status) : 101);
}

struct DocumentFiles : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // mkdtemp writes the name it chose over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/kalvora-doc-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // mkdtemp gives rights to the owner alone. Others need to read and enter the folder, or a
        // child under another user could not reach the files in it.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    }
    void TearDown() override {
        // A test that stops early may leave the folder without write permission, and then its
        // entries could not be removed.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    // Sorted, because directory iteration has no fixed order and the lists are compared whole.
    std::vector<std::string> Names(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Row 4 names a file below the document's folder and is stored relative to it; row 5 names one
// outside and is stored as a full path.
TEST_F(DocumentFiles, ASavedDocumentOpensAsItWasFromWhereverItsFolderMoves) {
    fs::create_directories(dir / "docs" / "data");
    Document doc = Sample();
    doc.rows[4].kind = doc.rows[5].kind = GraphKind::DataFile;
    doc.rows[4].text = W(dir / "docs" / "data" / "p \u00fc.txt");
    doc.rows[5].text = W(dir / "elsewhere.txt");
    const fs::path file = dir / "docs" / "graphs.kalvora";
    ASSERT_TRUE(SaveDocumentFile(W(file), doc).ok());
    EXPECT_EQ(Names(dir / "docs"), (std::vector<std::string>{"data", "graphs.kalvora"}));
    const std::string bytes = ReadBytes(file);
    // Searching backwards from position 0 can match only at the start, so this checks how the file
    // begins.
    EXPECT_EQ(bytes.rfind("{\n  \"format\": \"kalvora\",\n  \"version\": 1,", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("\"text\": \"data/p \xC3\xBC.txt\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\"text\": \"" + (dir / "elsewhere.txt").string() + "\""),
              std::string::npos);

    // After the move row 4 must resolve under the new folder, while row 5 still holds its old full
    // path.
    fs::rename(dir / "docs", dir / "moved");
    const DocumentRead back = OpenDocumentFile(W(dir / "moved" / "graphs.kalvora"));
    ASSERT_TRUE(back.ok());
    Document expected = doc;
    expected.rows[4].text = W(dir / "moved" / "data" / "p \u00fc.txt");
    EXPECT_EQ(back.document, expected);
    // -0.0 == 0.0 is true, so comparing doubles would miss a lost sign.
    EXPECT_TRUE(std::signbit(back.document.rows[2].settings.real2));
}

TEST_F(DocumentFiles, ARelativeDataPathIsTakenFromTheWorkingFolder) {
    fs::create_directories(dir / "sub");
    const fs::path before = fs::current_path();
    fs::current_path(dir / "sub");
    Document doc;
    doc.rows[0].kind = GraphKind::DataFile;
    doc.rows[0].text = L"points.txt";
    // The result is checked only after the working folder is restored: a failing ASSERT returns at
    // once and would leave the process in a folder that TearDown deletes.
    const DocumentError saved = SaveDocumentFile(L"../a.kalvora", doc);
    fs::current_path(before);
    ASSERT_TRUE(saved.ok());
    // points.txt was meant from sub, but the document lies one level up, so the stored path gains
    // the folder name.
    EXPECT_NE(ReadBytes(dir / "a.kalvora").find("\"text\": \"sub/points.txt\""), std::string::npos);
    EXPECT_EQ(OpenDocumentFile(W(dir / "a.kalvora")).document.rows[0].text,
              W(dir / "sub" / "points.txt"));
}

TEST_F(DocumentFiles, AFailedSaveSaysWhyAndLeavesTheOldFileWhole) {
    const std::string old = "the old document";
    const fs::path file = dir / "keep.kalvora";
    Document tooLong = Sample();
    tooLong.rows[7].text.assign(255, L'x');
    // prepare runs in the parent just before the save; otherUser and fileLimit are passed on to
    // InChild.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        fs::path path;
        Document doc;
        bool otherUser;
        rlim_t fileLimit;
        DocumentProblem problem;
    };
    // The full disk is imitated by a limit of 64 bytes per file, less than the sample needs.
    const std::vector<Case> cases = {
        {"a read-only folder",
         [&] { fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove); }, file,
         Sample(), true, RLIM_INFINITY, DocumentProblem::NoPermission},
        {"a full disk", [] {}, file, Sample(), false, 64, DocumentProblem::DiskFull},
        {"a path that is a folder", [&] { fs::create_directory(dir / "folder.kalvora"); },
         dir / "folder.kalvora", Sample(), false, RLIM_INFINITY, DocumentProblem::NotAFile},
        {"a missing folder", [] {}, dir / "missing" / "a.kalvora", Sample(), false, RLIM_INFINITY,
         DocumentProblem::NotFound},
        {"a row too long to store", [] {}, file, tooLong, false, RLIM_INFINITY,
         DocumentProblem::RowTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(file, old);
        // Writable by anyone: only the folder stops a save, so a save that
        // rewrote the file in place would show.
        fs::permissions(file, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                  ~fs::perms::others_exec);
        // Runs before the names are listed, so a folder it creates counts as already there and not
        // as a leftover.
        c.prepare();
        const std::vector<std::string> names = Names(dir);
        const DocumentProblem problem = InChild(
            [&] { return SaveDocumentFile(W(c.path), c.doc).problem; }, c.otherUser, c.fileLimit);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(ReadBytes(file), old);
        EXPECT_EQ(Names(dir), names) << "a temporary file was left";
        // Gives back what the first case took away, since a later case creates a folder here.
        fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    }
    // With room and rights the same save replaces the file.
    ASSERT_TRUE(SaveDocumentFile(W(file), Sample()).ok());
    EXPECT_EQ(OpenDocumentFile(W(file)).document, Sample());
}

TEST_F(DocumentFiles, AFailedOpenSaysWhy) {
    const Document doc = Sample();
    ASSERT_TRUE(SaveDocumentFile(W(dir / "good.kalvora"), doc).ok());
    const std::string good = ReadBytes(dir / "good.kalvora");
    std::string newer = good;
    // 12 is the length of the text being replaced, from the opening quote to the digit 1.
    newer.replace(newer.find("\"version\": 1"), 12, "\"version\": 2");
    WriteBytes(dir / "newer.kalvora", newer);
    WriteBytes(dir / "cut.kalvora", good.substr(0, good.size() / 2));
    WriteBytes(dir / "picture.kalvora", "\x89PNG\r\n\x1a\n");
    // With its two braces the file is two bytes longer than kDocumentMaxBytes.
    WriteBytes(dir / "huge.kalvora", "{" + std::string(kDocumentMaxBytes, ' ') + "}");
    WriteBytes(dir / "secret.kalvora", good);
    fs::permissions(dir / "secret.kalvora", fs::perms::owner_read | fs::perms::owner_write);
    // Opening a pipe for reading normally waits for a writer, and none ever comes; the alarm in
    // InChild would end such a wait.
    ASSERT_EQ(mkfifo((dir / "fifo.kalvora").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.kalvora");
    struct Case {
        const char* name;
        bool otherUser;
        DocumentProblem problem;
    };
    // The first case is the control: it shows that None comes back through the child when nothing
    // is wrong.
    const std::vector<Case> cases = {
        {"good.kalvora", false, DocumentProblem::None},
        {"newer.kalvora", false, DocumentProblem::NewerVersion},
        {"cut.kalvora", false, DocumentProblem::NotJson},
        {"picture.kalvora", false, DocumentProblem::Foreign},
        {"huge.kalvora", false, DocumentProblem::Foreign},
        {"secret.kalvora", true, DocumentProblem::NoPermission},
        {"fifo.kalvora", false, DocumentProblem::NotAFile},
        {"folder.kalvora", false, DocumentProblem::NotAFile},
        {"missing.kalvora", false, DocumentProblem::NotFound},
    };
    for (const Case& c : cases) {
        const std::wstring path = W(dir / c.name);
        EXPECT_EQ(InChild([&] { return OpenDocumentFile(path).error.problem; }, c.otherUser),
                  c.problem)
            << c.name;
    }
    // Opened again in this process, because a child hands back only the problem and the message
    // also needs the version found in the file.
    const DocumentRead read = OpenDocumentFile(W(dir / "newer.kalvora"));
    const std::wstring message =
        DocumentErrorMessage(DocumentAction::Open, W(dir / "newer.kalvora"), read.error);
    EXPECT_NE(message.find(W(dir / "newer.kalvora")), std::wstring::npos) << message;
    EXPECT_NE(message.find(L"made by a newer Kalvora (document version 2"), std::wstring::npos)
        << message;
}

}  // namespace
