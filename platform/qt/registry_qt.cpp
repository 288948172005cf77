// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store as one JSON file: an object whose members are key paths,
// each an object of values {"type": "dword", "value": N} or
// {"type": "string", "value": "TEXT", "bytes": N}. Every call reads the file
// afresh (a parse serves again while the bytes are the same), so an outside
// change is seen at once; only the writes of one batch share one reading and
// one replacement of the file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>

#include "platform/paths.h"
#include "platform/qt/replace.h"
#include "platform/registry.h"

namespace plat {

struct RegKeyRec {
    QString path;  // the key's name as the store spells it
};

namespace {

enum class StoreState { Ok, Missing, Broken };

// A store beyond this is no settings file: it is not read at all.
constexpr qint64 kStoreLimit = 16 << 20;

// Writes between RegBeginWrites and RegEndWrites change this copy; the end
// replaces the file once.
struct Batch {
    int depth = 0;
    bool loaded = false;
    bool dirty = false;
    QJsonObject root;
};
Batch gBatch;
bool gInstaller = false;
bool gReadOnly = false;
std::string* gMemory = nullptr;  // the fuzzer's store in place of the file
// Its last write, serialised into *gMemory only when RegSyncMemoryStore asks:
// the saves of one input then serialise the store once.
QJsonObject gMemoryRoot;
bool gMemoryPending = false;

// The last store read and what its parse gave: its keys, or Broken. A store that
// does not parse is asked again by every load as well.
struct Parsed {
    QByteArray data;
    QJsonObject root;
    bool valid = false;
    StoreState state = StoreState::Broken;
};
Parsed gParsed;

QString StorePath() { return QString::fromStdWString(SettingsFilePath()); }
std::string StoreName() { return QFile::encodeName(StorePath()).toStdString(); }

// Only a regular file is read, opened so that a FIFO cannot block and at most
// the limit (a link to /dev/zero, a huge file) is taken.
StoreState ReadStoreFile(QByteArray& data) {
    const std::string name = StoreName();
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        struct stat st;
        return errno == ENOENT && lstat(name.c_str(), &st) != 0 ? StoreState::Missing
                                                                : StoreState::Broken;
    }
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kStoreLimit;
    if (ok) {
        // Sized from the file and grown only when it grows while read: a buffer of
        // the limit at every query cost a large allocation each time.
        data.resize(static_cast<qsizetype>(std::min<qint64>(st.st_size, kStoreLimit)) + 1);
        qsizetype got = 0;
        for (;;) {
            if (got == data.size()) {
                if (data.size() > kStoreLimit) break;
                data.resize(static_cast<qsizetype>(
                    std::min<qint64>(2 * static_cast<qint64>(data.size()), kStoreLimit + 1)));
            }
            const ssize_t n = read(fd, data.data() + got, static_cast<size_t>(data.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            got += n;
        }
        ok = ok && got <= kStoreLimit;
        data.resize(got);
    }
    close(fd);
    return ok ? StoreState::Ok : StoreState::Broken;
}

// The file's content, or the memory store's without a copy (the parse below
// keeps a copy of its own).
StoreState ReadStoreBytes(QByteArray& data) {
    if (!gMemory) return ReadStoreFile(data);
    if (gMemory->size() > static_cast<size_t>(kStoreLimit)) return StoreState::Broken;
    data = QByteArray::fromRawData(gMemory->data(), static_cast<qsizetype>(gMemory->size()));
    return StoreState::Ok;
}

// The store's content as its keys. The loads of a start ask for some hundred values
// of one unchanged file: the last parse serves while the bytes are the same.
StoreState ParseStore(const QByteArray& data, QJsonObject& root) {
    if (data.size() > kStoreLimit) return StoreState::Broken;
    if (gParsed.valid && data == gParsed.data) {
        root = gParsed.root;
        return gParsed.state;
    }
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    const bool ok = error.error == QJsonParseError::NoError && doc.isObject();
    root = ok ? doc.object() : QJsonObject();
    gParsed = {QByteArray(data.constData(), data.size()), root, true,
               ok ? StoreState::Ok : StoreState::Broken};
    return gParsed.state;
}

StoreState LoadStore(QJsonObject& root) {
    if (gBatch.depth > 0 && gBatch.loaded) {
        root = gBatch.root;
        return StoreState::Ok;
    }
    if (gMemoryPending) {
        root = gMemoryRoot;
    } else {
        QByteArray data;
        StoreState state = ReadStoreBytes(data);
        if (state == StoreState::Ok) state = ParseStore(data, root);
        if (state != StoreState::Ok) return state;
    }
    if (gBatch.depth > 0) {
        gBatch.root = root;
        gBatch.loaded = true;
    }
    return StoreState::Ok;
}

// The folder is made owner-only when this call creates it.
bool MakeFolder(const QString& dir) {
    if (QFileInfo(dir).isDir()) return true;
    if (!QDir().mkpath(dir)) return false;
    return QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The store of another user (run as root, say) is not the program's to replace.
bool ForeignStore() {
    struct stat st;
    return !gInstaller && lstat(StoreName().c_str(), &st) == 0 && st.st_uid != geteuid();
}

bool WriteStore(const QJsonObject& root) {
    if (gMemory) {
        gMemoryRoot = root;
        gMemoryPending = true;
        return true;
    }
    const QByteArray data = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // Said once at start-up; this run's changes stay in memory.
    if ((gReadOnly && !gInstaller) || ForeignStore()) return true;
    QString path = StorePath();
    struct stat st;
    const bool created = lstat(StoreName().c_str(), &st) != 0;
    if (created && !MakeFolder(QFileInfo(path).absolutePath())) return false;
    return ReplaceFile(StoreName(), data.toStdString(), 0600, false) == ReplaceResult::Written;
}

bool SaveStore(const QJsonObject& root) {
    if (gBatch.depth == 0) return WriteStore(root);
    gBatch.root = root;
    gBatch.loaded = gBatch.dirty = true;
    return true;
}

// "Software\Kalvora\" and "Software\Kalvora" name the same key.
QString KeyName(const std::wstring& path) {
    QString name = QString::fromStdWString(path);
    while (name.endsWith(QLatin1Char('\\'))) name.chop(1);
    return name;
}

// The member of `object` whose name equals `name` without regard to case; null if none.
// A member spelt exactly as asked is taken first and found without a copy of every
// member's name (a start asks for some hundred values).
// Its value comes with it: each lookup of a name costs a search of the object.
QJsonValue FindMember(const QJsonObject& object, const QString& name, QString& member) {
    const auto exact = object.constFind(name);
    if (exact != object.constEnd()) {
        member = name;
        return exact.value();
    }
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        QString key = it.key();
        while (key.endsWith(QLatin1Char('\\'))) key.chop(1);
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            member = it.key();
            return it.value();
        }
    }
    member = QString();
    return QJsonValue(QJsonValue::Undefined);
}

QString FindMember(const QJsonObject& object, const QString& name) {
    QString member;
    FindMember(object, name, member);
    return member;
}

// The values of the key, read afresh; false when the store or the key is gone.
bool LoadKey(RegKey key, QJsonObject& root, QString& keyMember, QJsonObject& values) {
    if (!key || LoadStore(root) != StoreState::Ok) return false;
    const QJsonValue found = FindMember(root, key->path, keyMember);
    if (!found.isObject()) return false;
    values = found.toObject();
    return true;
}

bool FindValue(RegKey key, const std::wstring& name, const char* type, QJsonObject& value) {
    QJsonObject root, values;
    QString keyMember;
    if (!LoadKey(key, root, keyMember, values)) return false;
    QString member;
    const QJsonValue found = FindMember(values, QString::fromStdWString(name), member);
    if (!found.isObject()) return false;
    value = found.toObject();
    return value.value(QLatin1String("type")).toString() == QLatin1String(type);
}

bool IsCount(const QJsonValue& v, double max) {
    if (!v.isDouble()) return false;
    double d = v.toDouble();
    return d >= 0 && d <= max && d == static_cast<double>(static_cast<int64_t>(d));
}

// The stored text and its data length; a hand-edited length shorter than the text cuts it.
bool StringValue(const QJsonObject& value, QString& text, long& bytes) {
    if (!value.value(QLatin1String("value")).isString()) return false;
    text = value.value(QLatin1String("value")).toString();
    qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0) text.truncate(zero);
    QJsonValue stored = value.value(QLatin1String("bytes"));
    if (stored.isUndefined()) {
        bytes = 2 * (text.size() + 1);
    } else {
        if (!IsCount(stored, 1e9)) return false;
        bytes = static_cast<long>(stored.toDouble());
    }
    if (text.size() > bytes / 2) text.truncate(bytes / 2);
    return true;
}

// The member names and types of a value, made once: "Draw" and "Exit" write some
// seventy values.
const QString& Member(int i) {
    static const QString names[] = {QStringLiteral("type"), QStringLiteral("value"),
                                    QStringLiteral("bytes")};
    return names[i];
}
const QJsonValue& TypeName(bool dword) {
    static const QJsonValue dwordType(QStringLiteral("dword")),
        stringType(QStringLiteral("string"));
    return dword ? dwordType : stringType;
}

// A value to write: a DWORD, or a text with its data length.
struct NewValue {
    bool dword;
    double number;  // the DWORD, or the data length of the text
    QString text;
};

// Whether `stored` is already the object that `value` makes. Most values a save
// writes are unchanged: building each object only to compare it cost more than
// the rest of the save.
bool SameValue(const QJsonValue& stored, const NewValue& value) {
    if (!stored.isObject()) return false;
    const QJsonObject object = stored.toObject();
    if (object.size() != (value.dword ? 2 : 3) ||
        object.value(Member(0)).toString() != QLatin1String(value.dword ? "dword" : "string"))
        return false;
    if (value.dword) return object.value(Member(1)) == QJsonValue(value.number);
    const QJsonValue text = object.value(Member(1));
    return text.isString() && text.toString() == value.text &&
           object.value(Member(2)) == QJsonValue(value.number);
}

QJsonObject MakeValue(const NewValue& value) {
    if (value.dword) return {{Member(0), TypeName(true)}, {Member(1), value.number}};
    return {{Member(0), TypeName(false)}, {Member(1), value.text}, {Member(2), value.number}};
}

bool SetValue(RegKey key, const std::wstring& name, const NewValue& value) {
    QJsonObject root, values;
    QString keyMember;
    if (!LoadKey(key, root, keyMember, values)) return false;
    const QString asked = QString::fromStdWString(name);
    QString member;
    const QJsonValue stored = FindMember(values, asked, member);
    if (member.isNull()) member = asked;
    // "Draw" rewrites every setting; an unchanged value costs no file write.
    if (SameValue(stored, value)) return true;
    values.insert(member, MakeValue(value));
    // The batch's copy and the last parse share this store: while they hold it,
    // every insert would copy the whole of it.
    if (gBatch.depth > 0) gBatch.root = QJsonObject();
    gParsed = Parsed{};
    root.insert(keyMember, values);
    return SaveStore(root);
}

}  // namespace

