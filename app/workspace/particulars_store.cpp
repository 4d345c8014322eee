#include "workspace/particulars_store.h"

#include "common/checked_file_write.h"
#include "common/regular_file.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>
#include <QSysInfo>

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace keltora {

namespace {

constexpr quint8 integerKeyType = 0;
constexpr quint8 textKeyType = 1;
constexpr quint8 textValueType = 4;
constexpr qint64 minimumFrameLength = 8; // the length field and the checksum
constexpr qint64 staleFrameLimit = 60;
constexpr double staleEntryRatio = 0.15;

QString storeTooLarge(const QString& shown)
{
    return QStringLiteral("The data file %1 is larger than %2 MB, far more than the particulars store ever holds; it "
                          "is left as it is.")
        .arg(shown)
        .arg(maxStoreBytes >> 20);
}

quint32 readLe32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

void appendLe32(QByteArray& bytes, quint32 v)
{
    bytes.append(char(v & 0xff));
    bytes.append(char((v >> 8) & 0xff));
    bytes.append(char((v >> 16) & 0xff));
    bytes.append(char((v >> 24) & 0xff));
}

quint32 crcOf(const char* data, qint64 size)
{
    // Frames never exceed 4 GiB, so the size always fits zlib's 32-bit length.
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data), uInt(size)));
}

// The text of a value's UTF-8 bytes. A leading U+FEFF is part of the text that was put, not a
// byte order mark: QString::fromUtf8 would drop it.
QString textOf(const char* bytes, qint64 size)
{
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes, qsizetype(size)));
}

