// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance lock: an advisory lock on an owner-only file beside the
// store (the kernel drops it when a run crashes, so no stale lock survives, and
// network file systems pass it to their server, so every session of the user
// meets it), and a local socket in the owner-only runtime folder on which the
// holder accepts one fixed raise request.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>

#include "platform/lock.h"

namespace plat {

struct LockRec {
    int fd = -1;                     // the locked file beside the store
    QLocalServer* server = nullptr;  // raise requests, while the lock is held
};

namespace {

const QByteArray kRaiseRequest("kalvora-raise 1\n");
const QByteArray kRaiseAnswer("kalvora-raised\n");
constexpr int kClientTimeoutMs = 2000;
void (*g_raiseHandler)() = nullptr;

bool OwnDir(const QByteArray& path, struct stat& st) {
    return lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

// An owner-only folder of this user, created when missing; empty when unsafe.
QString PrivateFolder(const QString& dir, bool create) {
    QByteArray path = QFile::encodeName(dir);
    struct stat st;
    if (!OwnDir(path, st)) {
        if (!create || errno != ENOENT) return QString();
        // Another first start may create it between the look and the mkdir: that
        // folder serves as well, once it proves to be ours.
        if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return QString();
        if (!OwnDir(path, st)) return QString();
    }
    if ((st.st_mode & 077) != 0 && chmod(path.constData(), 0700) != 0) return QString();
    return dir;
}

QString RuntimeFolder(bool create) {
    QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat st;
    if (!xdg.isEmpty() && OwnDir(QFile::encodeName(xdg), st))
        return PrivateFolder(xdg + QStringLiteral("/kalvora"), create);
    QString tmp = QDir::tempPath() + QStringLiteral("/kalvora-") + QString::number(geteuid());
    return PrivateFolder(tmp, create);
}

// The lock name as a file name: letters, digits, '_' and '-' only.
QString FileBase(const std::wstring& name) {
    QString base;
    for (QChar c : QString::fromStdWString(name))
        base += (c.isLetterOrNumber() && c.unicode() < 128) || c == '-' ? c : QChar('_');
    return base.isEmpty() ? QStringLiteral("_") : base;
}

bool PeerIsThisUser(QLocalSocket* socket) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    int fd = static_cast<int>(socket->socketDescriptor());
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

void Drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

// Accepts exactly the raise request; anything else closes the connection.
void ReadRequest(QLocalSocket* socket) {
    QByteArray got = socket->peek(kRaiseRequest.size() + 1);
    if (got.size() > kRaiseRequest.size() || !kRaiseRequest.startsWith(got)) return Drop(socket);
    if (got.size() < kRaiseRequest.size()) return;
    socket->readAll();
    socket->write(kRaiseAnswer);
    socket->flush();
    socket->disconnectFromServer();
    socket->deleteLater();
    if (g_raiseHandler) g_raiseHandler();
}

void AcceptConnections(QLocalServer* server) {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        if (!PeerIsThisUser(socket)) {
            Drop(socket);
            continue;
        }
        QTimer::singleShot(kClientTimeoutMs, socket, [socket] { Drop(socket); });
        QObject::connect(socket, &QLocalSocket::readyRead, socket,
                         [socket] { ReadRequest(socket); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

QLocalServer* Listen(const QString& path) {
    QLocalServer::removeServer(path);  // left by a crashed run; we hold the lock
    auto* server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return nullptr;
    }
    QObject::connect(server, &QLocalServer::newConnection, server,
                     [server] { AcceptConnections(server); });
    return server;
}

// The store's path as the system resolves it, so that every way of naming one
// store gives the same; for a store not made yet, the folder that will hold it decides.
QString CanonicalStore(const std::wstring& storePath) {
    const QFileInfo store(QString::fromStdWString(storePath));
    const QString path = store.canonicalFilePath();
    if (!path.isEmpty()) return path;
    const QString dir = QFileInfo(store.absolutePath()).canonicalFilePath();
    return dir.isEmpty() ? QDir::cleanPath(store.absoluteFilePath())
                         : dir + QLatin1Char('/') + store.fileName();
}

// The lock file beside `store`, open for writing; -1 with `state` saying why not.
int OpenLockFile(const QByteArray& store, LockState& state) {
    state = LockState::Unlocked;
    struct stat st;
    // Another user's store (run as root, say) is not saved: no lock file of ours
    // is left beside it, which its owner could not open.
    if (lstat(store.constData(), &st) == 0 && st.st_uid != geteuid()) {
        state = LockState::ReadOnly;
        return -1;
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(store)).path());
    if (stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
    if (faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) != 0) {
        state = LockState::ReadOnly;
        return -1;
    }
    const QByteArray path = store + ".lock";
    const int fd =
        open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        // Another user's lock file, or a file system mounted read-only.
        if (errno == EACCES || errno == EPERM || errno == EROFS) state = LockState::ReadOnly;
        return -1;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        ((st.st_mode & 077) != 0 && fchmod(fd, 0600) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// An exclusive lock of the open file description: a second open of the file
// conflicts with it, in this process as in any other, as with flock; unlike
// flock it reaches the server of a network file system. Kernels without it get flock.
bool TakeLock(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &whole) == 0) return true;
    if (errno != EINVAL) return false;
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

std::wstring StoreLockName(const std::wstring& name, const std::wstring& storePath) {
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(CanonicalStore(storePath)),
                                                       QCryptographicHash::Sha256);
    return name + L'-' + QString::fromLatin1(digest.left(8).toHex()).toStdWString();
}

Lock CreateInstanceLock(const std::wstring& name, const std::wstring& storePath, LockState& state) {
    const QString store = CanonicalStore(storePath);
    const int fd = OpenLockFile(QFile::encodeName(store), state);
    if (fd < 0) return nullptr;
    if (!TakeLock(fd)) {
        state = errno == EWOULDBLOCK || errno == EAGAIN || errno == EACCES ? LockState::Taken
                                                                           : LockState::Unlocked;
        close(fd);
        return nullptr;
    }
    state = LockState::Held;
    auto* lock = new LockRec;
    lock->fd = fd;
    // Without a runtime folder the store is still held; only raise requests go unanswered.
    const QString dir = RuntimeFolder(true);
    if (!dir.isEmpty())
        lock->server = Listen(dir + QLatin1Char('/') + FileBase(name) + QStringLiteral(".sock"));
    return lock;
}

void CloseInstanceLock(Lock lock) {
    if (!lock) return;
    if (lock->server) {
        lock->server->close();
        delete lock->server;
    }
    if (lock->fd >= 0) close(lock->fd);  // closing releases the lock
    delete lock;
}

bool RequestRaiseRunningInstance(const std::wstring& name) {
    QString dir = RuntimeFolder(false);
    if (dir.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(dir + QLatin1Char('/') + FileBase(name) + QStringLiteral(".sock"));
    if (!socket.waitForConnected(500)) return false;
    socket.write(kRaiseRequest);
    if (!socket.waitForBytesWritten(500)) return false;
    QByteArray answer;
    while (answer.size() < kRaiseAnswer.size() && socket.waitForReadyRead(1000))
        answer += socket.readAll();
    answer += socket.readAll();
    return answer.startsWith(kRaiseAnswer);
}

void SetRaiseHandler(void (*handler)()) { g_raiseHandler = handler; }

}  // namespace plat