bool RegOpenKey(const std::wstring& path, RegKey& key) {
    key = nullptr;
    QJsonObject root;
    if (LoadStore(root) != StoreState::Ok) return false;
    QString member = FindMember(root, KeyName(path));
    if (member.isNull() || !root.value(member).isObject()) return false;
    key = new RegKeyRec{member};
    return true;
}

void RegCloseKey(RegKey key) { delete key; }

bool RegQueryDword(RegKey key, const std::wstring& name, uint32_t& value) {
    QJsonObject stored;
    if (!FindValue(key, name, "dword", stored)) return false;
    QJsonValue v = stored.value(QLatin1String("value"));
    if (!IsCount(v, 4294967295.0)) return false;
    value = static_cast<uint32_t>(v.toDouble());
    return true;
}

bool RegQueryString(RegKey key, const std::wstring& name, size_t bufferBytes, std::wstring& text) {
    QJsonObject stored;
    QString value;
    long bytes = 0;
    if (!FindValue(key, name, "string", stored) || !StringValue(stored, value, bytes)) return false;
    if (static_cast<size_t>(bytes) > bufferBytes) return false;
    text = value.toStdWString();
    return true;
}

long RegStringBytes(RegKey key, const std::wstring& name) {
    QJsonObject stored;
    QString value;
    long bytes = 0;
    if (!FindValue(key, name, "string", stored) || !StringValue(stored, value, bytes)) return -1;
    return bytes;
}