std::filesystem::path nativePath(const QString& path)
{
#if defined(Q_OS_WIN)
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

bool syncToDisk(QFile& file)
{
    if (!file.flush())
        return false;
#if defined(Q_OS_WIN)
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Moves `from` over `to`, replacing it in one step.
bool replaceFile(const QString& from, const QString& to, QString* reason)
{
    std::error_code ec;
    std::filesystem::rename(nativePath(from), nativePath(to), ec);
    if (ec && reason)
        *reason = QString::fromStdString(ec.message());
    return !ec;
}

} // namespace

StoreOpenError::StoreOpenError(const QString& message, bool lockedByAnother)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_lockedByAnother(lockedByAnother)
{
}

struct ParticularsStore::Private
{
    struct Entry
    {
        qint64 offset = 0; // where the frame starts in the data file
        QByteArray frame; // the frame's bytes exactly as they are in the data file
        bool isText = false; // value type 4; other value types are kept as they are, unread
        QString text;
    };

    QString folder;
    QString name;
    QString dataPath;
    QString lockPath;
    QString compactPath;
    QString damagedPath;
    QString notice; // what the opening repaired, for the user

    std::unique_ptr<QLockFile> lock;
    QFile data;
    qint64 end = 0; // end of the last accepted frame; new frames go here
    qint64 frameCount = 0; // frames between 0 and `end`, current and stale
    QHash<QByteArray, Entry> textEntries; // keyed by the key's UTF-8 bytes
    QHash<quint32, Entry> integerEntries;
    mutable QMutex mutex; // one write or compaction at a time

    qint64 currentCount() const { return textEntries.size() + integerEntries.size(); }
    qint64 staleCount() const { return frameCount - currentCount(); }

    void takeLock();
    void recoverCompactionFile();
    void openDataFile();
    // Reads the frames from the start; returns the reason the first unreadable accepted frame
    // cannot be read (empty when every frame up to `end` was read).
    QString parse(const QByteArray& bytes);
    void keepDamagedCopy(const QByteArray& bytes);
    bool reopenData();
    void compactIfDue();
    void compact();
};

void ParticularsStore::Private::takeLock()
{
    lock = std::make_unique<QLockFile>(lockPath);
    // A lock is taken over only when no process on this machine holds it, never because of its age.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return;
    if (lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        const bool readable = lock->getLockInfo(&pid, &host, &application);
        const bool thisMachine
            = readable && (host.isEmpty() || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0);
        // QLockFile has found the holder running here: a second instance.
        if (thisMachine)
            throw StoreOpenError(QStringLiteral("Keltora is already running."), true);
        // An empty or garbled lock (cut short while it was written), or one written under another
        // host name (a shared folder, a renamed machine): no instance here holds it.
        qInfo().noquote() << QStringLiteral("Particulars store: took over the lock file %1 (%2).")
                                 .arg(QDir::toNativeSeparators(lockPath),
                                     readable ? QStringLiteral("written on %1").arg(host)
                                              : QStringLiteral("unreadable"));
        if (!lock->removeStaleLockFile())
            throw StoreOpenError(
                QStringLiteral("The lock file %1 could not be replaced.").arg(QDir::toNativeSeparators(lockPath)),
                false);
        if (lock->tryLock(0))
            return;
        // Another instance here took the store in the meantime.
        if (lock->error() == QLockFile::LockFailedError && lock->getLockInfo(&pid, &host, &application))
            throw StoreOpenError(QStringLiteral("Keltora is already running."), true);
    }
    if (lock->error() == QLockFile::PermissionError)
        throw StoreOpenError(QStringLiteral("The lock file %1 could not be created: permission denied.")
                                 .arg(QDir::toNativeSeparators(lockPath)),
            false);
    throw StoreOpenError(
        QStringLiteral("The lock file %1 could not be created.").arg(QDir::toNativeSeparators(lockPath)), false);
}

void ParticularsStore::Private::recoverCompactionFile()
{
    if (!QFileInfo::exists(compactPath))
        return;
    if (QFileInfo::exists(dataPath)) {
        // A compaction that did not finish: the data file is still the whole truth.
        if (!QFile::remove(compactPath))
            throw StoreOpenError(QStringLiteral("The unfinished compaction file %1 could not be removed.")
                                     .arg(QDir::toNativeSeparators(compactPath)),
                false);
        qInfo().noquote() << QStringLiteral("Particulars store: removed the unfinished compaction file %1.")
                                 .arg(QDir::toNativeSeparators(compactPath));
        return;
    }
    QString reason;
    if (!replaceFile(compactPath, dataPath, &reason))
        throw StoreOpenError(QStringLiteral("The compaction file %1 could not become the data file: %2")
                                 .arg(QDir::toNativeSeparators(compactPath), reason),
            false);
    qInfo().noquote() << QStringLiteral("Particulars store: the data file %1 was missing; restored it from %2.")
                             .arg(QDir::toNativeSeparators(dataPath), QDir::toNativeSeparators(compactPath));
}

void ParticularsStore::Private::openDataFile()
{
    data.setFileName(dataPath);
    const QString shown = QDir::toNativeSeparators(dataPath);
    // Unbuffered: a write either reaches the file or fails at once, nothing lingers in a buffer.
    // Only a regular file is opened: a link to a device or a pipe in its place is refused, not read.
    const RegularFileCheck opened
        = openRegularFile(dataPath, maxStoreBytes, data, RegularFileAccess::readWriteCreate, QIODevice::Unbuffered);
    switch (opened.problem) {
    case RegularFileProblem::none:
        break;
    case RegularFileProblem::folder:
        throw StoreOpenError(QStringLiteral("The data file %1 is a folder, not a file.").arg(shown), false);
    case RegularFileProblem::notRegular:
        throw StoreOpenError(
            QStringLiteral("The data file %1 is not a regular file (a device, a pipe or a socket cannot hold the "
                           "store).")
                .arg(shown),
            false);
    case RegularFileProblem::tooLarge:
        throw StoreOpenError(storeTooLarge(shown), false);
    case RegularFileProblem::cannotOpen:
    case RegularFileProblem::cannotRead:
        throw StoreOpenError(
            QStringLiteral("The data file %1 could not be opened: %2").arg(shown, opened.systemReason), false);
    }
    QByteArray bytes;
    const RegularFileCheck read = readOpenedFile(data, maxStoreBytes, bytes);
    if (read.problem == RegularFileProblem::tooLarge)
        throw StoreOpenError(storeTooLarge(shown), false);
    if (!read.ok())
        throw StoreOpenError(
            QStringLiteral("The data file %1 could not be read: %2").arg(shown, read.systemReason), false);
    const QString unreadable = parse(bytes);
    if (end < bytes.size()) {
        // Nothing is cut before the whole damaged file is kept beside the store.
        keepDamagedCopy(bytes);
        if (!data.resize(end))
            throw StoreOpenError(QStringLiteral("The damaged data file %1 could not be repaired: %2")
                                     .arg(QDir::toNativeSeparators(dataPath), data.errorString()),
                false);
        if (unreadable.isEmpty())
            qWarning().noquote() << QStringLiteral("Particulars store: the data file %1 was damaged at byte %2; cut "
                                                   "off %3 bytes after the last valid entry.")
                                        .arg(QDir::toNativeSeparators(dataPath))
                                        .arg(end)
                                        .arg(bytes.size() - end);
        else
            qWarning().noquote() << QStringLiteral("Particulars store: the data file %1 holds a frame that cannot "
                                                   "be read at byte %2: %3; cut off %4 bytes from there.")
                                        .arg(QDir::toNativeSeparators(dataPath))
                                        .arg(end)
                                        .arg(unreadable)
                                        .arg(bytes.size() - end);
        notice = QStringLiteral("The particulars store was damaged: the part after the last sound entry was "
                                "removed. A copy of the damaged file is kept as %1.")
                     .arg(QDir::toNativeSeparators(damagedPath));
    }
    if (!data.seek(end))
        throw StoreOpenError(QStringLiteral("The data file %1 could not be positioned: %2")
                                 .arg(QDir::toNativeSeparators(dataPath), data.errorString()),
            false);
}

QString ParticularsStore::Private::parse(const QByteArray& bytes)
{
    const char* base = bytes.constData();
    const qint64 size = bytes.size();
    qint64 pos = 0;
    // An accepted frame whose body cannot be read ends the reading there, as damage does.
    auto malformed = [&](const QString& what) {
        end = pos;
        return what;
    };

    while (size - pos >= 4) {
        if (frameCount >= maxStoreFrames) {
            throw StoreOpenError(
                QStringLiteral("The data file %1 holds more than %2 entries, far more than the "
                               "particulars store ever holds; it is left as it is.")
                    .arg(QDir::toNativeSeparators(dataPath), QLocale(QLocale::English).toString(maxStoreFrames)),
                false);
        }
        const qint64 length = readLe32(base + pos);
        if (length < minimumFrameLength || length > size - pos)
            break;
        const char* frame = base + pos;
        if (readLe32(frame + length - 4) != crcOf(frame, length - 4))
            break;

        // An accepted frame: its body lies between the length field and the checksum.
        const char* body = frame + 4;
        const qint64 bodySize = length - 8;
        if (bodySize < 1)
            return malformed(QStringLiteral("it has no key"));
        const quint8 keyType = quint8(body[0]);
        qint64 afterKey = 0;
        QByteArray textKey;
        quint32 integerKey = 0;
        if (keyType == textKeyType) {
            if (bodySize < 2 || bodySize < 2 + quint8(body[1]))
                return malformed(QStringLiteral("its key is longer than the frame"));
            const int keyLength = quint8(body[1]);
            textKey = QByteArray(body + 2, keyLength);
            afterKey = 2 + keyLength;
        } else if (keyType == integerKeyType) {
            if (bodySize < 5)
                return malformed(QStringLiteral("its key is longer than the frame"));
            integerKey = readLe32(body + 1);
            afterKey = 5;
        } else {
            return malformed(QStringLiteral("unknown key type %1").arg(keyType));
        }

        if (afterKey == bodySize) {
            // A deletion: the frame ends right after its key.
            if (keyType == textKeyType)
                textEntries.remove(textKey);
            else
                integerEntries.remove(integerKey);
        } else {
            Entry entry;
            entry.offset = pos;
            entry.frame = QByteArray(frame, length);
            const quint8 valueType = quint8(body[afterKey]);
            if (valueType == textValueType) {
                if (bodySize - afterKey < 5)
                    return malformed(QStringLiteral("its text value has no length"));
                const qint64 valueLength = readLe32(body + afterKey + 1);
                if (afterKey + 5 + valueLength != bodySize)
                    return malformed(QStringLiteral("its text value does not fill the frame"));
                entry.isText = true;
                entry.text = textOf(body + afterKey + 5, valueLength);
            }
            if (keyType == textKeyType)
                textEntries.insert(textKey, entry);
            else
                integerEntries.insert(integerKey, entry);
        }
        ++frameCount;
        pos += length;
    }
    end = pos;
    return QString();
}

void ParticularsStore::Private::keepDamagedCopy(const QByteArray& bytes)
{
    // The newest damaged file replaces an older copy, written whole or not at all through the
    // checked writer of a survey save; the store is cut only once the copy is known whole.
    FileWriteOutcome written = writeFileWhole(damagedPath, bytes);
    if (written.ok() && QFileInfo(damagedPath).size() != bytes.size())
        written.failure = QStringLiteral("the copy is not whole");
    if (!written.ok())
        throw StoreOpenError(
            QStringLiteral("The data file %1 is damaged and could not be copied to %2 before its repair (%3), so "
                           "it was left as it is.")
                .arg(QDir::toNativeSeparators(dataPath), QDir::toNativeSeparators(damagedPath), written.failure),
            false);
}

bool ParticularsStore::Private::reopenData()
{
    data.setFileName(dataPath);
    const RegularFileCheck opened
        = openRegularFile(dataPath, maxStoreBytes, data, RegularFileAccess::readWriteCreate, QIODevice::Unbuffered);
    if (!opened.ok()) {
        qWarning().noquote() << QStringLiteral("Particulars store: the data file %1 could not be reopened.")
                                    .arg(QDir::toNativeSeparators(dataPath));
        return false;
    }
    return true;
}

void ParticularsStore::Private::compactIfDue()
{
    const qint64 stale = staleCount();
    if (stale > staleFrameLimit && double(stale) > staleEntryRatio * double(currentCount()))
        compact();
}

void ParticularsStore::Private::compact()
{
    std::vector<Entry*> current;
    current.reserve(size_t(currentCount()));
    for (auto& entry : textEntries)
        current.push_back(&entry);
    for (auto& entry : integerEntries)
        current.push_back(&entry);
    std::sort(current.begin(), current.end(), [](const Entry* a, const Entry* b) { return a->offset < b->offset; });

    QByteArray bytes;
    for (const Entry* entry : current)
        bytes.append(entry->frame);

    QFile copy(compactPath);
    const bool written = copy.open(QIODevice::WriteOnly | QIODevice::Truncate) && copy.write(bytes) == bytes.size()
        && syncToDisk(copy);
    const QString writeError = copy.errorString();
    copy.close();
    if (!written) {
        copy.remove();
        qWarning().noquote() << QStringLiteral("Particulars store: compaction into %1 failed: %2")
                                    .arg(QDir::toNativeSeparators(compactPath), writeError);
        return;
    }

    data.close();
    QString reason;
    if (!replaceFile(compactPath, dataPath, &reason)) {
        QFile::remove(compactPath);
        qWarning().noquote() << QStringLiteral("Particulars store: the compacted file could not replace %1: %2")
                                    .arg(QDir::toNativeSeparators(dataPath), reason);
        if (reopenData())
            data.seek(end);
        return;
    }

    qint64 offset = 0;
    for (Entry* entry : current) {
        entry->offset = offset;
        offset += entry->frame.size();
    }
    end = offset;
    frameCount = qint64(current.size());
    if (reopenData())
        data.seek(end);
}

ParticularsStore::ParticularsStore(QString folder, QString name)
    : d(std::make_unique<Private>())
{
    d->folder = std::move(folder);
    d->name = std::move(name);
    const QDir dir(d->folder);
    d->dataPath = dir.filePath(d->name + QStringLiteral(".store"));
    d->lockPath = dir.filePath(d->name + QStringLiteral(".lock"));
    d->compactPath = dir.filePath(d->name + QStringLiteral(".compact"));
    d->damagedPath = dir.filePath(d->name + QStringLiteral(".damaged.store"));
}

std::unique_ptr<ParticularsStore> ParticularsStore::open(const QString& folder, const QString& name)
{
    if (!QDir().mkpath(folder))
        throw StoreOpenError(
            QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder)), false);

    std::unique_ptr<ParticularsStore> store(new ParticularsStore(folder, name));
    Private& d = *store->d;
    // The lock comes first, so that a second instance never touches the files of a running one.
    d.takeLock();
    d.recoverCompactionFile();
    d.openDataFile();
    return store;
}