bool RegSetDword(RegKey key, const std::wstring& name, uint32_t value) {
    return SetValue(key, name, {true, static_cast<double>(value), QString()});
}

bool RegSetString(RegKey key, const std::wstring& name, const std::wstring& text, size_t bytes) {
    QString value = QString::fromStdWString(text);
    qsizetype zero = value.indexOf(QChar(0));
    if (zero >= 0) value.truncate(zero);
    if (static_cast<size_t>(value.size()) > bytes / 2) value.truncate(bytes / 2);
    return SetValue(key, name, {false, static_cast<double>(bytes), value});
}

bool RegCreateKey(const std::wstring& path, RegKey& key) {
    key = nullptr;
    QJsonObject root;
    StoreState state = LoadStore(root);
    if (state == StoreState::Broken) return false;
    QString name = KeyName(path);
    QString member = FindMember(root, name);
    if (member.isNull() || state == StoreState::Missing) {
        if (member.isNull()) member = name;
        if (!root.value(member).isObject()) root.insert(member, QJsonObject());
        if (!SaveStore(root)) return false;
    }
    if (!root.value(member).isObject()) return false;
    key = new RegKeyRec{member};
    return true;
}

bool RegStoreExists() {
    if (gMemory) return true;
    return QFileInfo::exists(StorePath()) || QFileInfo(StorePath()).isSymLink();
}

bool RegResetStore() {
    QString path = StorePath();
    if (!MakeFolder(QFileInfo(path).absolutePath())) return false;
    return SaveStore(QJsonObject());
}

void RegBeginWrites() {
    if (gBatch.depth++ == 0) gBatch = Batch{1};
}

bool RegEndWrites(bool commit) {
    if (gBatch.depth == 0 || --gBatch.depth > 0) return true;
    const bool write = gBatch.dirty && commit;
    const QJsonObject root = gBatch.root;
    gBatch = Batch{};
    return !write || WriteStore(root);
}

bool RegStoreForeign() {
    struct stat st;
    return !gMemory && lstat(StoreName().c_str(), &st) == 0 && st.st_uid != geteuid();
}

void RegSetReadOnly(bool readOnly) { gReadOnly = readOnly; }

bool RegStoreReadOnly() { return gReadOnly; }

void RegRemoveStaleTemporaries() {
    if (!gMemory) RemoveStaleTemporaries(StoreName());
}

void RegInstallerWrites() { gInstaller = true; }

bool RegParseStore(const std::string& bytes) {
    gParsed = Parsed{};  // parsed afresh: the fuzzer checks with it what the saves left
    QJsonObject root;
    return ParseStore(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())),
                      root) == StoreState::Ok;
}

void RegUseMemoryStore(std::string* bytes) {
    gMemory = bytes;
    gParsed = Parsed{};
    gMemoryRoot = QJsonObject();
    gMemoryPending = false;
}

void RegSyncMemoryStore() {
    if (!gMemory || !gMemoryPending) return;
    const QByteArray data = QJsonDocument(gMemoryRoot).toJson(QJsonDocument::Indented);
    gMemory->assign(data.constData(), static_cast<size_t>(data.size()));
    gMemoryRoot = QJsonObject();
    gMemoryPending = false;
}

}  // namespace plat