ParticularsStore::~ParticularsStore()
{
    d->data.close();
    if (d->lock)
        d->lock->unlock(); // also deletes the lock file
}

bool ParticularsStore::put(const QString& key, const QString& value)
{
    const QByteArray frame = textFrame(key, value);
    if (frame.isEmpty())
        return false;

    QMutexLocker locker(&d->mutex);
    if (!d->data.isOpen())
        return false;
    // Past its bound the store could not be opened again: the entry is refused instead.
    if (d->end + frame.size() > maxStoreBytes) {
        qWarning().noquote() << QStringLiteral(
            "Particulars store: %1 was not written to %2: the store would pass %3 MB.")
                                    .arg(key, QDir::toNativeSeparators(d->dataPath))
                                    .arg(maxStoreBytes >> 20);
        return false;
    }
    // A failed write that could not be undone earlier is cut off before anything new is appended.
    if (d->data.size() != d->end && !d->data.resize(d->end))
        return false;
    if (!d->data.seek(d->end))
        return false;

    if (d->data.write(frame) != frame.size()) {
        const QString reason = d->data.errorString();
        d->data.resize(d->end);
        d->data.seek(d->end);
        qWarning().noquote() << QStringLiteral("Particulars store: writing %1 to %2 failed: %3")
                                    .arg(key, QDir::toNativeSeparators(d->dataPath), reason);
        return false;
    }

    Private::Entry entry;
    entry.offset = d->end;
    entry.frame = frame;
    entry.isText = true;
    entry.text = value;
    d->textEntries.insert(key.toUtf8(), entry);
    d->end += frame.size();
    ++d->frameCount;
    d->compactIfDue();
    return true;
}

bool ParticularsStore::contains(const QString& key) const
{
    QMutexLocker locker(&d->mutex);
    return d->textEntries.contains(key.toUtf8());
}

QString ParticularsStore::value(const QString& key) const
{
    QMutexLocker locker(&d->mutex);
    const auto it = d->textEntries.constFind(key.toUtf8());
    if (it == d->textEntries.constEnd() || !it->isText)
        return QString();
    return it->text;
}

qsizetype ParticularsStore::entryCount() const
{
    QMutexLocker locker(&d->mutex);
    return qsizetype(d->currentCount());
}

QString ParticularsStore::dataFilePath() const
{
    return d->dataPath;
}

QString ParticularsStore::lockFilePath() const
{
    return d->lockPath;
}

QString ParticularsStore::compactionFilePath() const
{
    return d->compactPath;
}

QString ParticularsStore::damagedFilePath() const
{
    return d->damagedPath;
}

QString ParticularsStore::openingNotice() const
{
    return d->notice;
}

QByteArray ParticularsStore::textFrame(const QString& key, const QString& value)
{
    const QByteArray keyBytes = key.toUtf8();
    const QByteArray valueBytes = value.toUtf8();
    // The key length is one byte and the frame length four: what does not fit has no frame.
    if (keyBytes.size() > 255)
        return QByteArray();
    const qint64 length = 15 + qint64(keyBytes.size()) + qint64(valueBytes.size());
    if (length > qint64(std::numeric_limits<quint32>::max()))
        return QByteArray();

    QByteArray frame;
    frame.reserve(qsizetype(length));
    appendLe32(frame, quint32(length));
    frame.append(char(textKeyType));
    frame.append(char(keyBytes.size()));
    frame.append(keyBytes);
    frame.append(char(textValueType));
    appendLe32(frame, quint32(valueBytes.size()));
    frame.append(valueBytes);
    appendLe32(frame, crcOf(frame.constData(), frame.size()));
    return frame;
}

} // namespace keltora
